// The song lists and the cover worker on real streams: two stations on the loopback Icecast server play through
// the main panel; their songs show in the playing list with state icon and text, a song that ends while recording
// is shown as recorded and goes to the history, the streams dialog lists both and switches, and a stream's song
// finds its cover through the worker the panel gave it, from the local server the services point at.
#include <QtCore/QBuffer>
#include <QtGui/QImage>

#include "mainwindow/songs/playing_dlg.h"
#include "mainwindow/songs/song_history_list_ctrl.h"
#include "media/media_constants.h"
#include "media/song_history.h"
#include "tests/mainwindow/panel/main_dlg_test_support.h"
#include "tests/support/event_loop.h"
#include "tests/support/local_service_hosts.h"
#include "tests/uiframework/ui_test_helpers.h"

using namespace paneltest;

namespace {

class SongListsOnStreams : public MainPanel
{
protected:
    void SetUp() override
    {
        MainPanel::SetUp();
        GetSongHistory().DeleteArrayElements();
    }
    void TearDown() override
    {
        GetSongHistory().DeleteArrayElements();
        MainPanel::TearDown();
    }

    // Both stations' streams, once each plays its first titled song.
    bool StartTwo(CStream*& first, CStream*& second)
    {
        if (!StartServer())
            return false;
        first = Start(QStringLiteral("301"));
        second = Start(QStringLiteral("302"));
        if (!first || !second)
            return false;
        return kvtest::RunEventsUntil(
            [&] {
                return !first->GetCurrentSong().GetTitle().isEmpty() && !second->GetCurrentSong().GetTitle().isEmpty();
            },
            kPlayWaitMs);
    }
};

TEST_F(SongListsOnStreams, PlayingRowsShowTheirStateAndARecordedEndGoesToTheHistory)
{
    CStream* first = nullptr;
    CStream* second = nullptr;
    ASSERT_TRUE(StartTwo(first, second)) << m_log.join(u'\n').toStdString();

    CSongHistoryListCtrl history;
    history.SetUp();
    CSongPlayingListCtrl list;
    list.SetUp();
    list.SetHistoryList(&history);
    list.resize(700, 160);
    // The panel hands its rows the streams' songs in the state it keeps for them.
    CSong one = first->GetCurrentSong();
    one.SetState(media::kSongPlaying);
    // Both stations play the one mount, so their songs would share an ID: the second row gets a song of its own.
    CSong two = second->GetCurrentSong();
    two.SetTitle(QStringLiteral("Other"));
    two.MakeSongID();
    two.SetState(media::kSongPlaying);
    ASSERT_NE(one.GetSongID(), two.GetSongID());
    list.AddSong(first, one);
    list.AddSong(second, two);
    ASSERT_EQ(list.GetItemCount(), 2);
    for (int row = 0; row < 2; ++row) {
        SCOPED_TRACE(row);
        EXPECT_EQ(list.GetItemText(row, CSongPlayingListCtrl::kColArtist), QStringLiteral("Tone"));
        EXPECT_EQ(list.GetItemText(row, CSongPlayingListCtrl::kColStatus), SongStateText(media::kSongPlaying));
        EXPECT_EQ(list.GetItemImage(row), list.GetIconIndex(CSongPlayingListCtrl::GetStateImage(media::kSongPlaying)));
    }
    EXPECT_EQ(list.GetItemText(0, CSongPlayingListCtrl::kColTitle), QStringLiteral("One"));
    EXPECT_EQ(list.GetItemText(1, CSongPlayingListCtrl::kColTitle), QStringLiteral("Other"));
    EXPECT_EQ(list.GetRowStream(0), first);
    EXPECT_EQ(list.GetRowStream(1), second);

    // The first stream records its song, which then ends: the row stays (by the setting) as recorded.
    m_settings.SetLeaveRecordingsInTrackList(true);
    list.UpdateSongState(one, media::kSongRecording);
    EXPECT_EQ(list.GetItemText(0, CSongPlayingListCtrl::kColStatus), SongStateText(media::kSongRecording));
    EXPECT_EQ(list.GetItemImage(0), list.GetIconIndex(CSongPlayingListCtrl::GetStateImage(media::kSongRecording)));
    list.grab().save(kvtest::PicturePath("song_playing_list_recording.png"));
    list.UpdateStateById(one.GetSongID(), media::kSongFinished);
    ASSERT_EQ(list.GetItemCount(), 2);
    EXPECT_EQ(list.GetItemText(0, CSongPlayingListCtrl::kColStatus), SongStateText(media::kSongRecorded));
    EXPECT_EQ(list.GetItemImage(0), list.GetIconIndex(CSongPlayingListCtrl::GetStateImage(media::kSongRecorded)));
    EXPECT_EQ(list.GetRowStream(0), nullptr) << "a kept recorded row lets go of its stream";
    ASSERT_EQ(GetSongHistory().GetSize(), 1);
    EXPECT_EQ(GetSongHistory().GetAt(0)->GetState(), media::kSongRecorded);
    EXPECT_EQ(GetSongHistory().GetAt(0)->GetStationName(), one.GetStationName());

    // Without the setting a recorded end takes the row away; the history shows the newest first.
    m_settings.SetLeaveRecordingsInTrackList(false);
    list.UpdateSongState(two, media::kSongRecording);
    list.UpdateStateById(two.GetSongID(), media::kSongStopped);
    ASSERT_EQ(list.GetItemCount(), 1);
    ASSERT_EQ(history.GetItemCount(), 2);
    EXPECT_EQ(history.GetRowSong(0), GetSongHistory().GetAt(1));
    EXPECT_EQ(history.GetItemText(0, CSongHistoryListCtrl::kHColStatus), SongStateText(media::kSongRecorded));
    history.resize(700, 160);
    history.grab().save(kvtest::PicturePath("song_history_list.png"));
}

TEST_F(SongListsOnStreams, TheStreamsDialogListsBothAndSwitches)
{
    CStream* first = nullptr;
    CStream* second = nullptr;
    ASSERT_TRUE(StartTwo(first, second)) << m_log.join(u'\n').toStdString();
    Panel().MakeCurrent(first, true);

    CPlayingDlg dialog(Panel());
    dialog.OnInitDialog();
    CPlayingListCtrl& list = dialog.GetList();
    ASSERT_EQ(list.GetItemCount(), 2);
    EXPECT_EQ(list.GetRowStream(0), first);
    EXPECT_EQ(list.GetRowStream(1), second);
    EXPECT_EQ(list.GetItemText(1, CSongPlayingListCtrl::kColArtist), QStringLiteral("Tone"));
    dialog.show();
    dialog.grab().save(kvtest::PicturePath("playing_dlg.png"));
    list.SelectItem(1);
    EXPECT_TRUE(kvtest::RunEventsUntil([&] { return Panel().GetCurrentStream() == second; }, 5000));
}

QByteArray PngBytes()
{
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::blue);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return buffer.data();
}

