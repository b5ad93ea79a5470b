/*
 * Opens audio from a read callback, a block of memory or an address and turns its best audio
 * stream into interleaved float stereo at kOutputRate. Each open method prepares its own input,
 * then all meet in FinishOpen, which probes the format, sets up codec and resampler and records
 * the first tags as the baseline. DecodeSome then reads packets, feeds the codec and appends the
 * converted sound, while NoteMetadata compares tags along the way. The stop flag is polled both by
 * the decode loop and by FFmpeg's interrupt callback. FFmpeg keeps a raw pointer to the decoder,
 * so the object must not move once opened.
 */
#include "codecmodule/ffmpeg_decoder.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace audio {

namespace {

constexpr int kIoBufferSize = 16384;

// Flattens a dictionary into "key=value" strings, each closed by a zero byte: artist A and title B
// become "artist=A\0title=B\0". The closing extra zero of a whole list is left to the callers. A
// rename function may return an empty name to drop an entry; a null or empty dictionary gives an
// empty string.
std::string DictToList(const AVDictionary* dict, const std::function<std::string(const char*)>& rename)
{
    std::string list;
    const AVDictionaryEntry* entry = nullptr;
    // With AV_DICT_IGNORE_SUFFIX the empty key is a prefix of every key, and passing the previous
    // entry back in continues the walk after it.
    while ((entry = av_dict_get(dict, "", entry, AV_DICT_IGNORE_SUFFIX))) {
        const std::string key = rename ? rename(entry->key) : std::string(entry->key);
        if (key.empty())
            continue;
        list += key + "=" + entry->value;
        list.push_back('\0');
    }
    return list;
}

} // namespace

// Only a reference to the flag is kept, so the flag must outlive the decoder.
CFfmpegDecoder::CFfmpegDecoder(const std::atomic<bool>& stop)
    : m_stop(stop)
{
}

CFfmpegDecoder::~CFfmpegDecoder() = default;

// FFmpeg's read callback for both custom inputs; a set m_memory selects the memory block,
// otherwise the installed read function is asked. The end must be reported as AVERROR_EOF, since
// FFmpeg does not accept 0 as an end mark. A negative count from the read function becomes
// AVERROR_EXIT.
int CFfmpegDecoder::ReadPacket(void* self, std::uint8_t* buffer, int size)
{
    auto* decoder = static_cast<CFfmpegDecoder*>(self);
    if (decoder->m_memory) {
        // Near the end the read is cut to what is left: at position 98,304 of 100,000 bytes a
        // request for 16,384 gets 1,696, and the next one gets the end mark.
        const std::size_t n = std::min<std::size_t>(size, decoder->m_memoryLength - decoder->m_memoryPos);
        if (n == 0)
            return AVERROR_EOF;
        std::memcpy(buffer, decoder->m_memory + decoder->m_memoryPos, n);
        decoder->m_memoryPos += n;
        return static_cast<int>(n);
    }
    const long n = decoder->m_read(buffer, static_cast<std::size_t>(size));
    if (n < 0)
        return AVERROR_EXIT;
    return n == 0 ? AVERROR_EOF : static_cast<int>(n);
}

// Seek callback for memory input only. AVSEEK_SIZE asks for the length and must not move the
// position; AVSEEK_FORCE is a mere hint and is masked off before the switch. In a block of 1,000
// bytes, SEEK_END with -128 lands on 872.
std::int64_t CFfmpegDecoder::SeekMemory(void* self, std::int64_t offset, int whence)
{
    auto* decoder = static_cast<CFfmpegDecoder*>(self);
    const auto length = static_cast<std::int64_t>(decoder->m_memoryLength);
    switch (whence & ~AVSEEK_FORCE) {
    case AVSEEK_SIZE: return length;
    case SEEK_SET: break;
    case SEEK_CUR: offset += static_cast<std::int64_t>(decoder->m_memoryPos); break;
    case SEEK_END: offset += length; break;
    default: return -1;
    }
    // The length itself is a valid target: the next read simply reports the end. A refused seek
    // leaves the position untouched.
    if (offset < 0 || offset > length)
        return -1;
    decoder->m_memoryPos = static_cast<std::size_t>(offset);
    return offset;
}

