// The main panel's song list, transport buttons, time labels and play button, with stations of the loopback
// Icecast server in a real SQLite station file and music files made by lame.
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtWidgets/QSlider>

#include "audio/local_stream.h"
#include "mainwindow/playlist/play_list_ctrl.h"
#include "mainwindow/recordings/recordings_list_ctrl.h"
#include "mainwindow/songs/song_playing_list_ctrl.h"
#include "mainwindow/stations/stations_list_ctrl.h"
#include "media/media_constants.h"
#include "media/song_history.h"
#include "stations/db_stations.h"
#include "tests/mainwindow/panel/main_dlg_test_support.h"
#include "tests/support/event_loop.h"
#include "uiframework/controls/app_button.h"
#include "uiframework/controls/ox_static.h"

using namespace paneltest;
using streams::StreamText;

namespace {

class MainPanelControls : public MainPanel
{
protected:
    CSongPlayingListCtrl& SongList() { return *Panel().GetSongList(); }

    QString SongCell(int row, int column) { return SongList().GetItemText(row, column); }

    // A tagged MP3 of the tests' tone maker, copied to `path`.
    static QString TaggedMp3(const QString& path, const QString& artist, const QString& title)
    {
        const QString made =
            CIcecastFixture::Shared()->MakeMp3(QFileInfo(path).fileName(), 20, 440, 128, artist, title);
        QDir().mkpath(QFileInfo(path).path());
        QFile::remove(path);
        EXPECT_TRUE(QFile::copy(made, path)) << made.toStdString();
        return path;
    }

    CAppFlatButton& Button(int command)
    {
        CAppFlatButton* button = Panel().GetPanelButton(command);
        EXPECT_TRUE(button) << command;
        return *button;
    }

    bool Shown(int command) { return Button(command).isVisibleTo(&Panel()); }
};

} // namespace

// A stream's song gets a row with its state; the row follows the stream's states and leaves for the song history
// when the song ends. Every open stream's songs are listed, and a row never keeps a stream that has gone.
TEST_F(MainPanelControls, TheSongListShowsTheStreamsSongsUntilTheyEnd)
{
    ASSERT_TRUE(StartServer());
    CStream* stream = Start(QStringLiteral("101"));
    ASSERT_TRUE(stream);
    ASSERT_TRUE(kvtest::RunEventsUntil([&] { return SongList().GetItemCount() > 0; }, kPlayWaitMs))
        << m_log.join(u'\n').toStdString();
    EXPECT_EQ(SongCell(0, CSongPlayingListCtrl::kColArtist), QStringLiteral("Tone"));
    EXPECT_EQ(SongCell(0, CSongPlayingListCtrl::kColTitle), QStringLiteral("One"));
    EXPECT_EQ(SongCell(0, CSongPlayingListCtrl::kColStatus), SongStateText(media::kSongPlaying));
    EXPECT_EQ(SongList().GetRowStream(0), stream);

    const win::HWND panel = Panel().GetSafeHwnd();
    win::SendMessage(panel, StreamMsg::UM_STREAM_STALLED, W(stream), 0);
    EXPECT_EQ(SongCell(0, CSongPlayingListCtrl::kColStatus), SongStateText(media::kSongStalled));
    win::SendMessage(panel, StreamMsg::UM_STREAM_STALLED, W(stream), 1);
    EXPECT_EQ(SongCell(0, CSongPlayingListCtrl::kColStatus), SongStateText(media::kSongPlaying));

    win::SendMessage(panel, StreamMsg::UM_SONG_FINISHED, W(stream), 1);
    EXPECT_EQ(SongList().GetItemCount(), 0);
    const CSongs& history = GetSongHistory();
    ASSERT_FALSE(history.IsEmpty());
    EXPECT_EQ(history[history.GetSize() - 1]->GetTitle(), QStringLiteral("One"));
    EXPECT_EQ(history[history.GetSize() - 1]->GetState(), media::kSongSkipped);

    // A second station's song is listed beside the first's; when its stream goes, its row keeps no pointer to it.
    CStream* second = Start(QStringLiteral("102"));
    ASSERT_TRUE(second);
    ASSERT_TRUE(kvtest::RunEventsUntil([&] { return SongList().GetItemCount() > 0; }, kPlayWaitMs));
    const int row = SongList().GetItemCount() - 1;
    ASSERT_EQ(SongList().GetRowStream(row), second);
    Panel().RemoveStream(second, false);
    EXPECT_EQ(SongList().GetRowStream(row), nullptr);
}

