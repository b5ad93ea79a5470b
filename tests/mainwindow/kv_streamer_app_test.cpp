/*
 * Takes a real CKvStreamerApp through start, use and shut-down and checks what it leaves in its
 * windows, settings, databases and folders. The person is replaced by a recorder that gives one
 * fixed answer and writes each question into a CEvents list; the first test sends the log into the
 * same list, so the order of questions and log lines can be compared by index. The prompts are
 * installed before InitInstance, because the start itself can ask something. A test then acts on
 * the app, closes it and calls ExitInstance. What has to survive a run is read back through a
 * fresh CAppSettings, so the check goes through storage and not through memory.
 */
#include <stdexcept>
#include <type_traits>

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QTimer>
#include <QtGui/QImage>
#include <QtWidgets/QApplication>
#include <QtWidgets/QDialog>
#include <QtWidgets/QLabel>

#include <gtest/gtest.h>

#include "audio/stream_services.h"
#include "core/lang/lang_manager.h"
#include "core/system/status_text.h"
#include "core/system/user_prompts.h"
#include "mainwindow/app_constants.h"
#include "mainwindow/kv_streamer_app.h"
#include "mainwindow/kv_streamer_view.h"
#include "mainwindow/main_dlg.h"
#include "mainwindow/main_frame.h"
#include "mainwindow/main_frame_constants.h"
#include "mainwindow/songs/check_for_updates_dlg.h"
#include "mainwindow/top_panel_dlg.h"
#include "media/service_hosts.h"
#include "media/song.h"
#include "platform/dao/dao_database.h"
#include "platform/secrets/secret_store.h"
#include "stations/exclude_list_record_set.h"
#include "stations/recording_wish_list_record_set.h"
#include "stations/schedule_record_set.h"
#include "stations/station_services.h"
#include "tests/support/event_loop.h"
#include "tests/support/running_program.h"
#include "tests/support/temp_home.h"
#include "uiframework/controls/splasher_wnd.h"
#include "uiframework/lists/list_images.h"
#include "uiframework/log.h"
#include "uiframework/ui_profile.h"

namespace {

// Everything the program told the person, logged or asked, in the order it happened.
struct CEvents
{
    QStringList lines;
    // Gives the first line with this beginning, or -1. Because -1 sorts before every real index,
    // an order check needs proof that its first line exists; otherwise a missing line would pass
    // as the earliest one.
    int IndexOf(const QString& start) const
    {
        for (int i = 0; i < lines.size(); ++i) {
            if (lines[i].startsWith(start))
                return i;
        }
        return -1;
    }
};

// Keeps only a reference to the event list, so the list must still exist whenever a question or
// box arrives.
class CRecordingPrompts : public IUserPrompts
{
public:
    CRecordingPrompts(CEvents& events, int answer)
        : m_events(events)
        , m_answer(answer)
    {
    }
    // A plain box is recorded and confirmed with OK; the fixed answer applies to questions only.
    int ShowMessageBox(const QString&, const QString& text, EMessageBoxIcon) override
    {
        m_events.lines << "box: " + text;
        return kAnswerOk;
    }
    // The line is recorded before the hook runs, and the hook runs before the answer is given. The
    // caller is still waiting inside its question at that point, so the hook sees the program
    // exactly as it was when it asked.
    int Ask(const QString&, const QString& text, EQuestionButtons) override
    {
        m_events.lines << "ask: " + text;
        if (m_onAsk)
            m_onAsk();
        return m_answer;
    }
    // Refuses the login, leaves both strings as they were and records nothing.
    bool AskLogin(const QString&, bool, QString&, QString&) override { return false; }

    // Optional: an empty function is skipped, so tests that only need the answer leave it unset.
    std::function<void()> m_onAsk;

private:
    CEvents& m_events;
    int m_answer;
};

// The log's lines, the message only.
class CLogLines : public ILogSink
{
public:
    explicit CLogLines(CEvents& events)
        : m_events(events)
    {
    }
    // Cuts at the first ": " only and keeps later ones: "x: Command line: StationID=42" is stored
    // as "log: Command line: StationID=42". A line without that separator is stored as "log: "
    // with nothing after it.
    void WriteLine(const QString& line) override { m_events.lines << "log: " + line.section(QStringLiteral(": "), 1); }
    void Flush() override { }

private:
    CEvents& m_events;
};

// Expected texts are looked up by key, so the comparisons do not depend on the language in use.
QString Text(const char* key)
{
    return GetLangManager().GetString(QString::fromLatin1(key));
}

// Returns an empty string when there is no main window or no such pane, so it can be called at any
// stage of the program's life.
QString PaneText(const CKvStreamerApp& app, int pane)
{
    const QLabel* label = app.GetMainFrame() ? app.GetMainFrame()->GetPane(pane) : nullptr;
    return label ? label->text() : QString();
}

// Creates the parent folders first and replaces an existing file. The file is closed when the
// function returns, so its bytes are written out before the caller goes on.
bool WriteFile(const QString& path, const QByteArray& bytes = "x")
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

} // namespace

