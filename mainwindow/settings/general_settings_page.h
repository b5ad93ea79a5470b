// The "General" page of the settings dialog: presets (names shown, their length), several streams at once (and
// how many), update checks, reconnecting, the mouse wheel's action, the main font, the program's cached files and
// the Winamp emulation. A maximum of streams below 1 is refused: it would refuse every station start.
#pragma once

#include "uiframework/base_settings_page.h"

class CAppCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

class CGeneralSettingsPage : public CBaseSettingsPage
{
    Q_OBJECT
public:
    explicit CGeneralSettingsPage(QWidget* parent = nullptr);

    bool OnInitDialog() override;
    void ApplyLanguage() override;
    bool UpdateData(bool saveAndValidate) override;
    bool Validate() override;
    void OnOK() override;

    // The font dialog from the stored font; the chosen font becomes the copy's MainFont.
    void OnMainFont();
    // Deletes every file (not the folders) directly in the program's temporary folder; says how it went.
    void OnClearTempFiles();
    // Deletes the files directly in `folder`; the system's reason of the first failure, else empty.
    static QString DeleteFilesIn(const QString& folder);

private:
    // The maximum-streams edit follows "allow multiple streams"; the wheel's list and the tray exclusion follow
    // the wheel's check box.
    void EnableControls();

    QLineEdit* m_presetLenEdit;
    QLineEdit* m_rotateEdit;
    QLineEdit* m_maxStreamsEdit;
    CAppCheckBox* m_multipleCheck;
    CAppCheckBox* m_presetNamesCheck;
    CAppCheckBox* m_wheelCheck;
    CAppCheckBox* m_excludeTrayCheck;
    CAppCheckBox* m_autoScrollCheck;
    CAppCheckBox* m_winampCheck;
    QComboBox* m_wheelList;
    QPushButton* m_clearButton;
    bool m_autoScroll = false;
};
