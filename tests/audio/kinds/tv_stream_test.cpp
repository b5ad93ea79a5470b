// The TV stream through a controller of the test, standing in for the information panel.
#include <gtest/gtest.h>

#include "audio/tv_stream.h"
#include "stations/station.h"
#include "audio/stream_constants.h"
#include "tests/audio/stream/stream_test_support.h"

namespace {

class CTestTv : public ITvController
{
public:
    bool IsTvPlaying() const override { return playing; }
    bool IsTvHidden() const override { return hidden; }
    void ShowTvProgram() override { hidden = false; }
    void HideTvProgram() override { hidden = true; }
    void StopTvProgram() override
    {
        ++stops;
        playing = false;
    }

    bool playing = true;
    bool hidden = false;
    int stops = 0;
};

using TvStream = streamtest::StreamTest;

TEST_F(TvStream, FollowsItsControllerAndDropsItOnStop)
{
    CTestTv tv;
    CTVStream stream;
    stream.GetStation().m_statusFlags |= CStation::kStatusPlaying;
    stream.SetController(&tv);
    EXPECT_TRUE(stream.IsPlayingNow());
    EXPECT_TRUE(stream.IsActiveInt());
    EXPECT_EQ(stream.GetStatusText(), streams::StreamText(streams::L_STATUS_PLAYING));

    stream.SetAudible(false);
    EXPECT_TRUE(tv.hidden);
    EXPECT_TRUE(stream.IsMuted());
    stream.SetAudible(true);
    EXPECT_FALSE(tv.hidden);
    EXPECT_FALSE(stream.IsMuted());
    EXPECT_FALSE(stream.IsRecording());

    stream.StopPlaying(false);
    EXPECT_EQ(tv.stops, 1);
    EXPECT_EQ(stream.GetController(), nullptr);
    EXPECT_EQ(stream.GetStation().m_statusFlags, 0u);
    EXPECT_FALSE(stream.IsPlayingNow());
    EXPECT_EQ(stream.GetStatusText(), streams::StreamText(streams::L_STATUS_STOPPED));
}

TEST_F(TvStream, WithoutControllerOnlyTheStateWordIsCleared)
{
    CTVStream stream;
    stream.GetStation().m_statusFlags = CStation::kStatusPlaying;
    EXPECT_FALSE(stream.IsPlayingNow());
    EXPECT_FALSE(stream.IsMuted());
    EXPECT_EQ(stream.GetHandle(), 0u);
    stream.SetAudible(false);
    EXPECT_FALSE(stream.IsMuted());
    stream.StopPlaying(true);
    EXPECT_EQ(stream.GetStation().m_statusFlags, 0u);
    EXPECT_TRUE(stream.GetStation().IsTVStation());
}

} // namespace
