/*
 * Encodes interleaved 16-bit or float samples to a file as they arrive. Open builds the muxer,
 * codec, frame and packet and sets m_open last, so Write refuses samples until the whole set-up
 * has succeeded. Write splits the samples into one float queue per channel, and EncodeFrame takes
 * whole codec frames off these queues and writes the packets that come out. Close flushes the rest
 * and ends the file. The public calls hold m_mutex throughout; EncodeFrame takes no lock and
 * relies on its caller's.
 */
#include "codecmodule/wma_writer.h"

#include <algorithm>

namespace audio {

CWmaWriter::~CWmaWriter()
{
    Close();
}

int CWmaWriter::Open(DWORD freq, DWORD chans, DWORD flags, DWORD bitrate, const std::string& file)
{
    std::lock_guard lock(m_mutex);
    if (chans < 1 || chans > 2 || freq == 0)
        return ERROR_FORMAT;
    const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_WMAV2);
    if (!codec)
        return ERROR_WMA;
    AVFormatContext* format = nullptr;
    const int allocated = avformat_alloc_output_context2(&format, nullptr, "asf", file.c_str());
    m_format.reset(format);
    if (allocated < 0)
        return ERROR_CREATE;
    m_codec.reset(avcodec_alloc_context3(codec));
    if (!m_codec)
        return ERROR_MEM;
    m_codec->sample_rate = static_cast<int>(freq);
    av_channel_layout_default(&m_codec->ch_layout, static_cast<int>(chans));
    m_codec->sample_fmt = AV_SAMPLE_FMT_FLTP;
    m_codec->bit_rate = bitrate;
    // This must precede avcodec_open2, where the encoder reads its flags.
    if (m_format->oformat->flags & AVFMT_GLOBALHEADER)
        m_codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (avcodec_open2(m_codec.get(), codec, nullptr) < 0)
        return ERROR_FORMAT;
    AVStream* stream = avformat_new_stream(m_format.get(), nullptr);
    if (!stream)
        return ERROR_MEM;
    // Copied only after avcodec_open2, which fills in the extradata that the muxer puts in its
    // header.
    avcodec_parameters_from_context(stream->codecpar, m_codec.get());
    stream->time_base = AVRational{1, static_cast<int>(freq)};
    // The header is written to this file, so it is opened first. If a later step fails, the
    // deleter of m_format closes it.
    if (avio_open(&m_format->pb, file.c_str(), AVIO_FLAG_WRITE) < 0)
        return ERROR_CREATE;
    if (avformat_write_header(m_format.get(), nullptr) < 0)
        return ERROR_CREATE;
    m_frame.reset(av_frame_alloc());
    m_packet.reset(av_packet_alloc());
    if (!m_frame || !m_packet)
        return ERROR_MEM;
    m_float = (flags & SAMPLE_FLOAT) != 0;
    m_channels = static_cast<int>(chans);
    m_pending.assign(chans, {});
    m_open = true;
    return ERROR_OK;
}

bool CWmaWriter::Write(const void* buffer, DWORD length)
{
    std::lock_guard lock(m_mutex);
    if (!m_open)
        return false;
    const std::size_t sampleSize = m_float ? sizeof(float) : sizeof(std::int16_t);
    // Only whole sample frames are taken: 4410 bytes of 16-bit stereo give 4410 / (2 * 2) = 1102
    // frames, and the last 2 bytes are ignored.
    const std::size_t frames = length / (sampleSize * m_channels);
    for (std::size_t i = 0; i < frames; ++i) {
        for (int c = 0; c < m_channels; ++c) {
            const std::size_t at = i * m_channels + c;
            m_pending[c].push_back(m_float ? static_cast<const float*>(buffer)[at]
                                           : static_cast<const std::int16_t*>(buffer)[at] / 32768.0f);
        }
    }
    // The queues grow and shrink together, so the first speaks for them all. With a frame size of
    // 2048, 5000 waiting samples make two frames and leave 904 for the next call.
    while (m_pending[0].size() >= static_cast<std::size_t>(m_codec->frame_size)) {
        if (!EncodeFrame(false))
            return false;
    }
    return true;
}

bool CWmaWriter::EncodeFrame(bool flush)
{
    if (!flush || !m_pending[0].empty()) {
        const int size = m_codec->frame_size;
        m_frame->nb_samples = size;
        m_frame->format = m_codec->sample_fmt;
        av_channel_layout_copy(&m_frame->ch_layout, &m_codec->ch_layout);
        // The sample count, format and layout must be set before this call, which sizes the
        // buffers from them. The unref below clears them again, so they are set for each frame.
        if (av_frame_get_buffer(m_frame.get(), 0) < 0)
            return false;
        for (int c = 0; c < m_channels; ++c) {
            auto& pending = m_pending[c];
            pending.resize(std::max<std::size_t>(pending.size(), size)); // the last frame is padded with silence
            std::copy(pending.begin(), pending.begin() + size, reinterpret_cast<float*>(m_frame->data[c]));
            pending.erase(pending.begin(), pending.begin() + size);
        }
        m_frame->pts = m_pts;
        m_pts += size;
        const int sent = avcodec_send_frame(m_codec.get(), m_frame.get());
        av_frame_unref(m_frame.get());
        if (sent < 0)
            return false;
    }
    // A null frame tells the codec that no more input comes, so the loop below also gets the
    // packets it held back.
    if (flush)
        avcodec_send_frame(m_codec.get(), nullptr);
    while (avcodec_receive_packet(m_codec.get(), m_packet.get()) == 0) {
        // avformat_write_header may have changed the stream's time base. From 1/44100 to 1/1000,
        // for example, a time of 2048 becomes 46.
        av_packet_rescale_ts(m_packet.get(), m_codec->time_base, m_format->streams[0]->time_base);
        m_packet->stream_index = 0;
        if (av_interleaved_write_frame(m_format.get(), m_packet.get()) < 0)
            return false;
    }
    return true;
}

bool CWmaWriter::Close()
{
    std::lock_guard lock(m_mutex);
    bool ok = true;
    if (m_open) {
        // A failed flush skips the trailer, but the file is still closed below.
        ok = EncodeFrame(true) && av_write_trailer(m_format.get()) == 0;
        m_open = false;
        // The file is complete only once it is closed: a failed close (a full disk) fails the writer.
        if (m_format->pb && avio_closep(&m_format->pb) < 0)
            ok = false;
    }
    // This also clears up after an Open that failed halfway. avio_closep has set pb to null, so
    // the deleter does not close the file twice.
    m_format.reset();
    m_codec.reset();
    m_frame.reset();
    m_packet.reset();
    return ok;
}

} // namespace audio
