// The framework's browser view: an embedded browser (the browser module, web_engine.h) whose every navigation and
// document event is offered to the view's owners first, with a body style for generated pages, the document and
// script operations the program's HTML windows keep their pages up to date with, the browser commands, the
// favourites pane and a folder list that can take the page's place.
//
// Owners: each event goes, as a sent message, first to the nearest ancestor window that is a message target, then
// to the application's main window; the first non-zero answer wins (NotifyOwner). Exactly 1 to
// WM_UIHTML_BEFORENAVIGATE cancels the navigation.
//
// Documents: the operations work on the view's current document, which is the loaded page once it is complete, or
// a document parsed from text (WriteHtmlDocument, ParseHtmlDocument); every navigation that is let pass drops it.
// Without one they answer false or empty. Elements are found by id or name (see FindElement in html_dom_script);
// a missing element never stands for another one.
//
// Waiting: the page runs in another process and answers scripts later. An operation whose caller needs the answer
// at once waits for it in a nested event loop (WaitWithMessageLoop, so owners' messages and timers keep running
// meanwhile) for at most kScriptWaitMs, a page load for at most kLoadWaitMs; each operation says so below. A page
// that does not answer in that time counts as a failure. ExecScriptAsync takes a callback instead, and the Post
// setters hand the page a change without reading its answer: callers that must not let other messages in while
// they run (a stream's message, whose stream a message let in could close) use those.
//
// UI thread only. The view may be destroyed by an owner while one of its operations waits: the operation then
// answers false without touching the view again.
#pragma once

#include <functional>
#include <memory>

#include <QtCore/QList>
#include <QtCore/QMap>
#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtCore/QVariant>
#include <QtWidgets/QWidget>

#include "core/xml/hresult.h"
#include "platform/win/message_target.h"
#include "uiframework/browser/browser_constants.h"
#include "uiframework/browser/web_engine.h"
#include "uiframework/dialog_view.h"

class CDlgFavorites;
class CIEShellListCtrl;
class CUIHtmlViewSite;
class CWebBrowserCoolBar;
class QAction;
class QFrame;
class QMenu;

// A document of the view as the operations address it: the current document, or a frame below it.
struct CHtmlDocumentRef
{
    bool detached = false; // the current document was parsed from text, not loaded
    QList<int> framePath;  // frame indexes from the top document, one per level

    CHtmlDocumentRef Frame(int index) const;
};

// One element met by a walk. What a hook may change later goes through its handle.
struct CHtmlElement
{
    int handle = 0;  // for SetTextOfElement; valid until the view's next walk
    QString tagName; // upper case
    QString id;
    QString name;
    QString url;   // resolved address: href of A, src of IMG and INPUT, data of OBJECT; else empty
    QString text;  // the link text of an A element; else empty
    int width = 0; // of an IMG
    int height = 0;
    QMap<QString, QString> attributes; // names in lower case
};

class CUIHtmlView : public QWidget, public win::CMessageTarget, public CDynamicView
{
    Q_OBJECT
public:
    explicit CUIHtmlView(QWidget* parent = nullptr);
    ~CUIHtmlView() override;

    // Settings; those that shape creation are set between construction and Create.
    void ShowAddressBar(bool show) { m_showBrowserBar = show; }
    void SetBrowserBarAddressBand(bool on);
    void SetBrowserBarLinksBand(bool on);
    void SetBrowserBarHistoryMenus(bool on);
    // Off: menus and alert boxes over pages are the browser's own, whatever the view's host operations say.
    void EnableCustomSite(bool on) { m_ownSite = on; }
    bool IsCustomSiteEnabled() const { return m_ownSite; }
    void SetClientEdge(bool on);
    void SetScrollMode(int mode) { m_scrollMode = mode; }
    void SetShowScriptErrors(bool show);
    // Family (empty: no body style), size and background colour (0xFF000000 keeps the colour set before) of the body
    // of the next generated page that completes.
    void SetBodyFont(const QString& family, int size, win::DWORD color);
    // The menu (LoadMenuResource's id, 0 = the browser's own) shown over pages, whose commands go as WM_COMMAND to
    // `target` (null: this view). Turns the own site on.
    void SetContextMenu(win::UINT menuId, win::HWND target);
    void SetDownloadControlFlags(win::DWORD flags) { m_downloadControl = flags; }
    // The browser window is made once the view is shown and the event loop runs, not in Create: a page shown at
    // start then does not hold up the window it sits in. Until then page operations fail, but a navigation waits
    // for the page.
    void MakeBrowserLater() { m_browserLater = true; }

