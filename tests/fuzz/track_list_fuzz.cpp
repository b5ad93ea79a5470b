// Track lists (".txt", ".cue") lie beside recordings and are opened for splitting; anyone may have edited them.
#include "recording/split_file.h"
#include "recording/split_meta_data_file_cue.h"
#include "recording/split_meta_data_file_txt.h"
#include "recording/utf8_text_file_reader.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

// Lengths the reader takes at their largest, many times over: their sum once passed what a long holds.
void MakeSeeds(std::vector<std::string>& seeds)
{
    std::string list;
    for (int i = 0; i < 3000; ++i)
        list += "A - B|999999999:999999999:999999999\n";
    seeds.push_back(list);
}
KV_FUZZ_SEEDS(MakeSeeds);

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString path = kvfuzz::WriteInput(data, size, QStringLiteral("tracks.txt"));
    CSplitMetaDataFileTXT txt;
    CSplitMetaDataFileCUE cue;
    for (CSplitMetaDataFile* reader :
         {static_cast<CSplitMetaDataFile*>(&txt), static_cast<CSplitMetaDataFile*>(&cue)}) {
        UTF8TextFileReader file;
        if (!file.Open(path))
            return 0;
        CSplitFile entry;
        QString line;
        while (file.ReadLine(line)) {
            if (reader->ParseLine(line, entry)) {
                entry.GetStartTimeText();
                entry.GetEndTimeText();
                entry.GetLengthText();
            }
        }
    }
    return 0;
}
