/*
 * Fills a list control with stations and hands the station behind a row back to commands. A row's
 * record in m_rows carries its display texts; list items hold the record's address, so items must
 * be deleted before records or stations go. Database queries mostly run through ShowQuery, which
 * lists records as they arrive, while station arrays go through FillStations; both pass BeginFill,
 * AddListedRow and EndFill. Cell texts are read from the record at paint time unless a cell was
 * written itself. A full CStation is built on demand, and CompleteStation reads the columns a
 * query left out.
 */
#include "mainwindow/stations/stations_list_ctrl.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include <QtCore/QSet>
#include <QtCore/QStringList>
#include <QtCore/QTimer>
#include <QtGui/QFontMetrics>
#include <QtGui/QIcon>
#include <QtGui/QPainter>
#include <QtGui/QPixmap>
#include <QtGui/QPolygonF>

#include "audio/stream.h"
#include "core/lang/lang_manager.h"
#include "core/settings/app_settings.h"
#include "core/system/status_text.h"
#include "core/system/wait_cursor.h"
#include "core/threads/batch_pipe.h"
#include "mainwindow/app_constants.h"
#include "mainwindow/kv_streamer_app.h"
#include "mainwindow/main_dlg.h"
#include "mainwindow/main_dlg_messages.h"
#include "mainwindow/stations/online_directory.h"
#include "mainwindow/stations/stations_list_constants.h"
#include "recording/encoder_command.h"
#include "stations/country_code.h"
#include "stations/station.h"
#include "stations/station_services.h"
#include "stations/stations_record_set.h"
#include "stations/stations_record_set1.h"
#include "stations/tv_station.h"
#include "uiframework/lists/list_constants.h"
#include "uiframework/lists/ui_od_list_tree_view.h"

using namespace stationlist;

namespace {

// Stride in bytes of the prefetch loop in ShowQuery: a record of 200 bytes would be asked for at
// offsets 0, 64, 128 and 192. The value affects speed, not results, because a prefetch changes no
// data.
constexpr size_t kCacheLine = 64;

// The columns in the order they are made: caption key, station column, content type.
struct CColumnSpec
{
    const char* key;
    int field;
    int type;
};
// The position in this table is what ties a caption and content type to a column member:
// InitControl and UpdateLanguage walk it in step with their own arrays of member pointers. Insert,
// remove or move an entry in the three places together, or a member receives another column's
// index.
constexpr CColumnSpec kColumns[] = {
    {"COL_NAME", CStation::ColName, lists::kColumnText},
    {"COL_GENRE", CStation::ColGenre, lists::kColumnText},
    {"COL_COUNTRY", CStation::ColCountry, lists::kColumnText},
    {"COL_NETWORK", CStation::ColNetwork, lists::kColumnText},
    {"COL_TYPE", CStation::ColType, lists::kColumnText},
    {"COL_BITRATE", CStation::ColBitrate, lists::kColumnInteger},
    {"COL_COMMENT", CStation::ColComment, lists::kColumnText},
    {"COL_RATING", CStation::ColRating, lists::kColumnInteger},
    {"COL_PLAYED", CStation::ColPlayed, lists::kColumnInteger},
    {"COL_DATE_ADDED", CStation::ColDateAdded, lists::kColumnDateTime},
    {"COL_DATE_LAST_PLAYED", CStation::ColDateLastPlayed, lists::kColumnDateTime},
    {"COL_RECORD_TYPE", -1, lists::kColumnText},
};

constexpr int kRowIcons[] = {11008, kIconStation, 325, kIconTV, kIconDevice, 135, kIconOffline, kIconOpen,
                             kIconRecording, 183, kIconLocalSong};

// The commands whose menu texts follow the language file.
struct CCommandKey
{
    int id;
    const char* key;
};
constexpr CCommandKey kCommandKeys[] = {
    {ID_STATION_PLAY, "ID_STATION_PLAY"},
    {ID_ADD_TO_FAVS, "ID_ADD_TO_FAVS"},
    {ID_ADD_PRESET, "ID_ADD_PRESET"},
    {ID_STATION_GO_WEBSITE, "ID_STATION_GO_WEBSITE"},
    {ID_STATION_ADD_LOGO, "ID_STATION_ADD_LOGO"},
    {ID_SCHEDULE_STATION, "ID_SCHEDULE_STATION"},
    {ID_STATION_EDIT_SCHEDULE, "ID_STATION_EDIT_SCHEDULE"},
    {ID_STATION_REMOVE_SCHEDULE, "ID_STATION_REMOVE_SCHEDULE"},
    {ID_S_ADDCUSTOMTAGFORMAT, "ID_S_ADDCUSTOMTAGFORMAT"},
    {ID_S_WATCHEXTERNALLY, "ID_S_WATCHEXTERNALLY"},
    {ID_DELETE_STATION, "ID_DELETE_STATION"},
    {ID_STATION_PROPERTIES, "ID_STATION_PROPERTIES"},
    {ID_DELETE_FROM_FAVS, "ID_DELETE_FROM_FAVS"},
    {ID_DELETE_PRESET, "ID_DELETE_PRESET"},
    {ID_STATION_AUTHENTICATE, "ID_STATION_AUTHENTICATE"},
    {42839, "ID_HEADER_AUTO_SIZE"},
    {42840, "ID_HEADER_AUTO_SIZE_HEADER"},
    {42785, "ID_HEADER_EDIT_TEXT"},
    {42858, "ID_HEADER_FILTER_BY_TEXT"},
    {42855, "ID_HEADER_CLEAR_FILTER"},
    {42856, "ID_HEADER_GROUP_BY"},
    {42786, "ID_HEADER_RESET"},
    {42784, "ID_HEADER_REMOVE_COL"},
    {ID_EDIT_PASTE, "ID_EDIT_PASTE"},
    {ID_STATION_DEFAULT_LOGO, "ID_STATION_DEFAULT_LOGO"},
    {ID_STATION_CHECK_ONLINE, "ID_STATION_CHECK_ONLINE"},
    {ID_STATION_STORE_FAV_ONLINE, "ID_STATION_STORE_FAV_ONLINE"},
    {ID_DEVICE_RECORD, "ID_DEVICE_RECORD"},
    {ID_DEVICE_SCHEDULE, "ID_DEVICE_SCHEDULE"},
};

// Measuring the name column at the first fill.
constexpr int kMeasuredRows = 200;
constexpr int kNameIconRoom = 16 + 12;
constexpr int kHeaderRoom = 24;
constexpr int kCountryWidth = 100;
// The product, 86,400,000, still fits an int, so it is computed without overflow before it is
// widened. SetCellDate multiplies a day number by it, which does need 64 bits.
constexpr qint64 kMSecsPerDay = 24 * 60 * 60 * 1000;

CAppSettings& Settings()
{
    return CMainDlg::Settings();
}

// The program name of an encoder without folder and ".exe", lower case: "lame", "oggenc2", "wma".
QString EncoderProgram(const CEncoder& encoder)
{
    // Cutting at both separators handles either style of path, and lowering the case first makes
    // the ".exe" test below independent of case: "C:\Tools\LAME.EXE" becomes "lame.exe" here and
    // "lame" after the chop.
    QString name = encoder.GetName().section(u'/', -1).section(u'\\', -1).toLower();
    if (name.endsWith(QLatin1String(".exe")))
        name.chop(4);
    return name;
}

// Zero means that the encoder has no icon, which SetIconCell understands as an empty cell. "lame"
// and "wma" must match whole, while "oggenc" is a prefix so that "oggenc2" gets the same icon.
int EncoderIcon(const CEncoder& encoder)
{
    const QString program = EncoderProgram(encoder);
    if (program == QLatin1String("lame"))
        return kIconMP3;
    if (program == QLatin1String("wma"))
        return kIconWMA;
    if (program.startsWith(QLatin1String("oggenc")))
        return kIconOGG;
    return 0;
}

} // namespace

// Sets what needs no columns: menus, the profile section and the menu text keys. Columns, icons
// and group names wait for InitControl, so the column members must not be relied on before it has
// run.
CStationsListCtrl::CStationsListCtrl(QWidget* parent)
    : CBaseListCtrl(true, parent)
{
    SetHeaderMenu(true);
    SetMenuOnSubItems(true);
    SetItemMenu(kStationMenu, 0);
    SetMultiItemMenu(0);
    SetProfileSection(QString::fromLatin1(kStationsListName), true);
    RegisterMenus();
    CLangManager& lang = GetLangManager();
    for (const CCommandKey& command : kCommandKeys)
        lang.SetCommandKey(win::UINT(command.id), QString::fromLatin1(command.key));
}

CStationsListCtrl::~CStationsListCtrl()
{
    // The state is saved while this list's overrides still exist, and the rows go before their stations.
    OnDestroy();
    DeleteAllItems();
}

QString CStationsListCtrl::Text(const char* key) const
{
    return GetLangManager().GetString(QString::fromLatin1(key));
}

