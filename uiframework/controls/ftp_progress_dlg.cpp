/*
 * Runs one upload behind a small window. OnInitDialog posts UM_FTP_START to the dialog itself;
 * handling it shows the window, reads the account and hands account, paths and window handle to
 * m_upload. From then on status and end of the upload come back as window messages, which
 * WindowProc turns into label texts and the closing of the dialog. m_finished records that no
 * upload is left to cancel, so reject knows whether it must stop one. The caller sets m_localPath
 * and m_remoteName before the start message is handled, as they are copied only then.
 */
#include "uiframework/controls/ftp_progress_dlg.h"

#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include "core/net/core_messages.h"
#include "core/registry/registry.h"
#include "core/system/user_prompts.h"
#include "platform/registry/reg_api.h"
#include "platform/secrets/secret_store.h"
#include "uiframework/controls/controls_constants.h"
#include "uiframework/ui_profile.h"
#include "uiframework/widget_ids.h"

namespace {

constexpr int kCancelWaitMs = 1000;

QString Profile(const char* entry)
{
    return CUIProfile::GetProfileString(QString::fromLatin1(ctl::kFtpSection), QString::fromLatin1(entry));
}

// Removes a value of the profile section; true when it is gone.
bool RemoveProfileValue(const char* entry)
{
    CRegistry registry;
    registry.Connect(win::HKEY_CURRENT_USER);
    const QString section = QStringLiteral("Software\\%1\\%2\\%3")
                                .arg(CUIProfile::GetRegistryKey(), CUIProfile::GetProfileName(),
                                     QString::fromLatin1(ctl::kFtpSection));
    // A section that cannot be opened holds no such value, so the removal counts as done.
    if (!registry.Open(section))
        return true;
    registry.DeleteValue(QString::fromLatin1(entry));
    // The profile file is written in batches: a password leaves the disk now, not with the next batch.
    registry.Flush();
    // The answer comes from reading the value again and not from DeleteValue, so a value that was
    // never there counts as gone too.
    QString left;
    return !registry.GetStringValue(QString::fromLatin1(entry), left);
}

} // namespace

CFtpAccount ReadFtpAccount()
{
    CFtpAccount account;
    account.server = Profile(ctl::kFtpServer);
    account.userName = Profile(ctl::kFtpUserName);
    account.directory = Profile(ctl::kFtpDirectory);
    CSecretStore store;
    const QString key = QString::fromLatin1(ctl::kFtpPassword);
    const QString inProfile = Profile(ctl::kFtpPassword);
    if (!inProfile.isEmpty()) {
        // An older version kept it in the clear; it goes only once the secret store holds it.
        if (store.Write(key, inProfile))
            RemoveProfileValue(ctl::kFtpPassword);
        // The profile's copy is used even when the store refused it. It then stays in the profile,
        // and the next call tries the move again.
        account.password = inProfile;
        return account;
    }
    account.password = store.Read(key).value_or(QString());
    return account;
}

CFtpProgressDlg::CFtpProgressDlg(QWidget* parent)
    : CBaseDlg(ctl::IDD_FTP_PROGRESS, parent)
{
    auto* layout = new QVBoxLayout(this);
    auto* busy = new QProgressBar(this);
    busy->setRange(0, 0); // moves for as long as the upload runs
    busy->setTextVisible(false);
    SetControlId(busy, ctl::IDC_FTP_BUSY);
    m_status1 = new QLabel(this);
    m_status2 = new QLabel(this);
    for (QLabel* line : {m_status1, m_status2}) {
        // A status text with a '<' in it is shown as it is and not taken for markup.
        line->setTextFormat(Qt::PlainText);
        line->setMinimumWidth(360);
    }
    SetControlId(m_status1, ctl::IDC_FTP_STATUS1);
    SetControlId(m_status2, ctl::IDC_FTP_STATUS2);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Cancel, this);
    SetControlId(buttons->button(QDialogButtonBox::Cancel), kCancelId);
    connect(buttons, &QDialogButtonBox::rejected, this, &CFtpProgressDlg::reject);
    layout->addWidget(busy);
    layout->addWidget(m_status1);
    layout->addWidget(m_status2);
    layout->addWidget(buttons);
}

CFtpProgressDlg::~CFtpProgressDlg()
{
    // The message target goes first: a status or end message still under way must not reach a
    // dialog that is being destroyed.
    DestroyTarget();
    m_upload.Cancel();
    m_upload.Stop(kCancelWaitMs);
}

bool CFtpProgressDlg::OnInitDialog()
{
    CBaseDlg::OnInitDialog();
    // Posted and not called, so the upload begins from the message loop after this method has
    // returned.
    win::PostMessage(GetSafeHwnd(), ctl::UM_FTP_START, 0, 0);
    return true;
}

void CFtpProgressDlg::StartUpload()
{
    const CFtpAccount account = ReadFtpAccount();
    CUploadSetup& setup = m_upload.Setup();
    setup.server = account.server;
    setup.userName = account.userName;
    setup.password = account.password;
    setup.remoteFolder = account.directory;
    setup.localPath = m_localPath;
    setup.remoteName = m_remoteName;
    m_upload.SetStatusWindow(GetSafeHwnd());
    if (!m_upload.StartUpload()) {
        // No upload is running, so a reject from here on has nothing to cancel.
        m_finished = true;
        ShowUserMessageBox({}, QStringLiteral("The upload could not be started."), EMessageBoxIcon::Error);
        done(QDialog::Rejected);
    }
}

// Cancel and the Escape key both end here. An unfinished upload is cancelled and stopped before
// the base class closes the dialog.
void CFtpProgressDlg::reject()
{
    if (!m_finished) {
        m_upload.Cancel();
        m_upload.Stop(kCancelWaitMs);
    }
    CBaseDlg::reject();
}

win::LRESULT CFtpProgressDlg::WindowProc(const win::Message& msg)
{
    switch (msg.message) {
    case ctl::UM_FTP_START:
        show();
        StartUpload();
        return 0;
    case core::UM_FTP_STATUS:
        // The pointer form of any_cast gives null for data of another type; such a message is
        // swallowed without changing a label. A wParam of 1 picks the first line, any other value
        // the second.
        if (const auto* text = std::any_cast<QString>(&msg.data))
            (msg.wParam == 1 ? m_status1 : m_status2)->setText(text->trimmed());
        return 0;
    case core::UM_FTP_DONE:
        // Set before the error box opens, so that closing the dialog no longer cancels. Accepted
        // means that the upload ended, with or without success; a wParam of 0 marks the failure.
        m_finished = true;
        if (msg.wParam == 0)
            ShowUserMessageBox({}, m_upload.GetResultText(), EMessageBoxIcon::Error);
        done(QDialog::Accepted);
        return 0;
    default: return CBaseDlg::WindowProc(msg);
    }
}
