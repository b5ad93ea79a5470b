// The running program as a person meets it: the application object starts with its frame and panel, a loopback
// Icecast station plays, and the status bar, the keys, the menu and the panel's messages act on what plays. The
// one-second tick is driven by its own timer message, so that a minute of the sleep timer passes in a moment.
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QRegularExpression>
#include <QtCore/QTimer>
#include <QtGui/QImage>
#include <QtTest/QTest>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QApplication>
#include <QtWidgets/QDialog>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>

#include <gtest/gtest.h>

#include "audio/local_stream.h"
#include "audio/stream.h"
#include "core/lang/lang_manager.h"
#include "core/records/shutdown_timer.h"
#include "core/records/xml_log_font.h"
#include "core/settings/app_settings.h"
#include "core/system/user_prompts.h"
#include "core/text/printf_text.h"
#include "mainwindow/app_constants.h"
#include "mainwindow/kv_streamer_app.h"
#include "mainwindow/main_dlg.h"
#include "mainwindow/main_dlg_messages.h"
#include "mainwindow/main_frame.h"
#include "mainwindow/main_frame_constants.h"
#include "mainwindow/playlist/play_list_ctrl.h"
#include "mainwindow/songs/song_playing_list_ctrl.h"
#include "mainwindow/stationdlg/import_stations_dlg.h"
#include "mainwindow/stations/new_station_logo_url_dlg.h"
#include "mainwindow/stations/new_station_url_dlg.h"
#include "mainwindow/stations/stations_list_ctrl.h"
#include "mainwindow/tool_bar_constants.h"
#include "mainwindow/tray/tray_icon.h"
#include "media/media_constants.h"
#include "stations/fav_folders_record_set.h"
#include "stations/recording_wish.h"
#include "stations/recording_wish_list_record_set.h"
#include "stations/station.h"
#include "stations/station_id.h"
#include "tests/support/event_loop.h"
#include "tests/support/icecast_fixture.h"
#include "tests/support/old_database.h"
#include "tests/support/prompt_log.h"
#include "tests/support/running_program.h"
#include "tests/support/test_mp3.h"
#include "tests/uiframework/ui_test_helpers.h"
#include "uiframework/bars/menu_bar.h"
#include "uiframework/browser/image_display.h"
#include "uiframework/widget_ids.h"

