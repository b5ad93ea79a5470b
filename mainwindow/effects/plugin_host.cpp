/*
 * Loads, switches and frees the current DSP and visualisation plug-ins and connects them to
 * streams through small adapters. Selecting a plug-in frees the old one, loads the new one, and
 * builds its adapter; AttachToStream then hands the adapter to a stream. A stream holds only a
 * plain pointer to the adapter, so each way of switching off or freeing takes it off the open
 * streams first. The streams come from the two callbacks given to SetStreams; until those are set,
 * there are none.
 */
#include "mainwindow/effects/plugin_host.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QStringList>

#include "audio/stream.h"
#include "audio/stream_services.h"
#include "audio/winamp_emulation.h"
#include "core/lang/lang_manager.h"
#include "core/settings/app_folders.h"
#include "core/settings/app_settings.h"
#include "core/system/user_prompts.h"
#include "mainwindow/effects/vis_window.h"

namespace effects {

// The stream's view of the current DSP plug-in.
class CPluginHost::CDspAdapter : public IDspPlugin
{
public:
    explicit CDspAdapter(winamp::DSPPlugin& plugin)
        : m_plugin(plugin)
    {
    }
    void ModifySamples(float* samples, int frames, int channels, int frequency) override
    {
        m_plugin.ModifySamples(samples, frames, channels, frequency);
    }

private:
    // Only a reference: the plug-in must outlive its adapter, which is why FreeDsp resets the
    // adapter first.
    winamp::DSPPlugin& m_plugin;
};

// The stream's view of the current visualisation plug-in.
class CPluginHost::CVisAdapter : public IVisPlugin
{
public:
    explicit CVisAdapter(winamp::VisPlugin& plugin)
        : m_plugin(plugin)
    {
    }
    void Render(std::uint32_t channel) override { m_plugin.Render(channel); }
    // Channel 0 is how the plug-in is told to stop drawing; SetVisOn does the same when switching
    // off.
    void Quit() override { m_plugin.Render(0); }

private:
    winamp::VisPlugin& m_plugin;
};

CPluginHost::CPluginHost(CAppSettings* settings, const QString& folder)
    : m_settings(settings ? settings : &streams::StreamSettings())
    , m_folder(folder.isEmpty() ? GetUserDataFolder() + QStringLiteral("Plugins") : folder)
{
}

// Freeing asks the callbacks for the open streams, so these and the streams they return must still
// be valid when the host is destroyed.
CPluginHost::~CPluginHost()
{
    FreeDsp();
    FreeVis();
}

void CPluginHost::SetStreams(std::function<std::vector<CStream*>()> openStreams,
                             std::function<CStream*()> currentStream)
{
    m_openStreams = std::move(openStreams);
    m_currentStream = std::move(currentStream);
}

std::vector<CStream*> CPluginHost::OpenStreams() const
{
    return m_openStreams ? m_openStreams() : std::vector<CStream*>();
}

CStream* CPluginHost::CurrentStream() const
{
    return m_currentStream ? m_currentStream() : nullptr;
}

void CPluginHost::SetFolder(const QString& folder)
{
    if (folder.isEmpty() || folder == m_folder)
        return;
    m_folder = folder;
    // The old file lists stay in place until the next Find call, which now searches again even
    // without force.
    m_dspSearched = false;
    m_visSearched = false;
}

// The result refers to the member list, so a later search changes what the caller holds.
const std::vector<QString>& CPluginHost::FindDspPlugins(bool force)
{
    if (!m_dspSearched || force)
        m_dspFiles = winamp::ListPluginFiles(m_folder, QStringLiteral("dsp"));
    m_dspSearched = true;
    return m_dspFiles;
}

const std::vector<QString>& CPluginHost::FindVisPlugins(bool force)
{
    if (!m_visSearched || force)
        m_visFiles = winamp::ListPluginFiles(m_folder, QStringLiteral("vis"));
    m_visSearched = true;
    return m_visFiles;
}

KvWinampHost CPluginHost::HostForPlugins() const
{
    KvWinampHost host{};
    if (m_emulation && m_emulation->GetWindow()) {
        host.window = m_emulation->GetWindow();
        host.send = &CWinampEmulation::SendToWindow;
    }
    return host;
}

bool CPluginHost::InPluginFolder(const QString& path) const
{
    const QFileInfo file(path);
    // Only files directly in the folder pass: with the folder /data/Plugins,
    // /data/Plugins/sub/dsp_x.so has the path /data/Plugins/sub and is refused. Canonical paths
    // make links and ".." compare equal. The isFile test also matters because a missing path has
    // an empty canonical form, and two missing ones would match.
    return file.isFile() && file.canonicalPath() == QFileInfo(m_folder).canonicalFilePath();
}

void CPluginHost::FreeDsp()
{
    if (!m_dsp)
        return;
    // Off every channel first: once this returns no sample call is inside the plug-in.
    for (CStream* stream : OpenStreams())
        stream->DetachDspPlugin(m_dspAdapter.get());
    // The plug-in shuts down while its object still exists; then the adapter goes, and last the
    // object the adapter refers to.
    m_dsp->Free();
    m_dspAdapter.reset();
    m_dsp.reset();
    m_dspOff = false;
}

void CPluginHost::FreeVis()
{
    if (!m_vis)
        return;
    for (CStream* stream : OpenStreams()) {
        // A stream showing some other visualisation is left alone.
        if (stream->GetVisPlugin() == m_visAdapter.get())
            stream->SetVisPlugin(nullptr);
    }
    // The window was built on *m_vis, so it must be gone before the plug-in is freed.
    m_visWindow.reset();
    m_vis->Free();
    m_visAdapter.reset();
    m_vis.reset();
    m_visOff = false;
}

void CPluginHost::SetDspOn(bool on)
{
    // m_dspOff holds the opposite of `on`, so unequal values mean nothing changes: on = true with
    // m_dspOff = false is already on and returns.
    if (!m_dsp || on != m_dspOff)
        return;
    // Must be set before AttachToStream, which asks IsDspOn and would otherwise skip the plug-in.
    m_dspOff = !on;
    if (on) {
        AttachToStream(CurrentStream());
        return;
    }
    for (CStream* stream : OpenStreams())
        stream->DetachDspPlugin(m_dspAdapter.get());
    // Stopped only after the adapter has left the streams, so no samples are sent to a stopped
    // plug-in.
    m_dsp->Stop();
}

void CPluginHost::SetVisOn(bool on)
{
    if (!m_vis || on != m_visOff)
        return;
    m_visOff = !on;
    m_visWindow->setVisible(on);
    if (on) {
        AttachToStream(CurrentStream());
        return;
    }
    for (CStream* stream : OpenStreams()) {
        if (stream->GetVisPlugin() == m_visAdapter.get())
            stream->SetVisPlugin(nullptr);
    }
    // Comes after the streams have let go of the adapter, so they do not start the drawing again.
    m_vis->Render(0);
}

QString CPluginHost::FindPluginFile(const std::vector<QString>& files, const QString& name)
{
    for (const QString& file : files) {
        // The complete base name drops only the last suffix: "dsp_a.b.so" is matched by "dsp_a.b".
        // The first match wins.
        if (QFileInfo(file).completeBaseName() == name)
            return file;
    }
    return QString();
}

bool CPluginHost::SelectDspPlugin(const QString& path, bool startNow)
{
    m_error.clear();
    // The old plug-in goes before the new one is tried, so a refusal leaves none current and the
    // setting empty. If none was current, a refusal leaves the setting as it was, so a configured
    // plug-in that fails at start-up stays configured.
    if (m_dsp) {
        FreeDsp();
        m_settings->SetWinAmpDSPPlugin(QString());
    }
    bool selected = true;
    if (!path.isEmpty()) {
        auto plugin = std::make_unique<winamp::DSPPlugin>();
        const KvWinampHost host = HostForPlugins();
        // Open is tried only after a successful load. The reason is copied out here because a
        // refused plug-in is destroyed at the end of this block.
        if (plugin->Load(path) == 0 || !plugin->Open(host)) {
            m_error = plugin->GetError();
            selected = false;
        } else {
            m_settings->SetWinAmpDSPPlugin(path);
            m_dsp = std::move(plugin);
            m_dspAdapter = std::make_unique<CDspAdapter>(*m_dsp);
            if (startNow)
                AttachToStream(CurrentStream());
        }
    }
    m_settings->Save();
    return selected;
}

bool CPluginHost::SelectVisPlugin(const QString& path, bool startNow)
{
    m_error.clear();
    if (m_vis) {
        FreeVis();
        m_settings->SetWinAmpVisPlugin(QString());
    }
    bool selected = true;
    if (!path.isEmpty()) {
        auto plugin = std::make_unique<winamp::VisPlugin>();
        const KvWinampHost host = HostForPlugins();
        if (plugin->Load(path) == 0) {
            m_error = plugin->GetError();
            // A library that does not load only leaves its reason in m_error, while a failed start
            // is also shown in a message box.
            selected = false;
        } else if (!plugin->Execute(host)) {
            m_error = QLatin1String(kVisInitFailed);
            ShowUserMessageBox(QString(), m_error, EMessageBoxIcon::Error);
            selected = false;
        } else {
            m_settings->SetWinAmpVisPlugin(path);
            // The plug-in moves into its member first, since the adapter and the window both keep
            // to the object m_vis points to.
            m_vis = std::move(plugin);
            m_visAdapter = std::make_unique<CVisAdapter>(*m_vis);
            m_visWindow = std::make_unique<CVisWindow>(*m_vis, kVisFrameMs);
            m_visWindow->show();
            if (startNow)
                AttachToStream(CurrentStream());
        }
    }
    m_settings->Save();
    return selected;
}

// Puts on whichever kinds are switched on; a null stream is ignored, so callers can pass
// CurrentStream() unchecked.
void CPluginHost::AttachToStream(CStream* stream)
{
    if (!stream)
        return;
    if (IsDspOn()) {
        stream->SetDspPlugin(m_dspAdapter.get(), true);
        m_dsp->Start(stream->GetHandle());
    }
    if (IsVisOn()) {
        stream->SetVisPlugin(m_visAdapter.get());
        stream->RenderVisPlugin();
        SetVisInfo(stream);
    }
}

void CPluginHost::SetVisInfo(CStream* stream)
{
    if (!IsVisOn() || !stream)
        return;
    const CSong& song = stream->GetCurrentSong();
    QString text = song.GetArtistTitle();
    // The combined text comes first, then the title alone, then the artist alone; with neither,
    // the plug-in gets an empty text.
    if (text.isEmpty())
        text = song.GetTitle().isEmpty() ? song.GetArtist() : song.GetTitle();
    m_vis->SetInfo(text);
}

void CPluginHost::LoadConfiguredPlugins()
{
    // Collected separately because each select call clears m_error, which would lose the DSP
    // plug-in's reason once the visualisation is loaded.
    QStringList errors;
    const auto load = [&](const QString& path, bool (CPluginHost::*select)(const QString&, bool)) {
        if (path.isEmpty() || path == QLatin1String("Off"))
            return;
        if (!InPluginFolder(path))
            errors << path + QStringLiteral(": not in the plug-in folder ") + m_folder;
        else if (!(this->*select)(path, false))
            errors << path + QStringLiteral(": ") + m_error;
    };
    load(m_settings->GetWinAmpDSPPlugin(), &CPluginHost::SelectDspPlugin);
    load(m_settings->GetWinAmpVisPlugin(), &CPluginHost::SelectVisPlugin);
    m_error = errors.join(u'\n');
}

void CPluginHost::ApplyDspToStreams()
{
    // Unlike AttachToStream this reaches all open streams, not just the current one. An empty
    // setting takes the plug-in off them but does not free it.
    const bool on = IsDspOn() && m_settings->HasWinampDspPlugin();
    for (CStream* stream : OpenStreams()) {
        if (!on) {
            stream->DetachDspPlugin(m_dspAdapter.get());
            continue;
        }
        stream->SetDspPlugin(m_dspAdapter.get(), true);
        m_dsp->Start(stream->GetHandle());
    }
}

QString CPluginHost::GetStatusText() const
{
    const QString off = GetLangManager().GetString(QStringLiteral("L_STATUS_PLUGIN_OFF"));
    // Asks whether a plug-in is current, not whether it is switched on.
    return QStringLiteral("DSP: ") + (m_dsp ? m_dsp->GetName() : off) + QStringLiteral(" Vis: ") +
        (m_vis ? m_vis->GetName() : off);
}

} // namespace effects
