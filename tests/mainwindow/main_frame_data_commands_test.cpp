// The frame's dialog and data commands as a person reaches them in the running program: the menu bar, the keys,
// the tool bar's arrows and the status panes. Every command offered is seen to act (or a table says why it has
// nothing to act on while nothing plays), the others are greyed; searches, the playlist file, the histories, the
// kept streams, profiles, the Help pages, the update check, the about box, scrobbling, paste, the clock, the check
// marks and the program's questions in the chosen language.
#include <algorithm>
#include <set>

#include <QtCore/QBuffer>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtGui/QClipboard>
#include <QtGui/QDesktopServices>
#include <QtGui/QGuiApplication>
#include <QtGui/QImage>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMenuBar>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QToolButton>

#include <gtest/gtest.h>

#include "audio/playlist_file.h"
#include "audio/stream.h"
#include "core/lang/lang_manager.h"
#include "core/settings/app_settings.h"
#include "htmlpanels/html_currently_playing_ctrl.h"
#include "mainwindow/about_dlg.h"
#include "mainwindow/app_constants.h"
#include "mainwindow/frame_web_pages.h"
#include "mainwindow/main_dlg_messages.h"
#include "mainwindow/main_frame_constants.h"
#include "mainwindow/main_frame_data_constants.h"
#include "mainwindow/main_frame_resources.h"
#include "mainwindow/navtree/genre_tree_ctrl.h"
#include "mainwindow/new_tool_bar_dlg.h"
#include "mainwindow/navtree/search_combo_box.h"
#include "mainwindow/navtree/search_dlg.h"
#include "mainwindow/playlist/play_list_ctrl.h"
#include "mainwindow/playlist/playlist_dlg.h"
#include "mainwindow/profile_dlg.h"
#include "mainwindow/recordings/split_music_files_dlg.h"
#include "mainwindow/songs/check_for_updates_dlg.h"
#include "mainwindow/songs/song_history_list_ctrl.h"
#include "mainwindow/stations/stations_list_constants.h"
#include "mainwindow/stations/stations_list_ctrl.h"
#include "mainwindow/tool_bar_constants.h"
#include "mainwindow/tray/tray_message_wnd.h"
#include "mainwindow/tool_bar_main.h"
#include "mainwindow/top_panel_dlg.h"
#include "mainwindow/url_combo_box.h"
#include "media/service_hosts.h"
#include "media/songs.h"
#include "stations/db_stations.h"
#include "stations/station_history_record_set.h"
#include "tests/support/icecast_fixture.h"
#include "tests/support/local_http_server.h"
#include "tests/support/running_program.h"
#include "tests/support/test_mp3.h"
#include "tests/uiframework/ui_test_helpers.h"
#include "uiframework/bars/flat_tool_bar.h"
#include "uiframework/bars/customize_dialog.h"
#include "uiframework/bars/tool_bar_ex.h"
#include "uiframework/bars/ui_status_bar.h"
#include "uiframework/browser/html_ctrl.h"
#include "uiframework/browser/image_display.h"
#include "uiframework/lists/ui_od_list_model.h"
#include "uiframework/lists/ui_od_list_tree_view.h"
#include "uiframework/resource_icons.h"
#include "uiframework/ui_constants.h"
#include "uiframework/ui_profile.h"
#include "uiframework/widget_ids.h"

namespace {

constexpr int kWaitMs = 30000;

QString LangText(const char* key)
{
    return GetLangManager().GetString(QLatin1String(key));
}

// Every address the desktop is asked to open, instead of opening it.
class CUrlRecorder : public QObject
{
    Q_OBJECT
public:
    CUrlRecorder()
    {
        for (const char* scheme : {"http", "https", "file"})
            QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), this, "Open");
    }
    ~CUrlRecorder() override
    {
        for (const char* scheme : {"http", "https", "file"})
            QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
    }
    QStringList m_opened;

public slots:
    void Open(const QUrl& url) { m_opened << url.toString(); }
};

// Commands whose windows are still being built elsewhere; greyed until their handlers come.
const std::set<int> kWaitingCommands = {
    32790, 32904, 33001, 32847, 32888, 33112, 33048, // station dialogs
    33008, 33033, 33094, 33095, 57670,               // HTML panels
    33042, 33005, 57601, 32875, 33092,               // main frame
};

class FrameDataCommands : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(m_program.Start()); }

    CMainFrame* Frame() const { return m_program.Frame(); }
    CMainDlg* Panel() const { return m_program.Panel(); }
    QStringList& Prompts() const { return m_program.Prompts().m_texts; }
    bool Said(const char* key) const { return Prompts().contains(LangText(key)); }

    void Key(int key, Qt::KeyboardModifiers modifiers)
    {
        Frame()->show();
        Frame()->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(Frame(), kWaitMs));
        Frame()->UpdateCommandStates();
        QTest::keyClick(Frame(), Qt::Key(key), modifiers);
    }

    // The item of `command` in the first station's own menu, opened by a right click on its row.
    void ChooseFromStationMenu(int command)
    {
        CStationsListCtrl* list = Panel()->GetStationsList();
        QWidget* viewport = list->GetTreeView()->viewport();
        const int column = std::max(list->GetHeader()->logicalIndexAt(10), 0);
        const QPoint at = list->GetTreeView()->visualRect(list->GetModel()->index(0, column)).center();
        bool opened = false;
        kvtest::CRunningProgram::ChooseInNextMenu(command, [&opened](QMenu*) { opened = true; });
        QTest::mousePress(viewport, Qt::RightButton, {}, at);
        QTest::mouseRelease(viewport, Qt::RightButton, {}, at);
        EXPECT_TRUE(kvtest::RunEventsUntil([&] { return opened; }, kWaitMs));
    }

    // A click on the status bar's pane, as a person clicks it.
    void ClickPane(int paneId)
    {
        Frame()->show();
        QLabel* pane = Frame()->GetStatusBar()->GetPaneLabel(paneId);
        ASSERT_NE(pane, nullptr);
        ASSERT_TRUE(pane->isVisible());
        QTest::mouseClick(pane, Qt::LeftButton);
    }

    // The loopback station in the stations list, selected.
    void SelectStation()
    {
        // The view the start shows first (the favourites, once the start has ended) would replace the list
        // filled here: it comes first.
        ASSERT_TRUE(kvtest::RunEventsUntil([&] { return Panel()->GetLastViewCode() != 0; }, kWaitMs));
        CStationsListCtrl* list = Panel()->GetStationsList();
        ASSERT_TRUE(Panel()->SearchFromDialog(PanelMsg::CSearchItem{PanelMsg::kSearchName, "Loopback Radio"}, 0, 0));
        ASSERT_GE(list->GetItemCount(), 1);
        list->SelectItem(0);
        ASSERT_NE(list->GetSelectedStation(), nullptr);
    }

    mutable kvtest::CRunningProgram m_program;
};

// The shipped English file with some texts changed, written to `path`.
bool WriteLanguageFile(const QString& path, std::initializer_list<std::pair<const char*, const char*>> texts)
{
    QFile english(GetProgramLanguagesDir() + QStringLiteral("/english.lng"));
    if (!english.open(QIODevice::ReadOnly))
        return false;
    QStringList lines = QString::fromUtf8(english.readAll()).split(u'\n');
    for (QString& line : lines)
        for (const auto& [key, text] : texts)
            if (line.startsWith(QLatin1String(key) + u'|'))
                line = QLatin1String(key) + u'|' + QString::fromUtf8(text);
    QFile out(path);
    return out.open(QIODevice::WriteOnly) && out.write(lines.join(u'\n').toUtf8()) > 0;
}

// The items of the next menu that pops up (a button's menu runs its own loop), which is then closed.
void ReadNextMenu(QStringList& seen)
{
    auto* poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, poll, [poll, &seen] {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            auto* menu = qobject_cast<QMenu*>(window);
            if (!menu || !menu->isVisible())
                continue;
            for (QAction* item : menu->actions())
                if (!item->isSeparator())
                    seen << item->text();
            menu->close();
            poll->stop();
            poll->deleteLater();
            return;
        }
    });
    poll->start(20);
}

// Menu items by command, each popup opened first as a person opens it.
void CollectItems(const QList<QAction*>& actions, std::vector<QAction*>& items)
{
    for (QAction* action : actions) {
        if (QMenu* popup = action->menu()) {
            emit popup->aboutToShow();
            CollectItems(popup->actions(), items);
        } else if (!action->isSeparator() && GetActionCommandId(action) != 0) {
            items.push_back(action);
        }
    }
}

} // namespace

