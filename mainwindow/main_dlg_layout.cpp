// The main panel's view area: one view at a time right of the genre tree (the stations list, the playlist view,
// ...). Views are the panel's children; the one shown is the current view and the others are hidden.
#include "mainwindow/main_dlg.h"

void CMainDlg::ShowView(QWidget* view)
{
    if (!view || view == m_currentView)
        return;
    if (m_currentView)
        m_currentView->hide();
    view->show();
    m_currentView = view;
}
