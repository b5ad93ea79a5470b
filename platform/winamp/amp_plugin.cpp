/*
 * Loads DSP and visualisation plug-ins from shared objects and drives module 0 of each through its
 * C function pointers. Load opens the library and has the derived class fetch the module through
 * ReadHeader; Open or Execute then initialises it, and until that succeeds no sample, frame or
 * config call reaches it. The channel number is the second switch: while it is 0, neither samples
 * nor frames go to the module. Free goes back in reverse order: quit, drop the module pointer,
 * close the library.
 */
#include "platform/winamp/amp_plugin.h"

#include <algorithm>
#include <dlfcn.h>

#include <QtCore/QDir>
#include <QtCore/QFile>

namespace winamp {
namespace {

QString DlError(const QString& fallback)
{
    // dlerror hands out a message once and then forgets it, so it is called a single time and its
    // text copied at once.
    const char* text = dlerror();
    return text ? QString::fromLocal8Bit(text) : fallback;
}

// Calls the header export and reads module 0; answers the description, empty with `error` set on refusal.
template <typename Getter, typename Module>
QString ReadModule(void* library, const char* exportName, Module*& module, int& version, QString& error)
{
    // Drops a message left by an earlier call, so that DlError below reports on this lookup alone.
    dlerror();
    auto getter = reinterpret_cast<Getter>(dlsym(library, exportName));
    if (!getter) {
        error = DlError(QStringLiteral("The entry point is missing."));
        return {};
    }
    const auto* header = getter();
    if (!header) {
        error = QStringLiteral("The plug-in gave no header.");
        return {};
    }
    if (header->version < KV_WINAMP_PLUGIN_OLDEST_VERSION || header->version > KV_WINAMP_PLUGIN_VERSION) {
        error = QStringLiteral("The plug-in was made for interface version %1, not %2 to %3.")
                    .arg(header->version)
                    .arg(KV_WINAMP_PLUGIN_OLDEST_VERSION)
                    .arg(KV_WINAMP_PLUGIN_VERSION);
        return {};
    }
    // Copied into a QString because the header's text belongs to the library, while the name may
    // be wanted after it is closed.
    const QString description = header->description ? QString::fromUtf8(header->description) : QString();
    Module* first = header->getModule ? header->getModule(0) : nullptr;
    if (description.isEmpty() || !first) {
        error = QStringLiteral("The plug-in has no description or no module.");
        return {};
    }
    // The outputs are written only after the last check, so a refused library leaves the module
    // pointer and version as they were.
    module = first;
    version = header->version;
    return description;
}

} // namespace

AMPPlugin::~AMPPlugin()
{
    CloseLibrary();
}

int AMPPlugin::Load(const QString& path)
{
    if (m_library)
        return 0;
    m_error.clear();
    dlerror();
    // RTLD_NOW makes an unresolved function fail here instead of in the middle of a later call;
    // RTLD_LOCAL keeps the plug-in's symbols from satisfying references of libraries loaded
    // afterwards.
    void* library = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        m_error = DlError(QStringLiteral("The library could not be loaded."));
        return 0;
    }
    // Stored before the header is read, because CloseLibrary works on m_library and must find the
    // handle when ReadHeader refuses.
    m_library = library;
    const QString name = ReadHeader(library);
    if (name.isEmpty()) {
        CloseLibrary();
        return 0;
    }
    m_name = name;
    m_path = path;
    return int(m_name.size());
}

void AMPPlugin::CloseLibrary()
{
    // The null check lets the base destructor call this again after a derived Free has closed the
    // library.
    if (m_library)
        dlclose(m_library);
    m_library = nullptr;
}

// ---- DSP ----

DSPPlugin::~DSPPlugin()
{
    Free();
}

QString DSPPlugin::ReadHeader(void* library)
{
    return ReadModule<KvDspHeaderGetter>(library, KV_DSP_HEADER_EXPORT, m_module, m_version, m_error);
}

bool DSPPlugin::Open(const KvWinampHost& host)
{
    if (m_open)
        return true;
    if (!m_module || !m_module->modifySamples)
        return false;
    // A module without init counts as started; one with init must answer 0.
    if (m_module->init && m_module->init(m_module, &host) != 0) {
        m_error = QStringLiteral("The plug-in did not start.");
        return false;
    }
    m_open = true;
    return true;
}

void DSPPlugin::Start(std::uint32_t channel)
{
    if (!m_open || channel == m_channel)
        return;
    m_channel = channel;
}

void DSPPlugin::Config()
{
    if (m_open && m_module->config)
        m_module->config(m_module);
}

void DSPPlugin::Free()
{
    if (m_open) {
        // The channel is cleared before quit runs, so ModifySamples turns new calls away from then
        // on.
        Stop();
        if (m_module->quit)
            m_module->quit(m_module);
        m_open = false;
    }
    m_module = nullptr;
    CloseLibrary();
}

int DSPPlugin::ModifySamples(float* samples, int frames, int channels, int rate)
{
    if (!m_open || m_channel == 0)
        return 0;
    return m_module->modifySamples(m_module, samples, frames, channels, rate);
}

// ---- Visualisation ----

VisPlugin::~VisPlugin()
{
    Free();
}

QString VisPlugin::ReadHeader(void* library)
{
    return ReadModule<KvVisHeaderGetter>(library, KV_VIS_HEADER_EXPORT, m_module, m_version, m_error);
}

bool VisPlugin::Execute(const KvWinampHost& host)
{
    if (m_running)
        return true;
    if (!m_module || !m_module->render)
        return false;
    if (m_module->init && m_module->init(m_module, &host) != 0)
        return false;
    m_running = true;
    return true;
}

void VisPlugin::Render(std::uint32_t channel)
{
    if (!m_running || channel == m_channel)
        return;
    m_channel = channel;
}

bool VisPlugin::DrawFrame(const KvVisFrame& frame)
{
    if (!m_running || m_channel == 0)
        return false;
    return m_module->render(m_module, &frame) == 0;
}

void VisPlugin::SetInfo(const QString& songText)
{
    // Older modules end before setInfo: the field is not theirs to read.
    if (!m_running || m_version < 3 || !m_module->setInfo)
        return;
    // The UTF-8 bytes live only until this call returns, so a module that needs the text later has
    // to copy it.
    m_module->setInfo(m_module, songText.toUtf8().constData());
}

void VisPlugin::Quit()
{
    // Free and the destructor come through here too; m_running limits quit to one call per
    // successful Execute.
    if (m_running && m_module && m_module->quit)
        m_module->quit(m_module);
    m_running = false;
    m_channel = 0;
}

void VisPlugin::Free()
{
    Quit();
    m_module = nullptr;
    CloseLibrary();
}

void VisPlugin::Config()
{
    if (m_running && m_module->config)
        m_module->config(m_module);
}

std::vector<QString> ListPluginFiles(const QString& folder, const QString& prefix)
{
    std::vector<QString> files;
    const QDir dir(folder);
    // The prefix "dsp" gives the filter "dsp*.so"; a folder that does not exist gives an empty
    // list.
    const QStringList names = dir.entryList({prefix + QStringLiteral("*.so")}, QDir::Files, QDir::Name);
    for (const QString& name : names)
        files.push_back(dir.filePath(name));
    return files;
}

} // namespace winamp
