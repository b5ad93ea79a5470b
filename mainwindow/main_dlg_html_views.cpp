// The main panel's HTML views: the flags of the countries and states, the networks and the help, each made on
// first use in the view area.
#include "audio/stream_services.h"
#include "core/settings/app_settings.h"
#include "core/system/wait_cursor.h"
#include "htmlpanels/html_region_ctrl.h"
#include "htmlpanels/web_sites_list_ctrl.h"
#include "mainwindow/main_dlg.h"
#include "mainwindow/navtree/genre_tree_ctrl.h"
#include "mainwindow/stations/stations_list_ctrl.h"
#include "uiframework/ui_functions.h"

namespace {

constexpr int kRegionViewId = 1831;
constexpr int kNetworksViewId = 1091;

// Returns a hidden view or, after telling the person, null. The caller stores that null in its
// member, so the next request for the view tries to create it again.
template <class T>
T* MakeView(QWidget* panel, const QRect& area, int id)
{
    auto* view = new T;
    if (!view->Create(panel, area, id)) {
        delete view;
        ShowSystemError(QString());
        return nullptr;
    }
    view->hide();
    return view;
}

} // namespace

// The result says whether the code belongs to this method, not whether a view appeared: a view
// that could not be made still gives true, and only an unknown code gives false.
bool CMainDlg::ShowHtmlPanelView(const std::any& itemValue, int code)
{
    // The pointer form of any_cast gives null instead of throwing when the value is empty or of
    // another type, so such a request goes on with an empty item.
    const QString* itemText = std::any_cast<QString>(&itemValue);
    const QString item = itemText ? *itemText : QString();
    const bool map = Settings().IsFlashMapEnabled();
    switch (code) {
    case 3:
    case 4:
    case 20:
    case 57:
    case 59:
    case 61: {
        // The view takes the station list's place as it is at this moment; a later request reuses
        // the view without setting its geometry here.
        if (!m_regionView)
            m_regionView = MakeView<CHtmlRegionCtrl>(this, m_stationsList->geometry(), kRegionViewId);
        if (!m_regionView)
            return true;
        ShowView(m_regionView);
        const int kind = code == 3 || code == 4 || code == 20 ? 1 : 2;
        // Codes 20 and 59 list the states of the item. The other four list countries, and of these
        // only 4 and 57 pass the item on: code 57 with item "X" ends as ShowCountries(2, "X",
        // map), while code 61 gives ShowCountries(2, "", map) whatever the item holds.
        if (code == 20 || code == 59)
            m_regionView->ShowStates(kind, item, map);
        else
            m_regionView->ShowCountries(kind, code == 4 || code == 57 ? item : QString(), map);
        return true;
    }
    case 5:
        if (!m_networksView)
            m_networksView = MakeView<CHtmlNetworksCtrl>(this, m_stationsList->geometry(), kNetworksViewId);
        if (!m_networksView)
            return true;
        ShowView(m_networksView);
        m_networksView->ShowNetworks();
        return true;
    case 16: ShowHelp(0); return true;
    case 19: {
        // A refresh request (a non-zero item) counts only while the list is the view shown.
        const win::WPARAM* refresh = std::any_cast<win::WPARAM>(&itemValue);
        // Only a value stored as exactly win::WPARAM counts as a refresh. With no value, or zero,
        // the request is a plain one that makes the list if needed and brings it to the front.
        if (refresh && *refresh != 0 && (!m_webSitesView || m_currentView != m_webSitesView))
            return true;
        if (!m_webSitesView) {
            m_webSitesView = new CWebSitesListCtrl(this);
            m_webSitesView->setGeometry(m_stationsList->geometry());
            m_webSitesView->InitControl();
            if (CGenreTreeCtrl* tree = GetGenreTree())
                m_webSitesView->SetNavigationTree(tree->GetSafeHwnd());
            m_webSitesView->hide();
        }
        ShowView(m_webSitesView);
        m_webSitesView->Fill(Settings().GetNetworks(), false);
        return true;
    }
    default: return false;
    }
}

// Works without a region view, since the deletion is a static call. A failure is only logged, and
// an existing view still rebuilds its page afterwards.
void CMainDlg::DeleteGeneratedPages()
{
    QString error;
    if (!CHtmlRegionCtrl::DeleteGeneratedPages(error))
        streams::StreamLog(QStringLiteral("The generated pages could not all be deleted: %1").arg(error));
    if (m_regionView)
        m_regionView->RebuildPage();
}
