/*
 * Builds the hot key page and writes edits straight into the CHotKey objects held by the page's
 * settings, so little is left for OnOK. Choosing a command runs OnCommandSelected, which loads
 * that command into the shared controls; the change handlers then find the same object again
 * through GetSelectedHotKey and store the new modifiers, key, on/off state or volume step. Because
 * the controls emit change signals when code fills them too, m_filling marks such phases and keeps
 * a half-loaded command from being written back. ApplyCommandState decides which controls take
 * input after each change of command or check box.
 */
#include "mainwindow/settings/hot_key_settings_page.h"

#include <QtWidgets/QFormLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QSpinBox>
#include <QtWidgets/QTreeWidget>

#include "core/lang/lang_manager.h"
#include "core/records/hot_key.h"
#include "core/settings/app_settings.h"
#include "core/system/user_prompts.h"
#include "core/text/number_text.h"
#include "core/text/printf_text.h"
#include "mainwindow/settings/hot_key_edit.h"
#include "mainwindow/settings/settings_constants.h"
#include "mainwindow/settings/settings_page_widgets.h"
#include "platform/hotkeys/global_hot_keys.h"

using namespace settingsui;

namespace {

// The modifier rows: the key whose name the row shows and the modifier bit it stands for.
constexpr std::pair<win::UINT, win::UINT> kModifierRows[] = {
    {0x12, hotkeys::MOD_ALT}, {0x11, hotkeys::MOD_CONTROL}, {0x10, hotkeys::MOD_SHIFT}, {0x5B, hotkeys::MOD_WIN}};

} // namespace

CHotKeySettingsPage::CHotKeySettingsPage(QWidget* parent)
    : CBaseSettingsPage(IDD_HOTKEYS, parent)
{
    auto* layout = new QVBoxLayout(this);
    auto* group = MakeControl<QGroupBox>(this, 1480, "Hot Keys");
    auto* groupLayout = new QVBoxLayout(group);
    groupLayout->addWidget(MakeControl<QLabel>(group, IDC_STATIC_SYSTEM_WIDE, "System-wide hot keys"));
    m_enable = AddCheck(groupLayout, group, IDC_CHECK_HOTKEYS, "Enable hot keys");
    auto* form = new QFormLayout;
    m_commands = MakeControl<QComboBox>(group, IDC_COMBO_COMMANDS);
    form->addRow(MakeControl<QLabel>(group, IDC_STATIC_AVAIL_COMMANDS, "Available commands:"), m_commands);
    m_modifiers = MakeControl<QTreeWidget>(group, IDC_LIST_MODIFIERS);
    m_modifiers->setRootIsDecorated(false);
    m_modifiers->setColumnCount(1);
    m_modifiers->setMaximumHeight(110);
    form->addRow(MakeControl<QLabel>(group, IDC_STATIC_MODIFIER, "Modifier:"), m_modifiers);
    m_keyEdit = MakeControl<CHotKeyEdit>(group, IDC_EDIT_HOTKEY);
    form->addRow(MakeControl<QLabel>(group, IDC_STATIC_KEY, "Key:"), m_keyEdit);
    groupLayout->addLayout(form);
    m_disableCommand = AddCheck(groupLayout, group, IDC_CHECK_DISABLE_COMMAND, "Disable this command");
    m_description = MakeControl<QLabel>(group, IDC_STATIC_DESCRIPTION);
    m_description->setWordWrap(true);
    groupLayout->addWidget(m_description);
    m_stepLabel = MakeControl<QLabel>(group, IDC_STATIC_STEP, "Volume step:");
    m_stepEdit = MakeControl<QLineEdit>(group, IDC_EDIT_STEP);
    m_stepEdit->setMaximumWidth(50);
    m_stepSpin = MakeControl<QSpinBox>(group, IDC_SPIN_STEP);
    // The arrows cover a narrower range than OnStepChanged accepts, so larger steps have to be
    // typed into the edit.
    m_stepSpin->setRange(kMinVolumeStep, kSpinMaxVolumeStep);
    AddRow(groupLayout, {m_stepLabel, m_stepEdit, m_stepSpin});
    layout->addWidget(group);
    layout->addStretch();
    BindCheck(IDC_CHECK_HOTKEYS, kSettingHotKeysEnabled);

    connect(m_commands, &QComboBox::currentIndexChanged, this, [this] { OnCommandSelected(); });
    // itemChanged also fires when code sets a check state. Without the m_filling test, loading a
    // command row by row would overwrite its modifiers with a mix of old and new ticks.
    connect(m_modifiers, &QTreeWidget::itemChanged, this, [this] {
        if (!m_filling)
            OnModifiersChanged();
    });
    connect(m_keyEdit, &CHotKeyEdit::KeyCaptured, this, [this] { OnKeyCaptured(); });
    // clicked fires for the user's clicks but not for setChecked, so the two check box handlers
    // need no m_filling test.
    connect(m_enable, &QCheckBox::clicked, this, [this] { OnEnableClicked(); });
    connect(m_disableCommand, &QCheckBox::clicked, this, [this] { OnDisableCommandClicked(); });
    connect(m_stepEdit, &QLineEdit::textChanged, this, [this] {
        if (!m_filling)
            OnStepChanged();
    });
    // The spin box stores nothing itself. It writes its number into the edit, whose textChanged
    // then runs OnStepChanged, so typed and stepped values are stored by the same code.
    connect(m_stepSpin, &QSpinBox::valueChanged, this, [this](int value) {
        if (!m_filling)
            m_stepEdit->setText(QString::number(value));
    });
}

