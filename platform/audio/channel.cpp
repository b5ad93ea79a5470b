/*
 * Plays or records one sound, which comes from a network stream, a file, a block of memory or an
 * input device. Opening a playable source sets up a decoder, reads its format and tags and ends in
 * StartDecoding, whose thread fills the PCM ring m_pcm. Render empties that ring through effects,
 * history and sinks, with volume and pan last, while recorded sound skips the ring and enters at
 * the effects. Playing state, ring and seek requests are shared under m_pcmMutex. Events reach
 * sync callbacks through a queue, with the tags and place of their moment. Shutdown has to end the
 * decode thread before the members it uses are destroyed.
 */
#include "platform/audio/channel.h"

#include <array>
#include <cmath>
#include <cstring>
#include <memory>
#include <strings.h>

#include <QtCore/QFileInfo>
#include <QtCore/QString>

#include "platform/audio/decoder.h"
#include "platform/audio/mixer.h"
#include "platform/audio/net_source.h"
#include "platform/audio/playlist_reply.h"
#include "platform/audio/record_input.h"
#include "platform/audio/sound_effects.h"

namespace audio {

namespace {

constexpr std::size_t kRingCapacity = 1 << 20;
constexpr std::size_t kPcmFrames = 2 * kOutputRate; // two seconds decoded ahead at most
// The mixer wakes the decode thread only when this many samples have become free; the thread then fills the
// buffer up and sleeps again. Every wake-up costs more than the decoding it does (and the decoder's tables are
// out of the cache after each sleep), so the step is large: a wake-up every second and a half, with half a second
// still decoded when it comes.
constexpr std::size_t kDecodeStep = 3 * kOutputRate / 2 * kOutputChannels;
constexpr std::size_t kResumeFrames = kOutputRate / 2; // a stalled channel resumes with half a second
// Must hold at least the largest spectrum (4096 values) and the level window, because GetData and
// Level index back from m_historyPos by that many frames.
constexpr std::size_t kHistoryFrames = 4096;
constexpr std::size_t kLevelFrames = kOutputRate / 50; // 20 ms
constexpr std::int64_t kDefaultBitrate = 128000;
// Positions and sync places are counted in bytes of the float output, so a frame number times this
// gives the byte position that Position reports for it.
constexpr QWORD kFrameBytes = kOutputChannels * sizeof(float);
constexpr std::size_t kMaxPlaylistBytes = 65536;

// Builds a list of strings with a terminator after each and one more at the end: "a", "bc" becomes
// a, NUL, b, c, NUL, NUL. A reader walks it until it meets an empty string.
std::string JoinList(const std::vector<std::string>& lines)
{
    std::string list;
    for (const auto& line : lines) {
        list += line;
        list.push_back('\0');
    }
    list.push_back('\0');
    return list;
}

// What a sync callback running on this thread reads: the tags of the moment its event happened and the event's
// place. The sync thread may lag behind decoding, and a callback that read the newest tags would report a later
// title change twice and lose the one it was called for.
struct CSyncContext
{
    // Compared with the asking channel, so that a callback of one channel that asks another for
    // tags gets the other's current ones.
    const CChannel* channel = nullptr;
    const std::map<DWORD, std::string*>* tags = nullptr;
    CSyncPlace place;
};
thread_local CSyncContext t_sync;

float Clamp(DWORD attrib, float value)
{
    return attrib == ATTRIB_PAN ? std::clamp(value, -1.0f, 1.0f) : std::clamp(value, 0.0f, 1.0f);
}

// The spectrum's transform of one size with its window and buffers. The meters ask for a spectrum many times a
// second: its plan (the transform's tables, the window's cosines) is made once per size and thread, not per frame,
// and a transform context is never run by two threads at once.
struct CSpectrumPlan
{
    std::unique_ptr<CRealTransform> transform;
    std::vector<float> window;
};

// Tied to GetData, which refuses a kind above 4. A further size would need this count, that limit
// and kHistoryFrames raised together.
constexpr std::size_t kSpectrumSizes = 5; // 256 << 0 .. 256 << 4 values

// The plan of n = 256 << kind values on this thread; null when it cannot be made.
CSpectrumPlan* SpectrumPlan(std::size_t kind)
{
    thread_local std::array<std::unique_ptr<CSpectrumPlan>, kSpectrumSizes> plans;
    std::unique_ptr<CSpectrumPlan>& plan = plans[kind];
    if (plan)
        return plan.get();
    const std::size_t n = std::size_t(256) << kind;
    const CCodecModule* module = CodecModule();
    auto made = std::make_unique<CSpectrumPlan>();
    made->transform = module ? module->NewRealTransform(static_cast<int>(n)) : nullptr;
    // A failure is not stored, so the next request for this size tries again.
    if (!made->transform)
        return nullptr;
    // The divisor n - 1 makes the window 0 at both its first and last value, with the peak of
    // about 1 in the middle.
    made->window.resize(n);
    for (std::size_t i = 0; i < n; ++i)
        made->window[i] = static_cast<float>(0.5 - 0.5 * std::cos(2.0 * M_PI * double(i) / double(n - 1)));
    plan = std::move(made);
    return plan.get();
}

} // namespace

CChannel::CChannel(DWORD flags)
    : m_flags(flags)
    , m_pcm(kPcmFrames * kOutputChannels)
    , m_history(kHistoryFrames * kOutputChannels)
{
}

CChannel::~CChannel()
{
    Shutdown();
}

// Opens a network stream in a fixed order: download started, headers read, playlists and web pages
// turned away, decoder opened on the ring, buffer sized and filled, decode thread started. It
// blocks the caller meanwhile, and AbortOpen can end it from another thread, after which it
// returns ERROR_UNKNOWN. The callbacks hold a bare this, so m_net must not outlive the channel.
int CChannel::OpenUrl(const std::string& url, DownloadProc* proc, void* user, const std::string& loginUser,
                      const std::string& loginPassword)
{
    m_isUrl = true;
    // The codec module is loaded (the first time, FFmpeg and its libraries with it) before the download begins:
    // loaded while the sound already comes in, it would leave the stream that much further ahead of what is heard.
    if (!CodecModule())
        return ERROR_MODULE;
    {
        // The ring is made before the network source, which keeps writing into it, and under the
        // mutex because AbortOpen looks at the pointer.
        std::lock_guard lock(m_openMutex);
        m_ring = std::make_unique<CDownloadRing>(kRingCapacity);
    }
    CNetSource::Callbacks callbacks;
    callbacks.onAudio = [proc, user](const char* data, std::size_t length) {
        if (proc)
            proc(data, static_cast<DWORD>(length), user);
    };
    callbacks.onMeta = [this](const std::string& text) {
        // The first block of a connection names what has been playing since it began; later ones take effect
        // where they stand in the audio.
        bool first;
        {
            std::lock_guard lock(m_tagMutex);
            first = m_tags.find(TAG_META) == m_tags.end();
        }
        if (first) {
            SetTag(TAG_META, text + '\0');
            RaiseTagEvent({SYNC_META}, 0, 0);
        } else {
            // The bytes written so far mark where the new title stands in the stream.
            // PlaceTagEvents later turns this into a frame, and the tag changes for readers only
            // when that frame is heard.
            RaiseHeardTag(TAG_META, text + '\0', SYNC_META, static_cast<std::int64_t>(m_ring->Written()));
        }
    };
    callbacks.onEnd = [this, proc, user] {
        if (proc)
            proc(nullptr, 0, user);
        Fire(SYNC_DOWNLOAD, 0);
    };
    {
        std::lock_guard lock(m_openMutex);
        // Checked under the same mutex that AbortOpen takes after setting m_stop. Either the abort
        // finds m_net and stops it, or this line sees the flag and no source is made.
        if (m_stop)
            return ERROR_UNKNOWN;
        m_net = std::make_unique<CNetSource>(url, std::move(callbacks), *m_ring, loginUser, loginPassword);
    }
    m_net->Start();
    const int timeoutMs = static_cast<int>(detail::Config().netTimeoutMs.load());
    int error = ERROR_OK;
    if (!m_net->WaitHeaders(timeoutMs, &error))
        return m_stop ? ERROR_UNKNOWN : error;

    const auto lines = m_net->HeaderLines();
    SetTag(TAG_HTTP, JoinList(lines));
    // Either sign is enough: a header whose name begins with icy- in any case, or a status line
    // that begins with "ICY ".
    const bool icy = std::any_of(lines.begin(), lines.end(), [](const std::string& line) {
        return strncasecmp(line.c_str(), "icy-", 4) == 0 || line.rfind("ICY ", 0) == 0;
    });
    if (icy)
        SetTag(TAG_ICY, JoinList(lines));
    const std::string contentType = m_net->Header("content-type");
    if (LooksLikePlaylist(url, contentType)) {
        // Not audio: the caller may follow the playlist (CONFIG_NET_PLAYLIST).
        std::string text;
        std::uint8_t block[4096];
        long got = 0;
        // The size is tested before each read, so the text can pass kMaxPlaylistBytes by less than
        // one block. The loop also ends when a read brings nothing within the timeout.
        while (text.size() < kMaxPlaylistBytes && (got = m_ring->Read(block, sizeof block, timeoutMs)) > 0)
            text.append(reinterpret_cast<const char*>(block), static_cast<std::size_t>(got));
        if (m_stop)
            return ERROR_UNKNOWN;
        // The text is kept although the open fails, so that the caller can tell a playlist from a
        // format that cannot be decoded.
        m_playlistText = std::move(text);
        return ERROR_FILEFORM;
    }
    if (strncasecmp(contentType.c_str(), "text/html", 9) == 0)
        return ERROR_FILEFORM;

    m_decoder = NewDecoder(m_stop);
    if (!m_decoder)
        return ERROR_MODULE;
    // While the decoder probes the stream, each read is limited to the network timeout, so a
    // silent server cannot hold the open for ever. Once playing, the reads pass -1 instead and a
    // pause in the stream shows up as a stall.
    m_opening = true;
    const int openError = m_decoder->OpenStream([this, timeoutMs](std::uint8_t* data, std::size_t length) {
        return m_ring->Read(data, length, m_opening ? timeoutMs : -1);
    });
    m_opening = false;
    if (m_stop)
        return ERROR_UNKNOWN;
    if (openError != ERROR_OK) {
        // The decoder's own error is replaced where the ring knows the cause better: a timeout
        // first, then a connection that ended without a single byte. Only bytes that came but
        // could not be understood leave openError as it is.
        if (m_ring->TimedOut())
            return ERROR_TIMEOUT;
        return m_ring->Written() == 0 && m_ring->IsEnded() ? ERROR_FILEOPEN : openError;
    }
    TakeSourceFormat();

    // The server states kilobits, so "128" gives 128000. A missing or unreadable header gives 0
    // and the decoder's figure is used. This has to follow TakeSourceFormat, which writes
    // m_bitrate too.
    std::int64_t bitrate = std::strtoll(m_net->Header("icy-br").c_str(), nullptr, 10) * 1000;
    if (bitrate <= 0)
        bitrate = m_decoder->Bitrate();
    if (bitrate > 0 && bitrate <= std::int64_t(UINT32_MAX))
        m_bitrate = static_cast<DWORD>(bitrate);
    // The assumed rate only serves to size the buffer. It is set after m_bitrate, which therefore
    // stays 0 when the rate is unknown.
    if (bitrate <= 0)
        bitrate = kDefaultBitrate;
    // Turns a time into bytes: 128000 bits per second with a buffer of 5000 ms gives 16000 * 5000
    // / 1000 = 80000 bytes. Very low rates or times are raised to 4096 below.
    const QWORD bufferBytes = QWORD(bitrate) / 8 * detail::Config().netBufferMs.load() / 1000;
    m_bufferBytes = std::max<QWORD>(bufferBytes, 4096);
    m_ring->SetLimit(static_cast<std::size_t>(m_bufferBytes.load()));

    const std::string comments = m_decoder->CommentList();
    if (!comments.empty())
        SetTag(TAG_OGG, comments);
    // A percentage of the buffer: 75 of 80000 bytes waits for 60000. The result of the wait is not
    // looked at, so a slow server delays the start by the timeout at most and playing then begins
    // with what there is.
    const DWORD prebuf = std::min<DWORD>(detail::Config().netPrebuf.load(), 100);
    if (prebuf > 0)
        m_ring->WaitBuffered(static_cast<std::size_t>(m_bufferBytes.load() * prebuf / 100), timeoutMs);
    // Comes last, since from here on the decoder belongs to the decode thread.
    StartDecoding();
    return ERROR_OK;
}

int CChannel::OpenMemory(const void* data, std::size_t length)
{
    m_decoder = NewDecoder(m_stop);
    if (!m_decoder)
        return ERROR_MODULE;
    const int error = m_decoder->OpenMemory(data, length);
    if (error != ERROR_OK)
        return error;
    m_fileSize = static_cast<std::int64_t>(length);
    m_duration = m_decoder->Duration();
    TakeSourceFormat();
    TakeFileTags(); // a file read from memory has its tags as on disk
    StartDecoding();
    return ERROR_OK;
}

// Opens a local file or, when the path contains "://", an address that the decoder fetches by
// itself. Such an address has no m_ring and no net source, so the ring figures of FilePosition do
// not apply to it. The path is taken as UTF-8.
int CChannel::OpenPath(const std::string& path, const std::string& user, const std::string& pass)
{
    const bool network = path.find("://") != std::string::npos;
    // Tested first so that a missing file gives ERROR_FILEOPEN whatever the decoder would have
    // said.
    if (!network && !QFileInfo::exists(QString::fromUtf8(path)))
        return ERROR_FILEOPEN;
    m_decoder = NewDecoder(m_stop);
    if (!m_decoder)
        return ERROR_MODULE;
    CDecoder::CUrlOptions options;
    options.user = user;
    options.pass = pass;
    options.timeoutMs = static_cast<int>(detail::Config().netTimeoutMs.load());
    options.agent = detail::Config().Agent();
    options.proxy = detail::Config().Proxy();
    detail::Config().GetProxyLogin(options.proxyUser, options.proxyPassword);
    const int error = m_decoder->OpenUrl(path, options);
    if (error != ERROR_OK)
        return error;
    if (!network) {
        m_fileName = path;
        m_fileSize = m_decoder->ByteSize();
    }
    // Marks the channel as one that cannot seek: SetPosition refuses it and Play does not rewind
    // it.
    m_isUrl = network;
    // The negative duration makes Length answer "unknown" for a stream.
    m_duration = network ? -1.0 : m_decoder->Duration();
    TakeSourceFormat();
    TakeFileTags();
    StartDecoding();
    return ERROR_OK;
}

// Copies what the decoder knows of the source into members, so that GetInfo need not touch the
// decoder while the decode thread uses it. Call it only after a successful open.
void CChannel::TakeSourceFormat()
{
    m_ctype = m_decoder->ChannelType();
    m_origres = m_decoder->SourceBits();
    m_origfreq = m_decoder->SourceRate();
    m_origchans = m_decoder->SourceChannels();
    const std::int64_t bitrate = m_decoder->Bitrate();
    // A rate that is unknown or does not fit a DWORD is stored as 0 and not cut off to a wrong
    // number.
    m_bitrate = bitrate > 0 && bitrate <= std::int64_t(UINT32_MAX) ? static_cast<DWORD>(bitrate) : 0;
    m_title = m_decoder->Title();
}

void CChannel::TakeFileTags()
{
    const std::string asf = m_decoder->AsfTagList();
    if (!asf.empty())
        SetTag(TAG_WMA, asf);
    const std::string comments = m_decoder->CommentList();
    if (!comments.empty())
        SetTag(TAG_OGG, comments);
}

// Makes this a recording channel, with no decoder, ring or decode thread. The channel must already
// be owned by a shared_ptr, or weak_from_this gives an empty pointer and every block is refused.
void CChannel::OpenRecording(std::unique_ptr<CRecordInput> input, DWORD channels, RecordProc* proc, void* user)
{
    m_ctype = CTYPE_RECORD;
    m_origres = (m_flags & SAMPLE_FLOAT) ? 32 : 16;
    m_origfreq = kOutputRate;
    m_origchans = channels;
    // Set before Start, so that the first block already finds the right state.
    m_state = (m_flags & RECORD_PAUSE) ? ACTIVE_PAUSED : ACTIVE_PLAYING;
    m_record = std::move(input);
    const int inputChannels = m_record->Channels();
    // The input is owned by the channel, so a strong pointer in its callback would keep both alive
    // for ever. With the weak one, a block that arrives after the channel is gone gets false.
    std::weak_ptr<CChannel> weak = weak_from_this();
    m_record->Start([weak, inputChannels, channels, proc, user](const float* samples, std::size_t frames) {
        auto self = weak.lock();
        return self && !self->m_stop && self->TakeRecorded(samples, frames, inputChannels, channels, proc, user);
    });
}

// Takes one block from the input: widens or narrows it to stereo, runs the effects, feeds the
// meters and sinks, then hands it to the callback in the format asked for. Returns false to end
// the recording and true to go on, also while paused. A null samples pointer reports a lost
// device.
bool CChannel::TakeRecorded(const float* samples, std::size_t frames, int inputChannels, DWORD channels,
                            RecordProc* proc, void* user)
{
    {
        std::lock_guard lock(m_pcmMutex);
        if (!samples) // the device was lost: the recording ends as if it had been stopped
            m_state = ACTIVE_STOPPED;
        if (m_state == ACTIVE_STOPPED)
            return false;
        if (m_state != ACTIVE_PLAYING)
            return true; // paused: the input runs on and its sound is dropped
    }
    const auto width = static_cast<std::size_t>(inputChannels);
    // The two buffers are members so that their memory is reused from block to block.
    m_recordStereo.resize(frames * kOutputChannels);
    for (std::size_t i = 0; i < frames; ++i) {
        m_recordStereo[i * 2] = samples[i * width];
        // A mono input is doubled to both sides. Of an input with more than two channels only the
        // first two are used.
        m_recordStereo[i * 2 + 1] = samples[i * width + (width > 1 ? 1 : 0)];
    }
    RunDsp(m_recordStereo.data(), frames);
    NoteSamples(m_recordStereo.data(), frames);
    m_playedFrames += frames;
    // Without a callback the recording still runs for its effects, meters and sinks.
    if (!proc)
        return true;

    const bool asFloat = (m_flags & SAMPLE_FLOAT) != 0;
    const std::size_t count = frames * channels;
    m_recordOut.resize(count * (asFloat ? sizeof(float) : sizeof(std::int16_t)));
    auto* asFloats = reinterpret_cast<float*>(m_recordOut.data());
    auto* asShorts = reinterpret_cast<std::int16_t*>(m_recordOut.data());
    for (std::size_t i = 0; i < frames; ++i) {
        for (std::size_t c = 0; c < channels; ++c) {
            // One output channel gets the mean of both sides; with more, channel 0 is left and
            // every further one repeats the right. Left 0.5 and right 1.0 recorded as mono give
            // 0.75, which is 24575 in 16 bits.
            const float value = channels == 1 ? (m_recordStereo[i * 2] + m_recordStereo[i * 2 + 1]) * 0.5f
                                              : m_recordStereo[i * 2 + std::min<std::size_t>(c, 1)];
            if (asFloat)
                asFloats[i * channels + c] = value;
            else
                asShorts[i * channels + c] = static_cast<std::int16_t>(std::clamp(value, -1.0f, 1.0f) * 32767.0f);
        }
    }
    if (proc(m_handle, m_recordOut.data(), static_cast<DWORD>(m_recordOut.size()), user))
        return true;
    {
        std::lock_guard lock(m_pcmMutex);
        m_state = ACTIVE_STOPPED;
    }
    // A recording its callback ended is gone, as one that was stopped.
    const DWORD handle = m_handle;
    // Only the handle is captured, so the queued call holds no pointer to this channel. It is
    // posted because the channel owns the input whose callback is running right now.
    detail::SyncQueue().Post(nullptr, [handle] { StreamFree(handle); });
    return false;
}

// Ends everything that can still call into the channel, then lets go of it. The order matters: the
// flag first, then the sources that feed it, then the decode thread, and only after that the net
// source, the syncs and the sinks. It may run on the decode thread itself.
void CChannel::Shutdown()
{
    m_stop = true;
    m_record.reset();
    if (m_ring)
        m_ring->Stop();
    if (m_net)
        m_net->Stop();
    m_pcmChanged.notify_all();
    // A thread cannot join itself, so when called from the decode thread this is skipped and the
    // thread is detached at the end.
    if (m_decodeThread.joinable() && m_decodeThread.get_id() != std::this_thread::get_id())
        m_decodeThread.join();
    m_net.reset();
    {
        std::lock_guard lock(m_syncMutex);
        m_syncs.clear();
    }
    // Drops what is queued under this channel; calls already taken from the queue still test
    // m_stop and their weak pointer.
    detail::SyncQueue().Forget(this);
    // The sinks are moved out first, so that ChannelEnded runs without m_sinkMutex and may itself
    // use methods that take it.
    std::vector<std::shared_ptr<CSampleSink>> sinks;
    {
        std::lock_guard lock(m_sinkMutex);
        sinks.swap(m_sinks);
    }
    for (auto& sink : sinks)
        sink->ChannelEnded();
    if (m_decodeThread.joinable())
        m_decodeThread.detach(); // freed from its own decode thread: it ends right after this
}

// Makes an OpenUrl that is waiting on another thread give up. It stops the sources but destroys
// nothing, because the opening thread is still using them.
void CChannel::AbortOpen()
{
    m_stop = true;
    std::lock_guard lock(m_openMutex);
    if (m_ring)
        m_ring->Stop();
    if (m_net)
        m_net->Stop();
}

void CChannel::StartDecoding()
{
    m_decodeThread = std::thread([this] { DecodeLoop(); });
}

// The decode thread. Each round serves a waiting seek, or decodes one chunk, notes which frames
// its packets and tags belong to, and copies it into the ring as room appears. It ends only when
// m_stop is set.
void CChannel::DecodeLoop()
{
    std::vector<float> chunk;
    for (;;) {
        {
            std::unique_lock lock(m_pcmMutex);
            // Decodes on while there is room; a full buffer is left to the copy below, which waits for a step.
            m_pcmChanged.wait(lock, [&] { return m_stop || m_seekPending || m_pcmSize < m_pcm.size(); });
            if (m_stop)
                return;
            if (m_seekPending) {
                const double seconds = m_seekSeconds;
                // The decoder may take long to seek, and Render needs this lock for every block,
                // so it is released meanwhile.
                lock.unlock();
                const bool ok = m_decoder->Seek(seconds);
                lock.lock();
                m_seekPending = false;
                // Only a successful seek empties the ring. After a failed one the sound already
                // decoded and the counters stay, and playing goes on from where it was.
                if (ok) {
                    m_pcmHead = 0;
                    m_pcmSize = 0;
                    m_decodeEnded = false;
                    m_playedFrames = static_cast<QWORD>(seconds * kOutputRate);
                    // Both counters restart from the same frame, which keeps decoded and played
                    // frames on one scale.
                    m_decodedFrames = m_playedFrames;
                    DropTagEvents();
                    // DropTagEvents and this line take their locks inside m_pcmMutex. Code that
                    // holds m_eventMutex or m_packetPlaceMutex must therefore not take m_pcmMutex,
                    // or the two threads could wait for each other.
                    std::lock_guard places(m_packetPlaceMutex);
                    m_packetPlaces.clear();
                }
                m_pcmChanged.notify_all();
                continue;
            }
            // The thread stays after the last sample, since a seek can start the file again.
            if (m_decodeEnded) {
                m_pcmChanged.wait(lock, [&] { return m_stop || m_seekPending; });
                continue;
            }
        }
        chunk.clear();
        const bool more = m_decoder->DecodeSome(chunk);
        // Stored here for FilePosition, which other threads call while the decoder is in use.
        if (!m_isUrl)
            m_fileBytePos = m_decoder->BytePosition();
        // The frame number of the chunk's first sample, on the scale of m_playedFrames. Adding a
        // mark's offset gives the played count at which it is reached.
        const QWORD chunkStart = m_decodedFrames;
        // Packets and tag events get their frames before the chunk enters the ring. Done after the
        // copy, Render could play past an event before knowing where it belongs.
        NotePacketPlaces(chunkStart);
        TakeDecoderTags(chunkStart);
        PlaceTagEvents(chunkStart, chunk.size() / kOutputChannels);
        std::size_t done = 0;
        while (done < chunk.size()) {
            std::unique_lock lock(m_pcmMutex);
            m_pcmChanged.wait(lock, [&] { return m_stop || m_seekPending || m_pcmSize < m_pcm.size(); });
            if (m_stop)
                return;
            // The rest of the chunk belongs to the old position and is dropped; the next round
            // serves the seek.
            if (m_seekPending)
                break;
            const std::size_t n = std::min(chunk.size() - done, m_pcm.size() - m_pcmSize);
            // The free space begins here and may wrap. With 10 slots, head 6 and 3 samples held,
            // tail is 9: one of 4 new samples goes to slot 9 and three go to slots 0 to 2.
            const std::size_t tail = (m_pcmHead + m_pcmSize) % m_pcm.size();
            const std::size_t first = std::min(n, m_pcm.size() - tail);
            std::memcpy(&m_pcm[tail], &chunk[done], first * sizeof(float));
            std::memcpy(m_pcm.data(), &chunk[done + first], (n - first) * sizeof(float));
            m_pcmSize += n;
            done += n;
        }
        if (done == chunk.size())
            m_decodedFrames = chunkStart + chunk.size() / kOutputChannels;
        // Set only once the last chunk is wholly in the ring, so Render can take a short ring with
        // this flag as the true end and not as a stall.
        if (!more && !m_stop) {
            std::lock_guard lock(m_pcmMutex);
            if (!m_seekPending)
                m_decodeEnded = true;
        }
    }
}

DWORD CChannel::State() const
{
    std::lock_guard lock(m_pcmMutex);
    return m_state;
}

// Starts or resumes playing; true as well when it is already under way. Only a source that can
// seek is rewound by restart, and a network stream goes on from what is buffered.
bool CChannel::Play(bool restart)
{
    // Done before m_pcmMutex is taken, because SetPosition takes it and waits for the decode
    // thread.
    if (restart && !m_isUrl && m_decoder)
        SetPosition(0);
    std::shared_ptr<CMixerBell> bell;
    {
        std::lock_guard lock(m_pcmMutex);
        if (m_state == ACTIVE_PLAYING || m_state == ACTIVE_STALLED)
            return true;
        // A stream that has ended and been played out cannot be started again, unlike a file.
        if (m_decodeEnded && m_pcmSize == 0 && m_hasPlayed && m_isUrl)
            return false;
        m_state = ACTIVE_PLAYING;
        bell = m_mixerBell;
    }
    // Rung outside the lock, so that a mixer woken by it does not run straight into m_pcmMutex.
    // The local shared_ptr keeps the bell alive should SetMixerBell replace it meanwhile.
    if (bell)
        bell->Ring();
    return true;
}

void CChannel::SetMixerBell(std::shared_ptr<CMixerBell> bell)
{
    std::lock_guard lock(m_pcmMutex);
    m_mixerBell = std::move(bell);
}

void CChannel::Stop()
{
    std::lock_guard lock(m_pcmMutex);
    m_state = ACTIVE_STOPPED;
}

bool CChannel::Pause()
{
    std::lock_guard lock(m_pcmMutex);
    if (m_state == ACTIVE_STOPPED)
        return false;
    m_state = ACTIVE_PAUSED;
    return true;
}

// Fills one block for the mixer and always writes all of out, with silence where there is no
// sound. Under m_pcmMutex it only copies samples and settles the state; callbacks, effects and
// events follow after the lock is released, so an effect callback may ask for State or Level.
void CChannel::Render(float* out, std::size_t frames)
{
    std::size_t got = 0;
    bool stalled = false;
    bool resumed = false;
    bool ended = false;
    {
        std::lock_guard lock(m_pcmMutex);
        if (m_state != ACTIVE_PLAYING && m_state != ACTIVE_STALLED) {
            std::fill(out, out + frames * kOutputChannels, 0.0f);
            return;
        }
        const std::size_t available = m_pcmSize / kOutputChannels;
        if (m_state == ACTIVE_STALLED) {
            // Waiting for half a second avoids a stutter of tiny bursts. If decoding has ended no
            // more will come, so whatever is left is played at once.
            if (available < kResumeFrames && !m_decodeEnded) {
                std::fill(out, out + frames * kOutputChannels, 0.0f);
                return;
            }
            m_state = ACTIVE_PLAYING;
            resumed = true;
        }
        got = std::min(frames, available);
        const std::size_t count = got * kOutputChannels;
        const std::size_t first = std::min(count, m_pcm.size() - m_pcmHead);
        std::memcpy(out, &m_pcm[m_pcmHead], first * sizeof(float));
        std::memcpy(out + first, m_pcm.data(), (count - first) * sizeof(float));
        std::fill(out + count, out + frames * kOutputChannels, 0.0f);
        // True only in the block that crosses the step, so the thread is woken once and not by
        // every block after it. At 48000 Hz stereo the ring has 192000 samples and the step is
        // 144000: with 143500 free, taking 960 makes 144460 and rings. Both sides are computed
        // before m_pcmSize changes.
        const bool stepFreed =
            m_pcm.size() - m_pcmSize < kDecodeStep && m_pcm.size() - m_pcmSize + count >= kDecodeStep;
        m_pcmHead = (m_pcmHead + count) % m_pcm.size();
        m_pcmSize -= count;
        m_playedFrames += got;
        if (got > 0)
            m_hasPlayed = true;
        if (got < frames) {
            // A block that comes up short is the end if decoding is over, otherwise a stall.
            // Before the first sound has played it is neither: the channel stays playing and gives
            // silence.
            if (m_decodeEnded) {
                m_state = ACTIVE_STOPPED;
                ended = true;
            } else if (m_hasPlayed) {
                m_state = ACTIVE_STALLED;
                stalled = true;
            }
        }
        if (stepFreed)
            m_pcmChanged.notify_all();
    }
    // The data of SYNC_STALL is 1 when sound comes back and 0 when it runs out.
    if (resumed)
        Fire(SYNC_STALL, 1);
    if (got > 0) {
        // Only the frames really read are processed, so the padding of silence reaches neither
        // effects nor history.
        RunDsp(out, got);
        NoteSamples(out, got);
        FireHeardEvents();
    }
    if (stalled)
        Fire(SYNC_STALL, 0);
    if (ended) {
        Fire(SYNC_END, 0);
        if (IsAutoFree()) {
            const DWORD handle = m_handle;
            detail::SyncQueue().Post(nullptr, [handle] { StreamFree(handle); });
        }
    }
    // Volume and pan come after the effects and NoteSamples, so meters and sinks get the sound at
    // full level even when it is turned down.
    const float volume = AttributeNow(ATTRIB_VOL);
    const float pan = AttributeNow(ATTRIB_PAN);
    // Pan lowers the far side and never raises the near one: at 0.5 with volume 1, left is 0.5 and
    // right is 1.
    const float left = volume * std::min(1.0f, 1.0f - pan);
    const float right = volume * std::min(1.0f, 1.0f + pan);
    if (left == 1.0f && right == 1.0f)
        return;
    for (std::size_t i = 0; i < got; ++i) {
        out[i * 2] *= left;
        out[i * 2 + 1] *= right;
    }
}

// Runs the effects in the order of m_dsps, each on the result of the one before, changing samples
// in place.
void CChannel::RunDsp(float* samples, std::size_t frames)
{
    std::lock_guard lock(m_dspMutex);
    const auto bytes = static_cast<DWORD>(frames * kOutputChannels * sizeof(float));
    for (std::size_t i = 0; i < m_dsps.size(); ++i) {
        const Dsp dsp = m_dsps[i]; // a callback may remove itself
        if (dsp.effect)
            dsp.effect->Process(samples, frames);
        else if (dsp.proc)
            dsp.proc(dsp.id, m_handle, samples, bytes, dsp.user);
    }
}

// Stores the block in the history ring, which Level and GetData read, and passes it to the sinks.
// With m_historyPos at 4000, a block of 480 frames puts 96 at the end and 384 at the start, and
// the position becomes 384. The sinks get the whole block, also where the history keeps only its
// end.
void CChannel::NoteSamples(float* samples, std::size_t frames)
{
    {
        // Only the last kHistoryFrames are kept.
        const std::size_t skip = frames > kHistoryFrames ? frames - kHistoryFrames : 0;
        const float* from = samples + skip * kOutputChannels;
        const std::size_t count = frames - skip;
        std::lock_guard lock(m_historyMutex);
        const std::size_t first = std::min(count, kHistoryFrames - m_historyPos);
        std::memcpy(&m_history[m_historyPos * kOutputChannels], from, first * kOutputChannels * sizeof(float));
        std::memcpy(m_history.data(), from + first * kOutputChannels,
                    (count - first) * kOutputChannels * sizeof(float));
        m_historyPos = (m_historyPos + count) % kHistoryFrames;
    }
    // Fed under the lock: once RemoveSink returned, the sink gets nothing more.
    std::lock_guard lock(m_sinkMutex);
    for (auto& sink : m_sinks)
        sink->Feed(samples, frames);
}

void CChannel::GetInfo(ChannelInfo* info) const
{
    info->freq = kOutputRate;
    info->chans = kOutputChannels;
    info->flags = m_flags;
    info->ctype = m_ctype;
    info->origres = m_origres;
    info->origfreq = m_origfreq;
    info->origchans = m_origchans;
    info->plugin = 0;
    info->sample = 0;
    // The pointer leads into this channel's own string and is good only as long as the channel
    // exists.
    info->filename = m_fileName.empty() ? nullptr : m_fileName.c_str();
}

// Adds a new block and points the map at it. The old block stays in m_tagStore, because pointers
// given out by Tags and the maps of queued events may still refer to it. The store therefore grows
// with each change.
void CChannel::SetTag(DWORD type, std::string block)
{
    std::lock_guard lock(m_tagMutex);
    m_tagStore.push_back(std::make_unique<std::string>(std::move(block)));
    m_tags[type] = m_tagStore.back().get();
}

// The caller must hold m_tagMutex while it uses the result, which may be the live map.
const CChannel::TagMap& CChannel::TagsNow() const
{
    return t_sync.channel == this ? *t_sync.tags : m_tags;
}

std::shared_ptr<const CChannel::TagMap> CChannel::TagSnapshot() const
{
    std::lock_guard lock(m_tagMutex);
    return std::make_shared<const TagMap>(m_tags); // every version outlives the syncs
}

// Known only inside a sync callback of this channel, on the thread that runs it; anywhere else the
// answer is -1, as for an unknown mode.
QWORD CChannel::SyncPosition(DWORD mode) const
{
    if (t_sync.channel != this)
        return QWORD(-1);
    switch (mode) {
    case SYNCPOS_SOUND: return t_sync.place.sound;
    case SYNCPOS_DOWNLOAD: return t_sync.place.download;
    default: return QWORD(-1);
    }
}

// Asks the decoder whether the last chunk brought new tags and raises one event for all their sync
// types. The tags are set first, so the event's snapshot contains them. The frame is known
// exactly; the byte is not, hence the -1.
void CChannel::TakeDecoderTags(QWORD chunkStart)
{
    std::size_t at = 0;
    if (!m_decoder->TakeTagsChanged(&at))
        return;
    std::vector<DWORD> types;
    const std::string comments = m_decoder->CommentList();
    if (!comments.empty()) {
        SetTag(TAG_OGG, comments);
        types = {SYNC_OGG_CHANGE, SYNC_META}; // a new bitstream of a chained Ogg stream is its title change
    }
    const std::string asf = m_decoder->AsfTagList();
    if (!asf.empty()) {
        SetTag(TAG_WMA, asf);
        types.push_back(SYNC_WMA_CHANGE);
    }
    if (!types.empty())
        RaiseTagEvent(std::move(types), -1, chunkStart + at);
}

// Tells the mixtime syncs at once and keeps an event for the others until its frame is heard. A
// negative sourcePos or a frame of kUnplaced means that this side of the place is not known.
void CChannel::RaiseTagEvent(std::vector<DWORD> types, std::int64_t sourcePos, QWORD frame)
{
    auto tags = TagSnapshot();
    CSyncPlace place;
    if (sourcePos >= 0)
        place.download = static_cast<QWORD>(sourcePos);
    if (frame != kUnplaced)
        place.sound = frame * kFrameBytes;
    for (DWORD type : types)
        Fire(type, 0, SyncTiming::MixTime, tags, place);
    std::lock_guard lock(m_eventMutex);
    m_events.push_back({std::move(types), std::move(tags), sourcePos, frame});
    if (frame < m_nextHeardFrame)
        m_nextHeardFrame = frame;
}

// Like RaiseTagEvent, for a tag that is known only by its byte in the stream. m_tags is left
// alone: the new block goes into a copy of the map that travels with the event, and
// FireHeardEvents puts it in place later.
void CChannel::RaiseHeardTag(DWORD type, std::string block, DWORD syncType, std::int64_t sourcePos)
{
    std::shared_ptr<const TagMap> tags;
    {
        std::lock_guard lock(m_tagMutex);
        m_tagStore.push_back(std::make_unique<std::string>(std::move(block)));
        auto next = std::make_shared<TagMap>(m_tags);
        (*next)[type] = m_tagStore.back().get();
        tags = std::move(next);
    }
    CSyncPlace place;
    place.download = static_cast<QWORD>(sourcePos);
    Fire(syncType, 0, SyncTiming::MixTime, tags, place);
    std::lock_guard lock(m_eventMutex);
    m_events.push_back({{syncType}, std::move(tags), sourcePos, kUnplaced, type});
}

// Finds the frame for events that have only a byte position. With packets at byte 8000, frame 0
// and byte 8400, frame 1152, an event at 8100 goes to chunkStart + 1152. An event beyond the last
// packet stays unplaced for a later chunk.
void CChannel::PlaceTagEvents(QWORD chunkStart, std::size_t chunkFrames)
{
    const auto& marks = m_decoder->PacketMarks();
    std::lock_guard lock(m_eventMutex);
    for (CTagEvent& event : m_events) {
        if (event.frame != kUnplaced)
            continue;
        // The first packet from the event's byte on carries the first sound under the new tags.
        const auto mark = std::find_if(marks.begin(), marks.end(),
                                       [&](const CDecoder::CPacketMark& m) { return m.sourcePos >= event.sourcePos; });
        if (mark != marks.end())
            event.frame = chunkStart + mark->frame;
        else if (!marks.empty() && marks.back().sourcePos < 0 && m_decoder->BytePosition() > event.sourcePos)
            event.frame = chunkStart + chunkFrames; // a demuxer that keeps no packet positions: as near as known
        if (event.frame < m_nextHeardFrame)
            m_nextHeardFrame = event.frame;
    }
}

// Fires the events whose frame has been played: one at frame 4800 is due once the count reaches
// 4801. They are moved out first, so that no callback work is done under m_eventMutex.
void CChannel::FireHeardEvents()
{
    // The frame an event begins at has been heard once the played count has passed it.
    const QWORD played = m_playedFrames;
    // Spares Render the lock in nearly every block. It relies on kUnplaced comparing above every
    // real frame, so with no placed event this always returns.
    if (played <= m_nextHeardFrame)
        return;
    std::vector<CTagEvent> heard;
    {
        std::lock_guard lock(m_eventMutex);
        QWORD next = kUnplaced;
        for (auto it = m_events.begin(); it != m_events.end();) {
            if (it->frame != kUnplaced && it->frame < played) {
                heard.push_back(std::move(*it));
                it = m_events.erase(it);
                continue;
            }
            next = std::min(next, it->frame);
            ++it;
        }
        m_nextHeardFrame = next;
    }
    for (const CTagEvent& event : heard) {
        if (event.heardTag != 0) {
            std::lock_guard lock(m_tagMutex);
            // Only the event's own tag is taken over. Copying its whole map would undo other tags
            // set since the event was raised.
            m_tags[event.heardTag] = event.tags->at(event.heardTag);
        }
        CSyncPlace place;
        place.sound = event.frame * kFrameBytes;
        if (event.sourcePos >= 0)
            place.download = static_cast<QWORD>(event.sourcePos);
        for (DWORD type : event.types)
            Fire(type, 0, SyncTiming::Heard, event.tags, place);
    }
}

// After a seek the noted frames no longer fit the new counters, so waiting events are dropped
// unheard.
void CChannel::DropTagEvents()
{
    std::lock_guard lock(m_eventMutex);
    m_events.clear();
    m_nextHeardFrame = kUnplaced;
}

// Returns null if there is no such tag. The text stays valid after a later change, since replaced
// blocks are kept in m_tagStore.
const char* CChannel::Tags(DWORD type) const
{
    std::lock_guard lock(m_tagMutex);
    const auto& tags = TagsNow();
    auto it = tags.find(type);
    return it == tags.end() ? nullptr : it->second->c_str();
}

bool CChannel::TagsCopy(DWORD type, std::string* out) const
{
    std::lock_guard lock(m_tagMutex);
    const auto& tags = TagsNow();
    auto it = tags.find(type);
    if (it == tags.end())
        return false;
    *out = *it->second;
    return true;
}

// Collects the syncs of this type and timing and queues their callbacks, so none runs on the
// calling thread or under a lock of the channel. SyncTiming::Any reaches both kinds, the other two
// only the one they name.
void CChannel::Fire(DWORD type, std::uintptr_t data, SyncTiming timing, std::shared_ptr<const TagMap> tags,
                    CSyncPlace place)
{
    const auto wanted = [&](const Sync& sync) {
        return sync.type == type && (timing == SyncTiming::Any || sync.mixtime == (timing == SyncTiming::MixTime));
    };
    std::vector<Sync> due;
    {
        std::lock_guard lock(m_syncMutex);
        for (const auto& sync : m_syncs) {
            if (wanted(sync))
                due.push_back(sync);
        }
        // One-time syncs are removed under the same lock that collected them, so two events close
        // together cannot both deliver one.
        std::erase_if(m_syncs, [&](const Sync& sync) { return wanted(sync) && sync.once; });
    }
    if (due.empty())
        return;
    auto self = weak_from_this();
    // The snapshot is taken now and not when the callback runs, so the callback sees the tags of
    // this moment.
    if (!tags)
        tags = TagSnapshot();
    for (const auto& sync : due) {
        detail::SyncQueue().Post(this, [self, sync, data, tags, place, handle = m_handle] {
            auto channel = self.lock();
            if (!channel || channel->m_stop)
                return;
            // RemoveSync may have been called while the callback was waiting. A one-time sync is
            // not looked up, because it has already left the list.
            if (!sync.once) {
                std::lock_guard lock(channel->m_syncMutex);
                const bool present = std::any_of(channel->m_syncs.begin(), channel->m_syncs.end(),
                                                 [&](const Sync& s) { return s.id == sync.id; });
                if (!present)
                    return;
            }
            // t_sync holds a plain pointer into the map, which the captured shared_ptr keeps alive
            // during the call. It is cleared right after, so that later work on this thread does
            // not read these tags.
            t_sync = {channel.get(), tags.get(), place};
            sync.proc(sync.id, handle, data, sync.user);
            t_sync = {};
        });
    }
}

// The two flags are taken out of type, so that Fire can compare it with the plain event type. The
// unnamed parameter is not used.
HSYNC CChannel::SetSync(DWORD type, QWORD, SyncProc* proc, void* user)
{
    const bool once = (type & SYNC_ONETIME) != 0;
    const bool mixtime = (type & SYNC_MIXTIME) != 0;
    type &= ~(SYNC_ONETIME | SYNC_MIXTIME);
    const HSYNC id = detail::Handles().NewId();
    std::lock_guard lock(m_syncMutex);
    m_syncs.push_back({id, type, proc, user, once, mixtime});
    return id;
}

bool CChannel::RemoveSync(HSYNC sync)
{
    std::lock_guard lock(m_syncMutex);
    return std::erase_if(m_syncs, [sync](const Sync& s) { return s.id == sync; }) > 0;
}

// The list runs from high to low priority, and equal ones keep the order in which they were added:
// a new 5 among 5 and 1 goes between them. SetFx inserts by the same rule, so callbacks and
// effects share one order.
HDSP CChannel::SetDsp(DspProc* proc, void* user, int priority)
{
    const HDSP id = detail::Handles().NewId();
    std::lock_guard lock(m_dspMutex);
    auto at = std::find_if(m_dsps.begin(), m_dsps.end(), [priority](const Dsp& d) { return d.priority < priority; });
    m_dsps.insert(at, {id, priority, proc, user, nullptr});
    return id;
}

HFX CChannel::SetFx(DWORD type, int priority)
{
    std::shared_ptr<CSoundEffect> effect;
    if (type == FX_DX8_PARAMEQ)
        effect = std::make_shared<CParamEq>();
    else if (type == FX_DX8_COMPRESSOR)
        effect = std::make_shared<CCompressor>();
    else
        return 0;
    const HFX id = detail::Handles().NewId();
    std::lock_guard lock(m_dspMutex);
    auto at = std::find_if(m_dsps.begin(), m_dsps.end(), [priority](const Dsp& d) { return d.priority < priority; });
    m_dsps.insert(at, {id, priority, nullptr, nullptr, std::move(effect)});
    return id;
}

bool CChannel::RemoveDspOrFx(DWORD handle)
{
    std::lock_guard lock(m_dspMutex);
    return std::erase_if(m_dsps, [handle](const Dsp& d) { return d.id == handle; }) > 0;
}

// Gives null for an unknown handle, and also for a callback added by SetDsp, whose entry has no
// effect.
std::shared_ptr<CSoundEffect> CChannel::Effect(HFX fx) const
{
    std::lock_guard lock(m_dspMutex);
    for (const auto& dsp : m_dsps) {
        if (dsp.id == fx)
            return dsp.effect;
    }
    return nullptr;
}

// Works out a slide from the clock at each call; nothing advances it in between. From 1 to 0 over
// 1000 ms, 250 ms after the start gives 0.75. Any attribute other than pan is read as volume.
float CChannel::AttributeNow(DWORD attrib) const
{
    std::lock_guard lock(m_attrMutex);
    const Attribute& a = attrib == ATTRIB_PAN ? m_pan : m_volume;
    if (!a.sliding)
        return a.value;
    const auto elapsed = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - a.start).count();
    if (elapsed >= a.timeMs)
        return a.to;
    return a.from + static_cast<float>((a.to - a.from) * elapsed / a.timeMs);
}