namespace {

constexpr int kStartMs = 60000;

QString LangText(const char* key)
{
    return GetLangManager().GetString(QLatin1String(key));
}

class CJoinedProgram : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_prompts = std::make_shared<kvtest::CPromptLog>();
        SetUserPrompts(m_prompts);
        m_app = std::make_unique<CKvStreamerApp>();
        ASSERT_TRUE(m_app->InitInstance());
        // The running program answers with its own boxes; the test reads what they would have said.
        SetUserPrompts(m_prompts);
        m_frame = m_app->GetMainFrame();
        m_panel = m_app->GetMainDlg();
        ASSERT_NE(m_frame, nullptr);
        ASSERT_NE(m_panel, nullptr);
    }

    void TearDown() override
    {
        if (!m_app)
            return;
        if (m_panel && m_app->GetMainDlg() == m_panel)
            m_panel->CloseAllStreams();
        if (m_app->GetMainFrame())
            m_app->GetMainFrame()->close();
        m_app->ExitInstance();
        m_app.reset();
    }

    // A catalogue station on the loopback server; its songs are long enough to outlast a test.
    CStation CatalogueStation(const std::string& mount, int compressorLevel = 0)
    {
        auto* server = kvtest::CIcecastFixture::Shared();
        EXPECT_TRUE(server && server->StartToneStation(mount, "MP3", {{440, "Tone", "One"}, {550, "Tone", "Two"}}, 60));
        EXPECT_TRUE(server && server->WaitForMount(mount));
        CStation station;
        station.m_name = QStringLiteral("Loopback ") + QString::fromStdString(mount).mid(1);
        station.m_url = server ? QString::fromStdString(server->Url(mount)) : QString();
        station.m_compressorLevel = compressorLevel;
        station.m_id = MakeStationID(station);
        EXPECT_TRUE(m_app->m_dbStations.AddStation(station, false));
        return station;
    }

    // The address as the address box and a second start hand it over; true once it plays as the current stream.
    bool PlayAddress(const QString& url)
    {
        win::PostMessage(m_panel->GetSafeHwnd(), PanelMsg::UM_CONNECT_URL, 0, 0, url);
        return kvtest::RunEventsUntil(
            [&] { return m_panel->GetCurrentStream() && m_panel->GetCurrentStream()->IsPlayingNow(); }, kStartMs);
    }

    void Tick(int seconds)
    {
        for (int i = 0; i < seconds; ++i)
            win::SendMessage(m_panel->GetSafeHwnd(), win::WM_TIMER, PanelMsg::kTickTimer, 0);
    }

    std::vector<int> Icons(int pane) const { return m_frame->GetPaneIcons(pane); }
    bool HasIcon(int pane, int icon) const
    {
        const std::vector<int> icons = Icons(pane);
        return std::find(icons.begin(), icons.end(), icon) != icons.end();
    }

    // The menu bar's item of a command, as a person finds it.
    QAction* MenuItem(int commandId) const
    {
        std::function<QAction*(const QList<QAction*>&)> find = [&](const QList<QAction*>& actions) -> QAction* {
            for (QAction* action : actions) {
                if (action->menu()) {
                    emit action->menu()->aboutToShow();
                    if (QAction* found = find(action->menu()->actions()))
                        return found;
                } else if (int(GetActionCommandId(action)) == commandId) {
                    return action;
                }
            }
            return nullptr;
        };
        return find(m_frame->GetMenuBar()->actions());
    }

    // What the person does in the next modal dialog, once it shows.
    void OnNextDialog(std::function<void(QDialog*)> act)
    {
        auto* timer = new QTimer(m_frame);
        timer->setInterval(20);
        QObject::connect(timer, &QTimer::timeout, [timer, act = std::move(act)] {
            if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
                timer->stop();
                timer->deleteLater();
                act(dialog);
            }
        });
        timer->start();
    }
    void AcceptNextDialog()
    {
        OnNextDialog([](QDialog* dialog) { dialog->accept(); });
    }

    std::shared_ptr<kvtest::CPromptLog> m_prompts;
    std::unique_ptr<CKvStreamerApp> m_app;
    CMainFrame* m_frame = nullptr;
    CMainDlg* m_panel = nullptr;
};

} // namespace

TEST_F(CJoinedProgram, TheStatusBarCountsTheSleepTimerDownAndShowsTheFreeDiskAndTheStreams)
{
    CShutdownTimer timer;
    timer.m_durationMins = 2;
    timer.m_action = 4;
    m_app->m_settings.SetShutdownTimer(timer);
    // The test counts the seconds itself: the panel's own timer would add a tick whenever the machine is slow.
    m_panel->KillTimer(PanelMsg::kTickTimer);
    AcceptNextDialog();
    QAction* sleep = MenuItem(frame::ID_EDIT_SHUTDOWN_TIMER);
    ASSERT_NE(sleep, nullptr);
    sleep->trigger();
    EXPECT_EQ(m_frame->GetPaneText(app::kPaneSleepTimer), "02:00");
    EXPECT_TRUE(HasIcon(app::kPaneSleepTimer, app::kIconSleepTimer));

    // The first tick reads the free space of the recordings folder; the pane shows it instead of its caption.
    Tick(1);
    const QString diskPrefix = LangText("L_STATUS_DISK_SPACE").section(QLatin1Char('%'), 0, 0);
    ASSERT_FALSE(diskPrefix.isEmpty());
    EXPECT_TRUE(kvtest::RunEventsUntil([&] {
        return m_frame->GetPaneText(app::kPaneDiskSpace).startsWith(diskPrefix);
    })) << m_frame->GetPaneText(app::kPaneDiskSpace).toStdString();
    // The size as the shell writes it: three significant digits of its unit.
    static const QRegularExpression shellSize(
        QStringLiteral("^(\\d{1,4} bytes|\\d[.,]\\d\\d [KMGTPE]B|\\d\\d[.,]\\d [KMGTPE]B|\\d{3} [KMGTPE]B)$"));
    EXPECT_TRUE(shellSize.match(m_frame->GetPaneText(app::kPaneDiskSpace).mid(diskPrefix.size())).hasMatch())
        << m_frame->GetPaneText(app::kPaneDiskSpace).toStdString();

    // The pane follows the count-down minute by minute.
    Tick(58);
    EXPECT_EQ(m_frame->GetPaneText(app::kPaneSleepTimer), "02:00");
    Tick(1);
    EXPECT_EQ(m_frame->GetPaneText(app::kPaneSleepTimer), "01:00");
    EXPECT_EQ(m_panel->GetSleepSeconds(), 60);
    // Every ten seconds the status text tells how many streams play.
    EXPECT_EQ(m_frame->GetPaneText(app::kPaneText), LangText("L_TITLE_NO_STREAMS_ACTIVE"));
    m_frame->grab().save(kvtest::PicturePath("status_bar_sleep_timer.png"));
}

