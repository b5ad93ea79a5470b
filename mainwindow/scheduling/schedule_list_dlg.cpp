/*
 * Lists the schedules that m_schedules points to and creates, edits and deletes them. Each row
 * carries the index of its schedule as item data, because sorting makes row numbers and indexes
 * differ. New and edited schedules get their job written by CScheduleDlg at once and change the
 * list directly. Deletions are only collected in m_deleted, and accept carries them out.
 */
#include "mainwindow/scheduling/schedule_list_dlg.h"

#include <QtWidgets/QHeaderView>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTreeWidget>

#include "audio/stream.h"
#include "core/lang/lang_manager.h"
#include "core/system/user_prompts.h"
#include "mainwindow/kv_streamer_app.h"
#include "mainwindow/main_dlg.h"
#include "mainwindow/scheduling/schedule_dlg.h"
#include "mainwindow/stations/stations_list_ctrl.h"
#include "recording/task_scheduler.h"
#include "stations/db_stations.h"
#include "stations/schedule_record_set.h"
#include "stations/schedule_words.h"
#include "stations/station.h"
#include "uiframework/lang_widgets.h"

namespace {

// The order must match the column constants that SetRow writes to.
const char* const kHeaderKeys[] = {"IDC_LABEL_STATION_NAME", "IDC_LABEL_START_TIME", "IDC_LABEL_END_TIME",
                                   "IDC_LABEL_ACTION_PERFORM", "COL_SCHEDULE_RECURRING"};

} // namespace

CScheduleListDlg::CScheduleListDlg(QWidget* parent)
    : CBaseListDlg(parent)
{
    GetList()->setColumnCount(ColCount);
    GetList()->setSelectionMode(QAbstractItemView::SingleSelection);
    connect(GetButton(kNewId), &QPushButton::clicked, this, &CScheduleListDlg::NewSchedule);
    // The lambda drops the checked flag that clicked passes along; connected directly, it would
    // arrive as row 0 instead of the default that means the current row.
    connect(GetButton(kEditId), &QPushButton::clicked, this, [this] { EditSchedule(); });
    connect(GetButton(kDeleteId), &QPushButton::clicked, this, &CScheduleListDlg::DeleteSelected);
    connect(GetList(), &QTreeWidget::itemActivated, this,
            [this](QTreeWidgetItem* item) { EditSchedule(GetList()->indexOfTopLevelItem(item)); });
}

bool CScheduleListDlg::OnInitDialog()
{
    CBaseListDlg::OnInitDialog();
    GetButton(kHistoryId)->hide();
    Fill();
    return true;
}

void CScheduleListDlg::ApplyLanguage()
{
    CBaseListDlg::ApplyLanguage();
    const CLangManager& lang = GetLangManager();
    QStringList headers;
    for (const char* key : kHeaderKeys)
        headers << lang.GetString(QString::fromLatin1(key));
    GetList()->setHeaderLabels(headers);
    SetWindowText(lang, this, QStringLiteral("L_TITLE_STATION_SCHEDULES"));
}

// Writes the texts of an existing row and leaves its stored index alone, so the caller sets the
// index when it creates the row.
void CScheduleListDlg::SetRow(int row, const CSchedule& schedule)
{
    QTreeWidgetItem* item = GetList()->topLevelItem(row);
    item->setText(ColStation, schedule.m_stationName);
    item->setText(ColStart, schedule.FormatStartTime(false));
    item->setText(ColEnd, schedule.FormatEndTime(false));
    item->setText(ColAction, schedules::GetActionTitle(schedule.m_action));
    item->setText(ColRecurring,
                  schedule.m_recurrence.m_kind != CRecurringSchedule::None ? QStringLiteral("Yes")
                                                                           : QStringLiteral("No"));
}

// Rebuilds the rows from m_schedules; without a list the table stays empty.
void CScheduleListDlg::Fill()
{
    QTreeWidget* list = GetList();
    list->clear();
    if (!m_schedules)
        return;
    for (int i = 0; i < m_schedules->size(); ++i) {
        auto* item = new QTreeWidgetItem(list);
        // The index is stored before the sort. For the stations "B", "A" the first row afterwards
        // is "A" and holds index 1.
        item->setData(0, Qt::UserRole, i);
        SetRow(list->indexOfTopLevelItem(item), m_schedules->at(i));
    }
    list->sortItems(ColStation, Qt::AscendingOrder);
    list->header()->resizeSections(QHeaderView::ResizeToContents);
}

// Translates a visible row into an index of m_schedules; a row that doesn't exist, including -1,
// gives -1.
int CScheduleListDlg::ScheduleIndex(int row) const
{
    const QTreeWidgetItem* item = GetList()->topLevelItem(row);
    return item ? item->data(0, Qt::UserRole).toInt() : -1;
}

