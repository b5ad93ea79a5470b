/*
 * Builds the navigation tree and fills its branches when they are first opened, from the
 * databases, list files, settings, plug-in host and saved searches. Rebuild lays down the fixed
 * nodes and keeps them in m_fixed by kind. OnItemExpand passes an unread node to FillChildren,
 * which picks the reader by the node's kind, and a result of 0 marks the node's data as filled.
 * ClearChildren takes that mark away, so refreshes and language changes clear a branch and let it
 * be read again. It also forgets nodes held in m_tvCountries, so it must run before a branch is
 * removed.
 */
#include "mainwindow/navtree/genre_tree_ctrl.h"

#include <QtCore/QDir>
#include <QtWidgets/QApplication>

#include "audio/stream_services.h"
#include "core/lang/lang_manager.h"
#include "core/settings/app_folders.h"
#include "core/settings/app_settings.h"
#include "mainwindow/effects/plugin_host.h"
#include "mainwindow/navtree/search_dlg.h"
#include "mainwindow/navtree/search_item.h"
#include "platform/dao/dao_exception.h"
#include "stations/base_database.h"
#include "stations/country_codes_file.h"
#include "stations/country_record_set.h"
#include "stations/db_stations.h"
#include "stations/fav_folders_record_set.h"
#include "stations/genre_file.h"
#include "stations/network_record_set.h"
#include "stations/station_services.h"
#include "stations/tv_station_count_record_set.h"
#include "stations/tv_stations_record_set.h"
#include "uiframework/ui_functions.h"

using namespace navtree;

namespace {

QString Text(const char* key)
{
    return GetLangManager().GetString(QString::fromLatin1(key));
}

// The wait cursor for as long as a fill runs.
class CWaitCursor
{
public:
    // Qt keeps override cursors on a stack, so these objects may be nested, as when FillChildren
    // calls RefreshFavoriteFolders: each one takes off only its own cursor.
    CWaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~CWaitCursor() { QApplication::restoreOverrideCursor(); }
    // A copy would restore the cursor a second time and upset that stack, so copying is ruled out.
    CWaitCursor(const CWaitCursor&) = delete;
    CWaitCursor& operator=(const CWaitCursor&) = delete;
};

} // namespace

CGenreTreeCtrl::CGenreTreeCtrl(QWidget* parent)
    : CUITreeCtrl(true, parent)
{
    setHeaderHidden(true);
    CLangManager& lang = GetLangManager();
    const std::pair<int, const char*> keys[] = {
        {ID_PLUGIN_OPEN, "ID_PLUGIN_OPEN"},
        {ID_PLUGIN_CLOSE, "ID_PLUGIN_CLOSE"},
        {ID_PLUGIN_CONFIGURE, "ID_PLUGIN_CONFIGURE"},
        {ID_STATIONS_PROPERTIES, "ID_STATIONS_PROPERTIES"},
        {ID_TVSTATION_ADDNEW, "ID_TVSTATION_ADDNEW"},
        {ID_RENAME_TREE_ITEM, "ID_RENAME_TREE_ITEM"},
        {ID_FAVS_NEW_FOLDER, "ID_FAVS_NEW_FOLDER"},
        {ID_DELETE_FAV_FOLDER, "ID_DELETE_FAV_FOLDER"},
        {ID_FAVS_RENAME_FOLDER, "ID_FAVS_RENAME_FOLDER"},
        {ID_REFRESH, "ID_REFRESH"},
        {ID_HISTORY_CLEAR, "ID_HISTORY_CLEAR"},
        {ID_NEW_WEBSITE, "ID_NEW_WEBSITE"},
        {ID_EDIT_WEBSITE, "ID_EDIT_WEBSITE"},
        {ID_KEYWORDS_REFRESH, "ID_KEYWORDS_REFRESH"},
    };
    // Each command id is tied to the key of its text in the language files.
    for (const auto& [command, key] : keys)
        lang.SetCommandKey(win::UINT(command), QString::fromLatin1(key));
    // The qualified name says which version runs: during construction an override in a derived
    // class would not be reached.
    CGenreTreeCtrl::InitControl();
}