TEST_F(CJoinedProgram, AnAddressOfTheCatalogueShowsItsStationsBoostEqualiserAndLimitUntilClosed)
{
    const CStation station = CatalogueStation("/status.mp3", 2);
    m_app->m_settings.SetEqualizerValues(QStringLiteral("Rock"));
    // Temporary files of an earlier run go when the first station opens; other files stay.
    const QString temp = CKvStreamerApp::GetTempFolderPath(QString());
    ASSERT_TRUE(QDir().mkpath(temp));
    for (const QString name : {"kv_old.tmp", "keep.txt"}) {
        QFile file(QDir(temp).filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }

    ASSERT_TRUE(PlayAddress(station.m_url)) << m_prompts->m_texts.join('\n').toStdString();
    CStream* stream = m_panel->GetCurrentStream();
    // The bare address played as the catalogue's station, with what the catalogue keeps of it.
    EXPECT_EQ(stream->GetStation().m_id, station.m_id);
    EXPECT_EQ(stream->GetStation().m_name, station.m_name);
    EXPECT_FALSE(QFile::exists(QDir(temp).filePath("kv_old.tmp")));
    EXPECT_TRUE(QFile::exists(QDir(temp).filePath("keep.txt")));

    EXPECT_EQ(Icons(app::kPaneStreamType), std::vector<int>{app::kIconStreamType2});
    EXPECT_TRUE(HasIcon(app::kPaneEqualizer, app::kIconEqualizer));
    // A limit as a schedule or a second start's "Duration=" gives it: the pane counts it down.
    stream->GetStation().m_duration = 5;
    Tick(1);
    const QString limit = m_frame->GetPaneText(app::kPaneSchedule);
    EXPECT_TRUE(limit == "05:00" || limit.startsWith("04:")) << limit.toStdString();
    EXPECT_TRUE(HasIcon(app::kPaneSchedule, app::kIconSchedule));
    // The tray's tooltip names what plays.
    ASSERT_NE(m_frame->GetTrayIcon(), nullptr);
    const auto tipNamesStream = [&] {
        const QString title = stream->GetMetaInfo().Title;
        const QString tip = m_frame->GetTrayIcon()->GetTooltipText();
        return tip.contains(title.isEmpty() ? stream->GetStreamName() : title);
    };
    EXPECT_TRUE(kvtest::RunEventsUntil(tipNamesStream)) << m_frame->GetTrayIcon()->GetTooltipText().toStdString();
    m_frame->grab().save(kvtest::PicturePath("status_bar_station.png"));

    QAction* closeAll = MenuItem(frame::ID_CLOSE_ALL_STREAMS);
    ASSERT_NE(closeAll, nullptr);
    closeAll->trigger();
    ASSERT_TRUE(kvtest::RunEventsUntil([&] { return m_panel->GetStreamCount() == 0; }));
    EXPECT_TRUE(Icons(app::kPaneStreamType).empty());
    EXPECT_FALSE(HasIcon(app::kPaneEqualizer, app::kIconEqualizer));
    EXPECT_FALSE(HasIcon(app::kPaneSchedule, app::kIconSchedule));
    EXPECT_EQ(m_frame->GetPaneText(app::kPaneSchedule), LangText("L_MESS_SB_SCHEDULE")) << "the pane stays in sight";
}

TEST_F(CJoinedProgram, CloseAllAsksBeforeItEndsARecording)
{
    const CStation station = CatalogueStation("/closeall.mp3");
    ASSERT_TRUE(PlayAddress(station.m_url));
    CStream* stream = m_panel->GetCurrentStream();
    m_panel->SetRecordModeCommand(false);
    ASSERT_TRUE(kvtest::RunEventsUntil([&] { return stream->IsRecording(); }, kStartMs))
        << m_prompts->m_texts.join('\n').toStdString();

    // No keeps the recording stream open and recording.
    m_prompts->m_texts.clear();
    m_prompts->m_answer = kAnswerNo;
    MenuItem(frame::ID_CLOSE_ALL_STREAMS)->trigger();
    EXPECT_TRUE(m_prompts->m_texts.contains(LangText("L_MESS_CURRENTLY_RECORDING")))
        << m_prompts->m_texts.join('\n').toStdString();
    EXPECT_TRUE(m_panel->IsStreamOpen(stream));
    EXPECT_TRUE(stream->IsRecording());

    // Yes ends it.
    m_prompts->m_answer = kAnswerYes;
    MenuItem(frame::ID_CLOSE_ALL_STREAMS)->trigger();
    EXPECT_TRUE(kvtest::RunEventsUntil([&] { return m_panel->GetStreamCount() == 0; }));
}

TEST_F(CJoinedProgram, RecordingASongOfALongTitleWithoutArtistNamesItsFileToFit)
{
    // 99 Japanese characters and no artist: the file is named after the title alone, cut to the file system's
    // 255 bytes, and the recording starts instead of failing with a name too long.
    auto* server = kvtest::CIcecastFixture::Shared();
    const QString title(99, QChar(0x65E5));
    ASSERT_TRUE(server && server->StartToneStation("/longname.mp3", "MP3", {{440, QString(), title}}, 60));
    ASSERT_TRUE(server->WaitForMount("/longname.mp3"));
    ASSERT_TRUE(PlayAddress(QString::fromStdString(server->Url("/longname.mp3"))));
    CStream* stream = m_panel->GetCurrentStream();
    ASSERT_TRUE(kvtest::RunEventsUntil([&] { return stream->GetCurrentSong().GetSongName() == title; }, kStartMs));

    QAction* record = MenuItem(toolbars::ID_RECORD);
    ASSERT_TRUE(record);
    record->trigger();
    ASSERT_TRUE(kvtest::RunEventsUntil([&] { return stream->IsRecording(); }, kStartMs))
        << m_prompts->m_texts.join('\n').toStdString();
    const QString name = QFileInfo(stream->GetRecordFileName()).fileName();
    EXPECT_TRUE(name.startsWith(title.left(40))) << name.toStdString();
    EXPECT_TRUE(name.endsWith(QStringLiteral(".mp3")));
    EXPECT_LE(name.toUtf8().size(), 255);
    record->trigger();
    ASSERT_TRUE(kvtest::RunEventsUntil([&] { return !stream->IsRecording(); }, kStartMs));
}

TEST_F(CJoinedProgram, KeysAndMenuItemsReachTheirCommands)
{
    const CStation station = CatalogueStation("/keys.mp3");
    ASSERT_TRUE(PlayAddress(station.m_url));
    CStream* stream = m_panel->GetCurrentStream();
    m_frame->show();
    m_frame->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(m_frame));

    // Alt+3: the high boost, on the stream, in its station and in the status bar.
    QTest::keyClick(m_frame, Qt::Key_3, Qt::AltModifier);
    EXPECT_EQ(stream->GetStation().m_compressorLevel & 0xFFFF, 3);
    EXPECT_EQ(Icons(app::kPaneStreamType), std::vector<int>{app::kIconStreamType3});
    // Ctrl+M mutes, and again sounds.
    QTest::keyClick(m_frame, Qt::Key_M, Qt::ControlModifier);
    EXPECT_TRUE(m_panel->IsMuted());
    QTest::keyClick(m_frame, Qt::Key_M, Qt::ControlModifier);
    EXPECT_FALSE(m_panel->IsMuted());
    // Ctrl+S stops the station.
    QTest::keyClick(m_frame, Qt::Key_S, Qt::ControlModifier);
    EXPECT_TRUE(kvtest::RunEventsUntil([&] { return m_panel->GetStreamCount() == 0; }));

    // The same station again, ended from the File menu.
    ASSERT_TRUE(PlayAddress(station.m_url));
    QAction* closeAll = MenuItem(frame::ID_CLOSE_ALL_STREAMS);
    ASSERT_NE(closeAll, nullptr);
    EXPECT_TRUE(closeAll->isEnabled());
    closeAll->trigger();
    EXPECT_TRUE(kvtest::RunEventsUntil([&] { return m_panel->GetStreamCount() == 0; }));
    m_frame->grab().save(kvtest::PicturePath("main_frame.png"));
}

