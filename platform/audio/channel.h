// One channel of the engine: its source (network, file, memory), its decode thread, its buffer of decoded sound,
// its state, tags, syncs, DSPs and effects, and the sound it played last (for levels and spectra).
//
// A change of tags (ICY metadata, a new Ogg bitstream, new ASF tags) is an event at a place in the stream. Its
// mix-time syncs fire as soon as the engine meets it (the network thread reads the metadata, the decoder the new
// bitstream); its other syncs fire once the mixer has played the sound from that place on, so that a listener
// hears the new song when it is told of it. Both see the tags and the place of their own event.
#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/audio/audio_engine.h"
#include "platform/audio/download_ring.h"
#include "platform/audio/engine_core.h"

namespace audio {

class CMixerBell;

class CDecoder;
class CNetSource;
class CRecordInput;
class CSoundEffect;

// Something fed with a channel's sound after its DSPs (encoders).
class CSampleSink
{
public:
    virtual ~CSampleSink() = default;
    virtual void Feed(const float* samples, std::size_t frames) = 0;
    virtual void ChannelEnded() = 0;
};

// Where an event of a channel lies, in bytes; QWORD(-1) where unknown.
struct CSyncPlace
{
    QWORD sound = QWORD(-1);    // of decoded sound (ChannelGetPosition's count)
    QWORD download = QWORD(-1); // of the download's audio before it (the download callback's count)
};

class CChannel : public detail::CEngineObject, public std::enable_shared_from_this<CChannel>
{
public:
    explicit CChannel(DWORD flags);
    ~CChannel() override;

    void SetHandle(DWORD handle) { m_handle = handle; }
    DWORD Handle() const { return m_handle; }
    int Device() const { return m_device; }
    void SetMixerBell(std::shared_ptr<CMixerBell> bell);
    void SetDevice(int device) { m_device = device; }

    // Creation; each answers ERROR_OK or the engine error code.
    int OpenUrl(const std::string& url, DownloadProc* proc, void* user, const std::string& loginUser = {},
                const std::string& loginPassword = {});
    int OpenMemory(const void* data, std::size_t length);
    int OpenPath(const std::string& path, const std::string& user, const std::string& pass);
    // A recording: `input` is opened; its sound (`channels` of 16-bit, or float with SAMPLE_FLOAT) goes to `proc`
    // after the DSPs, and to the levels, spectra and encoders as stereo.
    void OpenRecording(std::unique_ptr<CRecordInput> input, DWORD channels, RecordProc* proc, void* user);
    bool IsRecording() const { return m_record != nullptr; }
    // Stops every thread of the channel; no callback of it runs once this returned (except the caller's own).
    void Shutdown();
    // From another thread while an Open call runs: it gives up at once and answers ERROR_UNKNOWN.
    void AbortOpen();
    // After OpenUrl answered ERROR_FILEFORM: the playlist the server sent instead of audio; empty otherwise.
    const std::string& PlaylistText() const { return m_playlistText; }

    DWORD State() const;
    bool Play(bool restart); // rings the bell of the mixer that renders the channel
    void Stop();
    bool Pause();
    bool IsAutoFree() const { return (m_flags & STREAM_AUTOFREE) != 0; }

    // Mixer thread: the next `frames` of sound after DSPs, effects, volume and pan (silence where there is none).
    void Render(float* out, std::size_t frames);

    void GetInfo(ChannelInfo* info) const;
    DWORD NominalBitrate() const { return m_bitrate; }
    const std::string& SourceTitle() const { return m_title; }
    const char* Tags(DWORD type) const;
    bool TagsCopy(DWORD type, std::string* out) const;

    bool SetAttribute(DWORD attrib, float value);
    bool GetAttribute(DWORD attrib, float* value) const;
    bool SlideAttribute(DWORD attrib, float value, DWORD timeMs);
    bool IsSliding(DWORD attrib) const;