CGenreTreeCtrl::~CGenreTreeCtrl()
{
    // The nodes are deleted here in the body, while the members still exist; m_searchDlg is
    // destroyed only afterwards.
    DestroyTarget();
    // The saved searches outlive the nodes that point at them.
    Model().Delete(TVI_ROOT);
}

void CGenreTreeCtrl::InitControl()
{
    // The base is set up first, because Rebuild already inserts nodes and icons.
    CUITreeCtrl::InitControl();
    SetDeletePrompt(Text(kKeyDeleteItem));
    Rebuild();
}

// Settings given to the tree take precedence. Without them the shared stream settings are used, so
// callers always get a valid reference.
CAppSettings& CGenreTreeCtrl::Settings()
{
    return m_settings ? *m_settings : streams::StreamSettings();
}

// A country file lent to the tree is used if there is one. Otherwise the tree loads its own copy
// on first need and keeps it, so the list is read from disk once.
COUNTRIES::CCountryCodesFile& CGenreTreeCtrl::Countries()
{
    if (m_countries)
        return *m_countries;
    if (!m_ownCountries) {
        m_ownCountries = std::make_unique<COUNTRIES::CCountryCodesFile>();
        m_ownCountries->Load(GetProgramListsFolder() + QStringLiteral("countries.txt"));
    }
    return *m_ownCountries;
}

// The dialog is made on first use and then kept, because the nodes below Keywords point at
// searches it handed out. Replacing it while such nodes exist would leave them with dead pointers.
CSearchDlg& CGenreTreeCtrl::GetSearchDlg()
{
    if (!m_searchDlg)
        m_searchDlg = std::make_unique<CSearchDlg>(this);
    return *m_searchDlg;
}

// An icon that cannot be added gives a negative index, and the default image takes its place.
int CGenreTreeCtrl::Icon(int resourceId)
{
    const int index = AddIconResource(resourceId);
    return index < 0 ? m_defaultImage : index;
}

// Inserts a node together with its CTreeItemData, which holds the kind that menus, selection and
// filling go by. On success the node's record owns the data through CreateItemRecord. On failure
// no node has taken it, so it is deleted here.
HTREEITEM CGenreTreeCtrl::InsertNode(HTREEITEM parent, const QString& text, int kind, HTREEITEM after, int image,
                                     bool children, CSearchItem* search)
{
    auto* data = new CTreeItemData(kind, search);
    HTREEITEM item = InsertItem(parent, text, data, after, image, image, children);
    if (!item)
        delete data;
    return item;
}

std::unique_ptr<CUIListCtrlData> CGenreTreeCtrl::CreateItemRecord(void* userData, HTREEITEM)
{
    // The cast back from void* is valid only if the pointer was a CTreeItemData, so nodes of this
    // tree must be added through InsertNode.
    auto record = std::make_unique<CUIListCtrlData>(1);
    // The node's record owns its data, so the data goes with the node.
    record->SetUserData(static_cast<CTreeItemData*>(userData), true);
    return record;
}

CTreeItemData* CGenreTreeCtrl::GetNodeData(HTREEITEM item) const
{
    return item ? static_cast<CTreeItemData*>(GetItemUserData(item)) : nullptr;
}

// Gives 0 for a null item or one without data, so callers can compare kinds without testing the
// item first.
int CGenreTreeCtrl::GetNodeKind(HTREEITEM item) const
{
    const CTreeItemData* data = GetNodeData(item);
    return data ? data->m_kind : 0;
}

HTREEITEM CGenreTreeCtrl::GetFixedNode(int kind) const
{
    const auto found = m_fixed.find(kind);
    // The map may still hold a node that was since deleted. The model is asked before the pointer
    // is handed out, so callers get a live node or null.
    return found != m_fixed.end() && Model().Contains(found->second) ? found->second : nullptr;
}

