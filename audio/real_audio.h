// The RealMedia player of one RealPlayer stream: the stand-in control that plays the station, the stream it
// serves now (not owned; set by the stream's PlayChannel, cleared by its StopPlaying) and the small window that
// shows the station's title and the player's state. The window is a widget, so it lives in a window folder and
// is made through the view factory that the main panel installs; without one (headless runs) the player plays
// with no window to show.
//
// Each RealPlayer stream owns its own player and closes it with itself; CloseRealPlayerWindow closes whatever
// is still open when the program ends.
//
// What the control's events do, on the UI thread: the status text goes to the info line; the change to playing
// gives the station its bitrate, asks for a now-playing refresh and, the first time only, announces the stream's
// type; the title names the stream's header; an error is shown with "L_MESS_REAL_PLAYER" unless the stream is
// starting (its Play tells the failure itself).
#pragma once

#include <functional>
#include <memory>

#include <QtCore/QString>

#include "audio/stand_in_player.h"
#include "platform/win/win_types.h"

class CRealPlayerStream;

// What the player window shows.
class IRealPlayerView
{
public:
    virtual ~IRealPlayerView() = default;
    virtual void ShowView(bool show) = 0;
    virtual void SetTitleText(const QString& title) = 0;
    virtual void SetStateText(const QString& state) = 0;
};

class CRealAudio
{
public:
    using ViewFactory = std::function<std::unique_ptr<IRealPlayerView>(win::HWND parent)>;

    // The main panel's maker of player windows; an empty function: no windows.
    static void SetViewFactory(ViewFactory factory);
    // Players open in the process.
    static int GetOpenCount();

    explicit CRealAudio(win::HWND parent);
    ~CRealAudio();

    CRealAudio(const CRealAudio&) = delete;
    CRealAudio& operator=(const CRealAudio&) = delete;

    CStandInPlayer& GetControl() { return *m_control; }
    void SetStream(CRealPlayerStream* stream) { m_stream = stream; }
    CRealPlayerStream* GetStream() const { return m_stream; }
    bool IsTypeAnnounced() const { return m_typeAnnounced; }
    IRealPlayerView* GetView() const { return m_view.get(); }
    void Show(bool show);
    // Stops the control and closes the window; the player stays usable only for destruction.
    void Close();

private:
    void OnPlayerEvent(const CPlayerEvent& event);
    void ShowState(int state);

    std::unique_ptr<CStandInPlayer> m_control;
    std::unique_ptr<IRealPlayerView> m_view;
    CRealPlayerStream* m_stream = nullptr;
    bool m_typeAnnounced = false;
};

// At the program's end: stops and closes every player still open.
void CloseRealPlayerWindow();
