// Language files are written by translators and downloaded.
#include "core/lang/lang_file.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

// A text continued over many lines: once quadratic to load.
void MakeSeeds(std::vector<std::string>& seeds)
{
    std::string text = "L_LONG|start\n";
    for (int i = 0; i < 12000; ++i)
        text += "|continued line " + std::to_string(i) + " of a long text\n";
    seeds.push_back(text);
}
KV_FUZZ_SEEDS(MakeSeeds);

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString text = CLangFile::DecodeText(kvfuzz::Bytes(data, size));
    for (const bool checking : {false, true}) {
        CLangFile file;
        CLangTexts texts;
        file.Parse(text, checking, texts);
    }
    return 0;
}
