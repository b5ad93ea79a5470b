// Playing and recording real stations of the local Icecast server, whose songs are tones of different pitch: the
// files are cut where the songs change (the pitch near both ends of each file tells), named after the songs, and
// natively written files hold exactly the bytes the station sent.
#include <filesystem>
#include <functional>
#include <mutex>

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QTimer>

#include "audio/stream_constants.h"
#include "recording/recording_constants.h"
#include "recording/split_file.h"
#include "recording/split_meta_data_file_cue.h"
#include "recording/split_meta_data_file_txt.h"
#include "recording/utf8_text_file_reader.h"
#include "tests/audio/stream/stream_test_support.h"
#include "tests/support/decoded_sound.h"
#include "tests/support/icecast_fixture.h"

using namespace streamtest;
using kvtest::CIcecastFixture;
using kvtest::ToneAt;

namespace {

using CTone = CIcecastFixture::CToneSong;

constexpr double kSongSeconds = 5.0;

// How far from its song's boundary a recorded file may start or end. An Ogg station's songs change at a new
// bitstream, exactly. An MP3 station's titles come from the source apart from the sound, and the server puts each
// into the stream with the next block it takes from the source once it has handled the source's title request:
// some hundredths of a second after the song began at a load of 15 on eight cores (lengths within 0.2 s of the song,
// the tone within 0.11 s of the start and 0.35 s of the end, the encoder's silence and the last MPEG frame included),
// but over half a second on two cores running the sanitized tests side by side, every title alike. The client cuts
// at the title's byte exactly (the files together are the station's bytes): the slack is the server's.
struct CCutSlack
{
    double length; // the file's length against the song's
    double inside; // where the tone is measured from each end
};
constexpr CCutSlack kExactCuts{0.5, 0.3};
constexpr CCutSlack kServerTitleCuts{0.5, 1.0};
// A station's own songs, cut where they change (a delayed split included): their titles come from the server as
// above.
constexpr CCutSlack kOwnSongCuts = kServerTitleCuts;

const std::vector<CTone> kTones = {
    {440, QStringLiteral("Tone A"), QStringLiteral("First")},
    {660, QStringLiteral("Tone B"), QStringLiteral("Second")},
    {880, QStringLiteral("Tone C"), QStringLiteral("Third")},
    {550, QStringLiteral("Tone D"), QStringLiteral("Fourth")},
};

QString SongName(const CTone& tone)
{
    return tone.artist + QStringLiteral(" - ") + tone.title;
}

// A stream that keeps every byte the station sent, as the download callback got it.
class CTappedStream : public CStream
{
public:
    ~CTappedStream() override
    {
        if (GetHandle())
            CBass::FreeChannel();
    }
    void OnDownloadData(const void* buffer, audio::DWORD length) override
    {
        if (buffer && length) {
            std::lock_guard lock(m_tapLock);
            m_tap.append(static_cast<const char*>(buffer), length);
        }
        CStream::OnDownloadData(buffer, length);
    }
    QByteArray Tap()
    {
        std::lock_guard lock(m_tapLock);
        return m_tap;
    }

private:
    std::mutex m_tapLock;
    QByteArray m_tap;
};

QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

class StreamRecording : public StreamTest
{
protected:
    void TearDown() override
    {
        if (auto* server = CIcecastFixture::Shared())
            server->StopSource();
        StreamTest::TearDown();
    }

    // Plays the station, records from its first song on and, `seconds` into the last song, lets the source
    // die: the recording then ends with the stream.
    void RecordStation(CStream& stream, COwner& owner, double secondsIntoLast = 2.0,
                       const std::function<void()>& afterPlay = {})
    {
        auto* server = CIcecastFixture::Shared();
        owner.Watch(&stream);
        ASSERT_TRUE(stream.Play(owner.Hwnd(), false, true, false)) << stream.GetErrorText().toStdString();
        if (afterPlay)
            afterPlay();
        ASSERT_TRUE(kvtest::RunEventsUntil([&] { return !owner.m_songs.isEmpty(); }, 10000));
        ASSERT_TRUE(stream.StartRecording(true)) << m_log.join(u'\n').toStdString();
        const QString last = SongName(kTones.back());
        ASSERT_TRUE(kvtest::RunEventsUntil([&] { return owner.m_songs.contains(last); }, 40000))
            << owner.m_songs.join(u'|').toStdString();
        kvtest::RunEventsFor(static_cast<int>(secondsIntoLast * 1000));
        server->StopSource(); // the station dies in the middle of a song
        // Nothing more comes: the stream plays out what it holds and stops.
        ASSERT_TRUE(kvtest::RunEventsUntil([&] { return !stream.IsActiveInt(); }, 20000));
        stream.StopRecording(false, true);
        EXPECT_FALSE(stream.IsRecording());
    }