// The frequency is not changeable: 0 and the output rate are accepted without effect, other values
// refused. Setting volume or pan ends a slide in progress.
bool CChannel::SetAttribute(DWORD attrib, float value)
{
    if (attrib == ATTRIB_FREQ)
        return value == 0.0f || value == static_cast<float>(kOutputRate);
    if (attrib != ATTRIB_VOL && attrib != ATTRIB_PAN)
        return false;
    std::lock_guard lock(m_attrMutex);
    Attribute& a = attrib == ATTRIB_PAN ? m_pan : m_volume;
    a.value = Clamp(attrib, value);
    a.sliding = false;
    return true;
}

bool CChannel::GetAttribute(DWORD attrib, float* value) const
{
    if (attrib == ATTRIB_FREQ) {
        *value = static_cast<float>(kOutputRate);
        return true;
    }
    if (attrib != ATTRIB_VOL && attrib != ATTRIB_PAN)
        return false;
    *value = AttributeNow(attrib);
    return true;
}

bool CChannel::SlideAttribute(DWORD attrib, float value, DWORD timeMs)
{
    if (attrib != ATTRIB_VOL && attrib != ATTRIB_PAN)
        return false;
    // Read before the lock, since AttributeNow takes it too. Starting from the present value lets
    // a new slide take over a running one without a jump.
    const float now = AttributeNow(attrib);
    std::lock_guard lock(m_attrMutex);
    Attribute& a = attrib == ATTRIB_PAN ? m_pan : m_volume;
    a.from = now;
    a.to = Clamp(attrib, value);
    a.value = a.to; // what remains once the slide is over
    a.start = std::chrono::steady_clock::now();
    a.timeMs = timeMs;
    // With a time of 0 the value holds at once, and AttributeNow never divides by zero.
    a.sliding = timeMs > 0;
    return true;
}