namespace {

// What a person can see a command do, taken before and after it: a window or menu that opened (closed again at
// once), a box, a page opened outside, another view or the browser panel, a stream, the stations list, a check mark,
// a stored setting, the top panel or the clipboard.
class CCommandEffects
{
public:
    CCommandEffects(kvtest::CRunningProgram& program, CUrlRecorder& urls)
        : m_program(program)
        , m_urls(urls)
    {
        QObject::connect(&m_poll, &QTimer::timeout, [this] { CloseWhatOpened(); });
        m_poll.start(20);
    }

    struct CState
    {
        qsizetype prompts = 0;
        qsizetype urls = 0;
        QSet<QWidget*> windows;
        QWidget* view = nullptr;
        int viewCode = 0;
        int streams = 0;
        int listRows = 0;
        std::map<int, bool> checks;
        QByteArray stored;
        bool browser = false;
        bool topPanel = false;
        QString clipboard;
        bool operator==(const CState&) const = default;
    };

    CState Take() const
    {
        CState state;
        state.prompts = m_program.Prompts().m_texts.size();
        state.urls = m_urls.m_opened.size();
        for (QWidget* window : QApplication::topLevelWidgets())
            if (window->isVisible())
                state.windows.insert(window);
        CMainDlg* panel = m_program.Panel();
        state.view = panel->GetCurrentView();
        state.viewCode = panel->GetLastViewCode();
        state.streams = panel->GetStreamCount();
        state.listRows = panel->GetStationsList()->GetItemCount();
        std::vector<QAction*> items;
        CollectItems(m_program.Frame()->GetMenuBar()->actions(), items);
        for (QAction* item : items)
            if (item->isCheckable())
                state.checks[int(GetActionCommandId(item))] = item->isChecked();
        // The panel keeps its splitters' places on a clock of its own: they are no command's doing.
        QFile settings(m_program.App().m_settings.GetSettingsFilePath());
        if (settings.open(QIODevice::ReadOnly))
            for (const QByteArray& line : settings.readAll().split('\n'))
                if (!line.contains("Offset>"))
                    state.stored += line + '\n';
        state.browser = m_program.App().IsWebBrowserShown();
        state.topPanel = m_program.Frame()->IsTopPanelShown();
        state.clipboard = QGuiApplication::clipboard()->text();
        return state;
    }

    // Gives the command as `give` does (false: it was not offered); true when something was seen to happen within
    // `waitMs` (a command may post its work). `seen` says what.
    bool Run(const std::function<bool()>& give, int waitMs, QString& seen)
    {
        m_opened.clear();
        const CState before = Take();
        if (!give()) {
            seen = QStringLiteral("not offered");
            return false;
        }
        const auto changed = [&] {
            if (!m_opened.isEmpty())
                return true;
            const CState after = Take();
            for (QWidget* window : after.windows)
                if (!before.windows.contains(window))
                    m_opened << QString::fromLatin1(window->metaObject()->className());
            return !m_opened.isEmpty() || !(after == before);
        };
        const bool acted = kvtest::RunEventsUntil(changed, waitMs);
        const CState after = Take();
        QStringList what = m_opened;
        if (after.prompts != before.prompts)
            what << QStringLiteral("box: ") + m_program.Prompts().m_texts.back();
        if (after.urls != before.urls)
            what << QStringLiteral("page: ") + m_urls.m_opened.back();
        if (after.view != before.view || after.viewCode != before.viewCode)
            what << QStringLiteral("view %1").arg(after.viewCode);
        if (after.checks != before.checks)
            what << QStringLiteral("check mark");
        if (after.stored != before.stored)
            what << QStringLiteral("stored");
        if (after.streams != before.streams || after.listRows != before.listRows)
            what << QStringLiteral("streams or stations");
        if (after.browser != before.browser || after.topPanel != before.topPanel || after.clipboard != before.clipboard)
            what << QStringLiteral("browser panel, top panel or clipboard");
        seen = what.join(u", ");
        // Windows it left open (the track information, the cover art) are closed for the next command.
        for (QWidget* window : QApplication::topLevelWidgets())
            if (window->isVisible() && !before.windows.contains(window) && window != m_program.Frame())
                window->close();
        kvtest::RunEventsFor(50);
        return acted;
    }

private:
    // A modal window or a menu that opens is noted and closed, as a person closes it unread. (A dialog closed while it
    // was still being set up is closed again from inside its own loop.)
    void CloseWhatOpened()
    {
        if (QWidget* popup = QApplication::activePopupWidget()) {
            m_opened << QString::fromLatin1(popup->metaObject()->className());
            popup->close();
            return;
        }
        QWidget* modal = QApplication::activeModalWidget();
        if (modal && modal->isVisible()) {
            m_opened << QString::fromLatin1(modal->metaObject()->className());
            if (auto* dialog = qobject_cast<QDialog*>(modal)) {
                m_closed = dialog;
                m_hiddenPolls = 0;
                dialog->reject();
            } else {
                modal->close();
            }
            return;
        }
        if (m_closed && !m_closed->isVisible() && ++m_hiddenPolls == 3) {
            m_closed->show();
            m_closed->reject();
        }
    }

    kvtest::CRunningProgram& m_program;
    CUrlRecorder& m_urls;
    QTimer m_poll;
    QStringList m_opened;
    QPointer<QDialog> m_closed;
    int m_hiddenPolls = 0;
};

// Commands not chosen here, and why.
const std::map<int, const char*> kNotChosen = {
    {57665, "ends the program"},
    {32861, "ends the program"},
    // A random station of the shipped catalogue is a station outside the machine.
    {32849, "random station"},
    {32850, "random station"},
    {32851, "random station"},
    {32852, "random station"},
    {32853, "random station"},
    {32854, "random station"},
};

// Commands that stay offered while nothing plays, though they then have nothing to act on.
const std::map<int, const char*> kIdleWithoutStream = {
    {1064, "Stop is always offered"},
    {frame::ID_FIRST_OPEN_STREAM, "the placeholder of the open streams finds no stream"},
    {32835, "Close All Streams finds none"},
    {32883, "recording continuously is greyed only for a local file"},
    {frame::ID_CLEAR_HISTORY_SONGS, "the song history is empty"},
    {32788, "the album cover commands act on the current stream, none without one"},
    {32789, "the album cover commands act on the current stream, none without one"},
    {32856, "the album cover commands act on the current stream, none without one"},
    {33023, "refreshes the information page, which has nothing new"},
    // Keys no menu offers.
    {33009, "consumed by the frame, for the windows that act on it"},
    {frame::ID_COPY, "copies the selected stations, none selected"},
    {57680, "steps through the open streams, none open"},
    {57681, "steps through the open streams, none open"},
    {32801, "records the current stream, none"},
    {32798, "records the current stream, none"},
    {32797, "records the current stream's song, none"},
    {32866, "rebuilds the navigation tree as it was"},
    {frame::ID_STREAM_TAGS, "shows the current stream's tags, none"},
    {frame::ID_STREAM_METADATA, "shows the current stream's metadata, none"},
    {33012, "a top-ten page that cannot be fetched imports nothing"},
    {32867, "shows the current station's addresses, none"},
    {PanelMsg::ID_SKIP, "skips the current stream's song, none"},
};

} // namespace

