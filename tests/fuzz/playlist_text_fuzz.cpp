// Station playlists and the pages they are found on are downloaded, or dropped onto the program as files.
#include "audio/playlist_text.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

// Lists far past the fuzzer's length limit: each reader once searched the whole rest of the text per entry.
void MakeSeeds(std::vector<std::string>& seeds)
{
    std::string asx = "<asx>\n";
    std::string page;
    for (int i = 0; i < 40000; ++i) {
        asx += "mms://host/stream/" + std::to_string(i) + "\n";
        page += "<a href=\"http://a/" + std::to_string(i) + ".pls\">x</a>\n";
    }
    seeds.push_back(asx + "<ref href=\"http://a/last\"/>");
    seeds.push_back(page);
    std::string word;
    for (int i = 0; i < 50000; ++i)
        word += ".asx";
    seeds.push_back(word);
}
KV_FUZZ_SEEDS(MakeSeeds);

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString text = QString::fromUtf8(kvfuzz::Bytes(data, size));
    QStringList addresses;
    QString title;
    ParseStationPlaylist(text, addresses, &title);
    QString logo;
    ParseAsxText(text, addresses, &logo);
    ParsePlsText(text, addresses, &title);
    ParseWplText(text, addresses);
    FindStreamLinks(text, addresses);
    for (const QString& address : addresses) {
        IsNetworkAddress(address);
        IsPlaylistFile(address);
    }
    return 0;
}
