// Cutting recorded MP3s at frame boundaries: on real files made by lame (one plain, one after an ID3v2 tag), with
// the cuts decoded again by FFmpeg.
#include <csignal>
#include <cstring>

#include <sys/resource.h>

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

#include "media/media_tags.h"
#include "media/song.h"
#include "recording/mp3_cutter.h"
#include "recording/split_file.h"
#include "tests/support/decoded_sound.h"
#include "tests/support/qt_printers.h"
#include "tests/support/test_mp3.h"

namespace {

QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

// Three seconds of 128 kbps CBR stereo; with `tagged` an ID3v2 tag comes first.
class Mp3Cutter : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_dir = new QTemporaryDir;
        QString error;
        ASSERT_TRUE(kvtest::MakeTestMp3(s_dir->filePath("plain.mp3"), 3, false, &error)) << error.toStdString();
        ASSERT_TRUE(kvtest::MakeTestMp3(s_dir->filePath("tagged.mp3"), 3, true, &error)) << error.toStdString();
    }
    static void TearDownTestSuite()
    {
        delete s_dir;
        s_dir = nullptr;
    }

    // The offsets of every frame, walked from the audio start by the frames' own lengths.
    static std::vector<std::int64_t> Frames(CMp3Cutter& cutter)
    {
        std::vector<std::int64_t> frames;
        const QByteArray bytes = ReadAll(cutter.GetPath());
        for (std::int64_t at = cutter.GetAudioStart(); at + 4 <= bytes.size();) {
            const CMpegFrameHeader header =
                CMp3Cutter::ParseFrameHeader(reinterpret_cast<const unsigned char*>(bytes.constData() + at));
            if (!header.valid)
                break;
            frames.push_back(at);
            at += header.frameBytes;
        }
        return frames;
    }

    static QTemporaryDir* s_dir;
};

QTemporaryDir* Mp3Cutter::s_dir = nullptr;

} // namespace

TEST_F(Mp3Cutter, MarksSnapToTheNextFrameHeader)
{
    for (const char* name : {"plain.mp3", "tagged.mp3"}) {
        SCOPED_TRACE(name);
        CMp3Cutter cutter;
        ASSERT_TRUE(cutter.Open(s_dir->filePath(name)));
        const std::vector<std::int64_t> frames = Frames(cutter);
        // Three seconds are about 115 frames of 417 or 418 bytes.
        ASSERT_GT(frames.size(), 100u);
        EXPECT_EQ(frames.front(), cutter.GetAudioStart());
        const std::int64_t last = frames.back();
        const struct {
            std::int64_t offset;
            std::int64_t expected;
        } cases[] = {
            {0, frames[0]},                  // inside a tag, the first frame; a search from 0 looks too
            // inside the tag the tag's bytes are never taken for frames; without a tag 1 lies inside the first frame
            {1, frames[0] > 0 ? frames[0] : frames[1]},
            {frames[0] + 1, frames[1]},      // an odd offset inside the first frame
            {frames[10], frames[10]},        // on a header
            {frames[10] + 200, frames[11]},  // inside a frame: its sync-looking bytes are no header
            {last + 1, -1},                  // past the last frame
            {cutter.GetFileSize() + 5, -1},  // past the end of the file
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.offset);
            EXPECT_EQ(cutter.FindFrameAt(c.offset), c.expected);
        }
    }
}

TEST_F(Mp3Cutter, AHeaderIsFoundBehindALongGapWhereverItEnds)
{
    // The search reads the file piece by piece: a header after a long stretch without one may lie across the end of
    // a piece, so the gap ends at every byte around the sizes a piece could have.
    const QByteArray whole = ReadAll(s_dir->filePath("plain.mp3"));
    CMp3Cutter plain;
    ASSERT_TRUE(plain.Open(s_dir->filePath("plain.mp3")));
    const std::int64_t at = Frames(plain)[10];
    for (const int gap : {(1 << 16) - 3, (1 << 16) - 2, (1 << 16) - 1, 1 << 16, (1 << 16) + 1, (1 << 20) - 2}) {
        SCOPED_TRACE(gap);
        const QString path = s_dir->filePath("gap.mp3");
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(whole.left(at) + QByteArray(gap, '\0') + whole.mid(at));
        file.close();
        CMp3Cutter cutter;
        ASSERT_TRUE(cutter.Open(path));
        EXPECT_EQ(cutter.FindFrameAt(at), at + gap);
        EXPECT_EQ(cutter.FindFrameAt(at + gap - 1), at + gap);
    }
}