// Local files: each played file has its own row (files without an ID of their own are told apart by their path),
// and the file played before it leaves the list without entering the song history.
TEST_F(MainPanelControls, LocalFilesGetARowEachAndTheirOwnFields)
{
    ASSERT_TRUE(CIcecastFixture::Shared());
    // As the playlist view hands a song over: its tags read.
    CSong first;
    first.SetFilePath(TaggedMp3(m_dir.filePath(QStringLiteral("first.mp3")), QStringLiteral("A"), QStringLiteral("T")));
    first.SetArtist(QStringLiteral("A"));
    first.SetTitle(QStringLiteral("T"));
    const int historyBefore = GetSongHistory().GetSize();
    m_settings.SetShowRecordingButton(true);
    ASSERT_TRUE(Panel().PlaySong(first, true));
    ASSERT_EQ(SongList().GetItemCount(), 1);
    EXPECT_NE(SongList().GetRowSongId(0), 0);

    const CNowPlaying& shown = Panel().GetNowPlaying();
    EXPECT_EQ(shown.Field(CNowPlaying::kFieldArtist), QStringLiteral("A - T"));
    EXPECT_EQ(shown.Field(CNowPlaying::kFieldBitrate), QStringLiteral("128 kbps"));
    EXPECT_EQ(shown.Field(CNowPlaying::kFieldStation), QStringLiteral("first.mp3"));
    EXPECT_EQ(shown.Field(CNowPlaying::kFieldSampleRate), QStringLiteral("44100Hz"));
    // A file pauses and skips; it is never recorded, whatever the settings show for streams.
    EXPECT_TRUE(Shown(PanelMsg::ID_PAUSE));
    EXPECT_TRUE(Shown(PanelMsg::ID_SKIP));
    EXPECT_FALSE(Shown(PanelMsg::ID_RECORD));
    EXPECT_TRUE(Panel().GetPositionSlider()->isVisibleTo(&Panel()));

    CSong second;
    second.SetFilePath(TaggedMp3(m_dir.filePath(QStringLiteral("second.mp3")), QString(), QString()));
    ASSERT_TRUE(Panel().PlaySong(second, true));
    ASSERT_EQ(SongList().GetItemCount(), 1);
    EXPECT_EQ(SongCell(0, CSongPlayingListCtrl::kColName), QStringLiteral("second.mp3"));
    EXPECT_EQ(GetSongHistory().GetSize(), historyBefore);

    // The pause button pauses and offers to resume, then resumes.
    auto* local = dynamic_cast<CLocalStream*>(Panel().GetCurrentStream());
    ASSERT_TRUE(local);
    Button(PanelMsg::ID_PAUSE).click();
    EXPECT_TRUE(local->IsPausedNow());
    EXPECT_EQ(Button(PanelMsg::ID_PAUSE).GetTooltipText(), StreamText(QStringLiteral("L_TT_RESUME_PLAYING")));
    Button(PanelMsg::ID_PAUSE).click();
    EXPECT_FALSE(local->IsPausedNow());
    EXPECT_EQ(Button(PanelMsg::ID_PAUSE).GetTooltipText(), StreamText(QStringLiteral("L_TT_PAUSE_PLAYING")));

    // Stop closes the file: its row goes and the file-only buttons hide.
    Button(PanelMsg::ID_STOP).click();
    EXPECT_EQ(Panel().GetStreamCount(), 0);
    EXPECT_EQ(SongList().GetItemCount(), 0);
    EXPECT_FALSE(Shown(PanelMsg::ID_PAUSE));
    EXPECT_FALSE(Panel().GetPositionSlider()->isVisibleTo(&Panel()));
}

// The buttons of a radio stream: mute toggles and shows it, the record button shows only when the settings ask
// for it and shows the recording, the labels show the stream's counters, stop closes it.
TEST_F(MainPanelControls, TheTransportButtonsActOnTheCurrentStreamAndShowItsState)
{
    m_settings.SetRecordButtonAction(2);
    EXPECT_EQ(Button(PanelMsg::ID_RECORD).GetTooltipText(), StreamText(QStringLiteral("ID_RECORD_CONTINOUSLY")));
    EXPECT_EQ(Button(PanelMsg::ID_PLAY).GetTooltipText(), StreamText(QStringLiteral("ID_STATION_PLAY")));
    for (const int command : {PanelMsg::ID_PLAY, PanelMsg::ID_STOP, PanelMsg::ID_MUTE})
        EXPECT_TRUE(Shown(command)) << command;
    for (const int command : {PanelMsg::ID_PAUSE, PanelMsg::ID_SKIP, PanelMsg::ID_RECORD})
        EXPECT_FALSE(Shown(command)) << command;
    EXPECT_EQ(Panel().GetPanelButton(PanelMsg::ID_OPEN_PICTURE), nullptr);

    Button(PanelMsg::ID_MUTE).click();
    EXPECT_TRUE(Panel().IsMuted());
    EXPECT_EQ(Button(PanelMsg::ID_MUTE).GetCheckState(), 1);
    Button(PanelMsg::ID_MUTE).click();
    EXPECT_FALSE(Panel().IsMuted());
    EXPECT_EQ(Button(PanelMsg::ID_MUTE).GetCheckState(), 0);

    ASSERT_TRUE(StartServer());
    m_settings.SetShowRecordingButton(true);
    CStream* stream = Start(QStringLiteral("201"));
    ASSERT_TRUE(stream);
    ASSERT_EQ(Panel().RefreshNowPlaying(false), 1);
    EXPECT_TRUE(Shown(PanelMsg::ID_RECORD));
    EXPECT_FALSE(Shown(PanelMsg::ID_PAUSE)) << "a radio stream does not pause";
    win::SendMessage(Panel().GetSafeHwnd(), StreamMsg::UM_RECORDING_STARTED, W(stream), 0);
    EXPECT_EQ(Button(PanelMsg::ID_RECORD).GetCheckState(), 1);

    ASSERT_TRUE(kvtest::RunEventsUntil(
        [&] {
            win::SendMessage(Panel().GetSafeHwnd(), StreamMsg::UM_STREAM_COUNTERS, W(stream), 0);
            return !Panel().GetPlayedText().isEmpty();
        },
        kPlayWaitMs));
    EXPECT_EQ(Panel().GetPlayedLabel()->text(), Panel().GetPlayedText());
    EXPECT_EQ(Panel().GetRecordedLabel()->text(), Panel().GetRecordedText());

    Button(PanelMsg::ID_STOP).click();
    EXPECT_EQ(Panel().GetStreamCount(), 0);
    EXPECT_EQ(Button(PanelMsg::ID_RECORD).GetCheckState(), 0);
}