bool CChannel::IsSliding(DWORD attrib) const
{
    std::lock_guard lock(m_attrMutex);
    const Attribute& a = attrib == ATTRIB_PAN ? m_pan : m_volume;
    return a.sliding && std::chrono::steady_clock::now() - a.start < std::chrono::milliseconds(a.timeMs);
}

// For a stream the figures come from the download ring, where the end means the size of the
// buffer. For a file, downloaded and end are both its size, as all of it is there.
QWORD CChannel::FilePosition(DWORD mode) const
{
    if (m_isUrl && m_ring) {
        switch (mode) {
        case FILEPOS_CURRENT: return m_ring->ReadCount();
        case FILEPOS_DOWNLOAD: return m_ring->Written();
        case FILEPOS_END: return m_bufferBytes;
        case FILEPOS_START: return 0;
        case FILEPOS_CONNECTED: return m_net && m_net->IsConnected() ? 1 : 0;
        case FILEPOS_BUFFER: return m_ring->Buffered();
        default: return QWORD(-1);
        }
    }
    if (m_fileSize < 0)
        return QWORD(-1);
    switch (mode) {
    case FILEPOS_CURRENT: return static_cast<QWORD>(m_fileBytePos.load());
    case FILEPOS_DOWNLOAD:
    case FILEPOS_END: return static_cast<QWORD>(m_fileSize);
    case FILEPOS_START: return 0;
    default: return QWORD(-1);
    }
}