    // Makes the browser window (and the browser bar when asked) in `parent` at `rect` with control id `id`. Without
    // the browser module the window says so, and every page operation fails.
    virtual bool Create(QWidget* parent, const QRect& rect, int id);
    bool IsCreated() const { return m_browserFrame != nullptr; }

    // Accessors.
    QString GetLastUrl() const { return m_lastUrl; }
    // Waits for the page (kScriptWaitMs) only for a document parsed from text.
    QString GetDocumentTitle();
    QString GetLocationUrl() const;
    bool IsBusy() const { return m_readyState != 0 && m_readyState != 4; }
    int GetReadyState() const { return m_readyState; }
    bool CanGoBack() const { return m_canGoBack; }
    bool CanGoForward() const { return m_canGoForward; }
    bool HasCurrentDocument() const { return m_document != EDocument::None; }
    // The current document; only meaningful while HasCurrentDocument.
    CHtmlDocumentRef GetCurrentDocument() const;
    // The window showing the page (a message in its place when the browser module could not be loaded).
    QWidget* GetBrowserWindow() const { return m_browser; }
    CUIHtmlViewSite* GetSite() const { return m_site; }
    CWebBrowserCoolBar* GetBrowserBar() const { return m_browserBar; }
    CIEShellListCtrl* GetFolderList() const { return m_folderList; }
    win::DWORD GetDownloadControlFlags() const { return m_downloadControl; }

    // Starts a navigation; does not wait.
    void Navigate2(const QString& url);

    // Offers an event to the owners (see the top of this header).
    virtual win::LRESULT NotifyOwner(win::UINT message, win::WPARAM wParam, win::LPARAM lParam);

    // Loading generated HTML. Both wait for the page to finish loading (kLoadWaitMs) and answer whether it did.
    // Without a file name the text becomes the page as a blank document ("about:blank"); with one it is written
    // (UTF-8 with a byte-order mark) under that name in the temporary folder and the view navigates there.
    virtual bool LoadHtml(const QString& html, const QString& fileName = QString());
    virtual bool LoadHtmlFromStream(const QString& html);
    // The same text page started without waiting for it: for callers that a message can reach again while a
    // wait runs (a pop-up that new songs refresh). False when the text is too large to be a page.
    bool StartHtmlFromStream(const QString& html);
    // The text page the view shows replaced by `html` in place, without a new load: the page's process keeps its
    // document and only lays out the new content, and the view reports the document complete as after a load. For
    // text pages without scripts (their scripts would run a second time in the same window); false, with nothing
    // done, when the view shows no text page of its own, is loading, or `html` holds a script.
    bool RewriteHtml(const QString& html);
    // Parse text into a document of its own (no script of it runs), which becomes the current document. Wait
    // (kScriptWaitMs). S_OK or E_FAIL.
    virtual HRESULT WriteHtmlDocument(const QString& html, const QString& url = QString());
    virtual HRESULT ParseHtmlDocument(const QString& html);

    // Scripts, in the page's own world ("JScript", "JavaScript", "ECMAScript" or empty; any other language
    // fails). ExecScript waits (kScriptWaitMs); false while the page loads, without a document, when the script
    // threw or the page did not answer. It runs in the current document, then depth first in every frame below
    // it; the result is that of the last.
    virtual bool ExecScript(const QString& script, const QString& language = QString(), QVariant* result = nullptr);
    virtual bool ExecScriptInDocument(const CHtmlDocumentRef& document, const QString& script,
                                      const QString& language = QString(), QVariant* result = nullptr);
    // Does not wait: `done` (may be empty) gets the outcome later, unless the view is gone by then.
    void ExecScriptAsync(const QString& script, std::function<void(bool ok, const QVariant& result)> done);

