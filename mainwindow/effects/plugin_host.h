// The application's DSP and visualisation plug-ins: the ones found in the plug-in folder, the current one of each
// kind, and putting them on the current stream.
//
// Finding lists the folder's dsp*.so and vis*.so by file name and loads nothing; a library is loaded only when
// the person selects it, and at start-up only the configured one, and only while it still lies in the plug-in
// folder. A library without the entry point, of another interface version or without a description is refused
// with the reason. The settings WinAmpDSPPlugin and WinAmpVisPlugin remember the current ones.
//
// A DSP plug-in is taken off every open stream before it is freed; taking it off waits for a sample call that
// is running in it, so the library is closed only when nothing can call into it any more. A visualisation is
// drawn into a window of its own from the current stream's spectrum and sound, on a user-interface timer.
//
// UI thread only.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include <QtCore/QString>

#include "audio/dsp_plugin.h"
#include "audio/vis_plugin.h"
#include "platform/winamp/amp_plugin.h"

class CAppSettings;
class CStream;
class CWinampEmulation;
class CVisWindow;

namespace effects {

class CPluginHost
{
public:
    static constexpr int kVisFrameMs = 40;
    static constexpr const char* kVisInitFailed = "Failed to initialize bass_vis.dll";
    // The plug-in folder a person chose, in the profile's "Misc" section; Plugins in the data folder when unset.
    static constexpr const char* kFolderEntry = "PluginFolder";

    // `settings`: where the current plug-ins are remembered (the program's when null); `folder`: the plug-in
    // folder (Plugins in the user's data folder when empty).
    explicit CPluginHost(CAppSettings* settings = nullptr, const QString& folder = QString());
    ~CPluginHost();
    CPluginHost(const CPluginHost&) = delete;
    CPluginHost& operator=(const CPluginHost&) = delete;

    // The open streams and the current one (the main panel's).
    void SetStreams(std::function<std::vector<CStream*>()> openStreams, std::function<CStream*()> currentStream);
    // The window plug-ins ask (none: they get no window and no send call).
    void SetEmulation(CWinampEmulation* emulation) { m_emulation = emulation; }
    const QString& GetFolder() const { return m_folder; }
    // Another folder is searched anew; the current plug-ins stay.
    void SetFolder(const QString& folder);

    // The plug-in files of the folder; without force, a kind searched before is not searched again.
    const std::vector<QString>& FindDspPlugins(bool force);
    const std::vector<QString>& FindVisPlugins(bool force);

    // Frees the current plug-in of the kind (empties its setting), then loads and opens the one at `path` (none:
    // empty), remembers it and, with `startNow`, puts it on the current stream; saves the settings. False with
    // the reason in GetError when the library is refused (then no plug-in of the kind is current).
    bool SelectDspPlugin(const QString& path, bool startNow);
    bool SelectVisPlugin(const QString& path, bool startNow);
    // At start-up: the configured plug-ins, when they still lie in the plug-in folder. GetError then names each
    // configured one that was not loaded, with the reason.
    void LoadConfiguredPlugins();
    // Puts the current plug-ins on `stream` (the main panel calls this when a stream becomes current).
    void AttachToStream(CStream* stream);
    // The current visualisation, while it is on, learns what `stream` plays ("artist - title", or whichever of
    // the two it has).
    void SetVisInfo(CStream* stream);
    // Every open stream gets the current DSP plug-in, or loses it while the setting names none (the settings
    // dialog may have switched it off).
    void ApplyDspToStreams();

    // The person's switch of the current plug-in of a kind: switched off it leaves every stream (a
    // visualisation's window hides) but stays current; switched on it goes back on the current stream. A newly
    // selected plug-in starts switched on.
    bool IsDspOn() const { return m_dsp && !m_dspOff; }
    bool IsVisOn() const { return m_vis && !m_visOff; }
    void SetDspOn(bool on);
    void SetVisOn(bool on);
    // The person closed the visualisation's window: it is freed and none is current, but the setting still
    // names it for the next start.
    void DropVisPlugin() { FreeVis(); }
    // The file among `files` whose base name (as the plug-in lists show it) is `name`; empty when none.
    static QString FindPluginFile(const std::vector<QString>& files, const QString& name);

    winamp::DSPPlugin* GetDspPlugin() const { return m_dsp.get(); }
    winamp::VisPlugin* GetVisPlugin() const { return m_vis.get(); }
    CVisWindow* GetVisWindow() const { return m_visWindow.get(); }
    const QString& GetError() const { return m_error; }
    // "DSP: name Vis: name" with the language's "off" for a missing one.
    QString GetStatusText() const;

private:
    class CDspAdapter;
    class CVisAdapter;
    void FreeDsp();
    void FreeVis();
    bool InPluginFolder(const QString& path) const;
    // The emulation window and its send call, or nothing while the emulation is closed.
    KvWinampHost HostForPlugins() const;
    std::vector<CStream*> OpenStreams() const;
    CStream* CurrentStream() const;

    CAppSettings* m_settings;
    QString m_folder;
    QString m_error;
    std::function<std::vector<CStream*>()> m_openStreams;
    std::function<CStream*()> m_currentStream;
    CWinampEmulation* m_emulation = nullptr;
    std::vector<QString> m_dspFiles;
    std::vector<QString> m_visFiles;
    bool m_dspSearched = false;
    bool m_visSearched = false;
    bool m_dspOff = false;
    bool m_visOff = false;
    std::unique_ptr<winamp::DSPPlugin> m_dsp;
    std::unique_ptr<CDspAdapter> m_dspAdapter;
    std::unique_ptr<winamp::VisPlugin> m_vis;
    std::unique_ptr<CVisAdapter> m_visAdapter;
    std::unique_ptr<CVisWindow> m_visWindow;
};

} // namespace effects
