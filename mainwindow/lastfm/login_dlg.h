// The Last.fm log-in asked for when the account is missing or refused. OK with both fields empty keeps the
// dialog open with a hint; a name with an empty password is accepted (the service then refuses it). The password
// is plain as typed: the log-in hashes it. Callers read the fields after exec() answered Accepted.
#pragma once

#include "uiframework/base_dlg.h"

class QCheckBox;
class QLabel;
class QLineEdit;

class CLoginDlg : public CBaseDlg
{
    Q_OBJECT
public:
    explicit CLoginDlg(QWidget* parent = nullptr);
    ~CLoginDlg() override;

    bool OnInitDialog() override;
    void ApplyLanguage() override;

    QString m_userName;
    QString m_password;
    bool m_savePassword = true;

public slots:
    void accept() override;

private:
    QLineEdit* m_userEdit = nullptr;
    QLineEdit* m_passwordEdit = nullptr;
    QCheckBox* m_saveCheck = nullptr;
    QLabel* m_info = nullptr;
};
