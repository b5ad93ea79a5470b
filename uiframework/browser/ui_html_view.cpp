/*
 * Hosts a web page in a Qt widget and reports its life to the owner windows by window messages.
 * Engine signals enter through OnLoadingChanged, move the ready state in OnProgressChange and end
 * in OnLoadFinished, which also releases a waiting LoadAndWait. Element, form and walk methods
 * build a script call, run it through RunDom and read the answer, and they need m_document to be
 * other than None. Waits pump messages and owners answer synchronously, so the view can be
 * destroyed during a call; a QPointer named alive guards the steps after it.
 */
#include "uiframework/browser/ui_html_view.h"

#include <cerrno>
#include <cmath>
#include <utility>

#include <QtCore/QAbstractEventDispatcher>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QJsonObject>
#include <QtCore/QStandardPaths>
#include <QtCore/QTimer>
#include <QtCore/QUrl>
#include <QtGui/QFocusEvent>
#include <QtGui/QKeyEvent>
#include <QtGui/QGuiApplication>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QFrame>
#include <QtWidgets/QInputDialog>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMainWindow>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QVBoxLayout>

#include "core/lang/lang_manager.h"
#include "core/records/color_ref.h"
#include "core/system/error_message.h"
#include "core/system/file_paths.h"
#include "core/system/message_box.h"
#include "core/system/wait_cursor.h"
#include "uiframework/browser/dlg_favorites.h"
#include "uiframework/browser/html_dom_script.h"
#include "uiframework/browser/ie_shell_list_ctrl.h"
#include "uiframework/browser/ui_html_view_site.h"
#include "uiframework/browser/web_browser_cool_bar.h"
#include "uiframework/shell/ie_favorites_tree_ctrl.h"
#include "uiframework/ui_functions.h"
#include "uiframework/widget_ids.h"

using namespace browser;

// Shared by LoadAndWait and the view through a shared_ptr, so the waiting function can still read
// it after the view is gone. The load handlers, the veto handler and the destructor set done.
struct CLoadWait
{
    bool started = false; // the load waited for has begun (earlier loads' ends do not count)
    bool done = false;
    bool ok = false;
};

namespace {

// One handler for the process, empty until SetInternetOptionsHandler sets one. While it is empty
// the options command is shown as disabled.
CUIHtmlView::COptionsHandler& InternetOptionsHandler()
{
    static CUIHtmlView::COptionsHandler handler;
    return handler;
}

// A view made later waits this long at most for the event loop to go idle after the view is shown.
constexpr int kLaterBrowserMs = 250;

// The favourites pane is one for the process, shown beside whichever view asked last.
QPointer<CDlgFavorites> g_favoritesPane;
// How many living views have shown the pane. A view is counted once, through its m_usesFavorites,
// and taken off in its destructor.
int g_favoritesUsers = 0;
bool g_showingFavorites = false; // the pane is being shown

// Panels' pages see no automation object of the program, as a dialog control without a document had none.
constexpr char kNoExternalScript[] = R"JS(
try { Object.defineProperty(window, 'external', {value: null, configurable: true}); } catch (e) {}
)JS";

// Also the base address of generated pages, which is how OnDocumentComplete and RewriteHtml
// recognise them.
const QString kBlankPage = QStringLiteral("about:blank");

// An empty name counts as JavaScript. Other languages, such as VBScript, are refused by the
// callers before anything reaches the page.
bool IsScriptLanguage(const QString& language)
{
    return language.isEmpty() || language.compare(u"JScript", Qt::CaseInsensitive) == 0 ||
        language.compare(u"JavaScript", Qt::CaseInsensitive) == 0 ||
        language.compare(u"ECMAScript", Qt::CaseInsensitive) == 0;
}

// Child frame indexes from the top document downwards: [1, 0] is the first frame inside the second
// frame, and an empty array is the top document.
QJsonArray PathJson(const QList<int>& path)
{
    QJsonArray array;
    for (int index : path)
        array.append(index);
    return array;
}

// Keeps null and empty apart on the way to the script: a null string means that nothing was given,
// while "" is a real, empty text.
QJsonValue NullableText(const QString& text)
{
    return text.isNull() ? QJsonValue(QJsonValue::Null) : QJsonValue(text);
}

// The {ok, value} a script run answers: whether it ran without throwing, and its value.
bool ScriptOutcome(const QVariant& answer, QVariant* result)
{
    // An answer that is not a map turns into an empty one, so ok reads as false and the value as
    // an invalid QVariant.
    const QVariantMap outcome = answer.toMap();
    if (result)
        *result = outcome.value(QStringLiteral("value"));
    return outcome.value(QStringLiteral("ok")).toBool();
}

// Keys missing from the map become zero or an empty text. A missing handle is thus 0, which
// SetTextOfElement refuses.
CHtmlElement ElementFromJson(const QVariantMap& map)
{
    CHtmlElement element;
    element.handle = map.value(QStringLiteral("handle")).toInt();
    element.tagName = map.value(QStringLiteral("tag")).toString();
    element.id = map.value(QStringLiteral("id")).toString();
    element.name = map.value(QStringLiteral("name")).toString();
    element.url = map.value(QStringLiteral("url")).toString();
    element.text = map.value(QStringLiteral("text")).toString();
    element.width = map.value(QStringLiteral("width")).toInt();
    element.height = map.value(QStringLiteral("height")).toInt();
    const QVariantMap attributes = map.value(QStringLiteral("attrs")).toMap();
    for (auto it = attributes.cbegin(); it != attributes.cend(); ++it)
        element.attributes.insert(it.key(), it.value().toString());
    return element;
}

} // namespace

// Extends a copy, so the reference it is called on still names the parent document; the detached
// flag is carried along.
CHtmlDocumentRef CHtmlDocumentRef::Frame(int index) const
{
    CHtmlDocumentRef frame = *this;
    frame.framePath.append(index);
    return frame;
}

CUIHtmlView::CUIHtmlView(QWidget* parent)
    : QWidget(parent)
    , m_downloadControl(kDefaultDownloadControl)
{
    // Focus has to land on the view itself, because focusInEvent hides the favourites pane and
    // hands the focus on to the window shown.
    setFocusPolicy(Qt::StrongFocus);
}

CUIHtmlView::~CUIHtmlView()
{
    DestroyTarget();
    // Ends the message loop of a LoadAndWait still running further up the stack, which would
    // otherwise run until its time limit.
    if (m_loadWait)
        m_loadWait->done = true;
    // Counting views, not showings: the pane closes once the last view that showed it is gone.
    if (m_usesFavorites && g_favoritesUsers > 0 && --g_favoritesUsers == 0) {
        if (g_favoritesPane)
            g_favoritesPane->close();
    } else if (g_favoritesPane && g_favoritesPane->parentWidget() == this) {
        // Other views still use the pane: it outlives this one, hidden until one of them shows it again.
        g_favoritesPane->hide();
        // As a child of this view the pane would be deleted along with it by Qt.
        g_favoritesPane->setParent(nullptr);
    }
    // The page goes before the browser window and the profile it belongs to.
    delete m_site;
}

// The setting is remembered whether or not the bar exists. Create passes the remembered values to
// the bar it makes, so the three bar setters may be called before or after it.
void CUIHtmlView::SetBrowserBarAddressBand(bool on)
{
    m_barAddressBand = on;
    if (m_browserBar)
        m_browserBar->SetAddressBand(on);
}

void CUIHtmlView::SetBrowserBarLinksBand(bool on)
{
    m_barLinksBand = on;
    if (m_browserBar)
        m_browserBar->SetLinksBand(on);
}

void CUIHtmlView::SetBrowserBarHistoryMenus(bool on)
{
    m_barHistoryMenus = on;
    if (m_browserBar)
        m_browserBar->SetHistoryMenus(on);
}

// Create calls this again with the remembered value, as the frame does not exist before then.
void CUIHtmlView::SetClientEdge(bool on)
{
    m_clientEdge = on;
    if (m_browserFrame)
        m_browserFrame->setFrameStyle(on ? QFrame::StyledPanel | QFrame::Sunken : QFrame::NoFrame);
}

// Before the browser is made the value is just stored; MakeBrowser hands it to the site it
// creates.
void CUIHtmlView::SetShowScriptErrors(bool show)
{
    m_showScriptErrors = show;
    if (m_site)
        m_site->SetShowScriptErrors(show);
}

// Takes effect when an about:blank page next completes, not on the page now shown. The colour is
// the background, and kAutomaticColor leaves an earlier one in place. The size is in pixels.
void CUIHtmlView::SetBodyFont(const QString& family, int size, win::DWORD color)
{
    m_bodyFontFamily = family;
    m_bodyFontSize = size;
    if (color != kAutomaticColor)
        m_bodyBackground = color;
}

