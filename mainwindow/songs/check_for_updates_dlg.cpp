/*
 * Runs an update check on a worker thread and shows its outcome in a dialog. OnInitDialog prepares
 * the texts and calls CheckNow, which starts a CUpdatePageFetch; its Run asks CUpdateCheck and
 * posts the answer to the user-interface thread, where OnChecked rearranges the labels and
 * buttons. The shared m_alive flag decides whether a posted answer may still touch the dialog.
 * Every ending passes through done, which records the version and stops the fetch.
 */
#include "mainwindow/songs/check_for_updates_dlg.h"

#include <functional>

#include <QtCore/QCoreApplication>
#include <QtCore/QFileInfo>
#include <QtCore/QMetaObject>
#include <QtCore/QUrl>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include "core/lang/lang_manager.h"
#include "core/settings/app_settings.h"
#include "core/system/shell_open.h"
#include "core/threads/thread_impl.h"
#include "uiframework/resource_icons.h"
#include "uiframework/widget_ids.h"

namespace {

// A lookup that returns nothing, or the key itself, counts as a missing translation and gives the
// English fallback.
QString Text(const char* key, const char* fallback)
{
    const QString text = GetLangManager().GetString(QString::fromLatin1(key));
    return text.isEmpty() || text == QString::fromLatin1(key) ? QString::fromLatin1(fallback) : text;
}

} // namespace

// The fetch of the update page, owned by the dialog: closing the dialog stops it (the transfer notices the stop
// flag) and waits for it. It holds copies only; its answer is taken on the user-interface thread, and a dialog gone
// meanwhile (its flag cleared there too) is told nothing.
class CUpdatePageFetch : public CThreadImpl
{
public:
    CUpdatePageFetch(QString site, std::shared_ptr<bool> alive, CMyCheckForUpdatesDlg* dialog,
                     std::function<void(CMyCheckForUpdatesDlg*, CUpdateCheck::EResult, const QString&)> deliver)
        : m_site(std::move(site))
        , m_alive(std::move(alive))
        , m_dialog(dialog)
        , m_deliver(std::move(deliver))
    {
    }
    // The stop belongs in this destructor: the base class's runs only after m_site and the other
    // members are already destroyed.
    ~CUpdatePageFetch() override { Stop(kDestroyWaitMs); }

    int Run() override
    {
        // Copies first: a run given up after a slow fetch touches nothing of its object.
        const auto alive = m_alive;
        const auto deliver = m_deliver;
        CMyCheckForUpdatesDlg* const dialog = m_dialog;
        CUpdateCheck check(m_site);
        const CUpdateCheck::EResult result = check.CheckNow();
        const QString latest = check.GetLatestVersion();
        QCoreApplication* app = QCoreApplication::instance();
        // After a stop request nobody waits for the answer, and without an application object
        // there is no thread to post it to.
        if (StopRequested() || !app)
            return 0;
        // The call is posted to the application object rather than the dialog, which may be
        // destroyed while the answer is under way.
        QMetaObject::invokeMethod(
            app,
            [dialog, alive, deliver, result, latest] {
                // The flag is read here and cleared in the dialog's destructor, both on the
                // user-interface thread, so it needs no lock. The dialog pointer is used only
                // after this test.
                if (*alive)
                    deliver(dialog, result, latest);
            },
            Qt::QueuedConnection);
        return 0;
    }

private:
    const QString m_site;
    const std::shared_ptr<bool> m_alive;
    CMyCheckForUpdatesDlg* const m_dialog;
    const std::function<void(CMyCheckForUpdatesDlg*, CUpdateCheck::EResult, const QString&)> m_deliver;
};

// The settings are held by reference and written in done, so they must outlive the dialog.
CMyCheckForUpdatesDlg::CMyCheckForUpdatesDlg(CAppSettings& settings, QString makerSite, QWidget* parent)
    : CBaseDlg(kTemplateId, parent)
    , m_settings(settings)
    , m_makerSite(std::move(makerSite))
    , m_status(new QLabel(this))
    , m_info(new QLabel(this))
    , m_yes(new QPushButton(this))
    , m_no(new QPushButton(this))
    , m_cancel(new QPushButton(this))
    , m_moreInfo(new QPushButton(this))
{
    m_status->setAlignment(Qt::AlignCenter);
    // OnChecked fills this label with a table, so it is set to rich text rather than left to
    // detection.
    m_info->setTextFormat(Qt::RichText);
    SetControlId(m_status, kStatusId);
    SetControlId(m_info, kInfoId);
    SetControlId(m_yes, kOkId);
    SetControlId(m_no, kNoId);
    SetControlId(m_cancel, kCancelId);
    SetControlId(m_moreInfo, kMoreInfoId);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* button : {m_moreInfo, m_yes, m_no, m_cancel})
        buttons->addWidget(button);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_status);
    layout->addWidget(m_info);
    layout->addLayout(buttons);
    connect(m_yes, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_no, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    // The page is opened first; the dialog then ends as a rejection, so the version found is
    // remembered as it is for No.
    connect(m_moreInfo, &QPushButton::clicked, this, [this] {
        ShowWhatsNew();
        reject();
    });
}

// The flag is cleared before the worker is stopped, so an answer already waiting in the event
// queue is dropped when its turn comes.
CMyCheckForUpdatesDlg::~CMyCheckForUpdatesDlg()
{
    *m_alive = false;
    m_fetch.reset();
}

