// The schedules as a list: the program's crontab jobs (the menu's "Scheduled Radio Stations...") or the stored
// rows of one station ("Edit Schedules..."). Edit opens the schedule dialog; its OK writes the new job and then
// deletes the one the schedule came from. New schedules a station: the list's own station, else the one the person
// plays, else the one selected in the stations list; without any the person is told to choose one. Delete only
// collects: OK deletes the collected schedules in order (a job by its name, a stored row by station and start), Cancel
// deletes nothing.
#pragma once

#include <memory>

#include <QtCore/QList>

#include "stations/schedule.h"
#include "uiframework/base_list_dlg.h"

class CStation;

class CScheduleListDlg : public CBaseListDlg
{
    Q_OBJECT
public:
    enum Column { ColStation, ColStart, ColEnd, ColAction, ColRecurring, ColCount };

    explicit CScheduleListDlg(QWidget* parent = nullptr);

    bool OnInitDialog() override;
    void ApplyLanguage() override;
    void accept() override;

    void Fill();
    // The selected row when `row` is -1.
    void EditSchedule(int row = -1);
    void DeleteSelected();
    void NewSchedule();
    // The station New schedules; null when there is none to take.
    virtual std::unique_ptr<CStation> StationForNew() const;
    // The schedule dialog on a copy of a listed schedule; true on OK with the dialog's schedule in `schedule`.
    virtual bool RunScheduleDlg(CSchedule& schedule);

    // Owned by the caller; none shows an empty list.
    QList<CSchedule>* m_schedules = nullptr;
    QString m_stationID;
    QList<CSchedule> m_deleted;
    QList<CSchedule> m_edited;

private:
    void SetRow(int row, const CSchedule& schedule);
    int ScheduleIndex(int row) const;
};
