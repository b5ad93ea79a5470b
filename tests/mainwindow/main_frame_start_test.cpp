// The program as a person meets it: it starts with its frame, a second start's scheduled words play and record a
// catalogue station of the loopback Icecast server for a minute, split into songs, and stop; a second start with a
// bare address plays it.
#include <QtCore/QDirIterator>

#include <gtest/gtest.h>

#include "audio/stream.h"
#include "tests/support/event_loop.h"
#include "tests/support/running_program.h"
#include "tests/uiframework/ui_test_helpers.h"

TEST(MainFrameStart, ASecondStartRecordsAStationForAMinuteAndABareAddressPlays)
{
    kvtest::CRunningProgram program;
    ASSERT_TRUE(program.Start());
    // Songs long enough that the station still plays when the scheduled minute is over.
    ASSERT_TRUE(program.StartStation(5, 25));
    CMainFrame* frame = program.Frame();
    EXPECT_TRUE(frame->isVisible());
    EXPECT_NE(frame->GetMenuBar(), nullptr);
    CMainDlg* panel = program.Panel();
    const CStation& station = program.Station();

    ASSERT_TRUE(kvtest::RunSecondStart({"StationID=" + station.m_id, "Duration=1", "Action=PlayAndRecordSplit"}));
    ASSERT_TRUE(kvtest::RunEventsUntil(
        [&] { return panel->GetCurrentStream() && panel->GetCurrentStream()->IsRecording(); }, 60000))
        << program.Prompts().m_texts.join('\n').toStdString();
    EXPECT_EQ(panel->GetCurrentStream()->GetStation().m_id, station.m_id);
    frame->grab().save(kvtest::PicturePath("main_window_recording.png"));
    // The minute passes, the stream is closed without a question, and the songs lie in their files.
    ASSERT_TRUE(kvtest::RunEventsUntil([&] { return panel->GetStreamCount() == 0; }, 150000));
    EXPECT_GE(kvtest::RecordedFiles().size(), 2) << kvtest::RecordedFiles().join('\n').toStdString();

    ASSERT_TRUE(kvtest::RunSecondStart({station.m_url}));
    ASSERT_TRUE(kvtest::RunEventsUntil([&] { return panel->GetStreamCount() == 1; }, 60000));
    EXPECT_EQ(panel->GetCurrentStream()->GetStation().GetFirstURL(), station.m_url);
    frame->grab().save(kvtest::PicturePath("main_window.png"));
}
