#include "mainwindow/main_dlg.h"

#include "browser/genre_tree_ctrl.h"
#include "mainwindow/app_constants.h"
#include "uiframework/widget_ids.h"

namespace {

constexpr int kGenreTreeId = 1001;
constexpr int kTreeWidth = 220;

} // namespace

CMainDlg::CMainDlg(QWidget* parent)
    : CBaseDlg(app::kMainPanelTemplate, parent)
    , m_genreTree(new CGenreTreeCtrl(this))
{
    // A panel fills the view: it takes the size the view gives it, however small.
    m_minTrackSizeEnabled = false;
    SetControlId(m_genreTree, kGenreTreeId);
}

CMainDlg::~CMainDlg() = default;

bool CMainDlg::OnInitDialog()
{
    CBaseDlg::OnInitDialog();
    m_genreTree->setGeometry(0, 0, kTreeWidth, height());
    AnchorControl(m_genreTree, ANCHOR_TOP_LEFT, ANCHOR_BOTTOM_LEFT);
    return true;
}

bool CMainDlg::StartShutdownTimer(const CShutdownTimer&)
{
    return false;
}

win::LRESULT CMainDlg::WindowProc(const win::Message& msg)
{
    switch (msg.message) {
    case app::UM_STARTUP_FINISHED:
        // Offering to reopen the streams of the last run needs the streams; nothing to offer yet.
        return 0;
    case app::UM_SETTINGS_CHANGED:
        // The proxy and the toggles belong to the streams and the panel's buttons, which are not built yet.
        return 0;
    default: return CBaseDlg::WindowProc(msg);
    }
}
