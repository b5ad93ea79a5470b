// The user-name and password prompt. Without a caption text it is a log-in for the user's own account: the user
// name starts as the log-on name, the focus goes to the password, and OK with both fields empty keeps the dialog
// open with a hint. With a caption text (a station's or a service's log-in) empty fields are accepted.
// Callers read the fields after exec() answered Accepted.
#pragma once

#include "uiframework/base_dlg.h"

class COXStatic;
class QFormLayout;
class QLineEdit;

// The user-name and password rows of the program's log-in dialogs, with the control ids their language texts use;
// the password is typed hidden.
struct CCredentialRows
{
    QLineEdit* user = nullptr;
    QLineEdit* password = nullptr;
};
CCredentialRows AddCredentialRows(QWidget* dialog, QFormLayout* form);

class CUserInfoDlg : public CBaseDlg
{
    Q_OBJECT
public:
    explicit CUserInfoDlg(const QString& captionText = {}, QWidget* parent = nullptr);
    ~CUserInfoDlg() override;

    bool OnInitDialog() override;
    void ApplyLanguage() override;

    QString m_captionText;
    QString m_userName;
    QString m_password;

    // The name the user logged on with; empty when the system does not know it.
    static QString GetLogOnName();

public slots:
    void accept() override;

private:
    QLineEdit* m_userEdit = nullptr;
    QLineEdit* m_passwordEdit = nullptr;
    COXStatic* m_info = nullptr;
};
