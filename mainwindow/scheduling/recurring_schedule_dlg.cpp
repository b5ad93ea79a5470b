/*
 * Edits one recurring rule through a frequency choice and the fields that belong to it: an
 * interval and a weekend option for daily, a list of days to tick for weekly and monthly.
 * OnInitDialog loads the rule and calls OnFrequencyChanged, which shows the matching fields and
 * refills them from the rule whenever the frequency changes. The ticked days travel as
 * comma-separated numbers, parsed when the list is filled and joined again in accept. The rule
 * itself takes on the choices only in accept, after the check that a day is ticked.
 */
#include "mainwindow/scheduling/recurring_schedule_dlg.h"

#include <QtCore/QLocale>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>

#include "core/lang/lang_manager.h"
#include "core/system/user_prompts.h"
#include "uiframework/lang_widgets.h"
#include "uiframework/widget_ids.h"

namespace {

constexpr int kFrequencyLabelId = 1256;
constexpr int kEveryLabelId = 1216;
constexpr int kEveryDaysLabelId = 1217;
constexpr int kDaysLabelId = 1213;
// One more than the highest weekday number, 7.
constexpr int kWeekdayCapacity = 8;
// One more than the highest day of a month, 31.
constexpr int kMonthDayCapacity = 32;

void AddDay(QListWidget* list, const QString& text, int day, const QList<int>& ticked)
{
    // Constructing the item with the list as parent appends it and gives the list ownership.
    auto* item = new QListWidgetItem(text, list);
    // The number is kept apart from the text because weekday names depend on the locale and cannot
    // be read back as numbers.
    item->setData(Qt::UserRole, day);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(ticked.contains(day) ? Qt::Checked : Qt::Unchecked);
}

} // namespace

void CRecurringScheduleDaysListCtrl::FillWeekdays(const QString& weekdays)
{
    clear();
    const QList<int> ticked = ParseDayList(weekdays, kWeekdayCapacity);
    const QLocale locale;
    // Qt counts Monday as 1 to Sunday as 7, while the rule counts Sunday as 1 to Saturday as 7. So
    // Monday gives 1 % 7 + 1 = 2, Saturday 6 % 7 + 1 = 7 and Sunday 7 % 7 + 1 = 1. The list still
    // starts with Monday.
    for (int qtDay = Qt::Monday; qtDay <= Qt::Sunday; ++qtDay)
        AddDay(this, locale.dayName(qtDay), qtDay % 7 + 1, ticked);
}

void CRecurringScheduleDaysListCtrl::FillMonthDays(const QString& monthDays)
{
    clear();
    const QList<int> ticked = ParseDayList(monthDays, kMonthDayCapacity);
    for (int day = 1; day <= 31; ++day)
        AddDay(this, QString::number(day), day, ticked);
}

// Joins the numbers in row order, so with Monday and Sunday ticked the weekday list gives "2,1".
// Nothing ticked gives an empty string, which accept relies on to refuse the rule.
QString CRecurringScheduleDaysListCtrl::GetCheckedDays() const
{
    QStringList days;
    for (int row = 0; row < count(); ++row) {
        if (item(row)->checkState() == Qt::Checked)
            days << QString::number(item(row)->data(Qt::UserRole).toInt());
    }
    return days.join(u',');
}

CRecurringScheduleDlg::CRecurringScheduleDlg(QWidget* parent)
    : CBaseDlg(kTemplateId, parent)
    , m_frequency(new QComboBox(this))
    , m_every(new QComboBox(this))
    , m_everyLabel(new QLabel(QStringLiteral("Every"), this))
    , m_everyDaysLabel(new QLabel(QStringLiteral("Days"), this))
    , m_excludeWeekends(new QCheckBox(QStringLiteral("Not on weekends"), this))
    , m_daysLabel(new QLabel(this))
    , m_days(new CRecurringScheduleDaysListCtrl(this))
{
    setWindowTitle(QStringLiteral("Recurring Schedule"));
    auto* frequencyLabel = new QLabel(QStringLiteral("Frequency:"), this);
    SetControlId(frequencyLabel, kFrequencyLabelId);
    SetControlId(m_frequency, kFrequencyId);
    SetControlId(m_every, kEveryId);
    SetControlId(m_everyLabel, kEveryLabelId);
    SetControlId(m_everyDaysLabel, kEveryDaysLabelId);
    SetControlId(m_excludeWeekends, kExcludeWeekendsId);
    SetControlId(m_daysLabel, kDaysLabelId);
    SetControlId(m_days, kDaysId);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    SetControlId(buttons->button(QDialogButtonBox::Ok), kOkId);
    SetControlId(buttons->button(QDialogButtonBox::Cancel), kCancelId);
    auto* grid = new QGridLayout(this);
    grid->addWidget(frequencyLabel, 0, 0);
    grid->addWidget(m_frequency, 0, 1, 1, 3);
    grid->addWidget(m_everyLabel, 1, 0);
    grid->addWidget(m_every, 1, 1);
    grid->addWidget(m_everyDaysLabel, 1, 2);
    grid->addWidget(m_excludeWeekends, 2, 0, 1, 4);
    grid->addWidget(m_daysLabel, 3, 0, 1, 4);
    grid->addWidget(m_days, 4, 0, 1, 4);
    grid->addWidget(buttons, 5, 0, 1, 4);
    connect(buttons, &QDialogButtonBox::accepted, this, &CRecurringScheduleDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_frequency, &QComboBox::currentIndexChanged, this, &CRecurringScheduleDlg::OnFrequencyChanged);
}

