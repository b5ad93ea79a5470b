// The frame's menus built as they open: the open streams and the tray menu over the open streams, the favourite
// stations and the favourite folders read from a real catalogue file, the stations their entries start, and the
// album-cover commands of the current stream.
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QMimeData>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>
#include <QtGui/QClipboard>
#include <QtWidgets/QApplication>
#include <QtWidgets/QMenu>

#include <gtest/gtest.h>

#include "audio/stream.h"
#include "audio/stream_services.h"
#include "core/records/bass_compressor.h"
#include "core/records/networks.h"
#include "core/settings/app_folders.h"
#include "core/settings/app_settings.h"
#include "core/lang/lang_manager.h"
#include "kv_source_paths.h"
#include "mainwindow/app_constants.h"
#include "mainwindow/main_dlg.h"
#include "mainwindow/main_dlg_messages.h"
#include "mainwindow/main_frame.h"
#include "mainwindow/main_frame_constants.h"
#include "mainwindow/stations/stations_list_ctrl.h"
#include "mainwindow/tool_bar_constants.h"
#include "mainwindow/scheduling/scheduling_commands.h"
#include "mainwindow/songs/albums_dlg.h"
#include "mainwindow/songs/artist_info_dlg.h"
#include "mainwindow/songs/html_albums_ctrl.h"
#include "media/album_cover_thread.h"
#include "media/song.h"
#include "stations/fav_folders_record_set.h"
#include "stations/station.h"
#include "stations/station_id.h"
#include "stations/station_services.h"
#include "stations/stations_record_set1.h"
#include "tests/support/event_loop.h"
#include "tests/support/prompt_log.h"
#include "tests/support/radio_database.h"
#include "uiframework/bars/menu_bar.h"
#include "uiframework/menus/menu_resources.h"
#include "uiframework/widget_ids.h"

namespace {

const QString kEnglish = QStringLiteral(KV_SOURCE_DATA_DIR "/lang/english.lng");

// A stream that plays without a server, and may record.
class CPlayingStream : public CStream
{
public:
    bool IsActive() override { return true; }
    bool IsRecording() const override { return m_recording; }
    bool m_recording = false;
};

// Keeps the names of the stations the frame asks it to start or select instead of opening them.
class CRecordingPanel : public CMainDlg
{
public:
    QStringList m_started;
    QStringList m_selected;
    // The views asked for and the information page's refreshes, with their lParam.
    QList<std::pair<win::UINT, int>> m_requests;

protected:
    win::LRESULT WindowProc(const win::Message& msg) override
    {
        const auto* station = std::any_cast<std::shared_ptr<const CStation>>(&msg.data);
        if (station && msg.message == PanelMsg::UM_START_STATION) {
            m_started << (*station)->GetName();
            return 0;
        }
        if (station && msg.message == PanelMsg::UM_SELECT_STATION) {
            m_selected << (*station)->GetName();
            return 0;
        }
        if (msg.message == PanelMsg::UM_SHOW_VIEW || msg.message == PanelMsg::UM_INFO_PAGE_REFRESH) {
            m_requests.append({msg.message, int(msg.lParam)});
            return 0;
        }
        return CMainDlg::WindowProc(msg);
    }
};

class CFrameMenus : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Folders in this test's home: settings no program set up name folders relative to the working directory,
        // which the test processes running side by side share.
        streams::StreamSettings().EnsureFolders();
        ASSERT_GT(GetLangManager().Load(kEnglish, false), 0);
        ASSERT_NO_FATAL_FAILURE(kvtest::UseEmptyRadioDatabase(m_dir.filePath(QStringLiteral("radio_stations2.mdb"))));
        m_frame = std::make_unique<CMainFrame>(nullptr);
        ASSERT_TRUE(m_frame->LoadFrame());
        m_frame->OnFrameCreated();
        m_frame->SetMainPanel(&m_panel);
    }
    void TearDown() override
    {
        m_frame.reset();
        stations::ResetStationServices();
    }

    void AddStation(const QString& name, int favorite, int preset = 0)
    {
        CStation station;
        station.m_name = name;
        station.SetURL(QStringLiteral("http://127.0.0.1:9/") + name);
        station.m_favorite = favorite;
        station.m_preset = preset;
        station.m_id = MakeStationID(station);
        CStationsRecordSet1 set;
        ASSERT_TRUE(set.AddStation(station, false, false)) << name.toStdString();
        // A new station is never a preset: the preset is given afterwards, as the presets dialog does.
        if (preset != 0) {
            ASSERT_TRUE(set.SetPreset(station));
        }
    }
    static int AddFolder(const QString& name)
    {
        CFavFoldersRecordSet set;
        EXPECT_TRUE(set.AddFolder(name));
        return int(set.GetFolderID(name, true));
    }

    CPlayingStream* AddStream(const QString& name)
    {
        auto stream = std::make_unique<CPlayingStream>();
        CStation station;
        station.m_id = name;
        station.m_name = name;
        station.SetURL(QStringLiteral("http://127.0.0.1:9/") + name);
        stream->SetStation(station);
        CPlayingStream* raw = stream.get();
        m_panel.AddStream(std::move(stream));
        return raw;
    }

    // The texts of the menu's items with their commands ("" for a separator), sub-menus by their title.
    static QList<std::pair<QString, int>> Items(const QMenu& menu)
    {
        QList<std::pair<QString, int>> items;
        for (QAction* action : menu.actions())
            items.append({action->text(), int(GetActionCommandId(action))});
        return items;
    }
    static QAction* FindItem(const QMenu& menu, int commandId)
    {
        for (QAction* action : menu.actions())
            if (int(GetActionCommandId(action)) == commandId)
                return action;
        return nullptr;
    }
    static QMenu* SubMenu(const QMenu& menu, const QString& title)
    {
        for (QAction* action : menu.actions())
            if (action->menu() && action->text() == title)
                return action->menu();
        return nullptr;
    }
    // The menu bar's popup (at any depth) that starts with `commandId`, as the menu resource carries it.
    QMenu* BarPopup(int commandId) const
    {
        std::function<QMenu*(const QList<QAction*>&)> find = [&](const QList<QAction*>& actions) -> QMenu* {
            for (QAction* action : actions) {
                QMenu* popup = action->menu();
                if (!popup)
                    continue;
                if (!popup->actions().isEmpty() && int(GetActionCommandId(popup->actions().first())) == commandId)
                    return popup;
                if (QMenu* inner = find(popup->actions()))
                    return inner;
            }
            return nullptr;
        };
        return find(m_frame->GetMenuBar()->actions());
    }
    // A popup whose first item is the builder's placeholder, as the menus carry it.
    static std::unique_ptr<QMenu> Placeholder(int commandId)
    {
        auto menu = std::make_unique<QMenu>();
        SetActionCommandId(menu->addAction(QStringLiteral("placeholder")), win::UINT(commandId));
        return menu;
    }

    QTemporaryDir m_dir;
    CRecordingPanel m_panel;
    std::unique_ptr<CMainFrame> m_frame;
};

} // namespace

