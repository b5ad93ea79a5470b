// The frame's further menus that are built or corrected as they open: the history, the settings profiles, the web
// sites, the information panel's layouts, the stations list's group-by columns, the dynamic boost levels, the
// plug-in switches, the record modes, auto rotate, paste and the tray's fixed menu; and the commands of their
// entries. Entries whose command nothing in the program carries out yet are shown greyed.
#include <algorithm>

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QMimeData>
#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtWidgets/QApplication>
#include <QtWidgets/QMenu>

#include "audio/stream.h"
#include "audio/stream_services.h"
#include "core/records/bass_compressor.h"
#include "core/records/networks.h"
#include "core/settings/app_folders.h"
#include "core/settings/app_settings.h"
#include "core/system/shell_open.h"
#include "core/system/user_prompts.h"
#include "mainwindow/effects/plugin_commands.h"
#include "mainwindow/main_dlg.h"
#include "mainwindow/main_dlg_messages.h"
#include "mainwindow/main_frame.h"
#include "mainwindow/main_frame_constants.h"
#include "mainwindow/main_frame_menu_items.h"
#include "mainwindow/navtree/nav_tree_constants.h"
#include "mainwindow/stations/stations_list_ctrl.h"
#include "media/song.h"
#include "uiframework/lists/ui_od_list_ctrl.h"
#include "uiframework/menus/menu_resources.h"
#include "uiframework/widget_ids.h"

namespace {

using frame::AddMenuCommand;
using frame::AddMenuItem;
using frame::kBuilderProperty;
using frame::MenuText;
using frame::SetBuilderState;

// Every item of `popup` (not its sub-menus) that runs `commandId`.
QList<QAction*> ItemsOf(const QMenu* popup, int commandId)
{
    // The matches are gathered into a list of their own, so a caller may change the items while it
    // walks them. A command id the popup does not hold gives an empty list, and the callers' loops
    // then do nothing.
    QList<QAction*> items;
    for (QAction* item : popup->actions())
        if (int(GetActionCommandId(item)) == commandId)
            items.append(item);
    return items;
}

// Works through SetBuilderState rather than a bare setEnabled, so that the item is also marked as
// decided by its builder for this opening.
void SetItemsState(const QMenu* popup, int commandId, bool enabled)
{
    for (QAction* item : ItemsOf(popup, commandId))
        SetBuilderState(item, enabled);
}

void SetItemsChecked(const QMenu* popup, int commandId, bool checked)
{
    for (QAction* item : ItemsOf(popup, commandId)) {
        // Only a checkable action can show a tick, so this comes before the tick is set.
        item->setCheckable(true);
        item->setChecked(checked);
    }
}

// A menu that is built anew at each opening keeps being known by its builder, whatever it starts with now.
void StartRebuild(QMenu* popup, int builder)
{
    popup->setProperty(kBuilderProperty, builder);
    // Only the entries and the direct child menus go; the popup object and the property just
    // written stay, so the same popup can be filled again at once.
    frame::ClearPopup(popup);
}

// A preset whose six parameters are all exactly 0 counts as not filled in; a single non-zero
// value, even a negative one, is enough to make it count. BuildDynamicBoostMenu leaves the
// unfilled ones out.
bool AnyValue(const CBassCompressor& preset)
{
    const std::array<float, 6> values = preset.GetParameters();
    return std::any_of(values.begin(), values.end(), [](float value) { return value != 0; });
}

} // namespace

// Commands are bound to whole id ranges, not to entries, because the entries come and go as the
// menus open. The handlers for profiles, group-by columns and layouts look their id up in the
// table the last build filled, so an id without an entry at that moment is ignored.
void CMainFrame::InstallDynamicMenuCommands()
{
    using namespace frame;
    SetCommandHandler(ID_VIEW_TOP_TEN, [this] { OnHistoryView(kViewTopTen); });
    SetCommandHandler(ID_VIEW_SONG_HISTORY, [this] { OnHistoryView(kViewSongHistory); });
    // The id is captured by value: the loop variable moves on and is gone by the time a handler
    // runs.
    for (int id = ID_FIRST_PROFILE; id <= ID_LAST_PROFILE; ++id)
        SetCommandHandler(id, [this, id] { OnProfile(id); });
    for (int id = ID_FIRST_GROUP_BY; id <= ID_LAST_GROUP_BY; ++id)
        SetCommandHandler(id, [this, id] { OnGroupBy(id); });
    for (int id = ID_FIRST_NETWORK; id <= ID_LAST_NETWORK; ++id)
        SetCommandHandler(id, [this, id] { OnNetwork(id); });
    // ID_LAYOUT_END is one past the last layout id, hence "<" here; the other ranges name their
    // last id and use "<=".
    for (int id = ID_FIRST_LAYOUT; id < ID_LAYOUT_END; ++id)
        SetCommandHandler(id, [this, id] { OnLayout(id); });
    for (int id = ID_FIRST_CUSTOM_BOOST; id <= ID_LAST_CUSTOM_BOOST; ++id)
        SetCommandHandler(id, [this, id] { OnCustomBoost(id); });
    SetCommandHandler(ID_AUTO_ROTATE, [this] { OnAutoRotate(); });
    // The album's shop page has no address to open yet: its entry is greyed rather than doing nothing.
    SetUpdateHandler(ID_ALBUM_PAGE, [] { return false; });
}