TEST(KvStreamerApp, StartsInOrderTakesASecondStartsArgumentsAndEndsCleanly)
{
    // An older station database that has not been offered yet.
    QString olderDatabase;
    {
        // This object only creates the folders and works out the path. It is gone before the app
        // is built, so the file already lies there when the app starts.
        CAppSettings settings;
        settings.EnsureFolders();
        olderDatabase = settings.GetDataFilePath("radio_stations.mdb");
    }
    ASSERT_TRUE(WriteFile(olderDatabase));

    CEvents events;
    CLogLines sink(events);
    CKvStreamerApp app;
    // The test keeps its own pointer so that it can add the hook further down, after the prompts
    // have been installed.
    auto prompts = std::make_shared<CRecordingPrompts>(events, kAnswerNo);
    SetUserPrompts(prompts);
    // The log gets a bare pointer to the sink. The sink is declared before the app and is
    // therefore destroyed after it.
    app.AttachLog(std::make_unique<CLog>(&sink, false));
    app.SetCommandLine({"StationID=42"});

    // What the older-database question finds done when it is asked: every step before it, none after it.
    bool frameShown = false;
    QString statusWhenAsked;
    // Starts with a dummy entry: if the question never came, the later check for an empty list
    // would fail instead of passing by accident.
    QStringList argumentsWhenAsked{"not asked"};
    bool listsLoaded = false;
    bool databaseReady = false;
    // Captures the locals by reference and must be set before InitInstance, which is where the
    // question is asked.
    prompts->m_onAsk = [&] {
        frameShown = app.GetMainFrame() && app.GetMainFrame()->isVisible();
        statusWhenAsked = PaneText(app, app::kPaneText);
        argumentsWhenAsked = app.GetMainFrame() ? app.GetMainFrame()->GetReceivedArguments() : QStringList();
        listsLoaded = !app.m_countries.GetCountries().empty();
        // Two things are needed here: the database file is on disk, and the presets have been
        // read.
        databaseReady = QFileInfo::exists(app.m_settings.GetDatabasePath(0)) && app.m_presetsLoaded;
    };

    ASSERT_TRUE(app.InitInstance());
    const int started = events.IndexOf("log: Application Started");
    const int asked = events.IndexOf("ask: " + Text(lk::L_MESS_IMPORT_OLD_DB));
    const int argument = events.IndexOf("log: Command line: StationID=42");
    // This check anchors the chain. Once the start line is known to be present, a missing question
    // (-1) fails the next comparison, and a missing argument line fails the one after it.
    ASSERT_GE(started, 0) << events.lines.join('\n').toStdString();
    EXPECT_LT(started, asked);
    EXPECT_LT(asked, argument);
    EXPECT_TRUE(frameShown);
    EXPECT_TRUE(listsLoaded);
    EXPECT_TRUE(databaseReady);
    EXPECT_EQ(statusWhenAsked, Text(lk::L_STATUS_SONG_FINISHED));
    // The command line waits until the question is answered: the frame has no arguments while it
    // is open and has them once InitInstance returns.
    EXPECT_TRUE(argumentsWhenAsked.isEmpty());
    EXPECT_EQ(app.GetMainFrame()->GetReceivedArguments(), QStringList{"StationID=42"});
    EXPECT_TRUE(app.m_onlineDatabaseThread.IsRunning());
    EXPECT_FALSE(app.GetClientAddress(false).isEmpty());
    {
        // Answered No: the question is settled for good.
        CAppSettings saved;
        // Loaded anew from storage, so a flag set only in the app's memory would not satisfy the
        // check.
        saved.Load();
        EXPECT_TRUE(saved.GetDatabaseChecked());
    }

    // The seams of the earlier layers reach the running program's services.
    EXPECT_EQ(stations::GetStationServices().databaseFile(0), app.m_settings.GetDatabasePath(0));
    // The service works out its answer on each call: it follows the setting to true and back
    // without being installed again.
    EXPECT_FALSE(stations::GetStationServices().olderDatabase());
    app.m_settings.SetDatabase1(true);
    EXPECT_TRUE(stations::GetStationServices().olderDatabase());
    app.m_settings.SetDatabase1(false);
    // The free function knows nothing of the app object, yet its text has to arrive in this app's
    // pane.
    SetMainStatusText("Connecting", 1);
    EXPECT_EQ(PaneText(app, app::kPaneText), "Connecting");
    EXPECT_FALSE(CListImages::ResolveIcon(301).isNull()) << "the lists' icons are the program's pictures";

    // A second start hands its arguments over and ends (value words only: nothing is to open here).
    const QStringList arguments{"Duration=5", "FileName=a list"};
    ASSERT_TRUE(kvtest::RunSecondStart(arguments));
    // The second start's arguments are appended; the one from the first start stays in front.
    EXPECT_EQ(app.GetMainFrame()->GetReceivedArguments(), QStringList{"StationID=42"} + arguments);

    // The close is accepted (nothing records, nothing connects) and the program ends.
    ASSERT_TRUE(app.GetMainFrame()->close());
    EXPECT_EQ(app.ExitInstance(), 0);
    EXPECT_GT(events.IndexOf("log: Application Ended"), argument);
    EXPECT_FALSE(app.m_onlineDatabaseThread.IsRunning());
    EXPECT_EQ(app.GetMainFrame(), nullptr);
    // One question in the whole run, counted after the end so that one asked during the close
    // would show up too.
    EXPECT_EQ(events.lines.filter("ask: ").size(), 1);
}

