/*
 * Synthesises a sine, with noise on request, and encodes it through FFmpeg into a sound file of
 * the wanted container, encoder and tags. WriteSoundFile sets up muxer, encoder and stream in that
 * order and writes the header; then each frame is filled by FillSine and passed to
 * CWriter::Encode. A flush and the trailer end the file. CWriter owns the FFmpeg objects, so an
 * early return releases them too, but a file already begun stays on disk.
 */
#include "tests/support/sound_file.h"

#include <cmath>
#include <cstdint>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/error.h>
}

namespace kvtest {

namespace {

QString AvError(int code)
{
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return QString::fromUtf8(text);
}

// Fills `frame` with the sine from sample `first` on, in the encoder's sample format.
bool FillSine(AVFrame* frame, std::int64_t first, int rate, int hz, bool noise, std::uint32_t& seed)
{
    const int channels = frame->ch_layout.nb_channels;
    const auto format = static_cast<AVSampleFormat>(frame->format);
    // Planar formats keep each channel in its own plane; packed ones interleave all channels in
    // plane 0, so sample 5 of channel 1 in stereo is at index 11.
    const bool planar = av_sample_fmt_is_planar(format) != 0;
    for (int i = 0; i < frame->nb_samples; ++i) {
        // The phase comes from the sample's place in the whole file, so the tone runs on without a
        // jump between frames.
        const double sine = std::sin(2.0 * M_PI * hz * static_cast<double>(first + i) / rate);
        for (int c = 0; c < channels; ++c) {
            // The seed steps once per channel and sample and is the caller's, so the noise
            // continues across frames and repeats exactly on each run.
            seed = seed * 1664525u + 1013904223u;
            // The top 24 bits become a number from -1 to just under 1; noisy output stays within
            // 0.4 and the plain sine within 0.5, so the integer formats can't overflow.
            const double value =
                noise ? 0.2 * sine + 0.2 * (static_cast<double>(seed >> 8) / (1 << 24) * 2.0 - 1.0) : 0.5 * sine;
            const int index = planar ? i : i * channels + c;
            std::uint8_t* plane = frame->extended_data[planar ? c : 0];
            switch (av_get_packed_sample_fmt(format)) {
            case AV_SAMPLE_FMT_FLT: reinterpret_cast<float*>(plane)[index] = static_cast<float>(value); break;
            case AV_SAMPLE_FMT_S16:
                reinterpret_cast<std::int16_t*>(plane)[index] = static_cast<std::int16_t>(value * 32767.0);
                break;
            case AV_SAMPLE_FMT_S32:
                reinterpret_cast<std::int32_t*>(plane)[index] = static_cast<std::int32_t>(value * 2147483647.0);
                break;
            default: return false;
            }
        }
    }
    return true;
}

struct CWriter
{
    AVFormatContext* out = nullptr;
    AVCodecContext* codec = nullptr;
    AVFrame* frame = nullptr;
    AVPacket* packet = nullptr;
    AVStream* stream = nullptr;

    ~CWriter()
    {
        av_packet_free(&packet);
        av_frame_free(&frame);
        avcodec_free_context(&codec);
        // The output must be closed while its context still exists: freeing the context doesn't
        // close it.
        if (out && out->pb)
            avio_closep(&out->pb);
        avformat_free_context(out);
    }