void CStationsListCtrl::InitControl()
{
    // A second run would add the twelve columns again and move the column members to the new ones.
    if (IsInitialised())
        return;
    CBaseListCtrl::InitControl();
    SetCellEditing(true);
    // The records of a row hold its texts, icons and a pointer to the row's record here, nothing that must go at
    // once: a new fill deletes the old ones among its own work.
    SetRecordsDeletedByTheNextFill(true);
    // These copies let OnSettingsChanged see whether a setting the row contents depend on has
    // really changed, and refill the rows only then.
    const CAppSettings& settings = Settings();
    m_showMetaData = settings.IsShowMetaDataStations();
    m_showAllFavsRoot = settings.IsShowAllFavsRootFolder();
    // Copied by value: the comparison in OnSettingsChanged needs the encoder as it was, whatever
    // the settings hold by then.
    if (const CEncoder* encoder = settings.GetDefaultEncoder())
        m_defaultEncoder = *encoder;
    for (const int icon : kRowIcons)
        LoadIconResource(icon);
    int* indexes[] = {&m_colName,    &m_colGenre,   &m_colCountry,    &m_colNetwork,
                      &m_colType,    &m_colBitrate, &m_colComment,    &m_colRating,
                      &m_colPlayed,  &m_colDateAdded, &m_colLastPlayed, &m_colRecordType};
    // The index that AddColumn returns is stored rather than assumed to equal i. The rest of the
    // code compares column numbers with these members, so a column is recognised by its member and
    // not by its place in kColumns.
    for (size_t i = 0; i < std::size(kColumns); ++i)
        *indexes[i] = AddColumn(Text(kColumns[i].key));
    // The three numbers belong to the three names that ApplyGroupNames sets for the same column,
    // in the same order; change the two together.
    SetColumnGroupRanges(m_colBitrate, 0, 24, 96);
    SetColumnGroupRanges(m_colRating, 0, 2, 4);
    SetColumnGroupRanges(m_colPlayed, 0, 20, 100);
    ApplyGroupNames(false);
    ApplyDefaultTexts();
    // One setting governs both dragging and multiple selection, here and in OnSettingsChanged.
    const bool dragDrop = !settings.IsDisableDragDropStationList();
    SetDragDrop(dragDrop);
    SetMultiSelect(dragDrop);
    for (size_t i = 0; i < std::size(kColumns); ++i)
        SetColumnType(*indexes[i], kColumns[i].type);
    SetAlternateRowColors(kWhite, kAlternateColor, false);
    EnableGroupView(settings.IsGroupStations());
}

// Set-up names the played column's groups by how often a station was played; after a language change the same
// names come back (the older list gave it the bitrate's low, medium and high names).
void CStationsListCtrl::ApplyGroupNames(bool)
{
    SetColumnGroupNames(m_colBitrate, Text("COL_LOW"), Text("COL_MEDIUM"), Text("COL_HIGH"));
    SetColumnGroupNames(m_colRating, Text("COL_NOT_RATED"), Text("COL_GOOD"), Text("COL_VERY_GOOD"));
    SetColumnGroupNames(m_colPlayed, Text("COL_RARELY"), Text("COL_OFTEN"), Text("COL_POPULAR"));
}

void CStationsListCtrl::ApplyDefaultTexts()
{
    SetDeleteConfirmText(Text("L_MESS_DELETE_ITEM"));
}

void CStationsListCtrl::UpdateLanguage()
{
    CBaseListCtrl::UpdateLanguage();
    // Before InitControl there are no columns to rename and no rows to make again.
    if (!IsInitialised())
        return;
    int* indexes[] = {&m_colName,    &m_colGenre,   &m_colCountry,    &m_colNetwork,
                      &m_colType,    &m_colBitrate, &m_colComment,    &m_colRating,
                      &m_colPlayed,  &m_colDateAdded, &m_colLastPlayed, &m_colRecordType};
    for (size_t i = 0; i < std::size(kColumns); ++i)
        SetHeaderText(*indexes[i], Text(kColumns[i].key));
    ApplyGroupNames(true);
    ApplyDefaultTexts();
    // The display texts are stored in the records, so new headers alone would leave rows in the
    // old language. Refresh makes them again.
    Refresh();
}

void CStationsListCtrl::OnSettingsChanged()
{
    const CAppSettings& settings = Settings();
    // An empty encoder stands for "no default encoder", so that gaining or losing one is noticed
    // by the same comparison as swapping one for another.
    CEncoder encoder;
    if (const CEncoder* current = settings.GetDefaultEncoder())
        encoder = *current;
    if (settings.IsShowMetaDataStations() != m_showMetaData || settings.IsShowAllFavsRootFolder() != m_showAllFavsRoot
        || !(encoder == m_defaultEncoder)) {
        // The members are brought up to date before Refresh, because the refill reads them:
        // SetLiveIcons uses m_showMetaData and GetRecordTypeIcon uses m_defaultEncoder.
        m_showMetaData = settings.IsShowMetaDataStations();
        m_showAllFavsRoot = settings.IsShowAllFavsRootFolder();
        m_defaultEncoder = encoder;
        // -1 means "not looked up yet". Zero would not do as the mark, since it is a valid answer
        // of EncoderIcon for an encoder without an icon.
        m_defaultEncoderIcon = -1;
        Refresh();
    }
    EnableGroupView(settings.IsGroupStations());
    const bool dragDrop = !settings.IsDisableDragDropStationList();
    SetDragDrop(dragDrop);
    SetMultiSelect(dragDrop);
}

// ---- Fill

void CStationsListCtrl::FillStations(CBaseStations<CStation>& stations, int bitrateLimit, int queryLimit, bool sort)
{
    // The rows keep pointers into the array passed in, so it must live as long as the rows show
    // it. For an array other than m_stations, the count an earlier query left in m_foundCount is
    // dropped, or the status text would name that query's total.
    const bool own = &stations == &m_stations;
    // Items go before records: an item's data is the address of its record, and painting reads
    // through it.
    DeleteAllItems();
    RetireRows();
    m_maker = CListedStationMaker();
    if (!own)
        m_foundCount = -1;
    for (CStation* station : stations)
        AppendStationRow(station);
    // m_foundCount is -1 unless a query was cut short, so the array's size normally wins: max(-1,
    // 300) gives 300.
    FillRows(bitrateLimit, queryLimit, sort, std::max(m_foundCount, stations.GetSize()));
}

// The row borrows the station pointer and does not own it; row.own is for stations that StationOf
// builds. For a playing station the stream's values are taken first, so that the record is made
// from them and not from the stored row.
void CStationsListCtrl::AppendStationRow(CStation* station)
{
    CStationRow& row = m_rows.Append();
    row.station = station;
    if (station->IsPlaying())
        TakeStreamStation(row);
    else
        row.listed = m_maker.Make(*station);
}

// Replaces the row's station with the one its stream holds, then makes the record from it. Without
// a panel or a stream the station stays as it was.
void CStationsListCtrl::TakeStreamStation(CStationRow& row)
{
    CStation* station = StationOf(row);
    if (CKvStreamerApp* app = GetKvStreamerApp()) {
        if (CMainDlg* panel = app->GetMainDlg()) {
            if (CStream* stream = panel->FindStreamByStation(station)) {
                // The assignment overwrites the flags, so the old ones are saved and merged back:
                // a bit set on either side survives. If the row had the recording bit and the
                // stream has the playing bit, the station ends with both.
                const quint32 flags = station->m_statusFlags;
                *station = stream->GetStation();
                station->m_statusFlags |= flags;
            }
        }
    }
    // Done even where no stream was found, because AppendStationRow leaves making a playing
    // station's record to this method.
    row.listed = m_maker.Make(*station);
}

void CStationsListCtrl::RemakeRecords()
{
    // A new maker, so that nothing the previous one gathered is carried into texts made for
    // another language or other settings.
    m_maker = CListedStationMaker();
    for (size_t i = 0; i < m_rows.size(); ++i) {
        CStationRow& row = m_rows[i];
        if (row.station) {
            row.listed = m_maker.Make(*row.station);
        } else {
            // A row read straight into its record may have no station yet. A temporary one is
            // built and dropped again; StationOf would leave a full station attached to each such
            // row.
            const std::unique_ptr<CStation> listed = row.listed.MakeStation();
            row.listed = m_maker.Make(*listed);
        }
    }
}

// Lists the records already in m_rows without reading the database, which is why Refresh and
// RefillWithBitrate can use it. The found count only feeds the status text.
void CStationsListCtrl::FillRows(int bitrateLimit, int queryLimit, bool sort, int found)
{
    CWaitCursor wait;
    BeginFill();
    for (size_t i = 0; i < m_rows.size(); ++i)
        AddListedRow(i, bitrateLimit);
    EndFill(bitrateLimit, queryLimit, sort, found);
}

