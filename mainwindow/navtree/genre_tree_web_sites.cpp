// The tree's web-site node: its "Edit..." runs the web-site list's own dialog.
#include <QtWidgets/QDialog>

#include "htmlpanels/websites_dlg.h"
#include "mainwindow/navtree/genre_tree_ctrl.h"

bool CGenreTreeCtrl::EditWebSiteList()
{
    CWebsitesDlg dialog(window());
    return dialog.exec() == QDialog::Accepted;
}
