#include "audio/global_stream_volume.h"

#include <gtest/gtest.h>

#include "audio/audio_engine.h"

using AudioEngine::kConfigGlobalStreamVolume;

TEST(GlobalStreamVolume, PercentOfTheEngineValueRoundedUpAndWrittenBack)
{
    struct Case
    {
        int stored;
        int percent;
        int after;
    };
    const Case cases[] = {{5050, 51, 5100}, {5000, 50, 5000}, {1, 1, 100}, {9999, 100, 10000}, {0, 0, 0}};
    for (const Case& c : cases) {
        ASSERT_TRUE(AudioEngine::SetConfig(kConfigGlobalStreamVolume, c.stored));
        EXPECT_EQ(GetGlobalStreamVolume(), c.percent) << c.stored;
        EXPECT_EQ(AudioEngine::GetConfig(kConfigGlobalStreamVolume), c.after) << c.stored;
    }
    ASSERT_TRUE(SetGlobalStreamVolume(37));
    EXPECT_EQ(AudioEngine::GetConfig(kConfigGlobalStreamVolume), 3700);
    EXPECT_EQ(GetGlobalStreamVolume(), 37);
}
