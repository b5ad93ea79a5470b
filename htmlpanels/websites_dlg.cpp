/*
 * Lets the user edit copies of the settings' web sites and writes them back on OK. OnInitDialog
 * fills the list with the copies, and the button handlers then work on the selected one and mark
 * the list as changed. Fetching an icon takes three steps: OnUpdateFavicon works out the address
 * and file name, a pool thread downloads, and FaviconFetched takes the result on the application's
 * thread. The dialog or the row may disappear during the download, so both are looked for again
 * before the entry is touched.
 */
#include "htmlpanels/websites_dlg.h"

#include <QtCore/QCryptographicHash>
#include <QtCore/QFile>
#include <QtCore/QPointer>
#include <QtCore/QThreadPool>
#include <QtCore/QUrl>
#include <QtWidgets/QApplication>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include "audio/stream_services.h"
#include "core/lang/lang_manager.h"
#include "core/net/inet.h"
#include "core/records/networks.h"
#include "core/settings/app_settings.h"
#include "core/system/file_paths.h"
#include "core/system/user_prompts.h"
#include "htmlpanels/web_site_dlg.h"
#include "htmlpanels/web_sites_list_ctrl.h"
#include "uiframework/lang_widgets.h"
#include "uiframework/widget_ids.h"

namespace {

QString Text(const char* key)
{
    return GetLangManager().GetString(QString::fromLatin1(key));
}

} // namespace

CWebsitesDlg::CWebsitesDlg(QWidget* parent)
    : CBaseDlg(kTemplateId, parent)
    , m_list(new CWebSitesListCtrl(this))
{
    setWindowTitle(QStringLiteral("Network Websites"));
    resize(560, 360);
    SetControlId(m_list, kListId);
    auto* side = new QVBoxLayout;
    // These English captions stand until ApplyLanguage replaces them by control id.
    const std::pair<int, const char*> buttons[] = {
        {kFaviconId, "Update Favicon"}, {kAddNewId, "Add New..."}, {kDeleteId, "Delete"}, {kEditId, "Edit..."}};
    for (const auto& [id, text] : buttons) {
        auto* button = new QPushButton(QString::fromLatin1(text), this);
        SetControlId(button, id);
        side->addWidget(button);
        // The id is captured by value, because the array it comes from ends with the constructor
        // while the handler lives on. kEditId is the one id left for the default case.
        connect(button, &QPushButton::clicked, this, [this, id] {
            switch (id) {
            case kFaviconId: OnUpdateFavicon(); break;
            case kAddNewId: OnAddNew(); break;
            case kDeleteId: OnDelete(); break;
            default: OnEdit(); break;
            }
        });
    }
    side->addStretch(1);
    auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    SetControlId(box->button(QDialogButtonBox::Ok), kOkId);
    SetControlId(box->button(QDialogButtonBox::Cancel), kCancelId);
    connect(box, &QDialogButtonBox::accepted, this, &CWebsitesDlg::OnOK);
    connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* row = new QHBoxLayout;
    row->addWidget(m_list, 1);
    row->addLayout(side);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(row, 1);
    layout->addWidget(box);
}

CWebsitesDlg::~CWebsitesDlg()
{
    *m_alive = false;
}

bool CWebsitesDlg::OnInitDialog()
{
    CBaseDlg::OnInitDialog();
    m_list->Fill(streams::StreamSettings().GetNetworks(), true);
    return true;
}

void CWebsitesDlg::ApplyLanguage()
{
    const CLangManager& lang = GetLangManager();
    SetWindowText(lang, this, QStringLiteral("ID_EDIT_WEBSITES"));
    SetDlgItemText(lang, this, kFaviconId, QStringLiteral("IDC_BUTT_FAVICON"));
    SetDlgItemText(lang, this, kAddNewId, QStringLiteral("IDC_BUTT_ADD_NEW"));
    SetDlgItemText(lang, this, kDeleteId, QStringLiteral("IDC_BUTT_DELETE_WISH"));
    SetDlgItemText(lang, this, kEditId, QStringLiteral("IDC_BUTT_EDIT_WISH"));
}

void CWebsitesDlg::OnOK()
{
    accept();
    // QDialog::accept hides the dialog and sets its result without destroying it at once, so the
    // list and its copies are still there to be saved.
    m_list->SaveIfModified();
}

void CWebsitesDlg::OnEdit()
{
    CNetwork* site = m_list->GetSelectedItemData();
    if (!site)
        return;
    CWebSiteDlg dialog(this);
    dialog.m_name = site->m_name;
    dialog.m_address = site->m_url;
    if (dialog.exec() != QDialog::Accepted)
        return;
    // The copy is changed in place, so the row's pointer stays good and SetItem only has to
    // refresh the texts. A new address does not fetch a new icon; the old one stays until it is
    // updated.
    site->m_name = dialog.m_name;
    site->m_url = dialog.m_address;
    m_list->SetItem(m_list->GetNextSelectedItem(-1), site);
    m_list->SetModified();
}

