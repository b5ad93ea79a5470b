// Connecting and playing a station, the stream factory and its playlists, stopping, and a recording that runs
// out of disk: against the local HTTP server, which answers at once.
#include <chrono>
#include <csignal>
#include <sys/resource.h>

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QTimer>

#include "audio/bass_error_text.h"
#include "audio/stream_constants.h"
#include "audio/stream_factory.h"
#include "core/system/user_prompts.h"
#include "media/track_queue.h"
#include "tests/audio/stream/stream_test_support.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/icecast_fixture.h"
#include "tests/support/local_http_server.h"
#include "tests/support/local_icy_server.h"

using namespace streamtest;
using kvtest::CHttpReply;
using kvtest::CHttpRequestRecord;
using kvtest::CLocalHttpServer;
using streams::StreamText;

namespace {

QByteArray Mp3(const QString& name, double seconds, int hz)
{
    auto* fixture = kvtest::CIcecastFixture::Shared();
    if (!fixture)
        return {};
    QFile file(fixture->MakeMp3(name, seconds, hz, 128, QStringLiteral("Served"), name));
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

CHttpReply Audio(const QByteArray& mp3)
{
    return CHttpReply::Text(mp3, "audio/mpeg");
}

QStringList RequestedPaths(const CLocalHttpServer& server)
{
    QStringList paths;
    for (const auto& request : server.Requests())
        paths << QString::fromLatin1(request.path);
    return paths;
}

class StreamConnect : public StreamTest
{
protected:
    void SetUp() override
    {
        StreamTest::SetUp();
        m_timeout = audio::GetConfig(audio::CONFIG_NET_TIMEOUT);
        audio::SetConfig(audio::CONFIG_NET_TIMEOUT, 1500);
    }
    void TearDown() override
    {
        audio::SetConfig(audio::CONFIG_NET_TIMEOUT, m_timeout);
        audio::SetConfig(audio::CONFIG_NET_PLAYLIST, 0);
        StreamTest::TearDown();
    }
    audio::DWORD m_timeout = 0;
};

} // namespace

TEST_F(StreamConnect, AddressesAreTriedInPassesOfAtMostTen)
{
    struct Case
    {
        const char* what;
        int urls;
        int dspPluginEnabled;
        bool interactive;
        QStringList expected;
    };
    QStringList tenTimesThree;
    for (int pass = 0; pass < 3; ++pass) {
        for (int i = 0; i < 10; ++i)
            tenTimesThree << QStringLiteral("/u%1").arg(i);
    }
    const Case cases[] = {
        {"eleven addresses, three passes", 11, 0, false, tenTimesThree},
        // A station that keeps its backup first alternates the order from pass to pass.
        {"reversed every pass, two passes", 3, 1, true, {"/u2", "/u1", "/u0", "/u0", "/u1", "/u2"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CLocalHttpServer server; // every address answers 404
        QStringList urls;
        for (int i = 0; i < c.urls; ++i)
            urls << server.Url(QStringLiteral("/u%1").arg(i));
        CStation station = Station(QStringLiteral("Dead"), urls.join(u'|'));
        station.m_dspPluginEnabled = c.dspPluginEnabled;
        COwner owner;
        CStream stream;
        stream.SetStation(station);
        stream.SetURLs(urls);
        EXPECT_FALSE(stream.Play(owner.Hwnd(), c.interactive, true, false));
        EXPECT_EQ(RequestedPaths(server), c.expected);
        kvtest::RunEventsFor(50);
        ASSERT_EQ(owner.Count(StreamMsg::UM_PLAY_RESULT), 1);
        EXPECT_TRUE(stream.GetErrorText().contains(QStringLiteral("\nURL: ") + server.Url(c.expected.back())))
            << stream.GetErrorText().toStdString();
    }
}

TEST_F(StreamConnect, ALogInTravelsApartAndNoTextShowsThePassword)
{
    const QByteArray mp3 = Mp3(QStringLiteral("login"), 3.0, 440);
    ASSERT_FALSE(mp3.isEmpty());
    CLocalHttpServer server;
    const QByteArray expected = "Basic " + QByteArray("listener:hunter2").toBase64();
    server.Route("/private.mp3", [&](const CHttpRequestRecord& request) {
        return request.Header("Authorization") == expected ? Audio(mp3) : CHttpReply::Unauthorized("radio");
    });
    CStation station = Station(QStringLiteral("Private"), server.Url(QStringLiteral("/private.mp3")));
    station.SetCredentials(QStringLiteral("listener"), QStringLiteral("hunter2"));
    COwner owner;
    {
        CStream stream;
        stream.SetStation(station);
        ASSERT_TRUE(stream.Play(owner.Hwnd(), true, true, false)) << stream.GetErrorText().toStdString();
        EXPECT_EQ(stream.GetCurrentURL(), server.Url(QStringLiteral("/private.mp3")));
    }
    for (const auto& request : server.Requests())
        EXPECT_FALSE(request.target.contains("hunter2"));

    // A password written into an address by hand is masked wherever the address is shown.
    CStation inAddress =
        Station(QStringLiteral("Typed"),
                QStringLiteral("http://user:secret@127.0.0.1:%1/x").arg(kvtest::CIcecastFixture::FreePort()));
    CStream typed;
    typed.SetStation(inAddress);
    EXPECT_FALSE(typed.Play(owner.Hwnd(), true, true, false));
    kvtest::RunEventsFor(50);
    EXPECT_TRUE(typed.GetErrorText().contains(QStringLiteral("user:****@"))) << typed.GetErrorText().toStdString();
    const QString all = AllTexts(owner) + typed.GetErrorText();
    EXPECT_FALSE(all.contains(QStringLiteral("hunter2")));
    EXPECT_FALSE(all.contains(QStringLiteral("secret")));
}

TEST_F(StreamConnect, AServerThatAnswersIcy200OkPlaysWithItsTitles)
{
    // Many older Shoutcast servers answer "ICY 200 OK" where HTTP servers say "HTTP/1.0 200 OK".
    const QByteArray mp3 = Mp3(QStringLiteral("icy"), 6.0, 440);
    ASSERT_FALSE(mp3.isEmpty());
    kvtest::CLocalIcyServer server(mp3, QStringLiteral("Old Server - Still Plays"));
    COwner owner;
    CStream stream;
    owner.Watch(&stream);
    stream.SetStation(Station(QStringLiteral("Loopback ICY"), server.Url(QStringLiteral("/;stream.mp3"))));
    ASSERT_TRUE(stream.Play(owner.Hwnd(), false, true, false)) << stream.GetErrorText().toStdString();
    ASSERT_TRUE(kvtest::RunEventsUntil([&] { return !owner.m_songs.isEmpty(); }, 10000));
    EXPECT_EQ(owner.m_songs.front(), QStringLiteral("Old Server - Still Plays"));
    EXPECT_EQ(stream.GetHeaderInfo().Name, QStringLiteral("Loopback ICY"));
}

TEST_F(StreamConnect, FailuresNameTheErrorWithTheTimeOutHintOnlyForShortTimeOuts)
{
    CLocalHttpServer server;
    CHttpReply slow = Audio("x");
    slow.delayMs = 4000; // longer than the engine's time-out of the test
    server.Route("/slow.mp3", slow);
    const QString hint = StreamText(streams::L_MESS_TIMEOUT_HELP);
    ASSERT_FALSE(hint.isEmpty());
    for (const int netTimeout : {15, 20}) {
        SCOPED_TRACE(netTimeout);
        m_settings.SetNetTimeout(netTimeout);
        COwner owner;
        CStream stream;
        stream.SetStation(Station(QStringLiteral("Slow"), server.Url(QStringLiteral("/slow.mp3"))));
        EXPECT_FALSE(stream.Play(owner.Hwnd(), true, true, false));
        EXPECT_TRUE(stream.GetErrorText().contains(GetBassErrorText(audio::ERROR_TIMEOUT)));
        EXPECT_EQ(stream.GetErrorText().contains(hint), netTimeout < 20);
        EXPECT_TRUE(m_connectLog.join(u'\n').contains(stream.GetErrorText()));
    }
}

TEST_F(StreamConnect, AnAddressThatIsNoAudioIsTriedAsAacThenAsWindowsMedia)
{
    CLocalHttpServer server;
    server.Route("/page", CHttpReply::Text("<html><body>no radio here</body></html>"));
    COwner owner;
    CStream stream;
    stream.SetStation(Station(QStringLiteral("Page"), server.Url(QStringLiteral("/page"))));
    EXPECT_FALSE(stream.Play(owner.Hwnd(), true, true, false));
    kvtest::RunEventsFor(100);
    const QStringList info = owner.Texts(StreamMsg::UM_INFO_TEXT);
    const qsizetype aac = info.indexOf(StreamText(streams::L_STATUS_TRY_AAC));
    const qsizetype wma = info.indexOf(StreamText(streams::L_STATUS_TRY_WMA));
    EXPECT_GE(aac, 0) << info.join(u'|').toStdString();
    EXPECT_GT(wma, aac);
    // Every notice names its stream by id, never by pointer.
    for (const auto& m : owner.m_messages) {
        if (m.message == StreamMsg::UM_INFO_TEXT) {
            EXPECT_EQ(CStream::FindOpen(static_cast<std::uint32_t>(m.lParam)), &stream);
        }
    }
}

TEST_F(StreamConnect, TheFactoryTurnsPlaylistsIntoAddresses)
{
    CLocalHttpServer server;
    const QString a = server.Url(QStringLiteral("/a.mp3"));
    const QString b = server.Url(QStringLiteral("/b.mp3"));
    server.Route("/list.pls",
                 CHttpReply::Text(("[playlist]\nFile1=" + a + "\nFile2=" + b + "\n").toUtf8(), "audio/x-scpls"));
    server.Route("/outer.pls",
                 CHttpReply::Text(("[playlist]\nFile1=" + server.Url(QStringLiteral("/inner.m3u")) + "\n").toUtf8()));
    server.Route("/inner.m3u", CHttpReply::Text(("#EXTM3U\n" + b + "\n").toUtf8()));
    server.Route("/empty.pls", CHttpReply::Text("[playlist]\nNumberOfEntries=0\n"));
    server.Route("/local.pls",
                 CHttpReply::Text(("[playlist]\nFile1=file:///etc/passwd\nFile2=/home/x.mp3\nFile3=" + a + "\n").toUtf8()));
    struct Case
    {
        const char* what;
        QString url;
        QString direct;
        bool login;
        QStringList expected; // empty: no stream
        QString stationUrl;   // the station's address field afterwards
    };
    const QString list = server.Url(QStringLiteral("/list.pls"));
    const QString outer = server.Url(QStringLiteral("/outer.pls"));
    const Case cases[] = {
        {"a playlist", list, {}, false, {a, b}, list + u'|' + a + u'|' + b},
        {"with a log-in the station keeps its address", list, {}, true, {a, b}, list},
        {"a playlist that names a playlist", outer, {}, false, {b}, outer + u'|' + server.Url("/inner.m3u")},
        {"no playlist: no empty direct location", a, {}, false, {a}, a},
        {"direct location only", {}, b, false, {b}, {}},
        {"a playlist naming nothing", server.Url(QStringLiteral("/empty.pls")), {}, false, {}, {}},
        // A list from the web opens no local file.
        {"local entries of a downloaded playlist dropped", server.Url(QStringLiteral("/local.pls")), {}, true, {a}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CStation station = Station(QStringLiteral("Listed"), c.url);
        station.m_altURL = c.direct;
        if (c.login)
            station.SetCredentials(QStringLiteral("u"), QStringLiteral("p"));
        COwner owner;
        auto stream = MakeStream(owner.Hwnd(), &station, false);
        kvtest::RunEventsFor(20);
        if (c.expected.isEmpty()) {
            EXPECT_FALSE(stream);
            ASSERT_EQ(owner.Count(StreamMsg::UM_PLAY_RESULT), 1);
            EXPECT_EQ(owner.m_messages.back().lParam, 1);
            EXPECT_TRUE(m_log.contains(StreamText(streams::L_MESS_STATION_NOT_AVAILABLE)));
            continue;
        }
        ASSERT_TRUE(stream);
        EXPECT_EQ(stream->GetURLs(), c.expected);
        if (!c.stationUrl.isEmpty()) {
            EXPECT_EQ(stream->GetStation().GetURL(), c.stationUrl);
        }
    }

    // No address at all: reported, nothing posted.
    CStation none = Station(QStringLiteral("Nothing"), QString());
    COwner owner;
    EXPECT_FALSE(MakeStream(owner.Hwnd(), &none, false));
    kvtest::RunEventsFor(20);
    EXPECT_TRUE(owner.m_messages.empty());
    EXPECT_TRUE(m_log.contains(StreamText(streams::L_MESS_INVALID_STATION)));
}

TEST_F(StreamConnect, APlaylistAddressPlaysAlsoWhenItIsNotFetchedFirst)
{
    // Ctrl held: the factory hands the playlist's address itself to the stream; the engine follows it.
    const QByteArray mp3 = Mp3(QStringLiteral("listed"), 3.0, 660);
    ASSERT_FALSE(mp3.isEmpty());
    CLocalHttpServer server;
    server.Route("/tone.mp3", Audio(mp3));
    server.Route("/listen.pls",
                 CHttpReply::Text(("[playlist]\nFile1=" + server.Url("/tone.mp3") + "\n").toUtf8(), "audio/x-scpls"));
    streams::GetStreamServices().isCtrlHeld = [] { return true; };
    audio::SetConfig(audio::CONFIG_NET_PLAYLIST, 1);
    CStation station = Station(QStringLiteral("Listed"), server.Url(QStringLiteral("/listen.pls")));
    COwner owner;
    auto stream = MakeStream(owner.Hwnd(), &station, false);
    ASSERT_TRUE(stream);
    EXPECT_EQ(stream->GetURLs(), QStringList{server.Url(QStringLiteral("/listen.pls"))});
    EXPECT_EQ(server.RequestCount("/listen.pls"), 0);
    EXPECT_TRUE(stream->Play(owner.Hwnd(), true, true, false)) << stream->GetErrorText().toStdString();
    EXPECT_EQ(server.RequestCount("/tone.mp3"), 1);
}

TEST_F(StreamConnect, AStreamDeletedWhileItConnectsLetsGoAtOnce)
{
    CLocalHttpServer server;
    CHttpReply hanging = Audio("x");
    hanging.delayMs = 30000;
    server.Route("/hang.mp3", hanging);
    audio::SetConfig(audio::CONFIG_NET_TIMEOUT, 30000);
    COwner owner;
    auto stream = std::make_unique<CStream>();
    stream->SetStation(Station(QStringLiteral("Hanging"), server.Url(QStringLiteral("/hang.mp3"))));
    QTimer::singleShot(500, [&] { stream.reset(); });
    const auto started = std::chrono::steady_clock::now();
    EXPECT_FALSE(stream->Play(owner.Hwnd(), true, true, false));
    EXPECT_FALSE(stream);
    // Well inside the server's delay: the connect was cut short, not waited out.
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(15));
}

TEST_F(StreamConnect, ACancelledFadeLeavesTheStreamPlayingAtItsVolume)
{
    const QByteArray mp3 = Mp3(QStringLiteral("fade"), 8.0, 440);
    ASSERT_FALSE(mp3.isEmpty());
    CLocalHttpServer server;
    server.Route("/fade.mp3", Audio(mp3));
    COwner owner;
    CStream stream;
    stream.SetStation(Station(QStringLiteral("Fading"), server.Url(QStringLiteral("/fade.mp3"))));
    ASSERT_TRUE(stream.Play(owner.Hwnd(), true, true, false)) << stream.GetErrorText().toStdString();
    ASSERT_TRUE(kvtest::RunEventsUntil([&] { return stream.IsPlayingNow(); }, 5000));

    bool nestedStopReturned = false;
    QTimer::singleShot(300, [&] {
        stream.StopPlaying(true); // a second fade-out while one runs does nothing
        nestedStopReturned = true;
        stream.CancelFade();
    });
    stream.StopPlaying(true);
    EXPECT_TRUE(nestedStopReturned);
    EXPECT_TRUE(stream.IsPlayingNow());
    float volume = 0.0f;
    ASSERT_TRUE(stream.GetAttribute(audio::ATTRIB_VOL, &volume));
    EXPECT_FLOAT_EQ(volume, 1.0f);
    EXPECT_EQ(stream.GetStatusText(), StreamText(streams::L_STATUS_PLAYING));

    // The cancel of that fade does not keep a later stop from stopping.
    stream.StopPlaying(false);
    EXPECT_EQ(stream.GetHandle(), 0u);
    EXPECT_EQ(stream.GetStatusText(), StreamText(streams::L_STATUS_STOPPED));
}

TEST_F(StreamConnect, AFullDiskStopsTheRecordingAndKeepsWhatWasWritten)
{
    const QByteArray mp3 = Mp3(QStringLiteral("full"), 20.0, 440);
    ASSERT_FALSE(mp3.isEmpty());
    CLocalHttpServer server;
    CHttpReply paced = Audio(mp3); // about as fast as it plays, like a station
    for (qsizetype at = 16000; at < mp3.size(); at += 16000)
        paced.splitAt << at;
    paced.pieceDelayMs = 900;
    server.Route("/full.mp3", paced);
    COwner owner;
    CStream stream;
    stream.SetStation(Station(QStringLiteral("Full Disk"), server.Url(QStringLiteral("/full.mp3"))));
    ASSERT_TRUE(stream.Play(owner.Hwnd(), true, true, false));
    ASSERT_TRUE(stream.StartRecording(true));
    const QString file = stream.GetRecordFileName();
    ASSERT_FALSE(file.isEmpty());

    // A file size limit stands in for the full disk: the next writes past it fail as they would.
    const auto previous = std::signal(SIGXFSZ, SIG_IGN);
    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    rlimit limit = saved;
    limit.rlim_cur = static_cast<rlim_t>(QFileInfo(file).size() + 40'000);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
    const bool failed = kvtest::RunEventsUntil([&] { return owner.Count(StreamMsg::UM_RECORDING_FAILED) > 0; }, 20000);
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previous);

    ASSERT_TRUE(failed);
    EXPECT_FALSE(stream.IsRecording());
    EXPECT_TRUE(stream.IsPlayingNow()); // the stream plays on
    // What was written stays, up to the sound heard when the write failed (the rest was not heard yet).
    EXPECT_GT(QFileInfo(file).size(), 0);
    EXPECT_LE(QFileInfo(file).size(), static_cast<qint64>(limit.rlim_cur));
    EXPECT_TRUE(
        owner.Texts(StreamMsg::UM_RECORDING_FAILED).front().startsWith(StreamText(streams::L_MESS_FAILED_SAVE_DATA)));
}

namespace {

// A person who reads every box and, asked for another folder, gives the one the test chose (or cancels).
struct CPerson : IUserPrompts
{
    int ShowMessageBox(const QString&, const QString& text, EMessageBoxIcon) override
    {
        boxes << text;
        return kAnswerOk;
    }
    int Ask(const QString&, const QString& text, EQuestionButtons) override
    {
        boxes << text;
        return kAnswerNo;
    }
    bool AskLogin(const QString&, bool, QString&, QString&) override { return false; }
    bool AskFolder(const QString&, const QString&, QString& folder) override
    {
        ++folderQuestions;
        if (answerFolder.isEmpty())
            return false;
        folder = answerFolder;
        return true;
    }
    QStringList boxes;
    QString answerFolder;
    int folderQuestions = 0;
};

} // namespace

TEST_F(StreamConnect, RecordingProblemsAreToldAndTheStreamPlaysOn)
{
    const QByteArray mp3 = Mp3(QStringLiteral("problems"), 10.0, 440);
    ASSERT_FALSE(mp3.isEmpty());
    CLocalHttpServer server;
    server.Route("/tone.mp3", Audio(mp3));
    auto person = std::make_shared<CPerson>();
    const auto previous = SetUserPrompts(person);
    COwner owner;
    CStream stream;
    CStation station = Station(QStringLiteral("Problems"), server.Url(QStringLiteral("/tone.mp3")));
    // A title that would lead out of the recordings folder.
    station.m_fileName = QStringLiteral("../../escaped");
    stream.SetStation(station);
    ASSERT_TRUE(stream.Play(owner.Hwnd(), false, true, false));

    // The recordings folder cannot be made (a file stands in its way): asked once for another, cancelled.
    QFile blocker(m_dir.filePath(QStringLiteral("blocked")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    m_settings.SetRecordingPath(blocker.fileName() + QStringLiteral("/rec"));
    EXPECT_FALSE(stream.StartRecording(true));
    EXPECT_EQ(person->folderQuestions, 1);
    EXPECT_FALSE(stream.IsRecording());

    // Given another folder, the recording goes there, and the file name stays inside it.
    person->answerFolder = m_dir.filePath(QStringLiteral("other"));
    ASSERT_TRUE(stream.StartRecording(true));
    EXPECT_EQ(QFileInfo(stream.GetRecordFileName()).absolutePath(), person->answerFolder);
    EXPECT_TRUE(QFileInfo::exists(stream.GetRecordFileName()));
    kvtest::RunEventsFor(300);

    // A recording smaller than the least size is deleted and its song not handed on to be tagged ...
    struct CQueue : ITrackQueue
    {
        bool PushTrack(const CSong& song, win::HWND) override
        {
            paths << song.GetFilePath();
            return true;
        }
        QStringList paths;
    };
    auto queue = std::make_shared<CQueue>();
    SetTrackQueue(queue);
    m_settings.SetMinRecSize(QStringLiteral("100000"));
    // Paused while the two recordings stop, so that what is heard stays where the first stop cut: the second
    // recording then begins at the cut and its stop has nothing to cut off.
    ASSERT_TRUE(audio::ChannelPause(stream.GetHandle()));
    const QString small = stream.GetRecordFileName();
    stream.StopRecording(false, true);
    EXPECT_FALSE(QFileInfo::exists(small));
    EXPECT_TRUE(queue->paths.isEmpty());
    // ... but one just past 4 GiB is not tiny.
    ASSERT_TRUE(stream.StartRecording(true));
    const QString large = stream.GetRecordFileName();
    ASSERT_TRUE(QFile(large).resize((qint64(1) << 32) + 10'000)); // sparse: no disk is used
    stream.StopRecording(false, true);
    EXPECT_TRUE(QFileInfo::exists(large));
    EXPECT_EQ(queue->paths, QStringList{large});
    QFile::remove(large);
    ASSERT_TRUE(audio::ChannelPlay(stream.GetHandle(), false));
    SetTrackQueue(nullptr);

    // An encoder program that is not installed: told by name, no recording, the stream plays on.
    auto missing = std::make_unique<CEncoder>();
    missing->SetName(QStringLiteral("C:\\Encoders\\nosuchencoder.exe"));
    missing->SetType(kEncoderOGG);
    m_settings.GetEncoders().push_back(std::move(missing));
    m_settings.SetDefaultEncoderName(QStringLiteral("C:\\Encoders\\nosuchencoder.exe"));
    CStream other;
    other.SetStation(Station(QStringLiteral("No Encoder"), server.Url(QStringLiteral("/tone.mp3"))));
    ASSERT_TRUE(other.Play(owner.Hwnd(), false, true, false));
    person->boxes.clear();
    EXPECT_FALSE(other.StartRecording(true));
    EXPECT_FALSE(other.IsRecording());
    EXPECT_TRUE(other.IsPlayingNow());
    ASSERT_FALSE(person->boxes.isEmpty());
    EXPECT_TRUE(person->boxes.back().contains(QStringLiteral("nosuchencoder"))) << person->boxes.back().toStdString();
    SetUserPrompts(previous);
}

TEST_F(StreamConnect, ARecordingWhoseBufferedStartDoesNotFitOnTheDiskStopsAndIsToldOnce)
{
    const QByteArray mp3 = Mp3(QStringLiteral("start"), 20.0, 440);
    ASSERT_FALSE(mp3.isEmpty());
    CLocalHttpServer server;
    CHttpReply paced = Audio(mp3);
    for (qsizetype at = 16000; at < mp3.size(); at += 16000)
        paced.splitAt << at;
    paced.pieceDelayMs = 500;
    server.Route("/start.mp3", paced);
    auto person = std::make_shared<CPerson>();
    const auto previous = SetUserPrompts(person);
    COwner owner;
    CStream stream;
    stream.SetStation(Station(QStringLiteral("Buffered Start"), server.Url(QStringLiteral("/start.mp3"))));
    ASSERT_TRUE(stream.Play(owner.Hwnd(), false, true, false));
    // Two pieces downloaded: the buffer holds more than the disk will take.
    ASSERT_TRUE(kvtest::RunEventsUntil(
        [&] { return stream.HasBufferedData() && stream.GetRecordBuffer().GetBufferedBytes() > 20000; }, 20000));

    bool started = false;
    bool failed = false;
    QString file;
    {
        const kvtest::CFileSizeLimit limit(10'000);
        started = stream.QuickRecord(false);
        file = stream.GetRecordFileName();
        failed = kvtest::RunEventsUntil([&] { return owner.Count(StreamMsg::UM_RECORDING_FAILED) > 0; }, 20000);
        kvtest::RunEventsFor(2000); // two more pieces arrive: nothing more is written nor told
    }
    SetUserPrompts(previous);

    // The file was made: its failed first write stops the recording as any failed write does, told once, by
    // the owner (who records again when the disk has room), with no box nor folder question of the stream's.
    EXPECT_TRUE(started);
    ASSERT_TRUE(failed);
    EXPECT_EQ(owner.Count(StreamMsg::UM_RECORDING_FAILED), 1);
    EXPECT_FALSE(stream.IsRecording());
    EXPECT_TRUE(stream.IsPlayingNow());
    EXPECT_TRUE(person->boxes.isEmpty()) << person->boxes.join('\n').toStdString();
    EXPECT_EQ(person->folderQuestions, 0);
    // It keeps what was written, up to the sound heard when the recording stopped.
    EXPECT_GT(QFileInfo(file).size(), 0);
    EXPECT_LE(QFileInfo(file).size(), 10'000);
}

TEST_F(StreamConnect, TheStationsLimitsEndTheRecordingAtItsSizeAndThePlayOnce)
{
    const QByteArray mp3 = Mp3(QStringLiteral("limits"), 10.0, 440);
    ASSERT_FALSE(mp3.isEmpty());
    CLocalHttpServer server;
    server.Route("/tone.mp3", Audio(mp3));
    COwner owner;
    CStream stream;
    CStation station = Station(QStringLiteral("Limits"), server.Url(QStringLiteral("/tone.mp3")));
    station.m_recLimit = 1; // units of 1,024,000 bytes
    station.m_duration = 1; // minutes of play
    stream.SetStation(station);
    ASSERT_TRUE(stream.Play(owner.Hwnd(), false, true, false));
    ASSERT_TRUE(stream.StartRecording(true));
    const QString file = stream.GetRecordFileName();

    // One byte short of the limit the recording goes on; at the limit it stops and keeps its file.
    ASSERT_TRUE(QFile(file).resize(1'024'000 - 1));
    stream.TickSecond();
    EXPECT_TRUE(stream.IsRecording());
    ASSERT_TRUE(QFile(file).resize(1'024'000));
    stream.TickSecond();
    EXPECT_FALSE(stream.IsRecording());
    EXPECT_TRUE(QFileInfo::exists(file));

    // A minute of play ends the play once: the limit is used up.
    while (stream.GetPlayedSeconds() < 70 && stream.IsPlayingNow())
        stream.TickSecond();
    ASSERT_EQ(stream.GetPlayedSeconds(), 70);
    kvtest::RunEventsFor(200);
    EXPECT_EQ(owner.Count(StreamMsg::UM_DURATION_LIMIT_REACHED), 1);
    EXPECT_EQ(stream.GetRemainingDurationSeconds(), 0);
}

TEST_F(StreamConnect, APlaylistFromTheWebPlaysItsStationAndSkipsLocalEntries)
{
    auto* icecast = kvtest::CIcecastFixture::Shared();
    ASSERT_TRUE(icecast && icecast->StartToneStation("/listed.mp3", "MP3", {{440, "A", "One"}}, 30));
    CLocalHttpServer server;
    const QString mount = QString::fromStdString(icecast->Url("/listed.mp3"));
    server.Route("/listen.pls",
                 CHttpReply::Text(("[playlist]\nFile1=file:///etc/passwd\nFile2=" + mount + "\n").toUtf8(),
                                  "audio/x-scpls"));
    CStation station = Station(QStringLiteral("Listed"), server.Url(QStringLiteral("/listen.pls")));
    station.SetCredentials(QStringLiteral("u"), QStringLiteral("p")); // keeps the station's own address
    COwner owner;
    auto stream = MakeStream(owner.Hwnd(), &station, false);
    ASSERT_TRUE(stream);
    EXPECT_EQ(stream->GetURLs(), QStringList{mount});
    EXPECT_TRUE(stream->Play(owner.Hwnd(), false, true, false)) << stream->GetErrorText().toStdString();
    EXPECT_TRUE(stream->IsPlayingNow());
    stream->StopPlaying(false);
    icecast->StopSource();
}