// The combo index doubles as the index into the hot key list, so the box must hold one item per
// hot key in list order, as OnInitDialog fills it. The result is null without settings or a valid
// selection. The settings keep ownership, so use the pointer at once rather than storing it.
CHotKey* CHotKeySettingsPage::GetSelectedHotKey() const
{
    CAppSettings* settings = GetSettings();
    const int index = m_commands->currentIndex();
    if (!settings || index < 0 || index >= settings->GetHotKeys().GetCount())
        return nullptr;
    return settings->GetHotKeys()[std::size_t(index)].get();
}

bool CHotKeySettingsPage::OnInitDialog()
{
    CBaseSettingsPage::OnInitDialog();
    CAppSettings* settings = GetSettings();
    if (!settings)
        return true;
    // Each volume command keeps its own step text, so switching between the two brings back what
    // was typed, even if it was out of range and not stored.
    m_volumeUpText = QString::number(settings->GetVolumeUpStep());
    m_volumeDownText = QString::number(settings->GetVolumeDownStep());
    // Adding rows and setting their check states emits itemChanged, which must not reach
    // OnModifiersChanged here.
    m_filling = true;
    m_modifiers->clear();
    m_modifiers->setHeaderLabels({GetLangManager().GetString(QStringLiteral("IDC_STATIC_KEY"))});
    m_modifiers->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    for (const auto& [key, bit] : kModifierRows) {
        auto* row = new QTreeWidgetItem(m_modifiers, {hotkeys::GetKeyName(key)});
        row->setFlags(row->flags() | Qt::ItemIsUserCheckable);
        // The row carries its own modifier bit, so the loops that load and save ticks do not
        // depend on the order of kModifierRows.
        row->setData(0, Qt::UserRole, bit);
        row->setCheckState(0, Qt::Unchecked);
    }
    // The first item added to an empty combo box becomes current and would emit
    // currentIndexChanged. That would run OnCommandSelected in mid-fill, and it clears m_filling
    // when it ends.
    m_commands->blockSignals(true);
    m_commands->clear();
    for (const auto& hotKey : settings->GetHotKeys())
        m_commands->addItem(GetHotKeyCaption(*hotKey));
    m_commands->setCurrentIndex(m_commands->count() > 0 ? 0 : -1);
    m_commands->blockSignals(false);
    m_filling = false;
    // The signals were blocked, so the first command is loaded by hand. With an empty list this
    // call returns early, and OnEnableClicked still sets the enabled states.
    OnCommandSelected();
    OnEnableClicked();
    return true;
}

void CHotKeySettingsPage::ApplyLanguage()
{
    // The second entry is the language key, which need not match the control id: the disable check
    // box uses IDC_CHECK_HOTKEY_DISABLE_COMMAND.
    ApplyTexts({{IDC_STATIC_SYSTEM_WIDE, "IDC_STATIC_SYSTEM_WIDE", false},
                {IDC_CHECK_HOTKEYS, "IDC_CHECK_HOTKEYS", false},
                {IDC_CHECK_DISABLE_COMMAND, "IDC_CHECK_HOTKEY_DISABLE_COMMAND", false},
                {IDC_STATIC_AVAIL_COMMANDS, "IDC_STATIC_AVAIL_COMMANDS", true},
                {IDC_STATIC_MODIFIER, "IDC_STATIC_MODIFIER", true},
                {IDC_STATIC_KEY, "IDC_STATIC_KEY", true},
                {IDC_STATIC_STEP, "IDC_STATIC_HOTKEY_VOLUME_STEP", true}});
}

// Loads the selected command into the shared controls. m_filling stays set until the last one is
// written, then ApplyCommandState adjusts what can be edited.
void CHotKeySettingsPage::OnCommandSelected()
{
    const CHotKey* hotKey = GetSelectedHotKey();
    if (!hotKey)
        return;
    m_filling = true;
    for (int i = 0; i < m_modifiers->topLevelItemCount(); ++i) {
        QTreeWidgetItem* row = m_modifiers->topLevelItem(i);
        const win::UINT bit = row->data(0, Qt::UserRole).toUInt();
        row->setCheckState(0, (hotKey->m_modifier & bit) == bit ? Qt::Checked : Qt::Unchecked);
    }
    // Key code 0 means that no key is assigned and shows as an empty edit.
    m_keyEdit->setText(hotKey->m_key != 0 ? hotkeys::GetKeyName(hotKey->m_key) : QString());
    m_disableCommand->setChecked(hotKey->m_enabled == 0);
    m_description->setText(hotKey->m_description);
    const bool volume = hotKey->m_id == kVolumeUpCommand || hotKey->m_id == kVolumeDownCommand;
    if (volume) {
        const QString& text = hotKey->m_id == kVolumeUpCommand ? m_volumeUpText : m_volumeDownText;
        m_stepEdit->setText(text);
        // The edit keeps the full text while the spin box takes the nearest value it can hold:
        // with arrows up to 10, a step of 25 shows 25 in the edit and sets the spin box to 10.
        m_stepSpin->setValue(std::clamp(TextToInt32(text), kMinVolumeStep, kSpinMaxVolumeStep));
    }
    m_stepLabel->setVisible(volume);
    m_stepEdit->setVisible(volume);
    m_stepSpin->setVisible(volume);
    m_filling = false;
    ApplyCommandState();
}

