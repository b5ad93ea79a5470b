// The song lists in the running program: a station of the loopback Icecast server is recorded song by song, the
// recorded songs enter the Song History with their length and their file, and the history's Play and Delete act
// on that file through the real main panel.
#include <QtCore/QDir>
#include <QtCore/QDirIterator>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QProcess>
#include <QtWidgets/QApplication>

#include <gtest/gtest.h>

#include "audio/local_stream.h"
#include "core/system/user_prompts.h"
#include "mainwindow/kv_streamer_app.h"
#include "mainwindow/main_dlg.h"
#include "mainwindow/main_frame.h"
#include "mainwindow/main_frame_constants.h"
#include "mainwindow/songs/song_history_list_ctrl.h"
#include "media/media_constants.h"
#include "media/song.h"
#include "stations/station.h"
#include "stations/station_id.h"
#include "tests/support/event_loop.h"
#include "tests/support/icecast_fixture.h"
#include "tests/support/prompt_log.h"
#include "tests/support/running_program.h"

namespace {

// The history rows whose recording lies on disk.
std::vector<int> RecordedRows(const CSongHistoryListCtrl& history)
{
    std::vector<int> rows;
    for (int row = 0; row < history.GetItemCount(); ++row) {
        const CSong* song = history.GetRowSong(row);
        if (song && song->GetState() == media::kSongRecorded && QFileInfo::exists(song->GetFilePath()))
            rows.push_back(row);
    }
    return rows;
}

} // namespace

TEST(SongListsInTheProgram, RecordedSongsEnterTheHistoryWithLengthAndFileAndItsPlayAndDeleteUseTheFile)
{
    auto* server = kvtest::CIcecastFixture::Shared();
    ASSERT_TRUE(server &&
                server->StartToneStation("/history.mp3", "MP3",
                                         {{440, "Tone", "One"},
                                          {550, "Tone", "Two"},
                                          {660, "Tone", "Three"},
                                          {770, "Tone", "Four"},
                                          {880, "Tone", "Five"}},
                                         7));
    ASSERT_TRUE(server->WaitForMount("/history.mp3"));

    kvtest::CRunningProgram program;
    ASSERT_TRUE(program.Start());
    kvtest::CPromptLog* prompts = &program.Prompts();
    CKvStreamerApp& app = program.App();
    CMainFrame* frame = program.Frame();
    CMainDlg* panel = program.Panel();

    CStation station;
    station.m_name = QStringLiteral("Loopback History");
    station.m_url = QString::fromStdString(server->Url("/history.mp3"));
    station.m_id = MakeStationID(station);
    ASSERT_TRUE(app.m_dbStations.AddStation(station, false));
    ASSERT_TRUE(kvtest::RunSecondStart({"StationID=" + station.m_id, "Duration=1", "Action=PlayAndRecordSplit"}));

    // View > Song History, as the person chooses it.
    frame->OnCmdMsg(frame::ID_VIEW_SONG_HISTORY);
    ASSERT_TRUE(kvtest::RunEventsUntil([&] { return panel->FindSongHistory() != nullptr; }, 10000));
    CSongHistoryListCtrl* history = panel->FindSongHistory();
    ASSERT_TRUE(kvtest::RunEventsUntil([&] { return RecordedRows(*history).size() >= 2; }, 90000))
        << prompts->m_texts.join('\n').toStdString();
    // Songs that ended by the split have their length (closing the station below may end one just begun).
    std::vector<int> recorded = RecordedRows(*history);
    ASSERT_GE(recorded.size(), 2u);
    for (const int row : recorded)
        EXPECT_NE(history->GetItemText(row, CSongHistoryListCtrl::kHColDuration), QStringLiteral("00:00"))
            << history->GetItemText(row, CSongHistoryListCtrl::kHColTitle).toStdString();
    panel->CloseAllStreams();
    recorded = RecordedRows(*history);

    // Delete asks, then the file goes to the trash with its row.
    const QString deleted = history->GetRowSong(recorded[0])->GetFilePath();
    const int rowsBefore = history->GetItemCount();
    prompts->m_answer = kAnswerYes;
    history->SelectItem(recorded[0]);
    EXPECT_TRUE(history->OnCommand(CSongPlayingListCtrl::ID_DELETE));
    EXPECT_FALSE(QFileInfo::exists(deleted)) << deleted.toStdString();
    EXPECT_EQ(history->GetItemCount(), rowsBefore - 1);

    // No trash can take the next one (a file where the trash would be): it stays with its row, and the box says why.
    const QString trash = QDir::homePath() + QStringLiteral("/.local/share/Trash");
    ASSERT_TRUE(QDir(trash).removeRecursively());
    {
        QFile blocker(trash);
        ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    }
    recorded = RecordedRows(*history);
    ASSERT_FALSE(recorded.empty());
    const QString kept = history->GetRowSong(recorded[0])->GetFilePath();
    history->SelectItem(recorded[0]);
    EXPECT_TRUE(history->OnCommand(CSongPlayingListCtrl::ID_DELETE));
    EXPECT_TRUE(QFileInfo::exists(kept));
    EXPECT_EQ(history->GetItemCount(), rowsBefore - 1);
    EXPECT_TRUE(prompts->m_texts.last().contains(QFileInfo(kept).fileName() + QStringLiteral("\" stays where it is")))
        << prompts->m_texts.last().toStdString();
    QFile::remove(trash);

    // Play opens the recording in the panel's local-file player.
    recorded = RecordedRows(*history);
    ASSERT_FALSE(recorded.empty());
    const QString played = history->GetRowSong(recorded[0])->GetFilePath();
    history->SelectItem(recorded[0]);
    EXPECT_TRUE(history->OnCommand(CSongPlayingListCtrl::ID_PLAY));
    ASSERT_TRUE(kvtest::RunEventsUntil(
        [&] {
            CLocalStream* local = panel->FindLocalStream();
            return local && local->GetCurrentSong().GetFilePath() == played;
        },
        30000))
        << prompts->m_texts.join('\n').toStdString();
}
