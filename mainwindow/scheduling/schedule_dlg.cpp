/*
 * Collects the settings for scheduled playback or recording jobs and hands them to CTaskScheduler
 * as a command plus a trigger. The constructor builds the controls, OnInitDialog loads them from
 * m_schedule and m_stations, and ValidateInput carries them back into m_schedule. OK and the
 * clipboard button both go through ValidateInput first, because BuildCommandText takes the
 * duration from m_schedule and not from the date and time fields. The repetition travels
 * separately in m_rule, which ScheduleStation turns into a trigger. m_schedule.m_taskName brings
 * the name of the written job back to the caller.
 */
#include "mainwindow/scheduling/schedule_dlg.h"

#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDateEdit>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTimeEdit>

#include "core/lang/lang_manager.h"
#include "core/system/user_prompts.h"
#include "mainwindow/scheduling/recurring_schedule_dlg.h"
#include "recording/task_scheduler.h"
#include "stations/db_stations.h"
#include "stations/schedule_words.h"
#include "stations/station.h"
#include "uiframework/controls/folder_dlg.h"
#include "uiframework/encoder_combo_box.h"
#include "uiframework/lang_widgets.h"
#include "uiframework/widget_ids.h"

namespace {

// The constructor gives these IDs to the labels and ApplyLanguage looks the labels up by them, so
// both places have to use the same constant.
constexpr int kStationNameLabelId = 1126;
constexpr int kStartLabelId = 1127;
constexpr int kEndLabelId = 1128;
constexpr int kActionLabelId = 1129;
constexpr int kEndActionLabelId = 1490;
constexpr int kRecOutputLabelId = 1532;

// Sets the control ID and hands the widget back with its own type, so that a member can be created
// and numbered in one step of the initializer list.
template <class T>
T* Control(QWidget* parent, int id, T* widget)
{
    SetControlId(widget, id);
    (void)parent;
    return widget;
}

} // namespace