// Play starts the stations selected in the stations list in their order; nothing selected is said.
TEST_F(MainPanelControls, PlayStartsTheSelectedStationsInOrder)
{
    ASSERT_TRUE(StartServer());
    CStation one = Station(QString(), MountUrl());
    one.m_name = QStringLiteral("Loop One");
    CreateStationDatabase(one);
    CStation two = Station(QStringLiteral("loop-two"), MountUrl());
    two.m_name = QStringLiteral("Loop Two");
    ASSERT_TRUE(CStationsRecordSet().AddStation(two, false, false));

    CStationsListCtrl& list = *Panel().GetStationsList();
    ASSERT_TRUE(Panel().SearchStations(PanelMsg::kSearchName, QStringLiteral("Loop"), 0, 0));
    ASSERT_TRUE(kvtest::RunEventsUntil([&] { return list.GetItemCount() == 2; }));

    Button(PanelMsg::ID_PLAY).click();
    EXPECT_EQ(m_prompts->m_lines,
              QStringList{QStringLiteral("box: ") + StreamText(QStringLiteral("L_MESS_NO_STATION_SELECTED"))});
    EXPECT_EQ(Panel().GetStreamCount(), 0);

    list.SelectItem(0);
    list.SelectItem(1);
    const QString firstId = list.GetStationAt(0)->GetID();
    const QString secondId = list.GetStationAt(1)->GetID();
    Button(PanelMsg::ID_PLAY).click();
    ASSERT_TRUE(kvtest::RunEventsUntil([&] { return Panel().GetStreamCount() == 2; }, kPlayWaitMs))
        << m_log.join(u'\n').toStdString();
    std::vector<CStream*> streams;
    Panel().GetStreams(streams);
    EXPECT_EQ(streams[0]->GetStation().GetID(), firstId);
    EXPECT_EQ(streams[1]->GetStation().GetID(), secondId);
}

// In the playlist view and the recordings list, play opens the selected file.
TEST_F(MainPanelControls, PlayOpensTheFileSelectedInTheFileViews)
{
    ASSERT_TRUE(CIcecastFixture::Shared());
    const QString song =
        TaggedMp3(m_dir.filePath(QStringLiteral("list.mp3")), QStringLiteral("L"), QStringLiteral("S"));
    ASSERT_TRUE(Panel().OpenLocalFile(song));
    CPlayListCtrl* playlist = Panel().FindPlaylistView();
    ASSERT_TRUE(playlist);
    ASSERT_EQ(Panel().GetCurrentView(), static_cast<QWidget*>(playlist));
    ASSERT_GT(playlist->GetItemCount(), 0);
    playlist->SelectItem(0);
    win::SendMessage(Panel().GetSafeHwnd(), win::WM_COMMAND, PanelMsg::ID_PLAY, 0);
    auto* local = dynamic_cast<CLocalStream*>(Panel().GetCurrentStream());
    ASSERT_TRUE(local);
    EXPECT_EQ(local->GetCurrentSong().GetFilePath(), song);
    Panel().CloseCurrentStream();

    const QString recording =
        TaggedMp3(m_dir.filePath(QStringLiteral("rec/Jazz/recorded.mp3")), QStringLiteral("R"), QStringLiteral("S"));
    win::SendMessage(Panel().GetSafeHwnd(), PanelMsg::UM_SHOW_VIEW, 0, 38, QStringLiteral("Jazz"));
    CRecordingsListCtrl* recordings = Panel().FindRecordingsList();
    ASSERT_TRUE(recordings);
    ASSERT_EQ(recordings->GetItemCount(), 1);
    recordings->SelectItem(0);
    win::SendMessage(Panel().GetSafeHwnd(), win::WM_COMMAND, PanelMsg::ID_PLAY, 0);
    local = dynamic_cast<CLocalStream*>(Panel().GetCurrentStream());
    ASSERT_TRUE(local);
    EXPECT_EQ(QFileInfo(local->GetCurrentSong().GetFilePath()).canonicalFilePath(),
              QFileInfo(recording).canonicalFilePath());
}