TEST_F(CFrameMenus, TheTrayMenuNumbersTheOpenStreamsAndOffersCommandsWhileOnePlays)
{
    {
        std::unique_ptr<QMenu> menu(m_frame->MakeTrayMenu());
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(Items(*menu).first(), (std::pair<QString, int>{"Nothing playing", frame::ID_FIRST_TRAY_STREAM}));
        EXPECT_EQ(FindItem(*menu, 1064), nullptr); // nothing plays: nothing to stop
        EXPECT_EQ(Items(*menu).last(), (std::pair<QString, int>{"E&xit", app::ID_EXIT}));
    }

    CPlayingStream* first = AddStream("Rock & Roll");
    CSong song;
    song.SetArtist("AC&DC");
    song.SetTitle("Thunder");
    first->SetCurrentSong(song);
    CPlayingStream* second = AddStream("Jazz FM");
    m_panel.MakeCurrent(second, false);
    std::unique_ptr<QMenu> menu(m_frame->MakeTrayMenu());
    const auto items = Items(*menu);
    ASSERT_GE(items.size(), 4);
    // An "&" of a title or a name is shown, not taken as a mnemonic; the current stream's entry is greyed.
    EXPECT_EQ(items[0], (std::pair<QString, int>{"(1) AC&&DC - Thunder", 2501}));
    EXPECT_EQ(items[1], (std::pair<QString, int>{"(2) Jazz FM", 2502}));
    EXPECT_TRUE(menu->actions()[0]->isEnabled());
    EXPECT_FALSE(menu->actions()[1]->isEnabled());
    ASSERT_NE(FindItem(*menu, 1064), nullptr);
    EXPECT_EQ(FindItem(*menu, frame::ID_RECORD_THIS_SONG)->text(), "Record This Song");
    second->m_recording = true;
    menu.reset(m_frame->MakeTrayMenu());
    EXPECT_EQ(FindItem(*menu, frame::ID_RECORD_THIS_SONG)->text(), "Stop recording now");

    // Choosing the first entry selects its stream's station; an entry past the streams does nothing.
    FindItem(*menu, 2501)->trigger();
    m_frame->OnCmdMsg(2503);
    ASSERT_TRUE(kvtest::RunEventsUntil([&] { return !m_panel.m_selected.isEmpty(); }));
    kvtest::RunEventsFor(50);
    EXPECT_EQ(m_panel.m_selected, QStringList{"Rock & Roll"});

    // The favourites sub-menu is filled with the folders when it opens.
    QMenu* favorites = SubMenu(*menu, "Favorite Stations");
    ASSERT_NE(favorites, nullptr);
    EXPECT_EQ(GetActionCommandId(favorites->actions().first()), win::UINT(frame::ID_FAVORITE_FOLDERS));
    m_frame->PrepareMenu(favorites, false);
    EXPECT_NE(FindItem(*favorites, frame::ID_MANAGE_FAVS), nullptr);
    EXPECT_NE(SubMenu(*favorites, "Root Folder"), nullptr);
}

TEST_F(CFrameMenus, FavouritesAreReadOnceAndStartTheChosenStation)
{
    AddStation("Alpha", -1);
    AddStation("Beta & Co", -1);
    AddStation("Not A Favourite", 0);

    std::unique_ptr<QMenu> menu(m_frame->MakeFavoritesMenu());
    EXPECT_EQ(Items(*menu), (QList<std::pair<QString, int>>{{"Alpha", 2250}, {"Beta && Co", 2251}}));
    FindItem(*menu, 2251)->trigger();
    ASSERT_TRUE(kvtest::RunEventsUntil([&] { return !m_panel.m_started.isEmpty(); }));
    EXPECT_EQ(m_panel.m_started, QStringList{"Beta & Co"});

    // Opened again, the menu shows what was read; a change of favourites (0x803B) has it read anew.
    AddStation("Gamma", -1);
    menu.reset(m_frame->MakeFavoritesMenu());
    EXPECT_EQ(menu->actions().size(), 2);
    win::SendMessage(m_frame->GetSafeHwnd(), frame::UM_CLEAR_FAVORITE_FOLDERS, 0, 0);
    menu.reset(m_frame->MakeFavoritesMenu());
    EXPECT_EQ(menu->actions().size(), 3);
    // Ctrl held reads it anew as well.
    AddStation("Delta", -1);
    auto popup = Placeholder(frame::ID_FIRST_FAVORITE);
    m_frame->PrepareMenu(popup.get(), true);
    EXPECT_EQ(popup->actions().size(), 4);
}

TEST_F(CFrameMenus, WithoutFavouritesThePlaceholderStartsNothing)
{
    std::unique_ptr<QMenu> menu(m_frame->MakeFavoritesMenu());
    ASSERT_EQ(menu->actions().size(), 1);
    EXPECT_EQ(menu->actions()[0]->text(), "No favorites found");
    EXPECT_FALSE(menu->actions()[0]->isEnabled());
    m_frame->OnCmdMsg(frame::ID_FIRST_FAVORITE);
    kvtest::RunEventsFor(50);
    EXPECT_TRUE(m_panel.m_started.isEmpty());
}