bool CMyCheckForUpdatesDlg::OnInitDialog()
{
    if (IsDialogInitialised())
        return true;
    CBaseDlg::OnInitDialog();
    m_moreInfo->setText(Text("L_MESS_MORE_INFO", "More Information..."));
    m_yes->setText(Text("L_MESS_YES", "Yes"));
    m_no->setText(Text("L_MESS_NO", "No"));
    m_cancel->setText(Text("IDCANCEL", "Cancel"));
    // Yes and No make sense only once a newer version is known; OnChecked shows them then.
    m_yes->hide();
    m_no->hide();
    const QString status = Text("L_TITLE_CHECK_UPDATES", "Checking for updates...");
    m_status->setText(status);
    setWindowTitle(status);
    // This comes last because a worker that cannot start reports its failure at once, and the
    // texts set above would otherwise overwrite that message.
    CheckNow();
    return true;
}

QString CMyCheckForUpdatesDlg::GetStatusText() const
{
    return m_status->text();
}

void CMyCheckForUpdatesDlg::CheckNow()
{
    m_checking = true;
    m_latest.clear();
    // Until an answer arrives the result reads as failed, so HasNewerVersion does not report an
    // earlier outcome.
    m_result = CUpdateCheck::EResult::Failed;
    // The old worker is stopped and destroyed before the new one is made; the assignment alone
    // would create the new one first and have both exist together.
    m_fetch.reset();
    // The callback is written inside a member function because OnChecked is private and the worker
    // class could not call it.
    m_fetch = std::make_unique<CUpdatePageFetch>(m_makerSite, m_alive, this,
                                                 [](CMyCheckForUpdatesDlg* dialog, CUpdateCheck::EResult result,
                                                    const QString& latest) { dialog->OnChecked(result, latest); });
    // A worker that did not start will never post an answer, so the failure is reported directly
    // and the dialog does not stay in its checking state.
    if (!m_fetch->Start())
        OnChecked(CUpdateCheck::EResult::Failed, QString());
}

bool CMyCheckForUpdatesDlg::IsFetchRunning() const
{
    return m_fetch && m_fetch->IsRunning();
}

void CMyCheckForUpdatesDlg::OnChecked(CUpdateCheck::EResult result, const QString& latest)
{
    m_checking = false;
    m_result = result;
    m_latest = latest;
    if (result == CUpdateCheck::EResult::Failed) {
        // The translated text may contain a "%s" placeholder; nothing is inserted for it here, so
        // it is removed.
        m_status->setText(Text("L_MESS_FAILED_CONNECT", "Failed to connect to the website at this time").remove(
            QStringLiteral("%s")));
        m_moreInfo->hide();
        return;
    }
    if (result == CUpdateCheck::EResult::Newer) {
        m_status->setText(Text("L_MESS_NEWER_VERSION", "There is a newer version available."));
        // The person's way to the new version: Yes (OK) lets the caller open the downloads page.
        m_yes->show();
        m_no->show();
    } else {
        m_yes->hide();
        m_no->hide();
        m_moreInfo->hide();
        // With nothing left to decide, the Cancel button serves as OK. It still rejects, so done
        // records the version.
        m_cancel->setText(QStringLiteral("OK"));
        m_status->setText(Text("L_MESS_UP_TO_DATE", "%s is up to date")
                              .replace(QStringLiteral("%s"), QString::fromUtf16(CUpdateCheck::kProductName)));
    }
    // The information icon beside the versions, when the program's pictures hold it.
    const QString icon = GetResourceIconPath(kInfoIcon);
    // When the picture file does not exist the cell is empty and the table holds only the text.
    const QString iconCell = QFileInfo::exists(icon)
        ? QStringLiteral("<td><img src=\"%1\" width=48 height=48></td>")
              .arg(QUrl::fromLocalFile(icon).toString(QUrl::FullyEncoded).toHtmlEscaped())
        : QString();
    // All five values go into one arg call, which replaces the markers in a single pass. Percent
    // signs in the encoded icon path or in the fetched version text are therefore not taken for
    // further markers.
    m_info->setText(QStringLiteral("<table><tr>%5<td><br>%1 <b>%2</b> %3 <b>%4</b></td></tr></table>")
                        .arg(Text("L_MESS_CURRENT_VERSION", "Current Version:").toHtmlEscaped(),
                             QString::fromUtf16(CUpdateCheck::kCurrentVersion),
                             Text("L_MESS_LATEST_VERSION", "Latest Version:").toHtmlEscaped(), latest.toHtmlEscaped(),
                             iconCell));
}

void CMyCheckForUpdatesDlg::ShowWhatsNew()
{
    // Only a web address is opened: a site setting naming a local file or program starts nothing.
    const QString url = CUpdateCheck(m_makerSite).GetWhatsNewUrl();
    if (ClassifyShellOpen(url).kind == EShellOpenKind::WebAddress)
        ShellOpenEx(url);
}

// Accept and reject both end here. Yes leaves VersionChecked as it was, while any other ending
// stores m_latest.
void CMyCheckForUpdatesDlg::done(int result)
{
    if (result != QDialog::Accepted) {
        m_settings.SetVersionChecked(m_latest);
        m_settings.SetModified(true);
    }
    // A fetch still on its way is stopped with the dialog, not left running behind it.
    if (m_fetch)
        m_fetch->Stop(CThreadImpl::kDestroyWaitMs);
    CBaseDlg::done(result);
}

// Blocks until the dialog ends. Only Yes gives true; No, Cancel and "More Information..." all give
// false.
bool CMyCheckForUpdatesDlg::RunInteractive(CAppSettings& settings, const QString& makerSite)
{
    CMyCheckForUpdatesDlg dialog(settings, makerSite);
    return dialog.exec() == QDialog::Accepted;
}