void CStationsListCtrl::BeginFill()
{
    SetRedraw(false);
    // Each fill starts as a plain list. A caller that wants another mode has to set it after the
    // fill, as ShowPresets, FillFavorites, Refresh and RefillWithBitrate do.
    m_listMode = kModePlain;
    SetMainStatusText(Text("L_MESS_POPULATING"), 1);
    DeleteAllItems();
    // Groups come back on the empty list: the rows of the last list are not sorted again on their way out.
    if (m_groupViewRestore) {
        EnableGroupView(true);
        m_groupViewRestore = false;
    }
    // The date texts and the country lookups serve one fill, so a change of format or language
    // between fills cannot show stale ones.
    m_dateTexts.clear();
    m_countryRecords.clear();
    // The rows are appended while redraw is off, so the views hear of them once; they are sorted once, at the end.
    m_freshRows = true;
    // Zero means no cap, and AddListedRow tests for it.
    m_fillCap = m_listEveryStation ? 0 : int(Settings().GetMaxStationsList());
}

// The index is the record's place in m_rows, not a list row. The cap therefore counts records
// before the limit and filter apply: with a cap of 100, 120 records and 30 of the first 100 above
// the bitrate limit, 70 rows appear and the last 20 records do not fill the gap.
void CStationsListCtrl::AddListedRow(size_t index, int bitrateLimit)
{
    if (m_fillCap > 0 && index >= size_t(m_fillCap))
        return;
    CStationRow& row = m_rows[index];
    // Comes before the bitrate test, so that a playing station is judged by its stream's values. A
    // limit of zero lets every bitrate through.
    if (row.listed.IsPlaying())
        TakeStreamStation(row);
    if (bitrateLimit > 0 && row.listed.bitrate > bitrateLimit)
        return;
    AddRow(row);
}

// Must follow BeginFill, since it ends the state set there: it clears m_freshRows, sorts once and
// turns redraw on again.
void CStationsListCtrl::EndFill(int bitrateLimit, int queryLimit, bool sort, int found)
{
    m_freshRows = false;
    // The first fill that has rows measures the names (an empty favourites list at the start measures nothing).
    if (m_firstFill && GetItemCount() > 0) {
        m_firstFill = false;
        SetColumnWidth(m_colName, NameColumnWidth());
        SetColumnWidth(m_colCountry, kCountryWidth);
    }
    // A sort column below zero means that none is chosen; the rows then stay in the order they
    // arrived.
    if (sort && GetSortColumn() >= 0)
        Resort();
    // The larger number is shown. With found at -1 and 250 records the text says 250; with 1000
    // found and 250 read it says 1000. Records hidden by the filter or the bitrate limit count
    // too, because m_rows still holds them.
    const int named = std::max(found, int(m_rows.size()));
    SetMainStatusText(
        QStringLiteral("%1 ").arg(named) + Text(named == 1 ? "L_MESS_STATION_FOUND" : "L_MESS_STATIONS_FOUND"), 1);
    // Kept for Refresh and RefillWithBitrate, which repeat the fill with the limits of the last
    // one.
    m_bitrateLimit = bitrateLimit;
    m_queryLimit = queryLimit;
    SetRedraw(true);
}

// The rows paint themselves, so the view cannot measure them: the names are measured here (the first rows are
// enough for a width), with room for the row icon, and never narrower than the header.
int CStationsListCtrl::NameColumnWidth() const
{
    const QFontMetrics metrics(GetListFont());
    int width = 0;
    for (int row = 0; row < std::min(GetItemCount(), kMeasuredRows); ++row)
        width = std::max(width, metrics.horizontalAdvance(GetItemText(row, m_colName)));
    QString heading;
    GetHeaderItemText(m_colName, heading);
    // With a widest name of 150 pixels and a heading of 40, the result is max(150 + 28, 40 + 24) =
    // 178. With a heading of 160 it is max(178, 184) = 184.
    width = std::max(width + kNameIconRoom, metrics.horizontalAdvance(heading) + kHeaderRoom);
    return width;
}

// Returns the new list row, or -1 when the filter hides the station or the item could not be
// added. The record is kept by address, so it has to stay in place for as long as the item exists.
int CStationsListCtrl::AddRow(CStationRow& record)
{
    const CListedStation& station = record.listed;
    const int filterColumn = GetFilterColumn();
    // A filter on any column hides the rows whose cell text does not match: the list marks the column it filters
    // on, so a person who filters there expects rows to go.
    if (filterColumn >= 0 && !GetFilterValues().isEmpty() && !MatchesFilter(FilterText(station, filterColumn)))
        return -1;
    const int row = AddItem(GetIconIndex(GetStationImage(station)));
    if (row < 0)
        return -1;
    FillRow(row, station, false);
    // This address is what RowAt, GetCellString and PrefetchCellText later read back. The cells
    // could be filled before it was set because this FillRow overload takes the record directly
    // and does not look it up.
    SetItemUserData(row, &record, false);
    return row;
}

// Makes a display record from the station and stores it in the row before filling, because the
// cell texts are read from the stored record. It does not touch the row's own station, so a caller
// with changed data updates that itself, as OnCellEdited does.
void CStationsListCtrl::FillRow(int row, const CStation& station, bool redraw)
{
    if (row < 0 || m_fixedStation)
        return;
    CListedStation listed = CListedStationMaker().Make(station);
    // A group row, a folder marker or a row out of range has no record; the temporary one then
    // serves for this call alone.
    if (CStationRow* record = RowAt(row)) {
        record->listed = std::move(listed);
        FillRow(row, record->listed, redraw);
    } else {
        FillRow(row, listed, redraw);
    }
}

void CStationsListCtrl::FillRow(int row, const CListedStation& station, bool redraw)
{
    if (row < 0 || m_fixedStation)
        return;
    // For ordinary stations the texts of nine columns stay in the record, and ShowListedTexts only
    // uncovers them. Dates, icons and the record type caption are written into cells. A local song
    // gets just a name and a fixed genre text.
    if (!station.Has(CListedStation::kLocal)) {
        ShowListedTexts(row);
        if (station.dateLastPlayed.isValid())
            SetCellDate(row, m_colLastPlayed, station.dateLastPlayed);
        if (station.dateAdded.isValid())
            SetCellDate(row, m_colDateAdded, station.dateAdded);
        const QIcon flag = FlagIcon(station);
        if (!flag.isNull())
            SetCellIconHandle(row, m_colCountry, flag, false);
        if (station.shownRating > 0)
            SetCellIconHandle(row, m_colRating, RatingStars(station.shownRating), false);
        SetLiveIcons(row, station);
        QString caption;
        const int recordIcon = GetRecordTypeIcon(station, &caption);
        SetCellText(row, m_colRecordType, caption);
        SetIconCell(row, m_colRecordType, recordIcon);
    } else {
        SetCellText(row, m_colName, station.name);
        SetCellText(row, m_colGenre, Text("L_TITLE_LOCAL_SONG"));
    }
    // One colour applies to the whole row: unsaved wins over coming from the directory, and the
    // list's own colour is the fallback. An existing row needs that fallback, or it would stay red
    // after its station was saved. The filter column is coloured last, on top of it.
    if (CUIListCtrlData* record = GetItemRecord(row)) {
        if (station.Has(CListedStation::kUnsaved))
            record->SetTextColor(kUnsavedColor, -1);
        else if (station.Has(CListedStation::kFromDirectory))
            record->SetTextColor(kDirectoryColor, -1);
        else if (!m_freshRows) // a new row has the list's colour already
            record->SetTextColor(GetTextColor(), -1);
        if (GetFilterColumn() >= 0 && !GetFilterValues().isEmpty())
            record->SetTextColor(kDirectoryColor, GetFilterColumn());
    }
    if (redraw)
        RedrawItem(row);
}

// Returns a pointer to member, so the caller can reach the text of any record, or just its address
// for a prefetch. Null marks the columns whose contents are cells of their own: both dates and the
// record type. The column numbers are known only at run time, hence comparisons instead of a
// switch.
const QString CListedStation::*CStationsListCtrl::ListedTextMember(int column) const
{
    if (column == m_colName)
        return &CListedStation::name;
    if (column == m_colGenre)
        return &CListedStation::genre;
    if (column == m_colNetwork)
        return &CListedStation::network;
    if (column == m_colCountry)
        return &CListedStation::countryText;
    if (column == m_colType)
        return &CListedStation::typeText;
    if (column == m_colBitrate)
        return &CListedStation::bitrateText;
    if (column == m_colRating)
        return &CListedStation::ratingText;
    if (column == m_colComment)
        return &CListedStation::commentText;
    if (column == m_colPlayed)
        return &CListedStation::playedText;
    return nullptr;
}

// Null and an empty text mean different things: null says that the record has nothing to offer and
// the cell's own text counts, while the empty text says that the cell is blank, as for an unrated
// station. The empty string is static because its address is returned.
const QString* CStationsListCtrl::ListedText(const CListedStation& station, int column) const
{
    static const QString none;
    if (station.Has(CListedStation::kLocal))
        return nullptr;
    if (column == m_colRating && station.shownRating <= 0)
        return &none;
    const QString CListedStation::*member = ListedTextMember(column);
    return member ? &(station.*member) : nullptr;
}

