// The program's lists, menus and sliders as a hand meets them: a station is dragged in one motion from a row that
// was not selected, a right click opens the station's menu at the release, the names fit their column on a first
// start, the menus show their keys and pictures, and the volume slider answers the right button and the wheel.
#include <QtCore/QTimer>
#include <QtGui/QContextMenuEvent>
#include <QtGui/QDrag>
#include <QtGui/QWheelEvent>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QMenu>
#include <QtWidgets/QSlider>

#include <gtest/gtest.h>

#include "mainwindow/main_dlg.h"
#include "mainwindow/main_frame_constants.h"
#include "mainwindow/playlist/play_list_ctrl.h"
#include "mainwindow/songs/song_playing_list_ctrl.h"
#include "mainwindow/stations/stations_list_ctrl.h"
#include "media/song.h"
#include "tests/support/event_loop.h"
#include "tests/support/running_program.h"
#include "uiframework/bars/tool_bar_ex.h"
#include "uiframework/controls/custom_draw_slider_ctrl.h"
#include "uiframework/lists/in_place_list.h"
#include "uiframework/lists/list_constants.h"
#include "uiframework/lists/ui_od_list_model.h"
#include "uiframework/lists/ui_od_list_tree_view.h"
#include "uiframework/widget_ids.h"

namespace {

class ListsByHand : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_program.Start());
        m_list = m_program.Panel()->GetStationsList();
        ASSERT_NE(m_list, nullptr);
        m_program.Frame()->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_program.Frame()));
        ASSERT_TRUE(kvtest::RunEventsUntil([this] { return m_list->isVisible(); }));
        // Once the start has shown what it shows first, the catalogue's stations, as the bitrate view lists them.
        kvtest::RunEventsFor(1500);
        m_list->ShowStationsByBitrate(200, 0);
        ASSERT_TRUE(kvtest::RunEventsUntil([this] { return m_list->GetItemCount() >= 3; }))
            << "visible " << m_list->isVisible() << " rows " << m_list->GetItemCount();
        kvtest::RunEventsFor(300);
        ASSERT_GE(m_list->GetItemCount(), 3);
    }

    QWidget* Viewport() const { return m_list->GetTreeView()->viewport(); }
    QPoint RowCentre(int row) const
    {
        // In the first column shown (the name's column may be placed elsewhere, or hidden).
        const int column = m_list->GetHeader()->logicalIndexAt(10);
        return m_list->GetTreeView()->visualRect(m_list->GetModel()->index(row, std::max(column, 0))).center();
    }

    kvtest::CRunningProgram m_program;
    CStationsListCtrl* m_list = nullptr;
};

// Closes the next popup menu once it shows, and says what it held.
std::shared_ptr<QStringList> CloseNextMenu()
{
    auto items = std::make_shared<QStringList>();
    auto* poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, poll, [poll, items] {
        if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            for (const QAction* action : menu->actions())
                *items << action->text();
            menu->close();
            poll->stop();
            poll->deleteLater();
        }
    });
    poll->start(20);
    return items;
}

} // namespace

TEST_F(ListsByHand, ARightClickOnAStationOpensItsMenuAtTheRelease)
{
    const QPoint at = RowCentre(1);
    QTest::mousePress(Viewport(), Qt::RightButton, {}, at);
    kvtest::RunEventsFor(100);
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr) << "the press alone opens nothing";
    const auto items = CloseNextMenu();
    QTest::mouseRelease(Viewport(), Qt::RightButton, {}, at);
    ASSERT_TRUE(kvtest::RunEventsUntil([&] { return !items->isEmpty(); }));
    EXPECT_GT(items->size(), 3) << "the station's menu";
    EXPECT_EQ(m_list->GetFirstSelectedItem(), 1) << "the menu is for the row under the hand";
}

