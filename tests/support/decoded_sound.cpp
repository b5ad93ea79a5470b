/*
 * Decodes a sound file with FFmpeg into mono floats and estimates the pitch at a moment in them.
 * Packets of the chosen audio stream go to the decoder, and its frames pass through a resampler
 * that keeps the first channel and appends to one vector. ToneAt relies on that fixed rate of
 * 44,100 Hz, so it fits samples made here and not those of another rate.
 */
#include "tests/support/decoded_sound.h"

#include <memory>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
}

namespace kvtest {

namespace {

// FFmpeg's free functions take the address of a pointer in order to null it. These deleters pass
// the address of their own parameter, which lets unique_ptr clean up on each early return.
struct CFormatCloser
{
    void operator()(AVFormatContext* format) const { avformat_close_input(&format); }
};
struct CCodecFreer
{
    void operator()(AVCodecContext* codec) const { avcodec_free_context(&codec); }
};
struct CSwrFreer
{
    void operator()(SwrContext* swr) const { swr_free(&swr); }
};
struct CFrameFreer
{
    void operator()(AVFrame* frame) const { av_frame_free(&frame); }
};
struct CPacketFreer
{
    void operator()(AVPacket* packet) const { av_packet_free(&packet); }
};

} // namespace

std::vector<float> DecodeLeftChannel(const QString& path, QString* error)
{
    const auto fail = [&](const char* why) {
        if (error)
            *error = QString::fromLatin1(why);
        return std::vector<float>();
    };
    AVFormatContext* raw = nullptr;
    if (avformat_open_input(&raw, path.toUtf8().constData(), nullptr, nullptr) < 0)
        return fail("cannot open");
    std::unique_ptr<AVFormatContext, CFormatCloser> format(raw);
    if (avformat_find_stream_info(format.get(), nullptr) < 0)
        return fail("no stream information");
    const AVCodec* decoder = nullptr;
    const int index = av_find_best_stream(format.get(), AVMEDIA_TYPE_AUDIO, -1, -1, &decoder, 0);
    if (index < 0 || !decoder)
        return fail("no audio");
    std::unique_ptr<AVCodecContext, CCodecFreer> codec(avcodec_alloc_context3(decoder));
    avcodec_parameters_to_context(codec.get(), format->streams[index]->codecpar);
    if (avcodec_open2(codec.get(), decoder, nullptr) < 0)
        return fail("cannot decode");
    AVChannelLayout mono = AV_CHANNEL_LAYOUT_MONO;
    SwrContext* swrRaw = nullptr;
    // Channel 0 alone: a mix would blur the tests' tones where left and right differ.
    AVChannelLayout in = codec->ch_layout;
    if (swr_alloc_set_opts2(&swrRaw, &mono, AV_SAMPLE_FMT_FLT, 44100, &in, codec->sample_fmt, codec->sample_rate, 0,
                            nullptr) < 0)
        return fail("no resampler");
    std::unique_ptr<SwrContext, CSwrFreer> swr(swrRaw);
    if (in.nb_channels > 1) {
        // One output row with a gain per input channel: stereo gives {1, 0}. It must be set before
        // swr_init, which would otherwise prepare the default mix.
        std::vector<double> matrix(static_cast<std::size_t>(in.nb_channels), 0.0);
        matrix[0] = 1.0;
        swr_set_matrix(swr.get(), matrix.data(), in.nb_channels);
    }
    if (swr_init(swr.get()) < 0)
        return fail("no resampler");

    std::vector<float> samples;
    std::unique_ptr<AVPacket, CPacketFreer> packet(av_packet_alloc());
    std::unique_ptr<AVFrame, CFrameFreer> frame(av_frame_alloc());
    const auto drain = [&] {
        while (avcodec_receive_frame(codec.get(), frame.get()) == 0) {
            // An upper limit for the output, not the exact count. The vector grows by it and is
            // cut back to what was converted; a negative error code adds nothing.
            const int room = swr_get_out_samples(swr.get(), frame->nb_samples);
            const std::size_t at = samples.size();
            samples.resize(at + static_cast<std::size_t>(room));
            // Taken after the resize, which may move the samples.
            auto* out = reinterpret_cast<std::uint8_t*>(samples.data() + at);
            const int got = swr_convert(swr.get(), &out, room, const_cast<const std::uint8_t**>(frame->extended_data),
                                        frame->nb_samples);
            samples.resize(at + static_cast<std::size_t>(std::max(got, 0)));
        }
    };
    while (av_read_frame(format.get(), packet.get()) >= 0) {
        if (packet->stream_index == index && avcodec_send_packet(codec.get(), packet.get()) == 0)
            drain();
        // Packets of other streams hold buffers too, so this runs for them as well.
        av_packet_unref(packet.get());
    }
    // A null packet marks the end of the input and makes the decoder hand out the frames it still
    // holds.
    avcodec_send_packet(codec.get(), nullptr);
    drain();
    return samples;
}

double ToneAt(const std::vector<float>& samples, double seconds)
{
    const auto from = static_cast<std::size_t>(std::max(seconds, 0.0) * 44100);
    const std::size_t frames = 4410;
    // The extra sample is needed because the loop reads one past its index.
    if (from + frames + 1 > samples.size())
        return 0.0;
    int rising = 0;
    for (std::size_t i = from; i < from + frames; ++i) {
        if (samples[i] < 0.0f && samples[i + 1] >= 0.0f)
            ++rising;
    }
    // A tenth of a second is counted, so 44 crossings mean 440 Hz and the result moves in steps of
    // 10 Hz.
    return rising * 10.0;
}

} // namespace kvtest