    // Recordings go through oggenc.
    void UseOggenc()
    {
        auto oggenc = std::make_unique<CEncoder>();
        oggenc->SetName(recording::kOggEncoderName);
        oggenc->SetType(kEncoderOGG);
        oggenc->AddParam(QStringLiteral("-q 5"));
        oggenc->SetDefParam(QStringLiteral("-q 5"));
        m_settings.GetEncoders().push_back(std::move(oggenc));
        m_settings.SetDefaultEncoderName(recording::kOggEncoderName);
    }

    // Recordings go through the WMA writer.
    void UseWmaWriter()
    {
        auto wma = std::make_unique<CEncoder>();
        wma->SetName(recording::kWmaEncoderName);
        wma->SetType(kEncoderWMA);
        m_settings.GetEncoders().push_back(std::move(wma));
        m_settings.SetDefaultEncoderName(recording::kWmaEncoderName);
    }

    QString StationFolder(const QString& station) const
    {
        return m_settings.GetRecordingPath() + u'/' + station + u'/';
    }

    // Each file of a song that began and ended while it was recorded starts and ends with that song's tone and is
    // as long as the song; the first file ends with its song, the last (cut short) starts with its own.
    void ExpectCutsAtTheSongs(const QString& folder, const QString& extension, const QStringList& heard,
                              const CCutSlack& slack)
    {
        for (std::size_t i = 0; i < kTones.size(); ++i) {
            const CTone& tone = kTones[i];
            if (!heard.contains(SongName(tone)))
                continue; // played before the stream connected
            const QString path = folder + SongName(tone) + extension;
            SCOPED_TRACE(path.toStdString());
            ASSERT_TRUE(QFileInfo::exists(path)) << QDir(folder).entryList().join(u'|').toStdString();
            QString error;
            const std::vector<float> sound = kvtest::DecodeLeftChannel(path, &error);
            ASSERT_FALSE(sound.empty()) << error.toStdString();
            const double length = kvtest::Duration(sound);
            const bool begunHere = heard.front() != SongName(tone); // the first began before the recording
            const bool endedHere = i + 1 < kTones.size();           // the last was cut short by the station
            if (begunHere && endedHere) {
                EXPECT_NEAR(length, kSongSeconds, slack.length);
            }
            // Each song of the station starts with a few hundredths of a second of the encoder's silence, and a
            // file cut between two MPEG frames begins with a frame that does not decode: the tone is measured
            // from at least 0.3 s inside each end, so a cut in the wrong song by more than that fails.
            if (begunHere) {
                EXPECT_NEAR(ToneAt(sound, slack.inside), tone.hz, 20);
            }
            if (endedHere) {
                EXPECT_NEAR(ToneAt(sound, length - slack.inside - 0.1), tone.hz, 20);
            } else {
                EXPECT_GT(length, slack.inside + 0.2); // what was heard before the station died plays
            }
        }
    }
};

} // namespace

