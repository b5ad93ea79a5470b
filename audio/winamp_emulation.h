// The window that stands for the Winamp main window towards DSP and visualisation plug-ins (at most one, open
// while the setting WinampEmulation is on). Plug-ins ask it for the version, the play state, the title, the
// song's file and tags and the volume, and press its transport buttons (platform/winamp/winamp_plugin_abi.h).
//
// Threads. A DSP plug-in asks from the mixer thread while the user-interface thread may be waiting to remove it
// from its channel, so requests never wait on the user-interface thread: they are answered from a snapshot of
// the current stream that the user-interface thread keeps up to date (UpdateTitle), under a lock. Buttons and
// volume changes are posted to the panel window. Texts are copied into the asker's buffer as UTF-8, each
// request its own copy.
//
// The title text is "1. " + artist + " - " + title + " - " + title (Winamp's playlist form with the title
// twice, as plug-ins written for it expect to parse it), empty without a song.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>

#include <QtCore/QString>

#include "platform/win/message_target.h"

class CStream;

// What the emulation answers with: the current stream as the user-interface thread last saw it.
struct CWinampSnapshot
{
    int playState = 0; // 0 none, 1 playing, 3 paused
    bool hasSong = false;
    QString artist;
    QString title;
    QString file;
    QString album; // the song's album for a local file, else the stream's name
    int volumePercent = 100;
};

// Where the buttons and volume changes go: the main panel's window and its message numbers.
struct CWinampPanelLink
{
    win::HWND panel = nullptr;
    win::UINT setVolumeMessage = 0;  // wParam 0..100, lParam 1
    win::UINT nextStreamMessage = 0; // wParam 0 next, 1 previous
    int playCommand = 0;             // WM_COMMAND ids of the play and stop buttons
    int stopCommand = 0;
};

class CWinampEmulation
{
public:
    static constexpr const char* kClassName = "Winamp v1.x";
    static constexpr const char* kTitle = "DulvoRadio";
    static constexpr int kVersion = 2;
    static constexpr int kReadVolume = -666;

    CWinampEmulation();
    virtual ~CWinampEmulation();
    CWinampEmulation(const CWinampEmulation&) = delete;
    CWinampEmulation& operator=(const CWinampEmulation&) = delete;

    // True once the window exists; a second call changes nothing.
    virtual bool Create();
    virtual void Destroy();
    bool Open() { return Create(); }
    void Close() { Destroy(); }
    bool IsOpen() const;
    // The handle plug-ins get; null while closed.
    win::HWND GetWindow() const;
    QString GetWindowTitle() const;

    void SetPanelLink(const CWinampPanelLink& link);
    // Takes the stream's state and song into the snapshot (none: nothing plays) and sets the window title.
    // With a buffer, the title text is also copied when it fits with its terminator: answers its length, else 0.
    virtual int UpdateTitle(CStream* stream, char* buffer = nullptr, int size = 0);
    void SetSnapshot(const CWinampSnapshot& snapshot);
    CWinampSnapshot GetSnapshot() const;
    static QString TitleText(const CWinampSnapshot& snapshot);

    // A plug-in's request, from any thread: WM_GETTEXT, WM_COMMAND or WM_USER as the plug-in interface gives them.
    std::intptr_t Answer(win::UINT message, std::uintptr_t wParam, std::intptr_t lParam);
    // The send call handed to plug-ins: reaches the emulation open in this process.
    static std::intptr_t SendToWindow(void* window, unsigned message, std::uintptr_t wParam, std::intptr_t lParam);

protected:
    virtual std::intptr_t OnUserMessage(std::uintptr_t wParam, std::intptr_t lParam);
    virtual std::intptr_t OnCommand(std::uintptr_t wParam);
    virtual std::intptr_t OnGetText(std::uintptr_t size, char* buffer);
    virtual std::intptr_t OnSetVolume(std::intptr_t value);
    virtual int GetPlayState() const;
    virtual std::intptr_t GetExtendedFileInfo(std::uintptr_t request);
    virtual std::intptr_t GetPlaylistFile(std::uintptr_t request);
    virtual std::intptr_t GetPlaylistTitle(std::uintptr_t request);
    virtual std::intptr_t GetOutputTime() const { return 0; }

private:
    class CWindow;
    void Post(win::UINT message, win::WPARAM wParam, win::LPARAM lParam) const;

    mutable std::mutex m_lock; // the snapshot, the link and the title
    CWinampSnapshot m_snapshot;
    CWinampPanelLink m_link;
    QString m_windowTitle;
    std::unique_ptr<CWindow> m_window;
};