TEST_F(CFrameMenus, FolderStationsAreNumberedAfterThoseReadBeforeAndStartTheirStation)
{
    const int jazz = AddFolder("Jazz");
    AddFolder("Empty");
    AddStation("Root One", -1);
    AddStation("Root Two", -1);
    AddStation("Jazz One", jazz);
    AddStation("Preset One", 0, 1);

    // As the tray menu offers them: a station chosen in a folder's sub-menu reaches the frame through it.
    std::unique_ptr<QMenu> tray(m_frame->MakeTrayMenu());
    QMenu* folders = SubMenu(*tray, "Favorite Stations");
    ASSERT_NE(folders, nullptr);
    m_frame->PrepareMenu(folders, false);
    QStringList titles;
    for (QAction* action : folders->actions())
        if (action->menu())
            titles << action->text();
    EXPECT_EQ(titles, (QStringList{"Root Folder", "Presets", "Empty", "Jazz"})); // the folders by name
    ASSERT_EQ(m_frame->GetFavoriteMenuFolders().size(), 4u);

    // The folder opened first numbers from 3000; the root, opened next, after it.
    QMenu* jazzMenu = SubMenu(*folders, "Jazz");
    m_frame->PrepareMenu(jazzMenu, false);
    EXPECT_EQ(Items(*jazzMenu), (QList<std::pair<QString, int>>{{"Jazz One", 3000}}));
    QMenu* root = SubMenu(*folders, "Root Folder");
    m_frame->PrepareMenu(root, false);
    EXPECT_EQ(Items(*root), (QList<std::pair<QString, int>>{{"Root One", 3001}, {"Root Two", 3002}}));
    QMenu* presets = SubMenu(*folders, "Presets");
    m_frame->PrepareMenu(presets, false);
    EXPECT_EQ(Items(*presets), (QList<std::pair<QString, int>>{{"Preset One", 3003}}));

    // An empty folder's placeholder shares 3000 with "Jazz One", so it cannot be chosen.
    QMenu* empty = SubMenu(*folders, "Empty");
    m_frame->PrepareMenu(empty, false);
    ASSERT_EQ(empty->actions().size(), 1);
    EXPECT_EQ(empty->actions()[0]->text(), "No favorites found");
    EXPECT_FALSE(empty->actions()[0]->isEnabled());

    root->actions()[1]->trigger();
    ASSERT_TRUE(kvtest::RunEventsUntil([&] { return !m_panel.m_started.isEmpty(); }));
    EXPECT_EQ(m_panel.m_started, QStringList{"Root Two"});

    // A new language rebuilds the menus from the catalogue at their next opening.
    m_frame->ApplyLanguage();
    EXPECT_TRUE(m_frame->GetFavoriteMenuFolders().empty());
    m_frame->OnCmdMsg(3002);
    kvtest::RunEventsFor(50);
    EXPECT_EQ(m_panel.m_started.size(), 1);
}

TEST_F(CFrameMenus, AtMostTwentyFolderEntriesTheRootAndThePresetsAmongThem)
{
    for (int i = 0; i < 25; ++i)
        AddFolder(QStringLiteral("Folder %1").arg(i, 2, 10, QLatin1Char('0')));
    auto folders = Placeholder(frame::ID_FAVORITE_FOLDERS);
    m_frame->PrepareMenu(folders.get(), false);
    const auto& entries = m_frame->GetFavoriteMenuFolders();
    ASSERT_EQ(entries.size(), size_t(frame::kMaxFavoriteMenuFolders));
    EXPECT_EQ(entries[0].folderId, frame::kRootFolderEntry);
    EXPECT_TRUE(entries[1].presets);
}

TEST_F(CFrameMenus, TheTraysExitClosesTheWindow)
{
    bool closed = false;
    m_frame->SetClosedHandler([&closed] { closed = true; });
    m_frame->show();
    m_frame->OnCmdMsg(app::ID_EXIT);
    EXPECT_TRUE(kvtest::RunEventsUntil([&] { return closed; }));
    EXPECT_FALSE(m_frame->isVisible());
}

TEST_F(CFrameMenus, TheMenuBarsOpenStreamsNameEachStreamAndSwitchToIt)
{
    QMenu* playing = BarPopup(frame::ID_FIRST_OPEN_STREAM);
    ASSERT_NE(playing, nullptr);
    emit playing->aboutToShow();
    EXPECT_EQ(Items(*playing), (QList<std::pair<QString, int>>{{"Nothing playing", 2101}}));

    CPlayingStream* rock = AddStream("Rock Radio");
    CSong song;
    song.SetArtist("AC&DC");
    song.SetTitle("Thunder");
    rock->SetCurrentSong(song);
    CPlayingStream* jazz = AddStream("Jazz & Blues");
    // An artist whose title has not come yet: the stream's name, never an empty entry.
    CSong artistOnly;
    artistOnly.SetArtist("Miles");
    jazz->SetCurrentSong(artistOnly);
    auto local = std::make_unique<CPlayingStream>();
    m_panel.AddStream(std::move(local));
    m_panel.MakeCurrent(jazz, false);

    emit playing->aboutToShow();
    EXPECT_EQ(Items(*playing), (QList<std::pair<QString, int>>{{"AC&&DC - Thunder", 2101},
                                                               {"Jazz && Blues", 2102},
                                                               {"Local song", 2103},
                                                               {"", 0},
                                                               {"Active Stations", 32869}}));
    EXPECT_TRUE(playing->actions()[0]->isEnabled());
    EXPECT_FALSE(playing->actions()[1]->isEnabled()); // the current stream

    // Chosen in the menu bar, an entry selects its stream's station; an id past the streams does nothing.
    playing->actions()[0]->trigger();
    m_frame->OnCmdMsg(2104);
    ASSERT_TRUE(kvtest::RunEventsUntil([&] { return !m_panel.m_selected.isEmpty(); }));
    kvtest::RunEventsFor(50);
    EXPECT_EQ(m_panel.m_selected, QStringList{"Rock Radio"});
}