TEST_F(StreamRecording, Mp3StationRecordedPerSongHoldsExactlyTheStationsBytes)
{
    auto* server = CIcecastFixture::Shared();
    ASSERT_TRUE(server && server->StartToneStation("/native.mp3", "MP3", kTones, kSongSeconds));
    COwner owner;
    CTappedStream stream;
    stream.SetStation(Station(QStringLiteral("Loopback Native"), QString::fromStdString(server->Url("/native.mp3"))));
    RecordStation(stream, owner);
    const QString folder = StationFolder(QStringLiteral("Loopback Native"));

    // Titles became songs with their artist and title, in order.
    QStringList expected;
    for (const CTone& tone : kTones)
        expected << SongName(tone);
    ASSERT_GE(owner.m_songs.size(), 3);
    EXPECT_EQ(owner.m_songs, expected.mid(expected.indexOf(owner.m_songs.front())));

    // One file per song, each cut where its song ends and the next begins: together exactly the station's bytes.
    QByteArray recorded;
    for (const QString& song : owner.m_songs)
        recorded += ReadAll(folder + song + QStringLiteral(".mp3"));
    EXPECT_EQ(QDir(folder).entryList(QDir::Files).size(), owner.m_songs.size());
    const QByteArray tap = stream.Tap();
    EXPECT_EQ(recorded.size(), tap.size());
    EXPECT_TRUE(recorded == tap);
    ExpectCutsAtTheSongs(folder, QStringLiteral(".mp3"), owner.m_songs, kServerTitleCuts);
    EXPECT_EQ(owner.Count(StreamMsg::UM_RECORDING_STARTED), owner.m_songs.size());
}

// A station that bursts its last seconds on connect, with and without the engine's pre-buffer, and a split delay
// of 0 or 2 s (whose station announces each title that much before its song): the download then runs seconds
// ahead of the sound, and each file must still hold its own song alone.
struct CBurstCase
{
    int delaySeconds;
    audio::DWORD prebufPercent;
};

class StreamRecordingBurst : public StreamRecording, public ::testing::WithParamInterface<CBurstCase>
{
};

TEST_P(StreamRecordingBurst, EveryFileHoldsItsOwnSongAlone)
{
    const CBurstCase c = GetParam();
    auto* server = CIcecastFixture::Shared();
    const std::string mount = CIcecastFixture::kBurstMount;
    ASSERT_TRUE(server && server->StartToneStation(mount, "MP3", kTones, kSongSeconds, c.delaySeconds));
    ASSERT_TRUE(server->WaitForSourceBytes(mount, CIcecastFixture::kBurstBytes));
    const audio::DWORD prebuf = audio::GetConfig(audio::CONFIG_NET_PREBUF);
    audio::SetConfig(audio::CONFIG_NET_PREBUF, c.prebufPercent);
    COwner owner;
    CTappedStream stream;
    CStation station = Station(QStringLiteral("Loopback Burst"), QString::fromStdString(server->Url(mount)));
    station.m_delaySeconds = c.delaySeconds;
    stream.SetStation(station);
    // The main panel's once-a-second tick counts the delay down.
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [&] { stream.TickSplitDelay(); });
    tick.start(1000);
    // The server's burst: its last seconds arrive at once, where a listener without it would wait four seconds.
    RecordStation(stream, owner, c.delaySeconds + 1.5, [&] {
        EXPECT_TRUE(kvtest::RunEventsUntil([&] { return stream.Tap().size() >= CIcecastFixture::kBurstBytes; }, 3000));
    });
    audio::SetConfig(audio::CONFIG_NET_PREBUF, prebuf);

    const QString folder = StationFolder(QStringLiteral("Loopback Burst"));
    ASSERT_GE(owner.m_songs.size(), 3);
    ExpectCutsAtTheSongs(folder, QStringLiteral(".mp3"), owner.m_songs, kOwnSongCuts);
    // Cut, not lost: the files together are what the station sent from the recording's start on.
    qint64 recorded = 0;
    for (const QString& song : owner.m_songs)
        recorded += QFileInfo(folder + song + QStringLiteral(".mp3")).size();
    EXPECT_LE(recorded, stream.Tap().size());
    EXPECT_GT(recorded, stream.Tap().size() - 6 * 16000) << "no more than the first song's unheard part is missing";
}

INSTANTIATE_TEST_SUITE_P(DelayAndPrebuffer, StreamRecordingBurst,
                         ::testing::Values(CBurstCase{0, 0}, CBurstCase{0, 75}, CBurstCase{2, 0}, CBurstCase{2, 75}),
                         [](const auto& info) {
                             return "Delay" + std::to_string(info.param.delaySeconds) + "Prebuf" +
                                 std::to_string(info.param.prebufPercent);
                         });

