/*
 * Checks that the engine's stream volume, kept in hundredths of a percent, reads as a whole
 * percent rounded up, and that the reading itself stores the rounded value again.
 */
#include <gtest/gtest.h>

#include "audio/global_stream_volume.h"
#include "platform/audio/audio_engine.h"

TEST(GlobalStreamVolume, PercentOfTheEngineValueRoundedUpAndWrittenBack)
{
    struct Case
    {
        audio::DWORD stored;
        int percent;
        audio::DWORD after;
    };
    const Case cases[] = {{5050, 51, 5100}, {5000, 50, 5000}, {1, 1, 100}, {9999, 100, 10000}, {0, 0, 0}};
    for (const Case& c : cases) {
        ASSERT_TRUE(audio::SetConfig(audio::CONFIG_GVOL_STREAM, c.stored));
        EXPECT_EQ(GetGlobalStreamVolume(), c.percent) << c.stored;
        EXPECT_EQ(audio::GetConfig(audio::CONFIG_GVOL_STREAM), c.after) << c.stored;
    }
    ASSERT_TRUE(SetGlobalStreamVolume(37));
    EXPECT_EQ(audio::GetConfig(audio::CONFIG_GVOL_STREAM), 3700u);
    EXPECT_EQ(GetGlobalStreamVolume(), 37);
    // The setting belongs to the engine, not to this test, so full volume is put back.
    audio::SetConfig(audio::CONFIG_GVOL_STREAM, 10000);
}
