// The main panel's layout with the shipped catalogue in real SQLite files: a genre chosen in the tree fills the
// stations list, the splitter bars move their windows and come back where they were after a restart, the song
// list's height keeps its limits, and pictures of the whole panel are left under the build folder.
#include <QtGui/QMouseEvent>
#include <QtWidgets/QApplication>

#include "audio/stream.h"
#include "mainwindow/navtree/genre_tree_ctrl.h"
#include "mainwindow/panel/kv_streamer_image_display.h"
#include "mainwindow/playlist/play_list_ctrl.h"
#include "mainwindow/songs/song_playing_list_ctrl.h"
#include "mainwindow/stations/stations_list_ctrl.h"
#include "stations/station_database_setup.h"
#include "tests/mainwindow/panel/main_dlg_test_support.h"
#include "tests/support/event_loop.h"
#include "tests/support/shipped_catalogue.h"
#include "tests/support/test_mp3.h"
#include "tests/uiframework/ui_test_helpers.h"
#include "uiframework/controls/app_button.h"
#include "uiframework/controls/ox_static.h"
#include "uiframework/ui_app.h"

using namespace paneltest;
using namespace navtree;

namespace {

const QSize kPanelSize(900, 620);

class MainPanelLayout : public MainPanel
{
protected:
    void SetUp() override
    {
        MainPanel::SetUp();
        ASSERT_NO_FATAL_FAILURE(kvtest::PrepareShippedCatalogue([this](const QString& text) { m_log << text; }));
    }

    // A panel that had `size` before it was set up, as the main view gives it one.
    CMainDlg& MakePanel(const QSize& size = kPanelSize)
    {
        m_panel = std::make_unique<CMainDlg>();
        m_panel->resize(size);
        m_panel->OnInitDialog();
        return *m_panel;
    }