TEST_F(StreamRecording, OggStationRecordedPerSongThroughLame)
{
    auto* server = CIcecastFixture::Shared();
    ASSERT_TRUE(server && server->StartToneStation("/lame.ogg", "Ogg", kTones, kSongSeconds));
    COwner owner;
    CStream stream; // the settings' encoder: none set, so lame with its standard preset
    stream.SetStation(Station(QStringLiteral("Loopback Lame"), QString::fromStdString(server->Url("/lame.ogg"))));
    RecordStation(stream, owner);
    const QString folder = StationFolder(QStringLiteral("Loopback Lame"));
    EXPECT_EQ(QDir(folder).entryList({QStringLiteral("*.mp3")}, QDir::Files).size(), owner.m_songs.size());
    ExpectCutsAtTheSongs(folder, QStringLiteral(".mp3"), owner.m_songs, kExactCuts);
    // MP3 indeed: an MPEG frame header or an ID3 tag.
    const QByteArray head = ReadAll(folder + SongName(kTones[1]) + QStringLiteral(".mp3")).left(3);
    EXPECT_TRUE(head == "ID3" || (static_cast<unsigned char>(head[0]) == 0xFF)) << head.toHex().toStdString();
}

// A stream that tells how far into the current song it plays.
class CSongClockStream : public CStream
{
public:
    double SecondsIntoSong()
    {
        const audio::QWORD now = audio::ChannelGetPosition(GetHandle2(), audio::POS_BYTE);
        if (now == audio::QWORD(-1) || m_songStart.sound == CStreamPlace::kUnknown || now < m_songStart.sound)
            return 0;
        return static_cast<double>(now - m_songStart.sound) / streams::kSoundBytesPerSecond;
    }
};

TEST_F(StreamRecording, AQuickRecordThroughAnEncoderBeginsWithTheSongsStart)
{
    // An MP3 station recorded through oggenc: the ring holds the song's start as the station's bytes, and the
    // encoded file must begin with their sound, not where the person pressed the key.
    auto* server = CIcecastFixture::Shared();
    ASSERT_TRUE(server && server->StartToneStation("/quick.mp3", "MP3", kTones, kSongSeconds));
    UseOggenc();
    COwner owner;
    CSongClockStream stream;
    owner.Watch(&stream);
    stream.SetStation(Station(QStringLiteral("Loopback Quick"), QString::fromStdString(server->Url("/quick.mp3"))));
    ASSERT_TRUE(stream.Play(owner.Hwnd(), false, true, false)) << stream.GetErrorText().toStdString();
    const QString second = SongName(kTones[1]);
    ASSERT_TRUE(kvtest::RunEventsUntil([&] { return owner.m_songs.contains(second); }, 30000));
    // Two seconds into the song, with the song's start in the ring (a stall meanwhile empties nothing).
    ASSERT_TRUE(
        kvtest::RunEventsUntil([&] { return stream.SecondsIntoSong() >= 2.0 && stream.HasBufferedData(); }, 10000));
    ASSERT_TRUE(stream.QuickRecord(false));
    const QString path = stream.GetRecordFileName();
    // The song's end stops a quick record.
    ASSERT_TRUE(kvtest::RunEventsUntil([&] { return !stream.IsRecording(); }, 20000));
    ASSERT_TRUE(path.endsWith(second + QStringLiteral(".ogg"))) << path.toStdString();
    QString error;
    const std::vector<float> sound = kvtest::DecodeLeftChannel(path, &error);
    ASSERT_FALSE(sound.empty()) << error.toStdString();
    EXPECT_NEAR(kvtest::Duration(sound), kSongSeconds, kServerTitleCuts.length) << m_log.join(u'\n').toStdString();
    EXPECT_NEAR(ToneAt(sound, kServerTitleCuts.inside), kTones[1].hz, 20);
    EXPECT_NEAR(ToneAt(sound, kvtest::Duration(sound) - kServerTitleCuts.inside - 0.1), kTones[1].hz, 20);
    EXPECT_FALSE(m_log.contains(streams::StreamText(streams::L_MESS_REC_START_MISSING)));
}

