// The program as a person meets it: it starts with its frame, a second start's scheduled words play and record a
// catalogue station of the loopback Icecast server for a minute, split into songs, and stop; a second start with a
// bare address plays it.
#include <QtCore/QDirIterator>
#include <QtCore/QProcess>
#include <QtWidgets/QApplication>

#include <gtest/gtest.h>

#include "audio/stream.h"
#include "core/system/user_prompts.h"
#include "mainwindow/kv_streamer_app.h"
#include "mainwindow/main_dlg.h"
#include "mainwindow/main_frame.h"
#include "stations/station.h"
#include "stations/station_id.h"
#include "tests/support/event_loop.h"
#include "tests/support/icecast_fixture.h"
#include "tests/support/prompt_log.h"
#include "tests/uiframework/ui_test_helpers.h"

namespace {

// A second start of the real program; true when it handed its words over and ended.
bool SecondStart(const QStringList& arguments)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.start(QCoreApplication::applicationDirPath() + "/KvStreamer", arguments);
    return kvtest::RunEventsUntil([&] { return process.state() == QProcess::NotRunning; }, 60000) &&
        process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

QStringList RecordedFiles()
{
    QStringList files;
    QDirIterator it(QDir::homePath(), {"*.mp3"}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << it.next();
    return files;
}

} // namespace

TEST(MainFrameStart, ASecondStartRecordsAStationForAMinuteAndABareAddressPlays)
{
    auto* server = kvtest::CIcecastFixture::Shared();
    // Songs long enough that the station still plays when the scheduled minute is over.
    ASSERT_TRUE(server &&
                server->StartToneStation("/frame.mp3", "MP3",
                                         {{440, "Tone", "One"},
                                          {550, "Tone", "Two"},
                                          {660, "Tone", "Three"},
                                          {770, "Tone", "Four"},
                                          {880, "Tone", "Five"}},
                                         25));
    ASSERT_TRUE(server->WaitForMount("/frame.mp3"));
    const QString url = QString::fromStdString(server->Url("/frame.mp3"));

    auto prompts = std::make_shared<kvtest::CPromptLog>();
    SetUserPrompts(prompts);
    CKvStreamerApp app;
    ASSERT_TRUE(app.InitInstance());
    // The running program answers with its own boxes; this test reads what they would have said.
    SetUserPrompts(prompts);
    CMainFrame* frame = app.GetMainFrame();
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(frame->isVisible());
    EXPECT_NE(frame->GetMenuBar(), nullptr);
    CMainDlg* panel = app.GetMainDlg();
    ASSERT_NE(panel, nullptr);

    CStation station;
    station.m_name = QStringLiteral("Loopback Frame");
    station.m_url = url;
    station.m_id = MakeStationID(station);
    ASSERT_TRUE(app.m_dbStations.AddStation(station, false));

    ASSERT_TRUE(SecondStart({"StationID=" + station.m_id, "Duration=1", "Action=PlayAndRecordSplit"}));
    ASSERT_TRUE(kvtest::RunEventsUntil(
        [&] { return panel->GetCurrentStream() && panel->GetCurrentStream()->IsRecording(); }, 60000))
        << prompts->m_texts.join('\n').toStdString();
    EXPECT_EQ(panel->GetCurrentStream()->GetStation().m_id, station.m_id);
    frame->grab().save(kvtest::PicturePath("main_window_recording.png"));
    // The minute passes, the stream is closed without a question, and the songs lie in their files.
    ASSERT_TRUE(kvtest::RunEventsUntil([&] { return panel->GetStreamCount() == 0; }, 150000));
    EXPECT_GE(RecordedFiles().size(), 2) << RecordedFiles().join('\n').toStdString();

    ASSERT_TRUE(SecondStart({url}));
    ASSERT_TRUE(kvtest::RunEventsUntil([&] { return panel->GetStreamCount() == 1; }, 60000));
    EXPECT_EQ(panel->GetCurrentStream()->GetStation().GetFirstURL(), url);
    frame->grab().save(kvtest::PicturePath("main_window.png"));

    panel->CloseAllStreams();
    ASSERT_TRUE(frame->close());
    EXPECT_EQ(app.ExitInstance(), 0);
}