const QString* CStationsListCtrl::GetCellString(int item, int column, const CBaseUIListCtrlData* record) const
{
    const QString* own = CUIODListCtrl::GetCellString(item, column, record);
    // A null QString means that the cell was not written, and an empty but non-null one that it
    // was written blank. A written cell wins over the record; that is how the texts
    // RefreshLiveCells sets for a playing station show, until ShowListedTexts clears them.
    if (!own || !own->isNull())
        return own;
    // A row of a station keeps its record as its data; a folder marker and a group row do not.
    void* data = record->GetUserData();
    // The marker is the number 1 and not an address, so it has to be ruled out before the cast
    // below.
    if (!data || record->m_groupRow || reinterpret_cast<std::uintptr_t>(data) == kFolderMarker)
        return own;
    const QString* listed = ListedText(static_cast<const CStationRow*>(data)->listed, column);
    return listed ? listed : own;
}

// Works in two passes: the first fetches the record's bits and the string object, the second the
// characters that object points to. The second has to read the string object to find them, so it
// gains most when the first pass ran some time before.
void CStationsListCtrl::PrefetchCellText(const CBaseUIListCtrlData* record, int column, bool characters) const
{
    void* data = record->GetUserData();
    if (!data || record->m_groupRow || reinterpret_cast<std::uintptr_t>(data) == kFolderMarker)
        return;
    const CListedStation& listed = static_cast<const CStationRow*>(data)->listed;
    if (characters) {
        if (const QString* text = ListedText(listed, column))
            __builtin_prefetch(text->constData());
        return;
    }
    __builtin_prefetch(&listed.bits);
    if (const QString CListedStation::*member = ListedTextMember(column))
        __builtin_prefetch(&(listed.*member));
}

void CStationsListCtrl::ShowListedTexts(int row)
{
    // The cells of a new row hold no text and no key yet.
    if (m_freshRows)
        return;
    CUIStrListCtrlData* record = GetStrRecord(row);
    if (!record)
        return;
    // These are the nine columns ListedTextMember knows. A column added there must be added here
    // as well, or an older written text would go on covering the record's.
    for (const int column : {m_colName, m_colGenre, m_colNetwork, m_colCountry, m_colType, m_colBitrate, m_colRating,
                             m_colComment, m_colPlayed}) {
        // The null string turns the cell back into an unwritten one, and GetCellString falls
        // through to the record again. The hidden text is passed back in so that it is kept.
        record->SetText(column, QString(), record->GetHideText(column));
        RedrawCell(row, column);
    }
}

// Keyed by the wall-clock date and time as the cell shows them: hashing the QDateTime itself would convert each
// to UTC through the time-zone rules, which costs more than the formatting saved.
void CStationsListCtrl::SetCellDate(int item, int column, const QDateTime& date, int kind)
{
    // Day number times milliseconds per day plus the time of day gives one number per wall-clock
    // moment: 1 January 1970, 00:00:01 is 2,440,588 * 86,400,000 + 1,000 = 210,866,803,201,000.
    // Stations with the same date to the millisecond share one formatted text.
    const qint64 key = date.date().toJulianDay() * kMSecsPerDay + date.time().msecsSinceStartOfDay();
    const auto known = m_dateTexts.constFind(key);
    if (known != m_dateTexts.constEnd()) {
        SetCellText(item, column, known.value(), kind);
        return;
    }
    CUIODListCtrl::SetCellDate(item, column, date, kind);
    // The text is read back from the cell just written, so a reused text is exactly what the base
    // class formatted.
    m_dateTexts.insert(key, GetItemText(item, column));
}

// An icon id of zero means "no icon". On a row that already existed it must clear the cell, or the
// icon of an earlier state, such as metadata that is no longer present, would stay.
void CStationsListCtrl::SetIconCell(int row, int column, int iconId)
{
    if (iconId != 0)
        SetCellIcon(row, column, iconId, false);
    else if (!m_freshRows) // a new row has no icon to take away
        SetCellIconHandle(row, column, QIcon(), false);
}

// The metadata, log-in and stream-type icons, which change while a station plays.
void CStationsListCtrl::SetLiveIcons(int row, const CListedStation& station)
{
    // The state packs two values: the upper 16 bits are tested here, the lower 16 in
    // GetStationImage. 0x00010001 passes both tests, 0x00010000 only this one.
    const bool metadata = m_showMetaData && ((station.state >> 16) & 0xFFFF) == 1;
    SetIconCell(row, m_colBitrate, metadata ? kIconMetadata : 0);
    SetIconCell(row, m_colComment, station.Has(CListedStation::kHasLogin) ? kIconLogin : 0);
    SetIconCell(row, m_colType, GetStreamTypeIcon(station));
}

// The country list is asked once per country name and fill.
QIcon CStationsListCtrl::FlagIcon(const CListedStation& station)
{
    const COUNTRIES::CCountryCode* country = station.countryRecord;
    CKvStreamerApp* app = GetKvStreamerApp();
    if (!country && app && !station.country.isEmpty()) {
        const auto known = m_countryRecords.constFind(station.country);
        if (known != m_countryRecords.constEnd()) {
            country = known.value();
        } else {
            // The lookup takes a station, so one with nothing but its country set stands in for
            // the row.
            CStation probe;
            probe.m_country = station.country;
            country = app->m_countries.GetCountryCode(probe);
            // A null answer is stored too, so an unknown country name costs one lookup per fill
            // and not one per row. That is why the search above tests for the end and not for a
            // null value.
            m_countryRecords.insert(station.country, country);
        }
    }
    if (!country || country->m_code.isEmpty())
        return {};
    const auto found = m_flagIcons.find(country->m_code);
    if (found != m_flagIcons.end())
        return found->second;
    QIcon icon;
    if (!country->m_icon.isNull())
        icon = QIcon(QPixmap::fromImage(country->m_icon));
    // Kept by country code and, unlike m_countryRecords, not cleared by BeginFill. An empty icon
    // is stored as well, so a country without a picture is not tried again.
    m_flagIcons.emplace(country->m_code, icon);
    return icon;
}

void CStationsListCtrl::RefreshLiveCells(int row, const CStation& station, bool refreshTexts)
{
    RefreshLiveCells(row, CListedStationMaker().Make(station), refreshTexts);
}

// Writes the changing texts into the cells, where they take precedence over the record's, but only
// while the station plays and the caller asks for texts. The row image is set in any case, so a
// station that has stopped loses its playing icon.
void CStationsListCtrl::RefreshLiveCells(int row, const CListedStation& station, bool refreshTexts)
{
    if (row < 0)
        return;
    if (station.IsPlaying() && refreshTexts) {
        SetCellText(row, m_colPlayed, station.playedText);
        SetCellText(row, m_colType, station.typeText);
        SetCellText(row, m_colBitrate, station.bitrateText);
        SetLiveIcons(row, station);
    }
    SetItemImage(row, GetIconIndex(GetStationImage(station)));
}

int CStationsListCtrl::GetStationImage(const CStation& station) const
{
    return GetStationImage(CListedStationMaker().Make(station));
}

// The order of the tests is the order of precedence: what the station is doing comes before being
// offline, and that before its kind. A station that is both playing and recording shows the
// recording icon, and an offline TV station shows the offline one.
int CStationsListCtrl::GetStationImage(const CListedStation& station) const
{
    if (station.statusFlags & CStation::kStatusRecording)
        return kIconRecording;
    if (station.statusFlags & CStation::kStatusPlaying)
        return kIconOpen;
    if ((station.state & 0xFFFF) == 1)
        return kIconOffline;
    if (station.Has(CListedStation::kTV))
        return station.Has(CListedStation::kTVExternal) ? kIconWebBrowser : kIconTV;
    if (station.Has(CListedStation::kDevice))
        return kIconDevice;
    if (station.Has(CListedStation::kLocal))
        return kIconLocalSong;
    return kIconStation;
}

int CStationsListCtrl::GetStreamTypeIcon(const CStation& station)
{
    return GetStreamTypeIcon(CListedStationMaker().Make(station));
}

// A known WMA, MP3 or AAC type decides at once. The address is consulted next, and before OGG, so
// an OGG station with a Windows Media address gets the WMA icon. Zero means that no icon fits.
int CStationsListCtrl::GetStreamTypeIcon(const CListedStation& station)
{
    switch (station.shownType) {
    case CStation::TypeWMA: return kIconWMA;
    case CStation::TypeMP3: return kIconMP3;
    case CStation::TypeAAC: return kIconAAC;
    default: break;
    }
    if (station.Has(CListedStation::kWindowsMediaAddress))
        return kIconWMA;
    if (station.shownType == CStation::TypeOGG)
        return kIconOGG;
    if (station.Has(CListedStation::kRealMedia))
        return kIconReal;
    return 0;
}

