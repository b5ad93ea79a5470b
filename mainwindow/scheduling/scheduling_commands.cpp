/*
 * Runs the scheduling and song list dialogs modally and turns how each one closed into a bool. The
 * list functions load their data into a local list, lend the dialog a pointer to it and return
 * once the dialog closes. The two song functions instead prefill an entry dialog and, after OK,
 * look for a stored match themselves before they add the entry.
 */
#include "mainwindow/scheduling/scheduling_commands.h"

#include "mainwindow/scheduling/exclude_tags_dlg.h"
#include "mainwindow/scheduling/exclude_tags_list_dlg.h"
#include "mainwindow/scheduling/recording_wish_dlg.h"
#include "mainwindow/scheduling/recording_wish_list_dlg.h"
#include "mainwindow/scheduling/schedule_dlg.h"
#include "mainwindow/scheduling/schedule_history_dlg.h"
#include "mainwindow/scheduling/schedule_list_dlg.h"
#include "recording/task_scheduler.h"
#include "stations/db_stations.h"
#include "stations/exclude_list_record_set.h"
#include "stations/recording_wish_list_record_set.h"
#include "stations/station.h"

namespace scheduling {

namespace {

bool RunScheduleList(QWidget* parent, QList<CSchedule>& schedules, const QString& stationID)
{
    CScheduleListDlg dlg(parent);
    // The dialog gets a pointer, not a copy, so the caller's list must stay alive until exec
    // returns.
    dlg.m_schedules = &schedules;
    dlg.m_stationID = stationID;
    return dlg.exec() == QDialog::Accepted;
}

} // namespace

bool ShowRecordingWishList(QWidget* parent)
{
    // Declared before the dialog so that it is destroyed after it, since the dialog points to this
    // list.
    CBaseWishList<CRecordingWish> wishes;
    CDBStations().GetRecordingWishes(wishes);
    CRecordingWishListDlg dlg(parent);
    dlg.m_wishes = &wishes;
    return dlg.exec() == QDialog::Accepted;
}

bool ShowExcludedTagsList(QWidget* parent)
{
    CBaseWishList<CExcludeTags> entries;
    CDBStations().GetExcludeTags(entries);
    CExcludeTagsListDlg dlg(parent);
    dlg.m_entries = &entries;
    return dlg.exec() == QDialog::Accepted;
}

bool ShowScheduledStations(QWidget* parent)
{
    QList<CSchedule> schedules;
    CTaskScheduler tasks;
    tasks.ListJobs(schedules);
    // The jobs belong to no single station, so no station id goes along and New has to take its
    // station from elsewhere.
    return RunScheduleList(parent, schedules, QString());
}

bool EditStationSchedules(QWidget* parent, const CStation& station)
{
    QList<CSchedule> schedules;
    CDBStations().GetStationSchedules(station, schedules);
    return RunScheduleList(parent, schedules, station.GetID());
}

bool ScheduleStations(QWidget* parent, QList<CStation*>& stations)
{
    // With no station the dialog does not open, and the caller gets the same false as for Cancel.
    if (stations.isEmpty())
        return false;
    CScheduleDlg dlg(parent);
    dlg.m_stations = &stations;
    return dlg.exec() == QDialog::Accepted;
}

bool ShowScheduleHistory(QWidget* parent)
{
    CScheduleHistoryDlg dlg(parent);
    return dlg.exec() == QDialog::Accepted;
}

bool AddSongToWishList(QWidget* parent, const QString& artist, const QString& title)
{
    CRecordingWishDlg dlg(parent);
    dlg.GetWish().m_spareText = artist;
    dlg.GetWish().m_songTitle = title;
    if (dlg.exec() != QDialog::Accepted)
        return false;
    CRecordingWishListRecordSet set;
    // Checked only after OK because the person may have changed the artist or title in the dialog.
    if (set.FindStoredMatch(dlg.GetWish(), true)) {
        CRecordingWishDlg::ShowAlreadyListed(parent, dlg.GetWish());
        return false;
    }
    return set.AddWish(&dlg.GetWish(), true);
}

bool AddSongToExcludeList(QWidget* parent, const QString& artist, const QString& title)
{
    CExcludeTagsDlg dlg(parent);
    dlg.GetEntry().m_spareText = artist;
    dlg.GetEntry().m_songTitle = title;
    if (dlg.exec() != QDialog::Accepted)
        return false;
    CExcludeListRecordSet set;
    // Not an exact comparison, unlike the wish list's, so an entry can be refused although its
    // text differs from the stored one.
    if (set.FindStoredMatch(dlg.GetEntry(), false)) {
        CRecordingWishDlg::ShowAlreadyListed(parent, dlg.GetEntry());
        return false;
    }
    return set.AddExcludeTag(&dlg.GetEntry());
}

} // namespace scheduling
