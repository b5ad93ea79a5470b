// The copy and move worker of the shell views on real files: what a copy keeps (bytes, modes, times, links), a move
// that removes its source only after a whole copy, a Cancel that leaves nothing of the copy in hand, a name taken
// meanwhile that is never overwritten, and special files that are refused.
#include <cerrno>
#include <sys/stat.h>

#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

#include "uiframework/shell/shell_file_transfer.h"

namespace {

void WriteFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

QByteArray ReadFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

std::vector<CShellFileTransfer::CResult> RunJobs(std::vector<CShellFileTransfer::CJob> jobs,
                                                 CShellFileTransfer::ProgressObserver observer = {})
{
    CShellFileTransfer transfer(std::move(jobs));
    transfer.SetProgressObserver(std::move(observer));
    transfer.Start();
    return transfer.Wait();
}

class ShellFileTransfer : public ::testing::Test
{
protected:
    QString From(const QString& relative) const { return m_from.filePath(relative); }
    QString To(const QString& relative) const { return m_to.filePath(relative); }

    QTemporaryDir m_from;
    QTemporaryDir m_to;
};

} // namespace

// A folder copied whole: its files' bytes, modes and times, a link as a link; the source stays.
TEST_F(ShellFileTransfer, ACopyKeepsBytesModesTimesAndLinks)
{
    WriteFile(From("Set/one.txt"), "first");
    WriteFile(From("Set/Sub/two.bin"), QByteArray(3 * CShellFileTransfer::kChunkBytes + 17, 'z'));
    ASSERT_TRUE(QFile::link(QStringLiteral("one.txt"), From("Set/link.txt")));
    ASSERT_TRUE(QFile::setPermissions(From("Set/one.txt"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    const QDateTime old = QDateTime::currentDateTimeUtc().addDays(-30);
    {
        QFile file(From("Set/one.txt"));
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(old, QFileDevice::FileModificationTime));
    }
    const auto results = RunJobs({{From("Set"), To("Set"), false}});
    ASSERT_EQ(results.size(), 1u);
    EXPECT_TRUE(results[0].done);
    EXPECT_EQ(results[0].error, 0);
    EXPECT_EQ(ReadFile(To("Set/one.txt")), "first");
    EXPECT_EQ(ReadFile(To("Set/Sub/two.bin")), ReadFile(From("Set/Sub/two.bin")));
    EXPECT_EQ(QFileInfo(To("Set/link.txt")).symLinkTarget(), To("Set/one.txt"));
    EXPECT_TRUE(QFileInfo(To("Set/one.txt")).isExecutable());
    EXPECT_EQ(QFileInfo(To("Set/one.txt")).lastModified().toSecsSinceEpoch(), old.toSecsSinceEpoch());
    EXPECT_TRUE(QFileInfo::exists(From("Set/one.txt")));
}

// A move goes once its copy is whole; a folder holding a pipe cannot be copied whole, so it stays where it was and
// nothing of it is left at the target.
TEST_F(ShellFileTransfer, AMoveRemovesItsSourceOnlyAfterAWholeCopy)
{
    WriteFile(From("Done/a.txt"), "a");
    WriteFile(From("Piped/b.txt"), "b");
    ASSERT_EQ(::mkfifo(QFile::encodeName(From("Piped/pipe")).constData(), 0600), 0);
    const auto results = RunJobs({{From("Done"), To("Done"), true}, {From("Piped"), To("Piped"), true}});
    ASSERT_EQ(results.size(), 2u);
    EXPECT_TRUE(results[0].done);
    EXPECT_FALSE(QFileInfo::exists(From("Done")));
    EXPECT_EQ(ReadFile(To("Done/a.txt")), "a");
    EXPECT_FALSE(results[1].done);
    EXPECT_EQ(results[1].error, ENOTSUP);
    EXPECT_TRUE(QFileInfo::exists(From("Piped/b.txt")));
    EXPECT_FALSE(QFileInfo::exists(To("Piped")));
}

// Cancel during a file's copy: the copy in hand goes again, the jobs after it never start, the one before stays.
TEST_F(ShellFileTransfer, CancelLeavesNothingOfTheCopyInHandAndStartsNoOther)
{
    WriteFile(From("first.txt"), "kept");
    WriteFile(From("big.bin"), QByteArray(5 * CShellFileTransfer::kChunkBytes, 'b'));
    WriteFile(From("last.txt"), "never");
    CShellFileTransfer transfer({{From("first.txt"), To("first.txt"), false},
                                 {From("big.bin"), To("big.bin"), true},
                                 {From("last.txt"), To("last.txt"), false}});
    // The person presses Cancel once the big file's first chunk is written.
    const qint64 before = 4;
    transfer.SetProgressObserver([&transfer, before](qint64 done, qint64) {
        if (done > before)
            transfer.Cancel();
    });
    transfer.Start();
    const auto results = transfer.Wait();
    ASSERT_EQ(results.size(), 3u);
    EXPECT_TRUE(results[0].done);
    EXPECT_EQ(ReadFile(To("first.txt")), "kept");
    EXPECT_TRUE(results[1].cancelled);
    EXPECT_EQ(results[1].error, 0);
    EXPECT_FALSE(QFileInfo::exists(To("big.bin")));
    EXPECT_EQ(QFileInfo(From("big.bin")).size(), 5 * CShellFileTransfer::kChunkBytes);
    EXPECT_TRUE(results[2].cancelled);
    EXPECT_FALSE(QFileInfo::exists(To("last.txt")));
}

// A name that turned up at the target after the jobs were made is never overwritten, nor removed.
TEST_F(ShellFileTransfer, ANameTakenMeanwhileIsNeverOverwritten)
{
    WriteFile(From("song.mp3"), "ours");
    WriteFile(From("Folder/inner.txt"), "ours");
    WriteFile(To("song.mp3"), "theirs");
    WriteFile(To("Folder/inner.txt"), "theirs");
    const auto results = RunJobs({{From("song.mp3"), To("song.mp3"), true}, {From("Folder"), To("Folder"), false}});
    for (const auto& result : results) {
        EXPECT_FALSE(result.done);
        EXPECT_EQ(result.error, EEXIST);
    }
    EXPECT_EQ(ReadFile(To("song.mp3")), "theirs");
    EXPECT_EQ(ReadFile(To("Folder/inner.txt")), "theirs");
    EXPECT_EQ(ReadFile(From("song.mp3")), "ours");
}

// Run, as the shell views call it: a short copy is done without a window and answers its results.
TEST_F(ShellFileTransfer, RunWaitsForAShortCopyWithoutAWindow)
{
    WriteFile(From("a.txt"), "a");
    CShellFileTransfer transfer({{From("a.txt"), To("a.txt"), false}});
    const auto results = transfer.Run();
    ASSERT_EQ(results.size(), 1u);
    EXPECT_TRUE(results[0].done);
    EXPECT_EQ(ReadFile(To("a.txt")), "a");
    EXPECT_TRUE(transfer.IsDone());
}
