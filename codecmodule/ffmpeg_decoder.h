// The decoder of the codec module: FFmpeg demuxes and decodes, swresample turns the sound into 44,100 Hz float
// stereo.
#pragma once

#include "codecmodule/ffmpeg_holders.h"
#include "platform/audio/decoder.h"

namespace audio {

class CFfmpegDecoder final : public CDecoder
{
public:
    explicit CFfmpegDecoder(const std::atomic<bool>& stop);
    ~CFfmpegDecoder() override;

    int OpenStream(ReadFn read) override;
    int OpenMemory(const void* data, std::size_t length) override;
    int OpenUrl(const std::string& url, const CUrlOptions& options) override;

    bool DecodeSome(std::vector<float>& out) override;
    const std::vector<CPacketMark>& PacketMarks() const override { return m_marks; }
    bool TakeTagsChanged(std::size_t* frame = nullptr) override;

    DWORD ChannelType() const override { return m_ctype; }
    DWORD SourceBits() const override { return m_bits; }
    DWORD SourceRate() const override;
    DWORD SourceChannels() const override;
    std::int64_t Bitrate() const override;
    std::string Title() const override;
    double Duration() const override;
    std::string CommentList() const override;
    std::string AsfTagList() const override;
    bool Seek(double seconds) override;
    std::int64_t BytePosition() const override;
    std::int64_t ByteSize() const override;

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
