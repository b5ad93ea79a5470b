/*
 * Lets the person set the sleep timer through five combo boxes whose item data, not their texts,
 * carry the values. OnInitDialog takes the timer from the settings into m_timer and Fill shows it;
 * on OK, Store reads the boxes back into m_timer, and accept hands that to the settings and saves
 * them. Fill must have run before Store, which falls back to zero or to the value already in
 * m_timer for a box without a selection.
 */
#include "mainwindow/scheduling/shutdown_timer_dlg.h"

#include <QtWidgets/QComboBox>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include "audio/stream_services.h"
#include "core/lang/lang_manager.h"
#include "core/settings/app_settings.h"
#include "stations/schedule_words.h"
#include "uiframework/lang_widgets.h"
#include "uiframework/widget_ids.h"

namespace {

constexpr int kHoursLabelId = 1491;
constexpr int kMinutesLabelId = 1233;
constexpr int kActionLabelId = 1492;
constexpr int kFadeKindLabelId = 1495;
constexpr int kFadeMinutesLabelId = 1234;
constexpr int kMaxHours = 23;
constexpr int kMinuteStep = 5;
constexpr int kMaxFadeMinutes = 30;
constexpr int kFirstOfferedAction = 2; // "NoAction" is no end for a sleep timer

// The position in this array is the fade kind itself: Fill stores it as item data and Store writes
// it to m_fadeVolume, so reordering the keys would change what stored timers mean.
const char* const kFadeKindKeys[] = {"L_MESS_FADE_VOLUME_NONE", "L_MESS_FADE_VOLUME_APP", "L_MESS_FADE_VOLUME_SYS"};

// Selects the item whose data is `value`; a value the list lacks becomes an item of its own, in order.
void SelectOrInsert(QComboBox* combo, int value)
{
    // The search relies on ascending item data and stops at the first larger value. With 0, 5, 10
    // and so on in the list, 7 stops at the 10 in row 2 and is inserted there; a value above the
    // last item ends up at the end.
    int row = 0;
    for (; row < combo->count(); ++row) {
        const int data = combo->itemData(row).toInt();
        if (data == value) {
            combo->setCurrentIndex(row);
            return;
        }
        if (data > value)
            break;
    }
    combo->insertItem(row, QString::number(value), value);
    combo->setCurrentIndex(row);
}

// The last number is included when the steps reach it: 0 to 55 in steps of 5 gives twelve items.
// Clearing first lets Fill run again without doubling the rows.
void FillNumbers(QComboBox* combo, int first, int last, int step)
{
    combo->clear();
    for (int n = first; n <= last; n += step)
        combo->addItem(QString::number(n), n);
}

// An empty combo box has no current row, and its invalid data would read as 0; the caller's
// fallback tells that case apart from a real 0.
int SelectedData(const QComboBox* combo, int otherwise)
{
    return combo->currentIndex() >= 0 ? combo->currentData().toInt() : otherwise;
}

} // namespace