QString CGenreTreeCtrl::FixedLabel(int kind) const
{
    switch (kind) {
    case kKindRadioStations: return Text(kKeyRadioStations);
    case kKindGenres:
    case kKindTVGenres: return Text(kKeyGenres);
    // Both texts are given to one arg call, so a percent sign inside a translation is not taken
    // for a place marker.
    case kKindPopularGenres: return QStringLiteral("%1 %2").arg(Text(kKeyPopular), Text(kKeyGenres));
    case kKindNetworks: return Text(kKeyNetwork);
    case kKindRegions:
    case kKindTVRegions: return Text(kKeyRegion);
    case kKindPresets: return Text(kKeyPresets);
    case kKindTV: return Text(kKeyTV);
    case kKindFavorites: return Text(kKeyFavorites);
    case kKindHistory: return Text(kKeyHistory);
    case kKindTopTen: return Text(kKeyTopTen);
    case kKindSongHistory: return Text(kKeySongHistory);
    case kKindCurrentlyPlaying: return Text(kKeyCurrentlyPlayingFirst);
    case kKindPlayingList: return Text(kKeyPlayingList);
    case kKindRecordings: return Text(kKeyRecordings);
    case kKindWebSites: return Text(kKeyWebSites);
    case kKindWinampPlugins: return Text(kKeyWinampPlugins);
    case kKindKeywords: return Text(kKeyKeywords);
    default: return {};
    }
}

// Here 0 means that the kind has no icon. InsertFixed turns it into the image index -1 and does
// not look up a resource.
int CGenreTreeCtrl::FixedIcon(int kind) const
{
    switch (kind) {
    case kKindRadioStations:
    case kKindTopTen: return kIconStations;
    case kKindNetworks: return kIconNetwork;
    case kKindRegions:
    case kKindTVRegions: return kIconRegion;
    case kKindPresets: return kIconPresets;
    case kKindTV: return kIconTV;
    case kKindFavorites: return kIconFavorites;
    case kKindHistory: return kIconHistory;
    case kKindSongHistory: return kIconSongHistory;
    case kKindCurrentlyPlaying: return kIconPlaying;
    case kKindPlayingList: return kIconPlayingList;
    case kKindRecordings: return kIconRecordings;
    case kKindWebSites: return kIconWebSite;
    case kKindWinampPlugins: return kIconPlugins;
    case kKindKeywords: return kIconSearch;
    default: return 0;
    }
}

// Kinds that show an expand button before they have any child. Without the button the person could
// not open them, and their children would not be read.
bool CGenreTreeCtrl::FixedHasChildren(int kind) const
{
    switch (kind) {
    case kKindGenres:
    case kKindPopularGenres:
    case kKindNetworks:
    case kKindRegions:
    case kKindTV:
    case kKindFavorites:
    case kKindCurrentlyPlaying:
    case kKindRecordings:
    case kKindWebSites:
    case kKindWinampPlugins:
    case kKindKeywords: return true;
    default: return false;
    }
}

// Inserts a node whose label, icon and button follow from its kind alone, and records it in
// m_fixed. There is one entry per kind, so a later insert of the same kind replaces the earlier
// one.
HTREEITEM CGenreTreeCtrl::InsertFixed(HTREEITEM parent, int kind, HTREEITEM after)
{
    const int icon = FixedIcon(kind);
    HTREEITEM item = InsertNode(parent, FixedLabel(kind), kind, after, icon ? Icon(icon) : -1, FixedHasChildren(kind));
    m_fixed[kind] = item;
    return item;
}

// Throws the whole tree away and lays down the fixed nodes again. Branches that were read before
// must be opened again to be filled, apart from those whose children are placed here.
void CGenreTreeCtrl::Rebuild()
{
    CWaitCursor wait;
    Model().Delete(TVI_ROOT);
    // These members hold pointers to the nodes just deleted, so they are emptied before new nodes
    // are made.
    m_fixed.clear();
    m_tvCountries.clear();
    m_startedDsp = nullptr;
    HTREEITEM radio = InsertFixed(TVI_ROOT, kKindRadioStations);
    InsertFixed(TVI_ROOT, kKindTV);
    for (int kind : {kKindGenres, kKindPopularGenres, kKindNetworks, kKindRegions, kKindPresets})
        InsertFixed(radio, kind);
    InsertFixed(TVI_ROOT, kKindFavorites);
    HTREEITEM history = InsertFixed(TVI_ROOT, kKindHistory);
    InsertFixed(history, kKindTopTen, TVI_SORT);
    InsertFixed(history, kKindSongHistory, TVI_SORT);
    HTREEITEM playing = InsertFixed(TVI_ROOT, kKindCurrentlyPlaying);
    InsertFixed(playing, kKindPlayingList, TVI_SORT);
    // Currently Playing lists its one child at once: it has nothing to read.
    GetNodeData(playing)->m_filled = true;
    for (int kind : {kKindRecordings, kKindWebSites, kKindWinampPlugins, kKindKeywords})
        InsertFixed(TVI_ROOT, kind);
    // Opening this node reads nothing: OnItemExpand passes it over, as its children were placed
    // above.
    Expand(radio, tree::TVE_EXPAND);
}

