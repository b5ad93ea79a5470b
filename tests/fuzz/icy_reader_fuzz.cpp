// The ICY reader splits whatever a server sends into audio and metadata.
#include "platform/audio/icy_reader.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 2)
        return 0;
    // The first two bytes choose the metadata interval, the rest arrives in pieces of varying size.
    const std::size_t interval = (std::size_t(data[0]) << 8 | data[1]) % 16001;
    data += 2;
    size -= 2;
    audio::CIcyReader reader(interval);
    std::size_t audioBytes = 0;
    std::size_t offset = 0;
    std::size_t piece = 1;
    while (offset < size) {
        const std::size_t length = std::min(piece, size - offset);
        reader.Feed(
            reinterpret_cast<const char*>(data + offset), length, [&](const char*, std::size_t n) { audioBytes += n; },
            [](const std::string&) {});
        offset += length;
        piece = piece * 3 % 997 + 1;
    }
    return audioBytes > size ? 1 : 0;
}
