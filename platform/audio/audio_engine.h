// The audio engine: channels (internet streams, files, recording inputs) with the calls the stream engine makes.
//
// Shape: handles and free functions, one call per operation, failures answered as 0 / false / -1 with the reason
// in ErrorGetCode() (kept per calling thread, like errno). Callbacks are plain functions with a user pointer and
// run on the engine's threads (never on the caller's UI thread): the download callback on the channel's network
// thread, DSP callbacks on the device's mixer thread, syncs on the engine's sync thread, recording callbacks on the
// recording thread, encoder output on the encoder's reader thread. A callback may call back into the engine
// (ChannelGetTags from a sync, RemoveDSP from a DSP...), but must not block on the thread that creates or frees
// the channel.
//
// Texts crossing this interface (URLs, paths, tag blocks, device names) are UTF-8. The UNICODE flag is accepted
// and ignored.
//
// Sound: every channel is decoded to 44,100 Hz float stereo. Output goes to one mixer per device; where the
// machine has no output device the "no sound" device (number 0) consumes the sound at real-time pace, so channels
// play, stall, end and report levels as if heard.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace audio {

using DWORD = std::uint32_t;
using QWORD = std::uint64_t;
using HCHANNEL = DWORD; // a stream or a recording channel
using HSTREAM = DWORD;
using HRECORD = DWORD;
using HSYNC = DWORD;
using HDSP = DWORD;
using HFX = DWORD;
using HENCODE = DWORD;
using HWMENCODE = DWORD;
using HPLUGIN = DWORD;

// ---- error codes (ErrorGetCode) ----
constexpr int ERROR_OK = 0;
constexpr int ERROR_MEM = 1;
constexpr int ERROR_FILEOPEN = 2; // file missing; host not found, connection refused, TLS failure, HTTP error
constexpr int ERROR_DRIVER = 3;
constexpr int ERROR_BUFLOST = 4;
constexpr int ERROR_HANDLE = 5;
constexpr int ERROR_FORMAT = 6;
constexpr int ERROR_POSITION = 7;
constexpr int ERROR_INIT = 8;
constexpr int ERROR_START = 9;
constexpr int ERROR_ALREADY = 14;
constexpr int ERROR_NOCHAN = 18;
constexpr int ERROR_ILLTYPE = 19;
constexpr int ERROR_ILLPARAM = 20;
constexpr int ERROR_NO3D = 21;
constexpr int ERROR_NOEAX = 22;
constexpr int ERROR_DEVICE = 23;
constexpr int ERROR_NOPLAY = 24;
constexpr int ERROR_FREQ = 25;
constexpr int ERROR_NOTFILE = 27;
constexpr int ERROR_NOHW = 29;
constexpr int ERROR_EMPTY = 31;
constexpr int ERROR_NONET = 32;
constexpr int ERROR_CREATE = 33; // a file or an encoder process could not be created
constexpr int ERROR_NOFX = 34;
constexpr int ERROR_NOTAVAIL = 37;
constexpr int ERROR_DECODE = 38;
constexpr int ERROR_DX = 39;
constexpr int ERROR_TIMEOUT = 40;  // no answer within CONFIG_NET_TIMEOUT
constexpr int ERROR_FILEFORM = 41; // the data is no audio format the engine decodes (an HTML page, ...)
constexpr int ERROR_SPEAKER = 42;
constexpr int ERROR_VERSION = 43;
constexpr int ERROR_CODEC = 44;
constexpr int ERROR_WMA = 1001;
constexpr int ERROR_CERTIFICATE = 2001; // an https server's certificate could not be verified: refused
constexpr int ERROR_UNKNOWN = -1;

