// FFmpeg side of a channel: demuxes and decodes any source into 44,100 Hz float stereo, and reports the tags the
// container carries (Ogg comments, ASF header tags) and their changes in chained streams, with where each change
// and each packet lies in the decoded sound, so that the channel can tell when they are heard.
#pragma once

#include <atomic>
#include <functional>
#include <string>
#include <vector>

#include "platform/audio/audio_engine.h"
#include "platform/audio/ffmpeg_holders.h"

namespace audio {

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
    // The packets whose sound the last DecodeSome appended, in order.
    const std::vector<CPacketMark>& PacketMarks() const { return m_marks; }
    // Did the tags change (a new Ogg bitstream with other comments, new ASF tags) in what the last DecodeSome
    // read? `frame` tells where the sound under the new tags begins in what it appended. Comments repeated
    // unchanged (the first packet of a stream repeats those of its header) are no change.
    bool TakeTagsChanged(std::size_t* frame = nullptr);

    DWORD ChannelType() const { return m_ctype; }
    DWORD SourceBits() const { return m_bits; }
    DWORD SourceRate() const;
    DWORD SourceChannels() const;
    std::int64_t Bitrate() const;    // bits per second; 0 when unknown
    std::string Title() const;       // the container's or the stream's "title"; empty when it has none
    double Duration() const;         // seconds; negative when unknown
    std::string CommentList() const; // TAG_OGG form; empty when the source has none
    std::string AsfTagList() const;  // TAG_WMA form; empty when the source is no ASF
    bool Seek(double seconds);
    std::int64_t BytePosition() const; // of the source, for files
    std::int64_t ByteSize() const;

private:
    int FinishOpen();
    bool ReceiveFrames(std::vector<float>& out);
    void NoteMetadata(const AVPacket* packet, std::size_t frame);

    const std::atomic<bool>& m_stop;
    ReadFn m_read;
    const std::uint8_t* m_memory = nullptr;
    std::size_t m_memoryLength = 0;
    std::size_t m_memoryPos = 0;
    // The I/O context is declared before the format context that reads through it, so it is freed after it.
    ffmpeg::CIo m_io;
    ffmpeg::CInputFormat m_format;
    ffmpeg::CCodec m_codec;
    ffmpeg::CResampler m_swr;
    ffmpeg::CPacket m_packet;
    ffmpeg::CFrame m_frame;
    int m_stream = -1;
    DWORD m_ctype = 0;
    DWORD m_bits = 0;
    bool m_tagsChanged = false;
    std::size_t m_tagsChangedAt = 0;
    bool m_draining = false;
    std::string m_comments; // of the current Ogg bitstream: "KEY=value" strings, each zero-terminated
    std::vector<CPacketMark> m_marks;

    static int ReadPacket(void* self, std::uint8_t* buffer, int size);
    static std::int64_t SeekMemory(void* self, std::int64_t offset, int whence);
    static int Interrupt(void* self);
};

} // namespace audio
