// The web-site list file is the user's own and may be edited by hand.
#include "core/records/networks.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool quiet = [] {
        CNetworks::SetFileErrorReporter([](const char*, const QString&, int) {});
        return true;
    }();
    (void)quiet;
    const QString path = kvfuzz::WriteInput(data, size, QStringLiteral("websites.txt"));
    CNetworks sites;
    sites.LoadFromFile(path);
    for (const auto& site : sites)
        site->LoadFavIcon(kvfuzz::WorkFolder());
    return 0;
}