TEST_F(CFrameMenus, TheMenuBarsFavouritesFollowAChangeOfFoldersAndStartTheirStations)
{
    AddStation("Root One", -1);
    QMenu* favorites = BarPopup(frame::ID_FAVORITE_FOLDERS);
    ASSERT_NE(favorites, nullptr);
    emit favorites->aboutToShow();
    EXPECT_NE(FindItem(*favorites, frame::ID_ADD_TO_FAVS), nullptr);
    EXPECT_NE(SubMenu(*favorites, "Presets"), nullptr);
    EXPECT_EQ(SubMenu(*favorites, "Blues"), nullptr);

    // Its first item is now "Add To Favorites", yet a folder made meanwhile shows at the next opening.
    AddFolder("Blues");
    win::SendMessage(m_frame->GetSafeHwnd(), frame::UM_CLEAR_FAVORITE_FOLDERS, 0, 0);
    emit favorites->aboutToShow();
    EXPECT_NE(SubMenu(*favorites, "Blues"), nullptr);

    QMenu* root = SubMenu(*favorites, "Root Folder");
    ASSERT_NE(root, nullptr);
    emit root->aboutToShow();
    ASSERT_EQ(Items(*root), (QList<std::pair<QString, int>>{{"Root One", 3000}}));
    root->actions()[0]->trigger();
    ASSERT_TRUE(kvtest::RunEventsUntil([&] { return !m_panel.m_started.isEmpty(); }));
    EXPECT_EQ(m_panel.m_started, QStringList{"Root One"});
}

namespace {

// A cover worker that finds nothing on its own: the test gives it its results and whether it downloads.
class CTestCoverWorker : public CAlbumCoverThread
{
public:
    bool IsBusy() const override { return m_busy; }
    bool Choose(int index) override
    {
        m_chosen.push_back(index);
        return true;
    }
    void Stop() override { ++m_stops; }

    bool m_busy = false;
    std::vector<int> m_chosen;
    int m_stops = 0;
};

// Streams made while it lives get a CTestCoverWorker.
class CTestCoverWorkers
{
public:
    CTestCoverWorkers()
        : m_previous(SetAlbumCoverWorkerFactory([](win::HWND) { return std::make_unique<CTestCoverWorker>(); }))
    {
    }
    ~CTestCoverWorkers() { SetAlbumCoverWorkerFactory(m_previous); }
    static CTestCoverWorker& Of(CStream& stream) { return dynamic_cast<CTestCoverWorker&>(*stream.GetAlbumCoverWorker()); }

private:
    AlbumCoverWorkerFactory m_previous;
};

// Runs `answer` on the dialog of type T once it is the modal window; `seen` stays false when none came.
template <class T>
void AnswerModal(std::function<void(T&)> answer, bool& seen, int waitMs = 5000)
{
    QTimer::singleShot(0, [answer, &seen, waitMs] {
        kvtest::RunEventsUntil([] { return qobject_cast<T*>(QApplication::activeModalWidget()) != nullptr; },
                               waitMs);
        if (auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget())) {
            seen = true;
            answer(*dialog);
        }
    });
}

} // namespace

TEST_F(CFrameMenus, StopDownloadIsOfferedOnlyWhileTheCurrentStreamsCoverDownloads)
{
    CTestCoverWorkers workers;
    QMenu* cover = BarPopup(frame::ID_SHOW_ALL_ALBUMS);
    ASSERT_NE(cover, nullptr);
    QAction* stop = FindItem(*cover, frame::ID_STOP_ALBUM_DOWNLOAD);
    ASSERT_NE(stop, nullptr);
    EXPECT_EQ(stop->text(), "Stop Download");
    emit cover->aboutToShow();
    EXPECT_FALSE(stop->isEnabled()); // no stream
    m_frame->OnCmdMsg(frame::ID_STOP_ALBUM_DOWNLOAD); // nothing to stop

    CPlayingStream* stream = AddStream("Cover Radio");
    m_panel.MakeCurrent(stream, false);
    emit cover->aboutToShow();
    EXPECT_FALSE(stop->isEnabled());
    CTestCoverWorkers::Of(*stream).m_busy = true;
    emit cover->aboutToShow();
    EXPECT_TRUE(stop->isEnabled());
    stop->trigger();
    EXPECT_EQ(CTestCoverWorkers::Of(*stream).m_stops, 1);
}

TEST_F(CFrameMenus, ShowAllAlbumsOffersTheFoundAlbumsAndTheClickedOneBecomesTheSongs)
{
    CTestCoverWorkers workers;
    bool seen = false;
    // Without a current stream, or without albums found, no dialog opens.
    AnswerModal<CAlbumsDlg>([](CAlbumsDlg& dialog) { dialog.reject(); }, seen, 300);
    m_frame->OnCmdMsg(frame::ID_SHOW_ALL_ALBUMS);
    CPlayingStream* stream = AddStream("Cover Radio");
    m_panel.MakeCurrent(stream, false);
    m_frame->OnCmdMsg(frame::ID_SHOW_ALL_ALBUMS);
    kvtest::RunEventsFor(400);
    EXPECT_FALSE(seen);

    AlbumInfo album;
    album.m_artist = "Coltrane";
    album.m_title = "Blue Train";
    CTestCoverWorker& worker = CTestCoverWorkers::Of(*stream);
    worker.PutChosenResult(album);
    // Cancelled: the album stays as it was.
    AnswerModal<CAlbumsDlg>([](CAlbumsDlg& dialog) { dialog.reject(); }, seen);
    m_frame->OnCmdMsg(frame::ID_SHOW_ALL_ALBUMS);
    EXPECT_TRUE(seen);
    EXPECT_TRUE(worker.m_chosen.empty());

    // A click on the album's cover chooses it.
    seen = false;
    AnswerModal<CAlbumsDlg>(
        [](CAlbumsDlg& dialog) {
            CHtmlAlbumsCtrl* html = dialog.GetHtmlCtrl();
            const QString click = QStringLiteral("document.links.length ? (document.links[0].click(), 1) : 0");
            kvtest::RunEventsUntil(
                [&] {
                    QVariant clicked;
                    return dialog.result() == QDialog::Accepted ||
                        (html && html->ExecScript(click, {}, &clicked) && clicked.toInt() == 1 &&
                         kvtest::RunEventsUntil([&] { return dialog.result() == QDialog::Accepted; }, 2000));
                },
                30000);
            if (dialog.isVisible())
                dialog.reject();
        },
        seen);
    m_frame->OnCmdMsg(frame::ID_SHOW_ALL_ALBUMS);
    EXPECT_TRUE(seen);
    EXPECT_EQ(worker.m_chosen, std::vector<int>{0});
}