    QWORD FilePosition(DWORD mode) const;
    // The file byte of the packet being heard (a URL stream: its download byte, as the download callback counts
    // them); QWORD(-1) when unknown.
    QWORD PlayedFilePosition() const;
    // Where the first packet not heard yet begins, counted as PlayedFilePosition counts; QWORD(-1) when every packet
    // decoded so far has been heard.
    QWORD HeardFileEnd() const;
    QWORD Length() const; // bytes of decoded sound, QWORD(-1) for live streams
    QWORD Position() const;
    // In a sync callback of this channel running on the calling thread: the place of its event
    // (SYNCPOS_SOUND / SYNCPOS_DOWNLOAD); QWORD(-1) elsewhere or where unknown.
    QWORD SyncPosition(DWORD mode) const;
    bool SetPosition(QWORD bytes);
    DWORD Level() const;
    DWORD GetData(void* buffer, DWORD length) const;

    HSYNC SetSync(DWORD type, QWORD param, SyncProc* proc, void* user);
    bool RemoveSync(HSYNC sync);
    HDSP SetDsp(DspProc* proc, void* user, int priority);
    HFX SetFx(DWORD type, int priority);
    bool RemoveDspOrFx(DWORD handle);
    std::shared_ptr<CSoundEffect> Effect(HFX fx) const;

    void AddSink(std::shared_ptr<CSampleSink> sink);
    void RemoveSink(const CSampleSink* sink); // once it returned, the sink is fed no more
    void AddLink(DWORD other);
    bool RemoveLink(DWORD other);
    std::vector<DWORD> Links() const;

    // For channels fed from outside the decoder (recordings): sound that has just been heard.
    void NoteSamples(float* samples, std::size_t frames);

private:
    using TagMap = std::map<DWORD, std::string*>;

    // Which syncs of a type an occurrence fires.
    enum class SyncTiming {
        Any,     // the event has one moment (stall, end, download): every sync of the type
        MixTime, // the engine met the event: the syncs set with SYNC_MIXTIME
        Heard,   // the event's sound has been played: the others
    };
    struct CTagEvent
    {
        std::vector<DWORD> types;
        std::shared_ptr<const TagMap> tags;
        std::int64_t sourcePos; // download bytes before it; -1 when it was placed by the decoder
        QWORD frame;            // decoded frame where it begins; kUnplaced until the decoder got there
        DWORD heardTag = 0;     // a tag type that the channel answers with this event's value once it is heard
    };
    static constexpr QWORD kUnplaced = QWORD(-1);

    void StartDecoding();
    void TakeSourceFormat(); // type, bits, rate and channel count of what the decoder opened
    void TakeFileTags();
    void DecodeLoop();
    void TakeDecoderTags(QWORD chunkStart);
    void SetTag(DWORD type, std::string block);
    const TagMap& TagsNow() const; // under m_tagMutex
    std::shared_ptr<const TagMap> TagSnapshot() const;
    void Fire(DWORD type, std::uintptr_t data, SyncTiming timing = SyncTiming::Any,
              std::shared_ptr<const TagMap> tags = nullptr, CSyncPlace place = {});
    // A tag change met at `sourcePos` of the download (placed once decoded) or at decoded frame `frame`.
    void RaiseTagEvent(std::vector<DWORD> types, std::int64_t sourcePos, QWORD frame);
    // A new block of tag `type` met at `sourcePos` of the download: the channel's tags take it when it is heard,
    // so a title read outside a sync is the one playing, not one that is still in the buffer.
    void RaiseHeardTag(DWORD type, std::string block, DWORD syncType, std::int64_t sourcePos);
    // Decode thread: places the events met in the download on the sound decoded from `chunkStart` on.
    void PlaceTagEvents(QWORD chunkStart, std::size_t chunkFrames);
    void FireHeardEvents(); // mixer thread
    void DropTagEvents();
    void RunDsp(float* samples, std::size_t frames);
    bool TakeRecorded(const float* samples, std::size_t frames, int inputChannels, DWORD channels, RecordProc* proc,
                      void* user);
    float AttributeNow(DWORD attrib) const;

    DWORD m_handle = 0;
    const DWORD m_flags;
    int m_device = 0;