// Gives the fixed nodes their labels in the new language without rebuilding the tree, so branches
// that hold no translated names keep their children.
void CGenreTreeCtrl::UpdateLanguage()
{
    for (const auto& [kind, item] : m_fixed) {
        // An entry can outlast its node, so a deleted one is skipped.
        if (!Model().Contains(item))
            continue;
        QString label = FixedLabel(kind);
        if (kind == kKindRadioStations)
            label = Text(kKeyStations);
        else if (kind == kKindCurrentlyPlaying)
            label = Text(kKeyCurrentlyPlaying);
        SetItemText(item, label);
    }
    // Region and TV hold translated region and country names: they are read again on their next expansion.
    for (int kind : {kKindRegions, kKindTV}) {
        if (HTREEITEM item = GetFixedNode(kind)) {
            // The node is closed before its children go, so that the next opening is a real
            // expansion and starts the read. ClearChildren takes back the filled mark, and the
            // button is set so the empty node can be opened.
            Expand(item, tree::TVE_COLLAPSE);
            ClearChildren(item);
            item->hasChildrenButton = true;
        }
    }
    SetDeletePrompt(Text(kKeyDeleteItem));
}

// Deletes a node's children and marks it as unread. References to the nodes that are about to go
// are dropped first, while the nodes can still be compared and walked.
void CGenreTreeCtrl::ClearChildren(HTREEITEM item)
{
    while (HTREEITEM child = GetChildItem(item)) {
        if (child == m_startedDsp)
            m_startedDsp = nullptr;
        for (auto it = m_tvCountries.begin(); it != m_tvCountries.end();) {
            // An entry goes if its node is the child itself or lies anywhere below it. Erasing
            // returns the next position, so the iterator is advanced only when nothing was erased.
            if (it->second == child || IsDescendantOf(it->second, child))
                it = m_tvCountries.erase(it);
            else
                ++it;
        }
        CUITreeCtrl::DeleteItem(child);
    }
    // With the mark gone, the next expansion reads the node again.
    if (CTreeItemData* data = GetNodeData(item))
        data->m_filled = false;
}

int CGenreTreeCtrl::OnItemExpand(HTREEITEM item, bool)
{
    CTreeItemData* data = GetNodeData(item);
    // Radio Stations is named here because its children come from Rebuild and it is not marked as
    // filled there. Nodes that are filled are not read twice, which would double their children.
    if (!data || data->m_filled || item == GetFixedNode(kKindRadioStations))
        return 0;
    // The result is 0 for a completed read, and it is also handed back to the base class.
    const int result = FillChildren(item);
    // A failed read is tried again on the next expansion.
    data->m_filled = result == 0;
    return result;
}

// Finds the image index of a country's flag, or -1 if it has none. The -1 is cached as well, so a
// country without a flag is looked up only once, and callers put their own icon in its place.
int CGenreTreeCtrl::GetFlagImage(const QString& country)
{
    const auto cached = m_flagImages.find(country);
    if (cached != m_flagImages.end())
        return cached->second;
    int index = -1;
    const QImage flag = Countries().GetCountryFlag(country);
    if (!flag.isNull())
        index = AddIcon(QIcon(QPixmap::fromImage(flag)));
    m_flagImages[country] = index;
    return index;
}

