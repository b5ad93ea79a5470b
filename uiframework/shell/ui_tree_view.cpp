/*
 * Fills a view with one tree and turns a selection in the shell tree into a folder that the
 * document's other views can browse to. The tree is made in OnCreate, loaded by the first
 * OnInitialUpdate unless LoadTree has already succeeded, and given the focus when its view becomes
 * active. The selection arrives in WindowProc and leaves through the document's UpdateAllViews.
 */
#include "uiframework/shell/ui_tree_view.h"

#include <QtCore/QDir>

#include "platform/shell/shell_folder.h"
#include "uiframework/shell/ie_shell_tree_ctrl.h"
#include "uiframework/ui_constants.h"
#include "uiframework/widget_ids.h"

CUITreeView::CUITreeView(QWidget* parent)
    : CUIView(parent)
{
}

CUITreeView::~CUITreeView()
{
    DestroyTarget();
}

CUITreeCtrl* CUITreeView::CreateTreeCtrl()
{
    m_tree = new CUITreeCtrl(false, this);
    return m_tree;
}

bool CUITreeView::OnCreate()
{
    if (!m_tree && !CreateTreeCtrl())
        return false;
    m_tree->setProperty(kControlIdProperty, m_controlId);
    m_tree->InitControl();
    m_tree->setGeometry(rect());
    m_tree->show();
    SetContentWindow(m_tree);
    return true;
}

void CUITreeView::OnSelectionHint(void*)
{
}

void CUITreeView::OnUpdate(CUIView*, win::WPARAM hint, void* object)
{
    if (hint == kSelectionHint)
        OnSelectionHint(object);
}

CIEShellTreeView::CIEShellTreeView(QWidget* parent)
    : CUITreeView(parent)
{
    // Early enough to replace the base's default, because the id is first put on the tree in
    // OnCreate.
    m_controlId = kShellTreeControlId;
}

CUITreeCtrl* CIEShellTreeView::CreateTreeCtrl()
{
    m_tree = new CIEShellTreeCtrl(this);
    return m_tree;
}

CIEShellTreeCtrl* CIEShellTreeView::GetShellTreeCtrl() const
{
    return static_cast<CIEShellTreeCtrl*>(m_tree);
}

// Before creation this fails and leaves the flag alone. A failed load clears the flag, so a later
// OnInitialUpdate tries again.
bool CIEShellTreeView::LoadTree(const QString& path)
{
    if (!m_tree)
        return false;
    m_treeLoaded = GetShellTreeCtrl()->LoadTreePath(path.isEmpty() ? QDir::homePath() : path);
    return m_treeLoaded;
}

void CIEShellTreeView::OnInitialUpdate()
{
    CUITreeView::OnInitialUpdate();
    if (!m_treeLoaded)
        LoadTree();
}

void CIEShellTreeView::OnActivateView(bool activate, CUIView* activated, CUIView* deactivated)
{
    // When the same view is both activated and deactivated nothing has changed hands, so the focus
    // stays where it is.
    if (activate && activated != deactivated && m_tree)
        m_tree->setFocus();
    CUITreeView::OnActivateView(activate, activated, deactivated);
}

win::LRESULT CIEShellTreeView::WindowProc(const win::Message& msg)
{
    if (msg.message == WM_SETMESSAGESTRING)
        return SendToFrame(msg);
    // The tree's selection goes to the other views as the folder it names, which they can browse to.
    if (msg.message == ui::UM_VIEW_UPDATE && msg.wParam == kSelectionHint && msg.lParam && m_tree) {
        const auto* refresh = reinterpret_cast<const CRefresh*>(msg.lParam);
        // Lives on the stack for the length of the update, so receivers must copy what they keep.
        // If the path yields no item list, a list view falls back on m_path. The null sender means
        // this view gets the update too, through OnSelectionHint.
        CRefreshShellFolder folder;
        folder.m_item = refresh->m_item;
        folder.m_userData = refresh->m_userData;
        folder.m_path = GetShellTreeCtrl()->GetItemPath(refresh->m_item);
        folder.m_absolute = shell::IDListFromPath(folder.m_path);
        if (CUIDocument* document = GetDocument())
            document->UpdateAllViews(nullptr, kSelectionHint, &folder);
        return 1;
    }
    return CUITreeView::WindowProc(msg);
}
