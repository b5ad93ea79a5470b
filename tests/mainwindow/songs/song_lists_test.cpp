// The playing-songs list and the song history: ended songs move to the history (recorded ones shown as recorded,
// kept by setting), local files never do, and the history keeps its newest 200 songs with rows that always point
// at a live song of the history.
#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include "audio/stream_services.h"
#include "core/settings/app_settings.h"
#include "mainwindow/main_dlg_messages.h"
#include "mainwindow/songs/playing_dlg.h"
#include "mainwindow/songs/song_history_list_ctrl.h"
#include "media/media_constants.h"
#include "media/song.h"
#include "media/song_history.h"
#include "platform/win/message_target.h"
#include "tests/support/event_loop.h"
#include "uiframework/lists/ui_od_list_tree_view.h"

namespace {

// The ID is made after artist, title and station name are set, and the tests find rows by that ID.
// Two calls with the same n give the same three texts, so they stand for one song played twice; a
// new n gives a song of its own.
CSong Song(int n, int state, bool fileBacked = false)
{
    CSong song;
    song.SetArtist(QStringLiteral("Artist %1").arg(n));
    song.SetTitle(QStringLiteral("Title %1").arg(n));
    song.SetStationName(QStringLiteral("Jazz \"FM\""));
    song.MakeSongID();
    song.SetState(state);
    song.SetFileBacked(fileBacked);
    return song;
}

// Joins a playing list to a history list, so that a song ended in the first turns up in the
// second. The song history and the stream settings are reached through global accessors and
// outlast a single test, so both are reset before and after each one.
class SongLists : public testing::Test
{
protected:
    void SetUp() override
    {
        GetSongHistory().DeleteArrayElements();
        streams::StreamSettings().SetLeaveRecordingsInTrackList(false);
        m_playing.SetUp();
        m_history.SetUp();
        m_playing.SetHistoryList(&m_history);
    }
    void TearDown() override
    {
        // The rows go first because they point at songs inside the history; emptying the history
        // before them would leave rows pointing at deleted songs.
        m_history.DeleteAllItems();
        GetSongHistory().DeleteArrayElements();
        streams::StreamSettings().SetLeaveRecordingsInTrackList(false);
    }

    // Every history row points at a song of the history, and rows run newest first.
    void ExpectRowsMatchHistory()
    {
        // The history is stored oldest first and shown newest first: with 3 songs, row 0 must be
        // the song at index 2 and row 2 the one at index 0. Pointers are compared, so an equal
        // copy would not pass. The check suits only histories without repeated songs, since a
        // repeated song has fewer rows than entries.
        const CSongs& history = GetSongHistory();
        ASSERT_EQ(m_history.GetItemCount(), history.GetSize());
        for (int row = 0; row < m_history.GetItemCount(); ++row) {
            EXPECT_EQ(m_history.GetRowSong(row), history.GetAt(history.GetSize() - 1 - row)) << row;
            EXPECT_EQ(m_history.GetItemText(row, CSongHistoryListCtrl::kHColArtist),
                      history.GetAt(history.GetSize() - 1 - row)->GetArtist());
        }
    }