TEST_F(FrameDataCommands, EveryOfferedCommandRunsAndOnlyWaitingOnesAreGreyed)
{
    // Pages open outside, where the test sees them, instead of loading in the browser panel.
    m_program.App().m_settings.SetUseExternalBrowser(true);
    QGuiApplication::clipboard()->clear();
    CUrlRecorder urls;
    Frame()->show();
    std::vector<QAction*> items;
    CollectItems(Frame()->GetMenuBar()->actions(), items);
    ASSERT_GT(items.size(), 80u);
    std::vector<std::pair<int, QString>> offered;
    std::set<int> commands;
    for (QAction* item : items) {
        const int id = int(GetActionCommandId(item));
        SCOPED_TRACE(id);
        if (!commands.insert(id).second)
            continue;
        if (!Frame()->HasCommandHandler(id)) {
            EXPECT_FALSE(item->isEnabled());
            EXPECT_TRUE(kWaitingCommands.count(id)) << item->text().toStdString() << " waits for nothing";
        }
        if (item->isEnabled() && !kNotChosen.count(id))
            offered.emplace_back(id, item->text());
    }
    // Nothing plays: Record and its key are greyed.
    EXPECT_FALSE(Frame()->IsCommandEnabled(toolbars::ID_RECORD));
    EXPECT_FALSE(Frame()->CommandAction(toolbars::ID_RECORD)->isEnabled());

    CCommandEffects effects(m_program, urls);
    // Each command starts from a view no command shows, so that a command showing a view is seen to; one that acts
    // on the shown list (Play) is tried again from the stations list.
    auto* neutral = new QWidget(Panel());
    QStringList idle;
    const auto check = [&](int id, const QString& name, const std::function<bool()>& give) {
        SCOPED_TRACE(testing::Message() << id << " " << name.toStdString());
        Panel()->ShowView(neutral);
        const bool expectIdle = kIdleWithoutStream.count(id) != 0;
        QString seen;
        bool acted = effects.Run(give, expectIdle ? 300 : 2000, seen);
        if (!acted && !expectIdle) {
            Panel()->ShowStationsList();
            acted = effects.Run(give, kWaitMs, seen);
        }
        if (!acted && !expectIdle)
            idle << QStringLiteral("%1 %2 %3").arg(id).arg(name, seen);
    };
    for (const auto& [id, text] : offered)
        check(id, text, [&, id = id] { return m_program.Choose(id); });
    // The keys of commands no menu offers, pressed as a person presses them.
    for (const frame::CAccelerator& key : frame::kAccelerators) {
        if (commands.count(key.commandId) || !Frame()->IsCommandEnabled(key.commandId))
            continue;
        commands.insert(key.commandId);
        check(key.commandId, QKeySequence(QKeyCombination(key.modifiers, Qt::Key(key.key))).toString(), [&] {
            Frame()->activateWindow();
            if (!QTest::qWaitForWindowActive(Frame()))
                return false;
            QTest::keyClick(Frame(), Qt::Key(key.key), key.modifiers);
            return true;
        });
    }
    EXPECT_TRUE(idle.isEmpty()) << "offered but doing nothing:\n" << idle.join(u'\n').toStdString();

    // The tool bar's buttons and the keys share the frame's command actions.
    Frame()->UpdateCommandStates();
    std::vector<int> barAndKeys = Frame()->m_toolBarButtons;
    for (const frame::CAccelerator& key : frame::kAccelerators)
        barAndKeys.push_back(key.commandId);
    for (const int id : barAndKeys) {
        if (id == 0)
            continue;
        SCOPED_TRACE(id);
        QAction* action = Frame()->CommandAction(id);
        if (!Frame()->HasCommandHandler(id)) {
            EXPECT_FALSE(action->isEnabled());
            EXPECT_TRUE(kWaitingCommands.count(id)) << "waits for nothing";
        }
    }
    // The menu's own leftovers: the web site entry is there, the tools' properties are not.
    EXPECT_TRUE(commands.count(frame::ID_HELP_WEBSITE));
    EXPECT_FALSE(commands.count(33039));
}

TEST_F(FrameDataCommands, TheMenuBarsMenusShowTheCommandsPictures)
{
    // Paste is offered (and so shows its picture) while the clipboard holds text.
    QGuiApplication::clipboard()->setText(QStringLiteral("some text"));
    Frame()->show();
    Frame()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(Frame()));
    QMenuBar* bar = Frame()->GetMenuBar();
    const auto pictureOf = [](int command) {
        for (const frame::CMenuIcon& entry : frame::kMenuIcons)
            if (entry.commandId == command && entry.iconId != frame::kBrowserIcon)
                return entry.iconId;
        return 0;
    };
    const auto opaqueColours = [](const QImage& image) {
        std::set<QRgb> colours;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (qAlpha(image.pixel(x, y)) == 255)
                    colours.insert(image.pixel(x, y) | 0xFF000000u);
        return colours;
    };
    // The popup of the menu bar whose items include `command`, opened by a click on its title; each picture of
    // the table is on its command's item, drawn where the menu shows it. Returns the pictures seen.
    const auto checkPopup = [&](int command, const QString& shotName) {
        QStringList seen;
        QAction* title = nullptr;
        for (QAction* action : bar->actions())
            if (action->menu())
                for (QAction* item : action->menu()->actions())
                    if (int(GetActionCommandId(item)) == command)
                        title = action;
        EXPECT_NE(title, nullptr);
        if (!title)
            return seen;
        QMenu* popup = title->menu();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(title).center());
        EXPECT_TRUE(kvtest::RunEventsUntil([&] { return popup->isVisible(); }, kWaitMs));
        QTest::qWait(100);
        const QImage shot = popup->grab().toImage();
        shot.save(kvtest::PicturePath(shotName));
        std::vector<QAction*> items;
        CollectItems(popup->actions(), items);
        for (QAction* item : items) {
            const int id = int(GetActionCommandId(item));
            const int picture = pictureOf(id);
            if (!picture || !item->isEnabled())
                continue;
            SCOPED_TRACE(item->text().toStdString());
            const QImage wanted =
                LoadResourceIcon(picture).pixmap(16, 16).toImage().convertToFormat(QImage::Format_ARGB32);
            const QImage shown = item->icon().pixmap(16, 16).toImage().convertToFormat(QImage::Format_ARGB32);
            EXPECT_FALSE(wanted.isNull());
            EXPECT_EQ(shown, wanted);
            seen << QString::number(picture);
            // On the open popup itself: the picture's colours where the item begins.
            const QRect place = popup->actionGeometry(item);
            if (!place.isValid() || item->menu() || !popup->actions().contains(item))
                continue;
            const std::set<QRgb> colours = opaqueColours(wanted);
            const QImage strip = shot.copy(place.x(), place.y(), place.height() + 8, place.height());
            const std::set<QRgb> drawn = opaqueColours(strip);
            EXPECT_TRUE(std::any_of(colours.begin(), colours.end(), [&](QRgb c) { return drawn.count(c); }))
                << "not drawn";
        }
        popup->close();
        return seen;
    };
    // Edit: paste, the equaliser, the spectrum bars and the settings; its Recording Lists the watch list and the
    // excluded tags. Help: the online help and the about box.
    QStringList seen = checkPopup(57637, QStringLiteral("frame_menu_pictures_edit.png"));
    for (const char* picture : {"277", "320", "368", "166", "295", "294"})
        EXPECT_TRUE(seen.contains(QLatin1String(picture))) << picture << " in " << seen.join(u',').toStdString();
    seen = checkPopup(57664, QStringLiteral("frame_menu_pictures_help.png"));
    for (const char* picture : {"128", "12283"})
        EXPECT_TRUE(seen.contains(QLatin1String(picture))) << picture << " in " << seen.join(u',').toStdString();
}

TEST_F(FrameDataCommands, SearchFromTheEditMenuAndCtrlFFillsTheStationsList)
{
    CStation station = m_program.Station();
    CBaseStations<CStation> found;
    ASSERT_TRUE(m_program.App().m_dbStations.GetStationsByID(found, station.m_id) && found.GetSize() == 1);
    CStation stored = *found[0];
    stored.m_genre = QStringLiteral("Loopgenre");
    ASSERT_TRUE(CDBStations().UpdateStation(stored));

    const auto search = [](const QString& text, unsigned field) {
        kvtest::CRunningProgram::OnNextModal([text, field](QWidget* modal) {
            auto* dialog = qobject_cast<CSearchDlg*>(modal);
            ASSERT_NE(dialog, nullptr);
            dialog->GetFieldList().setCurrentIndex(dialog->GetFieldList().findData(field));
            dialog->GetTextBox().setEditText(text);
            dialog->accept();
        });
    };
    search(QStringLiteral("Loopgenre"), CSearchItem::kFieldGenre);
    ASSERT_TRUE(m_program.Choose(frame::ID_EDIT_SEARCH));
    CStationsListCtrl* list = Panel()->GetStationsList();
    ASSERT_EQ(list->GetItemCount(), 1);
    EXPECT_EQ(list->GetStationAt(0)->m_name, station.m_name);
    // The search is kept, and the tree's Keywords node shows it at once.
    CGenreTreeCtrl* tree = Panel()->GetGenreTree();
    bool listed = false;
    for (const CSearchItem* saved : tree->GetSearchDlg().LoadSavedSearches())
        listed = listed || saved->m_text == QStringLiteral("Loopgenre");
    EXPECT_TRUE(listed);
    QStringList keywords;
    HTREEITEM keywordsNode = tree->GetFixedNode(navtree::kKindKeywords);
    ASSERT_NE(keywordsNode, nullptr);
    for (HTREEITEM child = tree->GetChildItem(keywordsNode); child; child = tree->GetNextSiblingItem(child))
        keywords << tree->GetItemText(child);
    EXPECT_TRUE(keywords.contains(QStringLiteral("Loopgenre"))) << keywords.join(u'|').toStdString();

    // Ctrl+F: a search that finds nothing empties the list.
    search(QStringLiteral("no such genre"), CSearchItem::kFieldGenre);
    Key(Qt::Key_F, Qt::ControlModifier);
    EXPECT_TRUE(kvtest::RunEventsUntil([&] { return list->GetItemCount() == 0; }, kWaitMs));
}