// Builds the controls with their ids but without values, which come in Fill. The fade kind signal
// is connected last because GetCombo finds a box by its id and so needs the finished rows.
CShutdownTimerDlg::CShutdownTimerDlg(QWidget* parent, CAppSettings* settings)
    : CBaseDlg(kTemplateId, parent)
    , m_settings(settings ? settings : &streams::StreamSettings())
{
    setWindowTitle(QStringLiteral("Sleep Timer"));
    auto* form = new QFormLayout;
    const std::pair<int, int> rows[] = {{kHoursLabelId, kHoursId},
                                        {kMinutesLabelId, kMinutesId},
                                        {kActionLabelId, kActionId},
                                        {kFadeKindLabelId, kFadeKindId},
                                        {kFadeMinutesLabelId, kFadeMinutesId}};
    for (const auto& [labelId, comboId] : rows) {
        auto* label = new QLabel(this);
        SetControlId(label, labelId);
        auto* combo = new QComboBox(this);
        SetControlId(combo, comboId);
        form->addRow(label, combo);
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    SetControlId(buttons->button(QDialogButtonBox::Ok), kOkId);
    SetControlId(buttons->button(QDialogButtonBox::Cancel), kCancelId);
    connect(buttons, &QDialogButtonBox::accepted, this, &CShutdownTimerDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
    connect(GetCombo(kFadeKindId), &QComboBox::currentIndexChanged, this, &CShutdownTimerDlg::OnFadeKindChanged);
}

QComboBox* CShutdownTimerDlg::GetCombo(int controlId) const
{
    // Yields null when the id belongs to no combo box. The cast is there because the lookup takes
    // a widget that is not const.
    return qobject_cast<QComboBox*>(GetDlgItem(const_cast<CShutdownTimerDlg*>(this), controlId));
}

bool CShutdownTimerDlg::OnInitDialog()
{
    CBaseDlg::OnInitDialog();
    // Edits go to this member, so Cancel leaves the timer in the settings as it was.
    m_timer = m_settings->GetShutdownTimer();
    Fill();
    return true;
}

void CShutdownTimerDlg::ApplyLanguage()
{
    const CLangManager& lang = GetLangManager();
    SetDlgItemText(lang, this, kHoursLabelId, QStringLiteral("L_MESS_HOURS"), true);
    SetDlgItemText(lang, this, kMinutesLabelId, QStringLiteral("L_MESS_MINUTES"), true);
    SetDlgItemText(lang, this, kActionLabelId, QStringLiteral("L_MESS_ACTION_TO_TAKE"), true);
    SetDlgItemText(lang, this, kFadeMinutesLabelId, QStringLiteral("IDC_STATIC_FADE_MINUTES"), true);
    SetDlgItemText(lang, this, kFadeKindLabelId, QStringLiteral("IDC_STATIC_FADE_VOLUME"), true);
    // The title is the menu command's text without the dots that promise a dialog.
    const QString title = lang.GetStringNoEllipsis(QStringLiteral("ID_EDIT_SHUTDOWN_TIMER")).remove(u'&');
    // Without a text for the command, the title set in the constructor stays.
    if (!title.isEmpty())
        setWindowTitle(title);
}

void CShutdownTimerDlg::Fill()
{
    const CLangManager& lang = GetLangManager();
    QComboBox* hours = GetCombo(kHoursId);
    FillNumbers(hours, 0, kMaxHours, 1);
    // The duration is kept in minutes and split here: 95 gives 1 hour and 35 minutes. A stored
    // 1500 gives 25 hours, which the list lacks, so 25 is added after 23.
    SelectOrInsert(hours, m_timer.m_durationMins / 60);

    QComboBox* minutes = GetCombo(kMinutesId);
    FillNumbers(minutes, 0, 60 - kMinuteStep, kMinuteStep);
    // The list ends at 55, as 60 minutes are a further hour. A stored 95 finds its 35 here, while
    // 97 gets an item 37 between 35 and 40.
    SelectOrInsert(minutes, m_timer.m_durationMins % 60);

    QComboBox* action = GetCombo(kActionId);
    action->clear();
    for (int code = kFirstOfferedAction; code <= schedules::kLastActionCode; ++code)
        action->addItem(lang.GetString(schedules::GetEndActionTitleKey(code)), code);
    // A stored action that is not offered, such as a code below kFirstOfferedAction, selects the
    // first action, and OK then stores that one.
    const int actionRow = action->findData(m_timer.m_action);
    action->setCurrentIndex(actionRow >= 0 ? actionRow : 0);

    QComboBox* fadeKind = GetCombo(kFadeKindId);
    fadeKind->clear();
    for (int kind = 0; kind < int(std::size(kFadeKindKeys)); ++kind)
        fadeKind->addItem(lang.GetString(QString::fromLatin1(kFadeKindKeys[kind])), kind);
    const int kindRow = fadeKind->findData(m_timer.m_fade.m_fadeVolume);
    fadeKind->setCurrentIndex(kindRow >= 0 ? kindRow : 0);

    QComboBox* fadeMinutes = GetCombo(kFadeMinutesId);
    FillNumbers(fadeMinutes, 1, kMaxFadeMinutes, 1);
    const int fadeRow = fadeMinutes->findData(m_timer.m_fade.m_fadeSeconds / 60);
    fadeMinutes->setCurrentIndex(fadeRow >= 0 ? fadeRow : 0);
    // Called directly because setCurrentIndex emits no signal when the row is already the current
    // one.
    OnFadeKindChanged();
}

void CShutdownTimerDlg::Store()
{
    // Puts the two boxes together again: 1 hour and 35 minutes become 95.
    m_timer.m_durationMins = SelectedData(GetCombo(kHoursId), 0) * 60 + SelectedData(GetCombo(kMinutesId), 0);
    m_timer.m_action = SelectedData(GetCombo(kActionId), m_timer.m_action);
    QComboBox* fadeKind = GetCombo(kFadeKindId);
    if (fadeKind->currentIndex() >= 0) {
        m_timer.m_fade.m_fadeVolume = fadeKind->currentData().toInt();
        // The box is read even while it is disabled, so the fade length is kept when no fade is
        // chosen. The -1 marks a box without a selection and leaves the stored seconds alone.
        const int minutes = SelectedData(GetCombo(kFadeMinutesId), -1);
        if (minutes >= 0)
            m_timer.m_fade.m_fadeSeconds = minutes * 60;
    }
}

void CShutdownTimerDlg::accept()
{
    Store();
    // Returning without the base accept keeps the dialog open. Store has changed only m_timer by
    // then, so the settings still hold the old timer.
    if (m_timer.m_durationMins == 0) {
        ShowTipAtCursor(GetLangManager().GetString(QStringLiteral("L_MESS_NO_TIME_SPECIFIED")), kNoTimeTipMs);
        return;
    }
    m_settings->SetShutdownTimer(m_timer);
    m_settings->Save();
    CBaseDlg::accept();
}

void CShutdownTimerDlg::OnFadeKindChanged()
{
    // Kind 0 is no fade, so a length has no meaning there; a box without a selection counts as
    // kind 0 too.
    GetCombo(kFadeMinutesId)->setEnabled(SelectedData(GetCombo(kFadeKindId), 0) != 0);
}