// FFmpeg polls this while it waits on its own protocols; a nonzero result makes the blocked call
// give up, which is how the stop flag ends a slow connect.
int CFfmpegDecoder::Interrupt(void* self)
{
    return static_cast<CFfmpegDecoder*>(self)->m_stop.load() ? 1 : 0;
}

int CFfmpegDecoder::OpenStream(ReadFn read)
{
    m_read = std::move(read);
    m_io = ffmpeg::MakeReadIo(kIoBufferSize, this, &CFfmpegDecoder::ReadPacket, nullptr);
    m_format.reset(avformat_alloc_context());
    if (!m_io || !m_format)
        return ERROR_MEM;
    // Without a seek callback the source can only run forward, and the demuxers have to know that
    // so they don't try to jump to an index or a trailer.
    m_io->seekable = 0;
    m_format->pb = m_io.get();
    // Marks the I/O context as ours: closing the format leaves it alone, and m_io frees it.
    m_format->flags |= AVFMT_FLAG_CUSTOM_IO;
    return FinishOpen();
}

// The block is not copied, so the caller must keep it alive and unchanged for as long as the
// decoder may read from it. ReadPacket and FinishOpen recognise this mode by m_memory being set.
int CFfmpegDecoder::OpenMemory(const void* data, std::size_t length)
{
    m_memory = static_cast<const std::uint8_t*>(data);
    m_memoryLength = length;
    m_io = ffmpeg::MakeReadIo(kIoBufferSize, this, &CFfmpegDecoder::ReadPacket, &CFfmpegDecoder::SeekMemory);
    m_format.reset(avformat_alloc_context());
    if (!m_io || !m_format)
        return ERROR_MEM;
    m_format->pb = m_io.get();
    m_format->flags |= AVFMT_FLAG_CUSTOM_IO;
    return FinishOpen();
}

namespace {

// A "/", "?", "#", "@" or ":" of a log-in would end its part of the address; the decoder's protocols decode it
// again before they send it.
std::string PercentEncoded(const std::string& text)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string encoded;
    // The bytes must be unsigned: a byte above 0x7F taken as a negative char would index outside
    // kHex. "@" is 0x40 and becomes "%40"; a two-byte UTF-8 letter becomes two such groups.
    for (const unsigned char c : text) {
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
            c == '_' || c == '~') {
            encoded += static_cast<char>(c);
        } else {
            encoded += '%';
            encoded += kHex[c >> 4];
            encoded += kHex[c & 0x0F];
        }
    }
    return encoded;
}

} // namespace

int CFfmpegDecoder::OpenUrl(const std::string& url, const CUrlOptions& urlOptions)
{
    m_format.reset(avformat_alloc_context());
    if (!m_format)
        return ERROR_MEM;
    AVDictionary* options = nullptr;
    const bool network = url.find("://") != std::string::npos && url.rfind("file://", 0) != 0;
    if (network) {
        // FFmpeg counts this in microseconds, so 5,000 ms becomes 5,000,000. Widening before the
        // multiplication keeps a timeout above 2,147 seconds from overflowing an int.
        av_dict_set(&options, "timeout", std::to_string(std::int64_t(urlOptions.timeoutMs) * 1000).c_str(), 0);
        av_dict_set(&options, "rw_timeout", std::to_string(std::int64_t(30) * 1000000).c_str(), 0);
        // FFmpeg's https takes any certificate unless told otherwise; the system's authorities decide here, as
        // they do for every other connection of the program.
        av_dict_set(&options, "tls_verify", "1", 0);
        // The authorities a bundle named by SSL_CERT_FILE adds (as it does for the engine's other connections)
        // verify these too.
        if (const char* authorities = std::getenv("SSL_CERT_FILE"); authorities && *authorities)
            av_dict_set(&options, "ca_file", authorities, 0);
        // The same user agent and proxy as the engine's own connections; without a proxy none is used, also
        // not one from the environment.
        if (!urlOptions.agent.empty())
            av_dict_set(&options, "user_agent", urlOptions.agent.c_str(), 0);
        // FFmpeg takes the proxy's log-in only inside its address; that address is never logged.
        std::string proxy = urlOptions.proxy;
        // The log-in parts are encoded one by one, so the ":" and "@" added here remain the only
        // separators: user "me" with password "p:1" gives "me:p%3A1@" before the host.
        if (!proxy.empty() && !urlOptions.proxyUser.empty())
            proxy = PercentEncoded(urlOptions.proxyUser) + ":" + PercentEncoded(urlOptions.proxyPassword) + "@" + proxy;
        av_dict_set(&options, "http_proxy", proxy.empty() ? "" : ("http://" + proxy).c_str(), 0);
    }
    std::string address = url;
    if (!urlOptions.user.empty()) {
        // Credentials travel inside the address only for FFmpeg's own protocols; they are never logged.
        const auto scheme = address.find("://");
        // The log-in goes right behind "://"; an address without a scheme has no place for one and
        // stays as it is.
        if (scheme != std::string::npos)
            address.insert(scheme + 3, PercentEncoded(urlOptions.user) + ":" + PercentEncoded(urlOptions.pass) + "@");
    }
    // Has to be in place before avformat_open_input, which already connects and may block there.
    m_format->interrupt_callback.callback = &CFfmpegDecoder::Interrupt;
    m_format->interrupt_callback.opaque = this;
    // The call may free the context and null the pointer, so ownership is given up first and taken
    // back afterwards; keeping it in the holder would free it twice on failure.
    AVFormatContext* format = m_format.release();
    const int result = avformat_open_input(&format, address.c_str(), nullptr, &options);
    m_format.reset(format); // null after a failure: avformat_open_input freed it
    // FFmpeg leaves the options it did not use in the dictionary, so it is freed after success and
    // failure alike.
    av_dict_free(&options);
    if (result < 0) {
        // Tested first because an interrupted open also ends in an error, which would otherwise be
        // reported as a timeout or a bad file.
        if (m_stop)
            return ERROR_UNKNOWN;
        if (!network)
            return ERROR_FILEFORM; // the caller made sure the file exists
        if (result == AVERROR(ETIMEDOUT))
            return ERROR_TIMEOUT;
        if (result == AVERROR_INVALIDDATA)
            return ERROR_FILEFORM;
        return ERROR_FILEOPEN;
    }
    return FinishOpen();
}