TEST_F(FrameDataCommands, SavePlaylistKeepsItsExtensionAsksBeforeReplacingAndSaysWhenEmpty)
{
    // The name the file gets.
    const std::pair<const char*, const char*> names[] = {
        {"/m/a.wpl", "/m/a.wpl"},
        {"/m/a.M3U", "/m/a.M3U"},
        {"/m/a", "/m/a.m3u"},
        {"/m/a.txt", "/m/a.txt.m3u"},
        {"/m/a.wpl.bak", "/m/a.wpl.bak.m3u"},
    };
    for (const auto& [chosen, saved] : names)
        EXPECT_EQ(CMainFrame::SavedPlaylistName(QString::fromLatin1(chosen)), QString::fromLatin1(saved)) << chosen;

    ASSERT_TRUE(m_program.Choose(frame::ID_FILE_SAVE_PLAYLIST));
    EXPECT_TRUE(Said(frame::L_MESS_PLAYLIST_EMPTY));

    CPlayListCtrl* playlist = Panel()->GetPlaylistView();
    for (const char* name : {"one.mp3", "two.mp3", "three.mp3"}) {
        const QString path = QDir::home().filePath(QString::fromLatin1(name));
        ASSERT_TRUE(kvtest::MakeTestMp3(path, 2, true));
        playlist->AddFile(path);
    }
    ASSERT_EQ(playlist->GetItemCount(), 3);
    const QString target = QDir::home().filePath(QStringLiteral("a.wpl"));
    const auto pick = [target] {
        kvtest::CRunningProgram::OnNextModal([target](QWidget* modal) {
            auto* dialog = qobject_cast<QFileDialog*>(modal);
            ASSERT_NE(dialog, nullptr);
            // Typed into the name box, as a person does.
            auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            ASSERT_NE(name, nullptr);
            name->setText(target);
            static_cast<QDialog*>(dialog)->accept();
        });
    };
    pick();
    Key(Qt::Key_L, Qt::ControlModifier);
    ASSERT_TRUE(kvtest::RunEventsUntil([&] { return QFile::exists(target); }, kWaitMs));
    CSongs songs;
    ASSERT_TRUE(ReadWplFile(target, songs));
    EXPECT_EQ(songs.GetSize(), 3);
    EXPECT_FALSE(QFile::exists(target + QStringLiteral(".m3u")));

    // Again: the person is asked, and No keeps the file.
    QFile::resize(target, 0);
    const qsizetype asked = Prompts().size();
    pick();
    ASSERT_TRUE(m_program.Choose(frame::ID_FILE_SAVE_PLAYLIST));
    ASSERT_GT(Prompts().size(), asked);
    EXPECT_TRUE(Prompts().last().contains(QStringLiteral("a.wpl")));
    EXPECT_EQ(QFileInfo(target).size(), 0);
}

TEST_F(FrameDataCommands, SplitFileOpensTheSplitterOnAChosenMp3)
{
    const QString recording = QDir::home().filePath(QStringLiteral("recorded.mp3"));
    ASSERT_TRUE(kvtest::MakeTestMp3(recording, 2, true));
    QString opened;
    QString file;
    kvtest::CRunningProgram::OnNextModal([&](QWidget* modal) {
        opened = QString::fromLatin1(modal->metaObject()->className());
        auto* splitter = qobject_cast<CSplitMusicFilesDlg*>(modal);
        if (splitter) {
            // Its Open button asks for the recording.
            kvtest::CRunningProgram::OnNextModal([&](QWidget* box) {
                auto* name = box->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
                if (name)
                    name->setText(recording);
                static_cast<QDialog*>(box)->accept();
            });
            kvtest::CRunningProgram::Click(
                qobject_cast<QPushButton*>(GetDlgItem(splitter, CSplitMusicFilesDlg::IDC_BUTT_EDIT_OPEN_FILE)));
            file = splitter->GetFilePath();
        }
        static_cast<QDialog*>(modal)->reject();
    });
    ASSERT_TRUE(m_program.Choose(frame::ID_SPLIT_FILE));
    EXPECT_EQ(opened, QStringLiteral("CSplitMusicFilesDlg"));
    EXPECT_EQ(QFileInfo(file).canonicalFilePath(), QFileInfo(recording).canonicalFilePath());
}

