/*
 * Implements the audio engine's handle-based calls for output devices, streams, recordings,
 * effects and encoders. One state object under one mutex holds the mixers by output device and the
 * recording devices; channels and encoders live in a handle table as shared pointers. A stream is
 * made by NewChannel, opened with no state lock held, and given its handle and mixer by Register;
 * StreamFree undoes this. Init must come before streams and RecordInit before recordings. Most
 * calls leave a code for ErrorGetCode, set by FindChannel or Fail.
 */
#include "platform/audio/audio_engine.h"

#include <algorithm>
#include <future>
#include <set>

#include <portaudio.h>

#include "platform/audio/channel.h"
#include "platform/audio/decoder.h"
#include "platform/audio/encoder_process.h"
#include "platform/audio/engine_core.h"
#include "platform/audio/mixer.h"
#include "platform/audio/played_position.h"
#include "platform/audio/playlist_reply.h"
#include "platform/audio/record_input.h"
#include "platform/audio/sound_effects.h"

namespace audio {

using detail::Config;
using detail::Handles;
using detail::SetError;

namespace {

constexpr DWORD kVersion = 0x02040000;

// Guarded by its mutex. StreamFree locks that mutex too and std::mutex is not recursive, so a
// function must let go of it before it frees streams.
struct CEngineState
{
    std::mutex mutex;
    bool initialised = false;
    bool portAudio = false;
    std::future<bool> portAudioOpening; // PrepareDevices' start, until a device is asked for
    int device = DEVICE_NOSOUND; // device of channels created from now on
    // One mixer by output device number. Having an entry here is what makes a device count as
    // initialised for SetDevice, ChannelSetDevice and the DEVICE_INIT flag.
    std::map<int, std::unique_ptr<CMixer>> mixers;
    std::set<int> recordDevices; // initialised recording devices (RecordGetDeviceInfo numbering)
    // -1 while none is chosen, otherwise a member of recordDevices.
    int recordDevice = -1;       // the one RecordStart records from
};

// Created on first use, so it does not depend on the order in which static objects are built.
CEngineState& State()
{
    static CEngineState state;
    return state;
}

// A WMA file being written, under its handle.
struct CWmaHandle : detail::CEngineObject
{
    explicit CWmaHandle(std::unique_ptr<CWmaEncoder> made)
        : encoder(std::move(made))
    {
    }
    // Owned by the handle object: a write that has already fetched the object keeps the encoder
    // alive if WmaEncodeClose removes the handle meanwhile.
    const std::unique_ptr<CWmaEncoder> encoder;
};

// Effects are found by their own handle: remember which channel holds each.
std::mutex g_fxMutex;
// ChannelSetFX adds entries; ChannelRemoveFX takes them out, and so does StreamFree for the
// effects left on a channel.
std::map<HFX, DWORD> g_fxChannels;

// PortAudio's devices with outputs (GetDeviceInfo numbers them from 1, after "No sound") or with inputs
// (RecordGetDeviceInfo numbers them from 0).
std::vector<int> PortAudioDevices(bool input)
{
    // The place in this list is the engine's device number, plus 1 for outputs. If PortAudio's
    // device 0 has inputs, 1 has outputs and 2 has both, the outputs are {1, 2} and the inputs {0,
    // 2}: output number 2 and input number 1 are then both PortAudio's device 2.
    std::vector<int> devices;
    // A negative count is PortAudio's error code; the loop then does not run and the list stays
    // empty.
    const int count = Pa_GetDeviceCount();
    for (int i = 0; i < count; ++i) {
        const PaDeviceInfo* info = Pa_GetDeviceInfo(i);
        if (info && (input ? info->maxInputChannels : info->maxOutputChannels) > 0)
            devices.push_back(i);
    }
    return devices;
}

// The caller holds the state lock. A start begun by PrepareDevices is waited for here. get()
// empties the future, so after a failed start the next call runs Pa_Initialize itself; after a
// successful one PortAudio is not started again.
bool EnsurePortAudio(CEngineState& state)
{
    if (!state.portAudio)
        state.portAudio = state.portAudioOpening.valid() ? state.portAudioOpening.get() : Pa_Initialize() == paNoError;
    return state.portAudio;
}

// Sets the error code and hands the result through, so a caller can do both in its return
// statement. Successful returns use it too, with ERROR_OK.
template <class T>
T Fail(int code, T result)
{
    SetError(code);
    return result;
}

// Finding the channel also resets the error to ERROR_OK, which callers rely on when they return a
// plain result afterwards. The shared pointer keeps the channel alive for the length of the call,
// even if another thread frees its handle.
std::shared_ptr<CChannel> FindChannel(DWORD handle)
{
    auto channel = Handles().Get<CChannel>(handle);
    SetError(channel ? ERROR_OK : ERROR_HANDLE);
    return channel;
}

// The caller must hold the state lock for as long as it uses the pointer: Free takes the mixers
// out of the map under that lock and then destroys them.
CMixer* MixerFor(int device)
{
    auto& state = State();
    auto it = state.mixers.find(device);
    return it == state.mixers.end() ? nullptr : it->second.get();
}

// Channels being created, by the tag of the thread that creates them, so another thread can make them give up.
thread_local const void* t_createTag = nullptr;
std::mutex g_creatingMutex;
// Weak pointers, so an entry does not keep an abandoned channel alive; a multimap, because several
// threads may create under the same tag.
std::multimap<const void*, std::weak_ptr<CChannel>> g_creating;
// Playlists that name playlists are followed this deep.
constexpr int kMaxPlaylistDepth = 2;
constexpr std::size_t kMaxPlaylistEntries = 10;
thread_local int t_playlistDepth = 0;

// Takes out the channel's entry and, in the same pass, entries whose channel is already gone. A
// channel made without a tag has no entry, which does no harm.
void CreationEnded(const std::shared_ptr<CChannel>& channel)
{
    std::lock_guard lock(g_creatingMutex);
    std::erase_if(g_creating, [&](const auto& entry) {
        const auto held = entry.second.lock();
        return !held || held == channel;
    });
}

// Ends a creation, whether it worked or not. With an error the channel is shut down, gets no
// handle and the answer is 0. Otherwise it gets its handle first and joins its device's mixer
// afterwards.
HSTREAM Register(const std::shared_ptr<CChannel>& channel, int error)
{
    CreationEnded(channel);
    if (error != ERROR_OK) {
        channel->Shutdown();
        return Fail<HSTREAM>(error, 0);
    }
    const DWORD handle = Handles().Add(channel);
    channel->SetHandle(handle);
    {
        std::lock_guard lock(State().mutex);
        // Free may have taken the mixers away while the stream was being opened; the channel is
        // then registered without one.
        if (CMixer* mixer = MixerFor(channel->Device()))
            mixer->Add(channel);
    }
    SetError(ERROR_OK);
    return handle;
}

// Makes a channel for the current device but gives it neither handle nor mixer: Register does that
// after the open, so other calls do not find a half-opened stream. Before Init the answer is null
// with ERROR_INIT.
std::shared_ptr<CChannel> NewChannel(DWORD flags)
{
    auto& state = State();
    std::lock_guard lock(state.mutex);
    if (!state.initialised)
        return Fail<std::shared_ptr<CChannel>>(ERROR_INIT, nullptr);
    auto channel = std::make_shared<CChannel>(flags);
    channel->SetDevice(state.device);
    if (t_createTag) {
        // Lock order: the state lock first, then this one. Code that holds g_creatingMutex must
        // not ask for the state lock.
        std::lock_guard creating(g_creatingMutex);
        g_creating.emplace(t_createTag, channel);
    }
    return channel;
}

// Linked channels follow the transport calls of the channel they are linked to.
template <class F>
void ForLinked(const CChannel& channel, F call)
{
    // Goes one level deep: links of the linked channels are not followed here, so two channels
    // linked to each other do not call back and forth. A link whose channel has been freed is
    // skipped.
    for (DWORD other : channel.Links()) {
        if (auto linked = Handles().Get<CChannel>(other))
            call(linked.get());
    }
}

// For a memory source `file` points at sound data, which must not be read as a zero-terminated
// path.
std::string PathOf(bool mem, const void* file)
{
    return mem || !file ? std::string() : std::string(static_cast<const char*>(file));
}

} // namespace

int ErrorGetCode()
{
    return detail::LastError();
}

DWORD GetVersion()
{
    return kVersion;
}

// Starts PortAudio on a thread of its own, so the caller does not wait for it. A further call does
// nothing while a start is still uncollected or once PortAudio runs; EnsurePortAudio collects the
// outcome.
void PrepareDevices()
{
    auto& state = State();
    std::lock_guard lock(state.mutex);
    if (!state.portAudio && !state.portAudioOpening.valid())
        state.portAudioOpening = std::async(std::launch::async, [] { return Pa_Initialize() == paNoError; });
}

// Chooses the device for channels created from now on and starts a mixer for it if it has none. It
// may be called again for another device; the mixers already there stay.
bool Init(int device, DWORD freq, DWORD)
{
    // 0 leaves the rate to the engine; a rate such as 48000 is refused.
    if (freq != 0 && freq != 44100)
        return Fail(ERROR_FREQ, false);
    auto& state = State();
    std::lock_guard lock(state.mutex);
    int number = device;
    // PortAudio is asked for only when a real device is wanted. If it cannot start, a device given
    // by number fails, while the default device falls through to "No sound".
    if (device != DEVICE_NOSOUND && EnsurePortAudio(state)) {
        const auto devices = PortAudioDevices(false);
        int pa = -1;
        if (device == DEVICE_DEFAULT)
            pa = Pa_GetDefaultOutputDevice();
        else if (device >= 1 && device <= static_cast<int>(devices.size()))
            pa = devices[device - 1];
        else
            return Fail(ERROR_DEVICE, false);
        // Translates PortAudio's index back into the engine's number: with outputs {1, 4} and a
        // default of 4, the match is at i = 1, so the number is 2. Without a default output
        // nothing matches and "No sound" remains.
        number = DEVICE_NOSOUND;
        for (std::size_t i = 0; i < devices.size(); ++i) {
            if (devices[i] == pa)
                number = static_cast<int>(i) + 1;
        }
        if (number != DEVICE_NOSOUND && !state.mixers.count(number)) {
            auto mixer = std::make_unique<CMixer>(pa);
            if (mixer->Start())
                state.mixers[number] = std::move(mixer);
            else if (device != DEVICE_DEFAULT)
                return Fail(ERROR_DEVICE, false);
            else
                number = DEVICE_NOSOUND; // the default device is unusable: play to nowhere rather than fail
        }
    } else if (device != DEVICE_NOSOUND && device != DEVICE_DEFAULT) {
        return Fail(ERROR_DEVICE, false);
    } else {
        number = DEVICE_NOSOUND;
    }
    // "No sound" gets a mixer as well, made with -1 in place of a PortAudio index, so channels on
    // it are registered like those on real devices.
    if (number == DEVICE_NOSOUND && !state.mixers.count(DEVICE_NOSOUND)) {
        auto mixer = std::make_unique<CMixer>(-1);
        mixer->Start();
        state.mixers[DEVICE_NOSOUND] = std::move(mixer);
    }
    // Asking again for the current device by its number is an error. Asking again for the default
    // succeeds, also when it leads to the same device.
    if (state.initialised && state.device == number && device != DEVICE_DEFAULT)
        return Fail(ERROR_ALREADY, false);
    state.device = number;
    state.initialised = true;
    return Fail(ERROR_OK, true);
}

// Streams are freed first, while their mixers still exist for StreamFree to take them out of, and
// before the state lock is taken, because StreamFree takes it itself.
bool Free()
{
    // Recordings belong to the recording input and end with RecordFree.
    for (DWORD handle : Handles().Handles()) {
        if (auto channel = Handles().Get<CChannel>(handle); channel && !channel->IsRecording())
            StreamFree(handle);
    }
    auto& state = State();
    std::map<int, std::unique_ptr<CMixer>> mixers;
    {
        std::lock_guard lock(state.mutex);
        if (!state.initialised)
            return Fail(ERROR_INIT, false);
        // Taken out under the lock but destroyed after it is released, so ending the mixers does
        // not hold up calls that need the state.
        mixers.swap(state.mixers);
        state.initialised = false;
    }
    mixers.clear();
    return Fail(ERROR_OK, true);
}

bool Start()
{
    return Fail(State().initialised ? ERROR_OK : ERROR_INIT, State().initialised);
}

bool Stop()
{
    return Start();
}

// Accepts a device that Init has given a mixer. Existing channels stay where they are;
// ChannelSetDevice moves them one by one.
bool SetDevice(int device)
{
    auto& state = State();
    std::lock_guard lock(state.mutex);
    if (!state.mixers.count(device))
        return Fail(ERROR_INIT, false);
    state.device = device;
    return Fail(ERROR_OK, true);
}

int GetDevice()
{
    auto& state = State();
    std::lock_guard lock(state.mutex);
    return state.initialised ? Fail(ERROR_OK, state.device) : Fail(ERROR_INIT, -1);
}

// Number DEVICE_NOSOUND is the silent device and PortAudio's outputs follow from 1. A number past
// the last one fails with ERROR_DEVICE, so a caller can list the devices by counting up until the
// answer is false. `info` must not be null.
bool GetDeviceInfo(int device, DeviceInfo* info)
{
    auto& state = State();
    std::lock_guard lock(state.mutex);
    if (device == DEVICE_NOSOUND) {
        info->name = "No sound";
        info->driver.clear();
        info->flags = DEVICE_ENABLED | (state.mixers.count(0) ? DEVICE_INIT : 0);
        return Fail(ERROR_OK, true);
    }
    if (device < 1 || !EnsurePortAudio(state))
        return Fail(ERROR_DEVICE, false);
    const auto devices = PortAudioDevices(false);
    if (device > static_cast<int>(devices.size()))
        return Fail(ERROR_DEVICE, false);
    const PaDeviceInfo* pa = Pa_GetDeviceInfo(devices[device - 1]);
    info->name = pa->name;
    const PaHostApiInfo* host = Pa_GetHostApiInfo(pa->hostApi);
    info->driver = host ? host->name : "";
    // The default is recognised by PortAudio's index, not by the engine's number; DEVICE_INIT
    // tells that Init has made a mixer for the device.
    info->flags = DEVICE_ENABLED | (devices[device - 1] == Pa_GetDefaultOutputDevice() ? DEVICE_DEFAULTFLAG : 0) |
        (state.mixers.count(device) ? DEVICE_INIT : 0);
    return Fail(ERROR_OK, true);
}

bool GetInfo(Info* info)
{
    auto& state = State();
    std::lock_guard lock(state.mutex);
    if (!state.initialised)
        return Fail(ERROR_INIT, false);
    *info = Info{};
    // Latency belongs to the current device's mixer; the other fields keep the defaults just set.
    if (CMixer* mixer = MixerFor(state.device))
        info->latency = static_cast<DWORD>(mixer->LatencyMs());
    return Fail(ERROR_OK, true);
}

float GetCPU()
{
    return 0.0f;
}

bool Update(DWORD)
{
    return Fail(ERROR_OK, true);
}

bool SetVolume(float volume)
{
    if (volume < 0.0f || volume > 1.0f)
        return Fail(ERROR_ILLPARAM, false);
    Config().masterVolume = volume;
    return Fail(ERROR_OK, true);
}

float GetVolume()
{
    return Fail(ERROR_OK, Config().masterVolume.load());
}

// Values outside a limit are pulled to it, not refused: a network buffer of 500 is stored as 1000
// and one of 90000 as 60000, a timeout of 0 as 1. GetConfig then answers the stored value. An
// unknown option changes nothing and gives ERROR_ILLTYPE.
bool SetConfig(DWORD option, DWORD value)
{
    auto& config = Config();
    switch (option) {
    case CONFIG_GVOL_STREAM: config.gvolStream = std::min<DWORD>(value, 10000); break;
    case CONFIG_FLOATDSP: config.floatDsp = value; break;
    case CONFIG_NET_TIMEOUT: config.netTimeoutMs = std::max<DWORD>(value, 1); break;
    case CONFIG_NET_BUFFER: config.netBufferMs = std::clamp<DWORD>(value, 1000, 60000); break;
    case CONFIG_NET_PREBUF: config.netPrebuf = std::min<DWORD>(value, 100); break;
    case CONFIG_NET_PLAYLIST: config.netPlaylist = value; break;
    case CONFIG_WMA_PREBUF: config.wmaPrebuf = value; break;
    default: return Fail(ERROR_ILLTYPE, false);
    }
    return Fail(ERROR_OK, true);
}

DWORD GetConfig(DWORD option)
{
    const auto& config = Config();
    switch (option) {
    case CONFIG_GVOL_STREAM: return Fail(ERROR_OK, config.gvolStream.load());
    case CONFIG_FLOATDSP: return Fail(ERROR_OK, config.floatDsp.load());
    case CONFIG_NET_TIMEOUT: return Fail(ERROR_OK, config.netTimeoutMs.load());
    case CONFIG_NET_BUFFER: return Fail(ERROR_OK, config.netBufferMs.load());
    case CONFIG_NET_PREBUF: return Fail(ERROR_OK, config.netPrebuf.load());
    case CONFIG_NET_PLAYLIST: return Fail(ERROR_OK, config.netPlaylist.load());
    case CONFIG_WMA_PREBUF: return Fail(ERROR_OK, config.wmaPrebuf.load());
    default: return Fail(ERROR_ILLTYPE, DWORD(-1));
    }
}

// Null is stored as an empty text.
bool SetConfigPtr(DWORD option, const char* value)
{
    if (option == CONFIG_NET_AGENT)
        Config().SetAgent(value ? value : "");
    else if (option == CONFIG_NET_PROXY)
        Config().SetProxy(value ? value : "");
    else if (option == CONFIG_NET_PROXY_USER)
        Config().SetProxyUser(value ? value : "");
    else if (option == CONFIG_NET_PROXY_PASSWORD)
        Config().SetProxyPassword(value ? value : "");
    else
        return Fail(ERROR_ILLTYPE, false);
    return Fail(ERROR_OK, true);
}

// Reads back the agent and the proxy. The proxy's user and password can be set but not read here;
// asking for them gives ERROR_ILLTYPE.
std::string GetConfigText(DWORD option)
{
    if (option == CONFIG_NET_AGENT)
        return Fail(ERROR_OK, Config().Agent());
    if (option == CONFIG_NET_PROXY)
        return Fail(ERROR_OK, Config().Proxy());
    return Fail(ERROR_ILLTYPE, std::string());
}

// Opens no file: a call with a name gets the one handle that the first such call made, so loading
// two names gives equal handles.
HPLUGIN PluginLoad(const char* file, DWORD)
{
    if (!file)
        return Fail<HPLUGIN>(ERROR_FILEOPEN, 0);
    static const HPLUGIN builtIn = Handles().NewId();
    return Fail(ERROR_OK, builtIn);
}

HSTREAM StreamCreateURL(const char* url, DWORD offset, DWORD flags, DownloadProc* proc, void* user)
{
    return StreamCreateURLAuth(url, nullptr, nullptr, offset, flags, proc, user);
}

// Opens the address in the calling thread and registers the outcome, unless the answer was a
// playlist; then its entries are opened in turn through StreamCreateURL, which comes back here one
// level deeper. The offset is not used.
HSTREAM StreamCreateURLAuth(const char* url, const char* loginUser, const char* loginPassword, DWORD, DWORD flags,
                            DownloadProc* proc, void* user)
{
    if (!url || !*url)
        return Fail<HSTREAM>(ERROR_ILLPARAM, 0);
    auto channel = NewChannel(flags);
    if (!channel)
        return 0;
    const int error = channel->OpenUrl(url, proc, user, loginUser ? loginUser : "", loginPassword ? loginPassword : "");
    // A playlist is followed when the open failed on the format, the channel kept a playlist text,
    // the option is on and the depth allows it. The first address is opened at depth 0, its
    // entries at 1 and theirs at 2; a playlist found at depth 2 is an ordinary failure.
    if (error != ERROR_FILEFORM || channel->PlaylistText().empty() || Config().netPlaylist == 0 ||
        t_playlistDepth >= kMaxPlaylistDepth)
        return Register(channel, error);
    // The server sent a playlist: its entries are tried in order, the first that plays is the stream.
    const std::vector<std::string> entries = PlaylistEntries(channel->PlaylistText());
    // The error makes Register shut this channel down and take it out of g_creating before the
    // entries are tried. The entries were copied out of its text beforehand.
    Register(channel, error);
    // Stays the answer when the playlist has no entries.
    int lastError = ERROR_FILEFORM;
    ++t_playlistDepth;
    // The limit of 10 holds for one playlist. With two levels at most 1 + 10 + 100 = 111 addresses
    // are opened.
    for (std::size_t i = 0; i < entries.size() && i < kMaxPlaylistEntries; ++i) {
        // The login is not passed on: it was given for the first address, and an entry may name
        // another server.
        const HSTREAM stream = StreamCreateURL(entries[i].c_str(), 0, flags, proc, user);
        lastError = ErrorGetCode();
        // ERROR_UNKNOWN ends the search at once without a stream; other errors move on to the next
        // entry. The depth must be taken back before either return, or later calls on this thread
        // would follow fewer playlists.
        if (stream || lastError == ERROR_UNKNOWN) {
            --t_playlistDepth;
            return Fail(lastError, stream);
        }
    }
    --t_playlistDepth;
    return Fail<HSTREAM>(lastError, 0);
}

// Holds for the streams that this thread creates from now on, entries of a playlist included,
// until it is changed. With null, StreamAbortCreate cannot reach them.
void SetCreateTag(const void* tag)
{
    t_createTag = tag;
}

// Called from another thread, since the creating one is busy in the open. It reaches the channels
// listed under the tag at this moment; a creation that starts afterwards is not affected.
void StreamAbortCreate(const void* tag)
{
    if (!tag)
        return;
    // Gathered under the lock, told after it: the shared pointers keep the channels alive, and the
    // creating thread can enter CreationEnded while AbortOpen runs.
    std::vector<std::shared_ptr<CChannel>> channels;
    {
        std::lock_guard lock(g_creatingMutex);
        const auto [first, last] = g_creating.equal_range(tag);
        for (auto it = first; it != last; ++it) {
            if (auto channel = it->second.lock())
                channels.push_back(std::move(channel));
        }
    }
    for (const auto& channel : channels)
        channel->AbortOpen();
}

HSTREAM AacStreamCreateURL(const char* url, DWORD offset, DWORD flags, DownloadProc* proc, void* user)
{
    return StreamCreateURL(url, offset, flags, proc, user);
}

HSTREAM AacStreamCreateURLAuth(const char* url, const char* loginUser, const char* loginPassword, DWORD offset,
                               DWORD flags, DownloadProc* proc, void* user)
{
    return StreamCreateURLAuth(url, loginUser, loginPassword, offset, flags, proc, user);
}

HSTREAM StreamCreateFile(bool mem, const void* file, QWORD offset, QWORD length, DWORD flags)
{
    if (!file)
        return Fail<HSTREAM>(ERROR_ILLPARAM, 0);
    auto channel = NewChannel(flags);
    if (!channel)
        return 0;
    // The offset in bytes and the length apply to a memory source; for a path both are ignored.
    const int error = mem ? channel->OpenMemory(static_cast<const char*>(file) + offset, length)
                          : channel->OpenPath(PathOf(mem, file), {}, {});
    return Register(channel, error);
}

HSTREAM AacStreamCreateFile(bool mem, const void* file, QWORD offset, QWORD length, DWORD flags)
{
    return StreamCreateFile(mem, file, offset, length, flags);
}

HSTREAM WmaStreamCreateFile(bool mem, const void* file, QWORD offset, QWORD length, DWORD flags)
{
    return WmaStreamCreateFileAuth(mem, file, offset, length, flags, nullptr, nullptr);
}

HSTREAM WmaStreamCreateFileAuth(bool mem, const void* file, QWORD offset, QWORD length, DWORD flags, const char* user,
                                const char* pass)
{
    if (!file)
        return Fail<HSTREAM>(ERROR_ILLPARAM, 0);
    auto channel = NewChannel(flags);
    if (!channel)
        return 0;
    // The login goes along with a path; a memory source ignores it.
    const int error = mem ? channel->OpenMemory(static_cast<const char*>(file) + offset, length)
                          : channel->OpenPath(PathOf(mem, file), user ? user : "", pass ? pass : "");
    return Register(channel, error);
}

// The order matters. The handle goes first, so new calls no longer find the channel; then it is
// stopped and taken out of its mixer, and only after that shut down, so the mixer does not hold a
// channel that is being taken apart. The local shared pointer keeps it alive until the end.
// Recordings end here as well, through ChannelStop and RecordFree.
bool StreamFree(HSTREAM handle)
{
    auto object = Handles().Remove(handle);
    auto channel = std::dynamic_pointer_cast<CChannel>(object);
    if (!channel)
        return Fail(ERROR_HANDLE, false);
    {
        std::lock_guard lock(g_fxMutex);
        std::erase_if(g_fxChannels, [handle](const auto& entry) { return entry.second == handle; });
    }
    channel->Stop();
    {
        std::lock_guard lock(State().mutex);
        if (CMixer* mixer = MixerFor(channel->Device()))
            mixer->Remove(channel.get());
    }
    channel->Shutdown();
    return Fail(ERROR_OK, true);
}

// QWORD(-1) means no position. The error code tells why: ERROR_HANDLE for an unknown handle,
// ERROR_NOTFILE when the channel has no such position.
QWORD StreamGetFilePosition(HSTREAM handle, DWORD mode)
{
    auto channel = FindChannel(handle);
    if (!channel)
        return QWORD(-1);
    const QWORD position = channel->FilePosition(mode);
    return position == QWORD(-1) ? Fail(ERROR_NOTFILE, position) : position;
}

QWORD StreamGetPlayedFilePosition(HSTREAM handle)
{
    auto channel = FindChannel(handle);
    if (!channel)
        return QWORD(-1);
    const QWORD position = channel->PlayedFilePosition();
    return position == QWORD(-1) ? Fail(ERROR_NOTFILE, position) : position;
}

QWORD StreamGetHeardFileEnd(HSTREAM handle)
{
    auto channel = FindChannel(handle);
    if (!channel)
        return QWORD(-1);
    const QWORD position = channel->HeardFileEnd();
    return position == QWORD(-1) ? Fail(ERROR_NOTFILE, position) : position;
}

// An unknown or freed handle reads as stopped; ERROR_HANDLE tells it from a channel that has
// really stopped.
DWORD ChannelIsActive(HCHANNEL handle)
{
    auto channel = FindChannel(handle);
    return channel ? channel->State() : ACTIVE_STOPPED;
}

bool ChannelPlay(HCHANNEL handle, bool restart)
{
    auto channel = FindChannel(handle);
    if (!channel)
        return false;
    if (!channel->Play(restart))
        return Fail(ERROR_START, false);
    // Linked channels follow only after the channel itself has started, and their own failures are
    // not reported.
    ForLinked(*channel, [&](CChannel* linked) { linked->Play(restart); });
    return Fail(ERROR_OK, true);
}

bool ChannelStop(HCHANNEL handle)
{
    auto channel = FindChannel(handle);
    if (!channel)
        return false;
    channel->Stop();
    ForLinked(*channel, [&](CChannel* linked) { linked->Stop(); });
    // An auto-free channel or a recording does not outlive its stop, so its handle is invalid
    // after this call. Linked channels are stopped but not freed here.
    if (channel->IsAutoFree() || channel->IsRecording())
        StreamFree(handle);
    return Fail(ERROR_OK, true);
}

bool ChannelPause(HCHANNEL handle)
{
    auto channel = FindChannel(handle);
    if (!channel)
        return false;
    // When the channel refuses, the linked ones are left as they are.
    if (!channel->Pause())
        return Fail(ERROR_NOPLAY, false);
    ForLinked(*channel, [&](CChannel* linked) { linked->Pause(); });
    return Fail(ERROR_OK, true);
}

bool ChannelGetInfo(HCHANNEL handle, ChannelInfo* info)
{
    auto channel = FindChannel(handle);
    if (!channel || !info)
        return false;
    channel->GetInfo(info);
    return true;
}

DWORD ChannelGetBitrate(HCHANNEL handle)
{
    auto channel = FindChannel(handle);
    if (!channel)
        return 0;
    const DWORD bitrate = channel->NominalBitrate();
    // A bitrate of 0 means that none is known, hence the error code beside it.
    return Fail(bitrate ? ERROR_OK : ERROR_NOTAVAIL, bitrate);
}

bool ChannelGetTitle(HCHANNEL handle, std::string* out)
{
    auto channel = FindChannel(handle);
    if (!channel || !out)
        return false;
    *out = channel->SourceTitle();
    // An empty title counts as none: `out` is then empty and the answer false.
    return Fail(out->empty() ? ERROR_NOTAVAIL : ERROR_OK, !out->empty());
}

const char* ChannelGetTags(HCHANNEL handle, DWORD tags)
{
    auto channel = FindChannel(handle);
    if (!channel)
        return nullptr;
    const char* block = channel->Tags(tags);
    return block ? block : Fail<const char*>(ERROR_NOTAVAIL, nullptr);
}

bool ChannelGetTagsCopy(HCHANNEL handle, DWORD tags, std::string* out)
{
    auto channel = FindChannel(handle);
    if (!channel)
        return false;
    return channel->TagsCopy(tags, out) ? true : Fail(ERROR_NOTAVAIL, false);
}

bool ChannelSetAttribute(HCHANNEL handle, DWORD attrib, float value)
{
    auto channel = FindChannel(handle);
    if (!channel)
        return false;
    return channel->SetAttribute(attrib, value) ? true : Fail(ERROR_ILLTYPE, false);
}

bool ChannelGetAttribute(HCHANNEL handle, DWORD attrib, float* value)
{
    auto channel = FindChannel(handle);
    if (!channel || !value)
        return false;
    return channel->GetAttribute(attrib, value) ? true : Fail(ERROR_ILLTYPE, false);
}

bool ChannelSlideAttribute(HCHANNEL handle, DWORD attrib, float value, DWORD timeMs)
{
    auto channel = FindChannel(handle);
    if (!channel)
        return false;
    return channel->SlideAttribute(attrib, value, timeMs) ? true : Fail(ERROR_ILLTYPE, false);
}

bool ChannelIsSliding(HCHANNEL handle, DWORD attrib)
{
    auto channel = FindChannel(handle);
    return channel && channel->IsSliding(attrib);
}

QWORD ChannelGetLength(HCHANNEL handle, DWORD mode)
{
    auto channel = FindChannel(handle);
    if (!channel)
        return QWORD(-1);
    // Bytes are the one unit served; ChannelBytes2Seconds turns them into time.
    if (mode != POS_BYTE)
        return Fail(ERROR_NOTAVAIL, QWORD(-1));
    const QWORD length = channel->Length();
    return length == QWORD(-1) ? Fail(ERROR_NOTAVAIL, length) : length;
}

QWORD ChannelGetPosition(HCHANNEL handle, DWORD mode)
{
    auto channel = FindChannel(handle);
    if (!channel)
        return QWORD(-1);
    return mode == POS_BYTE ? channel->Position() : Fail(ERROR_NOTAVAIL, QWORD(-1));
}

bool ChannelSetPosition(HCHANNEL handle, QWORD pos, DWORD mode)
{
    auto channel = FindChannel(handle);
    if (!channel)
        return false;
    if (mode != POS_BYTE)
        return Fail(ERROR_NOTAVAIL, false);
    return channel->SetPosition(pos) ? true : Fail(ERROR_NOTFILE, false);
}

// Positions count bytes of the engine's output, float samples at kOutputRate, whatever the
// source's own format. The channel is looked up just to check the handle. With 44100 Hz and two
// channels a second is 44100 * 2 * 4 = 352800 bytes.
double ChannelBytes2Seconds(HCHANNEL handle, QWORD pos)
{
    if (!FindChannel(handle))
        return -1.0;
    return static_cast<double>(pos) / (kOutputRate * kOutputChannels * sizeof(float));
}

QWORD ChannelSeconds2Bytes(HCHANNEL handle, double pos)
{
    if (!FindChannel(handle))
        return QWORD(-1);
    // The cast cuts to whole frames before the multiplication, so the result does not fall inside
    // a frame. With 44100 Hz and two channels 0.00005 s is 2.205 frames, which gives 2 frames or
    // 16 bytes. `pos` must not be negative, as the result is unsigned.
    return static_cast<QWORD>(pos * kOutputRate) * kOutputChannels * sizeof(float);
}

DWORD ChannelGetLevel(HCHANNEL handle)
{
    auto channel = FindChannel(handle);
    return channel ? channel->Level() : DWORD(-1);
}

DWORD ChannelGetData(HCHANNEL handle, void* buffer, DWORD length)
{
    auto channel = FindChannel(handle);
    // Only a DATA_AVAILABLE request may come without a buffer.
    if (!channel || (!buffer && length != DATA_AVAILABLE))
        return Fail(ERROR_ILLPARAM, DWORD(-1));
    const DWORD result = channel->GetData(buffer, length);
    return result == DWORD(-1) ? Fail(ERROR_ILLPARAM, result) : result;
}

int ChannelGetDevice(HCHANNEL handle)
{
    auto channel = FindChannel(handle);
    return channel ? channel->Device() : -1;
}

bool ChannelSetDevice(HCHANNEL handle, int device)
{
    auto channel = FindChannel(handle);
    if (!channel)
        return false;
    // Held for the whole move, so Free cannot take a mixer away halfway. The target is looked up
    // before the channel leaves its present mixer, so a refused move changes nothing.
    std::lock_guard lock(State().mutex);
    CMixer* target = MixerFor(device);
    if (!target)
        return Fail(ERROR_INIT, false);
    if (CMixer* current = MixerFor(channel->Device()))
        current->Remove(channel.get());
    channel->SetDevice(device);
    target->Add(channel);
    return true;
}

HSYNC ChannelSetSync(HCHANNEL handle, DWORD type, QWORD param, SyncProc* proc, void* user)
{
    auto channel = FindChannel(handle);
    if (!channel)
        return 0;
    if (!proc)
        return Fail<HSYNC>(ERROR_ILLPARAM, 0);
    return channel->SetSync(type, param, proc, user);
}

bool ChannelRemoveSync(HCHANNEL handle, HSYNC sync)
{
    auto channel = FindChannel(handle);
    if (!channel)
        return false;
    return channel->RemoveSync(sync) ? true : Fail(ERROR_HANDLE, false);
}

QWORD ChannelGetSyncPosition(HCHANNEL handle, DWORD mode)
{
    auto channel = FindChannel(handle);
    if (!channel)
        return QWORD(-1);
    const QWORD position = channel->SyncPosition(mode);
    return position == QWORD(-1) ? Fail(ERROR_NOTAVAIL, position) : position;
}

HDSP ChannelSetDSP(HCHANNEL handle, DspProc* proc, void* user, int priority)
{
    auto channel = FindChannel(handle);
    if (!channel)
        return 0;
    if (!proc)
        return Fail<HDSP>(ERROR_ILLPARAM, 0);
    return channel->SetDsp(proc, user, priority);
}

bool ChannelRemoveDSP(HCHANNEL handle, HDSP dsp)
{
    auto channel = FindChannel(handle);
    if (!channel)
        return false;
    return channel->RemoveDspOrFx(dsp) ? true : Fail(ERROR_HANDLE, false);
}

HFX ChannelSetFX(HCHANNEL handle, DWORD type, int priority)
{
    auto channel = FindChannel(handle);
    if (!channel)
        return 0;
    // 0 means that the channel does not take this type of effect; nothing is recorded then.
    const HFX fx = channel->SetFx(type, priority);
    if (!fx)
        return Fail<HFX>(ERROR_ILLTYPE, 0);
    // The FX calls are given the effect's handle alone, so its channel has to be noted here for
    // FindEffect.
    std::lock_guard lock(g_fxMutex);
    g_fxChannels[fx] = handle;
    return fx;
}

bool ChannelRemoveFX(HCHANNEL handle, HFX fx)
{
    auto channel = FindChannel(handle);
    if (!channel)
        return false;
    {
        std::lock_guard lock(g_fxMutex);
        g_fxChannels.erase(fx);
    }
    return channel->RemoveDspOrFx(fx) ? true : Fail(ERROR_HANDLE, false);
}

// Goes from the effect's handle to its channel and asks that channel for the effect. The effect
// lock is released before the channel is looked up, so the two are not held together; if the
// channel is freed in between, the answer is null with ERROR_HANDLE. An unknown effect leaves the
// owner 0, the value that failed creations return.
static std::shared_ptr<CSoundEffect> FindEffect(HFX fx)
{
    DWORD owner = 0;
    {
        std::lock_guard lock(g_fxMutex);
        auto it = g_fxChannels.find(fx);
        if (it != g_fxChannels.end())
            owner = it->second;
    }
    auto channel = Handles().Get<CChannel>(owner);
    auto effect = channel ? channel->Effect(fx) : nullptr;
    SetError(effect ? ERROR_OK : ERROR_HANDLE);
    return effect;
}

// `params` carries no type, so the caller must pass the structure that belongs to this kind of
// effect.
bool FXSetParameters(HFX fx, const void* params)
{
    auto effect = FindEffect(fx);
    if (!effect || !params)
        return false;
    return effect->SetParameters(params) ? true : Fail(ERROR_ILLPARAM, false);
}

bool FXGetParameters(HFX fx, void* params)
{
    auto effect = FindEffect(fx);
    if (!effect || !params)
        return false;
    effect->GetParameters(params);
    return true;
}

// The link goes one way: transport calls on `handle` reach `other`, not the reverse. A channel
// cannot be linked to itself, as it would then get such calls twice. The link is kept as a handle,
// so `other` may be freed without being unlinked.
bool ChannelSetLink(HCHANNEL handle, HCHANNEL other)
{
    auto channel = FindChannel(handle);
    if (!channel)
        return false;
    if (!Handles().Get<CChannel>(other) || other == handle)
        return Fail(ERROR_HANDLE, false);
    channel->AddLink(other);
    return true;
}

bool ChannelRemoveLink(HCHANNEL handle, HCHANNEL other)
{
    auto channel = FindChannel(handle);
    if (!channel)
        return false;
    return channel->RemoveLink(other) ? true : Fail(ERROR_HANDLE, false);
}

} // namespace audio