// Reads the children of one node, chosen by its kind. It returns 0 when the read is done and 1
// when it failed. Kinds without a case have nothing to read and also give 0, so they count as
// filled.
int CGenreTreeCtrl::FillChildren(HTREEITEM item)
{
    CWaitCursor wait;
    switch (GetNodeKind(item)) {
    case kKindRegions: return FillRegions(item, kKindRegion);
    case kKindTVRegions: return FillRegions(item, kKindTVRegion);
    case kKindRegion: return FillRegion(item);
    case kKindTVRegion: return FillTVRegion(item);
    case kKindNetworks: {
        try {
            CNetworkRecordSet set;
            set.Open();
            for (; !set.IsEOF(); set.MoveNext()) {
                const QString name = set.GetStation().m_network;
                if (!name.isEmpty())
                    InsertNode(item, name, kKindNetwork, TVI_SORT, Icon(kIconNetwork));
            }
        } catch (const dao::CDaoException& error) {
            ReportDaoException(error, QString(), nullptr, true);
            // The names inserted before the error are removed, otherwise the next attempt would
            // add them a second time.
            ClearChildren(item);
            return 1;
        }
        return 0;
    }
    case kKindGenres: return FillGenres(item);
    case kKindPopularGenres: {
        CGenreFile genres;
        // Returning 1 leaves the node unread, so a list that cannot be loaded now is tried again
        // later.
        if (!genres.Load(GetProgramListsFolder() + QStringLiteral("populargenres.txt")))
            return 1;
        for (const QString& genre : genres.GetGenres())
            InsertNode(item, genre, kKindSubGenre, TVI_SORT);
        return 0;
    }
    case kKindRecordings:
        // Recordings has this single child; the disk is read only when that one is opened.
        InsertNode(item, Text(kKeyRecsByFolder), kKindRecordingsByFolder, TVI_SORT, Icon(kIconRecordings), true);
        return 0;
    case kKindRecordingsByFolder: FillRecordingFolders(item); return 0;
    case kKindWinampPlugins:
        InsertNode(item, QString::fromLatin1(kDspNodeText), kKindWinampDsp, TVI_SORT, Icon(kIconDsp), true);
        InsertNode(item, QString::fromLatin1(kVisNodeText), kKindWinampVis, TVI_SORT, Icon(kIconPlugins), true);
        return 0;
    case kKindWinampDsp: FillDspPlugins(item); return 0;
    case kKindWinampVis: FillVisPlugins(item); return 0;
    case kKindFavorites: RefreshFavoriteFolders(false); return 0;
    case kKindWebSites: FillWebSites(item); return 0;
    case kKindCountryWithStates: {
        // The label is in the current language, while the country list is keyed by name, so the
        // key is looked up first. The states then share the country's flag.
        const QString key = GetLangManager().FindCountryKey(item->text);
        const COUNTRIES::CCountryCode* country = Countries().Find(key);
        if (country && country->m_states) {
            const int flag = GetFlagImage(key);
            for (const COUNTRIES::CCountryState& state : *country->m_states)
                InsertNode(item, state.m_name, kKindState, TVI_SORT, flag >= 0 ? flag : Icon(kIconRegion));
        }
        return 0;
    }
    case kKindTV:
        InsertNode(item, Text(kKeyGenres), kKindTVGenres, TVI_SORT, -1, true);
        InsertNode(item, Text(kKeyRegion), kKindTVRegions, TVI_SORT, Icon(kIconRegion), true);
        return 0;
    case kKindTVGenres: return FillTVGenres(item);
    case kKindTVGenre: return FillTVGenre(item);
    case kKindTVCountryWithStates: return FillTVStates(item);
    case kKindKeywords: FillKeywords(item); return 0;
    default: return 0;
    }
}

// Serves the radio and the TV branch; childKind decides which of the two later fills the region.
// The label is the translated name, and FillRegion and FillTVRegion turn it back into the key with
// FindRegionKey.
int CGenreTreeCtrl::FillRegions(HTREEITEM item, int childKind)
{
    CLangManager& lang = GetLangManager();
    for (const auto& [key, region] : Countries().GetRegions()) {
        if (!key.isEmpty())
            InsertNode(item, lang.GetRegionName(key), childKind, TVI_SORT, Icon(kIconRegion), true);
    }
    return 0;
}

