// The main panel with real streams from the local Icecast server: several stations at once, the current one,
// the queue of starts asked for while one connects, dead and timed-out stations, closing, and messages that
// arrive for streams closed meanwhile.
#include <QtCore/QTimer>

#include "audio/real_audio.h"
#include "audio/real_player_stream.h"
#include "core/text/printf_text.h"
#include "mainwindow/players/real_player_wnd.h"
#include "platform/audio/audio_engine.h"
#include "tests/audio/kinds/real_media_server.h"
#include "tests/mainwindow/panel/main_dlg_test_support.h"
#include "tests/support/event_loop.h"
#include "tests/support/local_http_server.h"

using namespace paneltest;
using streams::StreamText;

// Each Start returns with its stream already open, so the order of the calls decides which one is
// current. The test moves the current stream four ways: a new start, a select message, a next
// message and a repeated start.
TEST_F(MainPanel, TwoStationsPlayAtOnceAndOnlyTheCurrentOneIsHeard)
{
    ASSERT_TRUE(StartServer());
    CStream* first = Start(QStringLiteral("101"));
    ASSERT_TRUE(first) << m_log.join(u'\n').toStdString();
    CStream* second = Start(QStringLiteral("102"));
    ASSERT_TRUE(second) << m_log.join(u'\n').toStdString();

    // Muting is separate from playing: both streams count as active although one of them is
    // silent.
    EXPECT_EQ(Panel().GetStreamCount(), 2);
    EXPECT_EQ(Panel().CountActiveStreams(), 2);
    EXPECT_EQ(Panel().GetCurrentStream(), second);
    EXPECT_TRUE(first->IsMuted());
    EXPECT_FALSE(second->IsMuted());

    // Switching makes the other one heard and silences the one before.
    win::PostMessage(Panel().GetSafeHwnd(), PanelMsg::UM_SELECT_STREAM, W(first), 0);
    // A posted message waits in the queue until events run, so the result has to be waited for
    // instead of read straight after the post.
    ASSERT_TRUE(kvtest::RunEventsUntil([&] { return Panel().GetCurrentStream() == first; }));
    EXPECT_FALSE(first->IsMuted());
    EXPECT_TRUE(second->IsMuted());
    win::PostMessage(Panel().GetSafeHwnd(), PanelMsg::UM_NEXT_STREAM, 0, 0);
    // With two streams open, the next one after the first is the second again.
    ASSERT_TRUE(kvtest::RunEventsUntil([&] { return Panel().GetCurrentStream() == second; }));
    EXPECT_TRUE(first->IsMuted());

    // A station that is open already is selected, not connected a second time.
    EXPECT_EQ(Start(QStringLiteral("101")), first);
    EXPECT_EQ(Panel().GetStreamCount(), 2);
    EXPECT_EQ(Panel().GetCurrentStream(), first);
    EXPECT_TRUE(m_prompts->m_lines.isEmpty()) << m_prompts->m_lines.join(u'\n').toStdString();
}

// The four starts are posted before station 101 connects. In order: 102 takes the first place, 103
// the second, the repeated 102 is refused, and 104 finds both places taken.
TEST_F(MainPanel, StartsAskedForWhileOneConnectsWaitInAQueueOfTwo)
{
    ASSERT_TRUE(StartServer());
    // Handled while the first station connects.
    PostStart(Station(QStringLiteral("102"), MountUrl()));
    PostStart(Station(QStringLiteral("103"), MountUrl()));
    PostStart(Station(QStringLiteral("102"), MountUrl())); // already waiting
    PostStart(Station(QStringLiteral("104"), MountUrl())); // the queue is full
    // Nothing has handled the posted messages yet. They run inside this call while 101 connects,
    // which is why they find the panel busy.
    ASSERT_TRUE(Start(QStringLiteral("101")));

    ASSERT_EQ(Panel().GetPendingStations().GetSize(), 2);
    EXPECT_EQ(Panel().GetPendingStations()[0]->GetID(), QStringLiteral("102"));
    EXPECT_EQ(Panel().GetPendingStations()[1]->GetID(), QStringLiteral("103"));
    // A repeated station and a full queue give the same box, so two boxes are expected: one for
    // the second 102 and one for 104.
    const QString busy = QStringLiteral("box: ") + StreamText(QStringLiteral("L_MESS_APP_BUSY"));
    EXPECT_EQ(m_prompts->m_lines, QStringList({busy, busy}));

    // The tick starts the waiting ones, one at a time.
    ASSERT_TRUE(kvtest::RunEventsUntil([&] { return Panel().CountActiveStreams() == 3; }, 3 * kPlayWaitMs))
        << m_log.join(u'\n').toStdString();
    // Three active streams are 101, 102 and 103. A waiting station leaves the queue when it is
    // started, and the refused 104 was not kept for later.
    EXPECT_TRUE(Panel().GetPendingStations().IsEmpty());
}