    // Sends `input` (null to flush) and writes what comes out.
    int Encode(AVFrame* input)
    {
        int result = avcodec_send_frame(codec, input);
        // One frame may yield no packet or several. EAGAIN (more input wanted) and EOF (drained)
        // are the normal ends.
        while (result >= 0) {
            result = avcodec_receive_packet(codec, packet);
            if (result == AVERROR(EAGAIN) || result == AVERROR_EOF)
                return 0;
            if (result < 0)
                return result;
            // The muxer may have replaced the stream's time base while writing the header: at rate
            // 44100, pts 44100 becomes 1000 in a 1/1000 base.
            av_packet_rescale_ts(packet, codec->time_base, stream->time_base);
            packet->stream_index = stream->index;
            result = av_interleaved_write_frame(out, packet);
        }
        return result;
    }
};

} // namespace

bool WriteSoundFile(const QString& path, const CSoundFileSpec& spec, QString* error)
{
    auto fail = [error](const QString& why) {
        if (error)
            *error = why;
        return false;
    };
    CWriter w;
    const QByteArray file = path.toUtf8();
    int result = avformat_alloc_output_context2(&w.out, nullptr, spec.format, file.constData());
    if (result < 0)
        return fail(QStringLiteral("no muxer %1: %2").arg(spec.format, AvError(result)));
    const AVCodec* encoder = avcodec_find_encoder_by_name(spec.encoder);
    if (!encoder)
        return fail(QStringLiteral("no encoder %1").arg(spec.encoder));
    w.codec = avcodec_alloc_context3(encoder);
    w.codec->sample_rate = spec.rate;
    av_channel_layout_default(&w.codec->ch_layout, spec.channels);
    w.codec->sample_fmt = encoder->sample_fmts ? encoder->sample_fmts[0] : AV_SAMPLE_FMT_S16;
    w.codec->bit_rate = spec.bitrate;
    // One tick per sample, so a frame's pts is simply the count of samples before it.
    w.codec->time_base = AVRational{1, spec.rate};
    if (w.out->oformat->flags & AVFMT_GLOBALHEADER)
        w.codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if ((result = avcodec_open2(w.codec, encoder, nullptr)) < 0)
        return fail(QStringLiteral("%1 does not open: %2").arg(spec.encoder, AvError(result)));
    w.stream = avformat_new_stream(w.out, nullptr);
    // Copied after the encoder is opened, since opening may fill in the codec's header data.
    avcodec_parameters_from_context(w.stream->codecpar, w.codec);
    w.stream->time_base = w.codec->time_base;
    for (const auto& [key, value] : spec.tags) {
        // Ogg writes the stream's comments, the other muxers the file's.
        av_dict_set(&w.out->metadata, key.toUtf8().constData(), value.toUtf8().constData(), 0);
        av_dict_set(&w.stream->metadata, key.toUtf8().constData(), value.toUtf8().constData(), 0);
    }
    if ((result = avio_open(&w.out->pb, file.constData(), AVIO_FLAG_WRITE)) < 0)
        return fail(QStringLiteral("cannot write %1: %2").arg(path, AvError(result)));
    if ((result = avformat_write_header(w.out, nullptr)) < 0)
        return fail(QStringLiteral("header: %1").arg(AvError(result)));

    w.frame = av_frame_alloc();
    w.packet = av_packet_alloc();
    // A frame size of 0 means the encoder takes any length.
    const int frameSize = w.codec->frame_size > 0 ? w.codec->frame_size : 4096;
    const auto total = static_cast<std::int64_t>(spec.seconds * spec.rate);
    std::uint32_t seed = 12345;
    for (std::int64_t done = 0; done < total; done += frameSize) {
        av_frame_unref(w.frame);
        // With 22050 samples and a fixed size of 1152, the 20th frame has 162 left; when raised to
        // 1152, it carries 990 further samples of tone.
        w.frame->nb_samples = static_cast<int>(std::min<std::int64_t>(frameSize, total - done));
        // Fixed-size encoders take a short last frame only when they say so.
        if (w.codec->frame_size > 0 && !(encoder->capabilities & AV_CODEC_CAP_VARIABLE_FRAME_SIZE))
            w.frame->nb_samples = frameSize;
        w.frame->format = w.codec->sample_fmt;
        w.frame->sample_rate = spec.rate;
        av_channel_layout_copy(&w.frame->ch_layout, &w.codec->ch_layout);
        if (av_frame_get_buffer(w.frame, 0) < 0 || !FillSine(w.frame, done, spec.rate, spec.hz, spec.noise, seed))
            return fail(QStringLiteral("unsupported sample format of %1").arg(spec.encoder));
        w.frame->pts = done;
        if ((result = w.Encode(w.frame)) < 0)
            return fail(QStringLiteral("encoding: %1").arg(AvError(result)));
    }
    // Encoders may hold samples back; they must come out before the trailer is written.
    if ((result = w.Encode(nullptr)) < 0)
        return fail(QStringLiteral("flushing: %1").arg(AvError(result)));
    if ((result = av_write_trailer(w.out)) < 0)
        return fail(QStringLiteral("trailer: %1").arg(AvError(result)));
    return true;
}

} // namespace kvtest
