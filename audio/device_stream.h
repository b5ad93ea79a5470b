// A sound-card input (line-in, microphone, or the sound server's monitor of what the card plays) recorded as if it
// were a station. Its station's ID names the device and the input: "device,input" or "device" alone (the input is
// then asked for where the device offers a choice). It plays nothing: its recording handle is its channel, so
// everything that works on "the stream's channel" (effects, equaliser, fades, levels, the encoders and the WMA
// writer, which takes the sound from the stream's DSP) works on the recording.
//
// The recording channel is opened paused by StartRecording and runs once the recording's file or encoder is in
// place; StopRecording without stop-input leaves it open (paused recordings resume on the next start), with
// stop-input it is freed. Recorded natively, the sound is written as a WAV file (16-bit stereo, 44,100 Hz) whose
// header is completed when the recording stops; otherwise it goes through the encoders like a station's sound.
#pragma once

#include <atomic>

#include "audio/stream.h"

class CDeviceStream : public CStream
{
public:
    CDeviceStream();
    ~CDeviceStream() override;

    QString GetChannelTypeText(bool withFile) override;
    QString GetChannelModeText() override { return m_modeText; }
    bool IsPlaying() override { return true; } // the main panel counts its seconds
    bool IsPaused() override { return false; }
    bool IsActive() override { return m_hRecord != 0; }
    bool IsMuted() override { return false; }
    void ReadChannelInfo() override {}
    const char* GetTags(audio::DWORD tagType) override;
    bool PlayChannel(bool restart) override;
    void SetMute(bool mute) override;
    audio::DWORD GetData(void* buffer, audio::DWORD length) override;
    audio::DWORD GetHandle() override { return m_hRecord; }
    void SetMetaSyncs() override {}
    void SetStallSync() override {}
    void ReadAllTags() override {}
    bool OnRecordData(audio::HRECORD handle, const void* buffer, audio::DWORD length) override;

    bool Play(win::HWND notifyWindow, bool interactive, bool progress, bool showErrors) override;
    QString GetStatusText() override { return m_statusText; }
    bool StartRecording(bool notify) override;
    CSong StopRecording(bool stopInput, bool notify) override;
    void StopPlaying(bool fade) override;
    void RunConnectThread(const QString& url) override;
    QString GetRecordFileExtension(bool withDot) override;

    QString GetTypeText() const { return m_typeText; }
    // The device number of the station's ID: its digits up to the first other character.
    int GetDeviceNumber();

private:
    void FreeRecording();

    QString m_typeText;
    QString m_modeText;
    // The next recorded bytes of a native recording are the first of its file: a WAV header goes before them.
    std::atomic<bool> m_wavHeaderDue{false};
    bool m_recordsWav = false;
};