// With a menu id of 0 the view offers no menu of its own. A null target is replaced by the view's
// own window when the menu is first shown.
void CUIHtmlView::SetContextMenu(win::UINT menuId, win::HWND target)
{
    m_contextMenuId = menuId;
    m_menuTarget = target;
    m_ownSite = true;
}

// Builds the frame, then the browser or the preparations for it, then the optional bar. The
// frame's existence marks the view as created, so a second call returns false and changes nothing.
bool CUIHtmlView::Create(QWidget* parent, const QRect& rect, int id)
{
    if (m_browserFrame)
        return false;
    setParent(parent);
    setGeometry(rect);
    SetControlId(this, id);

    m_browserFrame = new QFrame(this);
    // Called for its effect on the new frame; the stored value stays the same.
    SetClientEdge(m_clientEdge);
    auto* frameLayout = new QVBoxLayout(m_browserFrame);
    frameLayout->setContentsMargins(0, 0, 0, 0);
    // With m_browserLater set, the page is made by the first show instead, and here the engine is
    // merely asked to preload.
    if (!m_browserLater)
        MakeBrowser();
    else
        browser::PreloadWebEngine();

    if (m_showBrowserBar && !m_browserBar) {
        m_browserBar = new CWebBrowserCoolBar(this);
        m_browserBar->SetAddressBand(m_barAddressBand);
        m_browserBar->SetLinksBand(m_barLinksBand);
        m_browserBar->SetHistoryMenus(m_barHistoryMenus);
        // A bar that cannot be made is no failure of the view: it is dropped and the view goes on
        // without one.
        if (!m_browserBar->Create(this, kBrowserBarId)) {
            delete m_browserBar;
            m_browserBar = nullptr;
        } else if (QWidget* frame = GetParentFrame()) {
            if (win::HWND frameHwnd = HwndOf(frame))
                win::SendMessage(frameHwnd, WM_UIHTML_REGISTERVIEW, reinterpret_cast<win::WPARAM>(GetSafeHwnd()), 0);
        }
    }
    SetShownWindow(m_browserFrame);
    LayOutChildren();
    show();
    return true;
}

// Arms the late creation of the browser. A view not created yet, one that has its browser and one
// already armed are left alone.
void CUIHtmlView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!m_browserLater || m_browser || !m_browserFrame || m_browserArmed)
        return;
    // The engine loads when the event loop first waits after the show (the window is painted and answers by then),
    // or after a short while where nothing waits (a caller pumping events itself).
    m_browserArmed = true;
    if (QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance(thread()))
        connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this, &CUIHtmlView::MakeBrowserWhenIdle,
                Qt::UniqueConnection);
    QTimer::singleShot(kLaterBrowserMs, this, &CUIHtmlView::MakeBrowserWhenIdle);
}

// Reached from both the dispatcher's signal and the timer. The first to come clears m_browserArmed
// and the second returns at once.
void CUIHtmlView::MakeBrowserWhenIdle()
{
    if (!m_browserArmed)
        return;
    m_browserArmed = false;
    // aboutToBlock fires each time the loop goes idle, so the connection is dropped after its
    // first use.
    if (QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance(thread()))
        disconnect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this, &CUIHtmlView::MakeBrowserWhenIdle);
    // Queued: the dispatcher is about to wait and must not be kept from it by the engine's start.
    QTimer::singleShot(0, this, [this] {
        // Hidden again before its turn: the next show makes it.
        if (isVisible())
            MakeBrowser();
    });
}

// Makes the engine's page or, where the engine is not available, a label with the error in its
// tooltip. In the second case m_browser is set but m_site stays null, so methods that need a page
// test m_site.
void CUIHtmlView::MakeBrowser()
{
    if (m_browser || !m_browserFrame)
        return;
    if (browser::CWebEngine* engine = browser::WebEngine()) {
        browser::CWebPageOptions options;
        // The two flags work in opposite senses: the image bit allows images, while the script bit
        // forbids scripts.
        options.loadImages = (m_downloadControl & kDownloadImages) != 0;
        options.runScripts = (m_downloadControl & kDownloadNoScripts) == 0;
        options.documentScript = QString::fromUtf8(kNoExternalScript);
        m_site = new CUIHtmlViewSite(*engine, this, m_showScriptErrors, m_browserFrame, options);
        m_browser = m_site->Page().Window();
        ConnectPage();
        // Covers the widgets that exist now; eventFilter adds itself to those the engine creates
        // later.
        m_browser->installEventFilter(this);
        for (QWidget* child : m_browser->findChildren<QWidget*>())
            child->installEventFilter(this);
    } else {
        auto* message = new QLabel(GetLangManager().GetString(QStringLiteral("L_MESS_BROWSER_MODULE")), m_browserFrame);
        message->setAlignment(Qt::AlignCenter);
        message->setWordWrap(true);
        message->setToolTip(browser::WebEngineError());
        m_browser = message;
    }
    m_browserFrame->layout()->addWidget(m_browser);
    SetControlId(m_browser, kBrowserWindowId);
    // Opens the address that Navigate2 kept while there was no browser. The exchange empties the
    // member first, so it is opened once.
    if (!m_pendingUrl.isNull())
        Navigate2(std::exchange(m_pendingUrl, QString()));
}

// Called once for each site, straight after it is made, so that no signal of the first load is
// missed.
void CUIHtmlView::ConnectPage()
{
    connect(m_site, &CUIHtmlViewSite::loadingChanged, this, &CUIHtmlView::OnLoadingChanged);
    connect(m_site, &CUIHtmlViewSite::loadProgress, this, [this](int progress) {
        // Progress outside a load the view follows, such as that of a vetoed navigation, must not
        // move the ready state.
        if (!m_loadActive)
            return;
        // Progress alone does not reach the complete state, not even at 100; OnLoadFinished sets
        // that.
        m_engineReadyState = progress > 0 ? kReadyStateInteractive : kReadyStateLoading;
        OnProgressChange(progress, 100);
    });
    connect(m_site, &CUIHtmlViewSite::titleChanged, this, &CUIHtmlView::OnTitleChange);
    connect(m_site, &CUIHtmlViewSite::linkHovered, this, &CUIHtmlView::OnStatusTextChange);
    connect(m_site, &CUIHtmlViewSite::urlChanged, this, &CUIHtmlView::UpdateHistoryState);
}

// Names the top document. With no document it gives the same reference as for a live page, so
// callers test m_document first.
CHtmlDocumentRef CUIHtmlView::GetCurrentDocument() const
{
    CHtmlDocumentRef document;
    document.detached = m_document == EDocument::Detached;
    return document;
}

// For a live page the engine knows the title. For a parsed document a script has to be asked, and
// that pumps messages until it answers.
QString CUIHtmlView::GetDocumentTitle()
{
    switch (m_document) {
    case EDocument::None: return QString();
    case EDocument::Live: return m_site->Page().Title();
    case EDocument::Detached: return RunDom("title", QJsonArray{true}).toString();
    }
    return QString();
}

QString CUIHtmlView::GetLocationUrl() const
{
    return m_site ? m_site->Page().Url().toString() : QString();
}

// fromUserInput also takes what a person would type, such as a host name without a scheme. While
// the late browser is still to come, the last address given replaces earlier ones.
void CUIHtmlView::Navigate2(const QString& url)
{
    if (m_site)
        m_site->Page().Load(QUrl::fromUserInput(url));
    else if (m_browserLater && !m_browser)
        m_pendingUrl = url;
}

// The nearest ancestor that has a window handle. The view itself is not considered, or it would
// send its messages to itself.
win::HWND CUIHtmlView::GetOwnerWindow() const
{
    for (QWidget* parent = parentWidget(); parent; parent = parent->parentWidget()) {
        if (win::HWND hwnd = HwndOf(parent))
            return hwnd;
    }
    return nullptr;
}

// Null when the top-level window is not a QMainWindow, for instance a dialog.
QWidget* CUIHtmlView::GetParentFrame() const
{
    return qobject_cast<QMainWindow*>(window());
}

// Asks the nearest owner first and the main window only if that answered 0, so 0 means "not
// handled". The send is synchronous: pointers to locals stay valid for the call, but a handler may
// destroy the view before it returns.
win::LRESULT CUIHtmlView::NotifyOwner(win::UINT message, win::WPARAM wParam, win::LPARAM lParam)
{
    const win::HWND parent = GetOwnerWindow();
    if (parent) {
        if (const win::LRESULT answer = win::SendMessage(parent, message, wParam, lParam))
            return answer;
    }
    // A view whose parent is the main window asks it once.
    const win::HWND mainWindow = GetMainWindowHwnd();
    if (mainWindow && mainWindow != parent)
        return win::SendMessage(mainWindow, message, wParam, lParam);
    return 0;
}