TEST_F(StreamRecording, AQuickRecordThatCannotHaveTheSongsStartSaysSo)
{
    // An Ogg station's new song has no place in the download (the engine names none for a new bitstream): the
    // ring cannot give the song's start to the encoder, and the person is told instead of finding it missing.
    auto* server = CIcecastFixture::Shared();
    ASSERT_TRUE(server && server->StartToneStation("/quick.ogg", "Ogg", kTones, kSongSeconds));
    COwner owner;
    CSongClockStream stream;
    owner.Watch(&stream);
    stream.SetStation(Station(QStringLiteral("Loopback Told"), QString::fromStdString(server->Url("/quick.ogg"))));
    ASSERT_TRUE(stream.Play(owner.Hwnd(), false, true, false)) << stream.GetErrorText().toStdString();
    ASSERT_TRUE(kvtest::RunEventsUntil([&] { return owner.m_songs.contains(SongName(kTones[1])); }, 30000));
    ASSERT_TRUE(
        kvtest::RunEventsUntil([&] { return stream.SecondsIntoSong() >= 1.0 && stream.HasBufferedData(); }, 10000));
    ASSERT_TRUE(stream.QuickRecord(false));
    EXPECT_TRUE(AllTexts(owner).contains(streams::StreamText(streams::L_MESS_REC_START_MISSING)));
    stream.StopRecording(false, true);
}

// Notes each metadata notice the wrapper handles.
class CNoticeCountingStream : public CStream
{
public:
    void OnMetaData() override
    {
        m_texts << GetMetaInfo().Text;
        CStream::OnMetaData();
    }
    QStringList m_texts;
};

TEST_F(StreamRecording, EachTitleOfAnMp3StationReachesTheWrapperOnce)
{
    auto* server = CIcecastFixture::Shared();
    ASSERT_TRUE(server && server->StartToneStation("/once.mp3", "MP3", kTones, kSongSeconds));
    COwner owner;
    CNoticeCountingStream stream;
    owner.Watch(&stream);
    stream.SetStation(Station(QStringLiteral("Loopback Once"), QString::fromStdString(server->Url("/once.mp3"))));
    ASSERT_TRUE(stream.Play(owner.Hwnd(), false, true, false)) << stream.GetErrorText().toStdString();
    ASSERT_TRUE(kvtest::RunEventsUntil([&] { return owner.m_songs.size() >= 3; }, 30000));
    QStringList distinct = stream.m_texts;
    distinct.removeDuplicates();
    EXPECT_EQ(stream.m_texts, distinct) << stream.m_texts.join(u'|').toStdString();
}

TEST_F(StreamRecording, Mp3StationRecordedPerSongThroughOggencAndTheWmaWriter)
{
    const struct
    {
        const char* what;
        const char* mount;
        QString station;
        QString extension;
        QByteArray fileStart; // the format's own mark: an Ogg page, an ASF header object's GUID
    } cases[] = {
        {"oggenc", "/oggenc.mp3", QStringLiteral("Loopback Vorbis"), QStringLiteral(".ogg"), QByteArray("OggS")},
        {"WMA writer", "/wma.mp3", QStringLiteral("Loopback Wma"), QStringLiteral(".wma"),
         QByteArray::fromHex("3026b2758e66cf11")},
    };
    auto* server = CIcecastFixture::Shared();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(server && server->StartToneStation(c.mount, "MP3", kTones, kSongSeconds));
        if (c.extension == u".ogg")
            UseOggenc();
        else
            UseWmaWriter();
        COwner owner;
        CStream stream;
        stream.SetStation(Station(c.station, QString::fromStdString(server->Url(c.mount))));
        RecordStation(stream, owner);
        const QString folder = StationFolder(c.station);
        EXPECT_EQ(QDir(folder).entryList({QStringLiteral("*") + c.extension}, QDir::Files).size(), owner.m_songs.size());
        ExpectCutsAtTheSongs(folder, c.extension, owner.m_songs, kServerTitleCuts);
        EXPECT_TRUE(ReadAll(folder + SongName(kTones[1]) + c.extension).startsWith(c.fileStart));
    }
}