TEST_F(SongListsOnStreams, APanelStreamFindsItsSongsCoverThroughTheServicesSettings)
{
    kvtest::CLocalHttpServer services;
    const QString page =
        QStringLiteral("<?xml version=\"1.0\"?><ItemSearchResponse><Items><Item><DetailPageURL>%1</DetailPageURL>"
                       "<MediumImage><URL>%2</URL></MediumImage><ItemAttributes><Artist>Tone</Artist>"
                       "<Title>Tones &amp; More</Title></ItemAttributes></Item></Items></ItemSearchResponse>")
            .arg(services.Url(QStringLiteral("/detail")), services.Url(QStringLiteral("/img/cover.png")));
    services.Route("/onca/xml", kvtest::CHttpReply::Text(page.toUtf8(), "text/xml"));
    services.Route("/img/cover.png", kvtest::CHttpReply::Text(PngBytes(), "image/png"));
    ASSERT_TRUE(kvtest::PointServiceHostsAt(services));
    ASSERT_TRUE(StartServer());
    CStream* stream = Start(QStringLiteral("303"));
    ASSERT_TRUE(stream);
    ASSERT_TRUE(stream->GetAlbumCoverWorker()) << "the panel gives its streams a cover worker";

    ASSERT_TRUE(kvtest::RunEventsUntil([&] { return !stream->GetCurrentSong().GetCoverArt().isEmpty(); }, kPlayWaitMs))
        << m_log.join(u'\n').toStdString();
    const CSong song = stream->GetCurrentSong();
    EXPECT_EQ(song.GetAlbum(), QStringLiteral("Tones & More"));
    EXPECT_TRUE(song.GetCoverArt().endsWith(QStringLiteral(".png"))) << song.GetCoverArt().toStdString();
    EXPECT_FALSE(QImage(song.GetCoverArt()).isNull());
    const std::vector<kvtest::CHttpRequestRecord> asked = services.Requests();
    ASSERT_FALSE(asked.empty());
    EXPECT_TRUE(asked.front().target.startsWith("/onca/xml?")) << asked.front().target.toStdString();
    EXPECT_TRUE(asked.front().target.contains("Keywords=Tone")) << asked.front().target.toStdString();
    EXPECT_TRUE(kvtest::RunEventsUntil([&] { return Panel().GetNowPlaying().m_pictureFile == song.GetCoverArt(); }))
        << "the current stream's cover is shown";
}

} // namespace