// Lists the region's countries that have at least one station. The countries come from the country
// list and not from the database, so there is one count per country of the region.
int CGenreTreeCtrl::FillRegion(HTREEITEM item)
{
    CLangManager& lang = GetLangManager();
    const QString region = lang.FindRegionKey(item->text);
    try {
        // One open file for every country's count: a set that opens its own file opens it again for each.
        CBaseDatabase database;
        database.Open(stations::GetStationServices().databaseFile(kDatabaseStations), false, false);
        CCountryRecordSet count(&database);
        count.m_countMode = true;
        for (const auto& [name, country] : Countries().GetCountries()) {
            if (country->m_regionKey != region)
                continue;
            // The country is set before the set is opened, so for each further country it must be
            // closed and opened again.
            if (count.IsOpen())
                count.Close();
            count.GetStation().m_country = name;
            count.Open();
            // Countries without stations are left out. One with a count of 3 is shown, one with 0
            // is not.
            if (count.GetCount(false) <= 0)
                continue;
            const int flag = GetFlagImage(name);
            // A country with states gets its own kind and an expand button, so that opening it
            // lists the states. Others are plain end nodes.
            InsertNode(item, lang.GetCountryName(name), country->HasStates() ? kKindCountryWithStates : kKindCountry,
                       TVI_SORT, flag >= 0 ? flag : Icon(kIconRegion), country->HasStates());
        }
    } catch (const dao::CDaoException& error) {
        ReportDaoException(error, QStringLiteral("Failed to get countries"), nullptr, true);
        ClearChildren(item);
        return 1;
    }
    return 0;
}

// Does for TV what FillRegion does for radio, with its own count set. The labels are the country
// names as the list keys them, without translation, so FillTVStates can use a label directly as
// the country.
int CGenreTreeCtrl::FillTVRegion(HTREEITEM item)
{
    const QString region = GetLangManager().FindRegionKey(item->text);
    try {
        CTVStationCountRecordSet count;
        for (const auto& [name, country] : Countries().GetCountries()) {
            if (country->m_regionKey != region)
                continue;
            count.GetStation().m_country = name;
            if (count.GetCount(true) <= 0)
                continue;
            const int flag = GetFlagImage(name);
            InsertNode(item, name, country->HasStates() ? kKindTVCountryWithStates : kKindTVCountry, TVI_SORT,
                       flag >= 0 ? flag : Icon(kIconTV), country->HasStates());
        }
    } catch (const dao::CDaoException& error) {
        ReportDaoException(error, QStringLiteral("Failed to get countries"), nullptr, true);
        // The partial list is dropped, so the retry starts from an empty node.
        ClearChildren(item);
        return 1;
    }
    return 0;
}

int CGenreTreeCtrl::FillGenres(HTREEITEM item)
{
    CGenreFile genres;
    if (!genres.Load(GetProgramListsFolder() + QStringLiteral("genres.txt")))
        return 1;
    // Sub-genre lines before the first genre have no genre to go under: GetGenreTree leaves them out.
    for (const CGenreFile::CGenre& genre : genres.GetGenreTree()) {
        // Both levels come from one file and are inserted in one go.
        HTREEITEM node = InsertNode(item, genre.m_name, kKindGenre, TVI_SORT);
        for (const QString& sub : genre.m_subGenres)
            InsertNode(node, sub, kKindSubGenre, TVI_SORT);
        // The genre's children are already in place, so the mark keeps an expansion from reading
        // it again.
        if (CTreeItemData* data = GetNodeData(node))
            data->m_filled = true;
    }
    return 0;
}

int CGenreTreeCtrl::FillTVGenres(HTREEITEM item)
{
    // This node does not depend on the table, so it is there even when no station has a genre.
    // After a failed read it is removed with the others, and the next attempt adds it anew.
    InsertNode(item, Text(kKeyOther), kKindTVGenre, TVI_FIRST, -1, true);
    try {
        CTVStationsRecordSet set;
        set.m_nSearchMode = CTVStationsRecordSet::kSearchGenres;
        set.Open();
        for (; !set.IsEOF(); set.MoveNext()) {
            const QString genre = set.GetStation().m_genre;
            if (!genre.isEmpty())
                InsertNode(item, genre, kKindTVGenre, TVI_SORT, -1, true);
        }
    } catch (const dao::CDaoException& error) {
        ReportDaoException(error, QString(), nullptr, true);
        ClearChildren(item);
        return 1;
    }
    return 0;
}

