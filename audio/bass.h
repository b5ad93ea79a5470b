// The wrapper of one audio-engine channel (an internet stream, a file, a sound-card recording) together with what
// the engine reports about it on its own threads. Base of every stream class.
//
// Threads: the wrapper is made and used on the UI thread. The engine calls the download, sync, DSP and recording
// callbacks on its own threads; each holds its own lock while it works and hands its result on as a posted
// message, to the notify window (stall, end, downloaded data, DSP) or to the wrapper's own hidden target (the
// metadata notice, handled by OnMetaData on the UI thread). Messages to the notify window carry the wrapper in
// wParam; the receiver checks it against its open streams before use.
//
// A class derived from CBass frees its channel (FreeChannel or StopChannel) in its own destructor: the engine's
// callbacks call virtual operations, which must not run while the derived part is being torn down.
#pragma once

#include <any>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>

#include <QtCore/QString>

#include "audio/header_info.h"
#include "audio/meta_info.h"
#include "platform/audio/audio_engine.h"
#include "platform/win/message_target.h"

class QThread;

namespace BASS {

using audio::DWORD;
using audio::HDSP;
using audio::HFX;
using audio::HPLUGIN;
using audio::HRECORD;
using audio::HSTREAM;
using audio::HSYNC;
using audio::QWORD;

// How the channel was made.
enum StreamKind : DWORD {
    kStreamNone = 0,
    kStreamUrl = 1,
    kStreamWma = 2,
    kStreamAac = 3,
};

// The display name of an engine channel type ("MP3", "Ogg" ...); empty for a type without a name.
QString GetChannelTypeName(DWORD channelType);

// Formats that were add-ons elsewhere are built into the engine; loading one by name succeeds. A null name
// passes null.
HPLUGIN LoadBassPlugin(const QString& fileName, DWORD flags);

// Engine callbacks; `user` is the wrapper, and each does nothing without one.
void DownloadProc(const void* buffer, DWORD length, void* user);
void MetaSyncProc(HSYNC handle, DWORD channel, std::uintptr_t data, void* user);
void StallSyncProc(HSYNC handle, DWORD channel, std::uintptr_t data, void* user);
void EndSyncProc(HSYNC handle, DWORD channel, std::uintptr_t data, void* user);
void DspProc(HDSP handle, DWORD channel, void* buffer, DWORD length, void* user);
bool RecordProc(HRECORD handle, const void* buffer, DWORD length, void* user);

class CBass
{
public:
    CBass();
    virtual ~CBass();

    CBass(const CBass&) = delete;
    CBass& operator=(const CBass&) = delete;

    // Every channel operation does nothing and answers 0, false or empty while there is no channel.

    virtual void ReportError(const QString& text, bool show);
    virtual void StartTimer();
    virtual void StopTimer();
    virtual void SetTimedOut();
    bool IsTimedOut() const { return m_timedOut; }
    virtual QString GetChannelTypeText(bool withFile);
    virtual QString GetChannelModeText();
    virtual bool IsPlaying();
    virtual bool IsPaused();
    virtual bool IsMuted();
    virtual DWORD GetActiveState(); // audio::ACTIVE_STOPPED / _PLAYING / _STALLED / _PAUSED
    virtual bool IsActive();

    virtual DWORD GetVersion();
    virtual QWORD GetTotalBytes(); // bytes received from the network since the channel was made
    virtual bool SetDevice(int device);
    virtual int GetDevice();
    virtual bool GetInfo(audio::Info* info);
    virtual bool Update(DWORD length);
    virtual float GetCPU();
    virtual bool Start();
    virtual bool Stop();

    virtual void EnableDsp();
    virtual void DisableDsp();
    virtual void ClearFx();
    virtual bool StartRecordDevice(DWORD frequency, DWORD channels, DWORD flags, int device, int input);

    virtual double Bytes2Seconds(QWORD bytes);
    virtual QWORD Seconds2Bytes(double seconds);
    virtual int GetChannelDevice();
    virtual bool SetChannelDevice(int device);
    virtual bool GetChannelInfo(audio::ChannelInfo* info);
    virtual void ReadChannelInfo();
    virtual const char* GetTags(DWORD tagType);
    virtual bool SetAttribute(DWORD attribute, float value);
    virtual bool GetAttribute(DWORD attribute, float* value);
    virtual bool PlayChannel(bool restart);
    virtual bool StopChannel();
    virtual bool PauseChannel();
    virtual void SetMute(bool mute);
    virtual bool SlideAttribute(DWORD attribute, float value, DWORD timeMs);
    virtual bool IsSliding(DWORD attribute);
    virtual QWORD GetLength(DWORD mode);
    virtual bool SetPosition(QWORD position, DWORD mode);
    virtual QWORD GetPosition(DWORD mode);
    virtual DWORD GetLevel();
    virtual DWORD GetData(void* buffer, DWORD length);
    virtual HSYNC SetSync(DWORD type, QWORD parameter, audio::SyncProc* procedure, void* user);
    virtual bool RemoveSync(HSYNC sync);
    virtual HDSP GetDspHandle() { return m_hDsp; }
    virtual HDSP SetDsp(audio::DspProc* procedure, void* user, int priority);
    virtual HDSP InstallDsp();
    virtual void RemoveDsp(HDSP handle);
    virtual void RemoveOwnDsp();
    virtual bool SetLink(DWORD channel);
    virtual bool RemoveLink(DWORD channel);
    virtual HFX GetFxHandle() { return m_hFx; }
    virtual HFX SetFx(DWORD type, int priority);
    virtual bool RemoveFx(HFX handle);
    virtual void RemoveOwnFx();
    virtual DWORD GetHandle() { return m_hChannel; }
    // Parameters of the wrapper's own effect (audio::CompressorParams ...); false without an effect.
    bool SetFxParameters(const void* parameters);
    void GetFxParameters(void* parameters);

