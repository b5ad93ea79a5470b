// The codec module's entry point: the one symbol the program looks up in it.
#include <mutex>

#include "codecmodule/ffmpeg_decoder.h"
#include "codecmodule/wma_writer.h"

extern "C" {
#include <libavutil/log.h>
}

namespace audio {

namespace {

// Make must have returned true before Run or either buffer is used. The buffers belong to the
// object, so the pointers from Input and Output die with it.
class CFfmpegRealTransform final : public CRealTransform
{
public:
    bool Make(int n)
    {
        AVTXContext* context = nullptr;
        float scale = 1.0f;
        const int result = av_tx_init(&context, &m_transform, AV_TX_FLOAT_RDFT, 0, n, &scale, 0);
        m_tx.reset(context);
        m_input = ffmpeg::MakeAvBuffer<float>(static_cast<std::size_t>(n) + 2);
        // A real transform of n samples yields n / 2 + 1 complex values: 513 for n = 1024, which
        // Output exposes as 1026 floats, real and imaginary parts in turn.
        m_output = ffmpeg::MakeAvBuffer<AVComplexFloat>(static_cast<std::size_t>(n) / 2 + 1);
        return result >= 0 && m_input && m_output;
    }

    float* Input() override { return m_input.get(); }
    const float* Output() const override { return reinterpret_cast<const float*>(m_output.get()); }
    void Run() override { m_transform(m_tx.get(), m_output.get(), m_input.get(), sizeof(float)); }

private:
    ffmpeg::CTransform m_tx;
    av_tx_fn m_transform = nullptr;
    ffmpeg::CAvBuffer<float> m_input;
    ffmpeg::CAvBuffer<AVComplexFloat> m_output;
};

class CFfmpegModule final : public CCodecModule
{
public:
    std::unique_ptr<CDecoder> NewDecoder(const std::atomic<bool>& stop) const override
    {
        return std::make_unique<CFfmpegDecoder>(stop);
    }

    std::unique_ptr<CWmaEncoder> NewWmaEncoder() const override { return std::make_unique<CWmaWriter>(); }

    std::unique_ptr<CRealTransform> NewRealTransform(int n) const override
    {
        auto transform = std::make_unique<CFfmpegRealTransform>();
        // A length FFmpeg refuses or a failed allocation comes back as null, so the caller has to
        // check before using the transform.
        return transform->Make(n) ? std::move(transform) : nullptr;
    }
};

} // namespace

} // namespace audio

extern "C" __attribute__((visibility("default"))) const audio::CCodecModule* kv_codec_module(int version)
{
    // The check comes first so that a program built for another version of the interface gets
    // null, not an object whose layout it would misread.
    if (version != audio::kCodecModuleVersion)
        return nullptr;
    static std::once_flag once;
    // Live streams are full of recoverable glitches; the decoder's chatter about them helps nobody.
    std::call_once(once, [] { av_log_set_level(AV_LOG_ERROR); });
    // One stateless instance serves all callers; it stays owned by the module and must not be
    // deleted.
    static const audio::CFfmpegModule module;
    return &module;
}