// Lists the countries of one TV genre. The node's label is the genre to search for, and mode and
// genre must both be set before Open.
int CGenreTreeCtrl::FillTVGenre(HTREEITEM item)
{
    try {
        CTVStationsRecordSet set;
        set.m_nSearchMode = CTVStationsRecordSet::kSearchCountries;
        set.GetStation().m_genre = item->text;
        set.Open();
        for (; !set.IsEOF(); set.MoveNext()) {
            const QString country = set.GetStation().m_country;
            const int flag = GetFlagImage(country);
            InsertNode(item, country, kKindTVGenreCountry, TVI_SORT, flag >= 0 ? flag : Icon(kIconTV));
        }
    } catch (const dao::CDaoException& error) {
        ReportDaoException(error, QString(), nullptr, true);
        ClearChildren(item);
        return 1;
    }
    return 0;
}

int CGenreTreeCtrl::FillTVStates(HTREEITEM item)
{
    CDBStations db;
    CBaseStations<CStation> states;
    // Nothing has been inserted at this point, so a failed read needs no clearing.
    if (!db.GetTVStatesOfCountry(states, item->text))
        return 1;
    for (int i = 0; i < states.GetSize(); ++i) {
        const CStation* station = states.GetAt(i);
        // Stations without a state would give a node with an empty label.
        if (station->m_countryState.isEmpty())
            continue;
        const int flag = GetFlagImage(item->text);
        InsertNode(item, station->m_countryState, kKindTVState, TVI_SORT, flag >= 0 ? flag : Icon(kIconTV));
    }
    return 0;
}

// Lists the enabled web sites. It is called for an expansion and also directly after the list has
// changed, so it clears the old nodes first and sets the filled mark itself.
void CGenreTreeCtrl::FillWebSites(HTREEITEM item)
{
    ClearChildren(item);
    const QString favicons = Settings().GetImageFolder(6);
    for (const std::unique_ptr<CNetwork>& site : Settings().GetNetworks()) {
        if (!site || !site->m_enabled)
            continue;
        // The icon is loaded once and kept in the site's entry, so later fills do not read it
        // again.
        if (site->m_icon.isNull())
            site->LoadFavIcon(favicons);
        int image = site->m_icon.isNull() ? -1 : AddIcon(site->m_icon);
        // Covers both a site without an icon and an icon that could not be added.
        if (image < 0)
            image = Icon(kIconWebSite);
        // The site's menu id serves as the node's kind. OpenWebSite and EditWebSite find the
        // settings entry by this number, so it must stay as it is.
        InsertNode(item, site->m_name, int(site->m_menuId), TVI_SORT, image);
    }
    if (CTreeItemData* data = GetNodeData(item))
        data->m_filled = true;
}

void CGenreTreeCtrl::FillRecordingFolders(HTREEITEM item)
{
    const QDir folder(Settings().GetText(kSettingRecordingPath));
    // Only the folders directly below the recording path are listed. The label must stay the plain
    // folder name, since AddRecordingsToPlaylist builds the path from it.
    for (const QString& name : folder.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name))
        InsertNode(item, name, kKindRecordingFolder, TVI_SORT);
}

void CGenreTreeCtrl::FillDspPlugins(HTREEITEM item)
{
    if (!m_pluginHost)
        return;
    // The base name without the last extension is the node's only link to the file.
    // IsCurrentPlugin and PluginCommand both compare against it, so the label must not be made
    // prettier or translated.
    for (const QString& path : m_pluginHost->FindDspPlugins(true))
        InsertNode(item, QFileInfo(path).completeBaseName(), kKindDspPlugin, TVI_SORT, Icon(kIconDsp));
}

void CGenreTreeCtrl::FillVisPlugins(HTREEITEM item)
{
    if (!m_pluginHost)
        return;
    for (const QString& path : m_pluginHost->FindVisPlugins(true))
        InsertNode(item, QFileInfo(path).completeBaseName(), kKindVisPlugin, TVI_SORT, Icon(kIconPlugins));
}

void CGenreTreeCtrl::FillKeywords(HTREEITEM item)
{
    for (CSearchItem* search : GetSearchDlg().LoadSavedSearches()) {
        // The node gets a pointer to the search and does not own it. Searches without a name are
        // not shown.
        if (!search->m_text.isEmpty())
            InsertNode(item, search->m_text, kKindSavedSearch, TVI_SORT, Icon(kIconSearch), false, search);
    }
}

