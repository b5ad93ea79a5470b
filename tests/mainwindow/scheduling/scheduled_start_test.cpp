// A job's command words as the running program receives them: what the schedule dialog builds, handed over one
// argument at a time, comes back as the same values and starts the station as its action says, with the schedule
// log's line in a real database file.
#include <QtCore/QDir>

#include <gtest/gtest.h>

#include "mainwindow/app_command_line.h"
#include "platform/scheduler/shell_words.h"
#include "recording/schedule_command.h"
#include "stations/db_external.h"
#include "stations/schedule_tables.h"
#include "stations/station.h"
#include "stations/station_services.h"

namespace {

class ScheduledStart : public testing::Test
{
protected:
    void SetUp() override
    {
        stations::ResetStationServices();
        const QString path = QDir::homePath() + QStringLiteral("/external.mdb");
        QFile::remove(path);
        ASSERT_TRUE(CScheduleTables::Create(path));
        stations::GetStationServices().databaseFile = [path](int index) { return index == 2 ? path : QString(); };
    }
    void TearDown() override { stations::ResetStationServices(); }

    static CAppCommandLineReceiver::CLookups Lookups()
    {
        CAppCommandLineReceiver::CLookups lookups;
        lookups.stationsByID = [](const QString& id) {
            std::vector<std::shared_ptr<CStation>> found;
            if (id == QStringLiteral("1A2B3C4D")) {
                auto station = std::make_shared<CStation>();
                station->m_id = id;
                station->m_name = QStringLiteral("Radio \"Eins\"");
                found.push_back(station);
            }
            return found;
        };
        return lookups;
    }

    static QList<CScheduleLog> Logs()
    {
        QList<CScheduleLog> logs;
        CDBExternal().GetScheduleLog(logs);
        return logs;
    }
};

} // namespace

// Values that a shell, cron or the receiver's own key search could take apart: each arrives as it was built.
TEST_F(ScheduledStart, EveryValueArrivesAsTheDialogBuiltIt)
{
    const char* const names[] = {
        "Morning Show",
        "It's \"live\"",
        "$HOME `id` ; rm -rf \\ x",
        "Утреннее шоу",
        "朝の番組",
        // Key words inside a value: the word's own key decides.
        "Show Duration=2 StationID=9",
        "Mute=true Action=PlayOnly",
    };
    for (const char* name : names) {
        SCOPED_TRACE(name);
        CScheduleCommand built;
        built.m_stationID = QStringLiteral("1A2B3C4D");
        built.m_durationMinutes = 45;
        built.m_actionEnd = QStringLiteral("CloseApp");
        built.m_fileName = QString::fromUtf8(name);
        built.m_recOutput = QStringLiteral("lame ") + QString::fromUtf8(name);
        built.m_action = QStringLiteral("RecordOnlyNoSplit");

        // The clipboard's text and the crontab line carry the same words, shell-quoted.
        QStringList words;
        ASSERT_TRUE(scheduler::SplitShellWords(built.ToText(), words));
        ASSERT_EQ(words, built.ToWords());

        int mutes = 0;
        CAppCommandLineReceiver::CHooks hooks;
        hooks.toggleMute = [&mutes] { ++mutes; };
        CAppCommandLineReceiver receiver(std::move(hooks));
        for (const QString& word : words)
            receiver.OnArgument(word);
        ASSERT_EQ(receiver.GetCommands().size(), 1u);
        const CAppCommandLine& got = *receiver.GetCommands().front();
        EXPECT_EQ(got.m_stationID, built.m_stationID);
        EXPECT_EQ(got.m_duration, QStringLiteral("45"));
        EXPECT_EQ(got.m_actionEnd, built.m_actionEnd);
        EXPECT_EQ(got.m_fileName, QString::fromUtf8(name).trimmed());
        EXPECT_EQ(got.m_recOutput, built.m_recOutput.trimmed());
        EXPECT_EQ(got.m_action, built.m_action);
        EXPECT_EQ(mutes, 0);
    }
}

// The station starts with its action, length and end action; each command leaves its line in the log, one that
// started nothing with the reason.
TEST_F(ScheduledStart, TheStationGetsItsActionLengthAndEndActionAndTheLogItsLine)
{
    CAppCommandLineReceiver receiver({});
    CScheduleCommand command;
    command.m_stationID = QStringLiteral("1A2B3C4D");
    command.m_durationMinutes = 30;
    command.m_actionEnd = QStringLiteral("Hibernate");
    command.m_fileName = QStringLiteral("Night \"Jazz\"");
    command.m_action = QStringLiteral("PlayAndRecordNoSplit");
    for (const QString& word : command.ToWords())
        receiver.OnArgument(word);
    command.m_stationID = QStringLiteral("FFFF0000");
    command.m_action = QStringLiteral("PlayOnly");
    for (const QString& word : command.ToWords())
        receiver.OnArgument(word);

    const std::shared_ptr<CStation> station = receiver.PrepareCommand(0, Lookups());
    ASSERT_NE(station, nullptr);
    EXPECT_EQ(station->m_duration, 30);
    EXPECT_EQ(station->m_actionEnd, QStringLiteral("Hibernate"));
    EXPECT_EQ(station->m_fileName, QStringLiteral("Night \"Jazz\""));
    EXPECT_EQ(station->m_noSplit, 1);
    EXPECT_EQ(station->m_recordOnly, 0);
    EXPECT_EQ(receiver.PrepareCommand(1, Lookups()), nullptr) << "no such station";

    const QList<CScheduleLog> logs = Logs();
    ASSERT_EQ(logs.size(), 2);
    EXPECT_EQ(logs[0].m_stationID, QStringLiteral("1A2B3C4D"));
    EXPECT_EQ(logs[0].m_stationName, QStringLiteral("Radio \"Eins\""));
    EXPECT_EQ(logs[0].m_log, QStringLiteral("Started for action PlayAndRecordNoSplit"));
    EXPECT_TRUE(logs[0].m_startTime.isValid());
    EXPECT_EQ(logs[1].m_stationID, QStringLiteral("FFFF0000"));
    EXPECT_EQ(logs[1].m_log, QStringLiteral("Failed to connnect: No station FFFF0000 for action PlayOnly"));
}
