#include "recording/mp3_cutter.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QRandomGenerator>

#include <taglib/id3v2tag.h>
#include <taglib/textidentificationframe.h>

#include "core/lang/lang_manager.h"
#include "core/system/file_paths.h"
#include "recording/recording_constants.h"
#include "recording/split_file.h"
#include "recording/split_meta_data_file_cue.h"
#include "recording/utf8_text_file_writer.h"

namespace {

// Copied in pieces of this size where the kernel cannot copy: large enough for one system call per piece to be cheap.
constexpr std::int64_t kChunkBytes = 1 << 20;
// Searched for a frame header in pieces of this size: a header lies within a frame of a mark, so the first piece
// almost always holds it and a mark costs one small read, not a megabyte.
constexpr std::int64_t kSearchBytes = 64 << 10;

// No frame is longer (layer I at 448 kbps and 8 kHz is 2,692 bytes; layer II or III at 160 kbps and 8 kHz 2,881).
constexpr std::int64_t kMaxFrameBytes = 4096;

// kbps by [version is MPEG-1][layer index 1..3][bitrate index]; layer index 3 = layer I.
constexpr int kBitrates[2][4][16] = {
    // MPEG-2 and 2.5
    {{0},
     {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0},
     {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0},
     {0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256, 0}},
    // MPEG-1
    {{0},
     {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0},
     {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384, 0},
     {0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448, 0}}};
constexpr int kRates[3] = {44100, 48000, 32000};
// Names tried for a cut's temporary file before giving up.
constexpr int kTemporaryNameTries = 100;

QString SystemText(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// Writes all of `count` bytes; false with errno set (a full disk included).
bool WriteAll(int fd, const char* bytes, std::int64_t count)
{
    while (count > 0) {
        const ssize_t written = ::write(fd, bytes, static_cast<std::size_t>(count));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0) {
            if (written == 0)
                errno = ENOSPC;
            return false;
        }
        bytes += written;
        count -= written;
    }
    return true;
}

// Copies `count` bytes of `in` from `offset` to the end of `out`. The kernel copies where it can (no trip through
// this process, as cp does); file systems that refuse that get plain reads and writes. False with errno set.
bool CopyRange(int in, std::int64_t offset, int out, std::int64_t count)
{
    bool kernelCopy = true;
    std::vector<char> buffer;
    while (count > 0) {
        if (kernelCopy) {
            off64_t from = offset;
            const ssize_t copied = ::copy_file_range(in, &from, out, nullptr, static_cast<std::size_t>(count), 0);
            if (copied > 0) {
                offset += copied;
                count -= copied;
                continue;
            }
            if (copied < 0 && errno == EINTR)
                continue;
            if (copied < 0 && errno != EXDEV && errno != ENOSYS && errno != EINVAL && errno != EOPNOTSUPP)
                return false;
            // Refused, or 0 for a source that ended early: the plain way tells which.
            kernelCopy = false;
            buffer.resize(static_cast<std::size_t>(std::min(kChunkBytes, count)));
        }
        const std::int64_t want = std::min<std::int64_t>(count, static_cast<std::int64_t>(buffer.size()));
        const ssize_t got = ::pread(in, buffer.data(), static_cast<std::size_t>(want), offset);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0) {
            if (got == 0)
                errno = EIO; // the recording is shorter than when it was opened
            return false;
        }
        if (!WriteAll(out, buffer.data(), got))
            return false;
        offset += got;
        count -= got;
    }
    return true;
}