// Notes for each packet the frame where its sound begins and its byte in the source, for
// PlayedFilePosition and HeardFileEnd. Packets without a known byte are left out.
void CChannel::NotePacketPlaces(QWORD chunkStart)
{
    const QWORD played = m_playedFrames;
    std::lock_guard lock(m_packetPlaceMutex);
    for (const CDecoder::CPacketMark& mark : m_decoder->PacketMarks()) {
        if (mark.sourcePos >= 0)
            m_packetPlaces.emplace_back(chunkStart + mark.frame, mark.sourcePos);
    }
    // Only the packet heard now and those after it are kept.
    while (m_packetPlaces.size() > 1 && m_packetPlaces[1].first <= played)
        m_packetPlaces.pop_front();
}

// The byte where the packet heard now begins. With places (0, 500), (1152, 918) and (2304, 1336)
// and 1500 frames played, it is 918. It is -1 if no noted packet has begun yet.
QWORD CChannel::PlayedFilePosition() const
{
    if (!m_isUrl && m_fileSize < 0)
        return QWORD(-1);
    const QWORD played = m_playedFrames;
    std::lock_guard lock(m_packetPlaceMutex);
    QWORD position = QWORD(-1);
    for (const auto& [frame, byte] : m_packetPlaces) {
        if (frame > played)
            break;
        position = static_cast<QWORD>(byte);
    }
    return position;
}