namespace audio {

// Marks the device as usable and makes it the current one; RecordStart opens it. Init is not
// needed for this. A device that is already marked gives ERROR_ALREADY and the current device
// stays as it was.
bool RecordInit(int device)
{
    auto& state = State();
    std::lock_guard lock(state.mutex);
    if (!EnsurePortAudio(state))
        return Fail(ERROR_DRIVER, false);
    const auto devices = PortAudioDevices(true);
    int number = device;
    if (device == DEVICE_DEFAULT) {
        // PortAudio's index of the default input is looked up in the list of inputs: with inputs
        // {0, 3} and a default of 3 the number is 1. Without a default input nothing is found.
        const auto it = std::find(devices.begin(), devices.end(), Pa_GetDefaultInputDevice());
        if (it == devices.end())
            return Fail(ERROR_DEVICE, false);
        number = static_cast<int>(it - devices.begin());
    }
    if (number < 0 || number >= static_cast<int>(devices.size()))
        return Fail(ERROR_DEVICE, false);
    if (!state.recordDevices.insert(number).second)
        return Fail(ERROR_ALREADY, false);
    state.recordDevice = number;
    return Fail(ERROR_OK, true);
}

bool RecordSetDevice(int device)
{
    auto& state = State();
    std::lock_guard lock(state.mutex);
    // Only a device that went through RecordInit can be chosen.
    if (state.recordDevices.count(device) == 0)
        return Fail(ERROR_INIT, false);
    state.recordDevice = device;
    return Fail(ERROR_OK, true);
}

int RecordGetDevice()
{
    auto& state = State();
    std::lock_guard lock(state.mutex);
    return state.recordDevice < 0 ? Fail(ERROR_INIT, -1) : Fail(ERROR_OK, state.recordDevice);
}

bool RecordFree()
{
    auto& state = State();
    {
        std::lock_guard lock(state.mutex);
        if (state.recordDevices.empty())
            return Fail(ERROR_INIT, false);
        state.recordDevices.clear();
        state.recordDevice = -1;
    }
    // The state lock must be released by now, because StreamFree takes it. The devices were
    // cleared before this, so a RecordStart that comes now is refused.
    for (DWORD handle : Handles().Handles()) {
        if (auto channel = Handles().Get<CChannel>(handle); channel && channel->IsRecording())
            StreamFree(handle);
    }
    return Fail(ERROR_OK, true);
}

bool RecordGetDeviceInfo(int device, DeviceInfo* info)
{
    auto& state = State();
    std::lock_guard lock(state.mutex);
    if (device < 0 || !info || !EnsurePortAudio(state))
        return Fail(ERROR_DEVICE, false);
    const auto devices = PortAudioDevices(true);
    if (device >= static_cast<int>(devices.size()))
        return Fail(ERROR_DEVICE, false);
    const PaDeviceInfo* pa = Pa_GetDeviceInfo(devices[device]);
    info->name = pa->name;
    const PaHostApiInfo* host = Pa_GetHostApiInfo(pa->hostApi);
    info->driver = host ? host->name : "";
    info->flags = DEVICE_ENABLED | (devices[device] == Pa_GetDefaultInputDevice() ? DEVICE_DEFAULTFLAG : 0) |
        (state.recordDevices.count(device) ? DEVICE_INIT : 0);
    return Fail(ERROR_OK, true);
}

static bool RecordReady()
{
    auto& state = State();
    std::lock_guard lock(state.mutex);
    return !state.recordDevices.empty();
}

// PortAudio reaches devices, not the inputs (line, microphone...) of a sound card's mixer: the device as a whole is
// its one input (0) and its master (-1), both named after the device, so a choice of inputs offers that one.
const char* RecordGetInputName(int input)
{
    auto& state = State();
    std::lock_guard lock(state.mutex);
    if (state.recordDevices.empty())
        return Fail<const char*>(ERROR_INIT, nullptr);
    const auto devices = PortAudioDevices(true);
    // The list is built anew here, so the stored number is checked against its present size before
    // it is used as an index.
    if ((input != 0 && input != -1) || state.recordDevice < 0 || state.recordDevice >= static_cast<int>(devices.size()))
        return Fail<const char*>(ERROR_ILLPARAM, nullptr);
    // PortAudio keeps its device records until it is terminated: the name stays valid as BASS's does.
    return Fail<const char*>(ERROR_OK, Pa_GetDeviceInfo(devices[size_t(state.recordDevice)])->name);
}

DWORD RecordGetInput(int input, float* volume)
{
    if (!RecordReady())
        return Fail(ERROR_INIT, DWORD(-1));
    if (input != 0 && input != -1)
        return Fail(ERROR_ILLPARAM, DWORD(-1));
    // `volume` may be null when the caller does not want it.
    if (volume)
        *volume = 1.0f;
    return Fail(ERROR_OK, DWORD(0));
}

// The device as a whole (input 0, or -1 for the master) is always on and heard at full volume: switching it on
// succeeds; anything else would need the card's mixer.
bool RecordSetInput(int input, DWORD flags, float volume)
{
    if (!RecordReady())
        return Fail(ERROR_INIT, false);
    // Flag bits other than INPUT_ON are refused, while no flags at all are accepted. A volume of
    // 1.0 or a negative one passes; 0.5 does not.
    const bool asWhole = (input == -1 || input == 0) && (flags & ~INPUT_ON) == 0 && (volume < 0.0f || volume == 1.0f);
    return asWhole ? Fail(ERROR_OK, true) : Fail(ERROR_ILLPARAM, false);
}

// Needs RecordInit but not Init, as the channel is made here and not by NewChannel, and it is
// given to no mixer. The rate must be the output's, which 0 selects, with one or two channels.
HRECORD RecordStart(DWORD freq, DWORD chans, DWORD flags, RecordProc* proc, void* user)
{
    if (freq == 0)
        freq = kOutputRate;
    if (freq != kOutputRate || chans < 1 || chans > 2)
        return Fail<HRECORD>(ERROR_FORMAT, 0);
    auto input = std::make_unique<CRecordInput>();
    {
        auto& state = State();
        // Held until the input is open, so RecordFree or a change of device cannot come between
        // the check and the open. A failed open leaves no channel and no handle behind.
        std::lock_guard lock(state.mutex);
        if (state.recordDevice < 0)
            return Fail<HRECORD>(ERROR_INIT, 0);
        const auto devices = PortAudioDevices(true);
        if (state.recordDevice >= static_cast<int>(devices.size()))
            return Fail<HRECORD>(ERROR_DEVICE, 0);
        const int error = input->Open(devices[state.recordDevice], static_cast<int>(freq), static_cast<int>(chans));
        if (error != ERROR_OK)
            return Fail<HRECORD>(error, 0);
    }
    auto channel = std::make_shared<CChannel>(flags);
    const HRECORD handle = Handles().Add(channel);
    // Set before OpenRecording, which passes on the input and the callback, so the channel knows
    // its handle by the time sound can arrive.
    channel->SetHandle(handle);
    channel->OpenRecording(std::move(input), chans, proc, user);
    return Fail(ERROR_OK, handle);
}

// Starts the encoder, feeds it `lead`, and only then ties it to the channel. `lead` holds
// interleaved floats: 2048 of them in two channels are 1024 frames. If the start fails, no handle
// is made and the channel is unchanged.
HENCODE EncodeStart(HCHANNEL handle, const std::vector<std::string>& arguments, DWORD flags, EncodeProc* proc,
                    void* user, const std::vector<float>* lead)
{
    auto channel = FindChannel(handle);
    if (!channel)
        return 0;
    auto encoder = std::make_shared<CEncoderProcess>(handle, flags, proc, user);
    if (!encoder->Start(arguments))
        return Fail<HENCODE>(ERROR_CREATE, 0);
    // Before the channel's sound can reach it, so nothing comes between.
    if (lead && !lead->empty())
        encoder->Feed(lead->data(), lead->size() / kOutputChannels);
    const HENCODE id = Handles().Add(encoder);
    encoder->SetHandle(id);
    // Last, because from here on the channel's sound can reach the encoder, which by now has its
    // handle.
    channel->AddSink(encoder);
    return Fail(ERROR_OK, id);
}

// Decodes a whole sound in the calling thread, without a channel, a handle or Init. `samples` is
// emptied first, so it holds nothing old after a failure.
bool DecodeMemory(const void* data, std::size_t length, std::vector<float>& samples)
{
    samples.clear();
    // Declared before the decoder that is made with it, so it outlives the decoder. It stays
    // false: the decoding is not interrupted.
    const std::atomic<bool> stop{false};
    const std::unique_ptr<CDecoder> decoder = NewDecoder(stop);
    if (!decoder)
        return Fail(ERROR_MODULE, false);
    const int error = decoder->OpenMemory(data, length);
    if (error != ERROR_OK)
        return Fail(error, false);
    // Runs until the decoder has no more to give. A sound that breaks off midway still succeeds
    // with what was decoded; one without a sample is ERROR_FILEFORM.
    while (decoder->DecodeSome(samples)) { }
    return samples.empty() ? Fail(ERROR_FILEFORM, false) : Fail(ERROR_OK, true);
}

bool EncodeWrite(HENCODE handle, const void* buffer, DWORD length)
{
    auto encoder = Handles().Get<CEncoderProcess>(handle);
    if (!encoder || !encoder->IsActive())
        return Fail(ERROR_HANDLE, false);
    // `length` is in bytes and is cut to whole frames: with two channels a frame is 8 bytes, so 20
    // bytes feed 2 frames.
    encoder->Feed(static_cast<const float*>(buffer), length / (kOutputChannels * sizeof(float)));
    return Fail(ERROR_OK, true);
}

bool EncodeStop(HENCODE handle)
{
    auto encoder = std::dynamic_pointer_cast<CEncoderProcess>(Handles().Remove(handle));
    if (!encoder)
        return Fail(ERROR_HANDLE, false);
    // The encoder leaves the channel before it is stopped, so the channel no longer feeds it by
    // then. If the channel has been freed already, the encoder is still stopped.
    if (auto channel = Handles().Get<CChannel>(encoder->Channel()))
        channel->RemoveSink(encoder.get());
    encoder->Stop();
    return Fail(ERROR_OK, true);
}

bool EncodeIsActive(HENCODE handle)
{
    auto encoder = Handles().Get<CEncoderProcess>(handle);
    return encoder && encoder->IsActive();
}

// Each list ends with 0, and both are static, so the pointer stays valid. The sample rate is
// checked but does not change the list.
const DWORD* WmaEncodeGetRates(DWORD freq, DWORD chans, DWORD)
{
    static const DWORD stereo[] = {192000, 160000, 128000, 96000, 80000, 64000, 48000, 32000, 0};
    static const DWORD mono[] = {96000, 80000, 64000, 48000, 32000, 0};
    if (freq == 0 || chans < 1 || chans > 2)
        return Fail<const DWORD*>(ERROR_FORMAT, nullptr);
    return Fail(ERROR_OK, chans == 2 ? stereo : mono);
}

// Writing WMA needs the codec module; without it the answer is ERROR_MODULE. The handle is made
// after the file has opened, so a failed open leaves none.
HWMENCODE WmaEncodeOpenFile(DWORD freq, DWORD chans, DWORD flags, DWORD bitrate, const char* file)
{
    if (!file)
        return Fail<HWMENCODE>(ERROR_ILLPARAM, 0);
    const CCodecModule* module = CodecModule();
    if (!module)
        return Fail<HWMENCODE>(ERROR_MODULE, 0);
    auto writer = std::make_shared<CWmaHandle>(module->NewWmaEncoder());
    const int error = writer->encoder->Open(freq, chans, flags, bitrate, file);
    if (error != ERROR_OK)
        return Fail<HWMENCODE>(error, 0);
    return Fail(ERROR_OK, Handles().Add(writer));
}

bool WmaEncodeWrite(HWMENCODE handle, const void* buffer, DWORD length)
{
    auto writer = Handles().Get<CWmaHandle>(handle);
    if (!writer || !buffer)
        return Fail(ERROR_HANDLE, false);
    return writer->encoder->Write(buffer, length) ? Fail(ERROR_OK, true) : Fail(ERROR_UNKNOWN, false);
}

bool WmaEncodeClose(HWMENCODE handle)
{
    auto writer = std::dynamic_pointer_cast<CWmaHandle>(Handles().Remove(handle));
    if (!writer)
        return Fail(ERROR_HANDLE, false);
    // The handle is already given up, so a failed close is reported as ERROR_UNKNOWN but cannot be
    // tried again.
    return writer->encoder->Close() ? Fail(ERROR_OK, true) : Fail(ERROR_UNKNOWN, false);
}

} // namespace audio