    // A press on `from`, a move to `to` with the button held and the release there, as the panel gets them.
    void Drag(const QPoint& from, const QPoint& to)
    {
        CMainDlg& panel = *m_panel;
        QMouseEvent press(QEvent::MouseButtonPress, from, panel.mapToGlobal(from), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QApplication::sendEvent(&panel, &press);
        QMouseEvent move(QEvent::MouseMove, to, panel.mapToGlobal(to), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&panel, &move);
        QMouseEvent release(QEvent::MouseButtonRelease, to, panel.mapToGlobal(to), Qt::LeftButton, Qt::NoButton,
                            Qt::NoModifier);
        QApplication::sendEvent(&panel, &release);
    }

    // A drag of a bar whose far edge (right or bottom) ends `delta` pixels on: that edge follows the pointer.
    void DragBar(CMainDlg::ESplitter which, int delta)
    {
        const CPanelSplitter& splitter = m_panel->GetSplitter(which);
        const QRect bar = splitter.GetBar();
        const QPoint from = bar.topLeft() + QPoint(1, 1);
        const bool vertical = splitter.GetKind() == CPanelSplitter::kVertical;
        Drag(from, vertical ? QPoint(bar.right() + 1 + delta, from.y()) : QPoint(from.x(), bar.bottom() + 1 + delta));
    }

    struct CPlaces
    {
        QRect tree, list, picture, songs;
        bool operator==(const CPlaces&) const = default;
    };
    CPlaces Places() const
    {
        return {m_panel->GetGenreTree()->geometry(), m_panel->GetStationsList()->geometry(),
                m_panel->GetPictureDisplay()->geometry(), m_panel->GetSongList()->geometry()};
    }

    // Jazz chosen in the tree, as a click would choose it; the list filled from the catalogue.
    void ChooseGenre(const QString& genre)
    {
        CGenreTreeCtrl& tree = *m_panel->GetGenreTree();
        HTREEITEM genres = tree.GetFixedNode(kKindGenres);
        ASSERT_TRUE(genres);
        tree.Expand(genres, tree::TVE_EXPAND);
        HTREEITEM node = nullptr;
        for (HTREEITEM child = tree.GetChildItem(genres); child && !node; child = tree.GetNextSiblingItem(child)) {
            if (child->text == genre)
                node = child;
        }
        ASSERT_TRUE(node) << genre.toStdString();
        tree.SelectItem(node);
        ASSERT_TRUE(kvtest::RunEventsUntil([this] { return m_panel->GetStationsList()->GetItemCount() > 0; }));
    }

    CUIApp m_app; // the profile is the application's
};

} // namespace

TEST_F(MainPanelLayout, AGenreChosenInTheTreeFillsTheStationsList)
{
    CMainDlg& panel = MakePanel();
    win::SendMessage(panel.GetSafeHwnd(), PanelMsg::UM_SHOW_VIEW, 0, 23);
    ASSERT_FALSE(panel.GetGenreTree()->isVisibleTo(&panel));
    win::SendMessage(panel.GetSafeHwnd(), PanelMsg::UM_SHOW_VIEW, 0, 12);
    ChooseGenre(QStringLiteral("Jazz"));
    CStationsListCtrl& list = *panel.GetStationsList();
    EXPECT_EQ(panel.GetCurrentView(), static_cast<QWidget*>(&list));
    EXPECT_TRUE(panel.GetGenreTree()->isVisibleTo(&panel));
    for (int row = 0; row < list.GetItemCount(); ++row) {
        const CStation* station = list.GetStationAt(row);
        ASSERT_TRUE(station);
        EXPECT_TRUE(station->m_genre.contains(QStringLiteral("Jazz"), Qt::CaseInsensitive))
            << station->m_genre.toStdString();
    }
}

// Each bar moves the windows on both of its sides; the offsets are kept and a new panel puts every window back
// where the drags left it.
TEST_F(MainPanelLayout, SplitterDragsMoveTheirWindowsAndSurviveARestart)
{
    MakePanel();
    const CPlaces before = Places();

    DragBar(CMainDlg::kTreeSplitter, 60);
    CPlaces after = Places();
    EXPECT_EQ(after.tree, before.tree.adjusted(0, 0, 60, 0));
    EXPECT_EQ(after.list, before.list.adjusted(60, 0, 0, 0));

    DragBar(CMainDlg::kSongListSplitter, 40);
    after = Places();
    EXPECT_EQ(after.tree.height(), before.tree.height() + 40);
    EXPECT_EQ(after.list.height(), before.list.height() + 40);
    EXPECT_EQ(after.songs, before.songs.translated(0, 40));
    EXPECT_EQ(after.picture.top(), before.picture.top() + 40);
    // The picture's bar went down with the picture: it is grabbed where it is seen.
    EXPECT_EQ(m_panel->GetSplitter(CMainDlg::kPictureSplitter).GetBar().top(), after.picture.top());

    DragBar(CMainDlg::kPictureSplitter, -30);
    after = Places();
    EXPECT_EQ(after.picture.width(), before.picture.width() - 30);
    EXPECT_EQ(after.songs.left(), before.songs.left() - 30);

    // Out of the panel: refused, nothing moves.
    DragBar(CMainDlg::kTreeSplitter, -2000);
    EXPECT_EQ(Places(), after);

    EXPECT_EQ(m_settings.GetTreeOffset(), 60);
    EXPECT_EQ(m_settings.GetHorzOffset(), 40);
    EXPECT_EQ(m_settings.GetLogoOffset(), -30);
    EXPECT_TRUE(m_panel->IsLayoutChanged());

    m_panel.reset();
    MakePanel();
    EXPECT_EQ(Places(), after);
    EXPECT_EQ(m_panel->GetSplitter(CMainDlg::kTreeSplitter).GetOffset(), 60);
}

// A drag after the panel was made wider starts from where the anchors put the windows, not from where the bar
// left them before.
TEST_F(MainPanelLayout, ADragAfterAResizeKeepsTheNewWidth)
{
    CMainDlg& panel = MakePanel();
    panel.show();
    panel.resize(kPanelSize + QSize(200, 0));
    ASSERT_TRUE(kvtest::RunEventsUntil([&] { return panel.GetStationsList()->geometry().right() > 1000; }));
    const QRect list = panel.GetStationsList()->geometry();
    DragBar(CMainDlg::kTreeSplitter, 50);
    EXPECT_EQ(panel.GetStationsList()->geometry(), list.adjusted(50, 0, 0, 0));
    const QRect songs = panel.GetSongList()->geometry();
    DragBar(CMainDlg::kSongListSplitter, 20);
    EXPECT_EQ(panel.GetSongList()->geometry(), songs.translated(0, 20));
}

TEST_F(MainPanelLayout, SongListHeightKeepsItsLimitsAndIsStoredOnlyWhenAsked)
{
    CMainDlg& panel = MakePanel();
    const int designed = panel.GetSongListHeight();
    struct Case
    {
        int height;
        bool store;
        int shown;
        int stored;
    };
    const int half = kPanelSize.height() / 2;
    const Case cases[] = {
        {0, true, designed, 0},
        {half + 1, true, designed, 0},
        {120, false, 120, 0},
        {half, true, half, half},
        {100, true, 100, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.height);
        panel.SetSongListHeight(c.height, c.store);
        EXPECT_EQ(panel.GetSongListHeight(), c.shown);
        EXPECT_EQ(panel.GetPictureDisplay()->height(), c.shown);
        EXPECT_EQ(m_settings.GetHorzOffset2(), c.stored);
    }
    m_panel.reset();
    EXPECT_EQ(MakePanel().GetSongListHeight(), 100);
}

TEST_F(MainPanelLayout, PicturesOfThePanelInTheStationsAndPlaylistViews)
{
    CMainDlg& panel = MakePanel();
    panel.show();
    ChooseGenre(QStringLiteral("Jazz"));
    kvtest::RunEventsFor(50);
    const QString stations = kvtest::PicturePath(QStringLiteral("main_panel_layout.png"));
    ASSERT_TRUE(panel.grab().save(stations));
    EXPECT_EQ(QImage(stations).size(), kPanelSize);

    win::SendMessage(panel.GetSafeHwnd(), PanelMsg::UM_SHOW_VIEW, 0, 23);
    DragBar(CMainDlg::kSongListSplitter, -60);
    kvtest::RunEventsFor(50);
    const QString playlist = kvtest::PicturePath(QStringLiteral("main_panel_playlist_after_drag.png"));
    ASSERT_TRUE(panel.grab().save(playlist));
    EXPECT_FALSE(QImage(playlist).isNull());
    EXPECT_EQ(panel.GetCurrentView()->geometry().left(), 0); // the playlist took the tree's place
}

// The transport buttons stand in one row under the song list, left to right play, stop, record, pause, skip,
// skip-to and mute, then the two time labels after their captions; nothing of that row covers another child, and the
// row keeps its distance to the panel's bottom when the panel grows.
TEST_F(MainPanelLayout, TheTransportRowSitsUnderTheSongListAndFollowsTheBottom)
{
    CMainDlg& panel = MakePanel();
    const int order[] = {PanelMsg::ID_PLAY, PanelMsg::ID_STOP,    PanelMsg::ID_RECORD, PanelMsg::ID_PAUSE,
                         PanelMsg::ID_SKIP, PanelMsg::ID_SKIP_TO, PanelMsg::ID_MUTE};
    QList<QRect> row;
    for (const int command : order) {
        CAppFlatButton* button = panel.GetPanelButton(command);
        ASSERT_TRUE(button) << command;
        row << button->geometry();
    }
    row << panel.GetPlayedCaption()->geometry() << panel.GetPlayedLabel()->geometry()
        << panel.GetRecordedCaption()->geometry() << panel.GetRecordedLabel()->geometry();
    EXPECT_EQ(panel.GetPlayedCaption()->text(), streams::StreamText(QStringLiteral("IDC_LABEL_TIME")));
    EXPECT_EQ(panel.GetRecordedCaption()->text(), streams::StreamText(QStringLiteral("IDC_LABEL_BUFFER")));
    const QRect others[] = {panel.GetSongList()->geometry(), panel.GetPictureDisplay()->geometry(),
                            panel.GetVolumeSlider()->geometry(), panel.GetPositionSlider()->geometry()};
    for (int i = 0; i < row.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(panel.rect().contains(row[i]));
        EXPECT_GT(row[i].top(), panel.GetSongList()->geometry().bottom());
        if (i > 0) {
            EXPECT_GT(row[i].left(), row[i - 1].right());
        }
        for (const QRect& other : others)
            EXPECT_FALSE(row[i].intersects(other));
    }
    const int fromBottom = kPanelSize.height() - row[0].top();
    panel.show();
    panel.resize(kPanelSize + QSize(100, 80));
    ASSERT_TRUE(kvtest::RunEventsUntil([&] { return panel.GetSongList()->geometry().right() > kPanelSize.width(); }));
    EXPECT_EQ(panel.height() - panel.GetPanelButton(PanelMsg::ID_PLAY)->geometry().top(), fromBottom);
    EXPECT_EQ(panel.height() - panel.GetPlayedLabel()->geometry().top(), kPanelSize.height() - row[8].top());
}

// A picture of the panel while a local file plays: its pause and skip buttons and the time labels show.
TEST_F(MainPanelLayout, PictureOfThePanelPlayingALocalFile)
{
    CMainDlg& panel = MakePanel();
    panel.show();
    CSong song;
    const QString mp3 = m_dir.filePath(QStringLiteral("picture.mp3"));
    QString error;
    ASSERT_TRUE(kvtest::MakeTestMp3(mp3, 20, true, &error)) << error.toStdString();
    song.SetFilePath(mp3);
    ASSERT_TRUE(panel.PlaySong(song, true));
    // The slider moves once the file plays and its length is known (on a busy machine that comes later).
    ASSERT_TRUE(kvtest::RunEventsUntil([&] {
        CStream* stream = panel.GetCurrentStream();
        return stream && stream->IsPlayingNow() && stream->GetCurrentSong().GetDecodedByteRate() > 0;
    }));
    panel.OnPositionScroll(PanelMsg::SB_THUMBTRACK, 5);
    EXPECT_FALSE(panel.GetPlayedLabel()->text().isEmpty());
    EXPECT_TRUE(panel.GetPanelButton(PanelMsg::ID_PAUSE)->isVisible());
    kvtest::RunEventsFor(50);
    const QString picture = kvtest::PicturePath(QStringLiteral("main_panel_local_file.png"));
    ASSERT_TRUE(panel.grab().save(picture));
    EXPECT_EQ(QImage(picture).size(), kPanelSize);
}