// The owners' chance to stop a navigation. On a veto it returns before the document is released,
// so the page shown stays usable.
void CUIHtmlView::OnBeforeNavigate2(const QString& url, const QString& targetFrame, bool& cancel)
{
    const win::LPARAM self = reinterpret_cast<win::LPARAM>(GetSafeHwnd());
    if (NotifyOwner(WM_UIHTML_BEFORENAVIGATE, reinterpret_cast<win::WPARAM>(&url), self) == kCancelNavigation) {
        cancel = true;
        return;
    }
    // The folder list may be covering the browser; the page about to load has to be visible.
    if (m_browserFrame && GetShownWindow() != m_browserFrame) {
        SwitchView(m_browserFrame, this);
        LayOutChildren();
    }
    ReleaseDocument();
    // Navigations aimed at a named frame are announced here with their address. OnDownloadBegin
    // announces loads as they start, without one.
    if (!targetFrame.isEmpty())
        NotifyOwner(WM_UIHTML_NAVIGATE, reinterpret_cast<win::WPARAM>(&url), self);
    // Remembered for OnFileDownload, which reports it as the address of the download.
    if (!url.isEmpty())
        m_lastUrl = url;
    cancel = false;
}

// The old document is given up first, so owners that react to the message already find none.
void CUIHtmlView::OnDownloadBegin()
{
    ReleaseDocument();
    NotifyOwner(WM_UIHTML_NAVIGATE, 0, reinterpret_cast<win::LPARAM>(GetSafeHwnd()));
}

// Brings the ready state known to the owners in line with the engine's and then reports progress.
// The step to complete captures the document and announces it. An owner's handler may destroy the
// view, hence the checks after the sends.
void CUIHtmlView::OnProgressChange(int progress, int maximum)
{
    QPointer<CUIHtmlView> alive(this);
    const win::LPARAM self = reinterpret_cast<win::LPARAM>(GetSafeHwnd());
    if (m_engineReadyState != m_readyState) {
        NotifyOwner(WM_UIHTML_READYSTATE, win::WPARAM(m_engineReadyState), self);
        if (!alive)
            return;
        // Stored after the owners were told, so a handler that asks the view meanwhile still sees
        // the previous state.
        m_readyState = m_engineReadyState;
        ShowBusyCursor();
        // The None test keeps the document from being announced twice for one load.
        if (m_readyState == kReadyStateComplete && m_document == EDocument::None) {
            CaptureDocument();
            OnDocumentReady(GetLocationUrl());
            if (!alive)
                return;
        }
    }
    if (m_readyState == kReadyStateComplete)
        NotifyOwner(WM_UIHTML_TITLE, reinterpret_cast<win::WPARAM>(&m_title), self);
    if (!alive || maximum == 0)
        return;
    // Owners get a progress message for 0 to 99. At 100 or out of range they get the title
    // instead: 45 of 100 sends 45, 100 of 100 sends the title.
    const int percent = progress * 100 / maximum;
    if (percent > 100 || percent < 0 || percent == 100) {
        NotifyOwner(WM_UIHTML_TITLE, reinterpret_cast<win::WPARAM>(&m_title), self);
        return;
    }
    NotifyOwner(WM_UIHTML_PROGRESS, win::WPARAM(percent), self);
    // Posted, unlike the send above, so the view does not wait for the main window to draw its
    // progress.
    if (alive) {
        if (win::HWND frame = HwndOf(GetParentFrame()))
            win::PostMessage(frame, WM_UIHTML_PROGRESS, win::WPARAM(percent), self);
    }
}

void CUIHtmlView::OnStatusTextChange(const QString& text)
{
    NotifyOwner(WM_UIHTML_STATUSTEXT, reinterpret_cast<win::WPARAM>(&text),
                reinterpret_cast<win::LPARAM>(GetSafeHwnd()));
}

// Stored before sending, because the message carries a pointer to the member and OnProgressChange
// sends it again later.
void CUIHtmlView::OnTitleChange(const QString& text)
{
    m_title = text;
    NotifyOwner(WM_UIHTML_TITLE, reinterpret_cast<win::WPARAM>(&m_title), reinterpret_cast<win::LPARAM>(GetSafeHwnd()));
}

// 1 stands for forward and 2 for back; other numbers are ignored.
void CUIHtmlView::OnCommandStateChange(int command, bool enable)
{
    if (command == 1)
        SetCanGoForward(enable);
    else if (command == 2)
        SetCanGoBack(enable);
}

// wParam points at the caller's view pointer, so an owner can put a view of its own there during
// the send.
void CUIHtmlView::OnNewWindow2(CUIHtmlView*& newView, bool& cancel)
{
    NotifyOwner(WM_UIHTML_NEWWINDOW, reinterpret_cast<win::WPARAM>(&newView), reinterpret_cast<win::LPARAM>(&cancel));
    cancel = false;
}

// A nonzero answer from an owner cancels the download. Afterwards the current page is reported as
// ready again, since a download does not replace it.
void CUIHtmlView::OnFileDownload(bool activeDocument, bool& cancel)
{
    cancel = false;
    if (activeDocument)
        return;
    QPointer<CUIHtmlView> alive(this);
    // A copy, because its address goes to the owners and a handler may navigate the view, which
    // changes m_lastUrl, or destroy it.
    const QString url = m_lastUrl;
    if (NotifyOwner(WM_UIHTML_FILEDOWNLOAD, reinterpret_cast<win::WPARAM>(&url),
                    reinterpret_cast<win::LPARAM>(GetSafeHwnd())) != 0)
        cancel = true;
    if (!alive)
        return;
    OnDocumentReady(GetLocationUrl());
    if (alive) {
        m_readyState = kReadyStateComplete;
        ShowBusyCursor();
    }
}

// The focus proxy is included because the engine's inner window has a cursor of its own that would
// hide the one set on the view.
void CUIHtmlView::ShowBusyCursor()
{
    const bool busy = IsBusy();
    for (QWidget* widget : {static_cast<QWidget*>(this), m_browser, m_browser ? m_browser->focusProxy() : nullptr}) {
        if (!widget)
            continue;
        if (busy)
            widget->setCursor(Qt::BusyCursor);
        else
            widget->unsetCursor();
    }
}