TEST_F(ListsByHand, AStationDragsInOneMotionFromARowNotSelectedBefore)
{
    m_list->SelectItem(0);
    kvtest::RunEventsFor(50);
    bool dragged = false;
    auto* poll = new QTimer(m_list);
    QObject::connect(poll, &QTimer::timeout, poll, [&] {
        if (m_list->findChild<QDrag*>()) {
            dragged = true;
            poll->stop();
            // What the hand does to give the drag up.
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : Viewport(), Qt::Key_Escape);
        }
    });
    poll->start(20);
    const QPoint start = RowCentre(2);
    QTest::mousePress(Viewport(), Qt::LeftButton, {}, start);
    QTest::mouseMove(Viewport(), start + QPoint(0, 4));
    QTest::mouseMove(Viewport(), start + QPoint(0, QApplication::startDragDistance() + 4));
    EXPECT_TRUE(kvtest::RunEventsUntil([&] { return dragged; }));
    QTest::mouseRelease(Viewport(), Qt::LeftButton, {}, start);
    EXPECT_EQ(m_list->GetFirstSelectedItem(), 2);
    EXPECT_EQ(m_list->GetSelectedCount(), 1) << "the pressed row became the selection; the move extended nothing";
}

TEST_F(ListsByHand, StationNamesFitTheirColumnOnAFirstStart)
{
    const QFontMetrics metrics(m_list->GetListFont());
    const int rows = std::min(m_list->GetItemCount(), m_list->GetCountPerPage());
    for (int row = 0; row < rows; ++row) {
        const QString name = m_list->GetItemText(row, 0);
        SCOPED_TRACE(name.toStdString());
        EXPECT_GE(m_list->GetColumnWidth(0), metrics.horizontalAdvance(name) + 16) << "text and its icon";
    }
}

TEST_F(ListsByHand, MenusShowTheirKeysAndTheToolBarsPictures)
{
    QAction* open = nullptr;
    QAction* onToolBar = nullptr;
    CToolBarEx* toolBar = m_program.Frame()->GetMainToolBar();
    ASSERT_NE(toolBar, nullptr);
    // Each popup of the menu bar opened as a person opens it.
    std::function<void(QMenu*)> walk = [&](QMenu* menu) {
        emit menu->aboutToShow();
        for (QAction* action : menu->actions()) {
            if (QMenu* popup = action->menu()) {
                walk(popup);
                continue;
            }
            const int id = int(GetActionCommandId(action));
            if (id == 57601)
                open = action;
            for (const QAction* button : toolBar->actions()) {
                if (!onToolBar && id != 0 && int(GetActionCommandId(button)) == id && !button->icon().isNull() &&
                    action->isEnabled())
                    onToolBar = action;
            }
        }
    };
    for (QAction* top : m_program.Frame()->GetMenuBar()->actions())
        if (QMenu* menu = top->menu())
            walk(menu);
    ASSERT_NE(open, nullptr);
    EXPECT_TRUE(open->text().endsWith("\tCtrl+O")) << open->text().toStdString();
    ASSERT_NE(onToolBar, nullptr);
    EXPECT_FALSE(onToolBar->icon().isNull()) << "the tool bar's picture: " << onToolBar->text().toStdString();
}

TEST_F(ListsByHand, TheVolumeSliderResetsOnTheRightButtonTurnsTheWheelRoundAndTellsItsVolume)
{
    auto* slider = qobject_cast<CVolumeSliderCtrl*>(m_program.Panel()->GetVolumeSlider());
    ASSERT_NE(slider, nullptr);
    slider->SetVolume(20);
    QTest::mouseClick(slider, Qt::RightButton);
    EXPECT_EQ(slider->value(), 50);
    EXPECT_TRUE(kvtest::RunEventsUntil([&] { return m_program.App().m_settings.GetVolume() == 50; }))
        << "the sound follows the jump";

    const QPoint centre = slider->rect().center();
    QWheelEvent forward(centre, slider->mapToGlobal(centre), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                        Qt::NoScrollPhase, false);
    QApplication::sendEvent(slider, &forward);
    EXPECT_LT(slider->value(), 50) << "the wheel turns the other way round than a plain slider";
    EXPECT_EQ(slider->GetTipText(), QStringLiteral("Volume: %1%").arg(slider->value()));
}

