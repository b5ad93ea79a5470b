// Station-list files come from other programs, the directory service and users' own editors.
#include "stations/station_list_file.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString path = kvfuzz::WriteInput(data, size, QStringLiteral("stations.txt"));
    for (const bool forceUtf8 : {false, true}) {
        CStationListFile file;
        CBaseStations<CStation> stations;
        file.Load(path, stations, true, forceUtf8);
    }
    return 0;
}