TEST_F(FrameDataCommands, HistoriesKeptStreamsTreeScheduleAndViews)
{
    // Songs: the song history's rows go.
    Panel()->ShowViewByCode({}, frame::kViewSongHistory);
    ASSERT_NE(Panel()->FindSongHistory(), nullptr);
    ASSERT_TRUE(m_program.Choose(frame::ID_CLEAR_HISTORY_SONGS));
    EXPECT_EQ(Panel()->FindSongHistory()->GetItemCount(), 0);

    // Stations: asked first; No leaves the history, Yes empties it whichever node of the tree is selected, and the
    // history view shows it empty.
    ASSERT_TRUE(CStationHistoryRecordSet().SetLastPlayed(m_program.Station()));
    const auto played = [] {
        CStationHistoryRecordSet history;
        history.Open();
        const bool any = !history.IsEOF();
        history.Close();
        return any;
    };
    ASSERT_TRUE(m_program.Choose(frame::ID_CLEAR_HISTORY_STATIONS));
    EXPECT_TRUE(Said(frame::L_MESS_CLEAR_HISTORY));
    EXPECT_TRUE(played());
    m_program.Prompts().m_answer = kAnswerYes;
    const qsizetype asked = Prompts().size();
    ASSERT_TRUE(m_program.Choose(frame::ID_CLEAR_HISTORY_STATIONS));
    m_program.Prompts().m_answer = kAnswerNo;
    EXPECT_EQ(Prompts().size(), asked + 1) << "asked once";
    EXPECT_FALSE(played());
    EXPECT_EQ(Panel()->GetLastViewCode(), frame::kViewHistory);

    // The streams kept for the next start are forgotten, and the person is told.
    const QString section = QString::fromLatin1(PanelMsg::kOpenStreamsSection);
    ASSERT_TRUE(CUIProfile::WriteProfileString(section, QStringLiteral("Stream1"), m_program.Station().m_id));
    ASSERT_TRUE(m_program.Choose(frame::ID_EDIT_CLEAR_SESSION));
    EXPECT_TRUE(CUIProfile::GetProfileString(section, QStringLiteral("Stream1")).isEmpty());
    EXPECT_TRUE(Said(frame::L_MESS_SESSION_CLEARED));

    // F5 rebuilds the tree: its fixed nodes are made anew.
    CGenreTreeCtrl* tree = Panel()->GetGenreTree();
    const int before = tree->model()->rowCount();
    ASSERT_GT(before, 0);
    Key(Qt::Key_F5, Qt::NoModifier);
    EXPECT_EQ(tree->model()->rowCount(), before);

    // Ctrl+Shift+S: without a station the person is told, with one the schedule dialog opens.
    Key(Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_TRUE(Said(frame::L_MESS_SCHEDULE_STATION));
    SelectStation();
    QString opened;
    kvtest::CRunningProgram::OnNextModal([&opened](QWidget* modal) {
        opened = QString::fromLatin1(modal->metaObject()->className());
        static_cast<QDialog*>(modal)->reject();
    });
    Key(Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_TRUE(kvtest::RunEventsUntil([&] { return !opened.isEmpty(); }, kWaitMs));
    EXPECT_EQ(opened, QStringLiteral("CScheduleDlg"));

    // View > Playlist (Ctrl+Y) and the tool bar's Currently Playing.
    Key(Qt::Key_Y, Qt::ControlModifier);
    ASSERT_NE(Panel()->FindPlaylistView(), nullptr);
    EXPECT_EQ(Panel()->GetCurrentView(), Panel()->FindPlaylistView());
    Frame()->CommandAction(frame::ID_CURRENTLY_PLAYING)->trigger();
    EXPECT_NE(dynamic_cast<CHtmlCurrentlyPlayingCtrl*>(Panel()->GetCurrentView()), nullptr);
}

TEST_F(FrameDataCommands, ProfilesAreSavedOpenedAndChecked)
{
    const auto name = [](const QString& text) {
        kvtest::CRunningProgram::OnNextModal([text](QWidget* modal) {
            auto* dialog = qobject_cast<CProfileDlg*>(modal);
            ASSERT_NE(dialog, nullptr);
            dialog->GetNameBox()->setEditText(text);
            dialog->accept();
        });
    };
    name(QStringLiteral("work"));
    ASSERT_TRUE(m_program.Choose(app::ID_SAVE_PROFILE));
    CAppSettings& settings = m_program.App().m_settings;
    EXPECT_TRUE(QFile::exists(settings.GetDataFolder() + QStringLiteral("app_settings_work.xml")));
    EXPECT_EQ(settings.GetProfiles().GetCurrent().m_name, QStringLiteral("work"));

    // Another profile, then back to "work" by its dialog, which lists both and preselects the current one.
    name(QStringLiteral("home"));
    ASSERT_TRUE(m_program.Choose(app::ID_SAVE_PROFILE));
    ASSERT_EQ(settings.GetProfiles().GetCurrent().m_name, QStringLiteral("home"));
    QStringList listed;
    QString preselected;
    kvtest::CRunningProgram::OnNextModal([&](QWidget* modal) {
        auto* dialog = qobject_cast<CProfileDlg*>(modal);
        ASSERT_NE(dialog, nullptr);
        for (int i = 0; i < dialog->GetNameBox()->count(); ++i)
            listed << dialog->GetNameBox()->itemText(i);
        preselected = dialog->GetNameBox()->currentText();
        dialog->GetNameBox()->setEditText(QStringLiteral("work"));
        dialog->accept();
    });
    ASSERT_TRUE(m_program.Choose(app::ID_OPEN_PROFILE));
    EXPECT_TRUE(listed.contains(QStringLiteral("work")) && listed.contains(QStringLiteral("home")));
    EXPECT_EQ(preselected, QStringLiteral("home"));
    EXPECT_EQ(settings.GetProfiles().GetCurrent().m_name, QStringLiteral("work"));

    // The Open Profile popup checks it.
    QMenu popup;
    popup.addAction(QStringLiteral("Profiles"));
    SetActionCommandId(popup.actions().first(), frame::ID_FIRST_PROFILE);
    Frame()->PrepareMenu(&popup, false);
    QStringList checked;
    for (QAction* item : popup.actions())
        if (item->isChecked())
            checked << item->text();
    EXPECT_EQ(checked, QStringList{QStringLiteral("work")});

    // OK without a name keeps the dialog open.
    CSaveProfileDlg dialog;
    dialog.OnInitDialog();
    dialog.GetNameBox()->setEditText(QString());
    dialog.accept();
    EXPECT_EQ(dialog.result(), 0);
}

TEST_F(FrameDataCommands, OpeningAProfileBringsTheToolBarsItHolds)
{
    const auto profile = [this](int command, const QString& text) {
        kvtest::CRunningProgram::OnNextModalOf<CProfileDlg>([text](CProfileDlg* dialog) {
            ASSERT_NE(dialog, nullptr);
            dialog->GetNameBox()->setEditText(text);
            dialog->accept();
        });
        ASSERT_TRUE(m_program.Choose(command));
    };
    const QString name = QStringLiteral("Profile Bar");
    // "plain" holds no tool bar of the person's; "barred" gets one, made by View > New Toolbar.
    profile(app::ID_SAVE_PROFILE, QStringLiteral("plain"));
    profile(app::ID_SAVE_PROFILE, QStringLiteral("barred"));
    kvtest::CRunningProgram::OnNextModalOf<CNewToolBarDlg>([name](CNewToolBarDlg* dialog) {
        ASSERT_NE(dialog, nullptr);
        dialog->GetNameEdit()->setText(name);
        kvtest::CRunningProgram::OnNextModalOf<CCustomizeDialog>([](CCustomizeDialog* customize) {
            ASSERT_NE(customize, nullptr);
            customize->accept();
        });
        dialog->accept();
    });
    ASSERT_TRUE(m_program.Choose(toolbars::ID_NEW_TOOLBAR));
    ASSERT_NE(Frame()->FindUserToolBar(name), nullptr);

    // Each profile opened shows its own bars, the other's gone from the rebar.
    profile(app::ID_OPEN_PROFILE, QStringLiteral("plain"));
    ASSERT_EQ(m_program.App().m_settings.GetProfiles().GetCurrent().m_name, QStringLiteral("plain"));
    EXPECT_EQ(Frame()->FindUserToolBar(name), nullptr);
    const auto titled = [this](const QString& title) {
        int count = 0;
        for (const QToolBar* bar : Frame()->findChildren<QToolBar*>())
            count += bar->windowTitle() == title ? 1 : 0;
        return count;
    };
    EXPECT_EQ(titled(name), 0);
    profile(app::ID_OPEN_PROFILE, QStringLiteral("barred"));
    CToolBarMain* bar = Frame()->FindUserToolBar(name);
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(titled(name), 1);
    // A bar added to the shown frame shows once the event loop runs again, as a person sees it.
    EXPECT_TRUE(kvtest::RunEventsUntil([&] { return bar->isVisible(); }));
}

TEST_F(FrameDataCommands, HelpPagesAndTheUpdateCheckOpenTheirAddresses)
{
    CUrlRecorder recorder;
    kvtest::CLocalHttpServer server;
    server.Route("/downloads.aspx", kvtest::CHttpReply::Text("<version>9.1</version>"));
    ASSERT_TRUE(media::SetServiceSetting(media::kMakerSite, server.Url(QString())));
    ASSERT_TRUE(media::SetServiceSetting(frame::kDownloadsPage, QStringLiteral("https://downloads.test/get")));

    // Online Database opens inside the program unless the person chose the desktop's browser: the desktop's is
    // what the recorder sees (the browser panel's own tests cover the inside way).
    m_program.App().m_settings.SetUseExternalBrowser(true);
    const std::pair<int, QString> pages[] = {
        {frame::ID_HELP_ONLINE, media::ServiceSetting(frame::kOnlineHelpPage)},
        {frame::ID_HELP_ONLINE_DATABASE, media::ServiceSetting(frame::kDirectoryPage)},
        {frame::ID_HELP_SUPPORT_FORUM, media::ServiceSetting(frame::kForumPage)},
        {frame::ID_HELP_WEBSITE, LangText(frame::L_HELP_WEBSITE)},
    };
    for (const auto& [command, page] : pages) {
        SCOPED_TRACE(command);
        recorder.m_opened.clear();
        ASSERT_TRUE(m_program.Choose(command));
        ASSERT_TRUE(kvtest::RunEventsUntil([&] { return !recorder.m_opened.isEmpty(); }, kWaitMs));
        EXPECT_EQ(QUrl(recorder.m_opened.first()), QUrl(page));
    }
    // The web site a language file names is opened only as a web address: a local file is refused, an address
    // without its scheme gets http.
    const QString page = QDir::home().filePath(QStringLiteral("page.html"));
    QFile local(page);
    ASSERT_TRUE(local.open(QIODevice::WriteOnly) && local.write("<html></html>") > 0);
    local.close();
    const QString languages = QDir::home().filePath(QStringLiteral("site_test.lng"));
    for (const auto& [site, opened] : {std::pair{page, QString()}, std::pair{QUrl::fromLocalFile(page).toString(), QString()},
                                       std::pair{QStringLiteral("www.example.org"), QStringLiteral("http://www.example.org")}}) {
        SCOPED_TRACE(site.toStdString());
        ASSERT_TRUE(WriteLanguageFile(languages, {{"L_HELP_WEBSITE", qPrintable(site)}}));
        ASSERT_GT(GetLangManager().Load(languages, false), 0);
        recorder.m_opened.clear();
        Prompts().clear();
        ASSERT_TRUE(m_program.Choose(frame::ID_HELP_WEBSITE));
        if (opened.isEmpty()) {
            EXPECT_TRUE(recorder.m_opened.isEmpty()) << recorder.m_opened.join(u' ').toStdString();
            EXPECT_EQ(Prompts(), QStringList{LangText("L_MESS_NOT_WEB_ADDRESS").replace(QLatin1String("%s"), site)});
        } else {
            ASSERT_TRUE(kvtest::RunEventsUntil([&] { return !recorder.m_opened.isEmpty(); }, kWaitMs));
            EXPECT_EQ(QUrl(recorder.m_opened.first()), QUrl(opened));
        }
    }
    GetLangManager().Load(GetProgramLanguagesDir() + QStringLiteral("/english.lng"), false);

    // A newer version: its dialog, and Yes opens the downloads page.
    recorder.m_opened.clear();
    bool newer = false;
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<CMyCheckForUpdatesDlg*>(QApplication::activeModalWidget());
        if (!dialog || dialog->IsChecking())
            return;
        answer.stop();
        newer = dialog->HasNewerVersion();
        auto* yes = qobject_cast<QPushButton*>(GetDlgItem(dialog, CBaseDlg::kOkId));
        if (yes && yes->isVisible())
            yes->click();
        else
            dialog->reject();
    });
    answer.start(50);
    ASSERT_TRUE(m_program.Choose(frame::ID_CHECK_UPDATES));
    EXPECT_TRUE(newer);
    EXPECT_EQ(recorder.m_opened, QStringList{QStringLiteral("https://downloads.test/get")});
}