TEST(KvStreamerApp, UninstallAsksOnceAndDeletesOnlyTheProgramsOwnFoldersOnYes)
{
    // Only Yes deletes. Cancel is listed separately because it must count as a refusal just like
    // No.
    const struct
    {
        int answer;
        bool deleted;
    } cases[] = {{kAnswerYes, true}, {kAnswerNo, false}, {kAnswerCancel, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        // A new home for each answer, so that files deleted or kept in one round cannot affect the
        // next.
        kvtest::CTempHome home;
        QString dataFolder;
        {
            CAppSettings settings;
            settings.EnsureFolders();
            dataFolder = settings.GetDataFolder();
        }
        const QString tempFolder = CKvStreamerApp::GetTempFolderPath(QString());
        // A link inside the data folder to a folder of the person's: the link goes, never what it points to.
        const QString outside = home.Path() + "/Documents/keep.txt";
        ASSERT_TRUE(WriteFile(outside));
        ASSERT_TRUE(WriteFile(dataFolder + "/notes.txt"));
        // The first argument is the target and the second the link. A removal that followed the
        // link would delete keep.txt in the person's folder.
        ASSERT_TRUE(QFile::link(home.Path() + "/Documents", dataFolder + "/linked"));
        ASSERT_TRUE(WriteFile(tempFolder + "/kv_1.tmp"));

        CEvents events;
        CKvStreamerApp app;
        SetUserPrompts(std::make_shared<CRecordingPrompts>(events, c.answer));
        // Odd capitals and second place on the command line: the switch has to be found whatever
        // its case and even behind another argument.
        app.SetCommandLine({"StationID=1", "/uNiNsTaLl"});
        // The start is refused for all three answers, so turning the removal down does not open
        // the program either.
        EXPECT_FALSE(app.InitInstance());
        EXPECT_EQ(app.GetMainFrame(), nullptr);
        // Compares the whole list: exactly one question, and no message box before or after it.
        EXPECT_EQ(events.lines, QStringList{"ask: " + Text(lk::L_MESS_UNINSTALL_APPDATA)});
        EXPECT_EQ(app.GetTrackProcessing(), nullptr) << "no worker starts before the removal had its say";
        // The folders are examined only after this call, so anything written back on the way out
        // would be noticed.
        app.ExitInstance();

        EXPECT_EQ(QFileInfo::exists(dataFolder), !c.deleted);
        EXPECT_EQ(QFileInfo::exists(tempFolder + "/kv_1.tmp"), !c.deleted);
        EXPECT_TRUE(QFileInfo::exists(outside));
    }
}

// The 24-hour form has no leading zero on the hour, and the 12-hour form shows the hour after
// midnight as 12, not 0.
TEST(KvStreamerApp, ClockAndCountdownTexts)
{
    EXPECT_EQ(CKvStreamerApp::FormatClockText(QTime(9, 5), true), "9:05");
    EXPECT_EQ(CKvStreamerApp::FormatClockText(QTime(21, 5), false), "9:05 PM");
    EXPECT_EQ(CKvStreamerApp::FormatClockText(QTime(0, 30), false), "12:30 AM");
    EXPECT_EQ(CKvStreamerApp::FormatClockText(QTime(10, 0), true), "10:00");
    // Zero gives two blanks, not an empty text. The hours part appears from 3600 on and does not
    // wrap after a day: 90000 / 3600 = 25, and 360000 / 3600 = 100 simply takes a third digit.
    const struct
    {
        int seconds;
        const char* text;
    } cases[] = {
        {0, "  "}, {1, "00:01"}, {3599, "59:59"}, {3600, "01:00:00"}, {90000, "25:00:00"}, {360000, "100:00:00"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CKvStreamerApp::FormatCountdown(c.seconds), c.text) << c.seconds;
}

TEST(KvStreamerApp, EndActionsCompareExactlyAndAShutdownAnsweredNoLeavesAnOrdinaryClose)
{
    CEvents events;
    CKvStreamerApp app;
    SetUserPrompts(std::make_shared<CRecordingPrompts>(events, kAnswerNo));
    ASSERT_TRUE(app.InitInstance());

    app.RunEndAction("closeapp"); // not the stored text: nothing happens
    EXPECT_FALSE(app.m_exitRequested);
    EXPECT_FALSE(app.m_closeWithoutQuestions);

    // The question box is turned down.
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            // Stopped before the box is rejected, so that no further tick can hit another dialog.
            poll.stop();
            box->reject();
        }
    });
    poll.start(20);
    app.RunEndAction("Shutdown");
    EXPECT_FALSE(app.m_exitRequested);
    EXPECT_FALSE(app.m_closeWithoutQuestions);
    EXPECT_TRUE(app.GetMainFrame()->isVisible());

    app.RunEndAction("CloseApp");
    EXPECT_TRUE(app.m_exitRequested);
    // The request flag is set at once, but the window closes through the event loop, so the test
    // lets events run until it is gone.
    ASSERT_TRUE(kvtest::RunEventsUntil([&] { return app.GetMainWnd() == nullptr; }));
    app.ExitInstance();
}