bool CRecurringScheduleDlg::OnInitDialog()
{
    CBaseDlg::OnInitDialog();
    const CLangManager& lang = GetLangManager();
    // Filling and selecting would otherwise fire OnFrequencyChanged part-way through; it is called
    // once by hand at the end instead.
    const QSignalBlocker block(m_frequency);
    m_frequency->clear();
    m_frequency->addItem(lang.GetString(QStringLiteral("L_TITLE_RECURRING_DAILY")), int(CRecurringSchedule::Daily));
    m_frequency->addItem(lang.GetString(QStringLiteral("L_TITLE_RECURRING_WEEKLY")), int(CRecurringSchedule::Weekly));
    m_frequency->addItem(lang.GetString(QStringLiteral("L_TITLE_RECURRING_MONTHLY")),
                         int(CRecurringSchedule::Monthly));
    // A rule that already names a station keeps it.
    if (m_rule.m_stationID.isEmpty())
        m_rule.m_stationID = m_stationID;
    m_every->clear();
    for (int n = 1; n <= kMaxEveryDays; ++n)
        m_every->addItem(QString::number(n));
    // Remains the choice when OnFrequencyChanged does not find the rule's interval among 1 to
    // kMaxEveryDays.
    m_every->setCurrentIndex(0);
    m_excludeWeekends->setChecked(m_rule.m_excludeWeekends != 0);
    const int row = m_frequency->findData(m_rule.m_kind);
    // A kind that is not in the list falls back to the first row, daily.
    m_frequency->setCurrentIndex(row >= 0 ? row : 0);
    OnFrequencyChanged();
    return true;
}

void CRecurringScheduleDlg::ApplyLanguage()
{
    const CLangManager& lang = GetLangManager();
    SetDlgItemText(lang, this, kFrequencyLabelId, QStringLiteral("IDC_STATIC_FREQUENCY"), true);
    SetDlgItemText(lang, this, kEveryLabelId, QStringLiteral("IDC_STATIC_EVERY"));
    SetDlgItemText(lang, this, kEveryDaysLabelId, QStringLiteral("IDC_STATIC_EVERY_DAYS"));
    SetDlgItemText(lang, this, kDaysLabelId, QStringLiteral("IDC_STATIC_DAYS"), true);
    SetWindowText(lang, this, QStringLiteral("L_TITLE_RECURRRING_SCHEDULE"));
}

void CRecurringScheduleDlg::OnFrequencyChanged()
{
    // An empty combo box has index -1 and no kind to show.
    if (m_frequency->currentIndex() < 0)
        return;
    const CLangManager& lang = GetLangManager();
    const int kind = m_frequency->currentData().toInt();
    const bool daily = kind == CRecurringSchedule::Daily;
    // The casts give the braced list a single element type, which the loop needs to deduce it.
    for (QWidget* w : {static_cast<QWidget*>(m_everyLabel), static_cast<QWidget*>(m_every),
                       static_cast<QWidget*>(m_everyDaysLabel), static_cast<QWidget*>(m_excludeWeekends)})
        w->setEnabled(daily);
    // Ticks are not carried over: switching the frequency away and back refills the days from
    // m_rule, which still holds the values from before the dialog's edits.
    m_days->clear();
    m_days->setVisible(!daily);
    m_daysLabel->setVisible(!daily);
    if (daily) {
        // The interval is matched by its text, the same number strings that OnInitDialog added.
        const int row = m_every->findText(QString::number(m_rule.m_recordEveryDays));
        if (row >= 0)
            m_every->setCurrentIndex(row);
    } else if (kind == CRecurringSchedule::Weekly) {
        m_daysLabel->setText(lang.GetString(QStringLiteral("L_TITLE_SELECT_DAYS")));
        m_days->FillWeekdays(m_rule.m_daysOfWeek);
    } else {
        m_daysLabel->setText(lang.GetString(QStringLiteral("L_TITLE_SELECT_DAY_OF_MONTH")));
        m_days->FillMonthDays(m_rule.m_daysOfMonth);
    }
}

void CRecurringScheduleDlg::accept()
{
    const int kind = m_frequency->currentIndex() >= 0 ? m_frequency->currentData().toInt() : 0;
    // For a daily rule the day list has been cleared, so this is empty, and the check below leaves
    // that kind out.
    const QString days = m_days->GetCheckedDays();
    // A weekly or monthly rule without a day would never run.
    if ((kind == CRecurringSchedule::Weekly || kind == CRecurringSchedule::Monthly) && days.isEmpty()) {
        ShowUserMessageBox(windowTitle(), GetLangManager().GetString(QStringLiteral("L_TITLE_SELECT_DAYS")),
                           EMessageBoxIcon::Warning);
        return;
    }
    // Reset comes before all the assignments so that it cannot undo them. The choices are read
    // from the widgets, not from the old rule.
    m_rule.Reset(false);
    m_rule.m_kind = kind;
    m_rule.m_recurringType = CRecurringSchedule::KindText(kind);
    // Stored for every kind, since the interval box keeps a selection even while it is disabled;
    // the branches below set only the field that belongs to the chosen kind.
    m_rule.m_recordEveryDays = m_every->currentText().toInt();
    if (kind == CRecurringSchedule::Daily)
        m_rule.m_excludeWeekends = m_excludeWeekends->isChecked() ? 1 : 0;
    else if (kind == CRecurringSchedule::Weekly)
        m_rule.m_daysOfWeek = days;
    else if (kind == CRecurringSchedule::Monthly)
        m_rule.m_daysOfMonth = days;
    CBaseDlg::accept();
}
