/*
 * Walks a stream body with two counters kept between calls, so a chunk may end anywhere: audio
 * bytes still due, then a length byte, then the metadata it announced, then audio again.
 */
#include "platform/audio/icy_reader.h"

namespace audio {

CIcyReader::CIcyReader(std::size_t metaInterval)
    : m_interval(metaInterval)
    , m_audioLeft(metaInterval)
{
}

void CIcyReader::Feed(const char* data, std::size_t length, const AudioFn& onAudio, const MetaFn& onMeta)
{
    if (m_interval == 0) {
        if (length > 0)
            onAudio(data, length);
        return;
    }
    while (length > 0) {
        if (m_audioLeft > 0) {
            const std::size_t n = std::min(m_audioLeft, length);
            onAudio(data, n);
            data += n;
            length -= n;
            m_audioLeft -= n;
            continue;
        }
        if (m_metaLeft == 0) { // the length byte of the next block
            // The byte counts units of 16, so 3 announces 48 bytes; the unsigned cast keeps values
            // from 128 up from turning negative.
            m_metaLeft = static_cast<unsigned char>(*data) * 16u;
            ++data;
            --length;
            m_meta.clear();
            // A zero byte announces no text, so audio resumes at once.
            if (m_metaLeft == 0)
                m_audioLeft = m_interval;
            continue;
        }
        const std::size_t n = std::min(m_metaLeft, length);
        m_meta.append(data, n);
        data += n;
        length -= n;
        m_metaLeft -= n;
        if (m_metaLeft == 0) {
            // Padding starts at the first NUL; a block of padding alone is not reported.
            const auto end = m_meta.find('\0');
            if (end != std::string::npos)
                m_meta.resize(end);
            if (!m_meta.empty())
                onMeta(m_meta);
            m_audioLeft = m_interval;
        }
    }
}

} // namespace audio