    // Element setters and getters. Each waits for the page (kScriptWaitMs). The element is FindElement (name,
    // useIndex ? index : -1); false or empty when it is missing or not of the kind needed. Text arguments are
    // set as text; only the HTML setter takes markup (escape outside text first, EscapeHtml).
    virtual bool SetElementText(const QString& name, const QString& text, int index = 0, bool useIndex = false);
    virtual bool SetElementHtml(const QString& name, const QString& html, int index = 0, bool useIndex = false);
    virtual bool SetElementTitle(const QString& name, const QString& title, int index = 0, bool useIndex = false);
    virtual bool SetImage(const QString& name, const QString& source, int width, int height, int index = 0,
                          bool useIndex = false);
    virtual bool SetImageSource(const QString& name, const QString& source, int index = 0, bool useIndex = false);
    virtual bool SetImageAlt(const QString& name, const QString& text, int index = 0, bool useIndex = false);
    virtual bool SetInputSource(const QString& name, const QString& source, int index = 0, bool useIndex = false);
    virtual bool SetInputAlt(const QString& name, const QString& text, int index = 0, bool useIndex = false);
    virtual bool SetLinkHref(const QString& name, const QString& url, int index = 0, bool useIndex = false);
    virtual bool SetTextOfElement(const CHtmlElement& element, const QString& text);
    virtual QString GetElementText(const QString& name, int index = 0, bool useIndex = false);
    virtual QString GetElementHtml(const QString& name, int index = 0, bool useIndex = false);
    // SetElementText, SetElementHtml and SetImage without waiting: the change is handed to the page and runs
    // after the ones handed to it before; whether the element was there is not learnt. Nothing without a document.
    void PostElementText(const QString& name, const QString& text);
    void PostElementHtml(const QString& name, const QString& html);
    void PostImage(const QString& name, const QString& source, int width, int height);

    // Form fields; each waits (kScriptWaitMs).
    virtual bool SetInputText(const QString& name, const QString& value, int index = 0, bool useIndex = false);
    virtual QString GetInputText(const QString& name, bool useIndex = false);
    virtual bool SetCheckState(const QString& name, bool checked, int index = 0, bool useIndex = false);
    // The check box's or radio button's value attribute goes to `value`; answers its checked state.
    virtual bool GetCheckState(const QString& name, QString& value, int index = 0, bool useIndex = false);
    virtual bool CheckRadioByValue(const QString& name, bool checked, const QString& value);
    // A null `value` adds no value attribute.
    virtual bool AddSelectOption(const QString& name, const QString& text, const QString& value, bool selectIt,
                                 int index = 0, bool useIndex = false);
    // Null texts take no part in the comparison.
    virtual bool SelectOption(const QString& name, const QString& text, const QString& value, int index = 0,
                              bool useIndex = false);
    virtual bool GetSelectedOption(const QString& name, QString& text, QString& value, int index = 0,
                                   bool useIndex = false);
    // Type "text", "select-one", "checkbox" or "radio", compared exactly; a check box is checked by the value
    // "true" exactly.
    virtual bool SetFormField(const QString& name, const QString& type, const QString& value, int index = 0,
                              bool useIndex = false);
    // For a check box or radio button: its value attribute, not its state.
    virtual QString GetFormField(const QString& name, const QString& type, int index = 0, bool useIndex = false);

