// Stream tags and titles come from any server on the internet.
#include "audio/header_info.h"
#include "audio/meta_info.h"
#include "audio/stream_tags.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

// Many "';" pairs in one title block: once one regular-expression match each.
void MakeSeeds(std::vector<std::string>& seeds)
{
    std::string title = "StreamTitle='";
    while (title.size() < 4080)
        title += "a';";
    seeds.push_back(title);
}
KV_FUZZ_SEEDS(MakeSeeds);

} // namespace

using namespace StreamTags;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // The engine hands text blocks ending with a zero, and tag lists as zero-separated texts ending with two.
    std::string text(reinterpret_cast<const char*>(data), size);
    const std::string block = text + '\0';
    const std::string list = text + std::string(2, '\0');
    MetaInfo meta;
    ParseShoutcastMeta(block.c_str(), meta);
    MetaInfo other;
    ParseOtherMetaText(block.c_str(), other);
    MetaInfo titled;
    ParseTitleArtist(list.c_str(), titled);
    HeaderInfo header;
    ParseHttpHeaders(list.c_str(), header);
    HeaderInfo wma;
    ParseWmaTags(list.c_str(), wma);
    HeaderInfo ogg;
    ParseOggComments(list.c_str(), ogg);
    return 0;
}