// The start of a program that finds the older program's database where the settings look for it and has not
// offered it yet; every question is answered Yes.
class RunningProgramStart : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SetUserPrompts(prompts);
        app.m_settings.EnsureFolders();
        older = app.m_settings.GetDataFilePath(QStringLiteral("radio_stations.mdb"));
        ASSERT_TRUE(kvtest::MakeOldDatabase(older));
    }
    void TearDown() override
    {
        if (!app.GetMainFrame())
            return;
        EXPECT_TRUE(app.GetMainFrame()->close());
        app.ExitInstance();
    }
    static bool QuestionSettled()
    {
        CAppSettings saved;
        saved.Load();
        return saved.GetDatabaseChecked();
    }

    std::shared_ptr<kvtest::CPromptLog> prompts = [] {
        auto log = std::make_shared<kvtest::CPromptLog>();
        log->m_answer = kAnswerYes;
        return log;
    }();
    CKvStreamerApp app;
    QString older;
};

// Yes to the start's question offers the older database's favourites; OK stores them in the folders of their
// names (the root for one without), and Yes to the wish-list question adds its wishes.
TEST_F(RunningProgramStart, AnOlderDatabasesFavouritesAndWishesAreImportedWhenThePersonSaysYes)
{
    QStringList offered;
    kvtest::CRunningProgram::OnNextModal([&offered](QWidget* modal) {
        auto* picker = qobject_cast<CImportStationsDlg*>(modal);
        ASSERT_NE(picker, nullptr) << modal->metaObject()->className();
        // OK once the list is complete (this runs between its stations).
        auto* done = new QTimer(picker);
        QObject::connect(done, &QTimer::timeout, picker, [picker, done, &offered] {
            if (picker->IsFilling() || picker->GetList()->GetItemCount() < 3)
                return;
            done->stop();
            for (int row = 0; row < picker->GetList()->GetItemCount(); ++row)
                if (picker->GetList()->GetItemCheck(row))
                    offered << picker->GetList()->GetStationAt(row)->m_name;
            QTest::mouseClick(qobject_cast<QAbstractButton*>(GetDlgItem(picker, CBaseDlg::kOkId)), Qt::LeftButton);
        });
        done->start(20);
    });

    ASSERT_TRUE(app.InitInstance());
    SetUserPrompts(prompts);
    offered.sort();
    EXPECT_EQ(offered, QStringList({QStringLiteral("Café ©, Жанр"), "Jazz Radio", "Root Station"}));
    const QStringList& told = prompts->m_texts;
    EXPECT_TRUE(told.contains(FormatPrintfText(LangText("L_MESS_STATIONS_IMPORTED"), {"3"})))
        << told.join('\n').toStdString();
    EXPECT_TRUE(told.contains(LangText("L_MESS_IMPORT_WISHLIST")));
    EXPECT_TRUE(told.contains(QStringLiteral("Wish List Imported")));

    const quint32 jazz = CFavFoldersRecordSet().GetFolderID(QStringLiteral("Jazz & Blues"), true);
    const quint32 cafe = CFavFoldersRecordSet().GetFolderID(QStringLiteral("Café Русский"), true);
    EXPECT_NE(jazz, 0u);
    EXPECT_NE(cafe, 0u);
    const auto stored = [this](const char* path) {
        CStation key;
        key.SetURL(QStringLiteral("http://127.0.0.1:1") + QLatin1String(path));
        CBaseStations<CStation> found(true);
        app.m_dbStations.GetStationsByID(found, MakeStationID(key));
        return found.IsEmpty() ? CStation() : *found.GetAt(0);
    };
    const CStation cafeStation = stored("/cafe");
    EXPECT_EQ(cafeStation.m_name, QStringLiteral("Café ©, Жанр"));
    EXPECT_EQ(cafeStation.m_favorite, int(cafe));
    EXPECT_EQ(cafeStation.GetStreamType(), 1);
    EXPECT_EQ(cafeStation.GetRating(), 4);
    EXPECT_EQ(cafeStation.m_bitrate, 128);
    EXPECT_EQ(stored("/jazz").m_favorite, int(jazz));
    EXPECT_EQ(stored("/root").m_favorite, -1);
    EXPECT_TRUE(stored("/plain").m_name.isEmpty()) << "no favourite, not imported";

    CBaseWishList<CRecordingWish> wishes;
    ASSERT_TRUE(CRecordingWishListRecordSet().GetWishes(wishes));
    ASSERT_EQ(wishes.size(), 2u);
    EXPECT_EQ(wishes[1]->m_songTitle, QStringLiteral("Jóga"));
    EXPECT_TRUE(QuestionSettled());

    // A file without the table imports nothing and says why.
    prompts->m_texts.clear();
    EXPECT_FALSE(app.ImportWishList(QDir::home().filePath("missing.mdb")));
    EXPECT_EQ(prompts->m_texts.size(), 1);
}

