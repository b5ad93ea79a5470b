/*
 * Turns what a hosted folder view asks into result codes, taking the answers from virtual hooks
 * that the deriving window fills in. Out pointers are checked before anything is written to them.
 * A default command goes to the host first and otherwise browses into or executes the selected
 * item. The include filter and the default command share one folder test, so what counts as a
 * folder is the same in both. The filter reads the bound folder and file list held in the object,
 * which have to be in place before items are asked about.
 */
#include "uiframework/shell/shell_browser_impl.h"

#include <QtWidgets/QAbstractItemView>

#include "platform/win/message_target.h"
#include "uiframework/ui_app.h"
#include "uiframework/ui_constants.h"
#include "uiframework/ui_frame_wnd.h"

using namespace shell;

IShellBrowserImpl::IShellBrowserImpl() = default;
IShellBrowserImpl::~IShellBrowserImpl() = default;

HRESULT IShellBrowserImpl::QueryInterface(EInterface iid, IShellBrowserImpl** out)
{
    if (!out)
        return E_POINTER;
    *out = nullptr;
    // One object answers for every interface except Other, and the caller's reference is counted
    // before the pointer is used.
    if (iid == EInterface::Other)
        return E_NOINTERFACE;
    AddRef();
    *out = this;
    return S_OK;
}

unsigned long IShellBrowserImpl::AddRef()
{
    return ++m_refs;
}

// Stops at zero, so a surplus Release cannot wrap the unsigned count round to a huge value.
unsigned long IShellBrowserImpl::Release()
{
    // Never deletes: the window owns the object.
    return m_refs > 0 ? --m_refs : 0;
}

HRESULT IShellBrowserImpl::GetWindow(win::HWND* out)
{
    if (!out)
        return E_POINTER;
    *out = GetBrowserWindow();
    return S_OK;
}

HRESULT IShellBrowserImpl::ContextSensitiveHelp(bool)
{
    return E_NOTIMPL;
}

HRESULT IShellBrowserImpl::InsertMenusSB()
{
    return E_NOTIMPL;
}

HRESULT IShellBrowserImpl::SetMenuSB()
{
    return E_NOTIMPL;
}

HRESULT IShellBrowserImpl::RemoveMenusSB()
{
    return E_NOTIMPL;
}

HRESULT IShellBrowserImpl::SetStatusTextSB(const QString&)
{
    return E_NOTIMPL;
}

HRESULT IShellBrowserImpl::EnableModelessSB(bool)
{
    return E_NOTIMPL;
}

HRESULT IShellBrowserImpl::TranslateAcceleratorSB()
{
    return E_NOTIMPL;
}

HRESULT IShellBrowserImpl::BrowseObject(const CItemIdList&, unsigned)
{
    return E_NOTIMPL;
}

HRESULT IShellBrowserImpl::GetViewStateStream(unsigned mode, QString* entry)
{
    QString found;
    if (!OpenViewStateStream(mode, found))
        return E_NOTIMPL;
    // The entry is optional: with null the caller learns only whether there is one.
    if (entry)
        *entry = found;
    return S_OK;
}

win::HWND IShellBrowserImpl::GetStatusBar()
{
    // The flag, not the handle, records that the question was put, so a null answer is kept as
    // well.
    if (!m_statusBarAsked) {
        m_statusBarAsked = true;
        CUIApp* app = GetUIApp();
        if (app && app->GetMainWnd())
            m_statusBar = reinterpret_cast<win::HWND>(
                win::SendMessage(app->GetMainWnd()->GetSafeHwnd(), ui::UM_GET_STATUS_BAR, 0, 0));
    }
    return m_statusBar;
}

HRESULT IShellBrowserImpl::GetControlWindow(unsigned id, win::HWND* out)
{
    if (!out)
        return E_POINTER;
    if (id != FCW_STATUS)
        return E_NOTIMPL;
    *out = GetStatusBar();
    return S_OK;
}

HRESULT IShellBrowserImpl::SendControlMsg(unsigned id, win::UINT message, win::WPARAM wParam, win::LPARAM lParam,
                                          win::LRESULT* out)
{
    if (!out)
        return E_POINTER;
    // A missing status bar is answered like an unknown control, and `out` stays unwritten.
    if (id != FCW_STATUS || !GetStatusBar())
        return E_NOTIMPL;
    *out = win::SendMessage(GetStatusBar(), message, wParam, lParam);
    return S_OK;
}

HRESULT IShellBrowserImpl::QueryActiveShellView(QAbstractItemView** out)
{
    if (!out)
        return E_POINTER;
    *out = GetActiveView();
    return *out ? S_OK : E_FAIL;
}

HRESULT IShellBrowserImpl::OnViewWindowActive()
{
    return E_NOTIMPL;
}

HRESULT IShellBrowserImpl::SetToolbarItems()
{
    return E_NOTIMPL;
}

HRESULT IShellBrowserImpl::OnDefaultCommand()
{
    if (NotifyDefaultCommand())
        return S_OK;
    std::vector<CItemIdList> items;
    CShellFolderPtr folder;
    if (!GetSelectedItems(items, folder) || items.empty())
        return E_NOTIMPL;
    // Only the first selected item is acted on, however many are selected.
    const CItemIdList& item = items.front();
    if (IsBrowsableFolder(folder, item))
        BrowseTo(folder, item, false);
    else if (folder)
        ExecuteItem(folder->GetAbsolute(item));
    return S_OK;
}

HRESULT IShellBrowserImpl::OnStateChange(unsigned change)
{
    // The answer is E_NOTIMPL whether or not the change was forwarded.
    if (change == CDBOSC_SELCHANGE && m_forwardSelection)
        NotifySelectionChanged();
    return E_NOTIMPL;
}

HRESULT IShellBrowserImpl::IncludeObject(const CItemIdList& item)
{
    return IncludeItem(item) ? S_OK : E_NOTIMPL;
}

bool IShellBrowserImpl::IncludeItem(const CItemIdList& item)
{
    if (!m_boundFolder || !m_filtering)
        return true;
    // Folders follow m_includeSubFolders alone and are never looked up in the file list.
    if (IsBrowsableFolder(m_boundFolder, item))
        return m_includeSubFolders;
    QString name;
    m_boundFolder->GetDisplayNameOf(item, SHGDN_FORPARSING, name);
    return m_filteredFiles.contains(name);
}

bool IShellBrowserImpl::IsBrowsableFolder(const CShellFolderPtr& folder, const CItemIdList& item) const
{
    // An item with both flags is a file that can be opened like a folder; it fails this test, so
    // the default command executes it.
    const unsigned attributes = m_pidl.GetAttributes(folder, item, SFGAO_FOLDER | SFGAO_STREAM);
    return (attributes & SFGAO_FOLDER) && !(attributes & SFGAO_STREAM);
}