// Watches the browser widget and the windows inside it. Handles three things: following new engine
// windows, holding the busy cursor and swallowing Alt+D.
bool CUIHtmlView::eventFilter(QObject* watched, QEvent* event)
{
    auto* widget = qobject_cast<QWidget*>(watched);
    const bool page = widget && m_browser && (widget == m_browser || m_browser->isAncestorOf(widget));
    if (page && event->type() == QEvent::ChildAdded) {
        // The engine makes the window that takes the mouse and the keys when it shows a page, and again later.
        if (auto* child = qobject_cast<QWidget*>(static_cast<QChildEvent*>(event)->child()))
            child->installEventFilter(this);
    }
    // Setting the cursor raises this event again; by then the shape is the busy one, so the test
    // fails and the recursion stops.
    if (page && event->type() == QEvent::CursorChange && IsBusy() && widget->cursor().shape() != Qt::BusyCursor) {
        // The engine sets the cursor of what lies under the mouse; while the page loads the busy one wins.
        widget->setCursor(Qt::BusyCursor);
        return false;
    }
    // A shortcut is offered as an override before the key press arrives, so both are taken.
    if (page && (event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress)) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Alt+D is swallowed: the engine and the menus' mnemonics never see it.
        if (key->key() == Qt::Key_D && (key->modifiers() & ~Qt::KeypadModifier) == Qt::AltModifier) {
            event->accept();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// The style is put on blank pages only, which include the generated ones. Scroll mode 1 with no
// body font set leaves the page as it is.
void CUIHtmlView::OnDocumentComplete(const QString& url)
{
    if (url.isEmpty())
        NotifyOwner(WM_UIHTML_DOCUMENTCOMPLETE, 0, reinterpret_cast<win::LPARAM>(GetSafeHwnd()));
    if (url.contains(kBlankPage, Qt::CaseInsensitive) && (m_scrollMode != 1 || !m_bodyFontFamily.isEmpty()) &&
        m_document != EDocument::None)
        ApplyBodyStyle();
}

void CUIHtmlView::OnDocumentReady(const QString& url)
{
    NotifyOwner(WM_UIHTML_DOCUMENTCOMPLETE, reinterpret_cast<win::WPARAM>(&url),
                reinterpret_cast<win::LPARAM>(GetSafeHwnd()));
}

// Turns the engine's start and end signals into the view's load. m_loadActive is true between the
// two and filters out ends without a followed start.
void CUIHtmlView::OnLoadingChanged(browser::CWebPageHost::ELoad state, const QUrl& url)
{
    if (state == browser::CWebPageHost::ELoad::Started) {
        // A navigation an owner vetoed still starts and stops in the engine; it is none of the view's loads.
        if (m_site->TakeVetoedUrl(url))
            return;
        m_loadActive = true;
        if (m_loadWait)
            m_loadWait->started = true;
        // Set before the calls below, because OnProgressChange compares it with the known state to
        // decide whether owners hear of a change.
        m_engineReadyState = kReadyStateLoading;
        QPointer<CUIHtmlView> alive(this);
        OnDownloadBegin();
        if (alive)
            OnProgressChange(0, 100);
        return;
    }
    if (!m_loadActive)
        return;
    OnLoadFinished(state == browser::CWebPageHost::ELoad::Succeeded);
}

// Runs for failed loads too, so the ready state also reaches complete then. Only the wait learns
// whether the load succeeded.
void CUIHtmlView::OnLoadFinished(bool ok)
{
    QPointer<CUIHtmlView> alive(this);
    m_loadActive = false;
    m_engineReadyState = kReadyStateComplete;
    OnProgressChange(100, 100);
    if (!alive)
        return;
    DocumentComplete(GetLocationUrl());
    if (!alive)
        return;
    UpdateHistoryState();
    // Comes last, so LoadAndWait returns after the owners have been told and the document has been
    // captured. A load that was already ending when the wait began has not set started and does
    // not end it.
    if (m_loadWait && m_loadWait->started) {
        m_loadWait->ok = ok;
        m_loadWait->done = true;
    }
}

// Captures and announces the document just where OnProgressChange has not done so already.
void CUIHtmlView::DocumentComplete(const QString& url)
{
    QPointer<CUIHtmlView> alive(this);
    OnDocumentComplete(url);
    if (alive && m_document == EDocument::None) {
        CaptureDocument();
        OnDocumentReady(GetLocationUrl());
    }
}

// Just a mark: no page object is held, and scripts look up the document each time they run.
void CUIHtmlView::CaptureDocument()
{
    m_document = EDocument::Live;
}

// A live page needs no more than the mark changed, while a parsed document is also kept on the
// page's side and is released there.
void CUIHtmlView::ReleaseDocument()
{
    // Does not wait: scripts reach the page in order, so no later operation sees the parsed document.
    if (m_document == EDocument::Detached && m_site)
        m_site->Page().RunScript(CHtmlDomScript::Call("release", {}), true, {});
    m_document = EDocument::None;
}

void CUIHtmlView::ApplyBodyStyle()
{
    // Does not wait: scripts reach the page in order, so the style is in place before any later operation.
    // The engine knows no "scroll" attribute of the body; overflow does what it did.
    QString script = QStringLiteral("(function () { var b = document.body; if (!b) return;");
    // Mode 0 writes scroll "no" and overflow "hidden"; other values write "auto" for both.
    const QString scroll = m_scrollMode == 0 ? QStringLiteral("no") : QStringLiteral("auto");
    script += QStringLiteral("b.setAttribute('scroll', '%1'); b.style.overflow = '%2';")
                  .arg(scroll, m_scrollMode == 0 ? QStringLiteral("hidden") : QStringLiteral("auto"));
    // An empty family means that no font was set; the size and background are then left alone too.
    if (!m_bodyFontFamily.isEmpty()) {
        script += QStringLiteral("b.style.fontFamily = %1; b.style.fontSize = '%2px';")
                      .arg(CHtmlDomScript::Quote(m_bodyFontFamily))
                      .arg(m_bodyFontSize);
        if (m_bodyBackground != kAutomaticColor)
            script += QStringLiteral("b.style.backgroundColor = '%1';").arg(ColorRefToQColor(m_bodyBackground).name());
    }
    script += QStringLiteral("})();");
    m_site->Page().RunScript(script, true, {});
}

// Runs at the end of a load and whenever the address changes, as moves within a page alter the
// history without a load. Changes alone are passed on, but the bar is refreshed each time.
void CUIHtmlView::UpdateHistoryState()
{
    if (!m_site)
        return;
    const bool back = m_site->Page().CanGoBack();
    const bool forward = m_site->Page().CanGoForward();
    if (back != m_canGoBack)
        OnCommandStateChange(2, back);
    if (forward != m_canGoForward)
        OnCommandStateChange(1, forward);
    if (m_browserBar)
        m_browserBar->UpdateButtons(*this);
}

// Asks the owners before giving a folder. A null string means the download was refused or the view
// was destroyed while they were asked.
QString CUIHtmlView::DownloadFolder()
{
    bool cancel = false;
    QPointer<CUIHtmlView> alive(this);
    OnFileDownload(false, cancel);
    if (cancel || !alive)
        return QString();
    // The user's download folder of the moment (the profile outlives changes of it).
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    // The configured folder may not exist yet.
    QDir().mkpath(folder);
    return folder;
}

bool CUIHtmlView::GetContextRequest(browser::CContextRequest& request) const
{
    return m_site && m_site->Page().LastContextRequest(request);
}

// 1.0, the normal size, while there is no page.
double CUIHtmlView::GetZoomFactor() const
{
    return m_site ? m_site->Page().ZoomFactor() : 1.0;
}

// The engine reports nothing that would end the wait for a navigation stopped this early, so
// LoadAndWait is released here with a failure.
void CUIHtmlView::OnNavigationVetoed(bool mainFrame)
{
    // A load waited for that was stopped before it began has ended.
    if (mainFrame && m_loadWait && !m_loadWait->started) {
        m_loadWait->ok = false;
        m_loadWait->done = true;
    }
    // A navigation the owners let pass and the view's own handling cancelled (an "app:" link) gave up the
    // document, but the page is still there: take it up again, or no element of it could be changed any more.
    if (m_document == EDocument::None && !m_loadActive && m_readyState == kReadyStateComplete)
        CaptureDocument();
}

// Waiting for the page ------------------------------------------------------------------------------------------

bool CUIHtmlView::RunAndWait(const QString& script, bool ownWorld, QVariant* value)
{
    // Runs the script and pumps messages until its answer comes, the view is destroyed or
    // kScriptWaitMs has passed. False covers each case without an answer, including a view with no
    // page.
    if (!m_site)
        return false;
    struct CAnswer
    {
        bool done = false;
        QVariant value;
    };
    // Shared with the callback, because the answer may arrive after the wait has timed out and
    // this function has returned.
    auto answer = std::make_shared<CAnswer>();
    m_site->Page().RunScript(script, ownWorld, [answer](const QVariant& result) {
        answer->value = result;
        answer->done = true;
    });
    QPointer<CUIHtmlView> alive(this);
    WaitWithMessageLoop({[&answer] { return answer->done; }, [&alive] { return alive.isNull(); }}, kScriptWaitMs);
    // The view is tested first; answer is a local and stays valid without it.
    if (!alive || !answer->done)
        return false;
    if (value)
        *value = answer->value;
    return true;
}

// Runs one operation of the DOM script in the program's own world. A null result can be a real
// answer or a timeout; pass answered to tell them apart.
QVariant CUIHtmlView::RunDom(const char* op, const QJsonArray& args, bool* answered)
{
    QVariant value;
    const bool ok = RunAndWait(CHtmlDomScript::Call(op, args), true, &value);
    if (answered)
        *answered = ok;
    return ok ? value : QVariant();
}

// Sends the operation without waiting, so its outcome stays unknown. Without a document it is
// dropped silently.
void CUIHtmlView::PostDom(const char* op, const QJsonArray& args)
{
    if (m_site && m_document != EDocument::None)
        m_site->Page().RunScript(CHtmlDomScript::Call(op, args), true, {});
}

// Returns true when the load begun by start has succeeded within kLoadWaitMs. Messages are handled
// meanwhile, so another LoadAndWait can begin inside this one; the outer record is kept and put
// back.
bool CUIHtmlView::LoadAndWait(const std::function<void()>& start)
{
    if (!m_site)
        return false;
    auto wait = std::make_shared<CLoadWait>();
    const auto outer = m_loadWait;
    // In place before start runs, since the load can begin or be vetoed within that call.
    m_loadWait = wait;
    QPointer<CUIHtmlView> alive(this);
    start();
    WaitWithMessageLoop({[&wait] { return wait->done; }}, kLoadWaitMs);
    // m_loadWait is a member, so it must not be restored once the view is gone.
    if (!alive)
        return false;
    m_loadWait = outer;
    return wait->done && wait->ok;
}

// Loading generated HTML ----------------------------------------------------------------------------------------

bool CUIHtmlView::LoadHtml(const QString& html, const QString& fileName)
{
    // A null string is refused, while an empty one loads an empty page. Without a file name the
    // text goes to the engine directly, otherwise through a temporary file.
    if (html.isNull() || !m_site)
        return false;
    if (fileName.isEmpty())
        return LoadHtmlFromStream(html);
    const QString path = GetTempFilePath(fileName);
    QFile file(path);
    // Cleared first, so an older error is not shown for this failure. Where the system gives no
    // code, EACCES or EIO stands in.
    errno = 0;
    if (path.isEmpty() || !file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        ShowErrorMessageBox(errno ? errno : EACCES, path.isEmpty() ? fileName : path);
        return false;
    }
    // The byte order mark tells the engine that the file is UTF-8, whatever the page itself
    // declares.
    const QByteArray bytes = QByteArray("\xEF\xBB\xBF") + html.toUtf8();
    // The flush matters: QFile buffers, so a full disk may show only when the bytes are really
    // written.
    if (file.write(bytes) != bytes.size() || !file.flush()) {
        // Read before close, which could change errno.
        const int error = errno ? errno : EIO;
        file.close();
        ShowErrorMessageBox(error, path);
        return false;
    }
    file.close();
    return LoadAndWait([this, path] { m_site->Page().Load(QUrl::fromLocalFile(path)); });
}

namespace {

// The engine takes text pages up to 2 MB; the program's generated pages are far smaller.
bool FitsTextPage(const QString& html)
{
    // 2,097,152 - 65,536 = 2,031,616 bytes, which leaves a margin below the limit. It is measured
    // in UTF-8, where a character outside ASCII counts for two bytes or more.
    constexpr qsizetype kMaxTextPage = 2 * 1024 * 1024 - 64 * 1024;
    return html.toUtf8().size() <= kMaxTextPage;
}

} // namespace

bool CUIHtmlView::LoadHtmlFromStream(const QString& html)
{
    if (!m_site || !FitsTextPage(html))
        return false;
    // The site is told first, so it already expects the page when the navigation caused by SetHtml
    // reaches it.
    return LoadAndWait([this, html] {
        m_site->ExpectGeneratedPage();
        m_site->Page().SetHtml(html, QUrl(kBlankPage));
    });
}

// True means that the load has been started, not that it succeeded. LoadHtmlFromStream is the
// variant that waits.
bool CUIHtmlView::StartHtmlFromStream(const QString& html)
{
    if (html.isNull() || !m_site || !FitsTextPage(html))
        return false;
    m_site->ExpectGeneratedPage();
    m_site->Page().SetHtml(html, QUrl(kBlankPage));
    return true;
}

// Replaces the text of a blank page in place, without a new load. It refuses pages with scripts,
// pages at another address and a view that is busy. True means that the rewrite was handed to the
// page; the rest happens in the callback.
bool CUIHtmlView::RewriteHtml(const QString& html)
{
    if (html.isNull() || !m_site || IsBusy() || m_document != EDocument::Live || !FitsTextPage(html) ||
        html.contains(QLatin1String("<script"), Qt::CaseInsensitive) ||
        GetLocationUrl().compare(kBlankPage, Qt::CaseInsensitive) != 0)
        return false;
    QPointer<CUIHtmlView> alive(this);
    // In the program's own world, which runs whether or not the page may run scripts of its own.
    m_site->Page().RunScript(
        QStringLiteral("(function(h){document.open();document.write(h);document.close();return true;})(%1);")
            .arg(CHtmlDomScript::Quote(html)),
        true, [alive, html](const QVariant& written) {
            // A load started meanwhile reports its own document.
            if (!alive || alive->IsBusy() || alive->m_document != EDocument::Live)
                return;
            // A page that could not be written over is loaded anew.
            if (written != QVariant(true)) {
                // True was already returned by now, so the callback itself has to see to it that
                // the text appears.
                alive->StartHtmlFromStream(html);
                return;
            }
            const QString url = alive->GetLocationUrl();
            // Writing into a document raises no load signals, so the completion is played through
            // here. The first call puts the body style on the new body. As the document is still
            // live, it sends no message, which is why OnDocumentReady follows.
            alive->DocumentComplete(url);
            if (alive)
                alive->OnDocumentReady(url);
        });
    return true;
}

// The address is kept only after a successful parse, so a failure leaves m_lastUrl as it was.
HRESULT CUIHtmlView::WriteHtmlDocument(const QString& html, const QString& url)
{
    const HRESULT result = ParseHtmlDocument(html);
    if (Succeeded(result) && !url.isEmpty())
        m_lastUrl = url;
    return result;
}

// Parses the text into a document beside the page shown. Later element calls pass the detached
// flag and work on that document until ReleaseDocument. If parsing fails, the view is left with no
// document.
HRESULT CUIHtmlView::ParseHtmlDocument(const QString& html)
{
    ReleaseDocument();
    if (!RunDom("parse", QJsonArray{html}).toBool())
        return E_FAIL;
    m_document = EDocument::Detached;
    return S_OK;
}

// Scripts -------------------------------------------------------------------------------------------------------

bool CUIHtmlView::ExecScript(const QString& script, const QString& language, QVariant* result)
{
    // Runs in the page's own world, so the script sees the page's variables, and only on a live
    // document. False covers a busy view, a refused language, a timeout and a script that threw.
    if (IsBusy() || m_document == EDocument::None)
        return false;
    if (!IsScriptLanguage(language) || m_document == EDocument::Detached)
        return false;
    QVariant answer;
    return RunAndWait(CHtmlDomScript::Run(script, QJsonArray(), true), false, &answer) && ScriptOutcome(answer, result);
}

bool CUIHtmlView::ExecScriptInDocument(const CHtmlDocumentRef& document, const QString& script, const QString& language,
                                       QVariant* result)
{
    // A document parsed from text has no window to run scripts in.
    if (m_document == EDocument::None || document.detached || !IsScriptLanguage(language))
        return false;
    // Unlike ExecScript, this has no busy test and runs in the frame that the path names.
    QVariant answer;
    return RunAndWait(CHtmlDomScript::Run(script, PathJson(document.framePath), false), false, &answer) &&
        ScriptOutcome(answer, result);
}

// Calls done at once with false when the page cannot take a script. Otherwise done comes later, or
// not at all if the view is destroyed first.
void CUIHtmlView::ExecScriptAsync(const QString& script, std::function<void(bool, const QVariant&)> done)
{
    if (IsBusy() || m_document != EDocument::Live) {
        if (done)
            done(false, QVariant());
        return;
    }
    QPointer<CUIHtmlView> alive(this);
    m_site->Page().RunScript(CHtmlDomScript::Run(script, QJsonArray(), true), false,
                             [alive, done](const QVariant& answer) {
                                 if (!alive || !done)
                                     return;
                                 QVariant result;
                                 const bool ok = ScriptOutcome(answer, &result);
                                 done(ok, result);
                             });
}

// Elements ------------------------------------------------------------------------------------------------------

bool CUIHtmlView::SetProperty(const char* what, const QString& name, const QString& value, int index, bool useIndex)
{
    if (m_document == EDocument::None)
        return false;
    // -1 tells the script that no index was given, so index 0 can still mean the first match. The
    // text in what names the property to set, and the setters below differ in little else.
    return RunDom("set",
                  QJsonArray{m_document == EDocument::Detached, name, useIndex ? index : -1, QString::fromLatin1(what),
                             value})
        .toBool();
}

// A missing document, a timeout and a property without text all come back as an empty text.
QString CUIHtmlView::GetProperty(const char* what, const QString& name, int index, bool useIndex)
{
    if (m_document == EDocument::None)
        return QString();
    return RunDom("get",
                  QJsonArray{m_document == EDocument::Detached, name, useIndex ? index : -1, QString::fromLatin1(what)})
        .toString();
}

bool CUIHtmlView::SetElementText(const QString& name, const QString& text, int index, bool useIndex)
{
    return SetProperty("text", name, text, index, useIndex);
}

bool CUIHtmlView::SetElementHtml(const QString& name, const QString& html, int index, bool useIndex)
{
    return SetProperty("html", name, html, index, useIndex);
}

// For updates whose result does not matter: it does not pump messages, so no other handler can run
// in between.
void CUIHtmlView::PostElementText(const QString& name, const QString& text)
{
    PostDom("set", QJsonArray{m_document == EDocument::Detached, name, -1, QStringLiteral("text"), text});
}

void CUIHtmlView::PostElementHtml(const QString& name, const QString& html)
{
    PostDom("set", QJsonArray{m_document == EDocument::Detached, name, -1, QStringLiteral("html"), html});
}

void CUIHtmlView::PostImage(const QString& name, const QString& source, int width, int height)
{
    PostDom("setImage", QJsonArray{m_document == EDocument::Detached, name, -1, source, width, height});
}

bool CUIHtmlView::SetElementTitle(const QString& name, const QString& title, int index, bool useIndex)
{
    return SetProperty("title", name, title, index, useIndex);
}

bool CUIHtmlView::SetImage(const QString& name, const QString& source, int width, int height, int index, bool useIndex)
{
    if (m_document == EDocument::None)
        return false;
    return RunDom("setImage",
                  QJsonArray{m_document == EDocument::Detached, name, useIndex ? index : -1, source, width, height})
        .toBool();
}

bool CUIHtmlView::SetImageSource(const QString& name, const QString& source, int index, bool useIndex)
{
    return SetProperty("imgSrc", name, source, index, useIndex);
}

bool CUIHtmlView::SetImageAlt(const QString& name, const QString& text, int index, bool useIndex)
{
    return SetProperty("imgAlt", name, text, index, useIndex);
}

bool CUIHtmlView::SetInputSource(const QString& name, const QString& source, int index, bool useIndex)
{
    return SetProperty("inputSrc", name, source, index, useIndex);
}

bool CUIHtmlView::SetInputAlt(const QString& name, const QString& text, int index, bool useIndex)
{
    return SetProperty("inputAlt", name, text, index, useIndex);
}

bool CUIHtmlView::SetLinkHref(const QString& name, const QString& url, int index, bool useIndex)
{
    return SetProperty("href", name, url, index, useIndex);
}

// The handle comes from an element that a walk delivered, so no lookup by name is needed. 0 means
// no element.
bool CUIHtmlView::SetTextOfElement(const CHtmlElement& element, const QString& text)
{
    if (element.handle == 0 || m_document == EDocument::None)
        return false;
    return RunDom("setTextOf", QJsonArray{element.handle, text}).toBool();
}

QString CUIHtmlView::GetElementText(const QString& name, int index, bool useIndex)
{
    return GetProperty("text", name, index, useIndex);
}

QString CUIHtmlView::GetElementHtml(const QString& name, int index, bool useIndex)
{
    return GetProperty("html", name, index, useIndex);
}

// Form fields ---------------------------------------------------------------------------------------------------

bool CUIHtmlView::SetInputText(const QString& name, const QString& value, int, bool useIndex)
{
    if (m_document == EDocument::None)
        return false;
    // The script gets the flag but not the index, which is why that parameter has no name here.
    return RunDom("setInputText", QJsonArray{m_document == EDocument::Detached, name, useIndex, value}).toBool();
}

QString CUIHtmlView::GetInputText(const QString& name, bool useIndex)
{
    if (m_document == EDocument::None)
        return QString();
    return RunDom("getInputText", QJsonArray{m_document == EDocument::Detached, name, useIndex}).toString();
}

bool CUIHtmlView::SetCheckState(const QString& name, bool checked, int, bool useIndex)
{
    if (m_document == EDocument::None)
        return false;
    return RunDom("setCheck", QJsonArray{m_document == EDocument::Detached, name, useIndex, checked}).toBool();
}

// False means either unchecked or not found. The value is written in the first case too and stays
// untouched in the second.
bool CUIHtmlView::GetCheckState(const QString& name, QString& value, int, bool useIndex)
{
    if (m_document == EDocument::None)
        return false;
    const QVariantMap state = RunDom("getCheck", QJsonArray{m_document == EDocument::Detached, name, useIndex}).toMap();
    if (state.isEmpty())
        return false;
    value = state.value(QStringLiteral("value")).toString();
    return state.value(QStringLiteral("checked")).toBool();
}

bool CUIHtmlView::CheckRadioByValue(const QString& name, bool, const QString& value)
{
    if (m_document == EDocument::None)
        return false;
    return RunDom("checkByValue", QJsonArray{m_document == EDocument::Detached, name, value}).toBool();
}

// A null value reaches the script as null, an empty one as an empty text.
bool CUIHtmlView::AddSelectOption(const QString& name, const QString& text, const QString& value, bool selectIt,
                                  int index, bool useIndex)
{
    if (m_document == EDocument::None)
        return false;
    return RunDom("addOption",
                  QJsonArray{m_document == EDocument::Detached, name, useIndex ? index : -1, text, NullableText(value),
                             selectIt})
        .toBool();
}

// Text or value may be null to leave that one out; SetFormField, for instance, passes no value.
bool CUIHtmlView::SelectOption(const QString& name, const QString& text, const QString& value, int index, bool useIndex)
{
    if (m_document == EDocument::None)
        return false;
    return RunDom("selectOption",
                  QJsonArray{m_document == EDocument::Detached, name, useIndex ? index : -1, NullableText(text),
                             NullableText(value)})
        .toBool();
}

bool CUIHtmlView::GetSelectedOption(const QString& name, QString& text, QString& value, int index, bool useIndex)
{
    if (m_document == EDocument::None)
        return false;
    const QVariantMap option =
        RunDom("getSelected", QJsonArray{m_document == EDocument::Detached, name, useIndex ? index : -1}).toMap();
    // An empty map means there was no answer or no selection; text and value then keep what the
    // caller put in them.
    if (option.isEmpty())
        return false;
    text = option.value(QStringLiteral("text")).toString();
    value = option.value(QStringLiteral("value")).toString();
    return true;
}

// Picks the setter by the HTML type of the field. For boxes and radio buttons just the exact text
// "true" checks; an unknown type returns false.
bool CUIHtmlView::SetFormField(const QString& name, const QString& type, const QString& value, int index, bool useIndex)
{
    if (type == u"text")
        return SetInputText(name, value, index, useIndex);
    if (type == u"select-one")
        return SelectOption(name, value, QString(), index, useIndex);
    if (type == u"checkbox" || type == u"radio")
        return SetCheckState(name, value == u"true", index, useIndex);
    return false;
}

QString CUIHtmlView::GetFormField(const QString& name, const QString& type, int index, bool useIndex)
{
    if (type == u"text")
        return GetInputText(name, useIndex);
    if (type == u"select-one") {
        QString text;
        QString value;
        return GetSelectedOption(name, text, value, index, useIndex) ? text : QString();
    }
    if (type == u"checkbox" || type == u"radio") {
        // Returns the value of the box whether or not it is checked; the state itself is not
        // reported here.
        QString value;
        GetCheckState(name, value, index, useIndex);
        return value;
    }
    return QString();
}

// Walks ---------------------------------------------------------------------------------------------------------

bool CUIHtmlView::WalkDocument(const CHtmlDocumentRef& document, const QString& tagName)
{
    // Fetches the whole list of elements in one script run and then calls the handler for each by
    // its tag. A null tag name asks for elements of all tags. The list is a copy, so handlers may
    // change the page during the walk.
    if (m_document == EDocument::None)
        return false;
    bool answered = false;
    const QVariant list =
        RunDom("walk", QJsonArray{document.detached, PathJson(document.framePath), NullableText(tagName)}, &answered);
    // A timeout and the script's own "error" answer are shown to the user; a null list ends the
    // walk quietly.
    if (!answered || list.toString() == u"error") {
        ShowTopMostMessageBox(QStringLiteral("Internal Error"), EMessageBoxIcon::Error);
        return false;
    }
    if (list.isNull())
        return false;
    QPointer<CUIHtmlView> alive(this);
    for (const QVariant& item : list.toList()) {
        const CHtmlElement element = ElementFromJson(item.toMap());
        if (element.tagName == u"OBJECT") {
            OnObjectElement(element);
            continue;
        }
        // The handler's answer decides whether the walk goes on. Object elements are handled above
        // and have no such say.
        bool goOn = true;
        if (element.tagName == u"IMG")
            goOn = OnImageElement(element);
        else if (element.tagName == u"A")
            goOn = OnAnchorElement(element);
        else
            goOn = OnOtherElement(element);
        if (!alive)
            return false;
        // Stopping early still counts as success, so the walks that include frames go on with the
        // frames after it.
        if (!goOn)
            break;
    }
    return true;
}

// A timeout gives 0, so the callers then simply visit no frames.
int CUIHtmlView::FrameCount(const CHtmlDocumentRef& document)
{
    return RunDom("frameCount", QJsonArray{document.detached, PathJson(document.framePath)}).toInt();
}

bool CUIHtmlView::EnumDocumentTags(const CHtmlDocumentRef& document, const QString& tagName)
{
    return WalkDocument(document, tagName);
}

bool CUIHtmlView::EnumDocumentElements(const CHtmlDocumentRef& document)
{
    return WalkDocument(document, QString());
}

// Visits the document before its frames and goes down each frame fully before the next: [], [0],
// [0, 0], [1]. Results of the frames are ignored, so one that cannot be walked does not stop the
// others.
bool CUIHtmlView::EnumTagsWithFrames(const CHtmlDocumentRef& document, const QString& tagName)
{
    QPointer<CUIHtmlView> alive(this);
    if (!EnumDocumentTags(document, tagName) || !alive)
        return false;
    // Counted after the walk, because its handlers may have changed the page.
    const int frames = FrameCount(document);
    for (int i = 0; i < frames && alive; ++i)
        EnumTagsWithFrames(document.Frame(i), tagName);
    return true;
}

// The same order as EnumTagsWithFrames, but without a tag filter.
bool CUIHtmlView::EnumElementsWithFrames(const CHtmlDocumentRef& document)
{
    QPointer<CUIHtmlView> alive(this);
    if (!EnumDocumentElements(document) || !alive)
        return false;
    const int frames = FrameCount(document);
    for (int i = 0; i < frames && alive; ++i)
        EnumElementsWithFrames(document.Frame(i));
    return true;
}

bool CUIHtmlView::EnumParsedTags(const QString& tagName)
{
    return m_document != EDocument::None && EnumTagsWithFrames(GetCurrentDocument(), tagName);
}

bool CUIHtmlView::EnumParsedElements()
{
    return m_document != EDocument::None && EnumElementsWithFrames(GetCurrentDocument());
}

QString CUIHtmlView::GetPageSource()
{
    // A busy view gives an empty text rather than the source of a half-loaded page.
    if (IsBusy() || m_document == EDocument::None)
        return QString();
    CWaitCursor wait;
    return RunDom("source", QJsonArray{m_document == EDocument::Detached}).toString();
}

// Browser commands ----------------------------------------------------------------------------------------------

bool CUIHtmlView::OnBrowserCommand(int commandId)
{
    // False leaves the command to others: ids outside the browser range and a view without a page
    // are not handled here.
    if (commandId < kFirstBrowserCommand || commandId > kLastBrowserCommand || !m_site)
        return false;
    // The font ids run without gaps, so the distance from the smallest is the index into
    // kTextSizeZoom.
    if (commandId >= ID_WEB_FONT_SMALLEST && commandId <= ID_WEB_FONT_LARGEST) {
        SetTextSize(commandId - ID_WEB_FONT_SMALLEST);
        return true;
    }
    switch (commandId) {
    case ID_WEB_BACK:
        // The command counts as handled even when there is nowhere to go back to.
        if (m_canGoBack)
            m_site->Page().Trigger(browser::CWebPage::EAction::Back);
        return true;
    case ID_WEB_FORWARD:
        if (m_canGoForward)
            m_site->Page().Trigger(browser::CWebPage::EAction::Forward);
        return true;
    case ID_WEB_HOME: Navigate2(kBlankPage); return true;
    case ID_WEB_REFRESH: m_site->Page().Trigger(browser::CWebPage::EAction::Reload); return true;
    case ID_WEB_STOP: m_site->Page().Trigger(browser::CWebPage::EAction::Stop); return true;
    case ID_WEB_SEARCH: Navigate2(QString::fromLatin1(kSearchHomePage)); return true;
    case ID_WEB_FAVORITES: ToggleFavorites(); return true;
    case ID_WEB_PRINT: Print(true); return true;
    // Steps to the next size, or to the previous one while Ctrl is held.
    case ID_WEB_FONT: NextTextSize(QGuiApplication::keyboardModifiers() & Qt::ControlModifier); return true;
    case ID_WEB_VIEWSOURCE: ViewSource(); return true;
    case ID_WEB_INTERNET_OPTIONS: ShowInternetOptions(); return true;
    case ID_WEB_FIND: ShowFind(); return true;
    case ID_WEB_SAVE: SaveAs(); return true;
    case ID_WEB_PROPERTIES: ShowProperties(); return true;
    default: return false;
    }
}

bool CUIHtmlView::IsBrowserCommandEnabled(int commandId) const
{
    switch (commandId) {
    case ID_WEB_BACK: return m_canGoBack;
    case ID_WEB_FORWARD: return m_canGoForward;
    // The command makes sense only once a handler has been set.
    case ID_WEB_INTERNET_OPTIONS: return bool(InternetOptionsHandler());
    default: return true;
    }
}

bool CUIHtmlView::IsBrowserCommandChecked(int commandId) const
{
    return commandId >= ID_WEB_FONT_SMALLEST && commandId <= ID_WEB_FONT_LARGEST &&
        GetTextSize() == commandId - ID_WEB_FONT_SMALLEST;
}

// The zoom is the only record of the size, so the nearest step is looked up each time. The strict
// comparison picks the lower step on a tie.
int CUIHtmlView::GetTextSize() const
{
    if (!m_site)
        return 2;
    const double zoom = m_site->Page().ZoomFactor();
    int nearest = 0;
    for (int i = 1; i < kTextSizeCount; ++i) {
        if (std::abs(kTextSizeZoom[i] - zoom) < std::abs(kTextSizeZoom[nearest] - zoom))
            nearest = i;
    }
    return nearest;
}

// An index outside the table is ignored, so it is not read beyond its end.
void CUIHtmlView::SetTextSize(int size)
{
    if (m_site && size >= 0 && size < kTextSizeCount)
        m_site->Page().SetZoomFactor(kTextSizeZoom[size]);
}

// Wraps at both ends: backwards from 0 gives the last size, and forwards from the last gives 0.
void CUIHtmlView::NextTextSize(bool backwards)
{
    int size = GetTextSize() + (backwards ? -1 : 1);
    if (size < 0)
        size = kTextSizeCount - 1;
    else if (size >= kTextSizeCount)
        size = 0;
    SetTextSize(size);
}

void CUIHtmlView::PrintPreview()
{
    Print(true);
}

void CUIHtmlView::Print(bool prompt)
{
    if (!m_site)
        return;
    // Pages are printed to PDF files: the engine prints no other way without a print system.
    QString path = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) + QStringLiteral("/page.pdf");
    // Without a prompt the file goes to page.pdf in the documents folder. With one, that path is
    // the suggestion and an empty answer means cancelled.
    if (prompt) {
        path = QFileDialog::getSaveFileName(this, QString(), path, QStringLiteral("PDF (*.pdf)"));
        if (path.isEmpty())
            return;
    }
    CWaitCursor wait;
    m_site->Page().PrintToPdf(path);
}

void CUIHtmlView::SaveAs()
{
    if (!m_site)
        return;
    const QString path = QFileDialog::getSaveFileName(this, QString(), QString(), QStringLiteral("HTML (*.html)"));
    if (!path.isEmpty())
        m_site->Page().SaveComplete(path);
}

void CUIHtmlView::ShowProperties()
{
    if (!m_site)
        return;
    QMessageBox::information(this, QStringLiteral("Properties"),
                             m_site->Page().Title() + QStringLiteral("\n") + m_site->Page().Url().toString());
}

void CUIHtmlView::ViewSource()
{
    ExecBrowserCommand(2);
}

void CUIHtmlView::ShowFind()
{
    ExecBrowserCommand(1);
}

// 1 finds text, 2 shows the source and 3 opens the options. True means the command is known and
// was started, even if the user then cancels the input box.
bool CUIHtmlView::ExecBrowserCommand(int command)
{
    if (!m_site)
        return false;
    if (command == 1) {
        const QString text = QInputDialog::getText(this, QStringLiteral("Find"), QStringLiteral("Find what:"));
        if (!text.isEmpty())
            m_site->Page().FindText(text);
        return true;
    }
    if (command == 2) {
        QPointer<CUIHtmlView> alive(this);
        // The source arrives later through the callback, so the view may be gone by then and is
        // tested first.
        m_site->Page().ToHtml([alive](const QString& html) {
            if (!alive)
                return;
            // Has no parent, so it stays open when the view closes; the attribute deletes it when
            // it is closed itself.
            auto* source = new QPlainTextEdit;
            source->setAttribute(Qt::WA_DeleteOnClose);
            source->setReadOnly(true);
            source->setPlainText(html);
            source->setWindowTitle(alive->GetLocationUrl());
            source->resize(700, 500);
            source->show();
        });
        return true;
    }
    if (command == 3 && InternetOptionsHandler()) {
        // A copy: the handler may run a dialog during which another handler is set.
        const COptionsHandler handler = InternetOptionsHandler();
        handler(this);
        return true;
    }
    return false;
}

// Returns the handler it replaces, so that a caller can put it back later.
CUIHtmlView::COptionsHandler CUIHtmlView::SetInternetOptionsHandler(COptionsHandler handler)
{
    return std::exchange(InternetOptionsHandler(), std::move(handler));
}

void CUIHtmlView::ShowInternetOptions()
{
    // No wait cursor here: the handler's window is one a person works in.
    ExecBrowserCommand(3);
}

// Shows the folder list in place of the page. The list is made on first use and then kept, and
// OnBeforeNavigate2 switches back when a page is opened. An empty folder name just brings the list
// up.
void CUIHtmlView::ShowFolder(const QString& folder)
{
    if (!m_folderList) {
        m_folderList = new CIEShellListCtrl(this);
        // A favourites folder is browsed: its sub-folders and the way back up are rows too.
        m_folderList->SetContentFlags(CIEShellListCtrl::kListFolders | CIEShellListCtrl::kListFiles);
        m_folderList->SetParentRow(true);
        m_folderList->hide();
    }
    SwitchView(m_folderList, this);
    LayOutChildren();
    if (!folder.isEmpty()) {
        m_folderList->ShowFolder(folder);
        m_folderList->SetThumbnailView();
    }
}

// Hides the pane if it is visible anywhere in the process, even beside another view; otherwise
// moves it to this view and shows it over the left part of the browser area.
void CUIHtmlView::ToggleFavorites()
{
    if (g_favoritesPane && g_favoritesPane->isVisible()) {
        // A pane whose favourites are being updated stays.
        if (!g_favoritesPane->GetTree()->IsUpdating())
            HideFavorites();
        return;
    }
    if (!m_browserFrame)
        return;
    const QRect place = m_browserFrame->geometry();
    // The integer division comes first: a width of 850 gives 8 times the percentage, and the
    // remaining 50 pixels do not count.
    const QSize size(place.width() / 100 * kFavoritesPaneWidthPercent, place.height());
    if (!g_favoritesPane) {
        g_favoritesPane = new CDlgFavorites(this);
        g_favoritesPane->SetViewWindow(GetSafeHwnd());
    } else if (g_favoritesPane->parentWidget() != this) {
        // Changing the parent hides a widget in Qt, so the show below is needed for a moved pane
        // as well.
        g_favoritesPane->setParent(this);
        g_favoritesPane->SetViewWindow(GetSafeHwnd());
    }
    g_favoritesPane->setGeometry(QRect(place.topLeft(), size));
    // Counted once for each view however often it shows the pane, to match the single decrement in
    // the destructor.
    if (!m_usesFavorites) {
        m_usesFavorites = true;
        ++g_favoritesUsers;
    }
    {
        // A dialog that shows hands a focus-in to its window's focus widget, which may be this view: that
        // focus-in must not hide the pane it is showing.
        const bool showing = g_showingFavorites;
        // The old value is restored rather than false, so a nested show does not end the
        // protection too early.
        g_showingFavorites = true;
        g_favoritesPane->show();
        g_showingFavorites = showing;
    }
    g_favoritesPane->raise();
    g_favoritesPane->setFocus();
}

// Called on each focus-in of the view as well as by the toggle. A pane set to stay open or one
// being updated is left alone.
void CUIHtmlView::HideFavorites()
{
    if (g_showingFavorites)
        return;
    if (g_favoritesPane && g_favoritesPane->isVisible() && !g_favoritesPane->IsKeepOpen() &&
        !g_favoritesPane->GetTree()->IsUpdating()) {
        g_favoritesPane->hide();
        // Otherwise the focus would be lost with the hidden pane.
        if (QWidget* shown = GetShownWindow())
            shown->setFocus();
    }
}

// Null before the first use and after the pane has been deleted, since it is read from a QPointer.
CDlgFavorites* CUIHtmlView::GetFavoritesPane()
{
    return g_favoritesPane;
}

int CUIHtmlView::GetFavoritesUsers()
{
    return g_favoritesUsers;
}

// Host questions ------------------------------------------------------------------------------------------------

HRESULT CUIHtmlView::HostShowContextMenu(int, int x, int y)
{
    // Builds the popup from the menu id set by SetContextMenu and shows it at the given screen
    // position. E_NOTIMPL means that no menu was shown.
    if (m_contextMenuId == 0)
        return E_NOTIMPL;
    auto* popup = new QMenu(this);
    popup->setAttribute(Qt::WA_DeleteOnClose);
    // LoadMenuResource fills the menu; on failure it was not shown, so nothing would close it and
    // it is deleted by hand.
    if (!LoadMenuResource(m_contextMenuId, *popup)) {
        delete popup;
        return E_NOTIMPL;
    }
    if (!m_menuTarget)
        m_menuTarget = GetSafeHwnd();
    // A copy goes into the connections, so a command reaches the window that was the target when
    // the menu opened.
    const win::HWND target = m_menuTarget;
    for (QAction* action : popup->actions()) {
        // Separators and other entries without a command id send nothing.
        const win::UINT id = GetActionCommandId(action);
        if (id != 0)
            connect(action, &QAction::triggered, popup,
                    [target, id] { win::SendMessage(target, win::WM_COMMAND, win::WPARAM(id), 0); });
    }
    // Returns at once, so the caller is not held while the menu is open. The menu deletes itself
    // when closed.
    popup->popup(QPoint(x, y));
    return S_OK;
}

HRESULT CUIHtmlView::HostShowMessage(const QString&)
{
    return E_NOTIMPL;
}

// With this answer HostShowContextMenu drops the menu and returns E_NOTIMPL.
bool CUIHtmlView::LoadMenuResource(win::UINT, QMenu&)
{
    return false;
}

void CUIHtmlView::ShowScriptError(const QString& message, int line, const QString& source)
{
    auto* box = new QMessageBox(QMessageBox::Warning, QStringLiteral("Script Error"),
                                QStringLiteral("%1\n\nLine: %2\nURL: %3").arg(message).arg(line).arg(source),
                                QMessageBox::Ok, this);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setObjectName(QStringLiteral("ScriptErrorBox"));
    // open does not block, so the page goes on running while the message is up; the box deletes
    // itself when closed.
    box->open();
}

// Window --------------------------------------------------------------------------------------------------------

win::LRESULT CUIHtmlView::WindowProc(const win::Message& msg)
{
    switch (msg.message) {
    // The low 16 bits of wParam hold the command id. 1 is returned if the view handled it, else 0.
    case win::WM_COMMAND: return OnBrowserCommand(int(msg.wParam & 0xFFFF)) ? 1 : 0;
    case WM_UIHTML_NAVIGATEURL:
        // wParam points at the sender's string, so this message has to be sent, not posted: the
        // string must exist until the call returns.
        if (const auto* url = reinterpret_cast<const QString*>(msg.wParam)) {
            Navigate2(*url);
            if (QWidget* shown = GetShownWindow())
                shown->setFocus();
        }
        return 1;
    case WM_UIHTML_SHOWFOLDER: {
        const auto* folder = reinterpret_cast<const QString*>(msg.wParam);
        // A null pointer is allowed and shows the list without changing its folder.
        ShowFolder(folder ? *folder : QString());
        return 1;
    }
    default: return 0;
    }
}

void CUIHtmlView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    LayOutChildren();
}

// The view does not keep the focus: it closes the favourites pane and passes the focus to the page
// or the folder list, whichever is shown.
void CUIHtmlView::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    HideFavorites();
    if (QWidget* shown = GetShownWindow())
        shown->setFocus();
}

// Puts the bar at the top and gives the rest to the browser frame and the folder list alike. Both
// get the same place, as they take turns being shown.
void CUIHtmlView::LayOutChildren()
{
    int top = 0;
    if (m_browserBar) {
        const int height = std::max(m_browserBar->sizeHint().height(), kBarBandHeight);
        m_browserBar->setGeometry(0, 0, width(), height);
        top = height;
    }
    // A view lower than its bar would give a negative height, so it is held at 0.
    const QRect place(0, top, width(), std::max(0, height() - top));
    if (m_browserFrame)
        m_browserFrame->setGeometry(place);
    if (m_folderList)
        m_folderList->setGeometry(place);
}
