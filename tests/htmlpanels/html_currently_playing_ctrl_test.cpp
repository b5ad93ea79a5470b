/*
 * Checks the page that shows the playing streams, first as text and then live in a browser view.
 * The plain tests hand made-up blocks to BuildPageText and read the returned HTML, so they need
 * neither a window nor a server. The fixture tests place real panels in one window, join them to
 * the main panel, start streams and click elements by their ids, which end in the station's key.
 * Clicks, title changes and loads take effect later, so these tests poll with WaitFor, and a load
 * count is taken before the action that should raise it.
 */
#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QRegularExpression>
#include <QtGui/QImage>
#include <QtTest/QTest>
#include <QtWidgets/QMenu>
#include <QtWidgets/QWidget>

#include <gtest/gtest.h>

#include "audio/tv_stream.h"
#include "core/system/file_paths.h"
#include "htmlpanels/html_currently_playing_ctrl.h"
#include "mainwindow/stations/stations_list_constants.h"
#include "mainwindow/stations/stations_list_ctrl.h"
#include "tests/mainwindow/panel/main_dlg_test_support.h"
#include "tests/support/event_loop.h"
#include "tests/support/running_program.h"

namespace {

using paneltest::MainPanel;

// The limit given to every WaitFor of the fixture, so a condition that does not come true fails
// its test instead of hanging it.
constexpr int kPageWaitMs = 30000;

// Derives every text from the key, so an id found in the page leads back to its block: "A" gives
// the stream name "A FM", the label "A" and the picture "/pics/A.png".
CPlayingBlock Block(const char* key, bool active = true)
{
    CPlayingBlock block;
    block.key = QString::fromLatin1(key);
    block.active = active;
    block.streamName = block.key + " FM";
    block.label = block.key;
    block.picture = "/pics/" + block.key + ".png";
    return block;
}

// The table as pictures (upper-case keys), labels (lower case) and "|" for each row start.
QString Layout(const QString& page)
{
    // Group 1 is filled for a picture id and group 2 for a label id; a row start fills neither.
    // Only a bare <tr> matches, so a row tag given attributes would drop out of the layout.
    static const QRegularExpression token(QStringLiteral("id=\"idAlbumArt_(\\w+)\"|id=\"idLabel_(\\w+)\"|<tr>"));
    QStringList parts;
    for (auto it = token.globalMatch(page); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        // An empty group means the other alternative matched. "idAlbumArt_A" adds "A", "idLabel_A"
        // adds "a", and with both groups empty the match was a row start, "|".
        parts << (m.captured(1).size() ? m.captured(1) : m.captured(2).size() ? m.captured(2).toLower() : "|");
    }
    return parts.join(u' ');
}

// At 400 px a row takes three blocks, pictures in one table row and labels in the next. Inactive B
// is not drawn but uses up its place, so the first row is "A C" and D still opens the second. A
// width below one block gives one per row, and an empty list still yields one row.
TEST(NowPlayingPage, BlocksPerRowFollowTheWidthAndInactiveStreamsStillCount)
{
    CHtmlCurrentlyPlayingCtrl panel;
    CHtmlTrayCurrentlyPlayingCtrl tray;
    struct Case
    {
        const char* name;
        CHtmlCurrentlyPlayingCtrl* ctrl;
        std::vector<CPlayingBlock> blocks;
        int width;
        const char* layout;
    };
    const Case cases[] = {
        {"400 px: three per row", &panel, {Block("A"), Block("B"), Block("C"), Block("D"), Block("E")}, 400,
         "| A B C | a b c | D E | d e"},
        {"an inactive stream keeps its place", &panel,
         {Block("A"), Block("B", false), Block("C"), Block("D"), Block("E")}, 400, "| A C | a c | D E | d e"},
        {"narrower than a block: one", &panel, {Block("A"), Block("B")}, 50, "| A | a | B | b |"},
        {"no stream", &panel, {}, 400, "|"},
        {"tray: one per row", &tray, {Block("A"), Block("B")}, 800, "| A | a | B | b |"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString page = c.ctrl->BuildPageText(c.blocks, c.width);
        EXPECT_EQ(Layout(page), QString::fromLatin1(c.layout));
        // The block of control buttons belongs to the tray's page and must be absent from the
        // plain panel's.
        EXPECT_EQ(page.contains("id=\"idControls\""), c.ctrl == &tray);
    }
}

// Label, stream name and picture path each carry characters that could end an attribute or open a
// tag. The escaped label must also be present, so simply dropping the text would not pass.
TEST(NowPlayingPage, StatusIconsAndOutsideTextAreEscaped)
{
    CHtmlCurrentlyPlayingCtrl panel;
    CPlayingBlock block = Block("K1");
    block.label = "<script>alert(1)</script>";
    block.streamName = "\"><img src=x onerror=alert(2)>";
    // Holds both kinds of quote; the check below wants the apostrophe not to reach the page as it
    // stands.
    block.picture = "/pics/it's \"here\".png";
    block.recording = true;
    block.addNew = true;
    // The block is active, yet muting it must hide the playing icon: idPlaying_K1 is expected with
    // display:none.
    block.muted = true;
    const QString page = panel.BuildPageText({block}, 400);
    EXPECT_FALSE(page.contains("<script>alert"));
    EXPECT_FALSE(page.contains("<img src=x"));
    EXPECT_TRUE(page.contains("&lt;script&gt;alert(1)&lt;/script&gt;"));
    EXPECT_FALSE(page.contains("it's"));
    EXPECT_TRUE(page.contains("id=\"idPlaying_K1\" style=\"display:none\""));
    EXPECT_TRUE(page.contains("id=\"idRecord_K1\" style=\"display:block\""));
    EXPECT_TRUE(page.contains("id=\"idAddNew_K1\" style=\"display:block\""));
}

// Adds a shown window with now-playing panels to the main panel fixture. The window must be
// visible, since tests grab its picture and send it mouse clicks.
class NowPlayingPanel : public MainPanel
{
protected:
    void SetUp() override
    {
        MainPanel::SetUp();
        m_window.resize(640, 480);
        m_window.show();
    }

    // The fixture owns the panel through m_ctrls, and the returned pointer holds until TearDown.
    // The control id is 1000 plus the number already made, so two panels of a test get 1000 and
    // 1001.
    template <typename V>
    V* MakePanel(const QRect& place)
    {
        auto ctrl = std::make_unique<V>();
        EXPECT_TRUE(ctrl->Create(&m_window, place, 1000 + int(m_ctrls.size())));
        ctrl->SetMainPanel(&Panel());
        V* made = ctrl.get();
        m_ctrls.push_back(std::move(ctrl));
        return made;
    }

    // The main panel goes first because it may still hold a panel given to SetNowPlayingPanel;
    // clearing m_ctrls earlier would leave it with a dangling pointer while it shuts down.
    void TearDown() override
    {
        m_panel.reset();
        m_ctrls.clear();
        MainPanel::TearDown();
    }

    static bool WaitFor(const std::function<bool()>& done) { return kvtest::RunEventsUntil(done, kPageWaitMs); }

    // As a person's click comes: after the script that asked for it has ended.
    static void Click(CUIHtmlView* ctrl, const QString& id)
    {
        // ExecScript returns before the click happens, so callers have to wait for its effect. The
        // id is pasted into a quoted script string and must hold no apostrophe.
        EXPECT_TRUE(ctrl->ExecScript(
            QStringLiteral("setTimeout(function () { document.getElementById('%1').click(); }, 0)").arg(id)));
    }

    static void Follow(CUIHtmlView* ctrl, const QString& link)
    {
        EXPECT_TRUE(ctrl->ExecScript(
            QStringLiteral("setTimeout(function () { window.location.href = '%1'; }, 0)").arg(link)));
    }

    QWidget m_window;
    // Declared after the window, so the panels would be destroyed before it even without TearDown.
    std::vector<std::unique_ptr<CHtmlCurrentlyPlayingCtrl>> m_ctrls;
};

TEST_F(NowPlayingPanel, PageWriteFailureIsReportedAndLoadsNothing)
{
    CHtmlCurrentlyPlayingCtrl* ctrl = MakePanel<CHtmlCurrentlyPlayingCtrl>(QRect(0, 0, 400, 300));
    // A folder where the page file should go.
    ASSERT_TRUE(QDir().mkpath(GetTempFilePath("dv_playing.html")));
    EXPECT_FALSE(ctrl->BuildPage({}));
    ASSERT_EQ(m_prompts->m_lines.size(), 1);
    EXPECT_TRUE(m_prompts->m_lines[0].startsWith("box: Failed To Create Now Playing File\n"));
    // Gives a load started by mistake time to be counted; checking for zero at once would prove
    // little.
    kvtest::RunEventsFor(200);
    EXPECT_EQ(ctrl->GetPageLoads(), 0);
}

// One long run whose steps build on each other: two streams start, the second is current, and the
// later steps switch, record, mute, refresh and stop them in that order.
TEST_F(NowPlayingPanel, ShowsTwoStreamsUpdatesTitlesInPlaceAndLinksReachTheMainPanel)
{
    ASSERT_TRUE(StartServer());
    CHtmlCurrentlyPlayingCtrl* page = MakePanel<CHtmlCurrentlyPlayingCtrl>(QRect(0, 0, 640, 360));
    CHtmlTrayCurrentlyPlayingCtrl* tray = MakePanel<CHtmlTrayCurrentlyPlayingCtrl>(QRect(0, 360, 320, 120));
    Panel().SetNowPlayingPanel(page);

    CStream* first = Start("101");
    ASSERT_TRUE(first) << m_log.join(u'\n').toStdString();
    CStream* second = Start("102");
    ASSERT_TRUE(second) << m_log.join(u'\n').toStdString();
    ASSERT_TRUE(WaitFor([&] {
        return page->GetElementText("idLabel_101") == "Tone - One" && page->GetElementText("idLabel_102") == "Tone - One";
    })) << page->GetPageSource().toStdString();
    // Only the larger page was handed to SetNowPlayingPanel, so the tray's first page is asked for
    // here.
    tray->RefreshNowPlaying(false);
    ASSERT_TRUE(WaitFor([&] { return tray->IsPageLoadedOnce(); }));

    // A new title changes the labels where they are; the page is not loaded again, and markup stays text.
    const int loads = page->GetPageLoads();
    // The label's text must equal this whole string, tags included. Had it been set as markup, the
    // script element would be missing from the text and found by the query below.
    const QString title = "Band - <script>document.title='owned'</script>";
    ASSERT_TRUE(kvtest::CIcecastFixture::Shared()->SetTitle(paneltest::kMount, title));
    ASSERT_TRUE(WaitFor([&] { return page->GetElementText("idLabel_102") == title; }))
        << page->GetElementText("idLabel_102").toStdString();
    EXPECT_EQ(page->GetPageLoads(), loads);
    QVariant scripts;
    ASSERT_TRUE(page->ExecScript("document.querySelectorAll('.divTitle script').length", QString(), &scripts));
    EXPECT_EQ(scripts.toInt(), 0);
    EXPECT_NE(page->GetDocumentTitle(), "owned");
    const QString png = QCoreApplication::applicationDirPath() + "/now_playing_panel.png";
    kvtest::RunEventsFor(500); // the engine paints a moment after the change
    ASSERT_TRUE(m_window.grab().toImage().save(png));
    EXPECT_TRUE(QFileInfo(png).size() > 0);

    // Switch: a click on a picture makes its stream the current one.
    ASSERT_EQ(Panel().GetCurrentStream(), second);
    Click(page, "idAlbumArt_101");
    ASSERT_TRUE(WaitFor([&] { return Panel().GetCurrentStream() == first; }));

    // Record: the status link starts and then stops the recording of its stream.
    // The record icon of the block follows, in place.
    const auto display = [&](CUIHtmlView* ctrl, const QString& id) {
        // If the script fails, the value stays invalid and reads as an empty text, which matches
        // neither "block" nor "none", so the surrounding WaitFor tries again.
        QVariant value;
        ctrl->ExecScript(QStringLiteral("document.getElementById('%1').style.display").arg(id), QString(), &value);
        return value.toString();
    };
    Click(page, "idRecord_102");
    ASSERT_TRUE(WaitFor([&] { return second->IsRecording(); })) << m_log.join(u'\n').toStdString();
    ASSERT_TRUE(WaitFor([&] { return display(page, "idRecord_102") == "block"; }));
    Click(page, "idRecord_102");
    ASSERT_TRUE(WaitFor([&] { return !second->IsRecording(); }));
    ASSERT_TRUE(WaitFor([&] { return display(page, "idRecord_102") == "none"; }));

    // Mute, from the tray's buttons; the button's picture follows.
    Click(tray, "imgMute");
    ASSERT_TRUE(WaitFor([&] { return Panel().IsMuted(); }));
    ASSERT_TRUE(WaitFor([&] {
        QVariant src;
        return tray->ExecScript("document.getElementById('imgMute').src", QString(), &src) &&
            src.toString().endsWith("volume_off.png");
    }));
    // The playing icon follows the mute in place (the page hides an icon it remembers showing).
    ASSERT_TRUE(WaitFor([&] { return display(page, "idPlaying_101") == "none"; }));
    Click(tray, "imgMute");
    ASSERT_TRUE(WaitFor([&] { return !Panel().IsMuted(); }));
    ASSERT_TRUE(WaitFor([&] { return display(page, "idPlaying_101") == "block"; }));

    // The refresh link builds the page anew; a link the panel does not know goes nowhere.
    const int before = page->GetPageLoads();
    // The count was read before this, since the load may finish at any time after the link is
    // followed.
    Follow(page, "wexla:cmd_idCmdRefresh");
    ASSERT_TRUE(WaitFor([&] { return page->GetPageLoads() > before; }));
    Follow(page, "http://127.0.0.1:1/elsewhere");
    // A link that goes nowhere leaves no event to wait for, so a fixed time passes before the
    // address is compared.
    kvtest::RunEventsFor(300);
    EXPECT_TRUE(page->GetLocationUrl().contains("dv_playing.html"));

    // Stop: the tray's stop button ends the current stream, the status icon ends the other one.
    const int shown = page->GetPageLoads();
    Click(tray, "imgStop");
    ASSERT_TRUE(WaitFor([&] { return Panel().GetStreamCount() == 1; }));
    EXPECT_FALSE(Panel().IsStreamOpen(first));
    // The stream count drops before the page is rebuilt. Without waiting for a newer, finished
    // load, the label could be read from the old page, where 101 is still present.
    ASSERT_TRUE(WaitFor([&] { return page->GetPageLoads() > shown && !page->IsBusy(); }));
    EXPECT_TRUE(page->GetElementText("idLabel_101").isEmpty());
    Click(page, "idPlaying_102");
    ASSERT_TRUE(WaitFor([&] { return Panel().GetStreamCount() == 0; }));
    EXPECT_TRUE(m_prompts->m_lines.isEmpty()) << m_prompts->m_lines.join(u'\n').toStdString();
}

// A TV stream that counts as playing, without a picture to show.
class CShownTVStream : public CTVStream
{
public:
    bool IsActive() override { return true; }
};

// A right click on a TV stream's picture opens the station commands of its row, for that stream's station while
// the menu is open; the stations list is its own again afterwards.
TEST_F(NowPlayingPanel, ATVStreamsPictureOpensItsStationsMenuForItsStation)
{
    CHtmlCurrentlyPlayingCtrl* page = MakePanel<CHtmlCurrentlyPlayingCtrl>(QRect(0, 0, 640, 360));
    Panel().SetNowPlayingPanel(page);
    auto owned = std::make_unique<CShownTVStream>();
    // Ownership moves to the main panel below; this pointer stays for comparing stations at the
    // end.
    CShownTVStream* tv = owned.get();
    CStation station = Station("TV1", "http://127.0.0.1:9/tv");
    owned->SetStation(station);
    Panel().AddStream(std::move(owned));
    page->RefreshNowPlaying(false);
    QPoint at;
    ASSERT_TRUE(WaitFor([&] {
        QVariant value;
        // Yields the picture's centre as "x,y", or an empty text while the element is missing.
        // Empty text splits into one part, not two, so polling goes on; "120.5,80" becomes the
        // point (120, 80).
        page->ExecScript(
            "(function(e){if(!e)return '';var r=e.getBoundingClientRect();"
            "return (r.left+r.width/2)+','+(r.top+r.height/2);})(document.getElementById('idAlbumArt_TV1'))",
            QString(), &value);
        const QStringList parts = value.toString().split(u',');
        if (parts.size() == 2)
            at = QPoint(int(parts[0].toDouble()), int(parts[1].toDouble()));
        return parts.size() == 2;
    }));
    CStationsListCtrl* list = Panel().GetStationsList();
    ASSERT_NE(list, nullptr);

    QList<int> commands;
    const CStation* during = nullptr;
    // Set up before the click, so that it is ready when the menu opens. The selected station is
    // read inside the callback because the list holds the stream's station only while the menu is
    // open.
    kvtest::CRunningProgram::ChooseInNextMenu(-1, [&](QMenu* menu) {
        for (QAction* action : menu->actions())
            if (!action->isSeparator())
                commands << int(GetActionCommandId(action));
        during = list->GetSelectedStation();
    });
    // The focus proxy is the child widget that takes the browser's input. The point is relative to
    // the visible page, which fits the widget's own coordinates as long as the page is not zoomed.
    QTest::mouseClick(page->GetBrowserWindow()->focusProxy(), Qt::RightButton, {}, at);
    // The commands are filled in while the menu is still open, so the wait also covers its
    // closing; the list's own selection is checked after that.
    ASSERT_TRUE(WaitFor([&] { return !commands.isEmpty() && !QApplication::activePopupWidget(); }));
    using namespace stationlist;
    EXPECT_EQ(commands,
              (QList<int>{ID_S_WATCHEXTERNALLY, ID_STATION_GO_WEBSITE, ID_ADD_TO_FAVS, ID_STATION_ADD_LOGO,
                          ID_DELETE_STATION, ID_STATION_PROPERTIES}));
    // Compares addresses: the list must work on the stream's own station, not on a copy with equal
    // contents.
    EXPECT_EQ(during, &tv->GetStation());
    EXPECT_NE(list->GetSelectedStation(), &tv->GetStation());
    Panel().SetNowPlayingPanel(nullptr);
}

} // namespace
