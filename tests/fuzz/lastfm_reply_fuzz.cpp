// The radio service's playlist replies are read by string search: they are not always well-formed XML.
#include "audio/lastfm_playlist.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString reply = QString::fromUtf8(kvfuzz::Bytes(data, size));
    for (const CSong& song : lastfm::ParseXspfPlaylist(reply, QStringLiteral("station")))
        song.GetArtistTitle();
    lastfm::UnescapeXmlEntities(reply);
    lastfm::GetElementText(reply, QStringLiteral("title"));
    lastfm::MaskRadioUrl(reply);
    return 0;
}