// A new file beside `target` that nobody else uses, made with the permissions a plain new file gets; -1 with errno
// set when none can be made.
int CreateTemporaryBeside(const QString& target, QByteArray& name)
{
    const QFileInfo info(target);
    for (int i = 0; i < kTemporaryNameTries; ++i) {
        name = QFile::encodeName(info.absolutePath() + QStringLiteral("/.") + info.fileName()
                                 + QStringLiteral(".%1.part").arg(QRandomGenerator::global()->generate(), 8, 16,
                                                                  QLatin1Char('0')));
        const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

// Puts the whole new cut `temporary` in the place of `target`; 0, or the errno of the failed rename. An earlier cut
// there is swapped out in one step and only then removed: ext4 writes a file renamed over another one out to disk
// at once (its safeguard for programs that never sync), which cost a split more than all its copying, and a swap
// of the two names is just as atomic. Only a regular file is swapped: a folder of that name makes rename fail.
int ReplaceTarget(const QByteArray& temporary, const QByteArray& target)
{
    struct stat existing;
    if (::lstat(target.constData(), &existing) == 0 && S_ISREG(existing.st_mode)
        && ::renameat2(AT_FDCWD, temporary.constData(), AT_FDCWD, target.constData(), RENAME_EXCHANGE) == 0) {
        // The temporary name now holds the earlier cut.
        ::unlink(temporary.constData());
        return 0;
    }
    // No earlier cut, or a file system that cannot swap names.
    return ::rename(temporary.constData(), target.constData()) == 0 ? 0 : errno;
}

// The ID3v2.4 tag of a cut song: artist and title as UTF-8 text frames, the way the program tags every MP3.
QByteArray RenderSongTag(const QString& artist, const QString& title)
{
    TagLib::ID3v2::Tag tag;
    for (const auto& [id, text] : {std::pair{"TPE1", artist}, std::pair{"TIT2", title}}) {
        if (text.isEmpty())
            continue;
        auto* frame = new TagLib::ID3v2::TextIdentificationFrame(id, TagLib::String::UTF8);
        frame->setText(TagLib::String(text.toUtf8().toStdString(), TagLib::String::UTF8));
        tag.addFrame(frame);
    }
    const TagLib::ByteVector bytes = tag.render(TagLib::ID3v2::v4);
    return QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

} // namespace

CMpegFrameHeader CMp3Cutter::ParseFrameHeader(const unsigned char bytes[4])
{
    CMpegFrameHeader header;
    if (bytes[0] != 0xFF || (bytes[1] & 0xE0) != 0xE0)
        return header;
    const int version = (bytes[1] >> 3) & 3; // 0: 2.5, 1: reserved, 2: 2, 3: 1
    const int layer = (bytes[1] >> 1) & 3;   // 0: reserved, 1: III, 2: II, 3: I
    const int bitrateIndex = bytes[2] >> 4;
    const int rateIndex = (bytes[2] >> 2) & 3;
    if (version == 1 || layer == 0 || bitrateIndex == 0 || bitrateIndex == 15 || rateIndex == 3)
        return header;
    const bool mpeg1 = version == 3;
    header.bitrateKbps = kBitrates[mpeg1 ? 1 : 0][layer][bitrateIndex];
    header.sampleRate = kRates[rateIndex] >> (version == 3 ? 0 : version == 2 ? 1 : 2);
    header.channels = (bytes[3] >> 6) == 3 ? 1 : 2;
    const int padding = (bytes[2] >> 1) & 1;
    const int bitsPerSecond = header.bitrateKbps * 1000;
    if (layer == 3)
        header.frameBytes = (12 * bitsPerSecond / header.sampleRate + padding) * 4;
    else if (layer == 1 && !mpeg1)
        header.frameBytes = 72 * bitsPerSecond / header.sampleRate + padding;
    else
        header.frameBytes = 144 * bitsPerSecond / header.sampleRate + padding;
    header.valid = header.frameBytes > 4;
    return header;
}

bool CMp3Cutter::Open(const QString& path, QString* errorText)
{
    Close();
    m_file.setFileName(path);
    if (!m_file.open(QIODevice::ReadOnly)) {
        if (errorText)
            *errorText = m_file.errorString();
        return false;
    }
    m_path = path;
    m_size = m_file.size();
    return true;
}

void CMp3Cutter::Close()
{
    m_file.close();
    m_path.clear();
    m_size = 0;
}

bool CMp3Cutter::ReadAt(std::int64_t offset, unsigned char* bytes, std::int64_t count)
{
    return m_file.seek(offset) && m_file.read(reinterpret_cast<char*>(bytes), count) == count;
}

std::int64_t CMp3Cutter::FindFrameAt(std::int64_t offset)
{
    if (!IsOpen() || offset < 0)
        return -1;
    // Bytes of an ID3v2 tag (a picture, say) may look like frames.
    offset = std::max(offset, GetAudioStart());
    // Each piece is read with room for the largest frame after its last candidate, so the header that must follow
    // a candidate is checked in memory: a file full of false headers costs no read per candidate.
    std::vector<unsigned char> chunk;
    for (std::int64_t base = offset; base + 4 <= m_size; base += kSearchBytes) {
        const std::int64_t count = std::min<std::int64_t>(kSearchBytes + kMaxFrameBytes + 4, m_size - base);
        chunk.resize(static_cast<std::size_t>(count));
        if (!ReadAt(base, chunk.data(), count))
            return -1;
        for (std::int64_t i = 0; i + 4 <= count && i < kSearchBytes; ++i) {
            if (chunk[i] != 0xFF)
                continue;
            const CMpegFrameHeader header = ParseFrameHeader(&chunk[i]);
            if (!header.valid)
                continue;
            const std::int64_t next = base + i + header.frameBytes;
            if (next == m_size)
                return base + i;
            // The next frame, or the ID3v1 tag after the last one.
            if (next + 4 <= m_size) {
                // Always within the piece as read; the file is asked only should a frame ever be longer.
                unsigned char following[4];
                const std::int64_t within = next - base;
                bool read = true;
                if (within + 4 <= count)
                    std::memcpy(following, chunk.data() + within, 4);
                else
                    read = ReadAt(next, following, 4);
                if (read &&
                    (ParseFrameHeader(following).valid ||
                     (following[0] == 'T' && following[1] == 'A' && following[2] == 'G')))
                    return base + i;
            }
            // A last frame cut short by the end of a recording still starts a frame.
            if (next > m_size)
                return base + i;
        }
    }
    return -1;
}

std::int64_t CMp3Cutter::GetAudioStart()
{
    unsigned char tag[10];
    if (!IsOpen() || m_size < 10 || !ReadAt(0, tag, 10) || tag[0] != 'I' || tag[1] != 'D' || tag[2] != '3')
        return 0;
    // The tag's size is four 7-bit bytes; a footer adds ten more.
    const std::int64_t size = (std::int64_t(tag[6] & 0x7F) << 21) | (std::int64_t(tag[7] & 0x7F) << 14)
                              | (std::int64_t(tag[8] & 0x7F) << 7) | std::int64_t(tag[9] & 0x7F);
    return std::min(m_size, 10 + size + ((tag[5] & 0x10) ? 10 : 0));
}

bool CMp3Cutter::Cut(std::int64_t start, std::int64_t end, const QString& target, QString* errorText,
                     const QByteArray& head)
{
    auto fail = [errorText](const QString& text) {
        if (errorText)
            *errorText = text;
        return false;
    };
    if (!IsOpen())
        return fail(QStringLiteral("No MP3 file is open."));
    if (IsSameFile(target, m_path))
        return fail(QStringLiteral("\"%1\" is the recording itself and is never written over.").arg(target));
    const std::int64_t stop = end > 0 ? std::min(end, m_size) : m_size;
    if (start < 0 || start >= stop)
        return fail(QStringLiteral("The song's end lies before its start."));

    // Written whole under a temporary name, then renamed over the target in one step: a failed write (a full
    // disk) leaves no torn song and keeps an earlier cut of that name. Nothing is synced to disk per song: a cut
    // can always be made again from the recording.
    QByteArray temporary;
    const int out = CreateTemporaryBeside(target, temporary);
    if (out < 0)
        return fail(SystemText(errno));
    const bool written = WriteAll(out, head.constData(), head.size())
                         && CopyRange(m_file.handle(), start, out, stop - start);
    int error = written ? 0 : errno;
    if (::close(out) != 0 && error == 0)
        error = errno;
    if (error == 0)
        error = ReplaceTarget(temporary, QFile::encodeName(target));
    if (error != 0) {
        ::unlink(temporary.constData());
        return fail(SystemText(error));
    }
    return true;
}

bool CMp3Cutter::IsSameFile(const QString& a, const QString& b)
{
    auto canonical = [](const QString& path) {
        const QFileInfo info(path);
        const QString resolved = info.canonicalFilePath();
        if (!resolved.isEmpty())
            return resolved;
        // A file not made yet: its folder resolved, then its name.
        const QString folder = QFileInfo(info.absolutePath()).canonicalFilePath();
        return (folder.isEmpty() ? info.absolutePath() : folder) + QLatin1Char('/') + info.fileName();
    };
    return canonical(a) == canonical(b);
}

QString CMp3Cutter::CuePathFor(const QString& mp3Path)
{
    const QFileInfo info(mp3Path);
    if (info.suffix().compare(QStringLiteral("mp3"), Qt::CaseInsensitive) == 0)
        return mp3Path.left(mp3Path.size() - 3) + QStringLiteral("cue");
    return mp3Path + QStringLiteral(".cue");
}

QString CMp3Cutter::SplitPathFor(const QString& folder, const QString& name)
{
    QString safe = name;
    MakeSafeFileName(safe);
    QString path = folder;
    AddTrailingBackslash(path);
    return path + safe + QStringLiteral(".mp3");
}

bool CMp3Cutter::SplitEntry(CSplitFile& entry)
{
    const QString name = entry.GetNameText();
    const QString target = SplitPathFor(QFileInfo(m_path).absolutePath(), name);
    const qsizetype dash = name.indexOf(QStringLiteral(" - "));
    const QString artist = dash < 0 ? name : name.left(dash);
    QString title = dash < 0 ? QString() : name.mid(dash + 3);
    while (!title.isEmpty() && (title.front() == QLatin1Char(' ') || title.front() == QLatin1Char('\t')))
        title.remove(0, 1);
    // The tag goes in front as the song is written, so the song's bytes are written once.
    QString error;
    if (!Cut(entry.m_start.m_framePosition, entry.m_end.m_framePosition, target, &error,
             RenderSongTag(artist, title))) {
        entry.m_statusText += QLatin1Char(' ') + error;
        return false;
    }
    entry.SetReady(false);
    entry.m_statusText = GetLangManager().GetString(recording::L_MESS_SPLIT_FILE_CREATED);
    return true;
}

bool CMp3Cutter::SaveCue(const std::vector<const CSplitFile*>& entries, QString* errorText)
{
    auto fail = [errorText](const QString& text) {
        if (errorText)
            *errorText = text;
        return false;
    };
    if (!IsOpen())
        return fail(QStringLiteral("No MP3 file is open."));
    const QString path = CuePathFor(m_path);
    if (IsSameFile(path, m_path))
        return fail(QStringLiteral("\"%1\" is the recording itself and is never written over.").arg(path));
    UTF8TextFileWriter writer;
    if (!writer.Open(path, true))
        return fail(writer.GetErrorText());
    CSplitMetaDataFileCUE cue;
    bool written = writer.WriteBOM() && cue.WriteFileLine(writer, m_path);
    for (const CSplitFile* entry : entries)
        written = written && cue.WriteEntry(writer, *entry);
    const QString writeError = writer.GetErrorText();
    if (!writer.Close() || !written)
        return fail(writeError.isEmpty() ? writer.GetErrorText() : writeError);
    return true;
}
