// The "Show" page of the settings dialog (below "General"): what the program shows: the album cover and its size,
// the tray icon and its tips, station grouping, the record button and what it does, the level meters, the track
// list's height and more. Cover sizes must be positive.
#pragma once

#include "uiframework/base_settings_page.h"

class CAppCheckBox;
class QComboBox;
class QLineEdit;

class CGeneralShowSettingsPage : public CBaseSettingsPage
{
    Q_OBJECT
public:
    explicit CGeneralShowSettingsPage(QWidget* parent = nullptr);

    bool OnInitDialog() override;
    void ApplyLanguage() override;
    bool Validate() override;
    void OnOK() override;

private:
    void ShowCoverPreset();

    QComboBox* m_coverList;
    QLineEdit* m_widthEdit;
    QLineEdit* m_heightEdit;
    QLineEdit* m_trackListEdit;
    QComboBox* m_recordList;
    CAppCheckBox* m_recordCheck;
    CAppCheckBox* m_trayTipCheck;
    CAppCheckBox* m_osTipCheck;
    CAppCheckBox* m_trayIconCheck;
    CAppCheckBox* m_closeToTrayCheck;
};