int CStationsListCtrl::GetRecordTypeIcon(const CStation& station, QString* caption) const
{
    return GetRecordTypeIcon(CListedStationMaker().Make(station), caption);
}

// Decides in three steps: native recording first, then the station's own encoder, then the default
// encoder. The caption pointer may be null when only the icon is wanted; FilterText does the
// reverse and uses just the caption.
int CStationsListCtrl::GetRecordTypeIcon(const CListedStation& station, QString* caption) const
{
    if (station.scrobble != 0) {
        if (caption)
            *caption = Text("COL_NATIVE_RECORD");
        return GetStreamTypeIcon(station);
    }
    if (const std::shared_ptr<const CEncoder>& own = station.encoder) {
        if (caption)
            *caption = recording::EncoderProgram(own->GetName());
        return EncoderIcon(*own);
    }
    if (caption)
        *caption = recording::EncoderProgram(m_defaultEncoder.GetName());
    if (m_defaultEncoder.IsStreamTypeExcluded(station.shownType))
        return GetStreamTypeIcon(station);
    // Every row without an encoder of its own shows the default encoder's icon: found once per encoder.
    if (m_defaultEncoderIcon < 0)
        m_defaultEncoderIcon = EncoderIcon(m_defaultEncoder);
    return m_defaultEncoderIcon;
}

// Favourites are loaded once: the folder is read again and shown, and the rows are not filled a second time from
// the array the reload just replaced.
void CStationsListCtrl::Refresh()
{
    // Saved because the refill goes through BeginFill, which resets the mode to plain.
    const int mode = m_listMode;
    if (mode == kModeFavorites) {
        ShowFavoritesFolder(m_queryLimit, m_bitrateLimit, m_favoritesFolder);
    } else {
        // The rows' texts follow the language and settings: made again, without reading anything again.
        DeleteAllItems();
        RemakeRecords();
        FillRows(m_bitrateLimit, m_queryLimit, true, m_foundCount);
    }
    m_listMode = mode;
}

// Lists the records in memory again under another limit. Those the previous limit hid are still in
// m_rows, so going from 128 back to 0 brings them back without a query.
void CStationsListCtrl::RefillWithBitrate(int bitrateLimit)
{
    const int mode = m_listMode;
    FillRows(bitrateLimit, m_queryLimit, true, m_foundCount);
    m_listMode = mode;
}

QIcon CStationsListCtrl::RatingStars(int rating)
{
    // Ratings outside the range use the nearest picture: 7 becomes 5 and lands in slot 4, and
    // anything below 1 shows one star. Each picture is made once and then reused.
    const int stars = std::clamp(rating, 1, kRatingStars);
    QIcon& icon = m_ratingStars[stars - 1];
    if (!icon.isNull())
        return icon;
    // The application's star pictures (the skin's "star1.gif" ...); drawn here where the skin has none.
    if (CKvStreamerApp* app = GetKvStreamerApp()) {
        if (const QPixmap* picture = app->GetRatingStar(stars - 1)) {
            icon = QIcon(*picture);
            return icon;
        }
    }
    // One star is drawn per rating step, gold on a transparent strip the height of a row icon.
    constexpr int kStar = 12;
    QPixmap strip(kStar * stars, kStar);
    strip.fill(Qt::transparent);
    QPainter painter(&strip);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QColor(160, 120, 0));
    painter.setBrush(QColor(255, 200, 0));
    QPolygonF star;
    // Ten corners, 36 degrees apart, alternate between an outer radius of 12 / 2 - 0.5 = 5.5 and
    // an inner one of 12 / 4.5, about 2.67. Subtracting a quarter turn puts the first tip at the
    // top, since y grows downwards.
    for (int point = 0; point < 10; ++point) {
        const double radius = point % 2 == 0 ? kStar / 2.0 - 0.5 : kStar / 4.5;
        const double angle = M_PI / 5.0 * point - M_PI / 2.0;
        star << QPointF(kStar / 2.0 + radius * std::cos(angle), kStar / 2.0 + radius * std::sin(angle));
    }
    // Each star is shifted by its own width: for a rating of 3 they start at 0, 12 and 24 in a
    // strip of 36 by 12 pixels.
    for (int n = 0; n < stars; ++n)
        painter.drawPolygon(star.translated(n * kStar, 0));
    painter.end();
    icon = QIcon(strip);
    return icon;
}

// ---- Show operations

// The last list's records are emptied once the events run again: a new list shows without waiting for them.
void CStationsListCtrl::RetireRows()
{
    m_rows.Retire();
    // With this list as the timer's context object, Qt drops the call if the list is destroyed
    // first, so the lambda cannot run on a dead object.
    QTimer::singleShot(0, this, [this] { m_rows.EmptyRetired(); });
}

void CStationsListCtrl::ClearStations()
{
    // The order follows the pointers: items refer to records, and records refer to stations, so
    // each goes before what it points to.
    DeleteAllItems();
    RetireRows();
    m_stations.RemoveAll();
    // -1 stands for "no total known", and EndFill then counts the records. ShowQuery sets a real
    // total only when the row cap cut the read short.
    m_foundCount = -1;
    m_maker = CListedStationMaker();
}

// The list shows no more than MaxStationsList rows, so where that cap is below the query limit the query reads
// only as many (the engine then sorts no more) and the stations past it are counted, not read: the count text
// names them all, as when every row was read.
void CStationsListCtrl::ShowQuery(const std::function<void(CBaseStations<CStation>&, int readLimit)>& query,
                                  int defaultSort, int bitrateLimit, int queryLimit)
{
    CWaitCursor wait;
    // The last list is emptied with redraw off: its items' records are then deleted among the work of the new
    // fill, while the rows are read.
    SetRedraw(false);
    ClearStations();
    const int cap = int(Settings().GetMaxStationsList());
    // A query limit of zero or less means no limit, so any cap cuts it. With a cap of 500, a query
    // limit of 0 or 1000 is cut and one of 200 is not.
    const bool capCuts = cap > 0 && (queryLimit <= 0 || cap < queryLimit);
    // The rows are read with the columns the list shows only, each straight into its record; a command reads its
    // station in full (GetStationAt). Only for this query: the commands' own reads through m_db stay full.
    struct CShownColumnsOnly
    {
        CDBStations& db;
        CShownColumnsOnly(CDBStations& stations, CDBStations::CRowReader reader, bool anyOrder)
            : db(stations)
        {
            db.SetShownColumnsOnly(true);
            db.SetRowReader(std::move(reader));
            db.SetAnyOrder(anyOrder);
            // The records keep the dates as the cells show them, wall-clock values.
            db.SetWallClockDates(true);
        }
        // Undoes the settings when the block ends, also if the query throws. Otherwise a later
        // read through m_db, such as the favourites', would still run through this list's reader
        // with part of the columns.
        ~CShownColumnsOnly()
        {
            db.SetShownColumnsOnly(false);
            db.SetRowReader({});
            db.SetAnyOrder(false);
            db.SetWallClockDates(false);
        }
        CShownColumnsOnly(const CShownColumnsOnly&) = delete;
        CShownColumnsOnly& operator=(const CShownColumnsOnly&) = delete;
    };
    // The query's usual column applies only while no sort column is chosen. A default of -1, as
    // for the recording devices, leaves the list unsorted in that case.
    if (GetSortColumn() < 0 && defaultSort >= 0)
        SetSortColumn(defaultSort);
    // Has to come before the query, because the reader adds list rows while the query is still
    // running.
    BeginFill();
    // Each row is made into its record on a thread of its own that reads the query (a thread a part, where the read
    // is split), in the part's run of records, and listed here as it arrives, while the next ones are read.
    const auto reader = [this, bitrateLimit](std::span<const CDBStations::CRowNext> parts, bool anyThread) {
        struct CPartMaker
        {
            const CDBStations::CRowNext* next;
            CRowStore::CRun* run;
            // One station object per part is read into again for each row; what the list keeps is
            // the record made from it.
            CStation row;
            CListedStationMaker maker; // one per thread
            bool operator()(CStationRow*& record)
            {
                if (!(*next)(row))
                    return false;
                // Each part appends to its own run, so no two producers write to the same one.
                record = &run->Append();
                record->listed = maker.Take(row);
                return true;
            }
        };
        const std::span<CRowStore::CRun> runs = m_rows.Runs(parts.size());
        std::vector<CPartMaker> producers(parts.size());
        for (size_t i = 0; i < parts.size(); ++i) {
            producers[i].next = &parts[i];
            producers[i].run = &runs[i];
        }
        int taken = 0;
        const auto consume = [&](CStationRow* record) {
            // Adopting comes first: it makes the record the last one in m_rows, which is the index
            // AddListedRow receives below. The record is completed before it is listed, because
            // AddRow filters by its texts.
            m_rows.Adopt(*record);
            m_maker.Complete(record->listed);
            AddListedRow(m_rows.size() - 1, bitrateLimit);
            ++taken;
        };
        // A record was written on its part's thread: its lines are asked for while the ones before it are listed.
        const auto ahead = [](CStationRow* const& record) {
            const char* const bytes = reinterpret_cast<const char*>(record);
            // The second argument of 1 asks for the memory with writing in mind, as listing a
            // record also changes it.
            for (size_t at = 0; at < sizeof(CStationRow); at += kCacheLine)
                __builtin_prefetch(bytes + at, 1);
        };
        CBatchPipe<CStationRow*> records;
        if (anyThread) {
            records.RunEach(std::span(producers), consume, ahead);
        } else {
            // Without leave to read on any thread, the parts run one after another, and their rows
            // arrive in the order of the parts.
            for (CPartMaker& producer : producers)
                records.Run(producer, consume, false);
        }
        // Counts the rows read, including those the limit or the filter kept out of the list.
        return taken;
    };
    {
        // A list that sorts its rows leaves the engine's own sort out where no row cap needs it: rows of equal sort
        // texts then fall back to the name.
        const CShownColumnsOnly shownColumnsOnly(m_db, reader, GetSortColumn() >= 0);
        if (capCuts) {
            stations::CFoundCounter counter;
            query(m_stations, cap);
            // What was read is the records plus the stations the query put into the array whole,
            // which are not in m_rows yet at this point.
            const int read = int(m_rows.size()) + m_stations.GetSize();
            // With a cap of 500 and 3200 matches, a query limit of 2000 gives a total of 2000, and
            // no query limit gives 3200. If nothing was left unread, m_foundCount stays -1 and the
            // records are counted.
            if (counter.GetFound() > read)
                m_foundCount = queryLimit > 0 ? std::min(counter.GetFound(), queryLimit) : counter.GetFound();
        } else {
            query(m_stations, queryLimit);
        }
    }
    // What the query read whole (TV rows, the directory's) follows the rows read into records, as it followed
    // them in the query's own order.
    for (CStation* station : m_stations) {
        AppendStationRow(station);
        AddListedRow(m_rows.size() - 1, bitrateLimit);
    }
    EndFill(bitrateLimit, queryLimit, true, m_foundCount);
    // Matches the SetRedraw(false) at the top of this method; the one in EndFill matches
    // BeginFill's.
    SetRedraw(true);
}