    std::atomic<bool> m_stop{false};
    std::mutex m_openMutex; // guards publishing m_ring and m_net against AbortOpen
    std::string m_playlistText;
    std::atomic<bool> m_opening{false}; // the probe reads with the connect time-out, playback without
    std::unique_ptr<CDownloadRing> m_ring;
    std::unique_ptr<CNetSource> m_net;
    std::unique_ptr<CDecoder> m_decoder;
    std::thread m_decodeThread;
    std::atomic<QWORD> m_bufferBytes{0}; // FILEPOS_END of a URL stream
    std::atomic<std::int64_t> m_fileBytePos{0};
    // File streams: where each packet decoded and not yet heard begins, as (decoded frame, file byte), oldest
    // first; the last one heard stays at the front.
    mutable std::mutex m_packetPlaceMutex;
    std::deque<std::pair<QWORD, std::int64_t>> m_packetPlaces;
    void NotePacketPlaces(QWORD chunkStart);
    std::int64_t m_fileSize = -1;
    double m_duration = -1.0;
    DWORD m_ctype = CTYPE_STREAM;
    DWORD m_origres = 0;
    DWORD m_origfreq = 0;
    DWORD m_origchans = 0;
    // Set while the channel is opened, before its handle is handed out; read-only afterwards.
    DWORD m_bitrate = 0;
    std::string m_title;
    std::string m_fileName;
    bool m_isUrl = false;
    std::unique_ptr<CRecordInput> m_record;
    std::vector<float> m_recordStereo; // recording thread only
    std::vector<char> m_recordOut;     // recording thread only

    // Decoded sound waiting to be played; the decode thread fills, the mixer drains.
    mutable std::mutex m_pcmMutex;
    std::condition_variable m_pcmChanged;
    std::shared_ptr<CMixerBell> m_mixerBell; // of the mixer that renders the channel
    std::vector<float> m_pcm; // ring of interleaved stereo
    std::size_t m_pcmHead = 0;
    std::size_t m_pcmSize = 0; // floats
    bool m_decodeEnded = false;
    bool m_seekPending = false;
    double m_seekSeconds = 0.0;
    DWORD m_state = ACTIVE_STOPPED;
    bool m_hasPlayed = false;
    std::atomic<QWORD> m_playedFrames{0};
    QWORD m_decodedFrames = 0; // decode thread; counts as m_playedFrames does (seeks set both)

    // Tag changes whose heard syncs have not fired yet, in the order they were met.
    std::mutex m_eventMutex;
    std::deque<CTagEvent> m_events;
    std::atomic<QWORD> m_nextHeardFrame{kUnplaced}; // frame of the first placed event; the mixer's quick test

    // The last sound played (after DSPs, before volume), for levels and spectra.
    mutable std::mutex m_historyMutex;
    std::vector<float> m_history;
    std::size_t m_historyPos = 0; // frames

    mutable std::mutex m_tagMutex;
    TagMap m_tags;
    std::vector<std::unique_ptr<std::string>> m_tagStore; // every version stays until the channel is freed

    struct Sync
    {
        HSYNC id;
        DWORD type;
        SyncProc* proc;
        void* user;
        bool once;
        bool mixtime;
    };
    mutable std::mutex m_syncMutex;
    std::vector<Sync> m_syncs;

    struct Dsp
    {
        DWORD id;
        int priority;
        DspProc* proc;
        void* user;
        std::shared_ptr<CSoundEffect> effect;
    };
    mutable std::recursive_mutex m_dspMutex;
    std::vector<Dsp> m_dsps; // highest priority first

    struct Attribute
    {
        float value = 1.0f;
        float from = 1.0f;
        float to = 1.0f;
        std::chrono::steady_clock::time_point start;
        DWORD timeMs = 0;
        bool sliding = false;
    };
    mutable std::mutex m_attrMutex;
    Attribute m_volume;
    Attribute m_pan{0.0f, 0.0f, 0.0f, {}, 0, false};

    mutable std::mutex m_sinkMutex;
    std::vector<std::shared_ptr<CSampleSink>> m_sinks;
    std::vector<DWORD> m_links;
};

} // namespace audio