TEST_F(CFrameMenus, RefreshAlbumCoverAsksForTheArtistAndTitleFromTheStationsSource)
{
    bool seen = false;
    AnswerModal<CArtistInfoDlg>([](CArtistInfoDlg& dialog) { dialog.reject(); }, seen, 300);
    m_frame->OnCmdMsg(frame::ID_REFRESH_PICTURE); // no stream: no dialog
    kvtest::RunEventsFor(400);
    EXPECT_FALSE(seen);

    CPlayingStream* stream = AddStream("Cover Radio");
    CStation station = stream->GetStation();
    station.m_downloadAlbumCovers = 3;
    stream->SetStation(station);
    CSong song;
    song.SetArtist("Coltrane");
    song.SetTitle("Naima");
    stream->SetCurrentSong(song);
    m_panel.MakeCurrent(stream, false);
    QStringList asked;
    AnswerModal<CArtistInfoDlg>(
        [&asked](CArtistInfoDlg& dialog) {
            asked << dialog.m_artist << dialog.m_title << QString::number(dialog.m_source);
            dialog.reject();
        },
        seen);
    m_frame->OnCmdMsg(frame::ID_REFRESH_PICTURE);
    EXPECT_TRUE(seen);
    EXPECT_EQ(asked, (QStringList{"Coltrane", "Naima", "3"}));
}

// ---- The menus that are built or corrected as they open, beyond the stations' ----

namespace {

// A popup as a menu resource carries it: the items with their commands, in order.
std::unique_ptr<QMenu> PopupOf(std::initializer_list<int> commandIds)
{
    auto menu = std::make_unique<QMenu>();
    for (const int id : commandIds)
        SetActionCommandId(menu->addAction(QStringLiteral("item %1").arg(id)), win::UINT(id));
    return menu;
}

// The settings these menus read, put back after each test: the settings object lives for the whole run.
class CFrameDynamicMenus : public CFrameMenus
{
protected:
    void SetUp() override
    {
        CFrameMenus::SetUp();
        m_prompts = std::make_shared<kvtest::CPromptLog>();
        SetUserPrompts(m_prompts);
    }
    void TearDown() override
    {
        SetUserPrompts(nullptr);
        CAppSettings& settings = streams::StreamSettings();
        settings.GetProfiles().clear();
        settings.GetNetworks().clear();
        settings.SetGroupStations(false);
        settings.SetAutoRotateInterval(m_rotateInterval);
        settings.SetHtmlMain(m_htmlMain);
        for (int i = 0; CBassCompressor* preset = settings.GetCustomCompressor(i); ++i)
            preset->m_gain = preset->m_attack = preset->m_release = preset->m_threshold = preset->m_ratio =
                preset->m_predelay = 0;
        QGuiApplication::clipboard()->clear();
        CFrameMenus::TearDown();
    }
    // Opens a menu of the menu bar as a person does: built, then the commands' states.
    static void Open(QMenu* popup) { emit popup->aboutToShow(); }
    static bool IsChecked(const QMenu& menu, int commandId)
    {
        const QAction* item = FindItem(menu, commandId);
        return item && item->isChecked();
    }

    std::shared_ptr<kvtest::CPromptLog> m_prompts;
    const std::uint32_t m_rotateInterval = streams::StreamSettings().GetAutoRotateInterval();
    const QString m_htmlMain = streams::StreamSettings().GetHtmlMain();
};

} // namespace

TEST_F(CFrameDynamicMenus, TheHistoryMenuOffersTheThreeHistoryViewsEachTimeItOpens)
{
    QMenu* history = BarPopup(frame::ID_HISTORY_MENU);
    ASSERT_NE(history, nullptr);
    const QList<std::pair<QString, int>> expected = {{"History", 32783}, {"Top Ten", 32993}, {"Song History", 32997}};
    Open(history);
    EXPECT_EQ(Items(*history), expected);
    // Built again, not appended to, although it no longer starts with its placeholder.
    Open(history);
    EXPECT_EQ(Items(*history), expected);

    FindItem(*history, frame::ID_VIEW_TOP_TEN)->trigger();
    FindItem(*history, frame::ID_VIEW_SONG_HISTORY)->trigger();
    ASSERT_TRUE(kvtest::RunEventsUntil([&] { return m_panel.m_requests.size() == 2; }));
    EXPECT_EQ(m_panel.m_requests, (QList<std::pair<win::UINT, int>>{{PanelMsg::UM_SHOW_VIEW, frame::kViewTopTen},
                                                                     {PanelMsg::UM_SHOW_VIEW, frame::kViewSongHistory}}));
}

TEST_F(CFrameDynamicMenus, TheProfilesMenuChecksTheCurrentProfile)
{
    struct Case
    {
        QStringList profiles;
        QString current;
        QList<bool> checked;
    };
    const Case cases[] = {
        {{"Home"}, "", {true}}, // the only profile counts as current while none is named
        {{"Home", "Work"}, "", {false, false}},
        {{"Home", "Work"}, "Work", {false, true}},
        {{"Home", "work"}, "Work", {false, false}}, // names compare case-sensitively
    };
    CAppSettings& settings = streams::StreamSettings();
    for (const Case& c : cases) {
        settings.GetProfiles().clear();
        for (const QString& name : c.profiles) {
            auto profile = std::make_unique<CProfile>();
            profile->m_name = name;
            settings.GetProfiles().push_back(std::move(profile));
        }
        CProfile current;
        current.m_name = c.current;
        settings.GetProfiles().SetCurrent(current);
        auto popup = PopupOf({frame::ID_FIRST_PROFILE});
        m_frame->PrepareMenu(popup.get(), false);
        ASSERT_EQ(popup->actions().size(), c.profiles.size()) << c.current.toStdString();
        for (int i = 0; i < c.profiles.size(); ++i) {
            EXPECT_EQ(Items(*popup)[i], (std::pair<QString, int>{c.profiles[i], frame::ID_FIRST_PROFILE + i}));
            EXPECT_EQ(popup->actions()[i]->isChecked(), c.checked[i]) << c.current.toStdString() << " " << i;
        }
    }
}