TEST(KvStreamerApp, TheTopPanelKeepsItsHeightAndTheMainPanelFillsTheRest)
{
    CEvents events;
    CKvStreamerApp app;
    SetUserPrompts(std::make_shared<CRecordingPrompts>(events, kAnswerNo));
    ASSERT_TRUE(app.InitInstance());
    CKvStreamerView* view = app.GetView();
    ASSERT_NE(view, nullptr);
    // A fixed size makes the expected rectangles computable: the main panel starts at kHeight and
    // gets the remaining 400 - kHeight.
    view->resize(600, 400);
    ASSERT_TRUE(view->IsTopPanelShown()); // the setting TopPanel is on by default
    EXPECT_EQ(app.GetTopPanel()->geometry(), QRect(0, 0, 600, CTopPanelDlg::kHeight));
    EXPECT_EQ(view->GetShownWindow()->geometry(), QRect(0, CTopPanelDlg::kHeight, 600, 400 - CTopPanelDlg::kHeight));
    // The return value is the new state. The view is resized while the panel is hidden, to show
    // that the main panel then takes the full area and that the top panel later returns at its old
    // height.
    EXPECT_FALSE(view->ToggleTopPanel());
    view->resize(300, 200);
    EXPECT_EQ(view->GetShownWindow()->geometry(), QRect(0, 0, 300, 200));
    EXPECT_TRUE(view->ToggleTopPanel());
    EXPECT_EQ(app.GetTopPanel()->height(), CTopPanelDlg::kHeight);
    EXPECT_EQ(app.GetMainFrame()->windowTitle(), Text(lk::L_TITLE_IDLE) + " - DulvoRadio");
    app.ExitInstance();
}

TEST(KvStreamerApp, ThePanelsBringBackTheMainPanelWithTheTopPanelAsTheSettingSays)
{
    CEvents events;
    CKvStreamerApp app;
    SetUserPrompts(std::make_shared<CRecordingPrompts>(events, kAnswerNo));
    ASSERT_TRUE(app.InitInstance());
    CKvStreamerView* view = app.GetView();
    ASSERT_NE(view, nullptr);
    const win::HWND frame = app.GetMainFrame()->GetSafeHwnd();
    auto* other = new QWidget(view); // the view's child: it goes with the view

    // With TopPanel off the main panel comes back alone.
    view->SwitchView(other, view);
    app.m_settings.SetTopPanel(false);
    // The setting and the visible panel are changed separately; the message must then leave the
    // panel hidden.
    view->HideTopPanel();
    EXPECT_EQ(win::SendMessage(frame, frame::UM_SHOW_PANEL, 0, 0), 0);
    EXPECT_EQ(view->GetShownWindow(), app.GetMainDlg());
    EXPECT_FALSE(view->IsTopPanelShown());

    // With it on, any request but the web browser's brings the top panel too.
    view->SwitchView(other, view);
    // The panel is still hidden from the first half, so only the message can bring it back.
    app.m_settings.SetTopPanel(true);
    win::SendMessage(frame, frame::UM_SHOW_PANEL, 1, 0);
    EXPECT_EQ(view->GetShownWindow(), app.GetMainDlg());
    EXPECT_TRUE(view->IsTopPanelShown());
    app.ExitInstance();
}

