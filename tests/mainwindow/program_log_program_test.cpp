// The program's own log in the running program: its lines (the start, a stream's steps, the end) reach a file in the
// user's data folder, a later run adds to it, and a log grown too large in earlier runs moves aside whole.
#include <QtCore/QFile>
#include <QtCore/QFileInfo>

#include <gtest/gtest.h>

#include "core/settings/app_settings.h"
#include "tests/support/event_loop.h"
#include "tests/support/running_program.h"

namespace {

QString LogPath()
{
    CAppSettings settings;
    settings.EnsureFolders();
    return settings.GetDataFolder() + QStringLiteral("KvStreamer.log");
}

QString ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

} // namespace

TEST(ProgramLog, TheStartAStreamAndTheEndAreWrittenAndALaterRunAddsItsOwn)
{
    const QString path = LogPath();
    {
        kvtest::CRunningProgram program;
        ASSERT_TRUE(program.Start());
        EXPECT_TRUE(ReadAll(path).contains("LOG INFO: Application Started")) << ReadAll(path).toStdString();
        ASSERT_TRUE(program.StartStation(3, 4));
        ASSERT_NE(program.Play(), nullptr);
        // The stream's own steps come from its threads.
        ASSERT_TRUE(kvtest::RunEventsUntil([&] { return ReadAll(path).contains("OnMetaData="); }, 30000))
            << ReadAll(path).toStdString();
    }
    const QString first = ReadAll(path);
    // (A stream's thread may still add a line of its own end after the application's.)
    EXPECT_TRUE(first.contains("LOG INFO: Application Ended")) << first.toStdString();
    // Owner only: the lines name what a person listened to.
    EXPECT_EQ(QFileInfo(path).permissions() & (QFile::ReadOther | QFile::ReadGroup), QFile::Permissions());
    {
        kvtest::CRunningProgram program;
        ASSERT_TRUE(program.Start());
    }
    const QString both = ReadAll(path);
    EXPECT_TRUE(both.startsWith(first)) << both.toStdString();
    EXPECT_EQ(both.count("Application Started"), 2);
}

TEST(ProgramLog, ALogGrownPastItsSizeMovesAsideWholeAtTheNextStart)
{
    const QString path = LogPath();
    const QByteArray earlier = QByteArray("earlier line\r\n").repeated(100000);
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(earlier), earlier.size());
    }
    kvtest::CRunningProgram program;
    ASSERT_TRUE(program.Start());
    QFile older(path + QStringLiteral(".1"));
    ASSERT_TRUE(older.open(QIODevice::ReadOnly));
    EXPECT_EQ(older.readAll(), earlier);
    const QString now = ReadAll(path);
    EXPECT_FALSE(now.contains("earlier line"));
    EXPECT_TRUE(now.contains("Application Started")) << now.toStdString();
}
