// The frame's menus built as they open: the open streams and the tray menu over the open streams, the favourite
// stations and the favourite folders read from a real catalogue file, the stations their entries start, and the
// album-cover commands of the current stream.
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QMenu>

#include <gtest/gtest.h>

#include "audio/stream.h"
#include "core/lang/lang_manager.h"
#include "kv_source_paths.h"
#include "mainwindow/app_constants.h"
#include "mainwindow/main_dlg.h"
#include "mainwindow/main_dlg_messages.h"
#include "mainwindow/main_frame.h"
#include "mainwindow/main_frame_constants.h"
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
#include "tests/support/radio_database.h"
#include "uiframework/bars/menu_bar.h"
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
        return CMainDlg::WindowProc(msg);
    }
};

class CFrameMenus : public ::testing::Test
{
protected:
    void SetUp() override
    {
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