TEST_F(CFrameDynamicMenus, AtMostTenProfilesAndAProfileThatCannotOpenIsReported)
{
    CAppSettings& settings = streams::StreamSettings();
    for (int i = 0; i < 12; ++i) {
        auto profile = std::make_unique<CProfile>();
        profile->m_name = QStringLiteral("P%1").arg(i);
        settings.GetProfiles().push_back(std::move(profile));
    }
    auto popup = PopupOf({frame::ID_FIRST_PROFILE});
    m_frame->PrepareMenu(popup.get(), false);
    ASSERT_EQ(popup->actions().size(), frame::kMaxProfileEntries);

    // No settings file stands behind the profile: the person is told, the settings stay.
    m_frame->OnCmdMsg(frame::ID_FIRST_PROFILE + 3);
    EXPECT_EQ(m_prompts->m_texts, QStringList{"The profile could not be opened."});
    // An id the menu gave no profile does nothing.
    m_frame->OnCmdMsg(frame::ID_LAST_PROFILE);
    EXPECT_EQ(m_prompts->m_texts.size(), 1);
}

TEST_F(CFrameDynamicMenus, GroupByListsTheShownColumnsAndGroupsTheListByThePickedOne)
{
    CStationsListCtrl* list = m_panel.GetStationsList();
    ASSERT_NE(list, nullptr);
    list->InitControl();
    const std::vector<CListColumnEntry> columns = list->GetGroupByColumns();
    ASSERT_GE(columns.size(), 2u);

    for (const bool grouping : {false, true}) {
        streams::StreamSettings().SetGroupStations(grouping);
        auto popup = PopupOf({frame::ID_FIRST_GROUP_BY});
        m_frame->PrepareMenu(popup.get(), false);
        ASSERT_EQ(popup->actions().size(), int(columns.size()));
        for (size_t i = 0; i < columns.size(); ++i) {
            const QAction* item = popup->actions()[int(i)];
            EXPECT_EQ(item->text(), columns[i].heading);
            EXPECT_EQ(int(GetActionCommandId(item)), frame::ID_FIRST_GROUP_BY + int(i));
            EXPECT_EQ(item->isEnabled(), grouping);
            EXPECT_EQ(item->isChecked(), columns[i].grouped);
        }
    }
    // The second entry's column becomes the group column; the next opening checks it.
    m_frame->OnCmdMsg(frame::ID_FIRST_GROUP_BY + 1);
    EXPECT_EQ(list->GetGroupColumn(), columns[1].column);
    auto popup = PopupOf({frame::ID_FIRST_GROUP_BY});
    m_frame->PrepareMenu(popup.get(), false);
    EXPECT_TRUE(popup->actions()[1]->isChecked());
}

TEST_F(CFrameDynamicMenus, DynamicBoostChecksTheCurrentLevelAndOffersTheCustomPresetsWithValues)
{
    CAppSettings& settings = streams::StreamSettings();
    CBassCompressor* mine = settings.GetCustomCompressor(1);
    ASSERT_NE(mine, nullptr);
    mine->m_gain = 3;
    mine->m_name = QStringLiteral("Talk & News");
    const int mineId = frame::ID_FIRST_CUSTOM_BOOST + 1;
    const auto boostMenu = [] {
        return PopupOf({frame::ID_BOOST_OFF, frame::ID_BOOST_LOW, frame::ID_BOOST_MEDIUM, frame::ID_BOOST_HIGH});
    };

    // Without a stream nothing can be boosted; Off is the level shown.
    auto popup = boostMenu();
    m_frame->PrepareMenu(popup.get(), false);
    ASSERT_EQ(popup->actions().size(), 5); // the preset whose values are all 0 is left out
    EXPECT_EQ(Items(*popup).last(), (std::pair<QString, int>{"Talk && News", mineId}));
    for (QAction* item : popup->actions())
        EXPECT_FALSE(item->isEnabled()) << item->text().toStdString();
    EXPECT_TRUE(IsChecked(*popup, frame::ID_BOOST_OFF));

    struct Case
    {
        int level;
        int checked;
    };
    CPlayingStream* stream = AddStream("Boosted");
    m_panel.MakeCurrent(stream, false);
    for (const Case c : {Case{2, frame::ID_BOOST_MEDIUM}, Case{int(mine->m_presetId), mineId}, Case{0, 32812}}) {
        stream->GetStation().m_compressorLevel = c.level;
        // Opened again, the custom entries are made afresh rather than added a second time.
        m_frame->PrepareMenu(popup.get(), false);
        ASSERT_EQ(popup->actions().size(), 5);
        for (QAction* item : popup->actions()) {
            EXPECT_TRUE(item->isEnabled());
            EXPECT_EQ(item->isChecked(), int(GetActionCommandId(item)) == c.checked) << c.level;
        }
    }
}

