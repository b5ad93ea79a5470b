/*
 * Edits the proxy fields and the network time-out. The four proxy fields are bound to settings in
 * the constructor, but the time-out passes through m_timeoutText so that it can be checked first.
 * OnInitDialog fills that text, UpdateData moves it to or from the edit, Validate refreshes and
 * checks it, and OnOK stores the number. OnOK therefore relies on Validate having accepted the
 * current text.
 */
#include "mainwindow/settings/network_settings_page.h"

#include <QtWidgets/QFormLayout>

#include "core/lang/lang_manager.h"
#include "core/settings/app_settings.h"
#include "core/system/user_prompts.h"
#include "core/text/number_text.h"
#include "core/text/printf_text.h"
#include "mainwindow/settings/settings_constants.h"
#include "mainwindow/settings/settings_page_widgets.h"

using namespace settingsui;

CNetworkSettingsPage::CNetworkSettingsPage(QWidget* parent)
    : CBaseSettingsPage(IDD_NETWORK, parent)
{
    auto* layout = new QVBoxLayout(this);
    auto* group = MakeControl<QGroupBox>(this, 1476, "Network");
    auto* form = new QFormLayout(group);
    auto* password = MakeControl<QLineEdit>(group, IDC_EDIT_PROXY_PASSWORD);
    password->setEchoMode(QLineEdit::Password);
    form->addRow(MakeControl<QLabel>(group, IDC_STATIC_USERNAME, "Username:"),
                 MakeControl<QLineEdit>(group, IDC_EDIT_PROXY_USER));
    form->addRow(MakeControl<QLabel>(group, IDC_STATIC_PASSWORD, "Password:"), password);
    form->addRow(MakeControl<QLabel>(group, IDC_STATIC_SERVER, "Server:"),
                 MakeControl<QLineEdit>(group, IDC_EDIT_PROXY_SERVER));
    form->addRow(MakeControl<QLabel>(group, IDC_STATIC_PORT, "Port:"),
                 MakeControl<QLineEdit>(group, IDC_EDIT_PROXY_PORT));
    m_timeoutEdit = MakeControl<QLineEdit>(group, IDC_EDIT_NET_TIMEOUT);
    m_timeoutEdit->setMaximumWidth(60);
    auto* timeoutRow = new QHBoxLayout;
    timeoutRow->addWidget(m_timeoutEdit);
    timeoutRow->addWidget(MakeControl<QLabel>(group, IDC_STATIC_SECONDS, "1-60 Seconds"));
    timeoutRow->addStretch();
    form->addRow(MakeControl<QLabel>(group, IDC_STATIC_NET_TIMEOUT, "Timeout:"), timeoutRow);
    layout->addWidget(group);
    layout->addStretch();
    BindText(IDC_EDIT_PROXY_USER, kSettingProxyUserName);
    BindText(IDC_EDIT_PROXY_PASSWORD, kSettingProxyPassword);
    BindText(IDC_EDIT_PROXY_SERVER, kSettingProxyServer);
    BindText(IDC_EDIT_PROXY_PORT, kSettingProxyPort);
}

bool CNetworkSettingsPage::OnInitDialog()
{
    if (CAppSettings* settings = GetSettings())
        m_startTimeout = settings->GetNetTimeout();
    // Set before the base class call below, so that the text is ready when UpdateData(false)
    // copies it into the edit.
    m_timeoutText = QString::number(m_startTimeout);
    return CBaseSettingsPage::OnInitDialog();
}

void CNetworkSettingsPage::ApplyLanguage()
{
    ApplyTexts({{IDC_STATIC_USERNAME, "IDC_STATIC_USERNAME", true},
                {IDC_STATIC_PASSWORD, "IDC_STATIC_PASSWORD", true},
                {IDC_STATIC_SERVER, "IDC_STATIC_SERVER", true},
                {IDC_STATIC_PORT, "IDC_STATIC_PORT", true},
                {IDC_STATIC_NET_TIMEOUT, "IDC_STATIC_NET_TIMEOUT", true}});
    const QString seconds = GetLangManager().GetString(QStringLiteral("L_TITLE_SECONDS"));
    // An empty translation leaves the built-in English label in place. The range is written out
    // here and in the constructor, so both texts must change together with kMinNetTimeout and
    // kMaxNetTimeout.
    if (!seconds.isEmpty())
        SetControlText(GetDlgItem(this, IDC_STATIC_SECONDS), QStringLiteral("1-60 %1").arg(seconds));
}

bool CNetworkSettingsPage::UpdateData(bool saveAndValidate)
{
    if (saveAndValidate)
        m_timeoutText = m_timeoutEdit->text();
    else
        m_timeoutEdit->setText(m_timeoutText);
    return CBaseSettingsPage::UpdateData(saveAndValidate);
}

int CNetworkSettingsPage::GetTimeoutValue() const
{
    return TextToInt32(m_timeoutText.trimmed());
}

// Reads the edit afresh, then tests the number. Text that is not a number reads as 0 and fails the
// lower limit; with limits of 1 and 60, 75 fails the upper one and 15 with spaces around it
// passes.
bool CNetworkSettingsPage::Validate()
{
    UpdateData(true);
    const int value = GetTimeoutValue();
    // The main panel hands the engine what is stored here: no time-out at all (0) or a negative one would leave
    // streams waiting for ever.
    if (value >= kMinNetTimeout && value <= kMaxNetTimeout)
        return true;
    const CLangManager& lang = GetLangManager();
    ShowUserMessageBox(QString(),
                       FormatPrintfText(lang.GetString(QLatin1String(L_MESS_CANNOT_EMPTY)),
                                        {lang.GetString(QStringLiteral("IDC_STATIC_NET_TIMEOUT"))}),
                       EMessageBoxIcon::Warning);
    // Puts the cursor back in the field that has to be corrected.
    m_timeoutEdit->setFocus();
    return false;
}

void CNetworkSettingsPage::OnOK()
{
    const int value = GetTimeoutValue();
    // Numbers are compared, not texts, so spaces added around the old value do not count as a
    // change and bring up no restart message.
    if (value != m_startTimeout)
        ShowUserMessageBox(QString(), GetLangManager().GetString(QLatin1String(L_MESS_RESTART_REQUIRED)),
                           EMessageBoxIcon::Information);
    if (CAppSettings* settings = GetSettings())
        settings->SetNetTimeout(value);
}
