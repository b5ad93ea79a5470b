// The "Network" page of the settings dialog: the proxy every stream and web connection uses (user, password,
// server, port) and the network time-out in seconds. The password is shown masked and travels with the settings
// copy to the secret store, never into the settings file. A time-out outside 1 to 60 seconds keeps the dialog
// open; a changed time-out tells the person that it takes effect at the next start.
#pragma once

#include "uiframework/base_settings_page.h"

class QLineEdit;

class CNetworkSettingsPage : public CBaseSettingsPage
{
    Q_OBJECT
public:
    explicit CNetworkSettingsPage(QWidget* parent = nullptr);

    bool OnInitDialog() override;
    void ApplyLanguage() override;
    bool UpdateData(bool saveAndValidate) override;
    bool Validate() override;
    void OnOK() override;

    // The time-out text read as a number: 0 for a text that is none.
    int GetTimeoutValue() const;
    QLineEdit* GetTimeoutEdit() const { return m_timeoutEdit; }

private:
    QLineEdit* m_timeoutEdit;
    QString m_timeoutText;
    int m_startTimeout = 0;
};
