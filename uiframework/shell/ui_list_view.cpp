/*
 * Fills a view with one list and, for shell folders, swaps that list for an embedded browser when
 * the Internet folder is chosen. The list is built in OnCreate by way of the virtual
 * CreateListCtrl, so creation must come before browsing. A selection from another view enters at
 * OnUpdate; OnBrowseRequest sorts it into a path, an ordinary folder or the Internet folder, and
 * OnBrowseResult picks the window to show. Messages reach WindowProc, which passes them to the
 * browser, the frame or the document.
 */
#include "uiframework/shell/ui_list_view.h"

#include <QtGui/QResizeEvent>

#include "platform/shell/shell_folder.h"
#include "platform/shell/shell_pidl.h"
#include "uiframework/browser/html_ctrl.h"
#include "uiframework/browser/ie_shell_list_ctrl.h"
#include "uiframework/lists/list_constants.h"
#include "uiframework/ui_constants.h"
#include "uiframework/widget_ids.h"

CUIListView::CUIListView(int controlId, QWidget* parent)
    : CUIView(parent)
    , m_controlId(controlId)
{
}

CUIListView::~CUIListView()
{
    DestroyTarget();
}

CUIODListCtrl* CUIListView::CreateListCtrl()
{
    m_list = new CUIODListCtrl(true, this);
    return m_list;
}

// A list that already exists is kept. Section, drag-and-drop, style and control id are set before
// InitControl, so they are in place when the control starts up. The class name comes from the
// virtual metaObject, so a derived view gets a section of its own.
bool CUIListView::OnCreate()
{
    if (!m_list && !CreateListCtrl())
        return false;
    // Each view class keeps its list's columns, sort and view apart from the others'.
    m_list->SetProfileSection(QString::fromLatin1(metaObject()->className()), true);
    m_list->SetDragDrop(m_dragDrop);
    m_list->ModifyStyle(0, lists::LVS_SHOWSELALWAYS);
    m_list->setProperty(kControlIdProperty, m_controlId);
    m_list->InitControl();
    m_list->setGeometry(rect());
    m_list->show();
    SetContentWindow(m_list);
    return true;
}

bool CUIListView::OnCommand(int id)
{
    return m_list && m_list->OnCommand(id);
}

CIEShellListView::CIEShellListView(QWidget* parent)
    : CUIListView(kShellListControlId, parent)
{
}

CIEShellListView::~CIEShellListView()
{
    // Virtual calls still reach this class's WindowProc while this body runs; in the base
    // destructor they no longer do.
    DestroyTarget();
}

CUIODListCtrl* CIEShellListView::CreateListCtrl()
{
    m_list = new CIEShellListCtrl(this);
    return m_list;
}

CIEShellListCtrl* CIEShellListView::GetShellListCtrl() const
{
    // The cast relies on CreateListCtrl making a CIEShellListCtrl, so a further override must make
    // one too. Null before creation.
    return static_cast<CIEShellListCtrl*>(m_list);
}

bool CIEShellListView::OnCreate()
{
    if (!CUIListView::OnCreate())
        return false;
    SetShownWindow(m_list);
    if (m_startThumbnails)
        GetShellListCtrl()->SetThumbnailView();
    if (m_startInComputer)
        GetShellListCtrl()->GoToMyComputer();
    return true;
}

void CIEShellListView::BrowseItem(const CRefreshShellFolder* request)
{
    if (request && !request->m_absolute.IsNull())
        GetShellListCtrl()->BrowseToItemIDList(request->m_absolute);
}

void CIEShellListView::SwitchTo(QWidget* window)
{
    SwitchView(window, this);
}

void CIEShellListView::OnUpdate(CUIView*, win::WPARAM hint, void* object)
{
    if (hint != kSelectionHint || !object || !m_list)
        return;
    // Every selection object is a CRefresh; only a folder's is something to browse to.
    if (const auto* request = dynamic_cast<const CRefreshShellFolder*>(static_cast<const CRefresh*>(object)))
        OnBrowseRequest(*request);
}

// Without a folder list only the path is used, and no window is switched here; with neither,
// nothing happens. The Internet folder is never passed to the list: it only brings up the browser.
void CIEShellListView::OnBrowseRequest(const CRefreshShellFolder& request)
{
    if (request.m_absolute.IsNull()) {
        if (!request.m_path.isEmpty())
            GetShellListCtrl()->BrowseToPath(request.m_path);
        return;
    }
    const CShellPidl pidl;
    const CItemIdList internet = CShellPidl::GetSpecialFolderLocation(shell::CSIDL_INTERNET);
    const bool isInternet = pidl.IsSameItem(pidl.GetDesktopFolder(), request.m_absolute, internet);
    // Switches before browsing, so a list hidden behind the browser is back when the folder is
    // loaded.
    OnBrowseResult(isInternet);
    if (!isInternet)
        BrowseItem(&request);
}

void CIEShellListView::OnBrowseResult(bool internet)
{
    if (!internet) {
        SwitchTo(m_list);
        return;
    }
    // A browser made earlier keeps its page, so the frame is sent that page's address again.
    if (m_browser) {
        SendToFrame({GetSafeHwnd(), ui::UM_SHELL_ADDRESS_TEXT, 0, 0, m_browser->GetLocationUrl()});
        SwitchTo(m_browser);
        return;
    }
    m_browser = new CHtmlCtrl(this);
    m_browser->Create(this, rect(), kBrowserControlId);
    // Shown also when the browser could not be made: the place then stays empty rather than showing a stale list.
    SwitchTo(m_browser);
}

void CIEShellListView::resizeEvent(QResizeEvent* event)
{
    Layout(0, event->size().width(), event->size().height());
    CUIListView::resizeEvent(event);
}

win::LRESULT CIEShellListView::WindowProc(const win::Message& msg)
{
    switch (msg.message) {
    case ui::UM_SHELL_NOTIFY:
    case ui::UM_SHELL_FOLDER_PICKED:
        // An address matters only while the browser is in front. The pointer form of any_cast
        // gives null for another type instead of throwing, so both kinds of data can be tried in
        // turn.
        if (m_browser && GetShownWindow() == m_browser) {
            QString text;
            if (const auto* notice = std::any_cast<CShellAddressNotice>(&msg.data))
                text = notice->address;
            else if (const auto* plain = std::any_cast<QString>(&msg.data))
                text = *plain;
            if (!text.isEmpty())
                m_browser->Navigate2(text);
        }
        return 1;
    case WM_SETMESSAGESTRING: return SendToFrame(msg);
    case ui::UM_VIEW_UPDATE:
        // The browse result concerns this view alone and stops here. Other hints go to the
        // document with this view as the sender, so they do not come back to it.
        if (msg.wParam == kBrowseResultHint)
            OnBrowseResult(msg.lParam != 0);
        else if (CUIDocument* document = GetDocument())
            document->UpdateAllViews(this, msg.wParam, reinterpret_cast<void*>(msg.lParam));
        return 1;
    default: return CUIListView::WindowProc(msg);
    }
}