    virtual void SetMetaSyncs();
    virtual void SetStallSync();
    virtual void SetEndSync();

    // Tags. Readers and parsers take the tag lock; the parsers only fill MetaInfo and HeaderInfo.
    virtual void ReadAllTags();
    virtual void SetSyncs();
    virtual bool ReadMetaTags();
    virtual bool ParseMetaTags(const char* data);
    virtual bool ReadHeaderTags();
    virtual bool ParseOggComments(const char* list);
    virtual bool ReadOggTags();
    virtual bool ParseHttpHeaders(const char* list);
    virtual bool ReadIcyTags();
    virtual bool ParseWmaTags(const char* list);
    virtual bool ReadWmaTags();
    virtual bool ParseOtherMetaText(const char* text);
    virtual bool ParseShoutcastMeta(const char* text);
    virtual bool ParseTitleArtist(const char* list);
    // Copies taken under the tag lock, for any thread.
    MetaInfo GetMetaInfo() const;
    HeaderInfo GetHeaderInfo() const;

    // Messages. wParam is the wrapper; `data` travels with a posted message as a copy.
    virtual win::LRESULT SendToOwner(win::UINT message, win::LPARAM lParam);
    virtual bool PostToOwner(win::UINT message, win::LPARAM lParam, std::any data = {});
    virtual win::LRESULT SendToSelf(win::UINT message, win::LPARAM lParam);
    virtual bool PostToSelf(win::UINT message, win::LPARAM lParam);
    virtual bool PostToOwnerEx(win::UINT message, win::WPARAM wParam, win::LPARAM lParam, std::any data = {});
    virtual win::LRESULT SendToOwnerEx(win::UINT message, win::WPARAM wParam, win::LPARAM lParam);

    // Engine callbacks (engine threads).
    virtual void OnDownloadData(const void* buffer, DWORD length);
    virtual void OnMetaSync(HSYNC handle, DWORD channel, std::uintptr_t data);
    virtual void OnStallSync(HSYNC handle, DWORD channel, std::uintptr_t data);
    virtual void OnEndSync(HSYNC handle, DWORD channel, std::uintptr_t data);
    virtual void OnDsp(HDSP handle, DWORD channel, void* buffer, DWORD length);
    virtual bool OnRecordData(HRECORD handle, const void* buffer, DWORD length);

    // Own-target messages (UI thread).
    virtual void OnLastFmTrack(win::WPARAM wParam, win::LPARAM lParam);
    virtual void OnAlbumCover(win::WPARAM wParam, win::LPARAM lParam);
    virtual void OnMetaData();
    // Any other message to the own target (a derived class's own notices from its callbacks).
    virtual void OnOwnMessage(const win::Message& msg);

    virtual void RemoveEffects();
    virtual void FreeChannel();
    virtual void OnStarted();
    virtual void OnTimer(win::UINT_PTR timerId, win::LPARAM unused);
    // The handle encoders start on; a sound-card stream answers its recording handle.
    virtual DWORD GetHandle2() { return GetHandle(); }

    void SetNotifyWindow(win::HWND hwnd) { m_hNotifyWnd = hwnd; }
    win::HWND GetNotifyWindow() const { return m_hNotifyWnd; }
    win::HWND GetOwnWindow() const;
    DWORD GetRecordHandle() const { return m_hRecord; }
    DWORD GetStreamKind() const { return m_streamKind; }
    DWORD GetConnectTicks() const { return m_connectTicks; }
    // At exit: clears the process-wide mark of an opened recording input and answers whether it was set, so
    // that the input is freed once.
    static bool TakeRecordInitialised();

protected:
    bool HasChannel() const { return m_hChannel != 0; }
    // The engine's recording input is opened once per run, by whichever start comes first.
    static bool IsRecordInitialised();
    static void SetRecordInitialised();

    MetaInfo m_metaInfo;
    // The metadata text the UI thread was last told of: a sync that brings it again (an MP3 mount repeats the
    // title read at connect when it is heard) is no new metadata.
    QString m_notifiedText;
    audio::ChannelInfo m_channelInfo; // filename is left null: the name is kept in m_channelFileName
    QString m_channelFileName;
    HeaderInfo m_headerInfo;

    std::mutex m_downloadLock;
    mutable std::recursive_mutex m_tagLock;
    std::mutex m_stallLock;
    std::mutex m_endLock;
    std::mutex m_recordLock;
    std::mutex m_dspLock;

    bool m_muted = false;
    std::atomic<bool> m_timedOut{false};
    DWORD m_hRecord = 0;
    std::atomic<DWORD> m_hChannel{0};
    HDSP m_hDsp = 0;
    HFX m_hFx = 0;
    // A saved volume of its own flag, so that a channel muted at volume 0 is unmuted to 0 again, and a second
    // mute never overwrites the volume saved by the first.
    float m_savedVolume = 0.0f;
    bool m_hasSavedVolume = false;
    DWORD m_streamKind = kStreamNone;
    std::atomic<win::HWND> m_hNotifyWnd{nullptr};
    std::atomic<QWORD> m_downloadedBytes{0};

private:
    win::LRESULT WindowProc(const win::Message& msg);
    bool OnOwnThread() const;
    void ArmTimer();
    void DisarmTimer();

    std::unique_ptr<win::CFunctionTarget> m_ownWnd; // the hidden "Bass_Wnd" target
    QThread* m_ownThread = nullptr;
    win::UINT_PTR m_timerId = 0; // owner thread only
    std::atomic<bool> m_timerWanted{false};
    std::atomic<DWORD> m_connectTicks{0};
};

} // namespace BASS
