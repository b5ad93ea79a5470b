// The skip-to button and its track menu: with a Last.fm stream open (against the stand-in service on loopback)
// the menu shows the stream's coming tracks each time it opens; a menu that is not the track menu is left alone.
#include <QtGui/QAction>
#include <QtTest/QTest>
#include <QtWidgets/QMenu>

#include "audio/lastfm_stream.h"
#include "htmlpanels/html_currently_playing_ctrl.h"
#include "mainwindow/lastfm/lastfm_ui_constants.h"
#include "media/lastfm.h"
#include "media/lastfm_session.h"
#include "tests/mainwindow/panel/main_dlg_lastfm_fixture.h"
#include "tests/media/fake_lastfm.h"
#include "tests/support/event_loop.h"
#include "tests/support/fake_lastfm_radio.h"
#include "tests/support/running_program.h"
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

// The now-playing page: a right click on the Last.fm stream's picture opens the same track menu, with the stream's
// coming tracks, whose pick goes to the panel as the skip-to button's does.
TEST_F(MainPanelTrackMenu, TheNowPlayingPicturesMenuOfALastFmStreamListsItsTracks)
{
    QWidget window;
    window.resize(640, 400);
    window.show();
    CHtmlCurrentlyPlayingCtrl page;
    ASSERT_TRUE(page.Create(&window, QRect(0, 0, 640, 400), 1000));
    Panel().SetNowPlayingPanel(&page);

    const CStation station = Station(QStringLiteral("artist"), QStringLiteral("lastfm://artist/"));
    auto* stream = dynamic_cast<CLastFM*>(Panel().StartStation(&station, true, false));
    ASSERT_NE(stream, nullptr) << m_prompts->m_lines.join(u'\n').toStdString();
    ASSERT_TRUE(kvtest::RunEventsUntil([&] { return stream->IsPlayingNow(); }));
    page.RefreshNowPlaying(false);
    const QString picture = QStringLiteral("idAlbumArt_") + CHtmlCurrentlyPlayingCtrl::GetStreamKey(*stream);
    QPoint at;
    ASSERT_TRUE(kvtest::RunEventsUntil([&] {
        QVariant value;
        page.ExecScript(QStringLiteral("(function(e){if(!e)return '';var r=e.getBoundingClientRect();"
                                       "return (r.left+r.width/2)+','+(r.top+r.height/2);})"
                                       "(document.getElementById('%1'))")
                            .arg(picture),
                        QString(), &value);
        const QStringList parts = value.toString().split(u',');
        if (parts.size() == 2)
            at = QPoint(int(parts[0].toDouble()), int(parts[1].toDouble()));
        return parts.size() == 2;
    }));

    // The tracks last two seconds: the menu lists those after the one playing when it opens.
    QList<int> commands;
    QList<int> coming;
    kvtest::CRunningProgram::ChooseInNextMenu(PanelMsg::ID_LASTFM_TRACK_FIRST + 2, [&](QMenu* menu) {
        commands = Commands(*menu);
        for (int entry = stream->GetCurrentEntry() + 1; entry < kvtest::CFakeLastFmRadio::kTracks; ++entry)
            coming << PanelMsg::ID_LASTFM_TRACK_FIRST + entry;
    });
    QTest::mouseClick(page.GetBrowserWindow()->focusProxy(), Qt::RightButton, {}, at);
    EXPECT_TRUE(kvtest::RunEventsUntil([&] { return !commands.isEmpty() && !QApplication::activePopupWidget(); }));
    ASSERT_FALSE(coming.isEmpty()) << "the last track played before the menu opened";
    EXPECT_EQ(commands, coming);
    Panel().SetNowPlayingPanel(nullptr);
}