// ---- creation and channel flags ----
constexpr DWORD SAMPLE_FLOAT = 256;        // recording / WMA writer: samples are 32-bit floats
constexpr DWORD RECORD_PAUSE = 0x8000;     // RecordStart: the recording starts paused
constexpr DWORD INPUT_ON = 0x20000;        // RecordSetInput: switch the input on
constexpr DWORD STREAM_AUTOFREE = 0x40000; // the channel frees itself when it ends or is stopped
constexpr DWORD STREAM_STATUS = 0x800000;  // accepted; status is always available
constexpr DWORD UNICODE = 0x80000000u;     // accepted and ignored: texts are UTF-8

// ---- device numbers ----
constexpr int DEVICE_DEFAULT = -1; // the system's default output, else "no sound"
constexpr int DEVICE_NOSOUND = 0;

// ---- config options (SetConfig / GetConfig / SetConfigPtr) ----
constexpr DWORD CONFIG_GVOL_STREAM = 5;              // global stream volume 0..10000 (default 10000)
constexpr DWORD CONFIG_FLOATDSP = 9;                 // accepted; DSP callbacks always get float samples
constexpr DWORD CONFIG_NET_TIMEOUT = 11;             // connect / no-data time-out in ms (default 5000)
constexpr DWORD CONFIG_NET_BUFFER = 12;              // length of the download buffer in ms of sound (default 5000)
constexpr DWORD CONFIG_NET_PREBUF = 15;              // percent of the download buffer to fill before a URL stream is
                                                     // returned (default 75; 0 = return as soon as the format is known)
constexpr DWORD CONFIG_NET_AGENT = 16;               // (ptr) HTTP user agent
constexpr DWORD CONFIG_NET_PROXY = 17;               // (ptr) "host:port"; null or "" = none
constexpr DWORD CONFIG_NET_PROXY_USER = 0x10102;     // (ptr) the proxy's log-in, apart from its address; "" = none
constexpr DWORD CONFIG_NET_PROXY_PASSWORD = 0x10103; // (ptr) its password; never read back
constexpr DWORD CONFIG_NET_PLAYLIST = 21;    // 1: StreamCreateURL follows a playlist (PLS, M3U, ASX, XSPF) that a
                                             // server answers, trying its entries in order (default 0)
constexpr DWORD CONFIG_WMA_PREBUF = 0x10101; // accepted

// ---- channel states (ChannelIsActive) ----
constexpr DWORD ACTIVE_STOPPED = 0;
constexpr DWORD ACTIVE_PLAYING = 1;
constexpr DWORD ACTIVE_STALLED = 2;
constexpr DWORD ACTIVE_PAUSED = 3;

// ---- channel types (ChannelInfo::ctype) ----
constexpr DWORD CTYPE_RECORD = 2;
constexpr DWORD CTYPE_STREAM = 0x10000;
constexpr DWORD CTYPE_STREAM_OGG = 0x10002;
constexpr DWORD CTYPE_STREAM_MP1 = 0x10003;
constexpr DWORD CTYPE_STREAM_MP2 = 0x10004;
constexpr DWORD CTYPE_STREAM_MP3 = 0x10005;
constexpr DWORD CTYPE_STREAM_WMA = 0x10300;
constexpr DWORD CTYPE_STREAM_WMA_MP3 = 0x10301;
constexpr DWORD CTYPE_STREAM_FLAC = 0x10900;
constexpr DWORD CTYPE_STREAM_AAC = 0x10B00;
constexpr DWORD CTYPE_STREAM_MP4 = 0x10B01;
constexpr DWORD CTYPE_STREAM_OPUS = 0x11200;
constexpr DWORD CTYPE_STREAM_WAV_PCM = 0x50001;
constexpr DWORD CTYPE_STREAM_WAV_FLOAT = 0x50003;

// ---- tag types (ChannelGetTags) ----
// Lists are zero-terminated strings one after another, ended by an empty string.
constexpr DWORD TAG_OGG = 2;       // list "KEY=value": Vorbis/Opus/FLAC comments (also the tags of other files)
constexpr DWORD TAG_HTTP = 3;      // list: the HTTP status line, then "key: value" response headers
constexpr DWORD TAG_ICY = 4;       // list: the same response headers; present when the server sent icy-* headers
constexpr DWORD TAG_META = 5;      // one string: the last ICY metadata block, e.g. "StreamTitle='A - B';"
constexpr DWORD TAG_WMA = 8;       // list "key=value": ASF header tags (title, author, WM/Genre, Bitrate...)
constexpr DWORD TAG_WMA_META = 11; // one string: the last mid-stream WMA text; never present: the engine does not
                                   // read the script commands of an ASF stream

