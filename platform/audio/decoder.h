// The codec side of the engine: demuxing and decoding any source into 44,100 Hz float stereo (with the tags the
// container carries and their changes in chained streams), the WMA writer and the spectrum's transform.
//
// They live in the codec module (libkvcodecs.so, beside the program), which brings FFmpeg and its many libraries
// with it: it is loaded the first time a channel opens or a WMA file is written, not at start. The interfaces below
// are all the engine sees of it.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/audio_engine.h"

namespace audio {

// Answered where a codec is needed and the module cannot be loaded (ErrorGetCode), beside the engine's own codes.
constexpr int ERROR_MODULE = 2002;

constexpr int kOutputRate = 44100;
constexpr int kOutputChannels = 2;

class CDecoder
{
public:
    using ReadFn = std::function<long(std::uint8_t* data, std::size_t length)>; // bytes, 0 at the end, -1 stop

    // Where the sound of one packet begins in what DecodeSome appended: `frame` frames into it, from the source
    // byte `sourcePos` (-1 when the demuxer does not know it).
    struct CPacketMark
    {
        std::size_t frame;
        std::int64_t sourcePos;
    };

    // How an address FFmpeg opens itself is reached: the engine's own user agent and proxy ("host:port", empty
    // for none) and the time it waits for an answer.
    struct CUrlOptions
    {
        std::string user;
        std::string pass;
        int timeoutMs = 0;
        std::string agent;
        std::string proxy;
        std::string proxyUser;
        std::string proxyPassword;
    };

    virtual ~CDecoder() = default;

    // From a byte source that cannot seek (the download buffer). Answers an engine error code or ERROR_OK.
    virtual int OpenStream(ReadFn read) = 0;
    // From a memory block (seekable).
    virtual int OpenMemory(const void* data, std::size_t length) = 0;
    // From a path or an address FFmpeg opens itself (file, http, mms...).
    virtual int OpenUrl(const std::string& url, const CUrlOptions& options) = 0;

    // Appends decoded samples. Answers false at the end of the data or on a fatal error.
    virtual bool DecodeSome(std::vector<float>& out) = 0;
    // The packets whose sound the last DecodeSome appended, in order.
    virtual const std::vector<CPacketMark>& PacketMarks() const = 0;
    // Did the tags change (a new Ogg bitstream with other comments, new ASF tags) in what the last DecodeSome
    // read? `frame` tells where the sound under the new tags begins in what it appended. Comments repeated
    // unchanged (the first packet of a stream repeats those of its header) are no change.
    virtual bool TakeTagsChanged(std::size_t* frame = nullptr) = 0;

    virtual DWORD ChannelType() const = 0;
    virtual DWORD SourceBits() const = 0;
    virtual DWORD SourceRate() const = 0;
    virtual DWORD SourceChannels() const = 0;
    virtual std::int64_t Bitrate() const = 0;    // bits per second; 0 when unknown
    virtual std::string Title() const = 0;       // the container's or the stream's "title"; empty when it has none
    virtual double Duration() const = 0;         // seconds; negative when unknown
    virtual std::string CommentList() const = 0; // TAG_OGG form; empty when the source has none
    virtual std::string AsfTagList() const = 0;  // TAG_WMA form; empty when the source is no ASF
    virtual bool Seek(double seconds) = 0;
    virtual std::int64_t BytePosition() const = 0; // of the source, for files
    virtual std::int64_t ByteSize() const = 0;
};

// Interleaved samples in, WMA (wmav2) in an ASF file out.
class CWmaEncoder
{
public:
    virtual ~CWmaEncoder() = default;
    // Answers ERROR_OK or an engine error code.
    virtual int Open(DWORD freq, DWORD chans, DWORD flags, DWORD bitrate, const std::string& file) = 0;
    virtual bool Write(const void* buffer, DWORD length) = 0;
    virtual bool Close() = 0;
};

// A real-input transform of one size n: n values written to Input() give n / 2 + 1 complex values (re, im pairs)
// in Output(). One transform is never run by two threads at once.
class CRealTransform
{
public:
    virtual ~CRealTransform() = default;
    virtual float* Input() = 0;
    virtual const float* Output() const = 0;
    virtual void Run() = 0;
};

// What the codec module gives. It is built from these headers, so one interface serves both sides.
class CCodecModule
{
public:
    virtual ~CCodecModule() = default;
    virtual std::unique_ptr<CDecoder> NewDecoder(const std::atomic<bool>& stop) const = 0;
    virtual std::unique_ptr<CWmaEncoder> NewWmaEncoder() const = 0;
    virtual std::unique_ptr<CRealTransform> NewRealTransform(int n) const = 0; // null when it cannot be made
};

// The module's one entry point, by this name: answers the module when it was built for `version`, else null.
constexpr int kCodecModuleVersion = 1;
using CodecModuleEntry = const CCodecModule* (*)(int version);
#define KV_CODEC_MODULE_ENTRY "kv_codec_module"

// The loaded module, loaded on the first call; null (ever after) when it cannot be loaded: the reason is then in
// CodecModuleError() and written once to the standard error. Thread-safe.
const CCodecModule* CodecModule();
std::string CodecModuleError();
// Is the module loaded (without loading it)?
bool CodecModuleLoaded();

// A decoder from the module; null when the module cannot be loaded (the engine answers ERROR_MODULE).
std::unique_ptr<CDecoder> NewDecoder(const std::atomic<bool>& stop);

} // namespace audio
