// A TV station watched in the sibling TV program, shown among the open streams. It owns no channel: while the
// program plays, the information panel is its controller, and every state question and command goes there.
// Without a controller it is a stopped stream that is never muted and never records. Its channel handle stays 0:
// the engine would take any other number for a channel of its own.
#pragma once

#include "audio/stream.h"

// What the information panel offers the TV stream.
class ITvController
{
public:
    virtual ~ITvController() = default;
    virtual bool IsTvPlaying() const = 0;
    virtual bool IsTvHidden() const = 0; // hidden and muted
    virtual void ShowTvProgram() = 0;
    virtual void HideTvProgram() = 0;
    // Tells the TV program to stop and clears the playing flag.
    virtual void StopTvProgram() = 0;
};

class CTVStream : public CStream
{
public:
    CTVStream();
    ~CTVStream() override;

    QString GetChannelTypeText(bool) override { return m_typeText; }
    QString GetChannelModeText() override { return m_modeText; }
    bool IsPlaying() override;
    bool IsMuted() override;
    bool IsActive() override { return IsPlaying(); }
    const char* GetTags(audio::DWORD tagType) override;
    void SetMute(bool on) override;
    bool IsRecording() const override { return m_recording != 0; }
    QString GetStatusText() override;
    void StopPlaying(bool fade) override;

    QString GetTypeText() const { return m_typeText; }
    // Set by the main panel once the TV program plays the station; not owned.
    void SetController(ITvController* controller) { m_controller = controller; }
    ITvController* GetController() const { return m_controller; }

private:
    ITvController* m_controller = nullptr;
    QString m_statusText;
    QString m_typeText;
    QString m_modeText;
    int m_recording = 0;
};
