// DSP and visualisation plug-ins (platform/winamp/winamp_plugin_abi.h) loaded from shared objects with dlopen.
//
// Load reads the header and the description of module 0 and refuses a library without the entry point, of
// another interface version or without a description, keeping the reason (dlerror's text where the loader gave
// one). Nothing of a plug-in runs before Open (DSP) or Execute (visualisation), which hand it the emulation
// window. Free ends the module and closes the library: the caller has taken the plug-in off every channel
// first, so no sample call can still be running in it.
//
// Threads: everything on the user-interface thread except DSPPlugin::ModifySamples (the mixer thread), which
// reads only the module and the current channel, both set before the plug-in is put on a channel.
#pragma once

#include <atomic>
#include <cstdint>
#include <vector>

#include <QtCore/QString>

#include "platform/winamp/winamp_plugin_abi.h"

namespace winamp {

class AMPPlugin
{
public:
    AMPPlugin() = default;
    virtual ~AMPPlugin();
    AMPPlugin(const AMPPlugin&) = delete;
    AMPPlugin& operator=(const AMPPlugin&) = delete;

    virtual bool IsActive() const = 0;
    // Answers the name's length: 0 when the library is refused (GetError says why) or one is loaded already.
    int Load(const QString& path);
    virtual void Config() = 0;
    virtual void Free() = 0;
    // Starts drawing or processing `channel`; the base only remembers it.
    virtual void Start(std::uint32_t channel) { m_channel = channel; }
    virtual void Stop() { m_channel = 0; }

    const QString& GetName() const { return m_name; }
    const QString& GetPath() const { return m_path; }
    const QString& GetError() const { return m_error; }
    std::uint32_t GetChannel() const { return m_channel; }
    // The interface version the library was made for (0 before a Load).
    int GetVersion() const { return m_version; }
    bool IsLoaded() const { return m_library != nullptr; }

protected:
    // Finds the header export and reads module 0; answers its description, empty with m_error set on refusal.
    virtual QString ReadHeader(void* library) = 0;
    void CloseLibrary();

    QString m_name;
    QString m_path;
    QString m_error;
    void* m_library = nullptr;
    int m_version = 0;
    std::atomic<std::uint32_t> m_channel{0};
};

class DSPPlugin : public AMPPlugin
{
public:
    ~DSPPlugin() override;
    // Open: the module was initialised with the host and runs on a channel once started.
    bool IsActive() const override { return m_open; }
    bool Open(const KvWinampHost& host);
    void Start(std::uint32_t channel) override;
    void Config() override;
    void Free() override;
    // Mixer thread. Changes the samples in place when the plug-in runs on a channel; answers the frames.
    int ModifySamples(float* samples, int frames, int channels, int rate);

protected:
    QString ReadHeader(void* library) override;

private:
    KvDspModule* m_module = nullptr;
    bool m_open = false;
};

class VisPlugin : public AMPPlugin
{
public:
    ~VisPlugin() override;
    bool IsActive() const override { return IsRunning(); }
    bool IsRunning() const { return m_running; }
    // Initialises the module with the host; false when it refuses.
    bool Execute(const KvWinampHost& host);
    // Draws from `channel` from now on.
    void Render(std::uint32_t channel);
    // One frame into `frame` (user-interface thread); false when not running or the module fails.
    bool DrawFrame(const KvVisFrame& frame);
    // Tells a running module what plays now (modules of interface version 3 and later).
    void SetInfo(const QString& songText);
    void Quit();
    void Config() override;
    void Free() override;

protected:
    QString ReadHeader(void* library) override;

private:
    KvVisModule* m_module = nullptr;
    bool m_running = false;
};

// The file names of the plug-ins of a kind in `folder` ("dsp" or "vis" then anything, ending ".so"), sorted.
// Nothing is loaded.
std::vector<QString> ListPluginFiles(const QString& folder, const QString& prefix);

} // namespace winamp