// The byte where the next packet begins, so the one heard now ends there: 1336 in the example of
// PlayedFilePosition. It is -1 while no later packet has been noted.
QWORD CChannel::HeardFileEnd() const
{
    if (!m_isUrl && m_fileSize < 0)
        return QWORD(-1);
    const QWORD played = m_playedFrames;
    std::lock_guard lock(m_packetPlaceMutex);
    for (const auto& [frame, byte] : m_packetPlaces)
        if (frame > played)
            return static_cast<QWORD>(byte);
    return QWORD(-1);
}

// Rounded down to whole frames before the multiplication, so the length never ends inside a frame:
// 2.5 s at 48000 Hz stereo is 120000 frames or 960000 bytes.
QWORD CChannel::Length() const
{
    if (m_duration < 0)
        return QWORD(-1);
    return static_cast<QWORD>(m_duration * kOutputRate) * kOutputChannels * sizeof(float);
}

QWORD CChannel::Position() const
{
    return m_playedFrames.load() * kOutputChannels * sizeof(float);
}

// Leaves a request for the decode thread and waits up to five seconds for it to be served. A
// position inside a frame is rounded down to its start. Must not be called with m_pcmMutex held,
// nor on the decode thread, which would wait for itself.
bool CChannel::SetPosition(QWORD bytes)
{
    if (m_isUrl || !m_decoder)
        return false;
    std::unique_lock lock(m_pcmMutex);
    m_seekSeconds = static_cast<double>(bytes / (kOutputChannels * sizeof(float))) / kOutputRate;
    m_seekPending = true;
    m_pcmChanged.notify_all();
    return m_pcmChanged.wait_for(lock, std::chrono::seconds(5), [&] { return m_stop || !m_seekPending; });
}

