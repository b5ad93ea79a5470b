#include "uiframework/browser/ie_shell_list_ctrl.h"

#include <QtGui/QFileSystemModel>

CIEShellListCtrl::CIEShellListCtrl(QWidget* parent)
    : QListView(parent)
    , m_model(new QFileSystemModel(this))
{
    setModel(m_model);
}

CIEShellListCtrl::~CIEShellListCtrl() = default;

void CIEShellListCtrl::ShowFolder(const QString& folder)
{
    m_folder = folder;
    setRootIndex(m_model->setRootPath(folder));
}

void CIEShellListCtrl::SetThumbnailView()
{
    setViewMode(QListView::IconMode);
    setIconSize(QSize(64, 64));
    setResizeMode(QListView::Adjust);
}
