/*
 * Asks for a user name and password in a dialog that works in two ways, chosen by whether
 * m_captionText is empty. The constructor builds the rows, OnInitDialog copies the member strings
 * into the edits, and accept copies the edits back, so a caller's starting values must be in the
 * members before the dialog opens. ApplyLanguage addresses the labels by the control ids given at
 * construction.
 */
#include "uiframework/controls/user_info_dlg.h"

#include <pwd.h>
#include <unistd.h>

#include <vector>

#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include "core/lang/lang_manager.h"
#include "uiframework/controls/controls_constants.h"
#include "uiframework/controls/ox_static.h"
#include "uiframework/lang_widgets.h"
#include "uiframework/widget_ids.h"

CCredentialRows AddCredentialRows(QWidget* dialog, QFormLayout* form)
{
    auto* userLabel = new QLabel(QStringLiteral("Username:"), dialog);
    auto* passwordLabel = new QLabel(QStringLiteral("Password:"), dialog);
    SetControlId(userLabel, ctl::IDC_STATIC_USERNAME);
    SetControlId(passwordLabel, ctl::IDC_STATIC_PASSWORD);
    CCredentialRows rows{new QLineEdit(dialog), new QLineEdit(dialog)};
    rows.password->setEchoMode(QLineEdit::Password);
    SetControlId(rows.user, ctl::IDC_EDIT_USERNAME);
    SetControlId(rows.password, ctl::IDC_EDIT_PASSWORD);
    form->addRow(userLabel, rows.user);
    form->addRow(passwordLabel, rows.password);
    return rows;
}

CUserInfoDlg::CUserInfoDlg(const QString& captionText, QWidget* parent)
    : CBaseDlg(ctl::IDD_USER_INFO, parent)
    , m_captionText(captionText)
{
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    const CCredentialRows rows = AddCredentialRows(this, form);
    m_userEdit = rows.user;
    m_passwordEdit = rows.password;
    m_info = new COXStatic(this);
    SetControlId(m_info, ctl::IDC_STATIC_PASSWORD_INFO);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    SetControlId(buttons->button(QDialogButtonBox::Ok), kOkId);
    SetControlId(buttons->button(QDialogButtonBox::Cancel), kCancelId);
    connect(buttons, &QDialogButtonBox::accepted, this, &CUserInfoDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CUserInfoDlg::reject);
    layout->addLayout(form);
    layout->addWidget(m_info);
    layout->addWidget(buttons);
}

CUserInfoDlg::~CUserInfoDlg() = default;

QString CUserInfoDlg::GetLogOnName()
{
    long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    // sysconf answers -1 when it has no fixed limit, hence the fallback of 16384 bytes.
    std::vector<char> buffer(size > 0 ? size_t(size) : 16384);
    passwd entry{};
    passwd* found = nullptr;
    // A user id with no entry gives a result of 0 and a null found, so both are tested. The name
    // points into buffer and must be converted before that is freed.
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found || !found->pw_name)
        return {};
    return QString::fromLocal8Bit(found->pw_name);
}

bool CUserInfoDlg::OnInitDialog()
{
    CBaseDlg::OnInitDialog();
    if (!m_captionText.isEmpty()) {
        m_info->clear();
        m_userEdit->setText(m_userName);
        m_passwordEdit->setText(m_password);
        return true;
    }
    // In this mode the log-on name replaces a user name set by the caller, while a password set
    // beforehand is kept.
    m_userName = GetLogOnName();
    m_userEdit->setText(m_userName);
    m_passwordEdit->setText(m_password);
    m_passwordEdit->setFocus();
    // False goes with the focus having been set here; the branch with a caption text sets none and
    // answers true.
    return false;
}

void CUserInfoDlg::ApplyLanguage()
{
    CLangManager& lang = GetLangManager();
    if (!m_captionText.isEmpty())
        setWindowTitle(m_captionText);
    else
        SetWindowText(lang, this, QString::fromLatin1(ctl::L_TITLE_USER_INFORMATION));
    SetDlgItemText(lang, this, ctl::IDC_STATIC_USERNAME, QString::fromLatin1(ctl::L_STATIC_USERNAME), true);
    SetDlgItemText(lang, this, ctl::IDC_STATIC_PASSWORD, QString::fromLatin1(ctl::L_STATIC_PASSWORD), true);
    // With a caption text OnInitDialog clears this line, so no text is put into it here.
    if (m_captionText.isEmpty())
        SetDlgItemText(lang, this, ctl::IDC_STATIC_PASSWORD_INFO, QString::fromLatin1(ctl::L_STATIC_PASSWORD_INFO));
}

void CUserInfoDlg::accept()
{
    // Copied before the check, so after a refused OK both members are empty. One filled field is
    // enough to pass: an empty name with the password "x" is accepted.
    m_userName = m_userEdit->text();
    m_password = m_passwordEdit->text();
    if (!m_captionText.isEmpty() || !m_password.isEmpty() || !m_userName.isEmpty()) {
        CBaseDlg::accept();
        return;
    }
    const QString hint = GetLangManager().GetString(QString::fromLatin1(ctl::L_MESS_USER_INFO));
    m_info->setText(hint.isEmpty() ? QStringLiteral("Please enter a user name or password.") : hint);
}