void CHotKeySettingsPage::ApplyCommandState()
{
    const CHotKey* hotKey = GetSelectedHotKey();
    const bool on = m_enable->isChecked() && hotKey && hotKey->m_enabled != 0;
    m_modifiers->setEnabled(on);
    m_keyEdit->setEnabled(on);
    // This box follows only the master switch, not the command's own state; otherwise a command
    // that was switched off could not be switched on again.
    m_disableCommand->setEnabled(m_enable->isChecked());
}

void CHotKeySettingsPage::OnModifiersChanged()
{
    CHotKey* hotKey = GetSelectedHotKey();
    if (!hotKey)
        return;
    // The mask is rebuilt from zero, so ticking Ctrl and Alt gives MOD_CONTROL | MOD_ALT, and a
    // bit that has no row in the list does not survive an edit.
    win::UINT bits = 0;
    for (int i = 0; i < m_modifiers->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* row = m_modifiers->topLevelItem(i);
        if (row->checkState(0) == Qt::Checked)
            bits |= row->data(0, Qt::UserRole).toUInt();
    }
    hotKey->m_modifier = bits;
    // The new combination is already stored at this point; the warning informs the user and undoes
    // nothing.
    WarnIfUsed();
}

void CHotKeySettingsPage::OnKeyCaptured()
{
    if (CHotKey* hotKey = GetSelectedHotKey()) {
        hotKey->m_key = m_keyEdit->GetLastKey();
        WarnIfUsed();
    }
}

void CHotKeySettingsPage::WarnIfUsed()
{
    const CHotKey* hotKey = GetSelectedHotKey();
    CAppSettings* settings = GetSettings();
    // Commands without a key cannot clash, so two unassigned ones with equal modifiers cause no
    // warning.
    if (!hotKey || !settings || hotKey->m_key == 0)
        return;
    for (const auto& other : settings->GetHotKeys()) {
        if (other.get() == hotKey || other->m_key != hotKey->m_key || other->m_modifier != hotKey->m_modifier)
            continue;
        ShowUserMessageBox(QString(),
                           FormatPrintfText(GetLangManager().GetString(QLatin1String(L_MESS_HOTKEY_IN_USE)),
                                            {GetHotKeyCaption(*other)}),
                           EMessageBoxIcon::Warning);
        // One message is enough: the first match in list order is named and further ones are not
        // reported.
        return;
    }
}

void CHotKeySettingsPage::OnEnableClicked()
{
    const bool on = m_enable->isChecked();
    m_commands->setEnabled(on);
    ApplyCommandState();
}

void CHotKeySettingsPage::OnDisableCommandClicked()
{
    // The box is the inverse of the stored flag: ticked stores 0, clear stores 1.
    if (CHotKey* hotKey = GetSelectedHotKey())
        hotKey->m_enabled = m_disableCommand->isChecked() ? 0 : 1;
    ApplyCommandState();
}

// Keeps the typed text in any case but changes the setting only for a number in range. With limits
// of 1 and 50, a pasted 60 stays in the edit while the setting keeps its last accepted value. For
// other commands it does nothing, since the hidden edit may still hold a volume step.
void CHotKeySettingsPage::OnStepChanged()
{
    const CHotKey* hotKey = GetSelectedHotKey();
    CAppSettings* settings = GetSettings();
    if (!hotKey || !settings || (hotKey->m_id != kVolumeUpCommand && hotKey->m_id != kVolumeDownCommand))
        return;
    const QString text = m_stepEdit->text();
    const int value = TextToInt32(text.trimmed());
    const bool inRange = value >= kMinVolumeStep && value <= kMaxVolumeStep;
    if (hotKey->m_id == kVolumeUpCommand) {
        m_volumeUpText = text;
        // The range test comes before the cast, so a negative or oversized number cannot wrap into
        // a valid 16-bit step.
        if (inRange)
            settings->SetVolumeUpStep(std::uint16_t(value));
    } else {
        m_volumeDownText = text;
        if (inRange)
            settings->SetVolumeDownStep(std::uint16_t(value));
    }
}

void CHotKeySettingsPage::OnOK()
{
    // The other edits were stored as they were made. This takes the step text once more and has no
    // effect unless a volume command is selected.
    OnStepChanged();
}
