// The embedded browser engine behind a small interface. The engine (Qt WebEngine, about ninety libraries and a
// graphics context of its own) lives in the module libkvbrowser.so, which the program loads when its first page is
// made, not at start; the module links nothing of ours and sees the program only through CWebPageHost.
//
// A page is the engine's page and the window that shows it, made in one go. Every question the engine asks about a
// page (may this navigation go on, a new window, an alert, a context menu, a download) and every change it reports
// goes to the page's host, on the UI thread.
#pragma once

#include <functional>

#include <QtCore/QList>
#include <QtCore/QPoint>
#include <QtCore/QString>
#include <QtCore/QUrl>
#include <QtCore/QVariant>

class QWidget;

namespace browser {

// What the engine knew of the place a context menu was asked for.
struct CContextRequest
{
    QPoint position; // in the browser window, device-independent pixels
    QUrl linkUrl;
    bool image = false;
    QString selectedText;
};

struct CHistoryEntry
{
    QString title;
    QUrl url;
};

class CWebPage;

class CWebPageHost
{
public:
    enum class ELoad { Started, Succeeded, Failed };

    virtual bool AcceptNavigation(const QUrl& url, bool mainFrame) = 0;
    // An error-level console message of the page.
    virtual void ConsoleError(const QString& message, int line, const QString& source) = 0;
    // The page a new window is to show in; null with `cancel` false lets the new window go to the user's browser.
    virtual CWebPage* NewWindow(bool& cancel) = 0;
    // True when the program showed the alert itself.
    virtual bool Alert(const QString& message) = 0;
    // A context menu asked for at `screen`; ShowStandardContextMenu shows the engine's own.
    virtual void ContextMenu(const QPoint& screen) = 0;
    // A download the page asks for: the folder to save it in, or a null text to cancel it. The page may be gone
    // when this answers.
    virtual QString DownloadFolder() = 0;

    virtual void LoadingChanged(ELoad state, const QUrl& url) = 0;
    virtual void LoadProgress(int percent) = 0;
    virtual void TitleChanged(const QString& title) = 0;
    virtual void LinkHovered(const QString& url) = 0;
    virtual void UrlChanged() = 0;

protected:
    ~CWebPageHost() = default;
};

class CWebPage
{
public:
    enum class EAction { Back, Forward, Reload, Stop };

    virtual ~CWebPage() = default;

    // The window showing the page.
    virtual QWidget* Window() const = 0;
    virtual void Load(const QUrl& url) = 0;
    virtual void SetHtml(const QString& html, const QUrl& base) = 0;
    virtual QString Title() const = 0;
    virtual QUrl Url() const = 0;
    // In the page's isolated world (`ownWorld`) or its main world; `done` (may be empty) gets the value later.
    virtual void RunScript(const QString& script, bool ownWorld, std::function<void(const QVariant&)> done) = 0;
    virtual void Trigger(EAction action) = 0;
    virtual bool CanGoBack() const = 0;
    virtual bool CanGoForward() const = 0;
    // At most `count` entries before (`back`) or after the current page, nearest last for back.
    virtual QList<CHistoryEntry> History(bool back, int count) const = 0;
    // Goes to the entry `index` of History(back, count).
    virtual void GoToHistory(bool back, int count, int index) = 0;
    virtual double ZoomFactor() const = 0;
    virtual void SetZoomFactor(double factor) = 0;
    virtual void PrintToPdf(const QString& path) = 0;
    virtual void SaveComplete(const QString& path) = 0;
    virtual void FindText(const QString& text) = 0;
    virtual void ToHtml(std::function<void(const QString&)> done) const = 0;
    // The last context menu's place; false when the engine asked for none.
    virtual bool LastContextRequest(CContextRequest& request) const = 0;
    virtual void ShowStandardContextMenu(const QPoint& screen) = 0;
};

struct CWebPageOptions
{
    bool loadImages = true;
    bool runScripts = true;
    // Run in the main world of every document and frame as it is created.
    QString documentScript;
};

class CWebEngine
{
public:
    // A page shown in a window that is a child of `parent`. Kept as long as the caller deletes it not.
    virtual CWebPage* NewPage(CWebPageHost* host, QWidget* parent, const CWebPageOptions& options) = 0;
    // The application proxy (QNetworkProxy::applicationProxy) changed: the pages' next requests go through the new
    // one. (The engine reads it again only when a request asks, and that request still goes the old way.)
    virtual void ProxyChanged() = 0;

protected:
    ~CWebEngine() = default;
};

// What the program gives the module when it loads it. The schemes are refused by the engine itself, so a link to
// one never reaches the network; `openExternally` takes a new window's address nobody showed. `softwareScene`: the
// views draw their pages into the window's own image rather than composing the whole window through OpenGL, which
// without a graphics processor costs far more than it saves.
struct CWebEngineSetup
{
    QList<QByteArray> privateSchemes;
    std::function<void(const QUrl&)> openExternally;
    bool softwareScene = false;
};

constexpr int kWebEngineVersion = 3;
// Written to the standard error output when the pages are drawn in software.
constexpr char kPagesInSoftwareLine[] = "KvStreamer found no graphics processor: its web pages are drawn in software.";
using WebEngineEntry = CWebEngine* (*)(int version, const CWebEngineSetup* setup);
#define KV_WEB_ENGINE_ENTRY "kv_web_engine"

// The engine, the module loaded on the first call (from KV_BROWSER_MODULE, else libkvbrowser.so beside the running
// program); null when it could not be loaded, WebEngineError saying why. UI thread only, after the application
// object exists.
CWebEngine* WebEngine();
QString WebEngineError();
// Starts loading the module's libraries on a thread of its own once the event loop runs, for a page that will be
// made soon; the engine itself starts with the first WebEngine call.
void PreloadWebEngine();
bool WebEngineLoaded();
// Tells a loaded engine that the application proxy changed (an engine made later takes it as it starts).
void WebEngineProxyChanged();

} // namespace browser