// Common end of the open methods. After OpenUrl the input is already open and m_io is empty; after
// OpenStream and OpenMemory the format is only allocated and gets opened here. Any error returned
// leaves the decoder partly set up.
int CFfmpegDecoder::FinishOpen()
{
    m_format->interrupt_callback.callback = &CFfmpegDecoder::Interrupt;
    m_format->interrupt_callback.opaque = this;
    // Both limits keep the stream analysis short: at most 32 KB or half a second of sound, as
    // AV_TIME_BASE stands for one second. For OpenUrl the opening itself is already over by now.
    m_format->probesize = 32 * 1024;
    m_format->max_analyze_duration = AV_TIME_BASE / 2;
    // A live stream delivers in real time: probing the default megabyte would keep a listener waiting for
    // seconds. A few kilobytes hold enough frames of every format we play.
    const bool customIo = m_io && m_format->pb == m_io.get();
    if (customIo && !m_memory)
        m_format->format_probesize = 8192;
    // No iformat yet means no demuxer has been chosen. The address is null because the bytes come
    // through pb.
    if (customIo && !m_format->iformat) {
        AVFormatContext* format = m_format.release();
        const int result = avformat_open_input(&format, nullptr, nullptr, nullptr);
        m_format.reset(format);
        if (result < 0)
            return m_stop ? ERROR_UNKNOWN : ERROR_FILEFORM;
    }
    if (avformat_find_stream_info(m_format.get(), nullptr) < 0)
        return m_stop ? ERROR_UNKNOWN : ERROR_FILEFORM;
    const AVCodec* codec = nullptr;
    m_stream = av_find_best_stream(m_format.get(), AVMEDIA_TYPE_AUDIO, -1, -1, &codec, 0);
    // An audio stream without a matching decoder is told apart from a file that has no usable
    // audio stream at all.
    if (m_stream < 0)
        return m_stream == AVERROR_DECODER_NOT_FOUND ? ERROR_CODEC : ERROR_FILEFORM;
    AVStream* stream = m_format->streams[m_stream];
    m_codec.reset(avcodec_alloc_context3(codec));
    if (!m_codec)
        return ERROR_MEM;
    if (avcodec_parameters_to_context(m_codec.get(), stream->codecpar) < 0 ||
        avcodec_open2(m_codec.get(), codec, nullptr) < 0)
        return ERROR_CODEC;
    if (m_codec->ch_layout.nb_channels <= 0 || m_codec->sample_rate <= 0)
        return ERROR_FILEFORM;

    // AV_SAMPLE_FMT_FLT is the packed layout, left and right in turn in a single plane;
    // ReceiveFrames depends on that when it passes just one output pointer.
    AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
    SwrContext* swr = nullptr;
    const int configured = swr_alloc_set_opts2(&swr, &stereo, AV_SAMPLE_FMT_FLT, kOutputRate, &m_codec->ch_layout,
                                               m_codec->sample_fmt, m_codec->sample_rate, 0, nullptr);
    // Stored before the check so that an early return still frees the context.
    m_swr.reset(swr);
    if (configured < 0 || swr_init(m_swr.get()) < 0)
        return ERROR_FORMAT;
    m_packet.reset(av_packet_alloc());
    m_frame.reset(av_frame_alloc());
    if (!m_packet || !m_frame)
        return ERROR_MEM;

    // FFmpeg's name for a demuxer can be a comma-separated list, as for the MP4 family, hence the
    // search for "mp4" below, while "asf" and "wav" are compared whole.
    const std::string container = m_format->iformat->name;
    switch (m_codec->codec_id) {
    case AV_CODEC_ID_MP3: m_ctype = container == "asf" ? CTYPE_STREAM_WMA_MP3 : CTYPE_STREAM_MP3; break;
    case AV_CODEC_ID_MP2: m_ctype = CTYPE_STREAM_MP2; break;
    case AV_CODEC_ID_MP1: m_ctype = CTYPE_STREAM_MP1; break;
    case AV_CODEC_ID_AAC:
        m_ctype = container.find("mp4") != std::string::npos ? CTYPE_STREAM_MP4 : CTYPE_STREAM_AAC;
        break;
    case AV_CODEC_ID_VORBIS: m_ctype = CTYPE_STREAM_OGG; break;
    case AV_CODEC_ID_OPUS: m_ctype = CTYPE_STREAM_OPUS; break;
    case AV_CODEC_ID_FLAC: m_ctype = CTYPE_STREAM_FLAC; break;
    case AV_CODEC_ID_WMAV1:
    case AV_CODEC_ID_WMAV2:
    case AV_CODEC_ID_WMAPRO:
    case AV_CODEC_ID_WMALOSSLESS:
    case AV_CODEC_ID_WMAVOICE: m_ctype = CTYPE_STREAM_WMA; break;
    case AV_CODEC_ID_PCM_F32LE:
    case AV_CODEC_ID_PCM_F64LE: m_ctype = CTYPE_STREAM_WAV_FLOAT; break;
    // Other codecs, integer PCM among them, are told apart by container alone: 16-bit samples in a
    // WAV file give CTYPE_STREAM_WAV_PCM, the same samples elsewhere the general type.
    default: m_ctype = container == "wav" ? CTYPE_STREAM_WAV_PCM : CTYPE_STREAM;
    }
    m_bits = static_cast<DWORD>(stream->codecpar->bits_per_raw_sample);
    // The tags of the header are where changes are measured from; they are no change themselves.
    NoteMetadata(nullptr, 0);
    m_tagsChanged = false;
    return ERROR_OK;
}