TEST_F(CFrameDynamicMenus, TheRecordModesFollowTheCurrentStream)
{
    using namespace PanelMsg;
    struct Case
    {
        const char* name;
        bool stream;
        bool recording;
        bool song;
        bool split;
        bool currentSong;
    };
    const Case cases[] = {
        {"no stream", false, false, false, true, false},
        {"stream without a song", true, false, false, true, false},
        {"stream with a song", true, false, true, true, true},
        {"recording stream", true, true, true, false, false},
    };
    for (const Case& c : cases) {
        m_panel.CloseAllStreams();
        if (c.stream) {
            CPlayingStream* stream = AddStream("Rec");
            stream->m_recording = c.recording;
            if (c.song) {
                CSong song;
                song.SetTitle("Song");
                stream->SetCurrentSong(song);
            }
            m_panel.MakeCurrent(stream, false);
        }
        auto popup = PopupOf({ID_RECORD_CONTINUOUSLY_SPLIT, ID_RECORD_CONTINUOUSLY, ID_RECORD_CURRENT_SONG});
        m_frame->PrepareMenu(popup.get(), false);
        m_frame->UpdateMenuStates(popup.get());
        EXPECT_EQ(FindItem(*popup, ID_RECORD_CONTINUOUSLY_SPLIT)->isEnabled(), c.split) << c.name;
        EXPECT_EQ(FindItem(*popup, ID_RECORD_CONTINUOUSLY)->isEnabled(), c.split) << c.name;
        EXPECT_EQ(FindItem(*popup, ID_RECORD_CURRENT_SONG)->isEnabled(), c.currentSong) << c.name;
    }
}

TEST_F(CFrameDynamicMenus, AutoRotateIsCheckedWhileOnAndNeedsAnInterval)
{
    QMenu* tools = BarPopup(frame::ID_AUTO_ROTATE);
    ASSERT_NE(tools, nullptr);
    Open(tools);
    EXPECT_FALSE(IsChecked(*tools, frame::ID_AUTO_ROTATE));

    // Without an interval the rotation would never move on: the person is told and it stays off.
    streams::StreamSettings().SetAutoRotateInterval(0);
    m_frame->OnCmdMsg(frame::ID_AUTO_ROTATE);
    EXPECT_FALSE(m_panel.IsAutoRotate());
    EXPECT_EQ(m_prompts->m_texts, QStringList{"Set the interval of auto rotation in the settings first."});

    streams::StreamSettings().SetAutoRotateInterval(5);
    m_frame->OnCmdMsg(frame::ID_AUTO_ROTATE);
    EXPECT_TRUE(m_panel.IsAutoRotate());
    Open(tools);
    EXPECT_TRUE(IsChecked(*tools, frame::ID_AUTO_ROTATE));
    // Turning it off needs no interval.
    streams::StreamSettings().SetAutoRotateInterval(0);
    m_frame->OnCmdMsg(frame::ID_AUTO_ROTATE);
    EXPECT_FALSE(m_panel.IsAutoRotate());
    EXPECT_EQ(m_prompts->m_texts.size(), 1);
    m_panel.SetAutoRotate(false);
}

TEST_F(CFrameDynamicMenus, PasteIsOfferedOnlyWhileTheClipboardHoldsTextOrAPicture)
{
    QMenu* edit = BarPopup(frame::ID_PASTE);
    ASSERT_NE(edit, nullptr);
    QGuiApplication::clipboard()->clear();
    Open(edit);
    // Paste's key and bar button stay on; only the menu entry follows the clipboard.
    EXPECT_FALSE(FindItem(*edit, frame::ID_PASTE)->isEnabled());
    QGuiApplication::clipboard()->setText(QStringLiteral("http://127.0.0.1:9/logo.png"));
    Open(edit);
    EXPECT_TRUE(FindItem(*edit, frame::ID_PASTE)->isEnabled());
    QImage picture(4, 4, QImage::Format_RGB32);
    picture.fill(Qt::red);
    QGuiApplication::clipboard()->setImage(picture);
    Open(edit);
    EXPECT_TRUE(FindItem(*edit, frame::ID_PASTE)->isEnabled());
}

TEST_F(CFrameDynamicMenus, TheTraysFixedMenuChecksMuteWhileThePanelIsMuted)
{
    auto popup = PopupOf({frame::ID_SHOW_MAIN_WINDOW, frame::ID_MUTE_TOGGLE});
    for (const bool muted : {true, false}) {
        m_panel.SetMute(muted);
        m_frame->PrepareMenu(popup.get(), false);
        EXPECT_EQ(IsChecked(*popup, frame::ID_MUTE_TOGGLE), muted);
    }
}

TEST_F(CFrameDynamicMenus, ToolBarPopupsTakeTheLanguagesTextsWhenTheyOpen)
{
    struct Case
    {
        std::initializer_list<int> items;
        QStringList texts;
    };
    const Case cases[] = {
        {{frame::ID_RANDOM_STATION, frame::ID_RANDOM_FAVORITE}, {"Play Random Station", "From Favorites"}},
        {{toolbars::ID_ADD_STATION}, {"&Add Station..."}},
        // A random-station popup that starts with its favourites entry names it after the favourites.
        {{frame::ID_RANDOM_FAVORITE, frame::ID_RANDOM_STATION}, {"Favorites", "item 32849"}},
    };
    for (const Case& c : cases) {
        auto popup = PopupOf(c.items);
        m_frame->PrepareMenu(popup.get(), false);
        QStringList texts;
        for (const QAction* action : popup->actions())
            texts << action->text();
        EXPECT_EQ(texts, c.texts);
    }
}

TEST_F(CFrameDynamicMenus, WebSitesAreSortedByNameAndAnUnknownIdFindsNothing)
{
    CAppSettings& settings = streams::StreamSettings();
    for (const char* name : {"beta", "Alpha & Co", "Gamma", "alpha"}) {
        auto site = std::make_unique<CNetwork>(QString::fromLatin1(name), QStringLiteral("http://127.0.0.1:9/"), 1);
        settings.GetNetworks().push_back(std::move(site));
    }
    settings.GetNetworks().AssignMenuIds();

    QMenu* sites = BarPopup(frame::ID_FIRST_NETWORK);
    ASSERT_NE(sites, nullptr);
    Open(sites);
    // Sorted without regard to case, equal names in list order; each keeps its own command.
    const QList<std::pair<QString, int>> expected = {
        {"Add Web Site...", frame::ID_ADD_WEBSITE}, {"Web Sites...", frame::ID_EDIT_WEBSITES}, {"", 0},
        {"alpha", 2703}, {"Alpha && Co", 2701}, {"beta", 2700}, {"Gamma", 2702}};
    EXPECT_EQ(Items(*sites), expected);
    // The web-site dialogs add and edit them.
    EXPECT_TRUE(FindItem(*sites, frame::ID_ADD_WEBSITE)->isEnabled());
    EXPECT_TRUE(FindItem(*sites, frame::ID_EDIT_WEBSITES)->isEnabled());
    Open(sites);
    EXPECT_EQ(Items(*sites), expected);

    m_frame->OnCmdMsg(2710);
    EXPECT_EQ(m_prompts->m_texts, QStringList{"Nothing found."});
}