TEST(KvStreamerApp, AnFtpPasswordInTheClearMovesIntoTheSecretStore)
{
    // The entries are written before the app exists, as an earlier run would have left them.
    // LoadFtpSettings is called directly, without InitInstance.
    CUIProfile::WriteProfileString("Misc", "ftp_UserName", "uploader");
    CUIProfile::WriteProfileString("Misc", "ftp_Password", "s3cret");
    CKvStreamerApp app;
    app.LoadFtpSettings();
    EXPECT_EQ(app.m_ftpUserName, "uploader");
    EXPECT_EQ(app.m_ftpPassword, "s3cret");
    // The move has two halves: the readable entry is emptied and the value is found in the store.
    // A missing secret turns into an empty string here and fails the comparison.
    EXPECT_TRUE(CUIProfile::GetProfileString("Misc", "ftp_Password").isEmpty());
    EXPECT_EQ(CSecretStore().Read("Misc/ftp_Password").value_or(QString()), "s3cret");
    // Without a server the store is not asked at start; with one, the password is read again from it.
    app.m_ftpPassword.clear();
    app.LoadFtpSettings();
    EXPECT_TRUE(app.m_ftpPassword.isEmpty());
    CUIProfile::WriteProfileString("Misc", "ftp_Server", "ftp.example.org");
    app.LoadFtpSettings();
    EXPECT_EQ(app.m_ftpPassword, "s3cret");
}

TEST(KvStreamerApp, PresetsAnswerTheFreeNumberAndTheStationOfACommand)
{
    CEvents events;
    CKvStreamerApp app;
    SetUserPrompts(std::make_shared<CRecordingPrompts>(events, kAnswerNo));
    ASSERT_TRUE(app.InitInstance());
    // Writes through a connection of its own and first resets every preset, so each call starts
    // from none. The app's list does not change until LoadPresets(true) is called.
    const auto setPresets = [&](const char* statement) {
        dao::CDaoDatabase db;
        db.Open(app.m_settings.GetDatabasePath(0));
        db.Execute("UPDATE Stations SET Preset=0");
        db.Execute(statement);
    };
    // The n-th station of the catalogue by ID.
    setPresets("UPDATE Stations SET Preset=CASE (SELECT COUNT(*) FROM Stations s WHERE s.ID<=Stations.ID) "
               "WHEN 1 THEN 1 WHEN 2 THEN 2 WHEN 3 THEN 4 ELSE 0 END");
    ASSERT_TRUE(app.LoadPresets(true));
    ASSERT_EQ(app.m_presets.GetSize(), 3);
    EXPECT_EQ(app.GetFreePresetNumber(), 3);
    // A command is the base plus the preset number, not a position in the list: base + 4 finds the
    // third entry, while base + 3 finds nothing.
    const CStation* fourth = app.FindPresetByCommand(app::kPresetCommandBase + 4, false);
    ASSERT_NE(fourth, nullptr);
    EXPECT_EQ(fourth->m_preset, 4);
    EXPECT_EQ(app.FindPresetByCommand(app::kPresetCommandBase + 3, false), nullptr);
    // A copy has another address, so getting the list's own entry back shows that the match goes
    // by the station's data.
    CStation copy = *fourth;
    EXPECT_EQ(app.GetPresetOfStation(&copy, false), fourth);

    // The first ten stations get their rank as preset, 1 to 10. With every number taken, the free
    // number is 0, which stands for none.
    setPresets("UPDATE Stations SET Preset=(SELECT COUNT(*) FROM Stations s WHERE s.ID<=Stations.ID) "
               "WHERE (SELECT COUNT(*) FROM Stations s WHERE s.ID<=Stations.ID)<=10");
    EXPECT_FALSE(app.LoadPresets(false)); // loaded already: kept as it was
    EXPECT_EQ(app.m_presets.GetSize(), 3);
    ASSERT_TRUE(app.LoadPresets(true));
    EXPECT_EQ(app.m_presets.GetSize(), 10);
    EXPECT_EQ(app.GetFreePresetNumber(), 0);
    app.ExitInstance();
}