DWORD CFfmpegDecoder::SourceRate() const
{
    // 0 stands for not opened; the lower bound keeps a negative value from turning into a huge
    // DWORD.
    return m_codec ? static_cast<DWORD>(std::max(m_codec->sample_rate, 0)) : 0;
}

DWORD CFfmpegDecoder::SourceChannels() const
{
    return m_codec ? static_cast<DWORD>(std::max(m_codec->ch_layout.nb_channels, 0)) : 0;
}

// Compares the current tags with the last known ones and records a change together with the frame
// where it starts. A null packet skips the early return, which is how FinishOpen takes its
// baseline.
void CFfmpegDecoder::NoteMetadata(const AVPacket* packet, std::size_t frame)
{
    AVStream* stream = m_format->streams[m_stream];
    ffmpeg::CDictionary update;
    if (packet) {
        std::size_t size = 0;
        const std::uint8_t* data = av_packet_get_side_data(packet, AV_PKT_DATA_METADATA_UPDATE, &size);
        AVDictionary* unpacked = nullptr;
        if (data)
            av_packet_unpack_dictionary(data, size, &unpacked);
        update.reset(unpacked);
    }
    // FFmpeg only sets these flags and leaves clearing them to the reader; left standing, they
    // would make every later packet look like an update.
    const bool flagged = (stream->event_flags & AVSTREAM_EVENT_FLAG_METADATA_UPDATED) ||
        (m_format->event_flags & AVFMT_EVENT_FLAG_METADATA_UPDATED);
    stream->event_flags &= ~AVSTREAM_EVENT_FLAG_METADATA_UPDATED;
    m_format->event_flags &= ~AVFMT_EVENT_FLAG_METADATA_UPDATED;
    if (packet && !update && !flagged)
        return;
    // The tags in the packet itself are the newest and win; next come the stream's own, and the
    // container's only when the stream has none.
    const AVDictionary* source =
        update ? update.get() : (av_dict_count(stream->metadata) ? stream->metadata : m_format->metadata);
    std::string comments = DictToList(source, nullptr);
    // The demuxer flags the first packet of every bitstream, also the first one, whose comments the header
    // already gave: only other comments are a change.
    if (comments != m_comments) {
        m_comments = std::move(comments);
        // The frame counts from the start of the buffer given to DecodeSome. If tags change again
        // before TakeTagsChanged is called, the later position replaces the earlier one.
        m_tagsChangedAt = frame;
        m_tagsChanged = true;
    }
}