// Reads the favourite folders again. With onlyIfFilled a node that was not opened and has no
// children is left alone, as its first expansion reads the folders anyway. With false the read
// always runs if the node exists, which is how FillChildren uses it.
void CGenreTreeCtrl::RefreshFavoriteFolders(bool onlyIfFilled)
{
    HTREEITEM favorites = GetFixedNode(kKindFavorites);
    // A node once opened counts as filled even without folders: its first folder shows at once.
    const CTreeItemData* filled = favorites ? GetNodeData(favorites) : nullptr;
    if (!favorites || (onlyIfFilled && !(filled && filled->m_filled) && !GetChildItem(favorites)))
        return;
    CWaitCursor wait;
    ClearChildren(favorites);
    CFavFoldersRecordSet set;
    QList<CFavFolder> folders;
    if (!set.GetFolders(folders, true))
        return;
    for (const CFavFolder& folder : folders) {
        if (!folder.m_name.isEmpty())
            InsertNode(favorites, folder.m_name, kKindFavFolder, TVI_SORT);
    }
    // The mark is set here because the method may run without an expansion, and OnItemExpand would
    // then read the folders a second time.
    if (CTreeItemData* data = GetNodeData(favorites))
        data->m_filled = true;
}

void CGenreTreeCtrl::RefreshWebSites()
{
    HTREEITEM sites = GetFixedNode(kKindWebSites);
    const CTreeItemData* data = GetNodeData(sites);
    // A node that was not opened yet needs no refresh. This also covers a missing node, for which
    // GetNodeData gives null.
    if (!data || !data->m_filled)
        return;
    FillWebSites(sites);
    Expand(sites, tree::TVE_EXPAND);
}

// Replaces one fixed node with a fresh one and opens it, so its children are read again. Only
// Favorites, TV and Keywords can be replaced alone; for any other kind the whole tree is rebuilt.
// Pointers to the old node or to anything below it are not valid afterwards.
void CGenreTreeCtrl::RefreshNode(HTREEITEM item, int kind)
{
    if (kind != kKindFavorites && kind != kKindTV && kind != kKindKeywords) {
        Rebuild();
        return;
    }
    HTREEITEM old = item ? item : GetFixedNode(kind);
    HTREEITEM parent = TVI_ROOT;
    HTREEITEM after = TVI_LAST;
    if (old) {
        // The node comes back where it was, not at the end of the tree.
        parent = GetParentItem(old) ? GetParentItem(old) : TVI_ROOT;
        // The loop stops at the old node with the sibling before it in after. If TV stands behind
        // Radio Stations, after ends as Radio Stations; if the old node is the first child, it
        // stays TVI_FIRST.
        after = TVI_FIRST;
        for (HTREEITEM child = GetChildItem(parent == TVI_ROOT ? nullptr : parent); child && child != old;
             child = GetNextSiblingItem(child))
            after = child;
        // The entry is removed while the node still exists, because GetFixedNode gives only live
        // nodes and the comparison would fail later.
        if (old == GetFixedNode(kind))
            m_fixed.erase(kind);
        // Clearing first lets ClearChildren drop the m_tvCountries entries below this node.
        ClearChildren(old);
        CUITreeCtrl::DeleteItem(old);
    }
    HTREEITEM node = InsertFixed(parent, kind, after);
    // The new node is unread, so this expansion is what fills it.
    Expand(node, tree::TVE_EXPAND);
}

void CGenreTreeCtrl::SelectFavorites()
{
    // Without a Favorites node the selection stays as it is.
    if (HTREEITEM favorites = GetFixedNode(kKindFavorites))
        SelectItem(favorites);
}

// Moves the selection one level up. It returns false when nothing is selected or the selected node
// is at the top, so the caller can tell that nothing moved.
bool CGenreTreeCtrl::SelectParentOfSelection()
{
    HTREEITEM selected = GetSelectedItem();
    HTREEITEM parent = selected ? GetParentItem(selected) : nullptr;
    if (!parent)
        return false;
    SelectItem(parent);
    return true;
}