// The playlist has no model of its own: "Filter By Value" from its header's menu (opened at the right button's
// release) hides the rows of other artists,
// and unticking the value shows them all again.
TEST_F(ListsByHand, ThePlaylistFiltersByValueFromItsHeaderMenu)
{
    CPlayListCtrl* playlist = m_program.Panel()->GetPlaylistView();
    ASSERT_NE(playlist, nullptr);
    const char* const artists[] = {"Alpha", "Beta", "Alpha", "Gamma"};
    int n = 0;
    for (const char* artist : artists) {
        CSong song;
        song.SetFilePath(QStringLiteral("/nowhere/song%1.mp3").arg(n++));
        song.SetArtist(QString::fromLatin1(artist));
        song.SetTitle(QStringLiteral("Title"));
        playlist->AddSong(song);
    }
    ASSERT_EQ(playlist->GetItemCount(), 4);
    playlist->show();
    kvtest::RunEventsFor(50);

    // The right button on the artist column's heading, and "Filter By Value" in its menu.
    QHeaderView* header = playlist->GetHeader();
    const QPoint heading(header->sectionViewportPosition(0) + 5, header->height() / 2);
    auto* choose = new QTimer;
    QObject::connect(choose, &QTimer::timeout, choose, [choose] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu)
            return;
        for (QAction* action : menu->actions())
            if (int(GetActionCommandId(action)) == lists::ID_FILTER_BY_VALUE)
                menu->setActiveAction(action);
        QTest::keyClick(menu, Qt::Key_Return);
        choose->stop();
        choose->deleteLater();
    });
    choose->start(20);
    // The platform's menu event comes with the press; the menu opens at the release.
    QTest::mousePress(header->viewport(), Qt::RightButton, {}, heading);
    QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, heading, header->viewport()->mapToGlobal(heading));
    QApplication::sendEvent(header->viewport(), &menuEvent);
    QTest::mouseRelease(header->viewport(), Qt::RightButton, {}, heading);
    ASSERT_TRUE(kvtest::RunEventsUntil([&] { return playlist->GetFilterDropDown() != nullptr; }));
    auto* dropDown = qobject_cast<CInPlaceList*>(playlist->GetFilterDropDown());
    ASSERT_NE(dropDown, nullptr);
    const int alpha = dropDown->findText("Alpha");
    ASSERT_GE(alpha, 0);
    dropDown->ToggleEntry(alpha);
    EXPECT_EQ(playlist->GetItemCount(), 2);
    EXPECT_EQ(playlist->GetItemText(0, 0), "Alpha");
    dropDown->ToggleEntry(alpha);
    EXPECT_EQ(playlist->GetItemCount(), 4);
    dropDown->hidePopup();
}

// The song list makes its item menu ready for the row right-clicked: "Record This Song" is the default and greyed
// for a song whose stream is not open, and the appended "Clear" empties the list.
TEST_F(ListsByHand, TheSongListsMenuIsMadeReadyForTheRowAndClearEmptiesTheList)
{
    CSongPlayingListCtrl* songs = m_program.Panel()->GetSongList();
    ASSERT_NE(songs, nullptr);
    CSong song;
    song.SetArtist(QStringLiteral("Artist"));
    song.SetTitle(QStringLiteral("Title"));
    song.MakeSongID();
    songs->AddSong(nullptr, song);
    songs->show();
    ASSERT_TRUE(kvtest::RunEventsUntil([&] { return songs->isVisible() && songs->GetItemCount() == 1; }));
    QWidget* viewport = songs->GetTreeView()->viewport();
    const QPoint at = songs->GetTreeView()->visualRect(songs->GetModel()->index(0, 0)).center();

    bool recordGreyedDefault = false;
    QString last;
    auto* choose = new QTimer;
    QObject::connect(choose, &QTimer::timeout, choose, [&, choose] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu)
            return;
        const QList<QAction*> actions = menu->actions();
        recordGreyedDefault = menu->defaultAction() == actions.front() && !actions.front()->isEnabled() &&
            GetActionCommandId(actions.front()) == CSongPlayingListCtrl::ID_QUICK_RECORD;
        last = actions.back()->text();
        menu->setActiveAction(actions.back());
        QTest::keyClick(menu, Qt::Key_Return);
        choose->stop();
        choose->deleteLater();
    });
    choose->start(20);
    QTest::mousePress(viewport, Qt::RightButton, {}, at);
    QTest::mouseRelease(viewport, Qt::RightButton, {}, at);
    ASSERT_TRUE(kvtest::RunEventsUntil([&] { return !last.isEmpty(); }));
    EXPECT_TRUE(recordGreyedDefault);
    EXPECT_EQ(last, QStringLiteral("Clear"));
    EXPECT_TRUE(kvtest::RunEventsUntil([&] { return songs->GetItemCount() == 0; }));
}
