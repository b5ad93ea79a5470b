/*
 * Moves the Last.fm account data between the settings object and three controls. OnInitDialog
 * fills the fields and controls, OnApply reads the two edits back, and OnOK hashes a typed
 * password and stores everything. The password field can hold either a stored digest or typed
 * text, and m_passwordHashed tells which.
 */
#include "mainwindow/lastfm/lastfm_settings_page.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QVBoxLayout>

#include "core/lang/lang_manager.h"
#include "core/settings/app_settings.h"
#include "mainwindow/lastfm/lastfm_ui_constants.h"
#include "media/md5_checksum.h"
#include "uiframework/controls/controls_constants.h"
#include "uiframework/lang_widgets.h"
#include "uiframework/widget_ids.h"

using namespace lastfmui;

CLastFMSettingsPage::CLastFMSettingsPage(QWidget* parent)
    : CBaseSettingsPage(IDD_LASTFM_SETTINGS, parent)
{
    auto* layout = new QVBoxLayout(this);
    // The English texts here are starting texts. ApplyLanguage finds the controls by their ids and
    // sets the translated ones, so each id must be assigned.
    auto* group = new QGroupBox(QStringLiteral("Login Information"), this);
    SetControlId(group, IDC_STATIC_LOGIN_GROUP);
    auto* form = new QFormLayout(group);
    auto* userLabel = new QLabel(QStringLiteral("Username:"), group);
    auto* passwordLabel = new QLabel(QStringLiteral("Password:"), group);
    SetControlId(userLabel, ctl::IDC_STATIC_USERNAME);
    SetControlId(passwordLabel, ctl::IDC_STATIC_PASSWORD);
    m_userEdit = new QLineEdit(group);
    m_passwordEdit = new QLineEdit(group);
    m_passwordEdit->setEchoMode(QLineEdit::Password);
    SetControlId(m_userEdit, ctl::IDC_EDIT_USERNAME);
    SetControlId(m_passwordEdit, ctl::IDC_EDIT_PASSWORD);
    form->addRow(userLabel, m_userEdit);
    form->addRow(passwordLabel, m_passwordEdit);
    m_scrobbleCheck = new QCheckBox(QStringLiteral("Enable scrobbling"), this);
    SetControlId(m_scrobbleCheck, IDC_CHECK_ENABLE_SCROBBLING);
    layout->addWidget(group);
    layout->addWidget(m_scrobbleCheck);
    layout->addStretch();
    // Only what a person types over the stored digest is a password to hash.
    connect(m_passwordEdit, &QLineEdit::textEdited, this, [this] { m_passwordHashed = false; });
}

CLastFMSettingsPage::~CLastFMSettingsPage() = default;

bool CLastFMSettingsPage::OnInitDialog()
{
    CBaseSettingsPage::OnInitDialog();
    if (CAppSettings* settings = GetSettings()) {
        m_userName = settings->GetLastFMUserName();
        m_password = settings->GetLastFMPassword();
        m_scrobbleCheck->setChecked(settings->GetLastFMScrobbling());
    }
    // A stored password that is not empty is taken to be a digest already. With nothing stored the
    // flag stays false.
    m_passwordHashed = !m_password.isEmpty();
    m_userEdit->setText(m_userName);
    // setText does not emit textEdited, so filling the field leaves m_passwordHashed as set above;
    // with textChanged the stored digest would be taken for typed text and hashed again.
    m_passwordEdit->setText(m_password);
    return true;
}

void CLastFMSettingsPage::ApplyLanguage()
{
    CLangManager& lang = GetLangManager();
    SetDlgItemText(lang, this, ctl::IDC_STATIC_USERNAME, QString::fromLatin1(ctl::L_STATIC_USERNAME), true);
    SetDlgItemText(lang, this, ctl::IDC_STATIC_PASSWORD, QString::fromLatin1(ctl::L_STATIC_PASSWORD), true);
    SetDlgItemText(lang, this, IDC_CHECK_ENABLE_SCROBBLING, QString::fromLatin1(L_CHECK_ENABLE_SCROBBLING));
    SetDlgItemText(lang, this, IDC_STATIC_LOGIN_GROUP, QString::fromLatin1(L_TITLE_LOGIN_INFORMATION));
}

void CLastFMSettingsPage::OnApply()
{
    // The scrobbling switch has no field of its own; OnOK reads it straight from the check box.
    m_userName = m_userEdit->text();
    m_password = m_passwordEdit->text();
}

void CLastFMSettingsPage::OnOK()
{
    if (!IsDialogInitialised())
        return; // never shown: nothing was edited
    OnApply();
    // An untouched digest goes back as it is, while a typed "abc" is replaced by its 32-digit MD5
    // text. An empty field is not hashed, since the digest of nothing would look like a stored
    // password; the empty text is stored instead.
    if (!m_passwordHashed && !m_password.isEmpty()) {
        // UTF-8 gives a password with accented letters the same bytes, and so the same digest,
        // whatever the system's locale.
        m_password = CMD5Checksum::Md5Hex(m_password.toUtf8());
        m_passwordHashed = true;
    }
    CAppSettings* settings = GetSettings();
    // Without a settings object the page's fields are updated but nothing is stored.
    if (!settings)
        return;
    settings->SetLastFMUserName(m_userName);
    settings->SetLastFMPassword(m_password);
    settings->SetLastFMScrobbling(m_scrobbleCheck->isChecked());
}