// Reports a change once and resets it. The frame is written even without a change and is then 0,
// so it means something only when the result is true.
bool CFfmpegDecoder::TakeTagsChanged(std::size_t* frame)
{
    const bool changed = m_tagsChanged;
    if (frame)
        *frame = m_tagsChangedAt;
    m_tagsChanged = false;
    m_tagsChangedAt = 0;
    return changed;
}

// m_comments is filled for every format, but only these three types hand it out. The extra zero
// ends the list, so a file without comments gives a single zero byte.
std::string CFfmpegDecoder::CommentList() const
{
    if (m_ctype != CTYPE_STREAM_OGG && m_ctype != CTYPE_STREAM_OPUS && m_ctype != CTYPE_STREAM_FLAC)
        return {};
    return m_comments + '\0';
}

std::string CFfmpegDecoder::AsfTagList() const
{
    if (!m_format || std::strcmp(m_format->iformat->name, "asf") != 0)
        return {};
    // The demuxer renames the ASF keys; give them back the names the header carries.
    std::string list = DictToList(m_format->metadata, [](const char* key) -> std::string {
        if (std::strcmp(key, "artist") == 0)
            return "author";
        if (std::strcmp(key, "genre") == 0)
            return "WM/Genre";
        return key;
    });
    // Values FFmpeg doesn't know are left out instead of being listed as 0. A duration of 3.5
    // seconds is written as "WMA_Duration=3500".
    if (Bitrate() > 0) {
        list += "Bitrate=" + std::to_string(Bitrate());
        list.push_back('\0');
    }
    if (Duration() >= 0) {
        list += "WMA_Duration=" + std::to_string(static_cast<std::int64_t>(Duration() * 1000));
        list.push_back('\0');
    }
    list.push_back('\0');
    return list;
}

std::int64_t CFfmpegDecoder::Bitrate() const
{
    if (!m_format)
        return 0;
    // The codec's rate covers the sound alone and is preferred; the container's also counts other
    // streams and overhead. 0 means unknown.
    if (m_codec && m_codec->bit_rate > 0)
        return m_codec->bit_rate;
    return m_format->bit_rate > 0 ? m_format->bit_rate : 0;
}

std::string CFfmpegDecoder::Title() const
{
    if (!m_format)
        return {};
    // The container's title comes first, then the stream's, where Ogg files keep their comments.
    // The lookup ignores case, so "TITLE" matches too.
    const AVDictionaryEntry* entry = av_dict_get(m_format->metadata, "title", nullptr, 0);
    if (!entry && m_stream >= 0)
        entry = av_dict_get(m_format->streams[m_stream]->metadata, "title", nullptr, 0);
    return entry && entry->value ? std::string(entry->value) : std::string();
}

// Gives seconds, or -1.0 when the length is unknown, as with a live stream; AsfTagList relies on
// the negative value.
double CFfmpegDecoder::Duration() const
{
    if (!m_format || m_format->duration == AV_NOPTS_VALUE || m_format->duration <= 0)
        return -1.0;
    return static_cast<double>(m_format->duration) / AV_TIME_BASE;
}

