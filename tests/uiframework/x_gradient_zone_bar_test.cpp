/*
 * Checks the zone bar at three levels: the static functions that compute zone spans and grid
 * lines, the pixels it paints, and the message a click posts to its parent. The painting test sets
 * the public fields directly and grabs the widget anew after each change, so every image shows the
 * current state. The last test covers the library loader, both when it loads at once and when it
 * loads on first use.
 */
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include "tests/support/event_loop.h"
#include "tests/uiframework/ui_test_helpers.h"
#include "uiframework/library_loader.h"
#include "uiframework/ui_constants.h"
#include "uiframework/x_gradient_zone_bar.h"

using Zone = CXGradientZoneBar::Zone;

TEST(XGradientZoneBar, ZonesEndAtTheirShareAndTheLastRunsToTheEdge)
{
    const std::vector<Zone> two{{Qt::yellow, Qt::green, 70}, {Qt::yellow, Qt::red, 30}};
    // 70 percent of 200 ends the first zone at 140.
    EXPECT_EQ(CXGradientZoneBar::ZoneSpans(two, 200), (std::vector<std::pair<int, int>>{{0, 140}, {140, 200}}));
    const std::vector<Zone> shortTotal{{Qt::yellow, Qt::green, 40}, {Qt::yellow, Qt::red, 20}};
    // The shares add up to only 60: the first zone ends at 80, and the last would end at 120 but
    // is stretched to 200.
    EXPECT_EQ(CXGradientZoneBar::ZoneSpans(shortTotal, 200).back(), std::make_pair(80, 200));
    EXPECT_EQ(CXGradientZoneBar::ZoneSpans({}, 200).size(), 0u);
}

TEST(XGradientZoneBar, GridLinesEverySpacingAndNoneWithoutZonesOrDivisions)
{
    // 100 / (4 * 2) is 12.5, cut to 12, so the lines run from 12 to 96; the next, 108, would lie
    // outside. A zero for either factor gives no lines.
    EXPECT_EQ(CXGradientZoneBar::GridLines(100, 4, 2), (std::vector<int>{12, 24, 36, 48, 60, 72, 84, 96}));
    EXPECT_TRUE(CXGradientZoneBar::GridLines(100, 0, 2).empty());
    EXPECT_TRUE(CXGradientZoneBar::GridLines(100, 4, 0).empty());
}

TEST(XGradientZoneBar, PaintsGradientUpToTheLevelWithGridAndBorder)
{
    CXGradientZoneBar bar;
    bar.resize(200, 12);
    bar.m_backgroundColor = QColor(212, 208, 200);
    bar.m_gridColor = QColor(51, 102, 102);
    bar.m_divisions = 32;
    bar.m_gridStyle = CXGradientZoneBar::GridAndBorder;
    bar.SetZones({{QColor(255, 255, 0), QColor(50, 205, 50), 100}}, false);

    // Level 50 fills 100 of the 200 pixels. The columns read below, 2, 97 and 152, are not
    // multiples of the grid spacing of 6, so no grid line hides the gradient or the background.
    bar.m_level = 50;
    QImage half = bar.grab().toImage();
    half.save(kvtest::PicturePath("gradient_zone_bar_half.png"));
    EXPECT_EQ(half.pixelColor(0, 5), bar.m_gridColor); // border
    const QColor left = half.pixelColor(2, 5);
    EXPECT_GT(left.red(), 240); // starts yellow
    const QColor mid = half.pixelColor(97, 5);
    EXPECT_LT(mid.red(), left.red());                          // turning green
    EXPECT_EQ(half.pixelColor(152, 5), bar.m_backgroundColor); // beyond the level

    bar.m_level = 0;
    const QImage empty = bar.grab().toImage();
    EXPECT_EQ(empty.pixelColor(2, 5), bar.m_backgroundColor);
    EXPECT_EQ(empty.pixelColor(6, 5), bar.m_gridColor); // grid line at 200 / 32 = 6

    bar.m_level = 100;
    bar.SetZones({}, false); // no zones: neither grid nor border
    const QImage none = bar.grab().toImage();
    EXPECT_EQ(none.pixelColor(0, 5), bar.m_backgroundColor);
}

TEST(XGradientZoneBar, ClickPostsToggleMetersToItsParent)
{
    int toggles = 0;
    kvtest::CTargetWidget panel([&](const win::Message& m) -> win::LRESULT {
        // Counts this one message only, as the panel's handler may be given others too.
        toggles += m.message == ui::UM_TOGGLE_METERS;
        return 1;
    });
    auto* bar = new CXGradientZoneBar(&panel);
    bar->resize(100, 10);
    QTest::mouseClick(bar, Qt::LeftButton);
    EXPECT_EQ(toggles, 0); // posted, not sent
    kvtest::RunEventsUntil([&] { return toggles > 0; });
    EXPECT_EQ(toggles, 1);
}

TEST(LibraryLoader, LoadsByNameAndLooksFunctionsUp)
{
    CLibraryLoader math("libm.so.6");
    ASSERT_TRUE(math.IsLoaded());
    CLibraryLoader::ProcState state = CLibraryLoader::NotLoaded;
    EXPECT_NE(math.GetProc("cos", &state), nullptr);
    EXPECT_EQ(state, CLibraryLoader::Found);
    EXPECT_EQ(math.GetProc("no_such_function", &state), nullptr);
    EXPECT_EQ(state, CLibraryLoader::Missing);

    CLibraryLoader missing("kv_no_such_library");
    EXPECT_FALSE(missing.IsLoaded());
    EXPECT_EQ(missing.GetError(), CLibraryLoader::kUnknownError);
    EXPECT_FALSE(missing.GetErrorText().isEmpty());
    EXPECT_EQ(missing.GetProc("cos", &state), nullptr);
    // The lookup before left Missing in `state`, so NotLoaded shows that it was written again, and
    // that a library that failed to load is told apart from a function that is not in it.
    EXPECT_EQ(state, CLibraryLoader::NotLoaded);

    CLibraryLoader later("libm.so.6", false);
    EXPECT_FALSE(later.IsLoaded());
    EXPECT_NE(later.GetProc("sin", &state), nullptr); // the stored name is loaded on first use
}