void CStationsListCtrl::ShowStationsByBitrate(int queryLimit, int bitrate)
{
    ShowQuery([&](auto& list, int limit) { m_db.GetStationsByBitrate(list, limit, bitrate); }, m_colName, 0,
              queryLimit);
}

void CStationsListCtrl::ShowGenre(int, const QString& genre, int queryLimit, int bitrateLimit)
{
    // The bitrate limit is applied row by row in AddListedRow and is not part of the query, so the
    // records above it are still there when RefillWithBitrate changes it. The other queries that
    // take a bitrate limit work the same way.
    ShowQuery([&](auto& list, int limit) { m_db.GetStationsByGenre(list, genre, limit, 0); }, m_colGenre, bitrateLimit,
              queryLimit);
}

void CStationsListCtrl::ShowStationByID(const QString& id)
{
    // This query takes no row limit, so the read limit is ignored and the cap is left to
    // AddListedRow.
    ShowQuery([&](auto& list, int) { m_db.GetStationsByID(list, id); }, m_colName, 0, 0);
}

void CStationsListCtrl::ShowStationsListedByName(const QString& name)
{
    ShowQuery([&](auto& list, int) { m_db.ListStationsByName(list, name); }, m_colName, 0, 0);
}

void CStationsListCtrl::ShowStationsByName(int databases, const QString& name, int queryLimit, int bitrateLimit)
{
    ShowQuery([&](auto& list, int limit) { m_db.GetStationsByName(list, databases, name, limit, 0); }, m_colName,
              bitrateLimit, queryLimit);
}

void CStationsListCtrl::ShowStationsByURL(int databases, const QString& url, int queryLimit, int bitrateLimit)
{
    ShowQuery([&](auto& list, int limit) { m_db.GetStationsByURL(list, databases, url, limit, 0); }, m_colName,
              bitrateLimit, queryLimit);
}

void CStationsListCtrl::ShowStationsListedByID(int databases, const QString& id, int queryLimit, int bitrateLimit)
{
    ShowQuery([&](auto& list, int limit) { m_db.ListStationsByID(list, databases, id, limit, 0); }, m_colName,
              bitrateLimit, queryLimit);
}

void CStationsListCtrl::ShowNetwork(bool networkOnly, int databases, const QString& network, int queryLimit,
                                    int bitrateLimit)
{
    ShowQuery(
        [&](auto& list, int limit) { m_db.GetStationsByNetwork(list, networkOnly, databases, network, limit, 0); },
        m_colName, bitrateLimit, queryLimit);
}

void CStationsListCtrl::ShowRegion(int databases, const QString& region, int queryLimit, int bitrateLimit)
{
    ShowQuery([&](auto& list, int limit) { m_db.GetStationsByRegion(list, databases, region, limit, 0); }, m_colCountry,
              bitrateLimit, queryLimit);
}

void CStationsListCtrl::ShowCountry(int databases, const QString& country, int queryLimit, int bitrateLimit)
{
    ShowQuery([&](auto& list, int limit) { m_db.GetStationsByCountry(list, true, databases, country, limit, 0); },
              m_colName, bitrateLimit, queryLimit);
}

void CStationsListCtrl::ShowCountryState(int databases, const QString& text, int queryLimit, int bitrateLimit)
{
    static const QString national = QStringLiteral("_National_");
    ShowQuery(
        [&](auto& list, int limit) {
            // What follows the marker is the country and anything before it is dropped:
            // "_National_Spain" has the marker at 0, and mid(0 + 10) yields "Spain". Text without
            // the marker is passed on whole as country and state.
            const qsizetype at = text.indexOf(national);
            if (at >= 0)
                m_db.GetNationalStations(list, true, databases, text.mid(at + national.size()), limit, 0);
            else
                m_db.GetStationsByCountryState(list, true, databases, text, limit, 0);
        },
        m_colName, bitrateLimit, queryLimit);
}

void CStationsListCtrl::ShowStationsAddedSince(int databases, const QString& date, int queryLimit, int bitrateLimit)
{
    ShowQuery([&](auto& list, int limit) { m_db.GetStationsAddedSince(list, databases, date, limit, 0); }, m_colName,
              bitrateLimit, queryLimit);
}

void CStationsListCtrl::ShowStationsByComment(int databases, const QString& text, int queryLimit, int bitrateLimit)
{
    ShowQuery([&](auto& list, int limit) { m_db.GetStationsByComment(list, databases, text, limit, 0); }, m_colName,
              bitrateLimit, queryLimit);
}

void CStationsListCtrl::ShowStationsByPlayed(int databases, int played, int queryLimit, int bitrateLimit)
{
    ShowQuery([&](auto& list, int limit) { m_db.GetStationsByPlayed(list, databases, played, limit, 0); }, m_colName,
              bitrateLimit, queryLimit);
}

void CStationsListCtrl::ShowStationsByState(int queryLimit)
{
    // The query receives the caller's limit itself and not the read limit ShowQuery works out, so
    // the row cap does not shorten this read.
    ShowQuery([&](auto& list, int) { m_db.GetStationsByState(list, queryLimit); }, m_colName, 0, 0);
}

void CStationsListCtrl::ShowStationsByFlags(int databases, quint32 flags, int queryLimit, int bitrateLimit)
{
    ShowQuery([&](auto& list, int limit) { m_db.GetStationsByStatus(list, databases, flags, limit, 0); }, m_colName,
              bitrateLimit, queryLimit);
}

void CStationsListCtrl::ShowStationsByWebSite(bool exact, int databases, const QString& site)
{
    ShowQuery([&](auto& list, int) { m_db.GetStationsByWebSite(list, exact, databases, site, 0, 0); }, m_colName, 0, 0);
}

void CStationsListCtrl::ShowPresets(int queryLimit, int bitrateLimit)
{
    ShowQuery([&](auto& list, int limit) { m_db.GetPresetStations(list, limit, 0); }, m_colName, bitrateLimit,
              queryLimit);
    // Set after the fill, since BeginFill has just made the list a plain one.
    m_listMode = kModePresets;
}

void CStationsListCtrl::ShowRecordingDevices()
{
    ShowQuery([&](auto& list, int) { m_db.GetDeviceStations(list); }, -1, 0, 0);
}

void CStationsListCtrl::ShowTVByCountry(const QString& country)
{
    ShowQuery([&](auto& list, int) { m_db.GetTVStationsByCountryExact(list, true, country); }, m_colName, 0, 0);
}

void CStationsListCtrl::ShowTVByCountryAndState(const QString& text)
{
    ShowQuery([&](auto& list, int) { m_db.GetTVStationsByCountryAndState(list, text); }, m_colName, 0, 0);
}

void CStationsListCtrl::ShowTVByCountryAndGenre(const QString& text)
{
    ShowQuery([&](auto& list, int) { m_db.GetTVStationsByCountryAndGenre(list, text); }, m_colName, 0, 0);
}