TEST_F(StreamRecording, SongNamesWithoutArtistOrTooLongForTheDiskStillNameTheirFiles)
{
    // A title without an artist is no "- Title" file, and a title of 99 Japanese characters (near 300 bytes) is cut
    // to fit the file system instead of stopping the recording for the rest of the session.
    const QString longTitle = QString(99, QChar(0x65E5));
    // The song without an artist comes first: the source would otherwise send it with the artist before it.
    const std::vector<CTone> tones = {
        {620, QString(), QStringLiteral("No Dash Title Here")}, {900, QStringLiteral("Tone C"), longTitle}, kTones[3]};
    auto* server = CIcecastFixture::Shared();
    ASSERT_TRUE(server && server->StartToneStation("/names.mp3", "MP3", tones, kSongSeconds));
    COwner owner;
    CStream stream;
    stream.SetStation(Station(QStringLiteral("Loopback Names"), QString::fromStdString(server->Url("/names.mp3"))));
    RecordStation(stream, owner);
    const QStringList files = QDir(StationFolder(QStringLiteral("Loopback Names"))).entryList(QDir::Files);
    SCOPED_TRACE(files.join(u'|').toStdString());
    EXPECT_TRUE(files.contains(QStringLiteral("No Dash Title Here.mp3")));
    const auto cut = std::find_if(files.begin(), files.end(), [&](const QString& f) {
        return f.startsWith(QStringLiteral("Tone C - ") + longTitle.left(20)) && f.endsWith(QStringLiteral(".mp3"));
    });
    ASSERT_NE(cut, files.end());
    EXPECT_LE(cut->toUtf8().size(), 255);
    EXPECT_TRUE(files.contains(SongName(kTones[3]) + QStringLiteral(".mp3"))) << "later songs are recorded";
    EXPECT_EQ(owner.Count(StreamMsg::UM_RECORDING_STARTED), owner.m_songs.size());
}

TEST_F(StreamRecording, ContinuousRecordingListsEverySongInItsCueSheetWhereItBegins)
{
    auto* server = CIcecastFixture::Shared();
    ASSERT_TRUE(server && server->StartToneStation("/cue.mp3", "MP3", kTones, kSongSeconds));
    m_settings.SetCreateMetadataLog(recording::kTrackListCue);
    COwner owner;
    CTappedStream stream;
    CStation station = Station(QStringLiteral("Loopback Cue"), QString::fromStdString(server->Url("/cue.mp3")));
    station.m_noSplit = 1;
    stream.SetStation(station);
    RecordStation(stream, owner);

    const QStringList files = QDir(StationFolder(QStringLiteral("Loopback Cue"))).entryList({"*.mp3"}, QDir::Files);
    ASSERT_EQ(files.size(), 1);
    const QString recording = StationFolder(QStringLiteral("Loopback Cue")) + files.front();
    EXPECT_TRUE(ReadAll(recording) == stream.Tap());
    const std::vector<float> sound = kvtest::DecodeLeftChannel(recording);
    ASSERT_FALSE(sound.empty());

    CSplitMetaDataFileCUE reader;
    UTF8TextFileReader list;
    ASSERT_TRUE(list.Open(recording + QStringLiteral(".cue")));
    std::vector<CSplitFile> entries;
    CSplitFile entry;
    QString line;
    while (list.ReadLine(line)) {
        if (reader.ParseLine(line, entry))
            entries.push_back(entry);
    }
    ASSERT_EQ(static_cast<int>(entries.size()), owner.m_songs.size());
    for (std::size_t i = 0; i < entries.size(); ++i) {
        SCOPED_TRACE(owner.m_songs[static_cast<int>(i)].toStdString());
        EXPECT_EQ(entries[i].m_artist + QStringLiteral(" - ") + entries[i].m_title, owner.m_songs[static_cast<int>(i)]);
        const auto tone =
            std::find_if(kTones.begin(), kTones.end(), [&](const CTone& t) { return t.title == entries[i].m_title; });
        ASSERT_NE(tone, kTones.end());
        // Whole seconds in the sheet, and the encoder's silence at the start of each song: the song's tone is
        // heard from 0.75 s after the time the sheet gives to 0.75 s before its end.
        if (i > 0) {
            EXPECT_NEAR(ToneAt(sound, entries[i].m_start.m_time + 0.75), tone->hz, 20);
        }
        if (i + 1 < entries.size()) {
            EXPECT_NEAR(ToneAt(sound, entries[i].m_end.m_time - 0.85), tone->hz, 20);
            EXPECT_FLOAT_EQ(entries[i].m_end.m_time, entries[i + 1].m_start.m_time);
        }
    }
}

