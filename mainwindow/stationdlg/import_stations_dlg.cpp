/*
 * Lets the user tick which of a list of stations an operation takes over, after comparing them
 * with the database. OnInitDialog posts UM_FILL_LIST, and WindowProc then picks one of three fill
 * methods by m_mode. Each runs between BeginFill and EndFill and walks the stations with
 * ForEachStation, which keeps the window responsive; m_filling therefore guards against a second
 * fill and against OK in the middle of one. The rows stand for stations in the caller's
 * m_stations, so they are cleared before that list is reloaded or cut down. On OK, accept can
 * remove from it what was not ticked.
 */
#include "mainwindow/stationdlg/import_stations_dlg.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QHash>
#include <QtCore/QSet>
#include <QtCore/QUrl>
#include <QtGui/QGuiApplication>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QPushButton>

#include "core/lang/lang_manager.h"
#include "core/system/user_prompts.h"
#include "core/system/wait_cursor.h"
#include "core/text/printf_text.h"
#include "mainwindow/stations/stations_list_ctrl.h"
#include "media/service_hosts.h"
#include "stations/db_stations.h"
#include "stations/station_id.h"
#include "stations/station_list_file.h"
#include "stations/stations_record_set1.h"
#include "stations/tv_station_count_record_set.h"
#include "uiframework/widget_ids.h"

namespace {

constexpr int kTipMs = 2000;

QString Text(const char* key)
{
    return GetLangManager().GetString(QString::fromLatin1(key));
}

} // namespace

// True only for a TV station whose first URL has the directory's own host, case ignored. With no
// directory host set nothing matches, so an empty host cannot equal the empty host of a malformed
// URL.
bool CImportStationsDlg::PointsIntoTVDirectory(const CStation& station)
{
    if (!station.IsTVStation())
        return false;
    const QString site = QUrl(media::ServiceSetting(media::kTVDirectoryHost)).host();
    return !site.isEmpty() && QUrl(station.GetFirstURL()).host().compare(site, Qt::CaseInsensitive) == 0;
}

CImportStationsDlg::CImportStationsDlg(QWidget* parent)
    : CBaseDlg(kTemplateId, parent)
{
    setWindowTitle(QStringLiteral("Import Stations"));
    m_list = new CStationsListCtrl(this);
    SetControlId(m_list, kListId);
    m_utf8Box = new QCheckBox(QStringLiteral("UTF-8"), this);
    SetControlId(m_utf8Box, kUtf8Id);
    m_toggle = new QPushButton(QStringLiteral("Toggle Select"), this);
    m_toggle->setAutoDefault(false);
    SetControlId(m_toggle, kToggleId);
    m_play = new QPushButton(QStringLiteral("Play"), this);
    m_play->setAutoDefault(false);
    SetControlId(m_play, kPlayId);
    m_progress = new QProgressBar(this);
    SetControlId(m_progress, kProgressId);
    m_status = new QLabel(this);
    SetControlId(m_status, kStatusId);
    auto* buttons = AddOkCancelButtons();
    connect(m_toggle, &QPushButton::clicked, this, &CImportStationsDlg::OnToggle);
    connect(m_play, &QPushButton::clicked, this, &CImportStationsDlg::OnPlay);
    connect(m_utf8Box, &QCheckBox::clicked, this, &CImportStationsDlg::OnUtf8);
    auto* row = new QHBoxLayout;
    row->addWidget(m_utf8Box);
    row->addWidget(m_toggle);
    row->addWidget(m_play);
    row->addWidget(m_progress, 1);
    row->addWidget(buttons);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_list, 1);
    layout->addWidget(m_status);
    layout->addLayout(row);
    resize(720, 460);
}

CImportStationsDlg::~CImportStationsDlg()
{
    // The rows go before the stations they stand for.
    delete m_list;
}