    CSongPlayingListCtrl m_playing;
    CSongHistoryListCtrl m_history;
};

// Each case adds one row, ends its song through UpdateSongState, then checks the playing list, the
// stored song and the history rows. The history is not emptied between cases, so sizes are
// measured against the count taken before the song was added.
TEST_F(SongLists, EndedSongsLeaveThePlayingListForTheHistory)
{
    const struct
    {
        int rowState;
        int endedState;
        bool leaveRecordings;
        bool fileBacked;
        bool rowKept;
        int storedState; // 0: not in the history
        const char* why;
    } cases[] = {
        {media::kSongPlaying, media::kSongFinished, false, false, false, media::kSongFinished, "a song heard to its end"},
        {media::kSongPlaying, media::kSongSkipped, true, false, false, media::kSongSkipped, "the setting is for recordings"},
        {media::kSongRecording, media::kSongFinished, false, false, false, media::kSongRecorded,
         "a recording ends recorded whatever ended it"},
        {media::kSongRecording, media::kSongStopped, true, false, true, media::kSongRecorded,
         "a recording may stay listed"},
        {media::kSongPlaying, media::kSongFinished, false, true, false, 0, "local files never enter the history"},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        streams::StreamSettings().SetLeaveRecordingsInTrackList(c.leaveRecordings);
        // A fresh number per case keeps the songs distinct, which ExpectRowsMatchHistory needs to
        // find one row per stored song.
        const CSong song = Song(++n, c.rowState, c.fileBacked);
        const int before = GetSongHistory().GetSize();
        m_playing.AddSong(nullptr, song);
        // Row 0 is certain because every case leaves the playing list empty.
        ASSERT_EQ(m_playing.FindRowById(song.GetSongID()), 0);
        EXPECT_EQ(m_playing.GetItemText(0, CSongPlayingListCtrl::kColStatus), SongStateText(c.rowState));

        m_playing.UpdateSongState(song, c.endedState);
        const int row = m_playing.FindRowById(song.GetSongID());
        // FindRowById gives a negative number when the song has no row.
        EXPECT_EQ(row >= 0, c.rowKept);
        if (row >= 0) {
            EXPECT_EQ(m_playing.GetRowData(row)->m_state, media::kSongRecorded);
            EXPECT_EQ(m_playing.GetItemText(row, CSongPlayingListCtrl::kColStatus),
                      SongStateText(media::kSongRecorded));
            EXPECT_EQ(m_playing.GetRowData(row)->m_song, nullptr) << "the song went to the history";
            // Removes the row the setting kept, so the next case starts from an empty list and the
            // final count can be 0.
            m_playing.DeleteItem(row);
        }
        if (c.storedState) {
            ASSERT_EQ(GetSongHistory().GetSize(), before + 1);
            // New songs are appended, so the size before the end is the index of the new one: with
            // 2 songs stored before, it sits at index 2.
            EXPECT_EQ(GetSongHistory().GetAt(before)->GetState(), c.storedState);
            EXPECT_TRUE(GetSongHistory().GetAt(before)->GetTimeHeard().isValid());
        } else {
            EXPECT_EQ(GetSongHistory().GetSize(), before);
        }
        ExpectRowsMatchHistory();
    }
    EXPECT_EQ(m_playing.GetItemCount(), 0);
}

// 205 songs end in turn, so the first five fall out: index 0 then holds Artist 6, while row 0
// shows Artist 205. The rows of dropped songs must go too, or they would point at songs the
// history no longer has.
TEST_F(SongLists, HistoryKeepsTheNewest200AndDropsTheirRowsFirst)
{
    for (int n = 1; n <= 205; ++n) {
        const CSong song = Song(n, media::kSongPlaying);
        m_playing.AddSong(nullptr, song);
        m_playing.UpdateStateById(song.GetSongID(), media::kSongFinished);
    }
    ASSERT_EQ(GetSongHistory().GetSize(), media::kMaxHistorySongs);
    EXPECT_EQ(GetSongHistory().GetAt(0)->GetArtist(), QStringLiteral("Artist 6"));
    EXPECT_EQ(m_history.GetItemText(0, CSongHistoryListCtrl::kHColArtist), QStringLiteral("Artist 205"));
    ExpectRowsMatchHistory();

    // Clearing the list keeps the history; a refill shows it again.
    m_history.DeleteAllItems();
    EXPECT_EQ(GetSongHistory().GetSize(), media::kMaxHistorySongs);
    m_history.RefillHistory();
    ExpectRowsMatchHistory();
}

// A song heard twice keeps one history row, and the row shows the later play with the length the list counted.
TEST_F(SongLists, ASongHeardTwiceShowsItsLaterPlayAndItsLength)
{
    // Both rounds build the same song, first heard for 65 seconds and then for 125. The times
    // heard are moved ahead by the same amounts, which puts the second play about a minute after
    // the first; the loop alone would end both at nearly the same moment.
    for (const int seconds : {65, 125}) {
        const CSong song = Song(1, media::kSongPlaying);
        m_playing.AddSong(nullptr, song);
        m_playing.UpdateElapsed(song.GetSongID(), seconds);
        m_playing.UpdateStateById(song.GetSongID(), media::kSongFinished);
        // The two plays end at different times heard.
        GetSongHistory()
            .GetAt(GetSongHistory().GetSize() - 1)
            ->SetTimeHeard(QDateTime::currentDateTime().addSecs(seconds));
    }
    // The times heard were changed after the rows were made, so the list is rebuilt from the
    // history before it is checked.
    m_history.RefillHistory();
    ASSERT_EQ(GetSongHistory().GetSize(), 2);
    ASSERT_EQ(m_history.GetItemCount(), 1);
    // Both plays stay stored, but the single row points at the later one, index 1, whose 125
    // seconds read 02:05.
    EXPECT_EQ(m_history.GetRowSong(0), GetSongHistory().GetAt(1));
    EXPECT_EQ(m_history.GetItemText(0, CSongHistoryListCtrl::kHColDuration), QStringLiteral("02:05"));
}

TEST_F(SongLists, ElapsedAndStoppedRows)
{
    // Hours appear only from 3600 seconds on: 3599 still reads 59:59, and 36061 is ten hours, one
    // minute and one second.
    const struct
    {
        int seconds;
        const char* text;
    } times[] = {{0, "00:00"}, {59, "00:59"}, {3599, "59:59"}, {3600, "01:00:00"}, {36061, "10:01:01"}};
    for (const auto& t : times)
        EXPECT_EQ(CSongPlayingListCtrl::ElapsedText(t.seconds), QString::fromLatin1(t.text)) << t.seconds;

    const CSong playing = Song(1, media::kSongPlaying);
    const CSong recording = Song(2, media::kSongRecording);
    m_playing.AddSong(nullptr, playing);
    m_playing.AddSong(nullptr, recording);
    m_playing.UpdateElapsed(playing.GetSongID(), 61);
    EXPECT_EQ(m_playing.GetItemText(m_playing.FindRowById(playing.GetSongID()), CSongPlayingListCtrl::kColDuration),
              QStringLiteral("01:01"));
    // Only the playing row turns to stopped; the recording row keeps its state, and neither song
    // is moved to the history.
    m_playing.MarkAllStopped();
    EXPECT_EQ(m_playing.GetRowData(m_playing.FindRowById(playing.GetSongID()))->m_state, media::kSongStopped);
    EXPECT_EQ(m_playing.GetRowData(m_playing.FindRowById(recording.GetSongID()))->m_state, media::kSongRecording);
    EXPECT_EQ(GetSongHistory().GetSize(), 0) << "stopping a row is not an end of its song";
}

} // namespace