TEST_F(MainPanel, TooManyStreamsAreRefusedWithAMessage)
{
    ASSERT_TRUE(StartServer());
    // The limit counts open streams: 101 fills the single place, so 102 gets no stream at all and
    // the count stays at 1.
    m_settings.SetMaxStreams(1);
    ASSERT_TRUE(Start(QStringLiteral("101")));
    EXPECT_EQ(Start(QStringLiteral("102")), nullptr);
    EXPECT_EQ(Panel().GetStreamCount(), 1);
    EXPECT_EQ(m_prompts->m_lines,
              QStringList({QStringLiteral("box: ") + StreamText(QStringLiteral("L_MESS_MAX_STREAMS"))}));
}

TEST_F(MainPanel, ADeadStationLeavesNoStreamAndTheCurrentOnePlaysOn)
{
    ASSERT_TRUE(StartServer());
    CStream* playing = Start(QStringLiteral("101"));
    ASSERT_TRUE(playing);

    const QString dead = QStringLiteral("http://127.0.0.1:%1/dead.mp3").arg(CIcecastFixture::FreePort());
    const CStation station = Station(QStringLiteral("200"), dead);
    // Start would use the mount's address, so the dead one goes to StartStation directly. A failed
    // start returns null.
    EXPECT_EQ(Panel().StartStation(&station, true, false), nullptr);

    EXPECT_EQ(Panel().GetStreamCount(), 1);
    EXPECT_EQ(Panel().GetCurrentStream(), playing);
    // A successful start would have made the new stream current and muted this one. A failed one
    // must leave both as they were.
    EXPECT_FALSE(playing->IsMuted());
    // The message is a format with placeholders, so the part before the first "%" is what can be
    // looked for in the finished log line.
    const QString failed = StreamText(QStringLiteral("L_MESS_FAILED_CONNECT")).section(u'%', 0, 0);
    EXPECT_TRUE(m_log.join(u'\n').contains(failed)) << m_log.join(u'\n').toStdString();
    // An internet address is no file: the person reads what went wrong on the network.
    EXPECT_TRUE(m_log.join(u'\n').contains(StreamText(QStringLiteral("L_MESS_ADDRESS_NOT_OPENED"))));
    EXPECT_FALSE(m_log.join(u'\n').contains(QStringLiteral("Can't open the file")));
}

