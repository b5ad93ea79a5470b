// Local music files played through the stream interface on the "no sound" device: every format the program
// plays, names in any script, sub-second files, files that are no music, fades, and tags edited while playing.
#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QTimer>

#include <taglib/fileref.h>
#include <taglib/tag.h>

#include "audio/bass_error_text.h"
#include "audio/local_stream.h"
#include "audio/stream_constants.h"
#include "media/media_constants.h"
#include "media/track_process_queue_thread.h"
#include "media/track_queue.h"
#include "tests/audio/stream/stream_test_support.h"
#include "tests/support/sound_file.h"
#include "tests/support/temp_home.h"

using namespace streamtest;

namespace {

struct CFileCase
{
    const char* name;    // the file's name (scripts other than Latin included)
    const char* encoder; // null: sox writes it
    const char* muxer;
    int rate;
    audio::DWORD ctype;
};

class LocalStream : public StreamTest
{
protected:
    void TearDown() override
    {
        SetTrackQueue(nullptr);
        StreamTest::TearDown();
    }

    QString Make(const CFileCase& c, double seconds, const QStringList& soxTags = {})
    {
        const QString path = m_dir.filePath(QString::fromUtf8(c.name));
        if (!c.encoder) {
            QProcess sox;
            sox.start("sox", QStringList{"-n", "-r", QString::number(c.rate), "-c", "2"} + soxTags +
                          QStringList{path, "synth", QString::number(seconds), "sine", "440", "vol", "0.5"});
            EXPECT_TRUE(sox.waitForFinished(30000) && sox.exitCode() == 0)
                << sox.readAllStandardError().toStdString();
            return path;
        }
        kvtest::CSoundFileSpec spec;
        spec.encoder = c.encoder;
        spec.format = c.muxer;
        spec.rate = c.rate;
        spec.seconds = seconds;
        QString error;
        EXPECT_TRUE(kvtest::WriteSoundFile(path, spec, &error)) << error.toStdString();
        return path;
    }

    static void SetSong(CLocalStream& stream, const QString& path, int bitrate = 0)
    {
        CSong song;
        song.SetFilePath(path);
        song.SetBitrate(bitrate);
        stream.SetCurrentSong(song);
    }
};

TEST_F(LocalStream, EveryFormatPlaysWithItsDurationBitrateStateAndStationName)
{
    const CFileCase cases[] = {
        {"song.mp3", nullptr, nullptr, 44100, audio::CTYPE_STREAM_MP3},
        {"Песня.ogg", nullptr, nullptr, 44100, audio::CTYPE_STREAM_OGG},
        {"歌.flac", nullptr, nullptr, 44100, audio::CTYPE_STREAM_FLAC},
        {"song.opus", "libopus", "ogg", 48000, audio::CTYPE_STREAM_OPUS},
        {"song.aac", "aac", "adts", 44100, audio::CTYPE_STREAM_AAC},
        {"song.m4a", "aac", "ipod", 44100, audio::CTYPE_STREAM_MP4},
        {"song.wma", "wmav2", "asf", 44100, audio::CTYPE_STREAM_WMA},
    };
    COwner owner;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = Make(c, 2.5);
        CLocalStream stream;
        SetSong(stream, path);
        ASSERT_TRUE(stream.Play(owner.Hwnd(), true, false, false)) << AllTexts(owner).toStdString();
        EXPECT_TRUE(stream.IsPlaying());
        EXPECT_FALSE(stream.IsConnecting());
        const CSong& song = stream.GetCurrentSong();
        EXPECT_EQ(song.GetDuration(), 2);
        EXPECT_GT(song.GetBitrate(), 0);
        EXPECT_EQ(song.GetBitrate(), stream.GetFileBitrate());
        EXPECT_EQ(song.GetState(), media::kSongPlaying);
        EXPECT_TRUE(song.IsFileBacked());
        EXPECT_NEAR(double(song.GetDecodedByteRate()), 44100.0 * 2 * 4, 44100.0 * 0.05);
        EXPECT_EQ(stream.GetStation().GetTempID(), QStringLiteral("1"));
        EXPECT_EQ(stream.GetStation().GetName(), QFileInfo(path).fileName());
        audio::ChannelInfo info;
        ASSERT_TRUE(stream.GetChannelInfo(&info));
        EXPECT_EQ(info.ctype, c.ctype);
        EXPECT_EQ(info.origfreq, audio::DWORD(c.rate));
        stream.StopPlaying(false);
        EXPECT_EQ(stream.GetHandle(), 0u);
    }
}

TEST_F(LocalStream, ABitrateFromTheTagsIsKept)
{
    const QString path = Make({"tagged.mp3", nullptr, nullptr, 44100, 0}, 1.0);
    COwner owner;
    CLocalStream stream;
    SetSong(stream, path, 320);
    ASSERT_TRUE(stream.Play(owner.Hwnd(), true, false, false));
    EXPECT_EQ(stream.GetCurrentSong().GetBitrate(), 320);
    EXPECT_NE(stream.GetFileBitrate(), 320);
}

