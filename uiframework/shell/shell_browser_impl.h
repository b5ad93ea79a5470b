// The browser side of a hosted folder view: what the folder view asks of the window that hosts it (its window,
// the status bar, the active view, the view-state stream) and what it tells it (the default command, selection
// changes, which items to include). The answers are the shell browser's; operations a host of ours has no use for
// answer E_NOTIMPL. The object lives as long as its window: the reference count only counts.
#pragma once

#include <QtCore/QString>

#include "platform/shell/shell_pidl.h"
#include "platform/win/win_types.h"

class QAbstractItemView;

class IShellBrowserImpl
{
public:
    enum class EInterface { Unknown, OleWindow, ShellBrowser, CommDlgBrowser, Other };
    static constexpr unsigned FCW_STATUS = 1;
    static constexpr unsigned CDBOSC_SELCHANGE = 2;
    static constexpr unsigned STGM_READ = 0;
    static constexpr unsigned STGM_WRITE = 1;

    IShellBrowserImpl();
    virtual ~IShellBrowserImpl();

    // IShellBrowser.
    virtual shell::HRESULT QueryInterface(EInterface iid, IShellBrowserImpl** out);
    virtual unsigned long AddRef();
    virtual unsigned long Release();
    virtual shell::HRESULT GetWindow(win::HWND* out);
    virtual shell::HRESULT ContextSensitiveHelp(bool enterMode);
    virtual shell::HRESULT InsertMenusSB();
    virtual shell::HRESULT SetMenuSB();
    virtual shell::HRESULT RemoveMenusSB();
    virtual shell::HRESULT SetStatusTextSB(const QString& text);
    virtual shell::HRESULT EnableModelessSB(bool enable);
    virtual shell::HRESULT TranslateAcceleratorSB();
    virtual shell::HRESULT BrowseObject(const CItemIdList& list, unsigned flags);
    // S_OK with the profile entry that holds the folder's view state, E_NOTIMPL without one.
    virtual shell::HRESULT GetViewStateStream(unsigned mode, QString* entry);
    virtual shell::HRESULT GetControlWindow(unsigned id, win::HWND* out);
    virtual shell::HRESULT SendControlMsg(unsigned id, win::UINT message, win::WPARAM wParam, win::LPARAM lParam,
                                          win::LRESULT* out);
    virtual shell::HRESULT QueryActiveShellView(QAbstractItemView** out);
    virtual shell::HRESULT OnViewWindowActive();
    virtual shell::HRESULT SetToolbarItems();

    // ICommDlgBrowser.
    virtual shell::HRESULT OnDefaultCommand();
    virtual shell::HRESULT OnStateChange(unsigned change);
    virtual shell::HRESULT IncludeObject(const CItemIdList& item);

    // What the host does.
    virtual bool BrowseTo(const CShellFolderPtr& parent, const CItemIdList& list, bool bind) = 0;
    virtual bool IncludeItem(const CItemIdList& item);
    virtual bool IsBrowsableFolder(const CShellFolderPtr& folder, const CItemIdList& item) const;
    virtual void NotifySelectionChanged() { }
    virtual bool NotifyDefaultCommand() { return false; }
    virtual void ScheduleListOperations(unsigned mask, bool force) = 0;
    virtual bool OpenViewStateStream(unsigned mode, QString& entry) = 0;
    virtual bool ExecuteItem(const CItemIdList& absolute) = 0;

    void SetSelectionForwarding(bool on) { m_forwardSelection = on; }

protected:
    // The host's window, the active view and the items its selection holds (relative to `folder`).
    virtual win::HWND GetBrowserWindow() const = 0;
    virtual QAbstractItemView* GetActiveView() const = 0;
    virtual bool GetSelectedItems(std::vector<CItemIdList>& items, CShellFolderPtr& folder) const = 0;
    // The status bar of the program's main window, asked once.
    win::HWND GetStatusBar();

    unsigned long m_refs = 0;
    bool m_forwardSelection = false;
    CShellPidl m_pidl;
    // Set while a navigation binds its folder: the include filter consults it.
    CShellFolderPtr m_boundFolder;
    QStringList m_filteredFiles;
    bool m_filtering = false;
    bool m_includeSubFolders = true;

private:
    win::HWND m_statusBar = nullptr;
    bool m_statusBarAsked = false;
};
