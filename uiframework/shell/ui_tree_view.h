// Views whose whole area is one tree, so that a tree takes part in a document beside other views.
//
// CUITreeView hosts a framework tree (CUITreeCtrl). The tree's selection notice (UM_VIEW_UPDATE, code 1001) becomes
// an update of the document's views with that hint and object. CIEShellTreeView hosts the shell tree
// (CIEShellTreeCtrl): its selection goes out as a CRefreshShellFolder of the chosen folder, so a folder list in the
// same document shows that folder; its first initial update loads the tree once, rooted at the desktop (the home
// folder). UI thread.
#pragma once

#include "uiframework/shell/ui_document.h"

class CIEShellTreeCtrl;
class CUITreeCtrl;

class CUITreeView : public CUIView
{
    Q_OBJECT
public:
    static constexpr int kTreeControlId = 0xFFFFFFF;

    explicit CUITreeView(QWidget* parent = nullptr);
    ~CUITreeView() override;

    virtual CUITreeCtrl* GetTreeCtrl() const { return m_tree; }
    virtual CUITreeCtrl* CreateTreeCtrl();
    // A new selection announced to the document (hint 1001); nothing in these views.
    virtual void OnSelectionHint(void* object);

    void OnUpdate(CUIView* sender, win::WPARAM hint, void* object) override;
    int GetControlId() const { return m_controlId; }

protected:
    bool OnCreate() override;

    CUITreeCtrl* m_tree = nullptr; // a child of the view, deleted with it
    int m_controlId = kTreeControlId;
};

class CIEShellTreeView : public CUITreeView
{
    Q_OBJECT
public:
    static constexpr int kShellTreeControlId = 11229;

    explicit CIEShellTreeView(QWidget* parent = nullptr);

    CUITreeCtrl* CreateTreeCtrl() override;
    CIEShellTreeCtrl* GetShellTreeCtrl() const;
    // Loads the tree rooted at `path` (the desktop when empty); the answer is kept as the tree-loaded flag.
    virtual bool LoadTree(const QString& path = QString());
    bool IsTreeLoaded() const { return m_treeLoaded; }

    void OnInitialUpdate() override;
    void OnActivateView(bool activate, CUIView* activated, CUIView* deactivated) override;

protected:
    win::LRESULT WindowProc(const win::Message& msg) override;

private:
    bool m_treeLoaded = false;
};