TEST_F(MainPanel, ATimedOutStationIsClosedAndOfferedAgain)
{
    ASSERT_TRUE(StartServer());
    // One row for each outcome. With reconnecting on, the answer decides whether the station opens
    // again; with it off, a plain box is shown and the station stays closed.
    struct CCase
    {
        bool reconnect;
        // What the prompts answer to a question. The last row says Yes too, which shows that the
        // answer has no effect when nothing is asked.
        int answer;
        bool reopened;
        const char* asked; // the key of the question or box shown
    };
    const CCase cases[] = {
        {true, kAnswerYes, true, "L_MESS_STATION_TIMED_OUT1"},
        {true, kAnswerNo, false, "L_MESS_STATION_TIMED_OUT1"},
        {false, kAnswerYes, false, "L_MESS_STATION_TIMED_OUT2"},
    };
    // All rows share one panel and one prompt log, so each row clears the lines and time-outs and
    // closes the streams it leaves behind.
    for (const CCase& c : cases) {
        SCOPED_TRACE(c.asked);
        m_settings.SetReconnectAfterTimeouts(c.reconnect);
        m_prompts->m_answer = c.answer;
        m_prompts->m_lines.clear();
        CStream* stream = Start(QStringLiteral("101"));
        ASSERT_TRUE(stream);

        // The time-out is announced by message while the station really plays, so the row need not
        // wait for a network failure.
        win::PostMessage(Panel().GetSafeHwnd(), PanelMsg::UM_STREAM_TIMED_OUT, W(stream), 0);
        ASSERT_TRUE(kvtest::RunEventsUntil([&] { return !m_prompts->m_lines.isEmpty(); }));
        // The prompt is waited for first: before the message is handled the panel is not starting
        // anything either, and this condition alone could hold too early.
        ASSERT_TRUE(kvtest::RunEventsUntil([&] { return !Panel().IsStarting(); }, kPlayWaitMs));

        const QString name = QStringLiteral("Station 101");
        // The line begins with "ask: " or "box: " depending on the row, so its end is compared.
        EXPECT_TRUE(
            m_prompts->m_lines.front().endsWith(FormatPrintfText(StreamText(QString::fromLatin1(c.asked)), {name})));
        // Offered again, the question answers itself with Yes after ten seconds.
        EXPECT_EQ(m_prompts->m_timeouts, c.reconnect ? QList<int>({10}) : QList<int>());
        // Left in place, the 10 of the first row would make the second row read 10, 10.
        m_prompts->m_timeouts.clear();
        // The timed-out stream is closed in all rows; a count of 1 is the newly connected one.
        EXPECT_EQ(Panel().GetStreamCount(), c.reopened ? 1 : 0);
        if (c.reopened) {
            ASSERT_TRUE(Panel().GetCurrentStream());
            EXPECT_TRUE(Panel().GetCurrentStream()->IsActiveInt());
        }
        // A stream still open here would be selected by the next row's Start instead of a fresh
        // connection being made.
        Panel().CloseAllStreams();
    }
}

TEST_F(MainPanel, AReconnectedStationRecordsAsItDidAndAScheduleKeepsItsPlayedSeconds)
{
    ASSERT_TRUE(StartServer());
    m_settings.SetReconnectAfterTimeouts(true);
    m_prompts->m_answer = kAnswerYes;
    struct CCase
    {
        const char* what;
        // Copied into the stream's station; non-zero marks it as started by a schedule.
        int scheduled;
        bool recording;
        std::uint32_t mode; // the recording's mode before the station dropped
    };
    const CCase cases[] = {
        {"a recording started by hand", 0, true, 0},
        {"a quick record of the current song", 0, true, 1},
        {"not recording", 0, false, 0},
        {"a scheduled station", 1, true, 0},
    };
    for (const CCase& c : cases) {
        SCOPED_TRACE(c.what);
        m_prompts->m_lines.clear();
        CStream* stream = Start(QStringLiteral("101"));
        ASSERT_TRUE(stream);
        // Start builds the station itself, so the mark is set afterwards on the station that the
        // stream holds, before the time-out that reads it.
        stream->GetStation().m_scheduled = c.scheduled;
        if (c.recording) {
            stream->SetRecordMode(c.mode);
            ASSERT_TRUE(stream->StartRecording(true));
        }
        // Two minutes of playing are counted by 120 direct calls, without waiting. The same 120 is
        // the threshold checked after reconnecting.
        for (int second = 0; second < 120; ++second)
            stream->TickSecond();

        win::PostMessage(Panel().GetSafeHwnd(), PanelMsg::UM_STREAM_TIMED_OUT, W(stream), 0);
        ASSERT_TRUE(kvtest::RunEventsUntil([&] { return !m_prompts->m_lines.isEmpty(); }));
        ASSERT_TRUE(kvtest::RunEventsUntil([&] { return !Panel().IsStarting(); }, kPlayWaitMs));
        // The time-out closed the old stream, so the new one is taken from the panel and the
        // earlier pointer is not used again.
        CStream* again = Panel().GetCurrentStream();
        ASSERT_TRUE(again);
        EXPECT_EQ(again->IsRecording(), c.recording);
        // The row that does not record sets no mode, so its expected 0 is the mode a stream begins
        // with.
        EXPECT_EQ(again->GetRecordMode(), c.mode);
        // A schedule's duration goes on counting; a station started by hand begins again.
        EXPECT_EQ(again->GetPlayedSeconds() >= 120, c.scheduled != 0);
        Panel().CloseAllStreams();
    }
}