// The running program reads its wish list from the table, and again as soon as a dialog adds to it.
TEST(KvStreamerApp, TheWishListComesFromItsTableAndFollowsItsChanges)
{
    CEvents events;
    CKvStreamerApp app;
    SetUserPrompts(std::make_shared<CRecordingPrompts>(events, kAnswerNo));
    ASSERT_TRUE(app.InitInstance());
    CSong song;
    song.SetArtist("The Band");
    song.SetTitle("Song");
    // The streams ask through their services, which the program points at its list.
    EXPECT_FALSE(streams::GetStreamServices().isRecordWish(song));
    CRecordingWish wish;
    // The prefix in angle brackets selects what the wish does, and the rest is searched for inside
    // the artist: "Band" is found in "The Band".
    wish.m_artist = "<R>Band";
    // Added through a temporary record set with no reload by the test, so the app has to learn of
    // the change by itself.
    ASSERT_TRUE(CRecordingWishListRecordSet().AddWish(&wish, true));
    EXPECT_TRUE(streams::GetStreamServices().isRecordWish(song));
    app.ExitInstance();
}

TEST(KvStreamerApp, UpcomingSchedulesFollowEveryChangeOfTheTable)
{
    CEvents events;
    CKvStreamerApp app;
    SetUserPrompts(std::make_shared<CRecordingPrompts>(events, kAnswerNo));
    ASSERT_TRUE(app.InitInstance());
    // InitInstance leaves the schedules unread; they come with the first LoadSchedules.
    EXPECT_FALSE(app.AreSchedulesLoaded());
    const QDateTime now = QDateTime::currentDateTime();
    dao::CDaoDatabase db;
    db.Open(app.m_settings.GetDatabasePath(2));
    // Two entries of ten minutes each, one starting tomorrow and one yesterday. The second is
    // already over, so one is left after loading.
    for (const auto& [id, start] : {std::pair{"soon", now.addDays(1)}, std::pair{"gone", now.addDays(-1)}})
        db.Execute(dao::CDaoSql(QStringLiteral("INSERT INTO Schedules (StationID,StartTime,EndTime,Action,"
                                               "StationName) VALUES(?,?,?,?,?)"),
                                {QString::fromLatin1(id), start, start.addSecs(600), QStringLiteral("PlayOnly"),
                                 QStringLiteral("It's \"on\"")}));
    db.Close();

    ASSERT_TRUE(app.LoadSchedules());
    ASSERT_EQ(app.GetSchedules().size(), 1);
    EXPECT_EQ(app.GetSchedules()[0].m_stationID, QStringLiteral("soon"));
    // A delete through the table tells the application, which reads the list anew.
    ASSERT_TRUE(CScheduleRecordSet().DeleteSchedule(app.GetSchedules()[0]));
    // Still loaded and now empty: the list was read again after the delete, not merely thrown
    // away.
    EXPECT_TRUE(app.AreSchedulesLoaded());
    EXPECT_TRUE(app.GetSchedules().isEmpty());
    app.ExitInstance();
}

// The streams ask the running program's lists: the first matching wish decides what it does, the compare letters
// count for a new song, and an entry that an existing exclude entry already covers counts as excluded.
TEST(KvStreamerApp, TheStreamsAskTheProgramsWishAndExcludeLists)
{
    CEvents events;
    CKvStreamerApp app;
    SetUserPrompts(std::make_shared<CRecordingPrompts>(events, kAnswerNo));
    ASSERT_TRUE(app.InitInstance());
    // The order matters: two entries share the artist "Band", and the one stored first has to win.
    for (const char* stored : {"<A>Band", "<R>Band", "Plain"}) {
        CRecordingWish wish;
        wish.m_artist = stored;
        // Only "Plain" gets a title. The other two leave it empty, which matches any title.
        wish.m_songTitle = stored[0] == 'P' ? "Song" : "";
        ASSERT_TRUE(CRecordingWishListRecordSet().AddWish(&wish, true)) << stored;
    }
    CExcludeTags noise;
    noise.m_artist = "Noise";
    ASSERT_TRUE(CExcludeListRecordSet().AddExcludeTag(&noise));

    const auto song = [](const char* artist, const char* title) {
        CSong made;
        made.SetArtist(artist);
        made.SetTitle(title);
        return made;
    };
    const streams::CStreamServices& services = streams::GetStreamServices();
    EXPECT_TRUE(services.isActivateWish(song("Band", "Song")));
    EXPECT_FALSE(services.isRecordWish(song("Band", "Song"))); // the first entry decides
    // An entry without a prefix counts as a wish to record. Both parts must be contained: "Song"
    // is in "Song and Dance" but not in "Other", so the next check fails on the title alone.
    EXPECT_TRUE(services.isRecordWish(song("The Plain Folk", "Song and Dance")));
    EXPECT_FALSE(services.isRecordWish(song("The Plain Folk", "Other")));
    // The search ignores case and position: "Noise" is found in "White NOISE".
    EXPECT_TRUE(services.isSongExcluded(song("White NOISE", "Hiss")));
    EXPECT_FALSE(services.isSongExcluded(song("Signal", "Hiss")));

    // An exclude entry for "Loud Noise" is covered by the entry "Noise" already.
    CRecordingWish edited;
    edited.m_artist = "Loud Noise";
    EXPECT_TRUE(app.IsWishExcluded(edited));
    edited.m_artist = "Signal";
    EXPECT_FALSE(app.IsWishExcluded(edited));
    app.ExitInstance();
}

