// The words other starts and scheduled jobs hand the running program: which arguments open, queue, mute or are
// ignored, and what a queued command makes of its station.
#include <gtest/gtest.h>

#include "core/records/encoder.h"
#include "mainwindow/app_command_line.h"
#include "stations/station.h"

namespace {

// Records what the receiver reports through its hooks, in the order of the calls, so a test can
// compare it afterwards.
struct CCalls
{
    QStringList opened;
    int muteToggles = 0;
    std::vector<int> queued;
};

// The hooks hold the CCalls object by reference, so it must outlive the receiver; the tests
// declare it first for that reason.
CAppCommandLineReceiver MakeReceiver(CCalls& calls)
{
    CAppCommandLineReceiver::CHooks hooks;
    hooks.openUrl = [&calls](const QString& text) { calls.opened << text; };
    hooks.toggleMute = [&calls] { ++calls.muteToggles; };
    hooks.queueCommand = [&calls](int index) { calls.queued.push_back(index); };
    return CAppCommandLineReceiver(std::move(hooks));
}

// The catalogue of these tests: one station under a hash ID of four characters, which once passed for a device.
CAppCommandLineReceiver::CLookups Lookups()
{
    CAppCommandLineReceiver::CLookups lookups;
    lookups.stationsByID = [](const QString& id) {
        std::vector<std::shared_ptr<CStation>> found;
        if (id == "1A2B3C4D" || id == "1A2B") {
            // Each lookup makes a new station, so what PrepareCommand sets on one does not carry
            // over to the next case.
            auto station = std::make_shared<CStation>();
            station->m_id = id;
            station->m_name = "Station " + id;
            station->m_url = "http://127.0.0.1/" + id;
            found.push_back(station);
        }
        return found;
    };
    // Device 2 is the one with a name; other numbers give an empty string.
    lookups.deviceName = [](int number) { return number == 2 ? QString("Line In") : QString(); };
    // A null result stands for an unknown encoder name.
    lookups.encoder = [](const QString& name) -> std::shared_ptr<const CEncoder> {
        if (name != "MP3 128")
            return nullptr;
        auto encoder = std::make_shared<CEncoder>();
        encoder->SetName(name);
        return encoder;
    };
    return lookups;
}

} // namespace

TEST(AppCommandLine, ArgumentsOpenQueueMuteOrAreIgnored)
{
    struct CCase
    {
        const char* name;
        QStringList arguments;
        QStringList opened;
        int muteToggles;
        std::vector<QString> queuedStations; // station IDs of the queued commands
    };
    // An Action word closes the command gathered so far: it is queued if a station was given, and
    // the gathered values are cleared either way. In the first row the second Action therefore
    // needs its own StationID. Keys are matched without regard to case but values exactly, so
    // "mute=TRUE" does nothing while "Mute=true" toggles.
    const CCase cases[] = {
        {"a command, then the same words again", {"StationID=1A2B3C4D", "Duration=30", "Action=PlayAndRecordSplit",
          "StationID=1A2B3C4D", "Action=PlayOnly"}, {}, 0, {"1A2B3C4D", "1A2B3C4D"}},
        {"no station: nothing queued, the duration forgotten", {"Duration=30", "Action=PlayOnly", "Action=PlayOnly"},
         {}, 0, {}},
        // Addresses and playlists open at once, each with its own text.
        {"two addresses and a playlist", {"http://a.example/one", "icy://b.example/two", "/music/list.PLS"},
         {"http://a.example/one", "icy://b.example/two", "/music/list.PLS"}, 0, {}},
        {"a single music file is no playlist", {"/music/song.mp3"}, {}, 0, {}},
        {"mute toggles only on exactly true", {"mute=TRUE", "Mute=true", "Mute=false"}, {}, 1, {}},
        {"keys ignore case and may stand anywhere", {"xstationid=77", "ACTION=PlayOnly"}, {}, 0, {"77"}},
        {"a mute between value words does not change the command", {"StationID=5", "Mute=true", "Action=PlayOnly"},
         {}, 1, {"5"}},
    };
    for (const CCase& test : cases) {
        SCOPED_TRACE(test.name);
        CCalls calls;
        CAppCommandLineReceiver receiver = MakeReceiver(calls);
        for (const QString& argument : test.arguments)
            receiver.OnArgument(argument);
        EXPECT_EQ(calls.opened, test.opened);
        EXPECT_EQ(calls.muteToggles, test.muteToggles);
        // ASSERT keeps the loop below from indexing past a shorter list.
        ASSERT_EQ(calls.queued.size(), test.queuedStations.size());
        for (size_t i = 0; i < calls.queued.size(); ++i) {
            // The hook passes the position of the command just queued, so the numbers run 0, 1 and
            // so on and fit GetCommands().
            EXPECT_EQ(calls.queued[i], int(i));
            EXPECT_EQ(receiver.GetCommands()[i]->m_stationID, test.queuedStations[i]);
        }
        // Nothing may be left over for the next start: each row that names a station also ends it
        // with an Action.
        EXPECT_TRUE(receiver.GetPending().m_stationID.isEmpty());
    }
}