TEST_F(MainPanel, MessagesForAStreamClosedMeanwhileChangeNothing)
{
    ASSERT_TRUE(StartServer());
    CStream* closed = Start(QStringLiteral("101"));
    CStream* kept = Start(QStringLiteral("102"));
    // Started second, the kept stream is current, so closing the other one must not move the
    // selection.
    ASSERT_TRUE(closed && kept);
    ASSERT_EQ(Panel().CloseStream(closed, true), 1);
    ASSERT_EQ(Panel().GetCurrentStream(), kept);
    m_prompts->m_lines.clear();

    const win::HWND panel = Panel().GetSafeHwnd();
    // All messages carry the address of a stream that the panel no longer holds. A handler has to
    // find it among the open streams before using it; otherwise it would act on a closed stream or
    // fall back on the current one.
    for (const win::UINT message :
         {PanelMsg::UM_CLOSE_STREAM, PanelMsg::UM_STREAM_TIMED_OUT, PanelMsg::UM_MAKE_CURRENT,
          PanelMsg::UM_SELECT_STREAM, StreamMsg::UM_RECORDING_FAILED, StreamMsg::UM_NOW_PLAYING,
          StreamMsg::UM_STREAM_ENDED, StreamMsg::UM_DURATION_LIMIT_REACHED, StreamMsg::UM_MARK_SONG_RECORDED,
          StreamMsg::UM_NEW_SONG, StreamMsg::UM_SONG_FINISHED, StreamMsg::UM_STREAM_STALLED,
          StreamMsg::UM_ALBUM_COVER_READY, StreamMsg::UM_RECORDING_STARTED, StreamMsg::UM_RECORDING_STOPPED,
          StreamMsg::UM_STREAM_TYPE, PanelMsg::UM_LASTFM_TRACK_INFO})
        win::PostMessage(panel, message, W(closed), 1, QStringLiteral("disk full"));
    // No change is expected, so there is no condition to wait for; the events simply run for half
    // a second.
    kvtest::RunEventsFor(500);

    EXPECT_EQ(Panel().GetStreamCount(), 1);
    EXPECT_EQ(Panel().GetCurrentStream(), kept);
    EXPECT_FALSE(kept->IsMuted());
    EXPECT_TRUE(m_prompts->m_lines.isEmpty()) << m_prompts->m_lines.join(u'\n').toStdString();
}

TEST_F(MainPanel, ClosingOneStreamWhileAnotherConnectsClosesThatOneOnly)
{
    ASSERT_TRUE(StartServer());
    CStream* playing = Start(QStringLiteral("101"));
    ASSERT_TRUE(playing);

    // A station that answers only after a while: it is still connecting when the playing one is closed.
    kvtest::CLocalHttpServer slow;
    kvtest::CHttpReply reply = kvtest::CHttpReply::Text(QByteArray(), "audio/mpeg");
    // The reply comes after 3000 ms and the timer fires at 500 ms, which leaves about 2.5 seconds
    // in which the station is surely still connecting.
    reply.delayMs = 3000;
    slow.Route("/slow.mp3", reply);
    // The starting values here and below are the failing ones: if the timer never ran, -1 and true
    // would not pass as a good result.
    int closed = -1;
    CStream* connecting = nullptr;
    bool abortedByClose = true;
    // StartStation does not return until the connection attempt ends, so the close has to come
    // from inside it, through the events it runs meanwhile.
    QTimer::singleShot(500, [&] {
        // The connecting stream has not been returned to anyone yet, so it is looked up in the
        // panel's own list.
        std::vector<CStream*> streams;
        Panel().GetStreams(streams);
        for (CStream* s : streams) {
            if (s->IsConnecting())
                connecting = s;
        }
        closed = Panel().CloseStream(playing, true);
        // Read here, while the stream is still connecting; once StartStation has returned, the
        // pointer is compared with null but not followed.
        abortedByClose = connecting && connecting->IsConnectAborted();
    });
    const CStation station = Station(QStringLiteral("300"), slow.Url(QStringLiteral("/slow.mp3")));
    Panel().StartStation(&station, true, false);

    ASSERT_TRUE(connecting) << "the second station was not connecting when the first was closed";
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(Panel().IsStreamOpen(playing));
    EXPECT_FALSE(abortedByClose);
}

