// The "Music Files" page of the settings dialog: when album covers are looked up for music files on this
// computer (never, always, only when missing) and whether such files fade out.
#pragma once

#include "uiframework/base_settings_page.h"

class QComboBox;

class CMusicFilesSettingsPage : public CBaseSettingsPage
{
    Q_OBJECT
public:
    explicit CMusicFilesSettingsPage(QWidget* parent = nullptr);

    bool OnInitDialog() override;
    void ApplyLanguage() override;
    void OnOK() override;

private:
    QComboBox* m_coverCombo;
};
