// The schedule dialog: start and end, what to do and what to do afterwards, mute, recording output and file name,
// and an optional repetition, for one or more stations. OK writes one crontab job per station (CTaskScheduler),
// stopping at the first that fails (the ones before stay scheduled); "Copy To Clipboard" copies the same command
// words as shell-quoted text instead. The dialog edits a copy of its schedule, which replaces the schedule only
// when the controls pass the checks: no invalid date, the start and the end not before now, the end not before the
// start. An edited repeating schedule keeps its rule unless the recurring dialog chooses another.
#pragma once

#include <QtCore/QList>

#include "recording/schedule_command.h"
#include "stations/schedule.h"
#include "uiframework/base_dlg.h"

class CEncoderComboBox;
class CStation;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QTimeEdit;

class CScheduleDlg : public CBaseDlg
{
    Q_OBJECT
public:
    static constexpr int kTemplateId = 210;
    static constexpr int kStationNameId = 1043;
    static constexpr int kStartDateId = 1098;
    static constexpr int kStartTimeId = 1102;
    static constexpr int kEndDateId = 1099;
    static constexpr int kEndTimeId = 1103;
    static constexpr int kActionId = 1100;
    static constexpr int kMuteId = 1816;
    static constexpr int kEndActionId = 1346;
    static constexpr int kRecOutputId = 1355;
    static constexpr int kFileNameCheckId = 1810;
    static constexpr int kFileNameId = 1531;
    static constexpr int kClipboardId = 1259;
    static constexpr int kRecurringId = 1214;
    // New schedules start this many minutes from now and last an hour.
    static constexpr int kNewStartMinutes = 10;
    static constexpr int kNewEndMinutes = 70;

    explicit CScheduleDlg(QWidget* parent = nullptr);
    ~CScheduleDlg() override;

    bool OnInitDialog() override;
    void ApplyLanguage() override;
    void accept() override;

    // The command words of a job for that station.
    virtual CScheduleCommand BuildCommandText(const QString& stationID, const QString& action,
                                              const QString& actionEnd) const;
    bool ValidateInput();
    bool ScheduleStation(const CStation* station);
    void RememberAction(CStation& station);
    void OnClipboard();
    void OnRecurringSchedule();
    void OnFileNameCheck();

    // The rule the recurring dialog edits; OK with a rule changes `rule`. The program's recurring dialog by default.
    virtual bool EditRecurrence(const QString& stationID, CRecurringSchedule& rule);
    // The job-name prompt: offered first while Control is held on OK, and again after a name was refused; false
    // when the person cancels.
    virtual bool AskJobName(QString& name);
    virtual bool IsControlKeyDown() const;

    QWidget* GetControl(int controlId) const;

    CSchedule m_schedule;
    QTime m_startTimeOfDay;
    QTime m_endTimeOfDay;
    CRecurringSchedule m_rule;
    // Owned by the caller; none for a schedule of its own (from the schedule list).
    QList<CStation*>* m_stations = nullptr;
    bool m_mute = false;

private:
    QString StationIDFor(const CStation* station) const;
    bool Refuse(const char* key, int focusId);

    QLineEdit* m_stationName;
    QDateEdit* m_startDate;
    QTimeEdit* m_startTime;
    QDateEdit* m_endDate;
    QTimeEdit* m_endTime;
    QComboBox* m_action;
    QCheckBox* m_muteCheck;
    QComboBox* m_endAction;
    CEncoderComboBox* m_recOutput;
    QCheckBox* m_fileNameCheck;
    QLineEdit* m_fileName;
};