// ---- Builders ----

void CMainFrame::BuildHistoryMenu(QMenu* popup)
{
    StartRebuild(popup, frame::ID_HISTORY_MENU);
    AddMenuCommand(popup, "ID_HISTORY", frame::ID_VIEW_HISTORY);
    AddMenuCommand(popup, "L_TITLE_TOPTEN", frame::ID_VIEW_TOP_TEN);
    AddMenuCommand(popup, "L_TITLE_SONG_HISTORY", frame::ID_VIEW_SONG_HISTORY);
}

void CMainFrame::BuildProfilesMenu(QMenu* popup)
{
    StartRebuild(popup, frame::ID_FIRST_PROFILE);
    // The table is emptied together with the menu, so that an id left from a longer list cannot
    // open a profile the menu no longer shows.
    m_profileCommands.clear();
    const CProfiles& profiles = streams::StreamSettings().GetProfiles();
    const QString current = profiles.GetCurrent().m_name;
    // Profiles past the limit get no entry, which keeps the ids within the block set aside for
    // them.
    const int count = std::min(int(profiles.size()), frame::kMaxProfileEntries);
    for (int i = 0; i < count; ++i) {
        const QString& name = profiles[size_t(i)]->m_name;
        const int id = frame::ID_FIRST_PROFILE + i;
        m_profileCommands[id] = name;
        // Qt reads a single "&" in a menu text as the mark of a shortcut letter, so it is doubled
        // for display: "Rock & Pop" becomes "Rock && Pop" and shows as typed. The replacement
        // works on a copy; the table above keeps the real name, which OnProfile needs.
        QAction* item = AddMenuItem(popup, QString(name).replace(u'&', QStringLiteral("&&")), id);
        item->setCheckable(true);
        // With no current name and a single profile, that profile is ticked. With no current name
        // and several profiles, only one whose own name is empty would be.
        item->setChecked(name == current || (current.isEmpty() && profiles.size() == 1));
    }
}

void CMainFrame::BuildNetworksMenu(QMenu* popup)
{
    StartRebuild(popup, frame::ID_FIRST_NETWORK);
    AddMenuCommand(popup, "ID_ADD_WEBSITE", frame::ID_ADD_WEBSITE);
    AddMenuCommand(popup, "ID_EDIT_WEBSITES", frame::ID_EDIT_WEBSITES);
    popup->addSeparator();
    CAppSettings& settings = streams::StreamSettings();
    // Plain pointers are sorted, so the settings keep their own order and remain the owner of the
    // sites. The pointers serve only this build.
    std::vector<CNetwork*> sites;
    for (const std::unique_ptr<CNetwork>& site : settings.GetNetworks())
        sites.push_back(site.get());
    // Names are compared without regard to case; sites with equal names stay in the order of the
    // settings.
    std::stable_sort(sites.begin(), sites.end(), [](const CNetwork* a, const CNetwork* b) {
        return a->m_name.compare(b->m_name, Qt::CaseInsensitive) < 0;
    });
    const QString favicons = settings.GetFolders().GetFaviconsFolder();
    for (CNetwork* site : sites) {
        // A site past the id range has no command to carry it.
        if (site->m_menuId < kFirstWebsiteMenuId || site->m_menuId > kLastWebsiteMenuId)
            continue;
        // An icon is loaded only when its site is about to be listed, and only if it has an icon
        // file and no image yet. The site belongs to the settings, so what is loaded into it is
        // still there at the next opening.
        if (site->m_icon.isNull() && !site->m_favIcon.isEmpty())
            site->LoadFavIcon(favicons);
        // The entry carries the site's own menu id, not its place in the sorted list, so sorting
        // does not change which site a command opens. OnNetwork searches by the same id.
        QAction* item =
            AddMenuItem(popup, QString(site->m_name).replace(u'&', QStringLiteral("&&")), int(site->m_menuId));
        item->setIcon(site->m_icon.isNull() ? LoadResourceIcon(frame::kIconWebsite) : site->m_icon);
    }
}