// A damaged older database (its Stations table's definition wiped) is told with its reason at the start; the
// catalogue gains nothing, the file stays as it was, and the question is not asked again.
TEST_F(RunningProgramStart, AnOlderDatabaseThatCannotBeReadIsToldAndChangesNothing)
{
    QByteArray damaged;
    {
        QFile file(older);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        file.seek(4 * 4096);
        file.write(QByteArray(4096, '\0'));
        file.seek(0);
        damaged = file.readAll();
    }

    ASSERT_TRUE(app.InitInstance());
    SetUserPrompts(prompts);
    const QString reason = FormatPrintfText(LangText("L_MESS_OLDER_DATABASE_UNREADABLE"),
                                            {older, QStringLiteral("its table Stations is missing or damaged")});
    EXPECT_TRUE(prompts->m_texts.contains(reason)) << prompts->m_texts.join('\n').toStdString();
    EXPECT_FALSE(prompts->m_texts.contains(LangText("L_MESS_IMPORT_WISHLIST")));
    CBaseStations<CStation> favourites(true);
    app.m_dbStations.GetAllFavoriteStations(favourites);
    EXPECT_TRUE(favourites.IsEmpty());
    QFile file(older);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), damaged);
    EXPECT_TRUE(QuestionSettled());
}

TEST_F(CJoinedProgram, TheMainFontReachesTheListsWhenTheSettingsChange)
{
    LOGFONT font;
    font.lfFaceName = QStringLiteral("DejaVu Serif");
    font.lfHeight = -15;
    font.lfWeight = 700;
    m_app->m_settings.SetMainLogFont(font);
    // What the settings dialog's OK does once the new settings are in place.
    m_app->BroadcastSettingsChanged(false);
    for (QWidget* list :
         {static_cast<QWidget*>(m_panel->GetStationsList()), static_cast<QWidget*>(m_panel->GetSongList())}) {
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->font().family(), "DejaVu Serif");
        EXPECT_EQ(list->font().pixelSize(), 15);
        EXPECT_EQ(list->font().weight(), QFont::Bold);
    }
}