// Leaves the dialog's m_stations unset, so the job is written for the station ID stored in the
// schedule. The argument changes only after OK.
bool CScheduleListDlg::RunScheduleDlg(CSchedule& schedule)
{
    CScheduleDlg dlg(this);
    dlg.m_schedule = schedule;
    if (dlg.exec() != QDialog::Accepted)
        return false;
    schedule = dlg.m_schedule;
    return true;
}

void CScheduleListDlg::EditSchedule(int row)
{
    // A negative row means the current one. With nothing selected it stays -1, and the index check
    // below ends the call.
    if (row < 0)
        row = GetList()->indexOfTopLevelItem(GetList()->currentItem());
    const int index = ScheduleIndex(row);
    if (!m_schedules || index < 0 || index >= m_schedules->size())
        return;
    // A copy, because the entry in the list is overwritten before this method is done and the old
    // job is identified by the old values.
    const CSchedule old = m_schedules->at(index);
    CSchedule edited = old;
    // Cleared so that the name found after OK is the one given to the new job.
    edited.m_taskName.clear();
    if (!RunScheduleDlg(edited))
        return;
    // The new job is written: the one the schedule came from would run as well.
    if (!old.m_taskName.isEmpty() && edited.m_taskName != old.m_taskName)
        CTaskScheduler().DeleteJob(old);
    (*m_schedules)[index] = edited;
    SetRow(row, edited);
    m_edited.append(edited);
}

// Picks the station for a new schedule: the one with the preset ID, else that of the current
// stream, else the one selected in the main list. It returns a copy, which stays valid when its
// source goes away, or null if there is none.
std::unique_ptr<CStation> CScheduleListDlg::StationForNew() const
{
    if (!m_stationID.isEmpty()) {
        CBaseStations<CStation> found;
        if (CDBStations().GetStationsByID(found, m_stationID) && found.GetSize() > 0)
            return std::make_unique<CStation>(*found.GetAt(0));
        // A preset ID that can't be found ends the search; it doesn't fall back to another
        // station.
        return nullptr;
    }
    const CKvStreamerApp* app = GetKvStreamerApp();
    if (!app)
        return nullptr;
    if (CStream* stream = app->GetCurrentStream())
        return std::make_unique<CStation>(stream->GetStation());
    const CMainDlg* panel = app->GetMainDlg();
    const CStationsListCtrl* list = panel ? panel->GetStationsList() : nullptr;
    if (const CStation* selected = list ? list->GetSelectedStation() : nullptr)
        return std::make_unique<CStation>(*selected);
    return nullptr;
}

void CScheduleListDlg::NewSchedule()
{
    std::unique_ptr<CStation> station = StationForNew();
    if (!station) {
        ShowUserMessageBox(windowTitle(), GetLangManager().GetString(QStringLiteral("L_MESS_SCHEDULE_STATION")),
                           EMessageBoxIcon::Information);
        return;
    }
    // The dialog only borrows this list and the station in it; both are declared before it and so
    // outlive it.
    QList<CStation*> stations{station.get()};
    CScheduleDlg dlg(this);
    dlg.m_stations = &stations;
    if (dlg.exec() != QDialog::Accepted || !m_schedules)
        return;
    CSchedule added = dlg.m_schedule;
    // ID and name come from the station, replacing whatever name was typed in the dialog.
    added.m_stationID = station->GetID();
    added.m_stationName = station->m_name;
    m_schedules->append(added);
    // A row of its own: the rows deleted meanwhile stay gone until OK or Cancel.
    auto* item = new QTreeWidgetItem(GetList());
    // The appended schedule is the last one: with five entries the index is 4. The row itself goes
    // to the end, as nothing is sorted again here.
    item->setData(0, Qt::UserRole, int(m_schedules->size()) - 1);
    SetRow(GetList()->indexOfTopLevelItem(item), added);
}

// Notes the schedule for deletion and removes its row. The entry stays in m_schedules, since
// erasing it would shift the indexes stored in other rows: without entry 1, index 2 would point to
// the wrong schedule.
void CScheduleListDlg::DeleteSelected()
{
    QTreeWidgetItem* item = GetList()->currentItem();
    if (!item || !m_schedules)
        return;
    const int index = item->data(0, Qt::UserRole).toInt();
    if (index >= 0 && index < m_schedules->size())
        m_deleted.append(m_schedules->at(index));
    // Deleting the item also takes it out of the tree.
    delete item;
}

// Carries out the collected deletions; leaving the dialog without OK never reaches this point, so
// those schedules remain.
void CScheduleListDlg::accept()
{
    CTaskScheduler tasks;
    for (const CSchedule& schedule : m_deleted) {
        // A schedule with a job name is removed through the scheduler; one without has no job to
        // look for, so its record is deleted directly.
        if (!schedule.m_taskName.isEmpty())
            tasks.DeleteJob(schedule);
        else
            CScheduleRecordSet().DeleteSchedule(schedule);
    }
    CBaseListDlg::accept();
}