// The peak of the last 20 ms, left in the low 16 bits and right in the high ones. Full scale is
// 32768, so both sides at full give 0x80008000. It is 0 unless the channel is playing, because the
// history keeps its old sound after a stop.
DWORD CChannel::Level() const
{
    {
        std::lock_guard lock(m_pcmMutex);
        if (m_state != ACTIVE_PLAYING)
            return 0;
    }
    std::lock_guard lock(m_historyMutex);
    float left = 0.0f;
    float right = 0.0f;
    for (std::size_t i = 1; i <= kLevelFrames; ++i) {
        const std::size_t frame = (m_historyPos + kHistoryFrames - i) % kHistoryFrames;
        left = std::max(left, std::fabs(m_history[frame * 2]));
        right = std::max(right, std::fabs(m_history[frame * 2 + 1]));
    }
    const auto scale = [](float v) { return static_cast<DWORD>(std::min(v, 1.0f) * 32768.0f); };
    return scale(left) | (scale(right) << 16);
}

// Answers three questions, told apart by length: how many bytes are decoded ahead, a spectrum if
// the top bit is set, or else the latest samples as floats or 16-bit values. The last two read the
// history, so they show what was played and do not use it up.
DWORD CChannel::GetData(void* buffer, DWORD length) const
{
    if (length == DATA_AVAILABLE) {
        std::lock_guard lock(m_pcmMutex);
        return static_cast<DWORD>(m_pcmSize * sizeof(float));
    }
    std::vector<float> recent;
    auto copyRecent = [&](std::size_t frames) {
        std::lock_guard lock(m_historyMutex);
        recent.resize(frames * 2);
        for (std::size_t i = 0; i < frames; ++i) {
            const std::size_t frame = (m_historyPos + kHistoryFrames - frames + i) % kHistoryFrames;
            recent[i * 2] = m_history[frame * 2];
            recent[i * 2 + 1] = m_history[frame * 2 + 1];
        }
    };
    if (length & 0x80000000u) {
        const DWORD kind = length & 0xF;
        if (kind > 4)
            return DWORD(-1);
        // Kind 2 takes 1024 frames and writes 512 floats, 2048 bytes, which the buffer must have
        // room for.
        const std::size_t n = std::size_t(256) << kind;
        CSpectrumPlan* plan = SpectrumPlan(kind);
        if (!plan)
            return DWORD(-1);
        copyRecent(n);
        float* input = plan->transform->Input();
        for (std::size_t i = 0; i < n; ++i)
            input[i] = (recent[i * 2] + recent[i * 2 + 1]) * 0.5f * plan->window[i];
        plan->transform->Run();
        const float* output = plan->transform->Output(); // re, im pairs
        auto* values = static_cast<float*>(buffer);
        // A Hann window keeps half of a sine's energy: 4 / n brings a full-scale sine to about 1.0.
        for (std::size_t k = 0; k < n / 2; ++k)
            values[k] = std::hypot(output[k * 2], output[k * 2 + 1]) * 4.0f / static_cast<float>(n);
        return static_cast<DWORD>(n / 2 * sizeof(float));
    }
    const bool asFloat = (length & DATA_FLOAT) != 0;
    const DWORD bytes = length & ~DATA_FLOAT;
    const std::size_t sampleSize = asFloat ? sizeof(float) : sizeof(std::int16_t);
    // Asking for more than the history holds gives fewer bytes than requested, so the caller must
    // go by the returned count.
    const std::size_t frames = std::min<std::size_t>(bytes / (sampleSize * 2), kHistoryFrames);
    copyRecent(frames);
    if (asFloat) {
        std::memcpy(buffer, recent.data(), frames * 2 * sizeof(float));
    } else {
        auto* out = static_cast<std::int16_t*>(buffer);
        for (std::size_t i = 0; i < frames * 2; ++i)
            out[i] = static_cast<std::int16_t>(std::clamp(recent[i], -1.0f, 1.0f) * 32767.0f);
    }
    return static_cast<DWORD>(frames * 2 * sampleSize);
}

void CChannel::AddSink(std::shared_ptr<CSampleSink> sink)
{
    std::lock_guard lock(m_sinkMutex);
    m_sinks.push_back(std::move(sink));
}

void CChannel::RemoveSink(const CSampleSink* sink)
{
    std::lock_guard lock(m_sinkMutex);
    std::erase_if(m_sinks, [sink](const auto& s) { return s.get() == sink; });
}

// The links share m_sinkMutex with the sinks. A handle already in the list is not added twice, so
// one RemoveLink takes it out.
void CChannel::AddLink(DWORD other)
{
    std::lock_guard lock(m_sinkMutex);
    if (std::find(m_links.begin(), m_links.end(), other) == m_links.end())
        m_links.push_back(other);
}

bool CChannel::RemoveLink(DWORD other)
{
    std::lock_guard lock(m_sinkMutex);
    return std::erase(m_links, other) > 0;
}

std::vector<DWORD> CChannel::Links() const
{
    std::lock_guard lock(m_sinkMutex);
    return m_links;
}

} // namespace audio
