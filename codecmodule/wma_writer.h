// The WMA writer: interleaved samples in, WMA (wmav2) in an ASF file out.
#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "codecmodule/ffmpeg_holders.h"
#include "platform/audio/decoder.h"

namespace audio {

class CWmaWriter final : public CWmaEncoder
{
public:
    ~CWmaWriter() override;
    // Answers ERROR_OK or an engine error code.
    int Open(DWORD freq, DWORD chans, DWORD flags, DWORD bitrate, const std::string& file) override;
    bool Write(const void* buffer, DWORD length) override;
    bool Close() override;

private:
    bool EncodeFrame(bool flush);

    std::mutex m_mutex;
    ffmpeg::COutputFormat m_format;
    ffmpeg::CCodec m_codec;
    ffmpeg::CFrame m_frame;
    ffmpeg::CPacket m_packet;
    bool m_float = false;
    int m_channels = 2;
    std::vector<std::vector<float>> m_pending; // per channel, samples not yet a whole frame
    std::int64_t m_pts = 0;
    bool m_open = false;
};

} // namespace audio
