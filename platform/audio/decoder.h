// FFmpeg side of a channel: demuxes and decodes any source into 44,100 Hz float stereo, and reports the tags the
// container carries (Ogg comments, ASF header tags) and their changes in chained streams.
#pragma once

#include "platform/audio/audio_engine.h"

#include <atomic>
#include <functional>
#include <string>
#include <vector>

struct AVFormatContext;
struct AVCodecContext;
struct AVIOContext;
struct SwrContext;
struct AVPacket;
struct AVFrame;

namespace audio {

constexpr int kOutputRate = 44100;
constexpr int kOutputChannels = 2;

class CDecoder
{
public:
    using ReadFn = std::function<long(std::uint8_t* data, std::size_t length)>; // bytes, 0 at the end, -1 stop

    explicit CDecoder(const std::atomic<bool>& stop);
    ~CDecoder();

    // From a byte source that cannot seek (the download buffer). Answers an engine error code or ERROR_OK.
    int OpenStream(ReadFn read);
    // From a memory block (seekable).
    int OpenMemory(const void* data, std::size_t length);
    // From a path or an address FFmpeg opens itself (file, http, mms...).
    int OpenUrl(const std::string& url, const std::string& user, const std::string& pass, int timeoutMs);

    // Appends decoded samples. Answers false at the end of the data or on a fatal error.
    bool DecodeSome(std::vector<float>& out);
    // Tags changed since the last call (a new Ogg bitstream, new ASF tags)?
    bool TakeTagsChanged();

    DWORD ChannelType() const { return m_ctype; }
    DWORD SourceBits() const { return m_bits; }
    std::int64_t Bitrate() const; // bits per second; 0 when unknown
    double Duration() const;      // seconds; negative when unknown
    std::string CommentList() const; // TAG_OGG form; empty when the source has none
    std::string AsfTagList() const;  // TAG_WMA form; empty when the source is no ASF
    bool Seek(double seconds);
    std::int64_t BytePosition() const; // of the source, for files
    std::int64_t ByteSize() const;

private:
    int FinishOpen();
    bool ReceiveFrames(std::vector<float>& out);
    void NoteMetadata(const AVPacket* packet);

    const std::atomic<bool>& m_stop;
    ReadFn m_read;
    const std::uint8_t* m_memory = nullptr;
    std::size_t m_memoryLength = 0;
    std::size_t m_memoryPos = 0;
    AVFormatContext* m_format = nullptr;
    AVIOContext* m_io = nullptr;
    AVCodecContext* m_codec = nullptr;
    SwrContext* m_swr = nullptr;
    AVPacket* m_packet = nullptr;
    AVFrame* m_frame = nullptr;
    int m_stream = -1;
    DWORD m_ctype = 0;
    DWORD m_bits = 0;
    bool m_tagsChanged = false;
    bool m_draining = false;
    std::string m_comments; // of the current Ogg bitstream: "KEY=value" strings, each zero-terminated

    static int ReadPacket(void* self, std::uint8_t* buffer, int size);
    static std::int64_t SeekMemory(void* self, std::int64_t offset, int whence);
    static int Interrupt(void* self);
};

} // namespace audio