// Tells how far the demuxer has read, which can be ahead of the sound already handed out;
// PacketMarks ties positions to frames.
std::int64_t CFfmpegDecoder::BytePosition() const
{
    return m_format && m_format->pb ? avio_tell(m_format->pb) : 0;
}

// FFmpeg's own negative error codes pass through, so any negative value means the size is unknown,
// not just -1.
std::int64_t CFfmpegDecoder::ByteSize() const
{
    return m_format && m_format->pb ? avio_size(m_format->pb) : -1;
}

bool CFfmpegDecoder::Seek(double seconds)
{
    if (!m_format)
        return false;
    // Stream index -1 makes the target count in AV_TIME_BASE units: 12.5 seconds is 12,500,000.
    // With the backward flag the jump lands at or before that point, so sound may start a little
    // early.
    const auto target = static_cast<std::int64_t>(seconds * AV_TIME_BASE);
    if (av_seek_frame(m_format.get(), -1, target, AVSEEK_FLAG_BACKWARD) < 0)
        return false;
    // Drops frames from before the jump and also ends the codec's drain mode; together with
    // clearing m_draining this lets decoding go on after the end was reached.
    avcodec_flush_buffers(m_codec.get());
    m_draining = false;
    return true;
}

// Empties the codec of finished frames and appends them, converted, to out. True means that a
// frame came out, even if the resampler held its samples back, so out may not have grown.
bool CFfmpegDecoder::ReceiveFrames(std::vector<float>& out)
{
    bool any = false;
    while (avcodec_receive_frame(m_codec.get(), m_frame.get()) == 0) {
        // An upper bound that includes samples the resampler still holds. The buffer grows to it
        // and is then cut to the real count: 1,152 frames at 48,000 Hz are about 1,058 at 44,100.
        // A failed conversion counts as 0 and restores the old size.
        const int capacity = swr_get_out_samples(m_swr.get(), m_frame->nb_samples);
        const std::size_t base = out.size();
        out.resize(base + std::size_t(capacity) * kOutputChannels);
        // Taken after the resize, which may have moved the buffer.
        auto* target = reinterpret_cast<std::uint8_t*>(out.data() + base);
        const int converted =
            swr_convert(m_swr.get(), &target, capacity, const_cast<const std::uint8_t**>(m_frame->extended_data),
                        m_frame->nb_samples);
        out.resize(base + std::size_t(std::max(converted, 0)) * kOutputChannels);
        av_frame_unref(m_frame.get());
        any = true;
    }
    return any;
}

// Appends to out and returns as soon as some frames were decoded, usually one packet's worth.
// False means stopped, at the end or never opened. The marks describe this call only and are gone
// with the next one.
bool CFfmpegDecoder::DecodeSome(std::vector<float>& out)
{
    m_marks.clear();
    if (!m_codec)
        return false;
    for (;;) {
        if (m_stop)
            return false;
        // Finished frames are fetched before another packet is read, because a codec whose output
        // is full refuses new input and that packet would be lost.
        if (ReceiveFrames(out))
            return true;
        if (m_draining)
            return false;
        const int result = av_read_frame(m_format.get(), m_packet.get());
        if (result < 0) {
            if (result == AVERROR(EAGAIN))
                continue;
            // Any other read error counts as the end. The null packet makes the codec release the
            // frames it holds back; the next rounds collect them, and m_draining then ends the
            // loop.
            m_draining = true;
            avcodec_send_packet(m_codec.get(), nullptr);
            continue;
        }
        // Packets of other streams, such as a cover picture, are skipped but still released below.
        if (m_packet->stream_index == m_stream) {
            // The codecs we decode give a packet's sound back as soon as it went in, so what arrives from here
            // on is this packet's.
            const std::size_t frame = out.size() / kOutputChannels;
            // With 2,000 floats already in out, the packet's sound starts at frame 1,000. FFmpeg
            // gives -1 as the position when it doesn't know it.
            m_marks.push_back({frame, m_packet->pos});
            NoteMetadata(m_packet.get(), frame);
            // A damaged packet in a live stream is skipped, as players do; the next one decodes.
            avcodec_send_packet(m_codec.get(), m_packet.get());
        }
        av_packet_unref(m_packet.get());
    }
}

} // namespace audio