TEST(AppCommandLine, ValuesAreTrimmedAndTheEndActionLosesItsQuotes)
{
    CCalls calls;
    CAppCommandLineReceiver receiver = MakeReceiver(calls);
    // No Action follows, so the values stay pending and can be read. The end action is the text
    // between the quotes, without "later", and "soon" and -5 come after 60 to show that they do
    // not replace it.
    for (const char* argument : {"StationID=1A2B3C4D  ", "Duration=60", "ActionEnd=\"CloseApp\" later",
                                 "RecOutput=MP3 128 ", "FileName=My Show", "Duration=soon", "Duration=-5"})
        receiver.OnArgument(argument);
    const CAppCommandLine& pending = receiver.GetPending();
    EXPECT_EQ(pending.m_stationID, "1A2B3C4D");
    // Durations that are no number of minutes are ignored rather than recording without end.
    EXPECT_EQ(pending.m_duration, "60");
    EXPECT_EQ(pending.m_actionEnd, "CloseApp");
    EXPECT_EQ(pending.m_recOutput, "MP3 128");
    EXPECT_EQ(pending.m_fileName, "My Show");
}

// The limit is 7 * 24 * 60 = 10080 minutes: that value is still taken, and 10081 leaves the
// duration empty. 1560 minutes are 26 hours.
TEST(AppCommandLine, ASchedulesDurationOfMoreThanADayIsTaken)
{
    // The schedule dialog allows up to a week; a longer value is ignored rather than recording without end.
    for (const auto& [argument, taken] :
         {std::pair{"Duration=1560", "1560"}, {"Duration=10080", "10080"}, {"Duration=10081", ""}}) {
        SCOPED_TRACE(argument);
        CCalls calls;
        CAppCommandLineReceiver receiver = MakeReceiver(calls);
        receiver.OnArgument("StationID=1A2B3C4D");
        receiver.OnArgument(argument);
        EXPECT_EQ(receiver.GetPending().m_duration, taken);
    }
}