// A minute is taken too: the settings page accepts 1 to 60 seconds.
TEST_F(MainPanel, TheNetworkTimeOutIsTakenOnlyBetweenOneAndSixtySeconds)
{
    // The setting is in seconds and the engine's value in milliseconds, so 59 becomes 59000.
    // Values outside the range, such as 0 or 61, leave the engine's earlier value untouched.
    const struct
    {
        int seconds;
        audio::DWORD expectedMs;
    } cases[] = {{0, 4321}, {61, 4321}, {-5, 4321}, {1, 1000}, {59, 59000}, {60, 60000}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.seconds);
        // 4321 is no whole number of seconds, so an untouched value cannot be mistaken for an
        // accepted setting. It has to be in place before the panel is built.
        audio::SetConfig(audio::CONFIG_NET_TIMEOUT, 4321);
        m_settings.SetNetTimeout(c.seconds);
        // The time-out is taken over when a panel starts, so the old panel is dropped and the next
        // call builds a new one with this row's setting.
        m_panel.reset();
        Panel();
        EXPECT_EQ(audio::GetConfig(audio::CONFIG_NET_TIMEOUT), c.expectedMs);
    }
    EXPECT_EQ(audio::GetConfigText(audio::CONFIG_NET_AGENT), "WexlaRadio");
}

TEST_F(MainPanel, TheProxyReachesTheEngineEachTimeItChangesAlsoWhenItIsRemoved)
{
    Panel();
    EXPECT_EQ(audio::GetConfigText(audio::CONFIG_NET_PROXY), "");
    m_settings.SetProxyServer(QStringLiteral("proxy.test"));
    m_settings.SetProxyPort(QStringLiteral("3128"));
    // Changing the settings alone does not reach the engine; the message makes the panel pass them
    // on. It is sent, not posted, so the result can be read at once.
    win::SendMessage(Panel().GetSafeHwnd(), 0x8025, 0, 0);
    EXPECT_EQ(audio::GetConfigText(audio::CONFIG_NET_PROXY), "proxy.test:3128");
    // With host and port both empty the engine must get an empty text, not a lone ":" left from
    // joining them.
    m_settings.SetProxyServer(QString());
    m_settings.SetProxyPort(QString());
    win::SendMessage(Panel().GetSafeHwnd(), 0x8025, 0, 0);
    EXPECT_EQ(audio::GetConfigText(audio::CONFIG_NET_PROXY), "");
}

TEST_F(MainPanel, AStationWhoseServerStopsSendingIsOfferedAgainAndPlaysOnceItIsBack)
{
    ASSERT_TRUE(StartServer());
    CStream* dropped = Start(QStringLiteral("101"));
    ASSERT_TRUE(dropped);

    // The source comes back while the person is asked; Yes connects again.
    m_prompts->m_answer = kAnswerYes;
    // This runs inside the question, before the answer is returned, so the mount is sending again
    // by the time Yes leads to a new connection.
    m_prompts->m_onAsk = [] { ASSERT_TRUE(StartServer()); };
    // Here the time-out is a real one. The 5 seconds set in SetUp fit well within the 20 seconds
    // waited for the question.
    CIcecastFixture::Shared()->StopSource();
    ASSERT_TRUE(kvtest::RunEventsUntil([&] { return !m_prompts->m_lines.isEmpty(); }, kPlayWaitMs))
        << m_log.join(u'\n').toStdString();
    ASSERT_TRUE(kvtest::RunEventsUntil([&] { return !Panel().IsStarting(); }, kPlayWaitMs));

    const QString name = QStringLiteral("Station 101");
    // The whole list is compared, so a second question or an extra box would fail the test too.
    EXPECT_EQ(m_prompts->m_lines,
              QStringList({QStringLiteral("ask: ") +
                           FormatPrintfText(StreamText(QStringLiteral("L_MESS_STATION_TIMED_OUT1")), {name})}));
    // On the list itself, contains looks for a complete line, not for a part of one.
    EXPECT_TRUE(m_log.contains(FormatPrintfText(StreamText(QStringLiteral("L_MESS_STATION_DROPPED")), {name})));
    ASSERT_TRUE(Panel().GetCurrentStream());
    EXPECT_TRUE(Panel().GetCurrentStream()->IsActiveInt());
    EXPECT_EQ(Panel().GetCurrentStream()->GetStation().GetID(), QStringLiteral("101"));
}