// ---- file positions (StreamGetFilePosition) ----
constexpr DWORD FILEPOS_CURRENT = 0;   // bytes the decoder has read
constexpr DWORD FILEPOS_DOWNLOAD = 1;  // bytes downloaded (URL streams) / file size (files)
constexpr DWORD FILEPOS_END = 2;       // URL streams: length of the download buffer; files: file size
constexpr DWORD FILEPOS_START = 3;     // where the audio data starts (0 for URL streams)
constexpr DWORD FILEPOS_CONNECTED = 4; // 1 while the URL stream's connection is open, else 0
constexpr DWORD FILEPOS_BUFFER = 5;    // bytes waiting in the download buffer

// ---- positions (ChannelGetLength, ChannelGetPosition, ChannelSetPosition) ----
constexpr DWORD POS_BYTE = 0; // bytes of decoded sound: 44,100 Hz float stereo, 8 bytes per frame

// ---- attributes ----
constexpr DWORD ATTRIB_FREQ = 1; // the channel's sample rate (44100); read-only here
constexpr DWORD ATTRIB_VOL = 2;  // 0..1
constexpr DWORD ATTRIB_PAN = 3;  // -1 (left) .. +1 (right)

// ---- ChannelGetData ----
constexpr DWORD DATA_AVAILABLE = 0;         // bytes of sound waiting to be played
constexpr DWORD DATA_FLOAT = 0x40000000;    // with a byte count: the last played samples as floats
constexpr DWORD DATA_FFT256 = 0x80000000u;  // 128 floats
constexpr DWORD DATA_FFT512 = 0x80000001u;  // 256 floats
constexpr DWORD DATA_FFT1024 = 0x80000002u; // 512 floats
constexpr DWORD DATA_FFT2048 = 0x80000003u; // 1024 floats: magnitudes of the last 2048 played samples (left and
                                            // right averaged, Hann window), bin 0 first; a full-scale sine gives
                                            // about 1.0 in its bin
constexpr DWORD DATA_FFT4096 = 0x80000004u; // 2048 floats

// ---- syncs ----
// META, OGG_CHANGE and WMA_CHANGE report a change of tags at a place in the stream. They fire once the sound
// from that place on has been played (the listener hears the new song when told of it), unless set with
// SYNC_MIXTIME: then as soon as the engine meets the change (ICY metadata when it is downloaded, a new bitstream
// when it is decoded), which for a URL stream is as much earlier as the buffers hold. Either way the callback
// reads the tags of its own change (ChannelGetTags) and its place (ChannelGetSyncPosition).
constexpr DWORD SYNC_END = 2;               // the channel reached its end (data 0)
constexpr DWORD SYNC_META = 4;              // new ICY metadata (read TAG_META), or a new Ogg bitstream whose
                                            // comments differ from the last (read TAG_OGG); data 0
constexpr DWORD SYNC_STALL = 6;             // playback stalled (data 0) or resumed (data 1)
constexpr DWORD SYNC_DOWNLOAD = 7;          // the download finished (data 0)
constexpr DWORD SYNC_FREE = 8;              // accepted; never fires
constexpr DWORD SYNC_OGG_CHANGE = 12;       // a new logical bitstream with other comments began in a chained Ogg
                                            // stream (read TAG_OGG)
constexpr DWORD SYNC_WMA_CHANGE = 0x10100;  // new WMA header tags (read TAG_WMA)
constexpr DWORD SYNC_WMA_META = 0x10101;    // accepted; never fires (see TAG_WMA_META)
constexpr DWORD SYNC_MIXTIME = 0x40000000;  // flag: fire when the engine meets the change, not when it is heard
constexpr DWORD SYNC_ONETIME = 0x80000000u; // flag: the sync is removed after it fired once