TEST(AppCommandLine, EachActionPreparesItsStation)
{
    struct CCase
    {
        const char* action;
        bool starts;
        bool recordAtStart;
        int noSplit;
        int recordOnly;
    };
    // The names combine two choices: NoSplit sets noSplit to 1, and RecordOnly sets recordOnly to
    // 1. Both recording kinds also record at the start.
    const CCase cases[] = {
        {"PlayOnly", true, false, 0, 0},
        {"PlayAndRecordSplit", true, true, 0, 0},
        {"PlayAndRecordNoSplit", true, true, 1, 0},
        {"RecordOnlySplit", true, true, 0, 1},
        {"RecordOnlyNoSplit", true, true, 1, 1},
        {"playonly", false, false, 0, 0}, // values are compared exactly
        {"Reboot", false, false, 0, 0},
    };
    for (const CCase& test : cases) {
        SCOPED_TRACE(test.action);
        CCalls calls;
        CAppCommandLineReceiver receiver = MakeReceiver(calls);
        // The Action has to come last, since words after it would belong to the next command.
        for (const QString& argument : {QString("StationID=1A2B3C4D"), QString("Duration=30"),
                                        QString("ActionEnd=CloseApp"), QString("RecOutput=MP3 128"),
                                        QString("FileName=show"), "Action=" + QString(test.action)})
            receiver.OnArgument(argument);
        // Unknown actions such as "Reboot" are queued as well; it is PrepareCommand that turns
        // them down with null.
        ASSERT_EQ(calls.queued.size(), 1u);
        const std::shared_ptr<CStation> station = receiver.PrepareCommand(0, Lookups());
        ASSERT_EQ(station != nullptr, test.starts);
        if (!station)
            continue;
        EXPECT_EQ(station->m_id, "1A2B3C4D");
        EXPECT_EQ(station->m_scheduled, 1);
        // The duration was gathered as the text "30" and reaches the station as a number.
        EXPECT_EQ(station->m_duration, 30);
        EXPECT_EQ(station->m_actionEnd, "CloseApp");
        ASSERT_NE(station->GetOwnEncoder(), nullptr);
        EXPECT_EQ(station->GetOwnEncoder()->GetName(), "MP3 128");
        EXPECT_EQ(station->GetRecordAtStart(), test.recordAtStart);
        // The file name is passed on just for actions that record; with PlayOnly it stays empty.
        EXPECT_EQ(station->m_fileName, test.recordAtStart ? "show" : "");
        EXPECT_EQ(station->m_noSplit, test.noSplit);
        EXPECT_EQ(station->m_recordOnly, test.recordOnly);
    }
}

TEST(AppCommandLine, DevicesAreMarkedAndShortStationIDsStayStations)
{
    // The station is returned as a shared pointer, so it stays valid after the receiver and its
    // calls are gone.
    const auto prepare = [](const QStringList& arguments) {
        CCalls calls;
        CAppCommandLineReceiver receiver = MakeReceiver(calls);
        for (const QString& argument : arguments)
            receiver.OnArgument(argument);
        return receiver.PrepareCommand(0, Lookups());
    };
    // A catalogue ID of four characters is a station, not recording device 1.
    const auto hashed = prepare({"StationID=1A2B", "Action=PlayOnly"});
    ASSERT_NE(hashed, nullptr);
    EXPECT_FALSE(hashed->IsDeviceStation());
    EXPECT_EQ(hashed->m_name, "Station 1A2B");

    // The "dev:" prefix marks a device. Its name comes from the deviceName lookup, which gives
    // "Line In" for 2, and not from the station catalogue.
    const auto device = prepare({"StationID=dev:2", "Action=RecordOnlyNoSplit"});
    ASSERT_NE(device, nullptr);
    EXPECT_TRUE(device->IsDeviceStation());
    EXPECT_EQ(device->m_name, "Line In");
    EXPECT_EQ(device->m_recordOnly, 1);

    // An encoder name no encoder carries clears the station's own encoder.
    const auto noEncoder = prepare({"StationID=1A2B", "RecOutput=Nothing", "Action=PlayOnly"});
    ASSERT_NE(noEncoder, nullptr);
    EXPECT_EQ(noEncoder->GetOwnEncoder(), nullptr);

    // Without the prefix, "2" is looked up as a station ID although device 2 exists.
    EXPECT_EQ(prepare({"StationID=2", "Action=PlayOnly"}), nullptr); // no such station
    // The value for "no device" has to be -1, because 0 is a valid device number, as the next line
    // shows.
    EXPECT_EQ(CAppCommandLineReceiver::DeviceNumberOf("dev:x"), -1);
    EXPECT_EQ(CAppCommandLineReceiver::DeviceNumberOf("DEV:0"), 0);

    // This receiver has had no arguments, so index 0 is already past the end of its commands; that
    // and a negative index must give null, not an access outside the list.
    CCalls calls;
    CAppCommandLineReceiver receiver = MakeReceiver(calls);
    EXPECT_EQ(receiver.PrepareCommand(0, Lookups()), nullptr); // no such command
    EXPECT_EQ(receiver.PrepareCommand(-1, Lookups()), nullptr);
}