TEST_F(MainPanel, RecordingStartsAndStopsFromThePanelAndAFailureStopsOnlyTheFailingStream)
{
    ASSERT_TRUE(StartServer());
    m_settings.SetRecordButtonAction(3); // the record button toggles
    CStream* first = Start(QStringLiteral("101"));
    ASSERT_TRUE(first);
    const win::HWND panel = Panel().GetSafeHwnd();
    // The record command names no stream and acts on the current one, here the first. Being sent,
    // it is finished when the call returns.
    win::SendMessage(panel, win::WM_COMMAND, PanelMsg::ID_RECORD, 0);
    ASSERT_TRUE(first->IsRecording()) << m_log.join(u'\n').toStdString();
    EXPECT_EQ(Panel().GetRecordingCount(), 1);
    win::SendMessage(panel, win::WM_COMMAND, PanelMsg::ID_RECORD, 0);
    EXPECT_FALSE(first->IsRecording());

    // Two stations record; the first one's file cannot be written.
    win::SendMessage(panel, win::WM_COMMAND, PanelMsg::ID_RECORD_CONTINUOUSLY_SPLIT, 0);
    // Starting the second station makes it current, so the next record command goes to it while
    // the first keeps recording.
    CStream* second = Start(QStringLiteral("102"));
    ASSERT_TRUE(second);
    win::SendMessage(panel, win::WM_COMMAND, PanelMsg::ID_RECORD_CONTINUOUSLY, 0);
    ASSERT_TRUE(first->IsRecording() && second->IsRecording());
    m_prompts->m_lines.clear();
    // The failing stream is not the current one, so the panel has to go by the stream named in the
    // message. The text carries the cause shown in the box.
    win::PostMessage(panel, StreamMsg::UM_RECORDING_FAILED, W(first), 0, QStringLiteral("disk full"));
    ASSERT_TRUE(kvtest::RunEventsUntil([&] { return !m_prompts->m_lines.isEmpty(); }));
    EXPECT_FALSE(first->IsRecording());
    EXPECT_TRUE(second->IsRecording());
    EXPECT_EQ(m_prompts->m_lines,
              QStringList({QStringLiteral("box: ") +
                           FormatPrintfText(StreamText(QStringLiteral("L_MESS_RECORDING_FAILED")),
                                            {QStringLiteral("Station 101"), QStringLiteral("disk full")})}));
}

TEST_F(MainPanel, AStationAtItsDurationLimitIsClosedAndItsEndActionRuns)
{
    ASSERT_TRUE(StartServer());
    QStringList actions;
    // The runner notes the action instead of carrying it out, so the machine running the test is
    // not suspended.
    Panel().SetEndActionRunner([&](const QString& action) { actions << action; });
    // Start offers no way to set an end action, so this station is built by hand.
    CStation station = Station(QStringLiteral("101"), MountUrl());
    station.m_actionEnd = QStringLiteral("Suspend");
    CStream* limited = Panel().StartStation(&station, true, false);
    CStream* other = Start(QStringLiteral("102"));
    ASSERT_TRUE(limited && other);

    win::PostMessage(Panel().GetSafeHwnd(), StreamMsg::UM_DURATION_LIMIT_REACHED, W(limited), 0);
    ASSERT_TRUE(kvtest::RunEventsUntil([&] { return !actions.isEmpty(); }));
    // Exactly one entry: the action runs once for the station that reached its limit.
    EXPECT_EQ(actions, QStringList({QStringLiteral("Suspend")}));
    EXPECT_EQ(Panel().GetStreamCount(), 1);
    EXPECT_EQ(Panel().GetCurrentStream(), other);
}

