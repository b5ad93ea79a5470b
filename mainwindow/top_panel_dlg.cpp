#include "mainwindow/top_panel_dlg.h"

#include "mainwindow/app_constants.h"

CTopPanelDlg::CTopPanelDlg(QWidget* parent)
    : CBaseDlg(app::kTopPanelTemplate, parent)
{
    m_minTrackSizeEnabled = false;
    resize(width(), kHeight);
}
