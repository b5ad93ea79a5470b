// The decoders (FFmpeg and its libraries) live in a module of their own that the program loads with the first
// stream it plays. Without the module a station fails to play with a message that names it, and the program goes on.
#include <gtest/gtest.h>

#include "audio/bass_error_text.h"
#include "platform/audio/decoder.h"
#include "tests/support/running_program.h"
#include "tests/support/temp_home.h"

namespace {

// ctest runs each test in a process of its own: the module is looked for where KV_CODEC_MODULE says, a file that is
// not there, the first time a stream needs it.
TEST(CodecModuleProgram, WithoutTheModuleAStationFailsWithAMessageNamingIt)
{
    if (audio::CodecModuleLoaded())
        GTEST_SKIP() << "the module is loaded in this process already (run this test on its own, as ctest does)";
    qputenv("KV_CODEC_MODULE", (kvtest::CurrentHome() + QStringLiteral("/libkvcodecs.so")).toLocal8Bit());
    kvtest::CRunningProgram program;
    ASSERT_TRUE(program.Start());
    ASSERT_TRUE(program.StartStation(2, 30));
    ASSERT_TRUE(kvtest::RunSecondStart(
        {QStringLiteral("StationID=") + program.Station().m_id, QStringLiteral("Action=PlayOnly")}));
    const QString why = GetBassErrorText(audio::ERROR_MODULE);
    const auto said = [&] {
        CStream* stream = program.Panel() ? program.Panel()->GetCurrentStream() : nullptr;
        // The connection log a person opens from the menu; a box too where the play asks for one.
        return program.App().GetConnectLog().join(u'\n').contains(why) ||
            program.Prompts().m_texts.join(u'\n').contains(why) || (stream && stream->GetErrorText().contains(why));
    };
    EXPECT_TRUE(kvtest::RunEventsUntil(said, 60000)) << program.Prompts().m_texts.join(u'\n').toStdString();
    EXPECT_FALSE(audio::CodecModuleLoaded());
    ASSERT_NE(program.Frame(), nullptr);
    EXPECT_TRUE(program.Frame()->isVisible()) << "the program goes on";
    qunsetenv("KV_CODEC_MODULE");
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

} // namespace