TEST_F(MainPanel, MessagesNamingAStationSelectStopAndRestyleItsStream)
{
    ASSERT_TRUE(StartServer());
    CStream* first = Start(QStringLiteral("101"));
    CStream* second = Start(QStringLiteral("102"));
    ASSERT_TRUE(first && second);
    const win::HWND panel = Panel().GetSafeHwnd();
    // Names a station instead of a stream: the stream parameter is 0 and the shared copy keeps the
    // station alive until the message is handled.
    const auto post = [&](win::UINT message, const CStation& station, win::LPARAM lParam) {
        win::PostMessage(panel, message, 0, lParam, std::make_shared<const CStation>(station));
    };

    // The messages carry copies: the sender's station may be gone by the time they are handled.
    {
        const CStation select = Station(QStringLiteral("101"), MountUrl());
        post(PanelMsg::UM_SELECT_STATION, select, 0);
    }
    ASSERT_TRUE(kvtest::RunEventsUntil([&] { return Panel().GetCurrentStream() == first; }));
    EXPECT_TRUE(second->IsMuted());

    // The ID is that of the playing station, so the new compressor level and logo apply to the
    // stream already open.
    CStation restyled = Station(QStringLiteral("101"), MountUrl());
    restyled.m_compressorLevel = 3;
    restyled.m_logoPath = m_dir.filePath(QStringLiteral("logo.png"));
    post(PanelMsg::UM_STATION_LOGO_CHANGED, restyled, 1);
    ASSERT_TRUE(kvtest::RunEventsUntil([&] { return first->GetCompressorLevel() == 3; }));
    // A handle other than zero shows that the effect is attached to the playing stream, beyond the
    // level being stored.
    EXPECT_NE(first->GetFxHandle(), 0u);
    EXPECT_EQ(Panel().GetNowPlaying().m_pictureFile, restyled.m_logoPath);

    // The address differs from the playing station's, so the stream can be found by its ID alone.
    post(PanelMsg::UM_STOP_STATION, Station(QStringLiteral("102"), QStringLiteral("http://elsewhere.test/")), 0);
    ASSERT_TRUE(kvtest::RunEventsUntil([&] { return Panel().GetStreamCount() == 1; }));
    EXPECT_FALSE(Panel().IsStreamOpen(second));
    EXPECT_EQ(Panel().GetCurrentStream(), first);

    // Without open streams a selected station shows its logo; a deleted logo the default picture.
    Panel().CloseAllStreams();
    // Station 103 was never opened, so the picture can come from the message alone.
    CStation deleted = Station(QStringLiteral("103"), MountUrl());
    deleted.m_logo = QStringLiteral("deleted");
    post(PanelMsg::UM_SELECT_STATION, deleted, 0);
    ASSERT_TRUE(
        kvtest::RunEventsUntil([&] { return Panel().GetNowPlaying().m_pictureFile.endsWith(u"RadioStation.jpg"); }));
}

// The frame's request to show the RealMedia player: the open RealMedia stream's window shows; without one there
// is nothing to show.
TEST_F(MainPanel, TheRealMediaPlayerWindowShowsOnRequest)
{
    // This call also builds the panel, which has no stream yet.
    EXPECT_FALSE(Panel().ShowRealPlayerWindow());
    QString error;
    ASSERT_TRUE(kvtest::ServeRealMediaStation(m_http, m_dir.path(), &error)) << error.toStdString();
    const CStation station = Station(QStringLiteral("real"), m_http.Url(QStringLiteral("/station.ram")));
    // The cast gives null both when the start fails and when another kind of stream was opened, so
    // one check covers both.
    auto* stream = dynamic_cast<CRealPlayerStream*>(Panel().StartStation(&station, true, false));
    ASSERT_TRUE(stream) << m_log.join(u'\n').toStdString();
    auto* window = dynamic_cast<CRealPlayerWnd*>(stream->GetWindow()->GetView());
    ASSERT_TRUE(window);
    // Starting the station must not bring up the window by itself; it appears on request.
    EXPECT_FALSE(window->isVisible());
    EXPECT_TRUE(Panel().ShowRealPlayerWindow());
    EXPECT_TRUE(window->isVisible());
}