// Megabytes of false frame headers (each valid alone, none followed by another) before the real audio, as a hostile
// or damaged file holds: the search passes them all and lands on the first real frame; a frame header whose
// follower lies across a piece's end is checked there too.
TEST_F(Mp3Cutter, FalseHeadersAreWalkedPastToTheRealFrames)
{
    const QByteArray whole = ReadAll(s_dir->filePath("plain.mp3"));
    CMp3Cutter plain;
    ASSERT_TRUE(plain.Open(s_dir->filePath("plain.mp3")));
    const std::int64_t first = Frames(plain).front();
    // MPEG-1 layer III, 128 kbps, 44.1 kHz: a 417-byte frame; the bytes where the next header would be are zero.
    const QByteArray falseHeader("\xFF\xFB\x90\x00", 4);
    QByteArray junk;
    for (int i = 0; i < (4 << 20) / 16; ++i)
        junk += falseHeader + QByteArray(12, '\0');
    const QString path = s_dir->filePath("false_headers.mp3");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(junk + whole.mid(first));
    file.close();
    CMp3Cutter cutter;
    ASSERT_TRUE(cutter.Open(path));
    // A false header 417 bytes before the real audio is followed by a real header: that one counts, as it always
    // did; the first one before it does not.
    const std::int64_t realStart = junk.size();
    const std::int64_t found = cutter.FindFrameAt(0);
    ASSERT_GE(found, 0);
    EXPECT_LE(found, realStart);
    EXPECT_GE(found, realStart - 417);
    EXPECT_EQ(cutter.FindFrameAt(realStart), realStart);
    EXPECT_EQ(cutter.FindFrameAt(realStart + 1), realStart + Frames(plain)[1] - first);
}

TEST(Mp3FrameHeader, InvalidBitsMakeNoHeader)
{
    const struct {
        unsigned char bytes[4];
        bool valid;
        int frameBytes;
    } cases[] = {
        {{0xFF, 0xFB, 0x90, 0x64}, true, 417},  // MPEG-1 layer III 128 kbps 44.1 kHz
        {{0xFF, 0xFB, 0x92, 0x64}, true, 418},  // the same, padded
        {{0xFF, 0xF3, 0xC0, 0xC4}, true, 417},  // MPEG-2 layer III 128 kbps 22.05 kHz, mono
        {{0xFF, 0xEB, 0x90, 0x64}, false, 0},   // reserved version
        {{0xFF, 0xF9, 0x90, 0x64}, false, 0},   // reserved layer
        {{0xFF, 0xFB, 0xF0, 0x64}, false, 0},   // bitrate index 15
        {{0xFF, 0xFB, 0x00, 0x64}, false, 0},   // free format
        {{0xFF, 0xFB, 0x9C, 0x64}, false, 0},   // reserved rate
        {{0xFE, 0xFB, 0x90, 0x64}, false, 0},   // no sync
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << int(c.bytes[1]) << " " << int(c.bytes[2]));
        const CMpegFrameHeader header = CMp3Cutter::ParseFrameHeader(c.bytes);
        EXPECT_EQ(header.valid, c.valid);
        if (c.valid) {
            EXPECT_EQ(header.frameBytes, c.frameBytes);
        }
    }
}