bool CImportStationsDlg::OnInitDialog()
{
    CBaseDlg::OnInitDialog();
    setWindowTitle(m_title.isEmpty() ? Text("ID_BROWSER_IMPORT_STATIONS") : m_title);
    // Posted, not sent: the fill starts from the event loop, after the rest of this method has set
    // up the list and the dialog is on its way to the screen. ForEachStation needs that, as it
    // stops when the dialog is not visible.
    win::PostMessage(GetSafeHwnd(), UM_FILL_LIST, 0, 0);
    m_utf8Box->setChecked(m_utf8);
    m_utf8Box->setVisible(CanReRead());
    m_list->SetProfileSection(QStringLiteral("ImportStationsListCtrl"), true);
    // The person sees every station the operation takes over, not the first rows of it.
    m_list->SetListEveryStation(true);
    m_list->InitControl();
    m_list->SetItemMenu(0, 0);
    m_list->SetViewMenu(false);
    m_list->SetHeaderMenu(false);
    m_list->SetCheckBoxes(true);
    return true;
}

void CImportStationsDlg::ApplyLanguage()
{
    const CLangManager& lang = GetLangManager();
    if (lang.HasString(QStringLiteral("IDC_BUTT_TOGGLE_SELECT")))
        m_toggle->setText(lang.GetString(QStringLiteral("IDC_BUTT_TOGGLE_SELECT")));
    if (lang.HasString(QStringLiteral("IDC_BUTT_PLAY")))
        m_play->setText(lang.GetString(QStringLiteral("IDC_BUTT_PLAY")));
    // Kept in a member because ForEachStation puts it into the progress text for every station.
    m_ofText = lang.GetString(QStringLiteral("L_TITLE_OF"));
}

QString CImportStationsDlg::GetStatusText() const
{
    return m_status->text();
}

win::LRESULT CImportStationsDlg::WindowProc(const win::Message& msg)
{
    if (msg.message != UM_FILL_LIST)
        return CBaseDlg::WindowProc(msg);
    // Mode 0 lists the given stations and may look for duplicates, 1 and 4 show the stored
    // versions of them, and other modes show given and stored stations together.
    if (m_mode == 0)
        FillWithDuplicateCheck(m_checkDuplicates);
    else if (m_mode == 1 || m_mode == 4)
        FillStoredMatches();
    else
        FillStoredComparison();
    return 0;
}

// TV stations are looked up by an ID made from their data, others by URL. A database error counts
// as not a duplicate, so the station stays on offer.
bool CImportStationsDlg::IsDuplicate(CStation& station)
{
    try {
        if (station.IsTVStation()) {
            // The short form must be in place before the ID is made. It is written into the
            // caller's station and stays there, also when no duplicate is found.
            if (station.m_country == QLatin1String("U. Kingdom"))
                station.m_country = QStringLiteral("UK");
            CTVStationCountRecordSet set;
            set.GetTVStation().m_id = MakeTVStationID(station);
            return set.GetCount(true) > 0;
        }
        return CStationsRecordSet1().FindByURL(station.GetURL(), nullptr, false);
    } catch (const dao::CDaoException&) {
        return false;
    }
}

// Reading again with another encoding needs a file, so stations that came without a file path
// never show the UTF-8 box.
bool CImportStationsDlg::CanReRead() const
{
    return !m_hideUtf8 && !m_filePath.isEmpty();
}

// Returns false when there are no stations to go through or a fill is already running, which can
// happen because ForEachStation handles events. After true, the fill must end in EndFill or in
// ForEachStation's early exit, or m_filling would block later fills and OK.
bool CImportStationsDlg::BeginFill()
{
    if (!m_stations || m_filling)
        return false;
    m_filling = true;
    // No re-read while the list fills: it would replace the stations being gone through.
    m_utf8Box->setVisible(false);
    // ForEachStation reports values from 1 to the count; the lower bound of 1 for the maximum
    // keeps the range valid for an empty list.
    m_progress->setRange(1, std::max(m_stations->GetSize(), 1));
    m_shown.RemoveAll();
    return true;
}

void CImportStationsDlg::EndFill()
{
    m_utf8Box->setVisible(CanReRead());
    m_filling = false;
    m_filled = true;
}