void CMainFrame::BuildLayoutsMenu(QMenu* popup)
{
    StartRebuild(popup, frame::ID_FIRST_LAYOUT);
    m_layoutFiles.clear();
    CAppSettings& settings = streams::StreamSettings();
    const bool oldBrowser = settings.GetIEVersion() <= frame::kOldBrowserVersion;
    const QString current = settings.GetHtmlMain();
    int id = frame::ID_FIRST_LAYOUT;
    // The pages the user put beside those the program ships, each name once.
    QStringList files;
    // Only bare file names are collected, so a page found in two folders appears twice in the list
    // until the duplicates are removed.
    for (const QString& path : settings.GetFolders().GetHtmlFolders(kHtmlMainInfo))
        files += QDir(path).entryList({QString::fromLatin1(frame::kLayoutFilePattern)}, QDir::Files, QDir::Name);
    files.removeDuplicates();
    // Each folder's names arrive sorted, but the folders are joined one after the other, so the
    // joined list needs a sort of its own.
    files.sort();
    for (const QString& file : files) {
        if (id >= frame::ID_LAYOUT_END)
            break;
        // An old browser is offered only the one layout made for it, and a newer one everything
        // else. With an old browser, that layout gives true != true and is kept, while another
        // page gives false != true and is skipped.
        if ((file == QLatin1String(frame::kOldBrowserLayout)) != oldBrowser)
            continue;
        // The language names the layouts it offers; a page it does not name is not offered.
        const QString text = GetLangManager().GetString(file);
        if (text.isEmpty())
            continue;
        QAction* item = AddMenuItem(popup, text, id);
        item->setProperty(frame::kLayoutFileProperty, file);
        item->setCheckable(true);
        item->setChecked(file == current);
        // Records which file the id stands for until the next build; OnLayout reads it back. The
        // id advances only after an entry is made, so skipped pages use up none of the range.
        m_layoutFiles[id] = file;
        ++id;
    }
    popup->addSeparator();
    AddMenuCommand(popup, "ID_REFRESH_PICTURE", frame::ID_REFRESH_PICTURE);
    CStream* stream = CurrentStream();
    // The entry can be chosen only while a stream is current and its album cover is being fetched;
    // this is decided anew at each opening.
    SetBuilderState(AddMenuCommand(popup, "ID_STOP_ALBUM_DOWNLOAD", frame::ID_STOP_ALBUM_DOWNLOAD),
                    stream && stream->IsAlbumCoverBusy());
    AddMenuCommand(popup, "ID_EDIT_DB_CONFIGURE", frame::ID_HTML_CONFIGURE);
    popup->addSeparator();
    AddMenuCommand(popup, "ID_REFRESH", frame::ID_INFO_PAGE_REFRESH);
}

void CMainFrame::BuildGroupByMenu(QMenu* popup)
{
    StartRebuild(popup, frame::ID_FIRST_GROUP_BY);
    // Emptied before the check for the list, so that without a panel or a list both the menu and
    // its table are empty and OnGroupBy finds nothing.
    m_groupByEntries.clear();
    CMainDlg* panel = GetPanel();
    CStationsListCtrl* list = panel ? panel->GetStationsList() : nullptr;
    if (!list)
        return;
    const bool grouping = streams::StreamSettings().IsGroupStations();
    int id = frame::ID_FIRST_GROUP_BY;
    for (const CListColumnEntry& column : list->GetGroupByColumns()) {
        if (id > frame::ID_LAST_GROUP_BY_ENTRY)
            break;
        // The entry is kept with its column number because the menu position and the column number
        // need not agree; OnGroupBy passes on the column.
        m_groupByEntries.push_back({column.heading, column.column, column.grouped, id});
        QAction* item = AddMenuItem(popup, column.heading, id);
        item->setCheckable(true);
        item->setChecked(column.grouped);
        // While grouping is switched off the columns are still listed with their ticks, but
        // greyed.
        SetBuilderState(item, grouping);
        ++id;
    }
}

