// How a schedule repeats: daily every 1 to 7 days (optionally moving weekend days to Monday), weekly on ticked
// weekdays or monthly on ticked days of the month. Weekdays are listed Monday first and written in row order
// ("2,1" for Monday and Sunday). OK refuses a weekly or monthly rule without a day. The caller sets the station ID
// and the rule before showing the dialog and reads the rule after OK.
#pragma once

#include <QtWidgets/QListWidget>

#include "stations/recurring_schedule.h"
#include "uiframework/base_dlg.h"

class QCheckBox;
class QComboBox;
class QLabel;

// The check-box list of days: each row's data is its day number.
class CRecurringScheduleDaysListCtrl : public QListWidget
{
    Q_OBJECT
public:
    using QListWidget::QListWidget;

    void FillWeekdays(const QString& weekdays);
    void FillMonthDays(const QString& monthDays);
    QString GetCheckedDays() const;
};

class CRecurringScheduleDlg : public CBaseDlg
{
    Q_OBJECT
public:
    static constexpr int kTemplateId = 258;
    static constexpr int kFrequencyId = 1211;
    static constexpr int kEveryId = 1215;
    static constexpr int kDaysId = 1212;
    static constexpr int kExcludeWeekendsId = 1218;
    static constexpr int kMaxEveryDays = 7;

    explicit CRecurringScheduleDlg(QWidget* parent = nullptr);

    bool OnInitDialog() override;
    void ApplyLanguage() override;
    void accept() override;
    void OnFrequencyChanged();

    QComboBox* GetFrequency() const { return m_frequency; }
    QComboBox* GetEvery() const { return m_every; }
    CRecurringScheduleDaysListCtrl* GetDays() const { return m_days; }
    QCheckBox* GetExcludeWeekends() const { return m_excludeWeekends; }

    CRecurringSchedule m_rule;
    QString m_stationID;

private:
    QComboBox* m_frequency;
    QComboBox* m_every;
    QLabel* m_everyLabel;
    QLabel* m_everyDaysLabel;
    QCheckBox* m_excludeWeekends;
    QLabel* m_daysLabel;
    CRecurringScheduleDaysListCtrl* m_days;
};