// Calls `each` for the stations in list order and returns false when the dialog was closed on the
// way. The caller must then return at once without EndFill, so m_filled is not set by a broken-off
// fill.
bool CImportStationsDlg::ForEachStation(const std::function<void(int, CStation&)>& each)
{
    const int count = m_stations->GetSize();
    for (int i = 0; i < count; ++i) {
        // Lets Cancel, the Ctrl key and repainting through. It can also run this dialog's own
        // handlers, which is why they check m_filling.
        QCoreApplication::processEvents();
        if (!isVisible()) {
            m_filling = false;
            return false;
        }
        m_progress->setValue(i + 1);
        m_status->setText(QStringLiteral("%1 %2 %3").arg(i + 1).arg(m_ofText).arg(count));
        each(i, *m_stations->GetAt(i));
    }
    return true;
}

void CImportStationsDlg::ShowFoundCount()
{
    m_status->setText(QStringLiteral("%1 %2").arg(m_list->GetItemCount()).arg(Text("L_MESS_STATIONS_FOUND")));
}

// FillStations may leave out or reorder stations, so the count shown is that of the rows, not of
// m_shown.
void CImportStationsDlg::ShowShownTicked()
{
    m_list->FillStations(m_shown, 0, 0, false);
    for (int row = 0; row < m_list->GetItemCount(); ++row)
        m_list->SetItemCheck(row, true);
    ShowFoundCount();
}

// Marks duplicates first, by place in m_stations, and builds the rows afterwards. Duplicates come
// up unticked and in italics; TV stations that point into the TV directory are unticked as well.
void CImportStationsDlg::FillWithDuplicateCheck(bool check)
{
    if (!BeginFill())
        return;
    CWaitCursor wait;
    m_list->EnableGroupView(false);
    m_list->SetStationColumnWidth(200);
    const int count = m_stations->GetSize();
    // A list longer than kMaxDuplicateCheck is shown without the check.
    bool checking = check && count <= kMaxDuplicateCheck;
    // Remembers that a check was begun. Ctrl ends it for all remaining stations, yet the status
    // line still reports the duplicates found up to then.
    const bool checked = checking;
    m_duplicates = 0;
    std::vector<bool> duplicate(size_t(count), false);
    const bool complete = ForEachStation([&](int i, CStation& station) {
        if (checking && QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ControlModifier))
            checking = false;
        if (checking && IsDuplicate(station)) {
            duplicate[size_t(i)] = true;
            ++m_duplicates;
        }
    });
    if (!complete)
        return;
    // Adds the stations in the order of m_stations, so a place in m_shown is also the index into
    // `duplicate`.
    for (CStation* station : *m_stations)
        m_shown.Add(station);
    m_list->FillStations(m_shown, 0, 0, false);
    QFont italic = m_list->font();
    italic.setItalic(true);
    // Where each station stands in the caller's list: one look-up per row, however long the list.
    QHash<const CStation*, int> place;
    place.reserve(m_shown.GetSize());
    for (int i = 0; i < m_shown.GetSize(); ++i)
        place.insert(m_shown.GetAt(i), i);
    for (int row = 0; row < m_list->GetItemCount(); ++row) {
        const CStation* station = m_list->GetListedStationAt(row);
        // The row number cannot serve as the index, since the list has its own order. If the
        // second of three stations is known, `duplicate` is {false, true, false}, and whichever
        // row shows that station is found through its place 1.
        const auto at = place.constFind(station);
        const bool isDuplicate = at != place.constEnd() && duplicate[size_t(*at)];
        m_list->SetItemCheck(row, !isDuplicate && !(station && PointsIntoTVDirectory(*station)));
        if (isDuplicate)
            m_list->SetItemFont(row, italic);
    }
    if (checked)
        m_status->setText(FormatPrintfText(Text("L_MESS_DUPLICATES_FOUND"),
                                           {QString::number(m_list->GetItemCount()), QString::number(m_duplicates)}));
    else
        ShowFoundCount();
    m_list->Resort();
    EndFill();
}

// Replaces each station by its stored version with the same ID. Stations not found in the database
// get no row, so accept drops them too when m_removeUnticked is set.
void CImportStationsDlg::FillStoredMatches()
{
    if (!BeginFill())
        return;
    CWaitCursor wait;
    m_list->EnableGroupView(false);
    m_list->SetStationColumnWidth(200);
    CDBStations db;
    const bool complete = ForEachStation([&](int, CStation& station) {
        CBaseStations<CStation> found;
        if (db.GetStationsByID(found, station.GetID()) && !found.IsEmpty()) {
            // Overwrites the caller's object in place; its address stays the same, and accept
            // relies on that when it compares pointers.
            station = *found.GetAt(0);
            m_shown.Add(&station);
        }
    });
    if (!complete)
        return;
    ShowShownTicked();
    m_list->Resort();
    EndFill();
}

