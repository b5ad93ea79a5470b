// The record buffer: the ring that holds the start of a song, unique file names, cuts at title changes and a
// disk that is full.
#include <cerrno>
#include <csignal>
#include <sys/resource.h>

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

#include "recording/record_buffer.h"
#include "recording/recording_constants.h"

namespace {

QByteArray Bytes(std::size_t count, char from)
{
    QByteArray bytes(static_cast<qsizetype>(count), Qt::Uninitialized);
    for (std::size_t i = 0; i < count; ++i)
        bytes[static_cast<qsizetype>(i)] = static_cast<char>(from + i % 251);
    return bytes;
}

QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

// Feeds `bytes` as a download does, in blocks, counting positions from `start`.
void Feed(CRecordBuffer& buffer, const QByteArray& bytes, std::uint64_t start, std::size_t block = 65536)
{
    for (qsizetype at = 0; at < bytes.size(); at += static_cast<qsizetype>(block)) {
        const qsizetype length = std::min<qsizetype>(static_cast<qsizetype>(block), bytes.size() - at);
        ASSERT_TRUE(buffer.Write(bytes.constData() + at, static_cast<std::size_t>(length), start + at));
    }
}

} // namespace

TEST(RecordBuffer, RecordingBegunLateStartsWithTheSongsFirstBytes)
{
    QTemporaryDir dir;
    CRecordBuffer buffer(true);
    const QByteArray song = Bytes(3'000'000, 'a');
    Feed(buffer, song, 0);
    EXPECT_TRUE(buffer.HasBufferedData());
    QString path = dir.filePath(QStringLiteral("a.mp3"));
    QString error;
    ASSERT_TRUE(buffer.OpenFile(path, CRecordBuffer::EBuffered::Write, false, error)) << error.toStdString();
    const QByteArray more = Bytes(100'000, 'z');
    Feed(buffer, more, 3'000'000);
    buffer.CloseFile(true);
    EXPECT_EQ(ReadAll(path), song + more);
}

TEST(RecordBuffer, AFullRingStartsAgainAndHoldsNothingUsable)
{
    QTemporaryDir dir;
    CRecordBuffer buffer(true);
    // 6,000,000 bytes in blocks of 1,000,000: the sixth no longer fits and is dropped, the ring starts again.
    const QByteArray song = Bytes(6'000'000, 'a');
    Feed(buffer, song, 0, 1'000'000);
    EXPECT_TRUE(buffer.HasWrapped());
    EXPECT_FALSE(buffer.HasBufferedData());
    const QByteArray after = Bytes(1000, 'q');
    Feed(buffer, after, 6'000'000);
    QString path = dir.filePath(QStringLiteral("late.mp3"));
    QString error;
    ASSERT_TRUE(buffer.OpenFile(path, CRecordBuffer::EBuffered::Write, false, error));
    buffer.CloseFile(true);
    EXPECT_EQ(ReadAll(path), after);

    // Without the ring nothing is kept; with Drop the ring's bytes never reach the file.
    CRecordBuffer off(false);
    Feed(off, song.left(1000), 0);
    EXPECT_FALSE(off.HasBufferedData());
    CRecordBuffer dropping(true);
    Feed(dropping, song.left(1000), 0);
    QString encoded = dir.filePath(QStringLiteral("encoded.mp3"));
    ASSERT_TRUE(dropping.OpenFile(encoded, CRecordBuffer::EBuffered::Drop, false, error));
    ASSERT_TRUE(dropping.Write("xyz", 3));
    dropping.CloseFile(true);
    EXPECT_EQ(ReadAll(encoded), QByteArray("xyz"));
}

TEST(RecordBuffer, ExistingFilesAreNeverOverwritten)
{
    QTemporaryDir dir;
    // A folder whose name looks like a recording keeps its name: only the file name gets the number.
    const QString folder = dir.filePath(QStringLiteral("rips.mp3"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString base = folder + QStringLiteral("/a.mp3");
    for (int n = 0; n <= 20; ++n) {
        QFile file(n == 0 ? base : CRecordBuffer::NumberedPath(base, n));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("old");
    }
    CRecordBuffer buffer(false);
    QString path = base;
    QString error;
    ASSERT_TRUE(buffer.OpenFile(path, CRecordBuffer::EBuffered::Write, false, error));
    EXPECT_EQ(path, folder + QStringLiteral("/a(21).mp3"));
    buffer.CloseFile(true);
    for (int n = 0; n <= 20; ++n)
        EXPECT_EQ(ReadAll(n == 0 ? base : CRecordBuffer::NumberedPath(base, n)), QByteArray("old")) << n;

    EXPECT_EQ(CRecordBuffer::NumberedPath(QStringLiteral("/x.y/name"), 3), QStringLiteral("/x.y/name(3)"));
    // Overwriting is the user's explicit choice.
    QString same = base;
    ASSERT_TRUE(buffer.OpenFile(same, CRecordBuffer::EBuffered::Write, true, error));
    EXPECT_EQ(same, base);
    buffer.CloseFile(true);
    EXPECT_EQ(ReadAll(base), QByteArray());
}

TEST(RecordBuffer, ACutEndsTheFileThereAndTheNextFileStartsThere)
{
    QTemporaryDir dir;
    for (bool ring : {true, false}) {
        SCOPED_TRACE(ring ? "with the ring" : "without the ring");
        CRecordBuffer buffer(ring);
        const QByteArray stream = Bytes(500'000, 'a');
        Feed(buffer, stream.left(100'000), 0);
        QString first = dir.filePath(QStringLiteral("first.mp3"));
        QString error;
        ASSERT_TRUE(buffer.OpenFile(first, CRecordBuffer::EBuffered::Drop, false, error));
        Feed(buffer, stream.mid(100'000, 300'000), 100'000);
        // The title change lies at 250,000; it is handled when heard, after 400,000 bytes arrived.
        buffer.CloseFile(true, 250'000);
        Feed(buffer, stream.mid(400'000, 50'000), 400'000); // arrives between the two files
        QString second = dir.filePath(QStringLiteral("second.mp3"));
        ASSERT_TRUE(buffer.OpenFile(second, CRecordBuffer::EBuffered::DropKeepingCut, false, error));
        Feed(buffer, stream.mid(450'000), 450'000);
        buffer.CloseFile(true);
        EXPECT_EQ(ReadAll(first), stream.mid(100'000, 150'000));
        EXPECT_EQ(ReadAll(second), stream.mid(250'000));
        QFile::remove(first);
        QFile::remove(second);
    }
}

TEST(RecordBuffer, EmptiedAtATitleChangeItKeepsTheNewSong)
{
    QTemporaryDir dir;
    CRecordBuffer buffer(true);
    const QByteArray stream = Bytes(300'000, 'a');
    Feed(buffer, stream, 0);
    buffer.Empty(120'000);
    EXPECT_TRUE(buffer.HasBufferedData());
    EXPECT_EQ(buffer.GetBufferedBytes(), 180'000u);
    QString path = dir.filePath(QStringLiteral("song.mp3"));
    QString error;
    ASSERT_TRUE(buffer.OpenFile(path, CRecordBuffer::EBuffered::Write, false, error));
    buffer.CloseFile(true);
    EXPECT_EQ(ReadAll(path), stream.mid(120'000));
    buffer.Empty(); // without a place: nothing stays
    EXPECT_EQ(buffer.GetBufferedBytes(), 0u);
}

// Write system calls of this process so far (the kernel's count).
long long WriteCalls()
{
    QFile io(QStringLiteral("/proc/self/io"));
    if (!io.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : io.readAll().split('\n')) {
        if (line.startsWith("syscw:"))
            return line.mid(6).trimmed().toLongLong();
    }
    return -1;
}

TEST(RecordBuffer, DownloadedBlocksReachTheFileInBatchesAndWholeAtEveryCut)
{
    // A station's blocks are small (a few kilobytes): one write each cost more than the playing itself.
    QTemporaryDir dir;
    CRecordBuffer buffer(false);
    QString path = dir.filePath(QStringLiteral("batched.mp3"));
    QString error;
    ASSERT_TRUE(buffer.OpenFile(path, CRecordBuffer::EBuffered::Write, false, error));
    const QByteArray stream = Bytes(2'000'000, 'a');
    const long long before = WriteCalls();
    ASSERT_GE(before, 0);
    Feed(buffer, stream.left(1'000'000), 0, 1024);
    const long long calls = WriteCalls() - before;
    EXPECT_LE(calls, 1'000'000 / static_cast<long long>(recording::kFileWriteBatchBytes) + 2);
    EXPECT_EQ(buffer.GetFileBytes(), 1'000'000u);
    // A cut inside what is still gathered: the file ends exactly there, and the rest begins the next file.
    Feed(buffer, stream.mid(1'000'000, 30'000), 1'000'000, 1024);
    buffer.CloseFile(true, 1'010'000);
    EXPECT_EQ(ReadAll(path), stream.left(1'010'000));
    QString next = dir.filePath(QStringLiteral("next.mp3"));
    ASSERT_TRUE(buffer.OpenFile(next, CRecordBuffer::EBuffered::DropKeepingCut, false, error));
    // The new song's start is on disk as the file opens, not gathered: a process killed now loses none of it.
    EXPECT_EQ(ReadAll(next), stream.mid(1'010'000, 20'000));
    Feed(buffer, stream.mid(1'030'000, 1000), 1'030'000, 1024);
    buffer.CloseFile(true);
    EXPECT_EQ(ReadAll(next), stream.mid(1'010'000, 21'000));
}

TEST(RecordBuffer, AFullDiskFailsTheWriteAndKeepsWhatWasWritten)
{
    QTemporaryDir dir;
    // A file size limit stands in for a full disk: writes past it fail as they would with no space left.
    const auto previous = std::signal(SIGXFSZ, SIG_IGN);
    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    rlimit limit = saved;
    limit.rlim_cur = 100'000;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);

    CRecordBuffer buffer(false);
    QString path = dir.filePath(QStringLiteral("full.mp3"));
    QString error;
    ASSERT_TRUE(buffer.OpenFile(path, CRecordBuffer::EBuffered::Write, false, error));
    const QByteArray bytes = Bytes(60'000, 'a');
    // Writes are gathered into batches: the failure is told by the write that completes the batch which no
    // longer fits, no more than a batch after the limit.
    EXPECT_TRUE(buffer.Write(bytes.constData(), bytes.size(), 0));
    EXPECT_TRUE(buffer.Write(bytes.constData(), bytes.size(), 60'000));
    EXPECT_FALSE(buffer.Write(bytes.constData(), bytes.size(), 120'000));
    EXPECT_FALSE(buffer.GetWriteError().isEmpty());
    EXPECT_EQ(buffer.GetWriteErrorNumber(), EFBIG);
    buffer.CloseFile(true);

    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previous);
    EXPECT_EQ(ReadAll(path).left(60'000), bytes);
    EXPECT_EQ(ReadAll(path).size(), 100'000);

    // A device with no space at all: the failure says so by its number, which the panel resumes on.
    QString full = QStringLiteral("/dev/full");
    ASSERT_TRUE(buffer.OpenFile(full, CRecordBuffer::EBuffered::Write, true, error)) << error.toStdString();
    EXPECT_TRUE(buffer.Write(bytes.constData(), bytes.size(), 0));
    EXPECT_FALSE(buffer.Write(bytes.constData(), bytes.size(), 60'000));
    EXPECT_EQ(buffer.GetWriteErrorNumber(), ENOSPC);
    buffer.CloseFile(true);

    // A buffered start that does not fit: the file is made and open, and the failure is kept as a later one is.
    CRecordBuffer ring(true);
    ASSERT_TRUE(ring.Write(bytes.constData(), bytes.size(), 0));
    QString fullAgain = QStringLiteral("/dev/full");
    EXPECT_TRUE(ring.OpenFile(fullAgain, CRecordBuffer::EBuffered::Write, true, error));
    EXPECT_TRUE(error.isEmpty()) << error.toStdString();
    EXPECT_TRUE(ring.IsFileOpen());
    EXPECT_EQ(ring.GetWriteErrorNumber(), ENOSPC);
    ring.CloseFile(true);
}
