// The Last.fm page of the settings dialog: user name, password and the scrobbling switch, edited in the
// settings dialog's working copy. The password setting holds the MD5 digest of the password, kept in the secret
// store (never in the settings file): the page shows the stored digest, and only a password typed over it is
// hashed (once) when the page is confirmed.
#pragma once

#include "uiframework/base_settings_page.h"

class QCheckBox;
class QLineEdit;

class CLastFMSettingsPage : public CBaseSettingsPage
{
    Q_OBJECT
public:
    explicit CLastFMSettingsPage(QWidget* parent = nullptr);
    ~CLastFMSettingsPage() override;

    bool OnInitDialog() override;
    void ApplyLanguage() override;
    // Reads the fields from the controls.
    void OnApply();
    // Writes the fields into the settings copy (the digest of a typed password).
    void OnOK() override;

    QString m_userName;
    QString m_password;
    bool m_passwordHashed = false;

private:
    QLineEdit* m_userEdit = nullptr;
    QLineEdit* m_passwordEdit = nullptr;
    QCheckBox* m_scrobbleCheck = nullptr;
};
