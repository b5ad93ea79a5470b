// Recordings opened for splitting may be any file named ".mp3": false frame headers, tags claiming any size.
#include "recording/mp3_cutter.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

// Megabytes of false frame headers, each valid alone and none followed by another: every one used to cost a
// seek and a read of its own.
void MakeSeeds(std::vector<std::string>& seeds)
{
    std::string junk;
    for (int i = 0; i < (2 << 20) / 16; ++i)
        junk += std::string("\xFF\xFB\x90\x00", 4) + std::string(12, '\0');
    seeds.push_back(junk);
    // An ID3v2 tag claiming more than the file holds, then a header at the very end.
    seeds.push_back(std::string("ID3\x04\x00\x10\x7F\x7F\x7F\x7F", 10) + std::string("\xFF\xFB\x90\x00", 4));
}
KV_FUZZ_SEEDS(MakeSeeds);

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString path = kvfuzz::WriteInput(data, size, QStringLiteral("recording.mp3"));
    CMp3Cutter cutter;
    if (!cutter.Open(path))
        return 0;
    const std::int64_t length = cutter.GetFileSize();
    cutter.GetAudioStart();
    const std::int64_t first = cutter.FindFrameAt(0);
    const std::int64_t middle = cutter.FindFrameAt(length / 2);
    cutter.FindFrameAt(length - 1);
    cutter.FindFrameAt(length + 10);
    if (first >= 0) {
        const QString song = kvfuzz::WorkFolder() + QStringLiteral("song.mp3");
        cutter.Cut(first, middle > first ? middle : 0, song, nullptr, QByteArray("ID3", 3));
    }
    return 0;
}