namespace {

// Stands in for the panel's window: it keeps the number and wParam of each message in order of
// arrival, so the last entry is the newest one.
class CPanelTarget : public win::CMessageTarget
{
public:
    std::vector<std::pair<win::UINT, win::WPARAM>> m_messages;

protected:
    win::LRESULT WindowProc(const win::Message& msg) override
    {
        m_messages.emplace_back(msg.message, msg.wParam);
        return 0;
    }
};

// The list knows its panel only by window handle and reports a selection as a message whose wParam
// is the address of the row's stream. Activation also runs the callback, which selection alone
// must not do.
TEST(PlayingList, SelectionTellsThePanelWhichStreamAndActivationCloses)
{
    CPanelTarget panel;
    CPlayingListCtrl list;
    list.SetUp();
    list.SetPanel(panel.GetSafeHwnd());
    bool activated = false;
    list.SetOnActivated([&] { activated = true; });
    // A width of 0 hides the column, so this list shows neither duration nor status.
    EXPECT_EQ(list.GetColumnWidth(CSongPlayingListCtrl::kColDuration), 0);
    EXPECT_EQ(list.GetColumnWidth(CSongPlayingListCtrl::kColStatus), 0);
    // The rows' streams are only handed on as addresses, never used here.
    int streams[2];
    list.AddSong(reinterpret_cast<CStream*>(&streams[0]), Song(1, media::kSongPlaying));
    list.AddSong(reinterpret_cast<CStream*>(&streams[1]), Song(2, media::kSongRecording));
    list.SelectItem(1);
    // Events are run until the message arrives, so the test does not depend on it being delivered
    // inside SelectItem.
    ASSERT_TRUE(kvtest::RunEventsUntil([&] { return !panel.m_messages.empty(); }));
    EXPECT_EQ(panel.m_messages.back().first, PanelMsg::UM_SELECT_STREAM);
    EXPECT_EQ(panel.m_messages.back().second, reinterpret_cast<win::WPARAM>(&streams[1]));
    EXPECT_FALSE(activated);
    // Activation (Enter on the selected row) selects and closes.
    list.SelectItem(0);
    // The key goes to the inner tree view, which handles the keyboard for the list. Once the
    // callback has run, the newest message must name the first row's stream.
    QTest::keyClick(list.GetTreeView(), Qt::Key_Return);
    ASSERT_TRUE(kvtest::RunEventsUntil([&] { return activated; }));
    EXPECT_EQ(panel.m_messages.back().second, reinterpret_cast<win::WPARAM>(&streams[0]));
}

} // namespace