void CWebsitesDlg::OnDelete()
{
    m_list->DeleteSelected(true);
}

void CWebsitesDlg::OnAddNew()
{
    CWebSiteDlg dialog(this);
    dialog.m_newSite = true;
    if (dialog.exec() != QDialog::Accepted)
        return;
    const int row = m_list->AddNew(dialog.m_name, dialog.m_address);
    // The new row must be selected before OnUpdateFavicon, which takes its site from the
    // selection.
    m_list->SelectRow(row);
    OnUpdateFavicon();
}

QString CWebsitesDlg::FaviconUrl(const QString& address)
{
    QString site = address.trimmed();
    // Without a scheme QUrl would read a bare host name as a path, and host() would come out
    // empty.
    if (!site.contains(QLatin1String("://")))
        site.prepend(QLatin1String("http://"));
    const QUrl url(site);
    if (!url.isValid() || url.host().isEmpty())
        return QString();
    // An https site's icon comes over https.
    const QString scheme = url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0
        ? QStringLiteral("https://")
        : QStringLiteral("http://");
    // A site on a port of its own keeps it: its icon is served there.
    const QString port = url.port() > 0 ? QStringLiteral(":%1").arg(url.port()) : QString();
    // Path, query and user name are left out, so a page deep inside a site leads to the icon at
    // its root. The port text is empty when the address names none, since QUrl::port() then
    // answers -1.
    return scheme + url.host() + port + QStringLiteral("/favicon.ico");
}

QString CWebsitesDlg::FaviconFileName(const CNetwork& site, const CNetworks& sites)
{
    QString name = site.m_name;
    MakeSafeFileName(name, 4);
    QString file = name + QStringLiteral(".ico");
    // If the safe name is "Jazz" and a site with another address already has "jazz.ico", this one
    // gets "Jazz-", eight hex digits and ".ico". Sites with the same address may share a file. The
    // digits come from the address, so the same site gets the same ones each time.
    for (const std::unique_ptr<CNetwork>& other : sites) {
        if (other.get() != &site && other->m_url != site.m_url &&
            other->m_favIcon.compare(file, Qt::CaseInsensitive) == 0) {
            // Two names that come out alike keep an icon each.
            const QByteArray hash = QCryptographicHash::hash(site.m_url.toUtf8(), QCryptographicHash::Md5).toHex();
            file = name + u'-' + QString::fromLatin1(hash.left(8)) + QStringLiteral(".ico");
            break;
        }
    }
    return file;
}

void CWebsitesDlg::OnUpdateFavicon()
{
    CNetwork* site = m_list->GetSelectedItemData();
    if (!site)
        return;
    const QString url = FaviconUrl(site->m_url);
    if (url.isEmpty()) {
        ShowUserMessageBox(QString(), Text("L_MESS_FAILED_FIND_FAVICON"), EMessageBoxIcon::Warning);
        return;
    }
    // Compared with the copies, not the settings' list, so names given since the dialog opened
    // count too.
    const QString fileName = FaviconFileName(*site, m_list->GetOwnEntries());
    const QString target = streams::StreamSettings().GetImageFolder(6) + u'/' + fileName;
    QPointer<CWebsitesDlg> self(this);
    // The worker owns copies of the strings and merely carries site and self along. It must not
    // follow either, since both objects belong to the UI thread and may be deleted during the
    // download.
    QThreadPool::globalInstance()->start([url, target, fileName, site, self] {
        CINet client;
        // A download that succeeds but leaves an empty file counts as a failure.
        const bool ok = client.DownloadToFile(url, target, 0, false) && QFile(target).size() > 0;
        const QString error = client.GetLastErrorText();
        // With qApp as the context the function runs on the application's thread, where the dialog
        // cannot be destroyed between the test of self and the call.
        QMetaObject::invokeMethod(qApp, [self, site, fileName, ok, error] {
            if (self)
                self->FaviconFetched(site, fileName, ok, error);
        });
    });
}

void CWebsitesDlg::FaviconFetched(CNetwork* site, const QString& fileName, bool ok, const QString& error)
{
    // Counted before the checks, so a fetch whose row has gone still counts as done.
    ++m_fetchesDone;
    // The row may have gone while the icon came.
    if (!m_list->HasEntry(site))
        return;
    if (!ok) {
        // Only the loaded picture is dropped. The entry keeps its icon file name, and the list is
        // not marked as changed.
        site->m_icon = QIcon();
        ShowUserMessageBox(QString(), Text("L_MESS_FAILED_FIND_FAVICON") + u'\n' + error, EMessageBoxIcon::Warning);
        return;
    }
    site->m_favIcon = fileName;
    site->LoadFavIcon(streams::StreamSettings().GetImageFolder(6));
    // The row is searched for by its entry, because rows may have moved since the fetch began.
    for (int row = 0; row < m_list->GetItemCount(); ++row)
        if (m_list->GetEntry(row) == site)
            m_list->SetRowIcon(row, *site);
    // The new icon file name is part of the entry, so OK has to write the list even if nothing
    // else was edited.
    m_list->SetModified();
}
