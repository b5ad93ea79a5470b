// Splits a Shoutcast/Icecast response body into audio bytes and metadata blocks ("icy-metaint").
#pragma once

#include <cstddef>
#include <functional>
#include <string>

namespace audio {

class CIcyReader
{
public:
    using AudioFn = std::function<void(const char* data, std::size_t length)>;
    using MetaFn = std::function<void(const std::string& text)>;

    // metaInterval 0: the body is audio only.
    explicit CIcyReader(std::size_t metaInterval = 0);

    // Every audio byte goes to onAudio (in as few calls as the input allows); every non-empty metadata block goes
    // to onMeta without its padding. Blocks may be split over any number of calls.
    void Feed(const char* data, std::size_t length, const AudioFn& onAudio, const MetaFn& onMeta);

private:
    std::size_t m_interval;
    std::size_t m_audioLeft; // audio bytes before the next block; with m_metaLeft 0 the length byte comes next
    std::size_t m_metaLeft = 0;
    std::string m_meta;
};

} // namespace audio