void CStationsListCtrl::ShowTVByGenre(const QString& genre)
{
    ShowQuery([&](auto& list, int) { m_db.GetTVStationsByGenre(list, genre); }, m_colCountry, 0, 0);
}

void CStationsListCtrl::ShowFavoriteStations(int queryLimit, int bitrateLimit, int folderID)
{
    CWaitCursor wait;
    ClearStations();
    // Favourites are read as whole stations into m_stations, without the row reader of ShowQuery.
    // The list was emptied before, because its rows may point to stations of the previous read.
    m_db.GetFavoriteStations(m_stations, folderID, queryLimit, 0);
    FillFavorites(bitrateLimit, queryLimit);
}

void CStationsListCtrl::FillFavorites(int bitrateLimit, int queryLimit)
{
    if (GetSortColumn() < 0) {
        SetSortColumn(m_colName);
        SetSortAscending(true);
    }
    FillStations(m_stations, bitrateLimit, queryLimit, true);
    m_listMode = kModeFavorites;
}

void CStationsListCtrl::ShowFavoritesFolder(int queryLimit, int bitrateLimit, const QString& folder)
{
    CWaitCursor wait;
    ClearStations();
    bool isID = false;
    // Parsed before m_favoritesFolder is touched: Refresh passes that very member as the folder,
    // and clearing it first would lose the argument. An empty text loads folder 1, "2" loads
    // folder 2, and "7" or "Jazz" is taken as a folder name and remembered for the next Refresh.
    const int id = folder.toInt(&isID);
    if (folder.isEmpty()) {
        m_favoritesFolder.clear();
        m_db.GetFavoriteStations(m_stations, 1, queryLimit, 0);
    } else if (isID && id >= 1 && id <= 3) {
        m_favoritesFolder.clear();
        m_db.GetFavoriteStations(m_stations, id, queryLimit, 0);
    } else {
        m_favoritesFolder = folder;
        m_db.GetFavoriteStationsByFolder(m_stations, folder, queryLimit, 0);
    }
    FillFavorites(bitrateLimit, queryLimit);
}

// The sort and group given apply to this one fill. The previous choice is saved first and put back
// afterwards, so a list such as the recently played one does not change how the next list is
// ordered.
void CStationsListCtrl::FillKeepingSortAndGroup(int groupColumn, bool groupAscending, int sortColumn,
                                                bool sortAscending, CBaseStations<CStation>& stations,
                                                int bitrateLimit, int queryLimit)
{
    const int savedSort = GetSortColumn();
    const bool savedSortAscending = IsSortAscending();
    const int savedGroup = GetGroupColumn();
    const bool savedGroupAscending = IsGroupAscending();
    SetGroupColumn(groupColumn);
    SetGroupAscending(groupAscending);
    SetSortColumn(sortColumn);
    SetSortAscending(sortAscending);
    FillStations(stations, bitrateLimit, queryLimit, true);
    SetSortColumn(savedSort);
    SetSortAscending(savedSortAscending);
    SetGroupColumn(savedGroup);
    SetGroupAscending(savedGroupAscending);
}

void CStationsListCtrl::ShowRecentlyPlayed(int queryLimit, int bitrateLimit)
{
    CWaitCursor wait;
    ClearStations();
    m_db.GetRecentlyPlayed(m_stations, queryLimit);
    FillKeepingSortAndGroup(m_colLastPlayed, false, m_colLastPlayed, false, m_stations, bitrateLimit, queryLimit);
}

void CStationsListCtrl::ShowMostPlayed(int bitrateLimit)
{
    CWaitCursor wait;
    ClearStations();
    m_db.GetMostPlayedStations(m_stations, 0);
    FillKeepingSortAndGroup(m_colLastPlayed, false, m_colPlayed, false, m_stations, bitrateLimit, 0);
}

// The directory is asked into an array of its own: the rows keep pointing at the shown stations until the answer is
// in, whatever runs while the request waits.
void CStationsListCtrl::ShowPopularOnline()
{
    CWaitCursor wait;
    CBaseStations<CStation> fetched(true);
    onlinedir::DownloadPopularStations(fetched, this);
    // The items and records of the old list go before the arrays are exchanged; otherwise they
    // would point to stations now held by the local array, which ends with this method.
    ClearStations();
    m_stations.Swap(fetched);
    // Remembers whether groups were showing, for the list that comes after this one.
    m_groupViewRestore = IsGroupViewShown();
    const int savedSort = GetSortColumn();
    const bool savedSortAscending = IsSortAscending();
    const int savedGroup = GetGroupColumn();
    const bool savedGroupAscending = IsGroupAscending();
    if (m_groupViewRestore)
        HideGroups();
    SetSortColumn(m_colPlayed);
    SetSortAscending(false);
    // The flag is taken by the next fill: this one keeps the groups off.
    const bool restore = m_groupViewRestore;
    m_groupViewRestore = false;
    FillStations(m_stations, 0, 0, true);
    // Raised again only after this fill. If groups were showing before, BeginFill of the next list
    // finds the flag set, turns them on and lowers it.
    m_groupViewRestore = restore;
    SetSortColumn(savedSort);
    SetSortAscending(savedSortAscending);
    SetGroupColumn(savedGroup);
    SetGroupAscending(savedGroupAscending);
}

void CStationsListCtrl::ShowUpdatedOnline(int queryLimit, int bitrateLimit)
{
    CWaitCursor wait;
    CBaseStations<CStation> fetched(true);
    onlinedir::DownloadStationUpdates(QString(), fetched, kDirectoryUpdatedDays, this);
    // The download is finished before ShowQuery clears the old list. The swap then stands in for a
    // query: the stations arrive whole, and the loop at the end of ShowQuery lists them.
    ShowQuery([&](auto& list, int) { list.Swap(fetched); }, m_colName, bitrateLimit, queryLimit);
}

// ---- Rows and stations

CStationsListCtrl::CStationRow* CStationsListCtrl::RowAt(int row) const
{
    // Null covers rows out of range, group rows and folder markers, so callers can pass any row
    // number, -1 included, as long as they test the result.
    if (row < 0 || row >= GetItemCount() || IsGroupRow(row))
        return nullptr;
    void* data = GetItemUserData(row);
    if (reinterpret_cast<std::uintptr_t>(data) == kFolderMarker)
        return nullptr;
    return static_cast<CStationRow*>(data);
}

// Builds the station the first time it is asked for. The row then owns it through row.own, and
// later calls return the same pointer, which is good only until the row's record is emptied or
// replaced.
CStation* CStationsListCtrl::StationOf(CStationRow& row) const
{
    if (!row.station) {
        row.own = row.listed.MakeStation();
        row.station = row.own.get();
    }
    return row.station;
}

// May return a station that holds the shown columns only. Use it where many stations are gathered
// and completed together; GetStationAt is the one for a single, complete station. With a fixed
// station the row number is not looked at.
CStation* CStationsListCtrl::GetListedStationAt(int row) const
{
    if (m_fixedStation)
        return m_fixedStation;
    CStationRow* record = RowAt(row);
    return record ? StationOf(*record) : nullptr;
}

CStation* CStationsListCtrl::GetStationAt(int row) const
{
    CStation* station = GetListedStationAt(row);
    if (station)
        CompleteStation(*station);
    return station;
}

namespace {

// The catalogue's row taken over; what the running program set on the listed station (its play and record bits)
// stays, and its country entry when the row names none.
void TakeCatalogueRow(CStation& station, const CStation& found)
{
    const quint32 statusFlags = station.m_statusFlags;
    const COUNTRIES::CCountryCode* country = station.m_countryRecord;
    station = found;
    station.m_statusFlags = statusFlags;
    // The listed station may know its country entry although the catalogue row names none; without
    // this step its flag would have to be looked up by name again.
    if (!station.m_countryRecord)
        station.m_countryRecord = country;
}

} // namespace

// The catalogue's row is read by the station's ID. A station without an ID cannot be told from the others and
// keeps what it has, as does one the catalogue no longer holds.
void CStationsListCtrl::CompleteStation(CStation& station) const
{
    if (!station.m_shownColumnsOnly)
        return;
    // Cleared before the read, so a station without an ID, or one the catalogue does not find, is
    // not asked for again at each call.
    station.m_shownColumnsOnly = false;
    if (station.GetID().isEmpty())
        return;
    CBaseStations<CStation> found(true);
    // A separate CDBStations reads the full row here; m_db may be set to the shown columns while
    // ShowQuery runs.
    CDBStations().GetStationsByID(found, station.GetID());
    if (!found.IsEmpty())
        TakeCatalogueRow(station, *found.GetAt(0));
}

