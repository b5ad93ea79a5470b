// The main panel's HTML views: the flags of the countries and states, the networks and the help, each made on
// first use in the view area.
#include "audio/stream_services.h"
#include "core/settings/app_settings.h"
#include "core/system/wait_cursor.h"
#include "htmlpanels/html_region_ctrl.h"
#include "mainwindow/main_dlg.h"
#include "mainwindow/stations/stations_list_ctrl.h"
#include "uiframework/ui_functions.h"

namespace {

constexpr int kRegionViewId = 1831;
constexpr int kNetworksViewId = 1091;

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

bool CMainDlg::ShowHtmlPanelView(const QString& item, int code)
{
    const bool map = Settings().IsFlashMapEnabled();
    switch (code) {
    case 3:
    case 4:
    case 20:
    case 57:
    case 59:
    case 61: {
        if (!m_regionView)
            m_regionView = MakeView<CHtmlRegionCtrl>(this, m_stationsList->geometry(), kRegionViewId);
        if (!m_regionView)
            return true;
        ShowView(m_regionView);
        const int kind = code == 3 || code == 4 || code == 20 ? 1 : 2;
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
    default: return false;
    }
}