    // Walks over elements, calling the hooks below for each; a hook answering false ends the walk of that
    // document. Each document's elements are read in one wait (kScriptWaitMs); false when the document is gone or
    // the page did not answer (the walk's "Internal Error" box is shown for a page that failed).
    virtual bool EnumDocumentTags(const CHtmlDocumentRef& document, const QString& tagName);
    virtual bool EnumDocumentElements(const CHtmlDocumentRef& document);
    virtual bool EnumTagsWithFrames(const CHtmlDocumentRef& document, const QString& tagName);
    virtual bool EnumElementsWithFrames(const CHtmlDocumentRef& document);
    virtual bool EnumParsedTags(const QString& tagName);
    virtual bool EnumParsedElements();
    // The body of the current document followed by those of its frames, depth first; empty while the page loads.
    // Waits (kScriptWaitMs).
    QString GetPageSource();

    // Browser commands (see browser_constants.h); answers whether the command is one of them.
    bool OnBrowserCommand(int commandId);
    // Whether the command can run now, and (for the text sizes) whether it is checked.
    bool IsBrowserCommandEnabled(int commandId) const;
    bool IsBrowserCommandChecked(int commandId) const;
    // The text size 0 (smallest) to 4 (largest), read from the page's zoom.
    int GetTextSize() const;
    void SetTextSize(int size);
    // The next text size, wrapping; backwards with Ctrl held (or `backwards`).
    void NextTextSize(bool backwards);
    virtual void PrintPreview();
    virtual void Print(bool prompt);
    virtual void SaveAs();
    virtual void ShowProperties();
    virtual void ViewSource();
    virtual void ShowFind();
    // 1 find, 2 view source, 3 browser options (the handler below); false when nothing runs.
    virtual bool ExecBrowserCommand(int command);
    // The engine has no options window of its own: the program names what Internet Options shows (its connection
    // settings). Without a handler the command is greyed. Answers the previous handler. UI thread.
    using COptionsHandler = std::function<void(QWidget* view)>;
    static COptionsHandler SetInternetOptionsHandler(COptionsHandler handler);
    void ShowInternetOptions();
    // Shows the folder's items in the page's place (the next navigation brings the page back); an empty path
    // only makes the list the shown window.
    virtual void ShowFolder(const QString& folder);
    // Shows or hides the process's favourites pane beside this view's page.
    void ToggleFavorites();
    // Hides the pane unless it is kept open.
    void HideFavorites();
    // The process's favourites pane and the number of views that use it (for tests and the pane).
    static CDlgFavorites* GetFavoritesPane();
    static int GetFavoritesUsers();

    // Host questions; panels override them.
    // The context menu at (x, y) in screen coordinates: S_OK when one was shown, E_NOTIMPL for the browser's own.
    virtual HRESULT HostShowContextMenu(int id, int x, int y);
    // A page's alert box: E_NOTIMPL lets the browser show its own.
    virtual HRESULT HostShowMessage(const QString& text);
    // The popup of menu `menuId`; false when there is no such menu. The program's menus are built by the windows
    // that use them, so the base has none.
    virtual bool LoadMenuResource(win::UINT menuId, QMenu& popup);
    // A script error the page did not handle, while script errors are shown.
    virtual void ShowScriptError(const QString& message, int line, const QString& source);

    // Events of the browser, as the site and the page report them.
    virtual void OnBeforeNavigate2(const QString& url, const QString& targetFrame, bool& cancel);
    virtual void OnDownloadBegin();
    virtual void OnProgressChange(int progress, int maximum);
    virtual void OnStatusTextChange(const QString& text);
    virtual void OnTitleChange(const QString& text);
    virtual void OnCommandStateChange(int command, bool enable);
    // `newView` may be set to the view that is to show the new window.
    virtual void OnNewWindow2(CUIHtmlView*& newView, bool& cancel);
    virtual void OnFileDownload(bool activeDocument, bool& cancel);
    virtual void OnDocumentComplete(const QString& url);
    virtual void OnDocumentReady(const QString& url);
    virtual void SetCanGoBack(bool can) { m_canGoBack = can; }
    virtual void SetCanGoForward(bool can) { m_canGoForward = can; }

    // Hooks of the walks; each answers whether the walk goes on.
    virtual bool OnObjectElement(const CHtmlElement&) { return true; }
    virtual bool OnImageElement(const CHtmlElement&) { return true; }
    virtual bool OnAnchorElement(const CHtmlElement&) { return true; }
    virtual bool OnOtherElement(const CHtmlElement&) { return true; }

