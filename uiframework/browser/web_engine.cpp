// Loads the browser module with the first page. The shared graphics context the engine draws with is made first
// (PrepareBrowserGraphics): loaded after the application object, the engine finds it set and makes none of its own.
#include "uiframework/browser/web_engine.h"

#include <cstdio>
#include <dlfcn.h>
#include <string>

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

void Load(CLoadedEngine& loaded)
{
    PrepareBrowserGraphics();
    const std::string path = ModuleFile("KV_BROWSER_MODULE", kModuleFile);
    // The module stays loaded for the rest of the run: its windows and profile live until the very end.
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    CWebEngineSetup setup;
    for (const char* scheme : kPrivateSchemes)
        setup.privateSchemes.append(QByteArray(scheme));
    setup.openExternally = [](const QUrl& url) { ShellOpenEx(url.toString()); };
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

QString WebEngineError()
{
    WebEngine();
    return Loaded().error;
}

bool WebEngineLoaded()
{
    return Loaded().engine != nullptr;
}

} // namespace browser