TEST_F(LocalStream, AHalfSecondFilePlaysToItsEndWithARealBitrate)
{
    const QString path = Make({"short.ogg", nullptr, nullptr, 44100, 0}, 0.5);
    COwner owner;
    CLocalStream stream;
    SetSong(stream, path);
    ASSERT_TRUE(stream.Play(owner.Hwnd(), true, false, false));
    const CSong& song = stream.GetCurrentSong();
    EXPECT_EQ(song.GetDuration(), 0);
    EXPECT_GT(song.GetBitrate(), 0);
    EXPECT_GT(stream.GetFileBitrate(), 0);
    EXPECT_NEAR(double(song.GetDecodedByteRate()), 44100.0 * 2 * 4, 44100.0 * 0.1);
    ASSERT_TRUE(kvtest::RunEventsUntil([&] { return owner.Count(StreamMsg::UM_STREAM_ENDED) > 0; }, 10000));
    EXPECT_FALSE(stream.IsPlaying());
}

TEST_F(LocalStream, AFileThatIsNoMusicNamesTheEngineErrorAndTheSong)
{
    const QString path = m_dir.filePath(QStringLiteral("Not a song.mp3"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("just some words, no sound at all\n");
    file.close();
    COwner owner;
    CLocalStream stream;
    SetSong(stream, path);
    EXPECT_FALSE(stream.Play(owner.Hwnd(), true, false, false));
    EXPECT_EQ(stream.GetHandle(), 0u);
    EXPECT_FALSE(stream.IsConnecting());
    const QStringList lines = owner.Texts(StreamMsg::UM_INFO_TEXT);
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_TRUE(lines.last().startsWith(QStringLiteral("Could not play the song: "))) << lines.last().toStdString();
    EXPECT_TRUE(lines.last().contains(GetBassErrorText(audio::ERROR_FILEFORM))) << lines.last().toStdString();
    EXPECT_TRUE(lines.last().endsWith(QStringLiteral(" Not a song"))) << lines.last().toStdString();
}

TEST_F(LocalStream, StopFadesOnlyWithFadeMusicFilesAndNothingIsRecorded)
{
    const QString path = Make({"fade.mp3", nullptr, nullptr, 44100, 0}, 5.0);
    COwner owner;
    for (const bool fadeSetting : {false, true}) {
        SCOPED_TRACE(fadeSetting);
        m_settings.SetFadeMusicFiles(fadeSetting);
        CLocalStream stream;
        SetSong(stream, path);
        ASSERT_TRUE(stream.Play(owner.Hwnd(), true, false, false));
        EXPECT_FALSE(stream.StartRecording(false));
        EXPECT_FALSE(stream.QuickRecord(false));
        EXPECT_FALSE(stream.IsRecording());
        bool fadingSeen = false;
        QTimer::singleShot(0, [&] { fadingSeen = stream.IsFadingOut(); });
        stream.StopPlaying(true);
        kvtest::RunEventsFor(50); // a stop without fade leaves the probe waiting till now
        EXPECT_EQ(fadingSeen, fadeSetting);
        EXPECT_EQ(stream.GetHandle(), 0u);
    }
}

TEST_F(LocalStream, EditedTagsAreWrittenOnlyAfterTheChannelIsFreed)
{
    const QString path = Make({"edit.mp3", nullptr, nullptr, 44100, 0}, 5.0);
    const QString closed = Make({"closed.mp3", nullptr, nullptr, 44100, 0}, 5.0);
    auto queue = std::make_shared<CTrackProcessQueueThread>(m_settings, nullptr);
    SetTrackQueue(queue);
    const auto titleOnDisk = [&](const QString& name = {}) {
        TagLib::FileRef file(QFile::encodeName(name.isEmpty() ? path : name).constData());
        return file.isNull() || !file.tag() ? QString() : QString::fromStdWString(file.tag()->title().toWString());
    };
    COwner owner;
    CLocalStream stream;
    SetSong(stream, path);
    ASSERT_TRUE(stream.Play(owner.Hwnd(), true, false, false));
    CSong edited = stream.GetCurrentSong();
    edited.SetArtist(QStringLiteral("Artist"));
    edited.SetTitle(QStringLiteral("Neuer Titel"));
    stream.SetPendingTagSong(edited);
    kvtest::RunEventsFor(300);
    EXPECT_EQ(titleOnDisk(), QString()) << "nothing is written while the file plays";
    stream.StopPlaying(false);
    EXPECT_EQ(stream.GetPendingTagSong(), nullptr);
    EXPECT_TRUE(kvtest::RunEventsUntil([&] { return titleOnDisk() == QStringLiteral("Neuer Titel"); }, 10000));

    // A stream closed while its file plays keeps the edit too.
    {
        CLocalStream playing;
        SetSong(playing, closed);
        ASSERT_TRUE(playing.Play(owner.Hwnd(), true, false, false));
        edited.SetFilePath(closed);
        playing.SetPendingTagSong(edited);
    }
    EXPECT_TRUE(
        kvtest::RunEventsUntil([&] { return titleOnDisk(closed) == QStringLiteral("Neuer Titel"); }, 10000));
}

} // namespace