CScheduleDlg::CScheduleDlg(QWidget* parent)
    : CBaseDlg(kTemplateId, parent)
    , m_stationName(Control(this, kStationNameId, new QLineEdit(this)))
    , m_startDate(Control(this, kStartDateId, new QDateEdit(this)))
    , m_startTime(Control(this, kStartTimeId, new QTimeEdit(this)))
    , m_endDate(Control(this, kEndDateId, new QDateEdit(this)))
    , m_endTime(Control(this, kEndTimeId, new QTimeEdit(this)))
    , m_action(Control(this, kActionId, new QComboBox(this)))
    , m_muteCheck(Control(this, kMuteId, new QCheckBox(QStringLiteral("Mute"), this)))
    , m_endAction(Control(this, kEndActionId, new QComboBox(this)))
    , m_recOutput(Control(this, kRecOutputId, new CEncoderComboBox(this)))
    , m_fileNameCheck(Control(this, kFileNameCheckId, new QCheckBox(QStringLiteral("File name"), this)))
    , m_fileName(Control(this, kFileNameId, new QLineEdit(this)))
{
    setWindowTitle(QStringLiteral("Schedule"));
    // Both times come from one clock reading. OnInitDialog takes an equal start and end together
    // with an empty action as the sign of a new schedule, so two separate readings could differ
    // and break that test.
    const QDateTime now = QDateTime::currentDateTime();
    m_schedule.m_startTime = now;
    m_schedule.m_endTime = now;
    m_startTimeOfDay = now.time();
    m_endTimeOfDay = now.time();
    m_startDate->setCalendarPopup(true);
    m_endDate->setCalendarPopup(true);
    m_startTime->setDisplayFormat(QStringLiteral("HH:mm:ss"));
    m_endTime->setDisplayFormat(QStringLiteral("HH:mm:ss"));

    auto* grid = new QGridLayout(this);
    // The ID is what lets ApplyLanguage replace the built-in English text later.
    const auto label = [this](int id, const char* text) {
        auto* l = new QLabel(QString::fromLatin1(text), this);
        SetControlId(l, id);
        QFont bold = l->font();
        bold.setBold(true);
        l->setFont(bold);
        return l;
    };
    // The row number advances in the last addWidget of each row; the calls before it place their
    // widgets in the same row.
    int row = 0;
    grid->addWidget(label(kStationNameLabelId, "Station"), row, 0);
    grid->addWidget(m_stationName, row++, 1, 1, 2);
    grid->addWidget(label(kStartLabelId, "Start"), row, 0);
    grid->addWidget(m_startDate, row, 1);
    grid->addWidget(m_startTime, row++, 2);
    grid->addWidget(label(kEndLabelId, "End"), row, 0);
    grid->addWidget(m_endDate, row, 1);
    grid->addWidget(m_endTime, row++, 2);
    grid->addWidget(label(kActionLabelId, "Action"), row, 0);
    grid->addWidget(m_action, row, 1);
    grid->addWidget(m_muteCheck, row++, 2);
    grid->addWidget(label(kEndActionLabelId, "When finished"), row, 0);
    grid->addWidget(m_endAction, row++, 1, 1, 2);
    grid->addWidget(label(kRecOutputLabelId, "Recording output"), row, 0);
    grid->addWidget(m_recOutput, row++, 1, 1, 2);
    grid->addWidget(m_fileNameCheck, row, 0);
    grid->addWidget(m_fileName, row++, 1, 1, 2);

    auto* clipboard = new QPushButton(QStringLiteral("Copy To Clipboard"), this);
    SetControlId(clipboard, kClipboardId);
    auto* recurring = new QPushButton(QStringLiteral("Recurring Schedule..."), this);
    SetControlId(recurring, kRecurringId);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    SetControlId(buttons->button(QDialogButtonBox::Ok), kOkId);
    SetControlId(buttons->button(QDialogButtonBox::Cancel), kCancelId);
    // Buttons with ActionRole trigger neither accepted nor rejected, so these two leave the dialog
    // open and need the connections of their own below.
    buttons->addButton(clipboard, QDialogButtonBox::ActionRole);
    buttons->addButton(recurring, QDialogButtonBox::ActionRole);
    grid->addWidget(buttons, row, 0, 1, 3);

    connect(buttons, &QDialogButtonBox::accepted, this, &CScheduleDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(clipboard, &QPushButton::clicked, this, &CScheduleDlg::OnClipboard);
    connect(recurring, &QPushButton::clicked, this, &CScheduleDlg::OnRecurringSchedule);
    connect(m_fileNameCheck, &QCheckBox::toggled, this, &CScheduleDlg::OnFileNameCheck);
}

CScheduleDlg::~CScheduleDlg() = default;

// Looks a control up by its ID. The const_cast is there because the lookup takes a non-const
// parent, while this method can be called on a const dialog.
QWidget* CScheduleDlg::GetControl(int controlId) const
{
    return GetDlgItem(const_cast<CScheduleDlg*>(this), controlId);
}

// Loads the controls from m_schedule, so the caller has to set m_schedule, m_stations, m_rule and
// m_mute before the dialog is shown.
bool CScheduleDlg::OnInitDialog()
{
    CBaseDlg::OnInitDialog();
    const CLangManager& lang = GetLangManager();
    m_startTimeOfDay = m_schedule.m_startTime.time();
    m_endTimeOfDay = m_schedule.m_endTime.time();
    // Only a schedule without an action and with equal times gets the default times; one that is
    // being edited fails this test and keeps its own.
    if (m_schedule.m_action.isEmpty() && m_schedule.m_startTime == m_schedule.m_endTime) {
        // The base time is copied before m_startTime is moved, so both offsets count from the same
        // moment: 14:00 gives a start of 14:10 and an end of 15:10.
        const QDateTime now = m_schedule.m_startTime.isValid() ? m_schedule.m_startTime : QDateTime::currentDateTime();
        m_schedule.m_startTime = now.addSecs(kNewStartMinutes * 60);
        m_schedule.m_endTime = now.addSecs(kNewEndMinutes * 60);
        m_startTimeOfDay = m_schedule.m_startTime.time();
        m_endTimeOfDay = m_schedule.m_endTime.time();
    }
    // An edited repeating schedule keeps its rule unless the person chooses another.
    if (m_rule.m_kind == CRecurringSchedule::None)
        m_rule = m_schedule.m_recurrence;

    // Set only when there is exactly one station. With several, or with none, the name comes from
    // m_schedule and no station's remembered action or encoders are used.
    CStation* only = m_stations && m_stations->size() == 1 ? m_stations->first() : nullptr;
    if (only)
        m_schedule.m_stationName = only->m_name;
    m_stationName->setText(m_schedule.m_stationName);
    m_startDate->setDate(m_schedule.m_startTime.date());
    m_startTime->setTime(m_startTimeOfDay);
    m_endDate->setDate(m_schedule.m_endTime.date());
    m_endTime->setTime(m_endTimeOfDay);
    m_muteCheck->setChecked(m_mute);

    m_action->clear();
    // Row 0 stays selected if no code matches below.
    int selected = 0;
    for (int code = schedules::kFirstActionCode; code <= schedules::kLastActionCode; ++code) {
        m_action->addItem(lang.GetString(schedules::GetActionTitleKey(code)), code);
        const int row = m_action->count() - 1;
        // The action already stored in the schedule has priority; what the station suggests counts
        // only when there is none.
        if (!m_schedule.m_action.isEmpty()) {
            if (m_schedule.m_action == schedules::GetActionWord(code))
                selected = row;
        } else if (only) {
            // Codes run upwards and the last match wins. For a device station, a remembered code
            // below 2 therefore gives way to 2, while a higher one replaces it.
            if (only->IsDeviceStation() && code == 2)
                selected = row;
            // The upper 16 bits hold the action code that RememberAction stored: 0x00030005 gives
            // 3. The unsigned cast keeps the shift from spreading the sign bit of a negative
            // value.
            if (code == int(quint32(only->m_compressorLevel) >> 16))
                selected = row;
        }
    }
    m_action->setCurrentIndex(selected);

    // The enabled state doubles as a flag: ValidateInput and BuildCommandText read the encoder
    // only while this box is enabled.
    if (only)
        m_recOutput->Fill(only);
    else
        m_recOutput->setEnabled(false);

    m_endAction->clear();
    for (int code = schedules::kFirstActionCode; code <= schedules::kLastActionCode; ++code)
        m_endAction->addItem(lang.GetString(schedules::GetEndActionTitleKey(code)), code);
    m_endAction->setCurrentIndex(0);

    // OnFileNameCheck enables the field once the box is ticked.
    m_fileName->setEnabled(false);
    m_fileNameCheck->setToolTip(lang.GetString(QStringLiteral("L_MESS_SCHEDULE_REC_FILE_NAME")));
    GetControl(kClipboardId)->setToolTip(lang.GetString(QStringLiteral("L_TT_SCHEDULE_CLIPBOARD")));
    return true;
}

// Replaces the constructor's English texts by looking each control up by its ID, so a new control
// needs an ID and a line here to be translated.
void CScheduleDlg::ApplyLanguage()
{
    const CLangManager& lang = GetLangManager();
    SetDlgItemText(lang, this, kStationNameLabelId, QStringLiteral("IDC_LABEL_STATION_NAME"), true);
    SetDlgItemText(lang, this, kStartLabelId, QStringLiteral("IDC_LABEL_START_TIME"), true);
    SetDlgItemText(lang, this, kEndLabelId, QStringLiteral("IDC_LABEL_END_TIME"), true);
    SetDlgItemText(lang, this, kActionLabelId, QStringLiteral("IDC_LABEL_ACTION_PERFORM"), true);
    SetDlgItemText(lang, this, kEndActionLabelId, QStringLiteral("IDC_STATIC_SCHEDULE_ACTION_PERFORM_END"), true);
    SetDlgItemText(lang, this, kRecOutputLabelId, QStringLiteral("IDC_STATIC_SCHEDULE_REC_OUTPUT"), true);
    SetDlgItemText(lang, this, kMuteId, QStringLiteral("ID_VOLUME_MUTE"));
    SetDlgItemText(lang, this, kFileNameCheckId, QStringLiteral("IDC_CHECK_SCHEDULE_REC_FILE_NAME"));
    SetDlgItemText(lang, this, kClipboardId, QStringLiteral("IDC_BUTT_CLIPBOARD"));
    SetDlgItemText(lang, this, kRecurringId, QStringLiteral("IDC_BUTT_RECURRING_SCHEDULE"));
    SetWindowText(lang, this, QStringLiteral("L_TITLE_SCHEDULE"));
}

// Shows the message and moves the focus to the field to correct. The result is always false, so
// that ValidateInput can refuse and return in one statement.
bool CScheduleDlg::Refuse(const char* key, int focusId)
{
    ShowUserMessageBox(windowTitle(), GetLangManager().GetString(QString::fromLatin1(key)), EMessageBoxIcon::Warning);
    if (QWidget* control = GetControl(focusId))
        control->setFocus();
    return false;
}

// Checks the times and, if they pass, copies the controls into m_schedule. Each refusal returns
// before anything is stored, so a failed check leaves m_schedule and the members beside it as they
// were.
bool CScheduleDlg::ValidateInput()
{
    // The clock is read once and cut to whole seconds, as are the start and the end. Otherwise an
    // end of 14:00:05 would count as past at 14:00:05.700.
    QDateTime now = QDateTime::currentDateTime();
    now.setTime(QTime(now.time().hour(), now.time().minute(), now.time().second()));
    const QTime startTime = m_startTime->time();
    const QTime endTime = m_endTime->time();
    const QDateTime start(m_startDate->date(), QTime(startTime.hour(), startTime.minute(), startTime.second()));
    const QDateTime end(m_endDate->date(), QTime(endTime.hour(), endTime.minute(), endTime.second()));
    // An invalid date is refused, never waved through by comparisons that are all false.
    if (!start.isValid() || start < now)
        return Refuse("L_MESS_START_TIME_BEFORE_CURRENT_TIME", kStartTimeId);
    if (!end.isValid() || end < now)
        return Refuse("L_MESS_END_TIME_BEFORE_CURRENT_TIME", kEndTimeId);
    if (start > end)
        return Refuse("L_MESS_END_TIME_BEFORE_START_TIME", kEndTimeId);
    // Jobs start at the beginning of a minute: one that is under way already has passed for them.
    const QDateTime thisMinute(now.date(), QTime(now.time().hour(), now.time().minute()));
    // At 14:00:30 the limit is 14:01:00: a start of 14:00:45 passes the check against the present
    // above but is refused here, while 14:01:00 is accepted.
    if (start < thisMinute.addSecs(60))
        return Refuse("L_MESS_START_TIME_IN_CURRENT_MINUTE", kStartTimeId);
    // The started program must be able to take the duration from the job's command.
    if (schedules::DurationMinutes(start, end) > kMaxScheduleMinutes)
        return Refuse("L_MESS_SCHEDULE_TOO_LONG", kEndTimeId);

    // Starting from the current schedule keeps the fields that have no control here, such as the
    // station ID and the job name.
    CSchedule copy = m_schedule;
    copy.m_startTime = start;
    copy.m_endTime = end;
    copy.m_stationName = m_stationName->text();
    if (m_action->currentIndex() >= 0)
        copy.m_action = schedules::GetActionWord(m_action->currentData().toInt());
    if (m_endAction->currentIndex() >= 0)
        copy.m_actionEnd = schedules::GetEndActionWord(m_endAction->currentData().toInt());
    // While the box is disabled, the copy keeps the encoder name it already had.
    if (m_recOutput->isEnabled())
        m_recOutput->GetSelectedEncoderName(copy.m_spareText1);
    m_schedule = copy;
    m_startTimeOfDay = start.time();
    m_endTimeOfDay = end.time();
    m_mute = m_muteCheck->isChecked();
    return true;
}

// Puts the command together from two sources: the duration from m_schedule, which ValidateInput
// must have updated, and mute, file name and encoder directly from the controls. The file name
// stays unset unless its box is ticked.
CScheduleCommand CScheduleDlg::BuildCommandText(const QString& stationID, const QString& action,
                                                const QString& actionEnd) const
{
    CScheduleCommand command;
    command.m_stationID = stationID;
    command.m_durationMinutes = schedules::DurationMinutes(m_schedule.m_startTime, m_schedule.m_endTime);
    command.m_mute = m_muteCheck->isChecked();
    command.m_actionEnd = actionEnd;
    if (m_fileNameCheck->isChecked())
        command.m_fileName = m_fileName->text();
    QString encoder;
    if (m_recOutput->isEnabled())
        m_recOutput->GetSelectedEncoderName(encoder);
    command.m_recOutput = encoder;
    command.m_action = action;
    return command;
}

// Without a station, as when an existing schedule is edited from the list, the ID stored in the
// schedule itself is used.
QString CScheduleDlg::StationIDFor(const CStation* station) const
{
    return station ? station->GetID() : m_schedule.m_stationID;
}

// Writes one job, for the given station or, on null, for the schedule's own station ID. It relies
// on ValidateInput having filled m_schedule, and it reports the outcome to the user itself.
bool CScheduleDlg::ScheduleStation(const CStation* station)
{
    const CLangManager& lang = GetLangManager();
    const CScheduleCommand command =
        BuildCommandText(StationIDFor(station), m_schedule.m_action, m_schedule.m_actionEnd);
    CTaskScheduler tasks;
    // The callback captures this dialog; that holds because the scheduler object is local and ends
    // with this call.
    tasks.m_askJobName = [this](QString& name) { return AskJobName(name); };
    tasks.m_confirmJobName = IsControlKeyDown();
    tasks.m_parameters = command.ToWords();
    tasks.m_comment = m_schedule.m_stationName;
    // The rule's kind picks the trigger and the fields that matter for it. Kind None calls no
    // setter.
    switch (m_rule.m_kind) {
    case CRecurringSchedule::Daily:
        tasks.SetDailyTrigger(m_rule.m_recordEveryDays, m_rule.m_excludeWeekends != 0);
        break;
    case CRecurringSchedule::Weekly: tasks.SetWeeklyTrigger(m_rule.m_daysOfWeek); break;
    case CRecurringSchedule::Monthly: tasks.SetMonthlyTrigger(m_rule.m_daysOfMonth); break;
    default: break;
    }
    // The station's ID and name go into a copy, so that one station's values don't carry over to
    // the next through m_schedule.
    CSchedule schedule = m_schedule;
    if (station) {
        schedule.m_stationID = station->GetID();
        // With a single station the name typed in the dialog is kept; with several, each job gets
        // its own station's name.
        if (m_stations && m_stations->size() > 1)
            schedule.m_stationName = station->m_name;
    }
    if (tasks.CreateJob(schedule)) {
        // The caller reads the job name from m_schedule after OK. With several stations the last
        // one written remains.
        m_schedule.m_taskName = schedule.m_taskName;
        ShowUserMessageBox(windowTitle(), lang.GetString(QStringLiteral("L_MESS_STATION_SCHEDULED")),
                           EMessageBoxIcon::Information);
        return true;
    }
    // A failure with result 0 shows no message here; accept still sees false and keeps the dialog
    // open.
    if (tasks.m_result != 0) {
        ShowUserMessageBox(windowTitle(),
                           QStringLiteral("%1\n%2").arg(lang.GetString(QStringLiteral("L_MESS_FAILED_TO_SCHEDULE_STATION")),
                                                        tasks.m_errorText),
                           EMessageBoxIcon::Error);
    }
    return false;
}

// Stores the chosen action with the station, where OnInitDialog finds it as the suggestion for the
// next new schedule.
void CScheduleDlg::RememberAction(CStation& station)
{
    if (m_action->currentIndex() < 0)
        return;
    const quint32 code = quint32(m_action->currentData().toInt());
    // The action code shares this field with the value in the lower 16 bits, which must survive:
    // 0x00010005 with code 3 becomes 0x00030005.
    station.m_compressorLevel = int((quint32(station.m_compressorLevel) & 0xFFFFu) | (code << 16));
    CDBStations().SetCompressorLevel(station);
}

// Closes the dialog only if each job was written; otherwise it stays open for another try.
void CScheduleDlg::accept()
{
    if (!ValidateInput())
        return;
    // Override cursors form a stack, so each one set needs one restore. That is why the loop
    // leaves with break and not with return.
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    bool done = true;
    if (m_stations) {
        for (CStation* station : *m_stations) {
            if (!ScheduleStation(station)) {
                done = false;
                break;
            }
            // Reached only once the station's job exists, so a failed job doesn't change the
            // remembered action.
            RememberAction(*station);
        }
    } else {
        done = ScheduleStation(nullptr);
    }
    QGuiApplication::restoreOverrideCursor();
    if (done)
        CBaseDlg::accept();
}

// Validates first because the duration comes from m_schedule; refused input leaves the clipboard
// untouched. The check also stores the controls in m_schedule, as on OK.
void CScheduleDlg::OnClipboard()
{
    if (!ValidateInput())
        return;
    const QString action = m_action->currentIndex() >= 0
        ? schedules::GetActionWord(m_action->currentData().toInt()) : QString();
    const QString actionEnd = m_endAction->currentIndex() >= 0
        ? schedules::GetEndActionWord(m_endAction->currentData().toInt()) : QString();
    // The text holds one command, so with several stations it is the one for the first.
    const CStation* first = m_stations && !m_stations->isEmpty() ? m_stations->first() : nullptr;
    QGuiApplication::clipboard()->setText(BuildCommandText(StationIDFor(first), action, actionEnd).ToText());
}

// Uses the folder dialog as a plain name prompt, with the proposed name filled in. A cancelled
// prompt leaves the name unchanged.
bool CScheduleDlg::AskJobName(QString& name)
{
    CFolderDlg dlg(this);
    dlg.m_title = GetLangManager().GetString(QStringLiteral("ID_SCHEDULE_STATION"));
    dlg.m_name = name;
    if (dlg.exec() != QDialog::Accepted)
        return false;
    name = dlg.m_name;
    return true;
}

bool CScheduleDlg::IsControlKeyDown() const
{
    // Asks for the state of the keys at this moment, not the one recorded with the last event Qt
    // handled.
    return QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ControlModifier);
}

// Runs the dialog on its own copy of the rule and writes back only after OK.
bool CScheduleDlg::EditRecurrence(const QString& stationID, CRecurringSchedule& rule)
{
    CRecurringScheduleDlg dlg(this);
    dlg.m_stationID = stationID;
    dlg.m_rule = rule;
    if (dlg.exec() != QDialog::Accepted)
        return false;
    rule = dlg.m_rule;
    return true;
}

// A new rule only replaces m_rule here; it reaches a job when OK runs ScheduleStation.
void CScheduleDlg::OnRecurringSchedule()
{
    const CStation* first = m_stations && !m_stations->isEmpty() ? m_stations->first() : nullptr;
    CRecurringSchedule rule = m_rule;
    if (EditRecurrence(StationIDFor(first), rule))
        m_rule = rule;
}

void CScheduleDlg::OnFileNameCheck()
{
    const bool on = m_fileNameCheck->isChecked();
    m_fileName->setEnabled(on);
    // The station name is proposed only for an empty field, so unticking and ticking the box again
    // keeps a typed name.
    if (on && m_fileName->text().isEmpty())
        m_fileName->setText(m_schedule.m_stationName);
}
