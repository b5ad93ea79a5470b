// The skip-to button and its track menu: with a Last.fm stream open (against the stand-in service on loopback)
// the menu shows the stream's coming tracks each time it opens; a menu that is not the track menu is left alone.
#include <QtGui/QAction>
#include <QtWidgets/QMenu>

#include "audio/lastfm_stream.h"
#include "mainwindow/lastfm/lastfm_ui_constants.h"
#include "media/lastfm.h"
#include "media/lastfm_session.h"
#include "tests/mainwindow/panel/main_dlg_lastfm_fixture.h"
#include "tests/media/fake_lastfm.h"
#include "tests/support/event_loop.h"
#include "tests/support/fake_lastfm_radio.h"
#include "uiframework/controls/app_button.h"
#include "uiframework/widget_ids.h"

using namespace paneltest;

namespace {

class MainPanelTrackMenu : public paneltest::MainPanelWithLastFm
{
protected:
    // The command ids of the menu's entries, as the button sends them.
    static QList<int> Commands(const QMenu& menu)
    {
        QList<int> commands;
        for (const QAction* action : menu.actions())
            commands << int(GetActionCommandId(action));
        return commands;
    }
};

} // namespace

TEST_F(MainPanelTrackMenu, TheSkipToButtonListsTheComingTracksOfTheLastFmStream)
{
    CAppFlatButton* button = Panel().GetPanelButton(PanelMsg::ID_SKIP_TO);
    ASSERT_NE(button, nullptr);
    QMenu* menu = button->GetMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_FALSE(button->isVisibleTo(&Panel()));
    // Without a Last.fm stream the menu keeps its one "no songs" entry.
    emit menu->aboutToShow();
    EXPECT_EQ(Commands(*menu), QList<int>{lastfmui::ID_LASTFM_NO_TRACKS});

    const CStation station = Station(QStringLiteral("artist"), QStringLiteral("lastfm://artist/"));
    auto* stream = dynamic_cast<CLastFM*>(Panel().StartStation(&station, true, false));
    ASSERT_NE(stream, nullptr) << m_prompts->m_lines.join(u'\n').toStdString();
    EXPECT_TRUE(kvtest::RunEventsUntil([&] { return button->isVisibleTo(&Panel()); }));

    // The two tracks after the first, by their playlist positions; a track's "&" is shown as it is.
    emit menu->aboutToShow();
    EXPECT_EQ(Commands(*menu), (QList<int>{PanelMsg::ID_LASTFM_TRACK_FIRST + 1, PanelMsg::ID_LASTFM_TRACK_FIRST + 2}));
    EXPECT_EQ(menu->actions().back()->text(), QStringLiteral("Artist 3 - Song && 3"));

    // Opened again after the next track began, it lists what is still to come.
    win::SendMessage(Panel().GetSafeHwnd(), win::WM_COMMAND, PanelMsg::ID_SKIP, 0);
    ASSERT_TRUE(kvtest::RunEventsUntil([&] { return stream->GetCurrentEntry() == 1 && stream->IsPlayingNow(); }));
    emit menu->aboutToShow();
    EXPECT_EQ(Commands(*menu), QList<int>{PanelMsg::ID_LASTFM_TRACK_FIRST + 2});

    // Another menu shown by the panel is not the track menu: it keeps its entries.
    QMenu other;
    SetActionCommandId(other.addAction(QStringLiteral("Other")), 5);
    Panel().OnInitTrackMenu(other);
    EXPECT_EQ(Commands(other), QList<int>{5});
}