TEST_F(StreamRecording, AStalledStationIsFollowedAndNoSongIsLostFromTheList)
{
    auto* server = CIcecastFixture::Shared();
    ASSERT_TRUE(server);
    const QByteArray first = ReadAll(server->MakeMp3("stall_a", 3.0, 440, 128, "Stall", "One"));
    const QByteArray second = ReadAll(server->MakeMp3("stall_b", 3.0, 660, 128, "Stall", "Two"));
    ASSERT_TRUE(server->StartStdinSource("/stall.mp3", "MP3"));
    ASSERT_TRUE(server->WriteSource(first));
    ASSERT_TRUE(server->WaitForMount("/stall.mp3"));
    ASSERT_TRUE(server->SetTitle("/stall.mp3", QStringLiteral("Stall - One")));
    m_settings.SetCreateMetadataLog(recording::kTrackListTxt);
    COwner owner;
    CStream stream;
    owner.Watch(&stream);
    CStation station = Station(QStringLiteral("Loopback Stall"), QString::fromStdString(server->Url("/stall.mp3")));
    station.m_noSplit = 1;
    stream.SetStation(station);
    ASSERT_TRUE(stream.Play(owner.Hwnd(), false, true, false)) << stream.GetErrorText().toStdString();
    ASSERT_TRUE(kvtest::RunEventsUntil([&] { return !owner.m_songs.isEmpty(); }, 10000));
    ASSERT_TRUE(stream.StartRecording(true));

    // The source goes quiet for a few seconds: the stream stalls and goes on when the sound comes back.
    const auto stalled = [&](win::LPARAM state) {
        return std::any_of(owner.m_messages.begin(), owner.m_messages.end(), [&](const CMessage& m) {
            return m.message == StreamMsg::UM_STREAM_STALLED && m.lParam == state;
        });
    };
    ASSERT_TRUE(kvtest::RunEventsUntil([&] { return stalled(0); }, 15000));
    kvtest::RunEventsFor(2000);
    ASSERT_TRUE(server->SetTitle("/stall.mp3", QStringLiteral("Stall - Two")));
    ASSERT_TRUE(server->WriteSource(second));
    ASSERT_TRUE(kvtest::RunEventsUntil([&] { return stalled(1); }, 15000));
    ASSERT_TRUE(kvtest::RunEventsUntil([&] { return owner.m_songs.contains(QStringLiteral("Stall - Two")); }, 15000));
    kvtest::RunEventsFor(1000);
    server->StopSource();
    ASSERT_TRUE(kvtest::RunEventsUntil([&] { return !stream.IsActiveInt(); }, 20000));
    const QString file = stream.GetRecordFileName();
    stream.StopRecording(false, true);

    EXPECT_FALSE(stream.GetRecordBuffer().IsFileOpen());
    std::error_code ignored;
    for (const auto& fd : std::filesystem::directory_iterator("/proc/self/fd", ignored))
        EXPECT_NE(QString::fromStdString(std::filesystem::read_symlink(fd.path(), ignored).string()), file);
    UTF8TextFileReader list;
    ASSERT_TRUE(list.Open(file + QStringLiteral(".txt")));
    QStringList lines;
    QString line;
    while (list.ReadLine(line))
        lines << line.section(u'|', 0, 0);
    EXPECT_EQ(lines, (QStringList{QStringLiteral("Stall - One"), QStringLiteral("Stall - Two")}));
    EXPECT_FALSE(kvtest::DecodeLeftChannel(file).empty());
}