// ---- sync positions (ChannelGetSyncPosition) ----
constexpr DWORD SYNCPOS_SOUND = 0;    // bytes of decoded sound before the change, as ChannelGetPosition(POS_BYTE)
                                      // counts them: where a recording of the decoded sound splits
constexpr DWORD SYNCPOS_DOWNLOAD = 1; // ICY metadata of a URL stream: the audio bytes downloaded before it, as the
                                      // download callback counted them: where a recording of those bytes splits

// ---- effects ----
constexpr DWORD FX_DX8_COMPRESSOR = 1;
constexpr DWORD FX_DX8_PARAMEQ = 7;

struct ParamEqParams
{
    float fCenter = 100.0f;   // Hz
    float fBandwidth = 12.0f; // semitones
    float fGain = 0.0f;       // dB, -15..15
};

// Field order is the order in which compressor presets are stored.
struct CompressorParams
{
    float fGain = 0.0f;        // dB of make-up gain, -60..60
    float fAttack = 10.0f;     // ms, 0.01..500
    float fRelease = 200.0f;   // ms, 50..3000
    float fThreshold = -20.0f; // dB, -60..0
    float fRatio = 3.0f;       // 1..100
    float fPredelay = 4.0f;    // ms, 0..4 (accepted; the compressor looks no further ahead)
};

// ---- encoders ----
constexpr DWORD ENCODE_NOHEAD = 1;         // no WAV header before the samples
constexpr DWORD ENCODE_FP_16BIT = 4;       // float samples become 16-bit integers
constexpr DWORD ENCODE_FP_24BIT = 6;       // ... 24-bit integers
constexpr DWORD ENCODE_FP_32BIT = 8;       // ... 32-bit integers (otherwise 32-bit float WAV)
constexpr DWORD ENCODE_AUTOFREE = 0x40000; // is freed with its channel (every encoder is)

// ---- records ----
struct ChannelInfo
{
    DWORD freq = 0;  // the rate the channel is heard and recorded at: always the engine's 44,100 Hz
    DWORD chans = 0; // the channel count it is heard and recorded with: always 2
    DWORD flags = 0;
    DWORD ctype = 0;
    DWORD origres = 0;   // bits of the source (0 = unknown or compressed)
    DWORD origfreq = 0;  // the source's own sample rate (a 22,050 Hz file says 22050); 0 when unknown
    DWORD origchans = 0; // the source's own channel count (a mono file says 1); 0 when unknown
    HPLUGIN plugin = 0;
    DWORD sample = 0;
    const char* filename = nullptr; // the path of a file stream; null for URL streams; lives with the channel
};

struct DeviceInfo
{
    std::string name;
    std::string driver;
    DWORD flags = 0;
};
constexpr DWORD DEVICE_ENABLED = 1;
constexpr DWORD DEVICE_DEFAULTFLAG = 2;
constexpr DWORD DEVICE_INIT = 4;

struct Info
{
    DWORD freq = 44100;
    DWORD speakers = 2;
    DWORD latency = 0; // ms
};

// ---- callbacks ----
// Raw bytes of a URL stream as they arrive, ICY metadata blocks already removed; called on the network thread.
// A call with buffer null and length 0 tells that the download ended.
using DownloadProc = void(const void* buffer, DWORD length, void* user);
using SyncProc = void(HSYNC handle, DWORD channel, std::uintptr_t data, void* user);
// Interleaved float stereo at 44,100 Hz; length in bytes; the callback may change the samples in place.
using DspProc = void(HDSP handle, DWORD channel, void* buffer, DWORD length, void* user);
// Recorded samples (16-bit, or float with SAMPLE_FLOAT); return false to stop the recording.
using RecordProc = bool(HRECORD handle, const void* buffer, DWORD length, void* user);
// Encoded bytes from an encoder's standard output; called on the encoder's reader thread.
using EncodeProc = void(HENCODE handle, DWORD channel, const void* buffer, DWORD length, void* user);

