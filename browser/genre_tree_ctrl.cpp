#include "browser/genre_tree_ctrl.h"

CGenreTreeCtrl::CGenreTreeCtrl(QWidget* parent)
    : QTreeWidget(parent)
{
    setHeaderHidden(true);
}

CGenreTreeCtrl::~CGenreTreeCtrl()
{
    DestroyTarget();
}

win::LRESULT CGenreTreeCtrl::WindowProc(const win::Message&)
{
    // The start-up message asks for the initial selection, which needs the tree's branches: none yet.
    return 0;
}