// Only the custom presets' entries are made anew here. The four fixed levels stay in the popup and
// just have their state and tick corrected.
void CMainFrame::BuildDynamicBoostMenu(QMenu* popup)
{
    using namespace frame;
    CStream* stream = CurrentStream();
    const int levelItems[] = {ID_BOOST_OFF, ID_BOOST_LOW, ID_BOOST_MEDIUM, ID_BOOST_HIGH};
    // Only the low 16 bits hold the level to compare: a stored 0x10002 gives 2, which ticks
    // ID_BOOST_MEDIUM. Without a stream the level is 0, so "off" is ticked although the four items
    // are greyed.
    const int level = stream ? (stream->GetStation().m_compressorLevel & 0xFFFF) : 0;
    for (int i = 0; i < 4; ++i) {
        SetItemsState(popup, levelItems[i], stream != nullptr);
        SetItemsChecked(popup, levelItems[i], i == level);
    }
    // The presets' entries from the last opening are taken out before new ones are added, or they
    // would pile up. actions() returns a list of its own, so removing from the popup does not
    // disturb the walk.
    for (QAction* item : popup->actions())
        if (const int id = int(GetActionCommandId(item)); id >= ID_FIRST_CUSTOM_BOOST && id <= ID_LAST_CUSTOM_BOOST)
            popup->removeAction(item);
    CAppSettings& settings = streams::StreamSettings();
    // The loop ends at the first place for which the settings return null.
    for (int i = 0; CBassCompressor* preset = settings.GetCustomCompressor(i); ++i) {
        if (!AnyValue(*preset))
            continue;
        // The id follows the preset's place, and a skipped preset still uses its place: with
        // places 0 and 2 filled, the ids are the first one and the first one plus 2. OnCustomBoost
        // subtracts the first id to get the place back.
        const int id = ID_FIRST_CUSTOM_BOOST + i;
        preset->m_id2 = std::uint32_t(id);
        QAction* item = AddMenuItem(popup, QString(preset->m_name).replace(u'&', QStringLiteral("&&")), id);
        item->setCheckable(true);
        // The tick compares the level with the preset's own id, not with its place in the menu.
        item->setChecked(level == int(preset->m_presetId));
        SetBuilderState(item, stream != nullptr);
    }
}

void CMainFrame::BuildPluginMenu(QMenu* popup)
{
    // Pairs the position of a sub-menu in this popup with the switch command inside it. The
    // positions count entries of the popup, so adding or moving an entry before them means
    // changing these constants.
    const std::pair<int, int> switches[] = {{frame::kDspPluginSubMenu, effects::ID_DSP_TURN_OFF},
                                            {frame::kVisPluginSubMenu, effects::ID_VIS_TURN_OFF}};
    const QList<QAction*> items = popup->actions();
    for (const auto& [place, commandId] : switches) {
        QMenu* subMenu = place < items.size() ? items[place]->menu() : nullptr;
        // An empty text means there is nothing to show for this switch, and the item keeps the
        // text it has.
        const QString text = effects::PluginSwitchText(commandId);
        if (!subMenu || text.isEmpty())
            continue;
        for (QAction* item : ItemsOf(subMenu, commandId))
            item->setText(text);
    }
}

void CMainFrame::BuildRecordMenu(QMenu* popup)
{
    CStream* stream = CurrentStream();
    // While a recording runs, none of the three modes can be started; the early return keeps the
    // rules below from enabling them again.
    if (stream && stream->IsRecording()) {
        for (const int id : {PanelMsg::ID_RECORD_CURRENT_SONG, PanelMsg::ID_RECORD_CONTINUOUSLY,
                             PanelMsg::ID_RECORD_CONTINUOUSLY_SPLIT})
            SetItemsState(popup, id, false);
        return;
    }
    for (const int id : {PanelMsg::ID_RECORD_CONTINUOUSLY, PanelMsg::ID_RECORD_CONTINUOUSLY_SPLIT})
        SetItemsState(popup, id, true);
    // Only a stream that names its songs has a current song to record.
    const CSong* song = stream && !IsLocalFile(stream) ? &stream->GetCurrentSong() : nullptr;
    // An artist or a title alone is enough. Without a stream, or with a local file, there is no
    // song and the item is greyed.
    SetItemsState(popup, PanelMsg::ID_RECORD_CURRENT_SONG,
                  song && (!song->GetArtist().isEmpty() || !song->GetTitle().isEmpty()));
}