// ---- engine ----
int ErrorGetCode(); // of the last call on this thread
DWORD GetVersion();
// Opening the sound systems takes a while (PortAudio probes ALSA, OSS and JACK: about 10 ms), so a program may
// begin it early on a thread of its own; the first call that asks for a device waits for it to end. Once is enough:
// a later call, or one after a device was asked for, does nothing.
void PrepareDevices();
// device: DEVICE_DEFAULT, DEVICE_NOSOUND or 1.. (GetDeviceInfo numbering); freq must be 44100 or 0.
bool Init(int device, DWORD freq, DWORD flags);
bool Free(); // frees every channel and encoder (recordings end with RecordFree); Init may be called again
bool Start();
bool Stop();
bool SetDevice(int device); // the device of channels created later on this process
int GetDevice();
bool GetDeviceInfo(int device, DeviceInfo* info); // 0 is "No sound"; false past the last device
bool GetInfo(Info* info);
float GetCPU();
bool Update(DWORD length);
bool SetVolume(float volume); // master output gain 0..1 applied by the engine (the system mixer is left alone)
float GetVolume();            // -1 on failure
bool SetConfig(DWORD option, DWORD value);
DWORD GetConfig(DWORD option);                      // DWORD(-1) for an unknown option
bool SetConfigPtr(DWORD option, const char* value); // the text is copied: set it again after it changed
std::string GetConfigText(DWORD option);
// Formats that other engines load as add-ons are built in: loading one succeeds and does nothing.
HPLUGIN PluginLoad(const char* file, DWORD flags);

// ---- streams ----
// Connects, reads the response headers and enough data to know the format, then returns (blocking; run it on a
// worker thread). Fails with ERROR_FILEOPEN (no connection, HTTP error), ERROR_CERTIFICATE (an https server whose
// certificate could not be verified), ERROR_TIMEOUT, ERROR_FILEFORM (not audio), ERROR_ILLPARAM (bad address).
// `offset` is ignored. The download callback gets every audio byte.
HSTREAM StreamCreateURL(const char* url, DWORD offset, DWORD flags, DownloadProc* proc, void* user);
HSTREAM AacStreamCreateURL(const char* url, DWORD offset, DWORD flags, DownloadProc* proc, void* user);
// The same with a log-in to the server (user null or empty: none), given apart from the address so that it is
// never part of a text that is shown or logged. Playlist entries that a reply names are opened without it.
HSTREAM StreamCreateURLAuth(const char* url, const char* loginUser, const char* loginPassword, DWORD offset,
                            DWORD flags, DownloadProc* proc, void* user);
HSTREAM AacStreamCreateURLAuth(const char* url, const char* loginUser, const char* loginPassword, DWORD offset,
                               DWORD flags, DownloadProc* proc, void* user);
// Files, or with `mem` a memory block of `length` bytes that must outlive the channel.
HSTREAM StreamCreateFile(bool mem, const void* file, QWORD offset, QWORD length, DWORD flags);
HSTREAM AacStreamCreateFile(bool mem, const void* file, QWORD offset, QWORD length, DWORD flags);
// ASF/WMA files and network addresses (http://, mms://) opened through the decoder's own protocols.
HSTREAM WmaStreamCreateFile(bool mem, const void* file, QWORD offset, QWORD length, DWORD flags);
HSTREAM WmaStreamCreateFileAuth(bool mem, const void* file, QWORD offset, QWORD length, DWORD flags, const char* user,
                                const char* pass);
bool StreamFree(HSTREAM handle); // stops the channel's threads (promptly, also mid-connect) and frees it
// Stream creation has no handle to stop it by until it returns: a thread that creates streams tags its creations
// (SetCreateTag, kept for the thread until changed; null for none), and StreamAbortCreate with that tag, from any
// other thread, makes every creation with it that is under way give up at once (ERROR_UNKNOWN).
void SetCreateTag(const void* tag);
void StreamAbortCreate(const void* tag);
QWORD StreamGetFilePosition(HSTREAM handle, DWORD mode); // QWORD(-1) on failure

