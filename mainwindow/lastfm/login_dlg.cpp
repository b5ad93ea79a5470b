/*
 * Asks for a user name, a password and whether to save the password, and exchanges all three with
 * the caller through public fields. Values set before exec() are copied into the widgets by
 * OnInitDialog; accept copies the edited values back and then decides whether the dialog may
 * close.
 */
#include "mainwindow/lastfm/login_dlg.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include "core/lang/lang_manager.h"
#include "mainwindow/lastfm/lastfm_ui_constants.h"
#include "uiframework/controls/controls_constants.h"
#include "uiframework/controls/user_info_dlg.h"
#include "uiframework/lang_widgets.h"
#include "uiframework/widget_ids.h"

using namespace lastfmui;

CLoginDlg::CLoginDlg(QWidget* parent)
    : CBaseDlg(IDD_LOGIN, parent)
{
    auto* layout = new QVBoxLayout(this);
    // Created without a parent; addLayout below passes it to the outer layout, which then owns it.
    auto* form = new QFormLayout;
    const CCredentialRows rows = AddCredentialRows(this, form);
    m_userEdit = rows.user;
    m_passwordEdit = rows.password;
    m_saveCheck = new QCheckBox(QStringLiteral("Save password"), this);
    SetControlId(m_saveCheck, IDC_CHECK_SAVE_PASSWORD);
    m_info = new QLabel(this);
    SetControlId(m_info, ctl::IDC_STATIC_PASSWORD_INFO);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    SetControlId(buttons->button(QDialogButtonBox::Ok), kOkId);
    SetControlId(buttons->button(QDialogButtonBox::Cancel), kCancelId);
    // OK goes through this class's accept, so the check for empty fields comes before the dialog
    // closes.
    connect(buttons, &QDialogButtonBox::accepted, this, &CLoginDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CLoginDlg::reject);
    layout->addLayout(form);
    layout->addWidget(m_saveCheck);
    layout->addWidget(m_info);
    layout->addWidget(buttons);
}

CLoginDlg::~CLoginDlg() = default;

bool CLoginDlg::OnInitDialog()
{
    CBaseDlg::OnInitDialog();
    m_userEdit->setText(m_userName);
    m_passwordEdit->setText(m_password);
    m_saveCheck->setChecked(m_savePassword);
    return true;
}

void CLoginDlg::ApplyLanguage()
{
    CLangManager& lang = GetLangManager();
    SetWindowText(lang, this, QString::fromLatin1(L_TITLE_LOGIN_INFORMATION));
    SetDlgItemText(lang, this, ctl::IDC_STATIC_USERNAME, QString::fromLatin1(ctl::L_STATIC_USERNAME), true);
    SetDlgItemText(lang, this, ctl::IDC_STATIC_PASSWORD, QString::fromLatin1(ctl::L_STATIC_PASSWORD), true);
    SetDlgItemText(lang, this, IDC_CHECK_SAVE_PASSWORD, QString::fromLatin1(L_CHECK_SAVE_PASSWORD));
}

void CLoginDlg::accept()
{
    // The fields are stored before the check, so a refused OK has already overwritten what the
    // caller put in, and a later Cancel does not bring it back.
    m_userName = m_userEdit->text();
    m_password = m_passwordEdit->text();
    m_savePassword = m_saveCheck->isChecked();
    // One filled field is enough. The texts are not trimmed, so a single space counts as filled.
    if (!m_userName.isEmpty() || !m_password.isEmpty()) {
        CBaseDlg::accept();
        return;
    }
    // Reached only with both fields empty: the base accept is not called, so the dialog stays open
    // and the label shows the hint.
    m_info->setText(GetLangManager().GetString(QString::fromLatin1(ctl::L_MESS_USER_INFO)) + u':');
}