void CMainFrame::BuildAutoRotateMenu(QMenu* popup)
{
    CMainDlg* panel = GetPanel();
    // Without a panel the item is shown unticked.
    SetItemsChecked(popup, frame::ID_AUTO_ROTATE, panel && panel->IsAutoRotate());
}

void CMainFrame::BuildEditMenu(QMenu* popup)
{
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    // The clipboard may hand out no data at all, so the pointer is tested first.
    SetItemsState(popup, frame::ID_PASTE, data && (data->hasImage() || data->hasText()));
}

void CMainFrame::BuildTrayResourceMenu(QMenu* popup)
{
    CMainDlg* panel = GetPanel();
    SetItemsChecked(popup, frame::ID_MUTE_TOGGLE, panel && panel->IsMuted());
}

void CMainFrame::BuildRandomFavoriteMenu(QMenu* popup)
{
    // The text is fetched at each opening, so it follows a change of the language.
    for (QAction* action : popup->actions()) {
        if (GetActionCommandId(action) == win::UINT(frame::ID_RANDOM_FAVORITE))
            action->setText(GetLangManager().GetString(QString::fromLatin1(navtree::kKeyFavorites)));
    }
}

// ---- Commands of the entries ----

void CMainFrame::OnHistoryView(int view)
{
    ShowPanelView(view, true);
}

void CMainFrame::OnProfile(int commandId)
{
    // The handler exists for the whole id range, but only ids listed at the last opening have a
    // name here.
    auto entry = m_profileCommands.find(commandId);
    if (entry == m_profileCommands.end())
        return;
    if (!streams::StreamSettings().OpenProfile(entry->second))
        ShowUserMessageBox(QString(), MenuText(frame::L_MESS_FAILED_OPEN_PROFILE), EMessageBoxIcon::Error);
}

void CMainFrame::OnGroupBy(int commandId)
{
    auto entry = std::find_if(m_groupByEntries.begin(), m_groupByEntries.end(),
                              [commandId](const CGroupByMenuEntry& e) { return e.commandId == commandId; });
    CMainDlg* panel = GetPanel();
    if (entry == m_groupByEntries.end() || !panel || !panel->GetStationsList())
        return;
    panel->GetStationsList()->GroupByColumn(entry->column);
}

void CMainFrame::OnNetwork(int commandId)
{
    const CNetwork* site = nullptr;
    // The live list is searched rather than a table from the last build, so a site removed since
    // the menu was filled leads to the message below instead of a stale pointer.
    for (const std::unique_ptr<CNetwork>& entry : streams::StreamSettings().GetNetworks())
        if (int(entry->m_menuId) == commandId)
            site = entry.get();
    if (!site) {
        ShowUserMessageBox(QString(), MenuText(frame::L_MESS_NOTHING_FOUND), EMessageBoxIcon::Information);
        return;
    }
    OpenWebAddress(site->m_url, false);
}

void CMainFrame::OnLayout(int commandId)
{
    auto entry = m_layoutFiles.find(commandId);
    if (entry == m_layoutFiles.end())
        return;
    CAppSettings& settings = streams::StreamSettings();
    // The setting changes before the panel is told to refresh, so that a refresh reading it gets
    // the new layout. Saving comes last.
    settings.SetHtmlMain(entry->second);
    SendToPanel(PanelMsg::UM_INFO_PAGE_REFRESH, 1, 0);
    settings.Save();
}

void CMainFrame::OnAutoRotate()
{
    CMainDlg* panel = GetPanel();
    if (!panel)
        return;
    const bool wasOn = panel->IsAutoRotate();
    // Switching off works whatever the interval is; only switching on needs one that is not 0.
    if (wasOn || streams::StreamSettings().GetAutoRotateInterval() != 0) {
        panel->SetAutoRotate(!wasOn);
        return;
    }
    // Rotating every 0 minutes would never move on: the person is told to set an interval first.
    ShowUserMessageBox(QString(), MenuText(frame::L_MESS_NO_TIME_INTERVAL), EMessageBoxIcon::Information);
}

void CMainFrame::OnCustomBoost(int commandId)
{
    // The entry's place names the preset; the panel takes the preset's own level (4, 5 or 6).
    const CBassCompressor* preset =
        streams::StreamSettings().GetCustomCompressor(commandId - frame::ID_FIRST_CUSTOM_BOOST);
    if (preset)
        ApplyBoost(int(preset->m_presetId));
}