// ---- channels ----
DWORD ChannelIsActive(HCHANNEL handle);
bool ChannelPlay(HCHANNEL handle, bool restart);
bool ChannelStop(HCHANNEL handle);
bool ChannelPause(HCHANNEL handle);
bool ChannelGetInfo(HCHANNEL handle, ChannelInfo* info);
// The nominal bitrate of the source in bits per second, as an "icy-br" header, the codec or the container
// declares it; 0 when none is declared (ERROR_NOTAVAIL) and for recordings.
DWORD ChannelGetBitrate(HCHANNEL handle);
// The title that the source's container carries (ASF, RealMedia, Matroska... "title"); false (ERROR_NOTAVAIL)
// when it carries none.
bool ChannelGetTitle(HCHANNEL handle, std::string* out);
// The tag block, or null when the channel has none of that type. The pointer stays valid until the channel is
// freed (a changed block gets new memory); ChannelGetTagsCopy answers a copy.
const char* ChannelGetTags(HCHANNEL handle, DWORD tags);
bool ChannelGetTagsCopy(HCHANNEL handle, DWORD tags, std::string* out);
bool ChannelSetAttribute(HCHANNEL handle, DWORD attrib, float value);
bool ChannelGetAttribute(HCHANNEL handle, DWORD attrib, float* value);
bool ChannelSlideAttribute(HCHANNEL handle, DWORD attrib, float value, DWORD timeMs);
bool ChannelIsSliding(HCHANNEL handle, DWORD attrib);
QWORD ChannelGetLength(HCHANNEL handle, DWORD mode);             // QWORD(-1) when unknown (live streams)
QWORD ChannelGetPosition(HCHANNEL handle, DWORD mode);           // bytes played
bool ChannelSetPosition(HCHANNEL handle, QWORD pos, DWORD mode); // files only
double ChannelBytes2Seconds(HCHANNEL handle, QWORD pos);
QWORD ChannelSeconds2Bytes(HCHANNEL handle, double pos);
DWORD ChannelGetLevel(HCHANNEL handle); // left in the low word, right in the high word, 0..32768; DWORD(-1) on failure
// `length`: a DATA_FFT* value, DATA_AVAILABLE, or a byte count (with DATA_FLOAT: float samples, else 16-bit) of
// the sound played last. Answers the bytes written, DWORD(-1) on failure.
DWORD ChannelGetData(HCHANNEL handle, void* buffer, DWORD length);
int ChannelGetDevice(HCHANNEL handle);
bool ChannelSetDevice(HCHANNEL handle, int device);
HSYNC ChannelSetSync(HCHANNEL handle, DWORD type, QWORD param, SyncProc* proc, void* user);
bool ChannelRemoveSync(HCHANNEL handle, HSYNC sync);
// In a META, OGG_CHANGE or WMA_CHANGE sync callback of the channel: where its change lies (SYNCPOS_*). QWORD(-1)
// (ERROR_NOTAVAIL) outside such a callback and where the place is not known yet: a mix-time callback for ICY
// metadata knows only its download position. The first ICY metadata of a connection lies at 0 in both counts:
// it names what has been playing since the connection began.
QWORD ChannelGetSyncPosition(HCHANNEL handle, DWORD mode);
// DSPs run in priority order, highest first, on the mixer thread, before the volume is applied.
HDSP ChannelSetDSP(HCHANNEL handle, DspProc* proc, void* user, int priority);
bool ChannelRemoveDSP(HCHANNEL handle, HDSP dsp);
// Effects run with the DSPs in the same priority order.
HFX ChannelSetFX(HCHANNEL handle, DWORD type, int priority);
bool ChannelRemoveFX(HCHANNEL handle, HFX fx);
bool FXSetParameters(HFX fx, const void* params); // ParamEqParams / CompressorParams
bool FXGetParameters(HFX fx, void* params);
// Linked channels start, stop and pause together.
bool ChannelSetLink(HCHANNEL handle, HCHANNEL other);
bool ChannelRemoveLink(HCHANNEL handle, HCHANNEL other);