TEST_F(FrameDataCommands, TheAboutBoxShowsVersionAndLanguageLines)
{
    struct CShown
    {
        QImage shot;
        bool logo = false;
        QSize logoSize;
        QString page;
    };
    const auto openAbout = [&] {
        CShown shown;
        // The about box itself, whatever else the program's start puts up meanwhile.
        kvtest::CRunningProgram::OnNextModalOf<CAboutDlg>([&shown](CAboutDlg* dialog) {
            // The picture is taken once the page has loaded into the box.
            CHtmlCtrl* html = dialog->GetHtml();
            EXPECT_TRUE(html && kvtest::RunEventsUntil(
                [html] { return html->IsCreated() && html->HasCurrentDocument() && !html->IsBusy(); }, kWaitMs));
            shown.shot = dialog->grab().toImage();
            shown.logo = dialog->GetLogo()->HasPicture();
            shown.logoSize = dialog->GetLogo()->size();
            shown.page = dialog->GetPage();
            dialog->accept();
        });
        EXPECT_TRUE(m_program.Choose(app::ID_APP_ABOUT));
        return shown;
    };
    const CShown about = openAbout();
    ASSERT_FALSE(about.shot.isNull());
    about.shot.save(kvtest::PicturePath("about_dlg.png"));
    EXPECT_TRUE(about.page.contains(QStringLiteral("Version 2.24 Build 1 Audio ") + CAboutDlg::AudioVersionText()));
    EXPECT_TRUE(about.page.contains(LangText("L_ABOUT_BOX_LINE1")));
    // The skin's logo, at its own size.
    EXPECT_TRUE(about.logo);
    EXPECT_EQ(about.logoSize, QSize(240, 64));
    // A Default skin of the person's own without it: the control keeps its size, empty.
    ASSERT_TRUE(QDir().mkpath(m_program.App().m_settings.GetFolders().GetSkinsRoot() + QStringLiteral("Default")));
    const CShown bare = openAbout();
    EXPECT_FALSE(bare.logo);
    EXPECT_EQ(bare.logoSize, QSize(300, 70));

    // A language file's line 4 names the file (as text, never markup) and puts its own version in.
    const QString file = QDir::home().filePath(QStringLiteral("about_test.lng"));
    ASSERT_TRUE(WriteLanguageFile(file, {{"L_ABOUT_BOX_LINE4", "File %s, #VERSION#"}, {"VERSION", "7.5 test"}}));
    ASSERT_GT(GetLangManager().Load(file, false), 0);
    const QString made = CAboutDlg::MakePage(QStringLiteral("my<b>.lng"));
    GetLangManager().Load(GetProgramLanguagesDir() + QStringLiteral("/english.lng"), false);
    EXPECT_TRUE(made.contains(QStringLiteral("File my&lt;b&gt;.lng, 7.5 test")));
}

