// The station lists inside the real main panel: a double-click on a catalogue row starts the station from the
// loopback Icecast server, and the currently-playing list shows the streams that play.
#include <QtTest/QTest>
#include <QtWidgets/QMenu>

#include "media/song.h"
#include "mainwindow/stations/currently_playing_list_ctrl.h"
#include "mainwindow/stations/stations_list_constants.h"
#include "mainwindow/stations/stations_list_ctrl.h"
#include "tests/mainwindow/panel/main_dlg_test_support.h"
#include "tests/support/event_loop.h"
#include "uiframework/lists/ui_od_list_model.h"
#include "uiframework/lists/ui_od_list_tree_view.h"
#include "uiframework/menus/menu_resources.h"

using namespace paneltest;
using namespace stationlist;

namespace {

class StationListInPanel : public MainPanel
{
protected:
    // The catalogue's station of the tone server, shown in a stations list of the panel.
    CStationsListCtrl& ListWithStation()
    {
        m_station = Station(QString(), MountUrl());
        m_station.m_name = QStringLiteral("Tone Radio");
        CreateStationDatabase(m_station);
        m_list = new CStationsListCtrl(&Panel());
        m_list->resize(600, 300);
        m_list->InitControl();
        m_list->ShowStationByID(m_station.GetID());
        Panel().show();
        m_list->show();
        return *m_list;
    }

    CStream* PlayingStream() { return Panel().GetStreamCount() == 1 ? Panel().GetCurrentStream() : nullptr; }

    CStation m_station;
    CStationsListCtrl* m_list = nullptr; // a child of the panel
};

TEST_F(StationListInPanel, DoubleClickStartsTheStationFromTheServer)
{
    ASSERT_TRUE(StartServer());
    CStationsListCtrl& list = ListWithStation();
    ASSERT_EQ(list.GetItemCount(), 1);
    QWidget* viewport = list.GetTreeView()->viewport();
    const QPoint point =
        list.GetTreeView()->visualRect(list.GetModel()->index(0, list.GetNameColumn())).center() + QPoint(20, 0);
    QTest::mouseDClick(viewport, Qt::LeftButton, {}, point);
    ASSERT_TRUE(kvtest::RunEventsUntil([&] { return PlayingStream() && PlayingStream()->IsPlayingNow(); },
                                       kPlayWaitMs));
    EXPECT_EQ(Panel().GetStreamCount(), 1);
    EXPECT_EQ(PlayingStream()->GetStation().GetID(), m_station.GetID());
}

TEST_F(StationListInPanel, CurrentlyPlayingListNamesStationlessStreamsBySongAndOffersStop)
{
    ASSERT_TRUE(StartServer());
    CStationsListCtrl& list = ListWithStation();
    list.OnItemActivate(0);
    ASSERT_TRUE(kvtest::RunEventsUntil([&] { return PlayingStream() && PlayingStream()->IsPlayingNow(); },
                                       kPlayWaitMs));

    auto* playing = new CCurrentlyPlayingListCtrl(&Panel());
    playing->resize(600, 200);
    playing->InitControl();
    std::vector<CStream*> streams;
    Panel().GetStreams(streams);
    playing->FillFromStreams(streams);
    ASSERT_EQ(playing->GetItemCount(), 1);
    EXPECT_EQ(playing->GetItemText(0, playing->GetNameColumn()), QStringLiteral("Tone Radio"));
    EXPECT_EQ(playing->GetItemMenuResource(0), kStationMenu);
    EXPECT_EQ(playing->GetListMode(), kModeCurrentlyPlaying);
    QString tip;
    EXPECT_FALSE(playing->GetCellToolTip(0, 0, tip)); // plays without recording

    // A stream without a station record of its own is named after its song.
    CStream* stream = PlayingStream();
    stream->SetStation(CStation());
    CSong song;
    song.SetArtist(QStringLiteral("Artist"));
    song.SetTitle(QStringLiteral("Title"));
    stream->SetCurrentSong(song);
    playing->FillFromStreams(streams);
    ASSERT_EQ(playing->GetItemCount(), 1);
    EXPECT_EQ(playing->GetItemText(0, playing->GetNameColumn()), QStringLiteral("Artist - Title"));
    EXPECT_EQ(playing->GetItemMenuResource(0), kStopPlayingMenu);

    // Ctrl adds the station-information item once, however often the menu opens.
    QMenu bar;
    ASSERT_TRUE(LoadMenuResource(kStopPlayingMenu, bar));
    QMenu* menu = GetSubMenu(bar, 0);
    playing->AddInformationItem(*menu, true);
    playing->AddInformationItem(*menu, true);
    int items = 0;
    for (QAction* action : menu->actions())
        items += action->text() == QStringLiteral("Station Information");
    EXPECT_EQ(items, 1);
}

} // namespace
