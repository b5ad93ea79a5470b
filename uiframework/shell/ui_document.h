// A document that several views show side by side: each view registers with it, and an update (a hint number and
// an object) goes to every registered view but its sender. The shell views (the folder tree and list views) join
// one, so that a folder chosen in one view is shown by the others. The object of an update lives only during the
// update: a view copies what it keeps. UI thread.
#pragma once

#include <vector>

#include <QtWidgets/QWidget>

#include "platform/shell/item_id_list.h"
#include "platform/win/message_target.h"
#include "uiframework/lists/ui_tree_ctrl.h"

class CUIView;

// The hint of a new selection in a folder view: its object is a CRefreshShellFolder.
inline constexpr win::WPARAM kSelectionHint = 1001;
// The list's answer to a browse request: its object is 1 when the address was the Internet folder, else 0.
inline constexpr win::WPARAM kBrowseResultHint = 1002;

// A status-bar text a view hands on to its frame (wParam, lParam and data as the sender gave them).
inline constexpr win::UINT WM_SETMESSAGESTRING = 0x0362;

// What a shell view announces with kSelectionHint: the folder chosen (its absolute list) or, without one, the
// address text to browse to.
class CRefreshShellFolder : public CRefresh
{
public:
    CItemIdList m_absolute;
    QString m_path;
};

// What the folder list tells its owners (UM_VIEW_UPDATE, wParam the code): which list (window and control id), the
// code (1004 folder filled, 1006 row selected, 1009 fill begins), the folder's or row's absolute list and path, the
// row (-1 for the folder). Lives only during the send.
class CRefreshShellListCtrl : public CRefresh
{
public:
    win::HWND m_list = nullptr;
    int m_controlId = 0;
    int m_code = 0;
    CItemIdList m_value;
    QString m_text;
    int m_row = -1;
};

// What an address box tells its owners (UM_SHELL_NOTIFY, UM_SHELL_FOLDER_PICKED): the folder picked (null for an
// address) and the address text.
struct CShellAddressNotice
{
    CItemIdList folder;
    QString address;
};

class CUIDocument
{
public:
    CUIDocument() = default;
    ~CUIDocument();
    CUIDocument(const CUIDocument&) = delete;
    CUIDocument& operator=(const CUIDocument&) = delete;

    void AddView(CUIView* view);
    void RemoveView(CUIView* view);
    const std::vector<CUIView*>& GetViews() const { return m_views; }
    // OnUpdate of every view but `sender` (null: all of them), in the order they were added.
    void UpdateAllViews(CUIView* sender, win::WPARAM hint, void* object);

private:
    std::vector<CUIView*> m_views;
};

// The view of a frame (any top-level window) that is active: the one the frame's work and focus go to first. A
// change with `notify` tells the view that loses it and the one that gains it (OnActivateView). The frame keeps
// its active view while both live.
class CUIView;
CUIView* GetActiveView(const QWidget* frame);
void SetActiveView(QWidget* frame, CUIView* view, bool notify);

class CUIView : public QWidget, public win::CMessageTarget
{
    Q_OBJECT
public:
    explicit CUIView(QWidget* parent = nullptr);
    ~CUIView() override;

    // The window's creation: runs OnCreate once; false when it failed.
    bool Create();
    bool IsCreated() const { return m_created; }
    // Joins `document` (leaving the one it was in); null leaves it.
    void SetDocument(CUIDocument* document);
    CUIDocument* GetDocument() const { return m_document; }
    // The top-level window the view sits in: the status bar's and the address's owner.
    QWidget* GetParentFrame() const { return window(); }

    virtual void OnInitialUpdate() { }
    virtual void OnUpdate(CUIView* sender, win::WPARAM hint, void* object);
    // The frame moved the activation: `activate` tells whether this view is the one activated.
    virtual void OnActivateView(bool activate, CUIView* activated, CUIView* deactivated);

protected:
    virtual bool OnCreate() { return true; }
    // The child window that fills the view and takes its focus.
    void SetContentWindow(QWidget* window) { m_content = window; }
    // Hands a message on to the frame; 0 without one.
    win::LRESULT SendToFrame(const win::Message& msg) const;

    void resizeEvent(QResizeEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    // UM_VIEW_UPDATE from a child: the document updates all its views with that hint and object; answers 1.
    win::LRESULT WindowProc(const win::Message& msg) override;

private:
    QWidget* m_content = nullptr;
    CUIDocument* m_document = nullptr;
    bool m_created = false;
};