TEST_F(CJoinedProgram, ALocalFileFadesIntoTheNextOneThreeSecondsBeforeItsEnd)
{
    ASSERT_TRUE(m_app->m_settings.GetFadeMusicFiles());
    QString error;
    const QString first = QDir::home().filePath("first.mp3");
    const QString second = QDir::home().filePath("second.mp3");
    ASSERT_TRUE(kvtest::MakeTestMp3(first, 30, false, &error)) << error.toStdString();
    ASSERT_TRUE(kvtest::MakeTestMp3(second, 30, false, &error)) << error.toStdString();
    CPlayListCtrl* playlist = m_panel->GetPlaylistView();
    playlist->AddFile(first);
    playlist->AddFile(second);
    ASSERT_TRUE(playlist->PlayRow(0, 0));
    const auto playing = [&] {
        auto* stream = dynamic_cast<CLocalStream*>(m_panel->GetCurrentStream());
        return stream && stream->IsPlayingNow() ? QFileInfo(stream->GetCurrentSong().GetFilePath()).fileName()
                                                : QString();
    };
    ASSERT_TRUE(kvtest::RunEventsUntil([&] { return playing() == "first.mp3"; }));

    // Four seconds before the end nothing moves on; the person drags the slider a second further and the next
    // tick starts the next file while this one still has its last seconds to fade.
    // (A seek restarts the sound: the stream is playing again once the seek has been decoded, later when the
    // machine is busy.)
    m_panel->OnPositionScroll(PanelMsg::SB_THUMBPOSITION, 26);
    Tick(1);
    EXPECT_TRUE(kvtest::RunEventsUntil([&] { return playing() == "first.mp3"; })) << playing().toStdString();
    m_panel->OnPositionScroll(PanelMsg::SB_THUMBPOSITION, 27);
    ASSERT_TRUE(kvtest::RunEventsUntil([&] { return playing() == "first.mp3"; }));
    Tick(1);
    EXPECT_TRUE(kvtest::RunEventsUntil([&] { return playing() == "second.mp3"; }));
    EXPECT_EQ(playlist->GetCurrentRow(), 1);
}

