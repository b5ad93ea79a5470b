// Loads the browser module with the first page. The shared graphics context the engine draws with is made first
// (PrepareBrowserGraphics): loaded after the application object, the engine finds it set and makes none of its own.
#include "uiframework/browser/web_engine.h"

#include <cstdio>
#include <dlfcn.h>
#include <mutex>
#include <string>
#include <thread>
#include <utility>

#include <QtCore/QCoreApplication>
#include <QtCore/QTimer>

#include "core/system/shell_open.h"
#include "platform/modules/module_file.h"
#include "uiframework/browser/browser_constants.h"
#include "uiframework/browser/browser_profile.h"

namespace browser {

namespace {

constexpr const char* kModuleFile = "libkvbrowser.so";

struct CLoadedEngine
{
    bool tried = false;
    CWebEngine* engine = nullptr;
    QString error;
};

CLoadedEngine& Loaded()
{
    static CLoadedEngine loaded;
    return loaded;
}

// The module's libraries mapped and relocated on a thread of their own, which is most of their loading; the
// engine itself starts only in Load, on the UI thread. The thread is waited for before the module is used and when
// the application object goes, before anything of Qt is torn down under the libraries still starting.
class CPreload;
CPreload& Preload();

class CPreload
{
public:
    ~CPreload() { Wait(); }
    void Start(const std::string& path)
    {
        const std::lock_guard lock(m_mutex);
        if (m_started)
            return;
        m_started = true;
        qAddPostRoutine([] { Preload().Wait(); });
        m_thread = std::thread([path] { dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE); });
    }
    void Wait()
    {
        const std::lock_guard lock(m_mutex);
        m_started = true;
        if (m_thread.joinable())
            m_thread.join();
    }

private:
    std::mutex m_mutex;
    std::thread m_thread;
    bool m_started = false;
};

CPreload& Preload()
{
    static CPreload preload;
    return preload;
}

void Load(CLoadedEngine& loaded)
{
    Preload().Wait();
    PrepareBrowserGraphics();
    const std::string path = ModuleFile("KV_BROWSER_MODULE", kModuleFile);
    // The module stays loaded for the rest of the run: its windows and profile live until the very end.
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    CWebEngineSetup setup;
    for (const char* scheme : kPrivateSchemes)
        setup.privateSchemes.append(QByteArray(scheme));
    setup.openExternally = [](const QUrl& url) { ShellOpenEx(url.toString()); };
    // Without a graphics processor every flush of a window holding a page would compose the whole window through
    // the software renderer; the pages are drawn in software instead, unless the person chose Qt Quick's way.
    if (BrowserGraphicsInSoftware() && !qEnvironmentVariableIsSet("QT_QUICK_BACKEND") &&
        !qEnvironmentVariableIsSet("QSG_RHI_BACKEND")) {
        setup.softwareScene = true;
        std::fprintf(stderr, "%s\n", kPagesInSoftwareLine);
    }
    if (!handle) {
        const char* reason = dlerror();
        loaded.error = QString::fromLocal8Bit(reason ? reason : (path + ": cannot be loaded").c_str());
    } else if (auto entry = reinterpret_cast<WebEngineEntry>(dlsym(handle, KV_WEB_ENGINE_ENTRY)); !entry) {
        loaded.error = QString::fromStdString(path + ": no " KV_WEB_ENGINE_ENTRY " in it");
    } else if (!(loaded.engine = entry(kWebEngineVersion, &setup))) {
        loaded.error = QString::fromStdString(path + ": built for another version of the program");
    }
    if (!loaded.engine)
        std::fprintf(stderr, "KvStreamer: the web browser module could not be loaded: %s\n", qPrintable(loaded.error));
}

} // namespace

CWebEngine* WebEngine()
{
    CLoadedEngine& loaded = Loaded();
    if (!loaded.tried) {
        loaded.tried = true;
        Load(loaded);
    }
    return loaded.engine;
}

void PreloadWebEngine()
{
    // Once the event loop runs, not at once: the loader stays locked while the libraries load, and a thread or a
    // plug-in that the start still makes would wait for it (the online directory's thread waited 40 ms).
    static bool asked = false;
    if (std::exchange(asked, true) || !QCoreApplication::instance())
        return;
    QTimer::singleShot(0, QCoreApplication::instance(), [] {
        if (!Loaded().tried)
            Preload().Start(ModuleFile("KV_BROWSER_MODULE", kModuleFile));
    });
}

QString WebEngineError()
{
    WebEngine();
    return Loaded().error;
}

bool WebEngineLoaded()
{
    return Loaded().engine != nullptr;
}

void WebEngineProxyChanged()
{
    if (CWebEngine* engine = Loaded().engine)
        engine->ProxyChanged();
}

} // namespace browser