TEST_F(Mp3Cutter, CutsCopyTheSourceRangeAndDecode)
{
    CMp3Cutter cutter;
    const QString source = s_dir->filePath("tagged.mp3");
    const QByteArray whole = ReadAll(source);
    ASSERT_TRUE(cutter.Open(source));
    const std::vector<std::int64_t> frames = Frames(cutter);
    const QString song = s_dir->filePath("song.mp3");

    ASSERT_TRUE(cutter.Cut(frames[20], frames[60], song));
    EXPECT_EQ(ReadAll(song), whole.mid(frames[20], frames[60] - frames[20]));
    QString error;
    EXPECT_NEAR(kvtest::Duration(kvtest::DecodeLeftChannel(song, &error)), 40 * 1152 / 44100.0, 0.1) << error.toStdString();

    // Again, up to the end of the file: the first cut is replaced.
    ASSERT_TRUE(cutter.Cut(frames[100], 0, song));
    EXPECT_EQ(ReadAll(song), whole.mid(frames[100]));

    // The recording itself, under any name, is never written.
    ASSERT_TRUE(QFile::link(source, s_dir->filePath("link.mp3")));
    for (const QString& target : {source, s_dir->filePath("link.mp3"), s_dir->filePath("sub/../tagged.mp3")}) {
        SCOPED_TRACE(target.toStdString());
        QDir().mkpath(s_dir->filePath("sub"));
        EXPECT_FALSE(cutter.Cut(frames[0], frames[5], target, &error));
        EXPECT_FALSE(error.isEmpty());
    }
    EXPECT_EQ(ReadAll(source), whole);

    EXPECT_FALSE(cutter.Cut(frames[60], frames[20], song, &error));
    EXPECT_FALSE(cutter.Cut(frames[0], frames[5], s_dir->filePath("missing/x.mp3"), &error));
    EXPECT_EQ(ReadAll(song), whole.mid(frames[100]));

    // A folder of the song's name is never put aside for the song: the cut fails and the folder stays.
    QDir().mkpath(s_dir->filePath("folder.mp3/inside"));
    EXPECT_FALSE(cutter.Cut(frames[0], frames[5], s_dir->filePath("folder.mp3"), &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_TRUE(QFileInfo(s_dir->filePath("folder.mp3/inside")).isDir());
}

TEST(Mp3CutterPaths, CueAndSongPathsNeverNameTheSource)
{
    const struct {
        const char* mp3;
        const char* cue;
    } cues[] = {{"/r/X.MP3", "/r/X.cue"}, {"/r/a.mp3", "/r/a.cue"}, {"/r/a.mp3.Mp3", "/r/a.mp3.cue"},
                {"/r/raw", "/r/raw.cue"}};
    for (const auto& c : cues) {
        SCOPED_TRACE(c.mp3);
        EXPECT_EQ(CMp3Cutter::CuePathFor(c.mp3), QString::fromUtf8(c.cue));
    }
    EXPECT_EQ(CMp3Cutter::SplitPathFor("/r", "../a/b - "), "/r/..ab -.mp3");
    EXPECT_EQ(CMp3Cutter::SplitPathFor("/r/", ".."), "/r/_.mp3");
    EXPECT_TRUE(CMp3Cutter::IsSameFile("/r/x/../a.mp3", "/r/a.mp3"));
}

namespace {

CSplitFile Entry(const QString& artist, const QString& title, std::int64_t start, std::int64_t end)
{
    CSplitFile entry;
    entry.m_artist = artist;
    entry.m_title = title;
    entry.m_start.m_framePosition = start;
    entry.m_end.m_framePosition = end;
    entry.m_end.m_time = 2.0f;
    entry.SetReady(true);
    return entry;
}

// The plain test MP3 copied to `path`, opened; answers its bytes.
QByteArray OpenCopy(const QString& plain, const QString& path, CMp3Cutter& cutter)
{
    EXPECT_TRUE(QFile::copy(plain, path));
    EXPECT_TRUE(cutter.Open(path));
    return ReadAll(path);
}

} // namespace

TEST_F(Mp3Cutter, EntriesAreCutIntoTaggedSongFilesBesideTheRecording)
{
    QTemporaryDir folder;
    const QString source = folder.filePath("A - B.mp3");
    CMp3Cutter cutter;
    const QByteArray whole = OpenCopy(s_dir->filePath("plain.mp3"), source, cutter);
    const std::vector<std::int64_t> frames = Frames(cutter);
    CMediaTags tags;

    CSplitFile song = Entry("Ärger <b>&\"'", "\t Zwei", frames[10], frames[50]);
    ASSERT_TRUE(cutter.SplitEntry(song));
    EXPECT_FALSE(song.IsReady());
    const QString target = folder.filePath("Ärger b -  Zwei.mp3");
    ASSERT_TRUE(QFile::exists(target)) << QDir(folder.path()).entryList().join(", ").toStdString();
    // Byte for byte what cutting the bare frames and tagging them through CMediaTags gives: the tag in front,
    // then the source range untouched.
    const QString tagged = s_dir->filePath("tagged_after.mp3");
    ASSERT_TRUE(cutter.Cut(frames[10], frames[50], tagged));
    CSong written;
    written.SetArtist("Ärger <b>&\"'");
    written.SetTitle("Zwei");
    written.SetFilePath(tagged);
    ASSERT_TRUE(tags.WriteTags(written)) << written.GetErrorText().toStdString();
    const QByteArray cut = ReadAll(target);
    EXPECT_EQ(cut, ReadAll(tagged));
    EXPECT_TRUE(cut.endsWith(whole.mid(frames[10], frames[50] - frames[10])));
    CSong read;
    read.SetFilePath(target);
    ASSERT_TRUE(tags.ReadTags(read)) << read.GetErrorText().toStdString();
    EXPECT_EQ(read.GetArtist(), "Ärger <b>&\"'");
    EXPECT_EQ(read.GetTitle(), "Zwei");
    QString error;
    EXPECT_FALSE(kvtest::DecodeLeftChannel(target, &error).empty()) << error.toStdString();

    // A name alone keeps its hyphen; only a start mark cuts to the end of the file.
    CSplitFile named = Entry("Solo", "", frames[100], 0);
    ASSERT_TRUE(cutter.SplitEntry(named));
    EXPECT_TRUE(QFile::exists(folder.filePath("Solo -.mp3")));
    CSong solo;
    solo.SetFilePath(folder.filePath("Solo -.mp3"));
    ASSERT_TRUE(tags.ReadTags(solo)) << solo.GetErrorText().toStdString();
    EXPECT_EQ(solo.GetArtist(), "Solo");
    EXPECT_EQ(solo.GetTitle(), "");

    // An entry named like the recording would overwrite it: refused, and it stays ready.
    CSplitFile clash = Entry("A", "B", frames[0], frames[5]);
    EXPECT_FALSE(cutter.SplitEntry(clash));
    EXPECT_TRUE(clash.IsReady());
    EXPECT_GT(clash.m_statusText.size(), QStringLiteral("Ready").size());
    EXPECT_EQ(ReadAll(source), whole);
}

namespace {

// Writes past `bytes` fail with EFBIG while it lives, as on a full disk.
class CFileSizeLimit
{
public:
    explicit CFileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &m_saved);
        m_handler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = m_saved;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~CFileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &m_saved);
        std::signal(SIGXFSZ, m_handler);
    }

private:
    rlimit m_saved{};
    void (*m_handler)(int) = nullptr;
};

} // namespace