TEST(KvStreamerApp, CloseHidesToTheTrayUnlessExitIsAskedAndSavesOnlyChangedSettings)
{
    CEvents events;
    {
        CKvStreamerApp app;
        SetUserPrompts(std::make_shared<CRecordingPrompts>(events, kAnswerNo));
        ASSERT_TRUE(app.InitInstance());
        // The first-minimise hint saves its own setting; this test is about the close's save.
        app.m_settings.SetToolTipMinimize(false);
        // Saved first so that nothing is pending; the file time taken below is then the reference
        // for the whole close.
        ASSERT_TRUE(app.m_settings.Save());
        const QString settingsFile = app.m_settings.GetSettingsFilePath();
        const QDateTime written = QFileInfo(settingsFile).lastModified();

        // Set by hand, so that the close has a tray icon to hide behind.
        app.m_trayIconShown = true;
        app.m_settings.SetCloseToTray(true);
        EXPECT_FALSE(app.GetMainFrame()->close()); // to the tray: the program runs on
        EXPECT_NE(app.GetMainWnd(), nullptr);
        // A requested exit outranks the tray setting, which is still on.
        app.m_exitRequested = true;
        EXPECT_TRUE(app.GetMainFrame()->close());
        EXPECT_EQ(app.GetMainWnd(), nullptr);

        // SetCloseToTray ran after the Save, yet nothing counts as modified: a setter alone does
        // not raise the flag. The second run therefore calls SetModified itself, and without that
        // call its volume would not be written.
        ASSERT_FALSE(app.m_settings.IsModified());
        app.ExitInstance();
        EXPECT_EQ(QFileInfo(settingsFile).lastModified(), written);
    }

    CKvStreamerApp next; // the next run
    SetUserPrompts(std::make_shared<CRecordingPrompts>(events, kAnswerNo));
    ASSERT_TRUE(next.InitInstance());
    next.m_settings.SetVolume(17);
    next.m_settings.SetModified();
    next.GetMainFrame()->close();
    next.ExitInstance();
    CAppSettings saved;
    saved.Load();
    EXPECT_EQ(saved.GetVolume(), 17u);
}

TEST(KvStreamerApp, SmallServicesWithoutAndWithTheMainWindow)
{
    CEvents events;
    CKvStreamerApp app;
    SetUserPrompts(std::make_shared<CRecordingPrompts>(events, kAnswerNo));
    EXPECT_FALSE(app.StartUpdateCheck(true)); // no main window yet
    app.SetStatusText("early", 1);            // dropped, harmlessly

    // The line break becomes a blank, so the text stays one entry, and a bar separates it from
    // what follows.
    app.AddConnectLog("first line\nsecond line");
    ASSERT_EQ(app.GetConnectLog().size(), 1);
    EXPECT_TRUE(app.GetConnectLog()[0].startsWith("first line second line|"));

    const QString temp = CKvStreamerApp::GetTempFolderPath(QString());
    // The name is joined on directly, so the returned path has to end with a separator. Only names
    // beginning with kv_ are removed.
    ASSERT_TRUE(WriteFile(temp + "kv_a.tmp"));
    ASSERT_TRUE(WriteFile(temp + "other.tmp"));
    app.DeleteTempFiles();
    EXPECT_FALSE(QFileInfo::exists(temp + "kv_a.tmp"));
    EXPECT_TRUE(QFileInfo::exists(temp + "other.tmp"));
    ASSERT_TRUE(WriteFile(temp + "kv_b.tmp"));
    app.DeleteTempFiles(); // once per run
    EXPECT_TRUE(QFileInfo::exists(temp + "kv_b.tmp"));

    EXPECT_EQ(CKvStreamerApp::GetRegistryKeyPath(), "Software\\WexlaSoft\\WexlaRadioPro");
    EXPECT_EQ(CKvStreamerApp::GetRegistryKeyPath("Misc"), "Software\\WexlaSoft\\WexlaRadioPro\\Misc");

    ASSERT_TRUE(app.InitInstance());
    app.ShowScheduleCountdown(3599);
    EXPECT_EQ(PaneText(app, app::kPaneSchedule), "59:59");
    EXPECT_EQ(app.GetMainFrame()->GetPaneIcons(app::kPaneSchedule), std::vector<int>{app::kIconSchedule});
    app.ShowScheduleCountdown(0);
    EXPECT_EQ(PaneText(app, app::kPaneSchedule), Text("L_MESS_SB_SCHEDULE"))
        << "nothing to count: the pane names itself";
    EXPECT_TRUE(app.GetMainFrame()->GetPaneIcons(app::kPaneSchedule).empty());
    // Two kinds in a row: the icon of the later one replaces the earlier, so the pane holds a
    // single icon.
    app.SetStatusText("Recording", 2);
    app.SetStatusText("Connecting", 3);
    EXPECT_EQ(app.GetMainFrame()->GetPaneIcons(app::kPaneText), std::vector<int>{app::kIconStatusKind3});
    // A check the person asks for shows the update dialog (here against a closed loopback port); closing it
    // answers false, and the dialog is gone with the check.
    ASSERT_TRUE(media::SetServiceSetting(media::kMakerSite, QStringLiteral("http://127.0.0.1:9/")));
    bool dialogShown = false;
    QTimer poll;
    // StartUpdateCheck(false) blocks while its dialog is open, so the timer has to close it from
    // inside. The cast accepts only the update dialog; any other modal window would be left alone.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (auto* dialog = qobject_cast<CMyCheckForUpdatesDlg*>(QApplication::activeModalWidget())) {
            dialogShown = true;
            poll.stop();
            dialog->reject();
        }
    });
    poll.start(20);
    EXPECT_FALSE(app.StartUpdateCheck(false));
    EXPECT_TRUE(dialogShown);
    app.ExitInstance();
}

