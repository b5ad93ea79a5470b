// The "Hot Keys" page of the settings dialog: system-wide hot keys on or off as a whole; for the chosen command its
// modifier keys, its key (pressed in the capturing edit), whether the command is switched off, and for the two
// volume commands the volume step (1 to 50; the arrows offer 1 to 10). A combination another command already uses
// gets a warning. The page edits the dialog's copy; the frame registers the keys again after OK.
#pragma once

#include "uiframework/base_settings_page.h"

class CHotKey;
class CHotKeyEdit;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QSpinBox;
class QTreeWidget;

class CHotKeySettingsPage : public CBaseSettingsPage
{
    Q_OBJECT
public:
    explicit CHotKeySettingsPage(QWidget* parent = nullptr);

    bool OnInitDialog() override;
    void ApplyLanguage() override;
    void OnOK() override;

    CHotKey* GetSelectedHotKey() const;
    void OnCommandSelected();
    void OnModifiersChanged();
    void OnKeyCaptured();
    void OnEnableClicked();
    void OnDisableCommandClicked();
    void OnStepChanged();

    QTreeWidget* GetModifierList() const { return m_modifiers; }
    QComboBox* GetCommandBox() const { return m_commands; }
    CHotKeyEdit* GetKeyEdit() const { return m_keyEdit; }
    QCheckBox* GetEnableCheck() const { return m_enable; }
    QCheckBox* GetDisableCommandCheck() const { return m_disableCommand; }
    QLineEdit* GetStepEdit() const { return m_stepEdit; }
    QSpinBox* GetStepSpin() const { return m_stepSpin; }

private:
    // The selected command's modifier list and key edit take input only while hot keys are on and the command is.
    void ApplyCommandState();
    // Warns when another command already has the selected command's combination.
    void WarnIfUsed();

    QTreeWidget* m_modifiers;
    QComboBox* m_commands;
    CHotKeyEdit* m_keyEdit;
    QCheckBox* m_enable;
    QCheckBox* m_disableCommand;
    QLabel* m_description;
    QLabel* m_stepLabel;
    QSpinBox* m_stepSpin;
    QLineEdit* m_stepEdit;
    QString m_volumeUpText;
    QString m_volumeDownText;
    bool m_filling = false;
};
