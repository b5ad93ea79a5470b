// "Network Websites": the person's web sites on copies, with their icons. Add New asks for a site and fetches
// its icon; Update Favicon fetches the selected site's icon again (on a worker: the dialog answers meanwhile).
// OK writes the web-site file when something changed; Cancel leaves it as it was.
#pragma once

#include <memory>

#include <QtCore/QString>

#include "uiframework/base_dlg.h"

class CNetwork;
class CNetworks;
class CWebSitesListCtrl;
class QPushButton;

class CWebsitesDlg : public CBaseDlg
{
    Q_OBJECT
public:
    static constexpr int kTemplateId = 313;
    static constexpr int kListId = 1365;
    static constexpr int kEditId = 1366;
    static constexpr int kDeleteId = 1367;
    static constexpr int kFaviconId = 1368;
    static constexpr int kAddNewId = 1369;

    explicit CWebsitesDlg(QWidget* parent = nullptr);
    ~CWebsitesDlg() override;

    bool OnInitDialog() override;
    void ApplyLanguage() override;
    void OnOK();
    void OnEdit();
    void OnAddNew();
    void OnDelete();
    // Starts fetching the selected site's icon; the answer comes later (GetFaviconFetches counts them).
    void OnUpdateFavicon();
    CWebSitesListCtrl* GetList() const { return m_list; }
    int GetFaviconFetches() const { return m_fetchesDone; }

    // "http://<host>[:port]/favicon.ico" of the site's address ("https://" for an https site); empty without a
    // host.
    static QString FaviconUrl(const QString& address);
    // The icon's file name: the site's name made safe with ".ico"; with a short hash of the address before
    // ".ico" when another site of `sites` has that file already.
    static QString FaviconFileName(const CNetwork& site, const CNetworks& sites);

private:
    void FaviconFetched(CNetwork* site, const QString& fileName, bool ok, const QString& error);

    CWebSitesListCtrl* m_list;
    int m_fetchesDone = 0;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};