TEST_F(CJoinedProgram, ADroppedAddressIsOfferedAndPlaysWithoutBeingStored)
{
    auto* server = kvtest::CIcecastFixture::Shared();
    ASSERT_TRUE(server && server->StartToneStation("/dropped", "MP3", {{440, "Tone", "One"}}, 60));
    ASSERT_TRUE(server->WaitForMount("/dropped"));
    const QString url = QString::fromStdString(server->Url("/dropped"));

    // The person presses Play in the dialog the drop opens. (An address ending in ".mp3" would go to the playlist
    // as a music file.)
    QString offered;
    OnNextDialog([&](QDialog* shown) {
        auto* dialog = qobject_cast<CNewStationURLDlg*>(shown);
        if (!dialog) {
            shown->reject();
            return;
        }
        offered = dialog->GetLocationBox()->text();
        dialog->GetPlayButton()->click();
    });
    win::PostMessage(m_panel->GetSafeHwnd(), PanelMsg::UM_OPEN_FILES, 0, 0, QStringList{url});
    ASSERT_TRUE(kvtest::RunEventsUntil(
        [&] { return m_panel->GetCurrentStream() && m_panel->GetCurrentStream()->IsPlayingNow(); }, kStartMs))
        << m_prompts->m_texts.join('\n').toStdString();
    EXPECT_EQ(offered, url);
    EXPECT_EQ(m_panel->GetCurrentStream()->GetStation().GetFirstURL(), url);
    EXPECT_TRUE(m_panel->GetCurrentStream()->GetStation().IsNew());

    // A picture dropped while it plays is offered as its logo; the preview shows it, OK makes it the logo.
    const QString picture = QDir::home().filePath("logo.png");
    QImage image(16, 16, QImage::Format_RGB32);
    image.fill(Qt::blue);
    ASSERT_TRUE(image.save(picture));
    bool previewed = false;
    OnNextDialog([&](QDialog* shown) {
        auto* dialog = qobject_cast<CNewStationLogoURLDlg*>(shown);
        if (!dialog) {
            shown->reject();
            return;
        }
        EXPECT_EQ(dialog->GetLocationBox()->text(), picture);
        dialog->GetPlayButton()->click();
        previewed = dialog->GetPicture()->HasPicture();
        dialog->accept();
    });
    win::PostMessage(m_panel->GetSafeHwnd(), PanelMsg::UM_OPEN_FILES, 0, 0, QStringList{picture});
    // The logo is a copy in the logos folder: the dropped file may go away.
    ASSERT_TRUE(kvtest::RunEventsUntil([&] {
        return m_panel->GetLogoFile() == CStation::LogosFolder() + m_panel->GetCurrentStream()->GetStation().m_logo;
    })) << m_panel->GetLogoFile().toStdString();
    EXPECT_TRUE(previewed);
    EXPECT_TRUE(m_panel->GetCurrentStream()->GetStation().m_logo.endsWith(".png"));
    ASSERT_TRUE(QFile::remove(picture));
    EXPECT_TRUE(QFileInfo::exists(m_panel->GetLogoFile()));
}