TEST(KvStreamerApp, AStepOfTheShutDownThatFailsDoesNotKeepTheSettingsFromBeingSaved)
{
    // A log writer that fails on the last line the program writes.
    class CFailingLog : public ILogSink
    {
    public:
        void WriteLine(const QString& line) override
        {
            if (line.endsWith("Application Ended"))
                throw std::runtime_error("disk full");
        }
        void Flush() override { }
    } sink;
    CEvents events;
    {
        CKvStreamerApp app;
        SetUserPrompts(std::make_shared<CRecordingPrompts>(events, kAnswerNo));
        app.AttachLog(std::make_unique<CLog>(&sink, false));
        ASSERT_TRUE(app.InitInstance());
        app.m_settings.SetVolume(23);
        app.m_settings.SetModified();
        app.GetMainFrame()->close();
        // The exception must stay inside ExitInstance, and the steps after the failed one must
        // still run: the thread is stopped and the volume reaches storage.
        EXPECT_NO_THROW(app.ExitInstance());
        EXPECT_FALSE(app.m_onlineDatabaseThread.IsRunning());
    }
    CAppSettings saved;
    saved.Load();
    EXPECT_EQ(saved.GetVolume(), 23u);
}

TEST(KvStreamerApp, TheSplashShowsOnlyWithAReadablePictureAndGoesWithTheMainWindow)
{
    const QString picture = QDir::temp().filePath("kv_splash.png");
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(Qt::darkBlue);
    ASSERT_TRUE(image.save(picture));
    const QString broken = QDir::temp().filePath("kv_splash_broken.png");
    // Has the name of a picture but holds plain text, so the file exists and opens, and only
    // decoding it fails.
    ASSERT_TRUE(WriteFile(broken, "no picture"));

    struct CCase
    {
        const char* name;
        QString file;
        QStringList arguments;
        bool shown;
    };
    // An ordinary argument does not suppress the splash. /Embedding and -automation do, even with
    // a good picture, and each is given with a different switch character.
    const CCase cases[] = {
        {"nothing configured (the program's own choice)", {}, {}, false},
        {"a picture", picture, {"StationID=42"}, true},
        {"an unreadable picture", broken, {}, false},
        {"an embedded start", picture, {"/Embedding"}, false},
        {"a start for automation", picture, {"-automation"}, false},
    };
    for (const CCase& test : cases) {
        SCOPED_TRACE(test.name);
        CKvStreamerApp app;
        app.SetCommandLine(test.arguments);
        app.m_splashBitmapFile = test.file;
        EXPECT_EQ(app.StartSplash(), test.shown);
        // Stops the test on a mismatch, because the lines below use the splash pointer.
        ASSERT_EQ(app.GetSplash() != nullptr, test.shown);
        if (!test.shown)
            continue;
        EXPECT_TRUE(app.GetSplash()->GetWindow()->isVisible());
        // A plain widget is enough as main window, so the splash is tested without InitInstance.
        QWidget mainWindow;
        mainWindow.show();
        app.FinishSplash(&mainWindow);
        EXPECT_EQ(app.GetSplash(), nullptr);
    }
}
