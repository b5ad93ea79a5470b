// Owners of FFmpeg objects: each holder frees its object with the call FFmpeg pairs with its allocation, once,
// whichever way the owner leaves (an early error return, a destructor, a reset before reuse). A null holder frees
// nothing.
//
// Calls that take a pointer to the pointer and free or replace the object themselves (avformat_open_input frees
// the context when it fails) get the raw pointer through release() and hand the result back with reset():
//     AVFormatContext* raw = holder.release();
//     const int result = avformat_open_input(&raw, ...);
//     holder.reset(raw); // null after a failure
//
// A format context that reads through a custom AVIOContext (AVFMT_FLAG_CUSTOM_IO) does not own it: the holder of
// the I/O context must outlive the holder of the format context (declare it first).
#pragma once

#include <cstdint>
#include <memory>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/dict.h>
#include <libavutil/frame.h>
#include <libavutil/mem.h>
#include <libavutil/tx.h>
#include <libswresample/swresample.h>
}

namespace audio::ffmpeg {

struct CInputFormatDeleter
{
    void operator()(AVFormatContext* context) const { avformat_close_input(&context); }
};

// An output context: its file (when the muxer writes one and it was opened) is closed with it.
struct COutputFormatDeleter
{
    void operator()(AVFormatContext* context) const
    {
        if (context->pb && !(context->oformat->flags & AVFMT_NOFILE))
            avio_closep(&context->pb);
        avformat_free_context(context);
    }
};

struct CCodecDeleter
{
    void operator()(AVCodecContext* context) const { avcodec_free_context(&context); }
};

struct CFrameDeleter
{
    void operator()(AVFrame* frame) const { av_frame_free(&frame); }
};

struct CPacketDeleter
{
    void operator()(AVPacket* packet) const { av_packet_free(&packet); }
};

struct CResamplerDeleter
{
    void operator()(SwrContext* context) const { swr_free(&context); }
};

// A custom I/O context together with its buffer, which FFmpeg may have replaced by one of its own since.
struct CIoDeleter
{
    void operator()(AVIOContext* io) const
    {
        av_freep(&io->buffer);
        avio_context_free(&io);
    }
};

struct CTransformDeleter
{
    void operator()(AVTXContext* context) const { av_tx_uninit(&context); }
};

struct CDictionaryDeleter
{
    void operator()(AVDictionary* dictionary) const { av_dict_free(&dictionary); }
};

// Memory from av_malloc.
struct CAvFreeDeleter
{
    void operator()(void* memory) const { av_free(memory); }
};

using CInputFormat = std::unique_ptr<AVFormatContext, CInputFormatDeleter>;
using COutputFormat = std::unique_ptr<AVFormatContext, COutputFormatDeleter>;
using CCodec = std::unique_ptr<AVCodecContext, CCodecDeleter>;
using CFrame = std::unique_ptr<AVFrame, CFrameDeleter>;
using CPacket = std::unique_ptr<AVPacket, CPacketDeleter>;
using CResampler = std::unique_ptr<SwrContext, CResamplerDeleter>;
using CIo = std::unique_ptr<AVIOContext, CIoDeleter>;
using CTransform = std::unique_ptr<AVTXContext, CTransformDeleter>;
using CDictionary = std::unique_ptr<AVDictionary, CDictionaryDeleter>;
template <class T>
using CAvBuffer = std::unique_ptr<T[], CAvFreeDeleter>;

// A custom I/O context reading through `read` (and seeking through `seek`, may be null), with a buffer of
// `bufferSize` bytes; null when memory ran out.
inline CIo MakeReadIo(int bufferSize, void* opaque, int (*read)(void*, std::uint8_t*, int),
                      std::int64_t (*seek)(void*, std::int64_t, int))
{
    auto* buffer = static_cast<std::uint8_t*>(av_malloc(static_cast<std::size_t>(bufferSize)));
    if (!buffer)
        return nullptr;
    AVIOContext* io = avio_alloc_context(buffer, bufferSize, 0, opaque, read, nullptr, seek);
    if (!io)
        av_free(buffer);
    return CIo(io);
}

// av_malloc'ed room for `count` values of T; null when memory ran out.
template <class T>
CAvBuffer<T> MakeAvBuffer(std::size_t count)
{
    return CAvBuffer<T>(static_cast<T*>(av_malloc(sizeof(T) * count)));
}

} // namespace audio::ffmpeg