    // The page asks for a download: the folder to save it in, or a null text to cancel it.
    QString DownloadFolder();
    // Where the last context menu over the page was asked for; false when none was.
    bool GetContextRequest(browser::CContextRequest& request) const;
    double GetZoomFactor() const;
    // The site's report that a navigation was cancelled (by an owner or by the view's own handling).
    void OnNavigationVetoed(bool mainFrame);

protected:
    win::LRESULT WindowProc(const win::Message& msg) override;
    void resizeEvent(QResizeEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void showEvent(QShowEvent* event) override;
    // The page's window: its cursor stays the busy one while the view is busy, and Alt+D goes nowhere.
    bool eventFilter(QObject* watched, QEvent* event) override;

    // The view's parent window that is a message target, and the frame the view sits in.
    win::HWND GetOwnerWindow() const;
    QWidget* GetParentFrame() const;

private:
    enum class EDocument { None, Live, Detached };

    void MakeBrowser();
    void MakeBrowserWhenIdle();
    void ConnectPage();
    void OnLoadingChanged(browser::CWebPageHost::ELoad state, const QUrl& url);
    void OnLoadFinished(bool ok);
    void DocumentComplete(const QString& url);
    void CaptureDocument();
    void ReleaseDocument();
    void ApplyBodyStyle();
    void UpdateHistoryState();
    void LayOutChildren();
    // The view and its page show the busy cursor (arrow with hourglass) while IsBusy, the usual one otherwise.
    void ShowBusyCursor();

    // Runs `script` and waits for its value (kScriptWaitMs); false when the page did not answer or the view went.
    bool RunAndWait(const QString& script, bool ownWorld, QVariant* value);
    QVariant RunDom(const char* op, const QJsonArray& args, bool* answered = nullptr);
    // Runs a DOM operation without waiting for its answer.
    void PostDom(const char* op, const QJsonArray& args);
    bool SetProperty(const char* what, const QString& name, const QString& value, int index, bool useIndex);
    QString GetProperty(const char* what, const QString& name, int index, bool useIndex);
    bool WalkDocument(const CHtmlDocumentRef& document, const QString& tagName);
    int FrameCount(const CHtmlDocumentRef& document);
    // Starts a load with `start` and waits for its end; answers whether the page loaded.
    bool LoadAndWait(const std::function<void()>& start);

    // Settings.
    bool m_showBrowserBar = true;
    bool m_browserLater = false;
    bool m_browserArmed = false; // a later browser window waits for the loop
    bool m_barAddressBand = true;
    bool m_barLinksBand = true;
    bool m_barHistoryMenus = false;
    bool m_ownSite = true;
    bool m_clientEdge = false;
    int m_scrollMode = 1;
    bool m_showScriptErrors = false;
    QString m_bodyFontFamily;
    win::DWORD m_bodyBackground = 0xFF000000;
    int m_bodyFontSize = 0;
    win::UINT m_contextMenuId = 0;
    win::HWND m_menuTarget = nullptr;
    win::DWORD m_downloadControl;

    // State.
    QFrame* m_browserFrame = nullptr;
    QWidget* m_browser = nullptr;
    QString m_pendingUrl; // a navigation asked for before the browser window was made
    CUIHtmlViewSite* m_site = nullptr;
    CWebBrowserCoolBar* m_browserBar = nullptr;
    CIEShellListCtrl* m_folderList = nullptr;
    bool m_canGoBack = false;
    bool m_canGoForward = false;
    int m_readyState = 0;
    int m_engineReadyState = 0; // what the page last reported
    bool m_loadActive = false;  // a load that was let pass runs
    QString m_title;
    QString m_lastUrl;
    EDocument m_document = EDocument::None;
    bool m_usesFavorites = false;
    // Set while a load this view waits for runs: its end and outcome.
    std::shared_ptr<struct CLoadWait> m_loadWait;
};