TEST_F(CJoinedProgram, AFailedTagSaveMarksItsSongInTheSongList)
{
    const CStation station = CatalogueStation("/tags.mp3");
    ASSERT_TRUE(PlayAddress(station.m_url));
    CSongPlayingListCtrl* songs = m_panel->GetSongList();
    ASSERT_TRUE(kvtest::RunEventsUntil([&] { return songs->GetItemCount() > 0 && songs->GetRowData(0); }, kStartMs));
    const std::int32_t songId = songs->GetRowData(0)->m_songId;
    ASSERT_NE(songId, 0);
    // As the track queue reports a tag it could not write: the song's ID and the failure mark.
    win::PostMessage(m_panel->GetSafeHwnd(), media::UM_TAG_SAVE_FAILED, win::WPARAM(songId), media::kTagSaveFailedKind,
                     QStringLiteral("read-only file"));
    EXPECT_TRUE(kvtest::RunEventsUntil([&] { return songs->GetRowData(0)->m_state == media::kSongError; }));
}

TEST_F(CJoinedProgram, TheLocalFileRowOfTheListsStopsTheLocalFile)
{
    QString error;
    const QString file = QDir::home().filePath("row.mp3");
    ASSERT_TRUE(kvtest::MakeTestMp3(file, 20, false, &error)) << error.toStdString();
    CPlayListCtrl* playlist = m_panel->GetPlaylistView();
    playlist->AddFile(file);
    ASSERT_TRUE(playlist->PlayRow(0, 0));
    ASSERT_EQ(m_panel->GetStreamCount(), 1);
    // The currently-playing list's row of the local file carries a station with neither ID nor address.
    win::PostMessage(m_panel->GetSafeHwnd(), PanelMsg::UM_STOP_STATION, 0, 0,
                     std::shared_ptr<const CStation>(std::make_shared<CStation>()));
    EXPECT_TRUE(kvtest::RunEventsUntil([&] { return m_panel->GetStreamCount() == 0; }));
}