TEST_F(Mp3Cutter, AFailedWriteLeavesNoPartOfASongAndKeepsTheLastCut)
{
    QTemporaryDir folder;
    const QString source = folder.filePath("rec.mp3");
    CMp3Cutter cutter;
    OpenCopy(s_dir->filePath("plain.mp3"), source, cutter);
    const std::vector<std::int64_t> frames = Frames(cutter);
    CSplitFile entry = Entry("A", "Song", frames[10], frames[20]);
    ASSERT_TRUE(cutter.SplitEntry(entry));
    const QString target = folder.filePath("A - Song.mp3");
    const QByteArray first = ReadAll(target);

    // A plain new file's permissions: the cut's temporary name must not leave it private to its owner.
    QFile plain(folder.filePath("plain.txt"));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    EXPECT_EQ(QFileInfo(target).permissions(), QFileInfo(plain.fileName()).permissions());
    plain.remove();

    entry.m_end.m_framePosition = frames[90];
    entry.SetReady(true);
    {
        const CFileSizeLimit limit(first.size() + 4096);
        EXPECT_FALSE(cutter.SplitEntry(entry));
    }
    EXPECT_TRUE(entry.IsReady());
    EXPECT_TRUE(entry.m_statusText.endsWith(QString::fromLocal8Bit(std::strerror(EFBIG))))
        << entry.m_statusText.toStdString();
    EXPECT_EQ(ReadAll(target), first) << "the earlier cut stays whole";
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList({"A - Song.mp3", "rec.mp3"}))
        << "no torn temporary file";

    // Cut again once the disk has room: the new song takes the name, and the earlier cut leaves no copy behind.
    ASSERT_TRUE(cutter.SplitEntry(entry)) << entry.m_statusText.toStdString();
    const QByteArray second = ReadAll(target);
    EXPECT_GT(second.size(), first.size());
    EXPECT_TRUE(second.endsWith(ReadAll(source).mid(frames[10], frames[90] - frames[10])));
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList({"A - Song.mp3", "rec.mp3"}));
}

TEST_F(Mp3Cutter, CueSheetGoesBesideAnUpperCaseMp3)
{
    QTemporaryDir folder;
    const QString source = folder.filePath("X.MP3");
    CMp3Cutter cutter;
    const QByteArray whole = OpenCopy(s_dir->filePath("plain.mp3"), source, cutter);
    const CSplitFile first = Entry("A", "Say \"hi\"", 0, 0);
    ASSERT_TRUE(cutter.SaveCue({&first}));
    EXPECT_EQ(ReadAll(source), whole);
    const QByteArray cue = ReadAll(folder.filePath("X.cue"));
    EXPECT_TRUE(cue.startsWith("\xEF\xBB\xBF" "FILE \"" + source.toUtf8() + "\" MP3\r\n")) << cue.toStdString();
    EXPECT_TRUE(cue.contains("TRACK 01 AUDIO")) << cue.toStdString();

    // A sheet whose place cannot be written says why.
    QFile::remove(folder.filePath("X.cue"));
    QDir().mkpath(folder.filePath("X.cue/inside"));
    QString error;
    EXPECT_FALSE(cutter.SaveCue({&first}, &error));
    EXPECT_FALSE(error.isEmpty());
}
