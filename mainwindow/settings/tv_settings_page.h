// The "TV" page of the settings dialog: whether TV stations are shown in an outside program, and which program
// (picked as a file to open; it is started with an argument vector, never through a shell).
#pragma once

#include "uiframework/base_settings_page.h"

class CFileEditCtrl;

class CTVSettingsPage : public CBaseSettingsPage
{
    Q_OBJECT
public:
    explicit CTVSettingsPage(QWidget* parent = nullptr);

    bool OnInitDialog() override;
    void ApplyLanguage() override;

private:
    CFileEditCtrl* m_appEdit;
};