// Lists each given station and, right after it, the first stored one with the same ID, all ticked.
// The list is not sorted again here. accept leaves m_stations whole in these modes.
void CImportStationsDlg::FillStoredComparison()
{
    if (!BeginFill())
        return;
    CWaitCursor wait;
    m_stored.RemoveAll();
    CDBStations db;
    const bool complete = ForEachStation([&](int, CStation& station) {
        m_shown.Add(&station);
        // This collection does not own its records: the first match passes to m_stored, which
        // keeps it for the rows, and further matches are deleted by hand.
        CBaseStations<CStation> found(false);
        if (db.GetStationsByID(found, station.GetID()) && !found.IsEmpty()) {
            m_stored.Add(found.GetAt(0));
            m_shown.Add(found.GetAt(0));
            for (int j = 1; j < found.GetSize(); ++j)
                delete found.GetAt(j);
        }
    });
    if (!complete)
        return;
    ShowShownTicked();
    m_list->EnableGroupView(false);
    m_list->SetStationColumnWidth(200);
    EndFill();
}

// Sets all rows to the same state and flips that state for the next click; it does not invert rows
// one by one.
void CImportStationsDlg::OnToggle()
{
    for (int row = 0; row < m_list->GetItemCount(); ++row)
        m_list->SetItemCheck(row, m_toggleState);
    m_toggleState = !m_toggleState;
}

void CImportStationsDlg::OnPlay()
{
    const int row = m_list->GetFirstSelectedItem();
    const CStation* station = row >= 0 ? m_list->GetStationAt(row) : nullptr;
    if (!station) {
        ShowTipAtCursor(Text("L_MESS_NO_STATION_SELECTED"), kTipMs);
        return;
    }
    m_list->PostPlayStation(*station, 0);
}

void CImportStationsDlg::OnUtf8()
{
    if (!m_stations)
        return;
    // Reads the file again in the encoding just chosen. The rows go first, because a successful
    // load replaces the stations they stand for.
    CStationListFile file;
    bool loaded = false;
    {
        CWaitCursor wait;
        // The file reader swaps the stations in only when the whole file was read: a failure changes nothing.
        m_list->DeleteAllItems();
        loaded = file.Load(m_filePath, *m_stations, true, m_utf8Box->isChecked());
    }
    if (!loaded)
        ShowUserMessageBox(QString(), file.GetErrorText(), EMessageBoxIcon::Error);
    // Runs after a failed load too, and then lists the old stations again, since the rows were
    // already deleted. Duplicates are not looked for this time.
    FillWithDuplicateCheck(false);
}

void CImportStationsDlg::accept()
{
    // OK can arrive through processEvents while ForEachStation is still walking m_stations; it is
    // ignored until the fill has ended.
    if (m_filling)
        return;
    CBaseDlg::accept();
    if (!m_stations || !m_removeUnticked || (m_mode != 0 && m_mode != 1 && m_mode != 4))
        return;
    // Only what the person ticked stays: a station without a ticked row (unticked, or never shown, as a filtered
    // row) is not taken over. One pass over the rows and one over the list.
    QSet<const CStation*> ticked;
    // The set holds station addresses, so the rows' order does not matter and each station is
    // tested with one look-up.
    ticked.reserve(m_list->GetItemCount());
    for (int row = 0; row < m_list->GetItemCount(); ++row)
        if (m_list->GetItemCheck(row))
            if (const CStation* station = m_list->GetListedStationAt(row))
                ticked.insert(station);
    // Rows and m_shown refer to stations that are about to be removed, so both are emptied first.
    // The ticks have already been read into the set.
    m_list->DeleteAllItems();
    m_shown.RemoveAll();
    m_stations->RemoveStationsIf([&ticked](const CStation* station) { return !ticked.contains(station); });
}
