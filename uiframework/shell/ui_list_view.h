// Views whose whole area is one list, so that a list takes part in a document beside other views.
//
// CUIListView hosts an owner-drawn list (CUIODListCtrl) that keeps its state under the view's own class name
// ("UIODListControl\<class>"). Commands go to the list first. CIEShellListView hosts a shell folder list
// (CIEShellListCtrl) and shows, in its place, an embedded browser when the address chosen is the Internet folder:
// a folder chosen in another view of the document (hint 1001 with a CRefreshShellFolder) is browsed to, and the
// list comes back when a folder is chosen again. UI thread.
#pragma once

#include "uiframework/dialog_view.h"
#include "uiframework/shell/ui_document.h"

class CHtmlCtrl;
class CIEShellListCtrl;
class CUIODListCtrl;

class CUIListView : public CUIView
{
    Q_OBJECT
public:
    explicit CUIListView(int controlId, QWidget* parent = nullptr);
    ~CUIListView() override;

    virtual CUIODListCtrl* GetListCtrl() const { return m_list; }
    virtual CUIODListCtrl* CreateListCtrl();
    // A command reaches the list first; the view's own handling runs only when the list has none.
    virtual bool OnCommand(int id);

    int GetControlId() const { return m_controlId; }
    void SetDragDrop(bool on) { m_dragDrop = on; }

protected:
    bool OnCreate() override;

    CUIODListCtrl* m_list = nullptr; // a child of the view, deleted with it
    int m_controlId;
    bool m_dragDrop = true;
};

class CIEShellListView : public CUIListView, public CDynamicView
{
    Q_OBJECT
public:
    static constexpr int kShellListControlId = 11230;
    static constexpr int kBrowserControlId = 2000;

    explicit CIEShellListView(QWidget* parent = nullptr);
    ~CIEShellListView() override;

    CUIODListCtrl* CreateListCtrl() override;
    CIEShellListCtrl* GetShellListCtrl() const;
    CHtmlCtrl* GetBrowser() const { return m_browser; }

    // Browses the list to the request's folder; nothing without one.
    virtual void BrowseItem(const CRefreshShellFolder* request);
    virtual void SwitchTo(QWidget* window);

    void SetStartInThumbnailView(bool on) { m_startThumbnails = on; }
    void SetStartInMyComputer(bool on) { m_startInComputer = on; }

    void OnUpdate(CUIView* sender, win::WPARAM hint, void* object) override;

protected:
    bool OnCreate() override;
    void resizeEvent(QResizeEvent* event) override;
    win::LRESULT WindowProc(const win::Message& msg) override;

private:
    // The list's answer to a browse request: the browser for the Internet folder, else the list.
    void OnBrowseResult(bool internet);
    void OnBrowseRequest(const CRefreshShellFolder& request);

    CHtmlCtrl* m_browser = nullptr; // made on first use, a child of the view
    bool m_startThumbnails = false;
    bool m_startInComputer = true;
};