// ---- recording ----
// Recording devices are PortAudio's devices with inputs, numbered from 0; a machine without any has none.
bool RecordInit(int device); // -1: the default input; ERROR_DEVICE when there is none, ERROR_ALREADY twice
bool RecordFree();           // ends every recording; ERROR_INIT when no device was initialised
// The initialised device later RecordStart calls record from (RecordInit makes the device it initialises the one);
// ERROR_INIT for a device not initialised. RecordGetDevice answers it, -1 (ERROR_INIT) when there is none.
bool RecordSetDevice(int device);
int RecordGetDevice();
bool RecordGetDeviceInfo(int device, DeviceInfo* info); // false (ERROR_DEVICE) past the last device
// A card's mixer inputs are not reachable through PortAudio: the initialised device is its own one input, 0,
// named as the device, and so is the master input (-1): a caller offering a choice of inputs when the device has
// a master offers that one. Null (ERROR_INIT) before RecordInit, null (ERROR_ILLPARAM) for any other input.
const char* RecordGetInputName(int input);
DWORD RecordGetInput(int input, float* volume); // input 0 or -1: on (0) at volume 1.0
// Only input 0 or -1 (the device as a whole) at volume 1.0 (or -1: unchanged) with INPUT_ON or no flag succeeds.
bool RecordSetInput(int input, DWORD flags, float volume);
// From the device of the last RecordInit: 44,100 Hz (or 0), 1 or 2 channels (else ERROR_FORMAT); 16-bit samples
// unless SAMPLE_FLOAT. The handle is a channel: ChannelPlay starts a paused recording, ChannelPause pauses it (its
// sound is dropped meanwhile), ChannelStop ends and frees it, as does the callback answering false; its DSPs run
// before the callback, encoders get its sound, ChannelGetLevel / ChannelGetData read it.
HRECORD RecordStart(DWORD freq, DWORD chans, DWORD flags, RecordProc* proc, void* user);

// ---- encoders ----
// Starts `arguments[0]` (searched on PATH) with the rest as its arguments, no shell. The channel's sound (after
// its DSPs) is written to the program's standard input as a WAV stream; what it writes to its standard output
// goes to `proc`. Fails with ERROR_CREATE when the program cannot be started. The encoder ends and is freed with
// the channel.
// `lead` (float stereo frames, when given) goes to the program before the channel's first sound.
HENCODE EncodeStart(HCHANNEL handle, const std::vector<std::string>& arguments, DWORD flags, EncodeProc* proc,
                    void* user, const std::vector<float>* lead = nullptr);
// Decodes a memory block of a station's bytes (MP3, Ogg, AAC...) into 44,100 Hz float stereo; false, with the
// error code, when it holds no sound the engine decodes.
bool DecodeMemory(const void* data, std::size_t length, std::vector<float>& samples);
bool EncodeWrite(HENCODE handle, const void* buffer, DWORD length); // float stereo samples, as the channel's
bool EncodeStop(HENCODE handle); // closes the program's input and waits (bounded) for its last output
bool EncodeIsActive(HENCODE handle);

// The WMA writer: WMA (wmav2) in an ASF file.
const DWORD* WmaEncodeGetRates(DWORD freq, DWORD chans, DWORD flags); // zero-terminated, highest first
HWMENCODE WmaEncodeOpenFile(DWORD freq, DWORD chans, DWORD flags, DWORD bitrate, const char* file);
bool WmaEncodeWrite(HWMENCODE handle, const void* buffer, DWORD length); // 16-bit, or float with SAMPLE_FLOAT
bool WmaEncodeClose(HWMENCODE handle);

} // namespace audio