TEST_F(CFrameDynamicMenus, LayoutsOfferTheNamedPagesForTheBrowserAndThePickIsKept)
{
    CAppSettings& settings = streams::StreamSettings();
    const QDir folder(settings.GetHtmlFolder(kHtmlMainInfo));
    ASSERT_TRUE(folder.mkpath(QStringLiteral(".")));
    for (const char* file : {"main_info_ie6.html", "main_info_ie7.html", "compact.html", "unnamed.html"}) {
        QFile page(folder.filePath(QString::fromLatin1(file)));
        ASSERT_TRUE(page.open(QIODevice::WriteOnly));
    }
    ASSERT_TRUE(folder.mkpath(QStringLiteral("folder.html")));
    // The language names the layouts it offers.
    QFile english(kEnglish);
    ASSERT_TRUE(english.open(QIODevice::ReadOnly));
    const QString languageFile = m_dir.filePath(QStringLiteral("layouts.lng"));
    QFile language(languageFile);
    ASSERT_TRUE(language.open(QIODevice::WriteOnly));
    language.write(english.readAll() +
                   "\nmain_info_ie6.html|Classic\nmain_info_ie7.html|Standard\ncompact.html|Compact\n"
                   "folder.html|Folder\n");
    language.close();
    ASSERT_GT(GetLangManager().Load(languageFile, false), 0);
    settings.SetHtmlMain(QStringLiteral("compact.html"));

    QMenu* layouts = BarPopup(frame::ID_FIRST_LAYOUT);
    ASSERT_NE(layouts, nullptr);
    Open(layouts);
    // The user's pages beside the shipped ones ("Dark"). The browser engine here is a new one: the old engine's page
    // is not offered, nor a page the language does not name, nor a folder.
    ASSERT_GT(settings.GetIEVersion(), frame::kOldBrowserVersion);
    const QList<std::pair<QString, int>> expected = {{"Compact", 32918},
                                                     {"Dark", 32919},
                                                     {"Standard", 32920},
                                                     {"", 0},
                                                     {"Search Album Cover", frame::ID_REFRESH_PICTURE},
                                                     {"Stop Download", frame::ID_STOP_ALBUM_DOWNLOAD},
                                                     {"Configure...", frame::ID_HTML_CONFIGURE},
                                                     {"", 0},
                                                     {"Refresh", frame::ID_INFO_PAGE_REFRESH}};
    EXPECT_EQ(Items(*layouts), expected);
    EXPECT_FALSE(FindItem(*layouts, frame::ID_STOP_ALBUM_DOWNLOAD)->isEnabled());
    EXPECT_TRUE(FindItem(*layouts, frame::ID_HTML_CONFIGURE)->isEnabled());
    EXPECT_TRUE(IsChecked(*layouts, 32918));
    EXPECT_FALSE(IsChecked(*layouts, 32920));

    // The picked layout is kept in the settings and the information page is built again with it.
    FindItem(*layouts, 32920)->trigger();
    EXPECT_EQ(settings.GetHtmlMain(), "main_info_ie7.html");
    ASSERT_TRUE(kvtest::RunEventsUntil([&] { return !m_panel.m_requests.isEmpty(); }));
    EXPECT_EQ(m_panel.m_requests.first(), (std::pair<win::UINT, int>{PanelMsg::UM_INFO_PAGE_REFRESH, 0}));
    // An id past the pages does nothing.
    m_frame->OnCmdMsg(32930);
    EXPECT_EQ(settings.GetHtmlMain(), "main_info_ie7.html");
}

TEST_F(CFrameDynamicMenus, ThePicturePanelsMenuOffersTheAlbumCommandsWithoutTheShopPage)
{
    QMenu bar;
    ASSERT_TRUE(LoadMenuResource(frame::kAlbumPictureMenuId, bar));
    QMenu* picture = GetSubMenu(bar, 0);
    ASSERT_NE(picture, nullptr);
    m_frame->PrepareMenu(picture, false);
    m_frame->UpdateMenuStates(picture);
    EXPECT_EQ(GetActionCommandId(picture->actions().first()), win::UINT(frame::ID_SHOW_ALL_ALBUMS));
    EXPECT_FALSE(FindItem(*picture, frame::ID_STOP_ALBUM_DOWNLOAD)->isEnabled());
    // No album page address is known to open.
    EXPECT_FALSE(FindItem(*picture, frame::ID_ALBUM_PAGE)->isEnabled());
}

TEST_F(CFrameDynamicMenus, ThePlugInSwitchesSitWhereTheirBuilderLooksForThem)
{
    QMenu* lists = BarPopup(scheduling::ID_REC_WISH_LIST);
    ASSERT_NE(lists, nullptr);
    ASSERT_GT(lists->actions().size(), frame::kVisPluginSubMenu);
    QMenu* dsp = lists->actions()[frame::kDspPluginSubMenu]->menu();
    QMenu* vis = lists->actions()[frame::kVisPluginSubMenu]->menu();
    ASSERT_NE(dsp, nullptr);
    ASSERT_NE(vis, nullptr);
    ASSERT_NE(FindItem(*dsp, 32822), nullptr);
    ASSERT_NE(FindItem(*vis, 32823), nullptr);
    // Without a current plug-in the switches keep their texts and are greyed by their own rule.
    Open(lists);
    Open(dsp);
    EXPECT_EQ(FindItem(*dsp, 32822)->text(), "Turn Off");
    EXPECT_FALSE(FindItem(*dsp, 32822)->isEnabled());
}