TEST_F(FrameDataCommands, StartScrobblingFromItsPaneInItsThreeCases)
{
    const auto startFromPane = [&] {
        kvtest::CRunningProgram::ChooseInNextMenu(frame::ID_SCROBBLE_START);
        ClickPane(app::kPaneScrobble);
    };
    // Scrobbling off in the settings: only the help.
    m_program.App().m_settings.SetLastFMScrobbling(false);
    startFromPane();
    EXPECT_TRUE(Said(frame::L_MESS_HELP_SCROBBLE));
    // On, nothing playing.
    m_program.App().m_settings.SetLastFMScrobbling(true);
    startFromPane();
    EXPECT_TRUE(Said(frame::L_MESS_NO_ACTIVE_STREAMS));
    // On, the station playing: its mark flips and is kept in the catalogue.
    ASSERT_TRUE(m_program.StartStation(2, 60));
    CStream* stream = m_program.Play();
    ASSERT_NE(stream, nullptr);
    const bool before = stream->GetStation().GetScrobble();
    startFromPane();
    EXPECT_NE(stream->GetStation().GetScrobble(), before);
    CBaseStations<CStation> found;
    ASSERT_TRUE(m_program.App().m_dbStations.GetStationsByID(found, m_program.Station().m_id));
    ASSERT_EQ(found.GetSize(), 1);
    EXPECT_EQ(found[0]->GetScrobble(), !before);

    // Ctrl+Shift+P shows the playing station's addresses.
    QString shown;
    bool opened = false;
    kvtest::CRunningProgram::OnNextModalOf<CPlaylistDlg>([&](CPlaylistDlg* dialog) {
        opened = true;
        shown = dialog->GetEdit()->toPlainText();
        dialog->reject();
    });
    Key(Qt::Key_P, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_TRUE(kvtest::RunEventsUntil([&] { return opened; }, kWaitMs));
    EXPECT_EQ(shown, m_program.Station().m_url);
}

TEST_F(FrameDataCommands, PasteChangesTheSelectedStationsLogo)
{
    SelectStation();
    const auto storedLogo = [&] {
        CBaseStations<CStation> found;
        m_program.App().m_dbStations.GetStationsByID(found, m_program.Station().m_id);
        return found.GetSize() == 1 ? found[0]->m_logo : QString();
    };
    QImage picture(32, 32, QImage::Format_RGB32);
    picture.fill(Qt::red);
    QGuiApplication::clipboard()->setImage(picture);
    Key(Qt::Key_V, Qt::ControlModifier);
    ASSERT_TRUE(kvtest::RunEventsUntil([&] { return !storedLogo().isEmpty(); }, kWaitMs));
    const QString fromPicture = storedLogo();

    // A logo's address as text: the logo is fetched.
    kvtest::CLocalHttpServer server;
    QByteArray png;
    QBuffer buffer(&png);
    picture.fill(Qt::blue);
    ASSERT_TRUE(buffer.open(QIODevice::WriteOnly) && picture.save(&buffer, "PNG"));
    server.Route("/blue_logo.png", kvtest::CHttpReply::Text(png, "image/png"));
    QGuiApplication::clipboard()->setText(server.Url(QStringLiteral("/blue_logo.png")));
    SelectStation();
    Key(Qt::Key_V, Qt::ControlModifier);
    EXPECT_TRUE(kvtest::RunEventsUntil([&] { return storedLogo() != fromPicture; }, kWaitMs));
}

TEST_F(FrameDataCommands, TheClockPaneFlipsItsFormat)
{
    CAppSettings& settings = m_program.App().m_settings;
    const bool before = settings.GetHour24Clock();
    ClickPane(app::kPaneClock);
    EXPECT_NE(settings.GetHour24Clock(), before);
    EXPECT_EQ(Frame()->GetPaneText(app::kPaneClock),
              CKvStreamerApp::FormatClockText(m_program.App().m_clockTime.time(), !before));
    CAppSettings stored;
    stored.Load();
    EXPECT_NE(stored.GetHour24Clock(), before) << "saved";
}

TEST_F(FrameDataCommands, MessageBoxButtonsSpeakTheChosenLanguage)
{
    const auto button = [&](int id, const QString& callerText) {
        QString text = callerText;
        win::SendMessage(Frame()->GetSafeHwnd(), ui::UM_GET_MSGBOX_BUTTON_TEXT, win::WPARAM(id),
                         reinterpret_cast<win::LPARAM>(&text));
        return text;
    };
    // A second language file, picked from View > Language.
    const QString folder = m_program.App().m_settings.GetFolders().GetLanguagesFolder();
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(QFile::copy(GetProgramLanguagesDir() + QStringLiteral("/english.lng"), folder + "/english.lng"));
    const QString second = folder + QStringLiteral("/zz_test.lng");
    ASSERT_TRUE(
        WriteLanguageFile(second, {{"L_MESS_YES", "Jawohl"}, {"L_MESS_NO", "Nein"}, {"IDCANCEL", "Abbrechen"}}));
    QMenu scratch;
    Frame()->BuildLanguageMenu(&scratch, false);
    const int index = GetLangManager().FindLanguageIndex(second);
    ASSERT_GE(index, 0);
    ASSERT_TRUE(m_program.Choose(frame::ID_LANGUAGE_FIRST + index));
    EXPECT_EQ(button(1, QStringLiteral("OK")), QStringLiteral("OK")) << "other buttons keep the caller's text";

    // The program's own questions, as a person sees them: Edit > Clear History > Stations and a station's Delete
    // ask Yes, No or Cancel; Cancel keeps the station.
    m_program.UseProgramsOwnBoxes();
    const auto answerNextQuestion = [](QStringList& texts) {
        kvtest::CRunningProgram::OnNextModalOf<QMessageBox>([&texts](QMessageBox* box) {
            for (const QMessageBox::StandardButton id : {QMessageBox::Yes, QMessageBox::No, QMessageBox::Cancel})
                texts << (box->button(id) ? box->button(id)->text() : QString());
            box->button(QMessageBox::Cancel)->click();
        });
    };
    const QStringList chosen = {"Jawohl", "Nein", "Abbrechen"};
    QStringList clearHistory;
    answerNextQuestion(clearHistory);
    ASSERT_TRUE(m_program.Choose(frame::ID_CLEAR_HISTORY_STATIONS));
    EXPECT_EQ(clearHistory, chosen);
    SelectStation();
    QStringList deleteStation;
    answerNextQuestion(deleteStation);
    ChooseFromStationMenu(stationlist::ID_DELETE_STATION);
    ASSERT_TRUE(kvtest::RunEventsUntil([&] { return !deleteStation.isEmpty(); }, kWaitMs));
    EXPECT_EQ(deleteStation, chosen);
    EXPECT_NE(Panel()->GetStationsList()->GetSelectedStation(), nullptr) << "Cancel keeps the station";
    GetLangManager().Load(GetProgramLanguagesDir() + QStringLiteral("/english.lng"), false);
}

TEST_F(FrameDataCommands, FavouritesFollowChangesAndTheArrowsOpenTheirMenus)
{
    auto* bar = dynamic_cast<CFlatToolBar*>(Frame()->GetMainToolBar());
    ASSERT_NE(bar, nullptr);
    Frame()->show();
    const auto arrowMenu = [&](int arrow) {
        QStringList seen;
        ReadNextMenu(seen);
        auto* button = qobject_cast<QToolButton*>(bar->GetButtonWidget(arrow));
        EXPECT_NE(button, nullptr);
        if (!button)
            return seen;
        QTimer::singleShot(0, button, [button] { button->showMenu(); });
        EXPECT_TRUE(kvtest::RunEventsUntil([&] { return !seen.isEmpty(); }, kWaitMs));
        return seen;
    };
    // One favourite: the Favorites arrow's menu lists it and keeps it.
    CStation other;
    other.m_name = QStringLiteral("Other Favourite");
    other.m_url = QStringLiteral("http://127.0.0.1:9/other");
    other.m_id = MakeStationID(other);
    ASSERT_TRUE(CDBStations().AddStation(other, true));
    QStringList seen = arrowMenu(frame::ID_VIEW_FAVORITES);
    EXPECT_EQ(seen, QStringList{other.m_name});
    // Added to the favourites from the stations list: the menu has it at once.
    SelectStation();
    // The folder dialog asks where: the top of the favourites.
    kvtest::CRunningProgram::OnNextModal([](QWidget* modal) { static_cast<QDialog*>(modal)->accept(); });
    ChooseFromStationMenu(frame::ID_ADD_TO_FAVS);
    kvtest::RunEventsFor(100); // the list's message reaches the frame
    seen = arrowMenu(frame::ID_VIEW_FAVORITES);
    EXPECT_TRUE(seen.contains(m_program.Station().m_name)) << seen.join(u',').toStdString();
    EXPECT_TRUE(seen.contains(other.m_name));
    // The History arrow: the history, the top ten and the song history.
    seen = arrowMenu(frame::ID_VIEW_HISTORY);
    EXPECT_EQ(seen.size(), 3) << seen.join(u',').toStdString();
}

TEST_F(FrameDataCommands, ThreeHundredFavouritesEndInMore)
{
    CDBStations db;
    for (int i = 0; i < 300; ++i) {
        CStation station;
        station.m_name = QStringLiteral("Fav %1").arg(i, 3, 10, QLatin1Char('0'));
        station.m_url = QStringLiteral("http://127.0.0.1:9/fav%1").arg(i);
        station.m_id = MakeStationID(station);
        ASSERT_TRUE(db.AddStation(station, true));
    }
    win::SendMessage(Frame()->GetSafeHwnd(), 0x802D, 0, 0);
    QMenu popup;
    popup.addAction(QStringLiteral("Favorites"));
    SetActionCommandId(popup.actions().first(), frame::ID_FIRST_FAVORITE);
    Frame()->PrepareMenu(&popup, false);
    const QList<QAction*> items = popup.actions();
    ASSERT_EQ(items.size(), frame::ID_LAST_FAVORITE - frame::ID_FIRST_FAVORITE + 2);
    EXPECT_EQ(int(GetActionCommandId(items.last())), frame::ID_FAVORITES_MORE);
    EXPECT_EQ(items.last()->text(), LangText(frame::L_MENU_MORE));
    Frame()->OnCmdMsg(int(GetActionCommandId(items.last())));
    EXPECT_EQ(Panel()->GetLastViewCode(), frame::kViewFavorites);
}

TEST_F(FrameDataCommands, PresetButtonsFollowThePresetsAtOnce)
{
    SelectStation();
    CStationsListCtrl* list = Panel()->GetStationsList();
    CToolBarEx* bar = Frame()->GetMainToolBar();
    std::vector<CToolButtonRecord> buttons = bar->GetShownButtons();
    CToolButtonRecord preset;
    preset.commandId = frame::ID_FIRST_PRESET;
    buttons.push_back(preset);
    bar->SetShownButtons(buttons);
    const auto hasPresetButton = [bar] {
        const std::vector<int> ids = bar->GetShownIds();
        return std::find(ids.begin(), ids.end(), frame::ID_FIRST_PRESET) != ids.end();
    };
    const auto stillSelected = [&] {
        const CStation* selected = list->GetSelectedStation();
        return list->GetFirstSelectedItem() == 0 && selected && selected->m_id == m_program.Station().m_id;
    };
    // Added to the presets: the frame knows the preset, its button stays, and the row stays selected.
    ChooseFromStationMenu(stationlist::ID_ADD_PRESET);
    ASSERT_TRUE(kvtest::RunEventsUntil(
        [&] { return m_program.App().FindPresetByCommand(frame::ID_FIRST_PRESET, false) != nullptr; }, kWaitMs));
    EXPECT_EQ(m_program.App().FindPresetByCommand(frame::ID_FIRST_PRESET, false)->m_name, m_program.Station().m_name);
    EXPECT_TRUE(hasPresetButton());
    kvtest::RunEventsFor(300);
    EXPECT_TRUE(stillSelected());
    // Taken out of the presets by the same item (it reads Delete From Presets now): the button goes.
    ChooseFromStationMenu(stationlist::ID_ADD_PRESET);
    EXPECT_TRUE(kvtest::RunEventsUntil([&] { return !hasPresetButton(); }, kWaitMs));
    EXPECT_EQ(m_program.App().FindPresetByCommand(frame::ID_FIRST_PRESET, false), nullptr);
    EXPECT_TRUE(stillSelected());
}

TEST_F(FrameDataCommands, CutAndUndoActOnTheFocusedTextBoxAndLeaveOtherWindowsTheirKeys)
{
    CTopPanelDlg* top = m_program.App().GetTopPanel();
    ASSERT_NE(top, nullptr);
    if (!top->isVisible()) {
        ASSERT_TRUE(m_program.Choose(frame::ID_VIEW_TOP_PANEL));
    }
    Frame()->show();
    Frame()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(Frame()));
    QComboBox* box = top->GetAddressBox();
    QLineEdit* edit = box->lineEdit();
    ASSERT_NE(edit, nullptr);
    box->setFocus();
    ASSERT_TRUE(kvtest::RunEventsUntil([&] { return edit->hasFocus(); }, kWaitMs));
    const QString typed = QStringLiteral("http://127.0.0.1:9/typed");
    QTest::keyClicks(edit, typed);
    EXPECT_TRUE(Frame()->CommandAction(frame::ID_CUT)->isEnabled());
    EXPECT_TRUE(Frame()->CommandAction(frame::ID_UNDO)->isEnabled());

    // Every cut key with every undo key: the text leaves for the clipboard and comes back.
    const std::pair<Qt::Key, Qt::KeyboardModifiers> cuts[] = {{Qt::Key_X, Qt::ControlModifier},
                                                              {Qt::Key_Delete, Qt::ShiftModifier}};
    const std::pair<Qt::Key, Qt::KeyboardModifiers> undos[] = {{Qt::Key_Z, Qt::ControlModifier},
                                                               {Qt::Key_Backspace, Qt::AltModifier}};
    for (const auto& [cutKey, cutModifiers] : cuts) {
        for (const auto& [undoKey, undoModifiers] : undos) {
            SCOPED_TRACE(::testing::Message() << cutKey << " then " << undoKey);
            QGuiApplication::clipboard()->clear();
            edit->selectAll();
            QTest::keyClick(edit, cutKey, cutModifiers);
            EXPECT_EQ(edit->text(), QString());
            EXPECT_EQ(QGuiApplication::clipboard()->text(), typed);
            QTest::keyClick(edit, undoKey, undoModifiers);
            EXPECT_EQ(edit->text(), typed);
        }
    }
    // The frame's own commands, which the keys reach where a text box does not take them itself.
    edit->setSelection(0, 7);
    Frame()->OnCmdMsg(frame::ID_CUT);
    EXPECT_EQ(edit->text(), typed.mid(7));
    Frame()->OnCmdMsg(frame::ID_UNDO);
    EXPECT_EQ(edit->text(), typed);

    // Away from text boxes the commands are greyed, so their keys reach the list (which cuts nothing).
    SelectStation();
    CStationsListCtrl* list = Panel()->GetStationsList();
    list->GetTreeView()->setFocus();
    ASSERT_TRUE(kvtest::RunEventsUntil([&] { return list->GetTreeView()->hasFocus(); }, kWaitMs));
    EXPECT_FALSE(Frame()->CommandAction(frame::ID_CUT)->isEnabled());
    EXPECT_FALSE(Frame()->CommandAction(frame::ID_UNDO)->isEnabled());
    QTest::keyClick(list->GetTreeView(), Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(list->GetItemCount(), 1);
    EXPECT_EQ(edit->text(), typed);
}

TEST_F(FrameDataCommands, PaneKeysMakeTheNextOrThePreviousOpenStreamCurrent)
{
    ASSERT_TRUE(m_program.StartStation());
    kvtest::CIcecastFixture* server = kvtest::CIcecastFixture::Shared();
    ASSERT_NE(server, nullptr);
    // Three streams of one source (the server ignores what follows "?"), open side by side.
    m_program.App().m_settings.SetAllowMultipleStreams(true);
    std::vector<CStream*> streams;
    const auto openStreams = [&] {
        streams.clear();
        Panel()->GetStreams(streams);
        return streams.size();
    };
    for (const char* which : {"?one", "?two", "?three"}) {
        const size_t before = openStreams();
        win::PostMessage(Panel()->GetSafeHwnd(), PanelMsg::UM_CONNECT_URL, 0, 0,
                         QString::fromStdString(server->Url(std::string(kvtest::CRunningProgram::kMount) + which)));
        ASSERT_TRUE(kvtest::RunEventsUntil([&] { return openStreams() == before + 1 && Panel()->GetCurrentStream(); },
                                           kWaitMs));
    }
    ASSERT_EQ(openStreams(), 3u);
    const auto press = [&](Qt::KeyboardModifiers modifiers) {
        CStream* from = Panel()->GetCurrentStream();
        Key(Qt::Key_F6, modifiers);
        kvtest::RunEventsUntil([&] { return Panel()->GetCurrentStream() && Panel()->GetCurrentStream() != from; },
                               kWaitMs);
        return Panel()->GetCurrentStream();
    };
    const auto at = [&](CStream* stream) {
        return int(std::find(streams.begin(), streams.end(), stream) - streams.begin());
    };
    // From each open stream: F6 makes the one after it current (the first after the last), Shift+F6 the one before
    // it (the last before the first); two different streams, each the right neighbour.
    const int count = int(streams.size());
    for (int i = 0; i < count; ++i) {
        SCOPED_TRACE(i);
        Panel()->SwitchToStream(streams[size_t(i)], true);
        ASSERT_EQ(Panel()->GetCurrentStream(), streams[size_t(i)]);
        const int next = at(press(Qt::NoModifier));
        EXPECT_EQ(next, (i + 1) % count);
        Panel()->SwitchToStream(streams[size_t(i)], true);
        const int previous = at(press(Qt::ShiftModifier));
        EXPECT_EQ(previous, (i + count - 1) % count);
        EXPECT_NE(next, previous);
    }
}

TEST_F(FrameDataCommands, ExportingAnEmptyListSaysSoAndAsksForNoFile)
{
    ASSERT_TRUE(kvtest::RunEventsUntil([&] { return Panel()->GetLastViewCode() != 0; }, kWaitMs));
    ASSERT_TRUE(Panel()->SearchFromDialog(PanelMsg::CSearchItem{PanelMsg::kSearchName, "No Such Station Anywhere"}, 0, 0));
    ASSERT_EQ(Panel()->GetStationsList()->GetItemCount(), 0);
    bool asked = false;
    kvtest::CRunningProgram::OnNextModal([&asked](QWidget* modal) {
        asked = true;
        static_cast<QDialog*>(modal)->reject();
    });
    Prompts().clear();
    ASSERT_TRUE(m_program.Choose(frame::ID_EXPORT_CURRENT_LIST));
    kvtest::RunEventsFor(200);
    EXPECT_FALSE(asked);
    EXPECT_EQ(Prompts(), QStringList{LangText("L_MESS_NO_STATIONS_FOUND")});
}

// The window items and Mute carry a check mark while their window is open or the sound is off.
TEST_F(FrameDataCommands, WindowItemsAndMuteAreCheckedWhileOn)
{
    const auto checked = [&](int command) {
        std::vector<QAction*> items;
        CollectItems(Frame()->GetMenuBar()->actions(), items);
        for (QAction* item : items)
            if (int(GetActionCommandId(item)) == command)
                return item->isCheckable() && item->isChecked();
        ADD_FAILURE() << command << " is not in the menus";
        return false;
    };
    // The cover art window is closed on its own (its item only opens it); the others are chosen again.
    const auto closeCoverArt = [] {
        if (TRAY_MESSAGE::CTrayMessageWnd* window = TRAY_MESSAGE::FindTrayPopup(frame::kTrayPopupCoverArt))
            window->close();
    };
    const std::pair<int, std::function<void()>> cases[] = {
        {frame::ID_COVER_ART_WINDOW, closeCoverArt},
        {app::ID_INFO_WINDOW, [&] { EXPECT_TRUE(m_program.Choose(app::ID_INFO_WINDOW)); }},
        {frame::ID_MUTE_TOGGLE, [&] { EXPECT_TRUE(m_program.Choose(frame::ID_MUTE_TOGGLE)); }},
    };
    for (const auto& [command, turnOff] : cases) {
        SCOPED_TRACE(command);
        EXPECT_FALSE(checked(command));
        ASSERT_TRUE(m_program.Choose(command));
        EXPECT_TRUE(kvtest::RunEventsUntil([&] { return checked(command); }, kWaitMs));
        turnOff();
        EXPECT_TRUE(kvtest::RunEventsUntil([&] { return !checked(command); }, kWaitMs));
    }
}

TEST_F(FrameDataCommands, PeakMeterTogglesTheCoverArtWindowsMeter)
{
    // Greyed without the window.
    EXPECT_FALSE(m_program.Choose(frame::ID_SHOW_PEAK_METER));
    Frame()->OnCmdMsg(frame::ID_COVER_ART_WINDOW);
    ASSERT_TRUE(kvtest::RunEventsUntil([&] { return Frame()->GetCoverHtml() != nullptr; }, kWaitMs));
    const bool shown = Frame()->GetCoverMeter() != nullptr;
    ASSERT_TRUE(m_program.Choose(frame::ID_SHOW_PEAK_METER));
    EXPECT_TRUE(kvtest::RunEventsUntil([&] { return (Frame()->GetCoverMeter() != nullptr) != shown; }, kWaitMs));
}

TEST_F(FrameDataCommands, TheWaitCursorShowsWhileTheProgramIsBusy)
{
    m_program.App().m_busy = true;
    EXPECT_TRUE(kvtest::RunEventsUntil([&] { return Frame()->cursor().shape() == Qt::WaitCursor; }, kWaitMs));
    m_program.App().m_busy = false;
    EXPECT_TRUE(kvtest::RunEventsUntil([&] { return Frame()->cursor().shape() != Qt::WaitCursor; }, kWaitMs));
}

#include "main_frame_data_commands_test.moc"
