// Command words reach the running program from any other start of it and from scheduled jobs, whose lines sit in
// a crontab anyone of the user's programs may edit.
#include "stations/station.h"
#include "stations/station_services.h"
#include "tests/fuzz/fuzz_support.h"

// The receiver lives with the main window in the program's library, which the fuzz programs do not link; its own
// code needs only the engine, so it is compiled in here.
#include "mainwindow/app_command_line.cpp" // NOLINT(bugprone-suspicious-include)

// One word per line.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    kvfuzz::SilencePrompts();
    // The schedule log the receiver writes goes to a database of the work folder, never the user's.
    static const bool redirected = [] {
        stations::GetStationServices().databaseFile = [](int index) {
            return kvfuzz::WorkFolder() + QStringLiteral("database%1.mdb").arg(index);
        };
        return true;
    }();
    (void)redirected;
    CAppCommandLineReceiver receiver({});
    for (const QString& word : QString::fromUtf8(kvfuzz::Bytes(data, size)).split(u'\n'))
        receiver.OnArgument(word);
    CAppCommandLineReceiver::CLookups lookups;
    lookups.stationsByID = [](const QString& id) {
        auto station = std::make_shared<CStation>();
        station->m_id = id;
        station->m_name = QStringLiteral("station");
        return std::vector<std::shared_ptr<CStation>>{station};
    };
    lookups.deviceName = [](int number) { return number < 2 ? QStringLiteral("device") : QString(); };
    lookups.encoder = [](const QString&) { return std::shared_ptr<const CEncoder>(); };
    for (int i = 0; i < int(receiver.GetCommands().size()); ++i)
        receiver.PrepareCommand(i, lookups);
    return 0;
}