// Completes many stations with one query in place of one each. For rows with the IDs A, B and A,
// the query asks for A and B once, and both rows with A are filled from the same answer.
void CStationsListCtrl::CompleteStations(const std::vector<CStation*>& stations) const
{
    QStringList ids;
    QSet<QString> asked;
    for (const CStation* station : stations) {
        if (station->m_shownColumnsOnly && !station->GetID().isEmpty() && !asked.contains(station->GetID())) {
            asked.insert(station->GetID());
            ids.append(station->GetID());
        }
    }
    // The directory answers one ID at a time while its search is on; so does a single station.
    if (ids.size() < 2 || stations::GetStationServices().onlineSearch()) {
        for (CStation* station : stations)
            CompleteStation(*station);
        return;
    }
    CBaseStations<CStation> found(true);
    CDBStations().GetStationsByIDs(found, ids);
    QHash<QString, const CStation*> byID;
    // The map points into the found array, which therefore has to outlive the loop below.
    for (const CStation* row : found)
        byID.insert(row->GetID(), row);
    for (CStation* station : stations) {
        if (!station->m_shownColumnsOnly)
            continue;
        station->m_shownColumnsOnly = false;
        // An ID that was not found yields a null pointer, and the station keeps what it has.
        if (const CStation* row = byID.value(station->GetID()))
            TakeCatalogueRow(*station, *row);
    }
}

CStation* CStationsListCtrl::GetSelectedStation() const
{
    if (m_fixedStation)
        return m_fixedStation;
    // With nothing selected the row is negative, RowAt finds no record and the result is null.
    return GetStationAt(GetFirstSelectedItem());
}

// Adds to the array without emptying it first, unlike GetAllStations, so the caller decides what
// is in it beforehand.
void CStationsListCtrl::GetSelectedStations(CBaseStations<CStation>& stations) const
{
    if (m_fixedStation) {
        stations.Add(m_fixedStation);
        return;
    }
    std::vector<CStation*> selected;
    for (int row = GetFirstSelectedItem(); row >= 0; row = GetNextSelectedItem(row)) {
        if (CStation* station = GetListedStationAt(row))
            selected.push_back(station);
    }
    CompleteStations(selected);
    for (CStation* station : selected)
        stations.Add(station);
}

void CStationsListCtrl::GetAllStations(CBaseStations<CStation>& stations) const
{
    stations.RemoveAll();
    std::vector<CStation*> all;
    // Goes over the list's rows and not m_rows, so stations hidden by the filter, the bitrate
    // limit or the cap are left out, and the order is the one on screen.
    for (int row = 0; row < GetItemCount(); ++row) {
        if (CStation* station = GetListedStationAt(row))
            all.push_back(station);
    }
    CompleteStations(all);
    for (CStation* station : all)
        stations.Add(station);
}

// The records are compared: only the station found is made.
CStation* CStationsListCtrl::FindStationByID(const QString& id) const
{
    if (m_fixedStation) {
        if (GetItemCount() == 0 || m_fixedStation->GetID() != id)
            return nullptr;
        CompleteStation(*m_fixedStation);
        return m_fixedStation;
    }
    // Searches from the bottom, so the lowest row wins if an ID is listed more than once.
    for (int row = GetItemCount() - 1; row >= 0; --row) {
        CStationRow* record = RowAt(row);
        if (record && record->listed.id == id) {
            CStation* station = StationOf(*record);
            CompleteStation(*station);
            return station;
        }
    }
    return nullptr;
}

namespace {

// CStation::IsSameStation on a row's record.
bool IsSameStation(const CListedStation& listed, const CStation& other)
{
    // An ID on the listed side settles the question by itself; the address counts only when that
    // side has none. The test after this one keeps two stations with neither ID nor address from
    // being taken for the same.
    if (!listed.id.isEmpty())
        return listed.id == other.m_id;
    if (other.m_id.isEmpty() && listed.url.isEmpty() && other.m_url.isEmpty())
        return false;
    return listed.url == other.m_url;
}

} // namespace

void CStationsListCtrl::RemoveStationRow(const CStation& station)
{
    if (m_fixedStation) {
        if (m_fixedStation->IsSameStation(station) && GetItemCount() > 0)
            DeleteItem(0);
        return;
    }
    for (int row = 0; row < GetItemCount(); ++row) {
        const CStationRow* record = RowAt(row);
        if (record && IsSameStation(record->listed, station)) {
            // Deleting shifts the rows below, so the loop ends here and one matching row goes per
            // call.
            DeleteItem(row);
            return;
        }
    }
}

void CStationsListCtrl::UpdateStationRows(const CStation& station)
{
    for (int row = 0; row < GetItemCount(); ++row) {
        CStationRow* record = RowAt(row);
        // Skips the row whose station is the very object passed in, as there is nothing to copy
        // from it. The first other row with the same ID is updated, and the search stops there.
        if (record && record->station != &station && record->listed.id == station.GetID()) {
            *StationOf(*record) = station;
            // The record is replaced before ShowListedTexts, because the cells redrawn there take
            // their texts from it.
            record->listed = m_maker.Make(station);
            ShowListedTexts(row);
            return;
        }
    }
}

void CStationsListCtrl::RefreshStationRow(const CStation& station, bool refreshTexts)
{
    for (int row = 0; row < GetItemCount(); ++row) {
        CStationRow* record = RowAt(row);
        if (record && record->listed.id == station.GetID()) {
            // The flags live in the record and, where one was built, in the station too. Both are
            // set, or the next record made from the station would bring the old play state back.
            // No station is built just for this, and each row with the ID is refreshed.
            record->listed.statusFlags = station.m_statusFlags;
            if (record->station)
                record->station->m_statusFlags = station.m_statusFlags;
            RefreshLiveCells(row, record->listed, refreshTexts);
        }
    }
}

// ---- Base hooks

int CStationsListCtrl::GetRowCount() const
{
    // Counts the records and not the visible rows. GetRowText takes positions in the same array,
    // so both include the rows a filter is hiding.
    return int(m_rows.size());
}

void CStationsListCtrl::GetRowText(int row, int column, QString& text) const
{
    text.clear();
    if (row < 0 || row >= int(m_rows.size()))
        return;
    text = FilterText(m_rows[size_t(row)].listed, column);
}

// Gives the text a filter compares, taken from the record alone, because AddRow asks for it before
// the row has any cells.
QString CStationsListCtrl::FilterText(const CListedStation& station, int column) const
{
    if (column == m_colName || column == m_colGenre)
        return column == m_colName ? station.name : station.genre;
    if (column == m_colType)
        return station.typeText;
    if (column == m_colBitrate)
        return station.bitrateText;
    if (column == m_colCountry)
        return station.countryText;
    // From here on a local song has no text to offer; the columns above are answered for it as
    // well.
    if (station.Has(CListedStation::kLocal))
        return {};
    if (column == m_colLastPlayed || column == m_colDateAdded) {
        const QDateTime& date = column == m_colLastPlayed ? station.dateLastPlayed : station.dateAdded;
        // Formatted here because the record holds a date and not its text. An invalid date gives
        // an empty string.
        return date.isValid() ? DateCellText(date) : QString();
    }
    if (column == m_colRecordType) {
        QString caption;
        GetRecordTypeIcon(station, &caption);
        return caption;
    }
    const QString* text = ListedText(station, column);
    return text ? *text : QString();
}

bool CStationsListCtrl::CanFilterByValue(int column) const
{
    return column == m_colCountry || column == m_colGenre || column == m_colBitrate || column == m_colType;
}

bool CStationsListCtrl::GetCellToolTip(int, int column, QString&) const
{
    return column == 0;
}

// The edit is stored and the row written from the stored station, so the base writes no cell of its own.
bool CStationsListCtrl::CanSetCellText(int item, int column, const QString& text)
{
    OnCellEdited(item, column, text);
    return false;
}

bool CStationsListCtrl::OnCellEdited(int row, int column, const QString& text)
{
    // The station has to be complete here, since the whole of it is handed to UpdateStation below;
    // one with the shown columns only would pass on fields that were never read.
    CStation* station = GetStationAt(row);
    if (!station)
        return false;
    int field = -1;
    if (column == m_colName)
        field = CStation::ColName;
    else if (column == m_colGenre)
        field = CStation::ColGenre;
    else if (column == m_colCountry)
        field = CStation::ColCountry;
    else if (column == m_colComment)
        field = CStation::ColComment;
    else if (column == m_colPlayed)
        field = CStation::ColPlayed;
    // Columns that were not matched above cannot be edited, and the attempt ends without a change.
    if (field < 0)
        return false;
    // The edit is made on a copy, so if storing it fails the listed station and its row keep their
    // old values.
    CStation edited(*station);
    edited.SetFieldText(field, text);
    CStationsRecordSet set;
    if (!set.UpdateStation(edited, true))
        return false;
    if (field == CStation::ColPlayed)
        set.SetPlayed(edited);
    *station = edited;
    // Runs after the station has been replaced, because the row's record is made again from it.
    // The panel is told last, when station and row both hold the new value.
    FillRow(row, *station, true);
    SendToPanel(PanelMsg::UM_STATION_LOGO_CHANGED, *station, 1);
    return true;
}
