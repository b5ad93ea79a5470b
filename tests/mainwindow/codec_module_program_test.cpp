// The decoders (FFmpeg and its libraries) live in a module of their own that the program loads with the first
// stream it plays. Without the module a station fails to play with a message that names it, and the program goes on.
#include <QtCore/QCoreApplication>
#include <QtCore/QProcess>

#include <gtest/gtest.h>

#include "audio/bass_error_text.h"
#include "platform/audio/decoder.h"
#include "tests/support/running_program.h"
#include "tests/support/temp_home.h"

namespace {

// Runs in a process of its own, with KV_CODEC_MODULE naming a file that is not there.
TEST(CodecModuleProgramChild, AStationPlayedWithoutTheModuleSaysWhy)
{
    kvtest::CRunningProgram program;
    ASSERT_TRUE(program.Start());
    ASSERT_TRUE(program.StartStation(2, 30));
    ASSERT_TRUE(kvtest::RunSecondStart(
        {QStringLiteral("StationID=") + program.Station().m_id, QStringLiteral("Action=PlayOnly")}));
    const QString why = GetBassErrorText(audio::ERROR_MODULE);
    const auto said = [&] {
        CStream* stream = program.Panel() ? program.Panel()->GetCurrentStream() : nullptr;
        return program.Prompts().m_texts.join(u'\n').contains(why) || (stream && stream->GetErrorText().contains(why));
    };
    ASSERT_TRUE(kvtest::RunEventsUntil(said, 60000)) << program.Prompts().m_texts.join(u'\n').toStdString();
    ASSERT_NE(program.Frame(), nullptr);
    EXPECT_TRUE(program.Frame()->isVisible()) << "the program goes on";
}

TEST(CodecModuleProgram, TheModuleLoadsWithTheFirstStationPlayed)
{
    kvtest::CRunningProgram program;
    ASSERT_TRUE(program.Start());
    EXPECT_FALSE(audio::CodecModuleLoaded()) << "the start leaves the decoders alone";
    ASSERT_TRUE(program.StartStation(2, 30));
    ASSERT_NE(program.Play(), nullptr);
    EXPECT_TRUE(audio::CodecModuleLoaded());
}

TEST(CodecModuleProgram, WithoutTheModuleAStationFailsWithAMessageNamingIt)
{
    QProcess child;
    auto environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("KV_CODEC_MODULE"), kvtest::CurrentHome() + QStringLiteral("/libkvcodecs.so"));
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=CodecModuleProgramChild.*")});
    ASSERT_TRUE(child.waitForFinished(180000));
    const QString output = QString::fromLocal8Bit(child.readAll());
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit) << output.toStdString();
    EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
    EXPECT_TRUE(output.contains(QStringLiteral("[  PASSED  ] 1 test"))) << output.toStdString();
}

} // namespace
