// The picture pages of the navigation tree as a person meets them: Region shows the countries' flags, a click on a
// country lists its stations, on the United States its states; Network shows the networks, and a click lists a
// network's stations. Catalogue names stay text in the pages and come back unchanged from a click.
#include <QtCore/QRegularExpression>

#include <gtest/gtest.h>

#include "htmlpanels/html_region_ctrl.h"
#include "mainwindow/main_dlg.h"
#include "mainwindow/navtree/genre_tree_ctrl.h"
#include "mainwindow/navtree/nav_tree_constants.h"
#include "mainwindow/stations/stations_list_ctrl.h"
#include "platform/dao/dao_database.h"
#include "tests/support/event_loop.h"
#include "tests/support/running_program.h"

namespace {

constexpr int kPageWaitMs = 30000;

bool Loaded(CUIHtmlView* view)
{
    return kvtest::RunEventsUntil([&] { return view->HasCurrentDocument() && !view->IsBusy(); }, kPageWaitMs);
}

void SelectFixedNode(CMainDlg* panel, int kind)
{
    CGenreTreeCtrl& tree = *panel->GetGenreTree();
    HTREEITEM node = tree.GetFixedNode(kind);
    ASSERT_TRUE(node) << kind;
    tree.SelectItem(node);
}

// Clicks the first link whose address is `href`; the page cancels it and the main panel gets the view request.
void ClickHref(CUIHtmlView* view, const QString& href)
{
    ASSERT_TRUE(Loaded(view)) << view->GetLocationUrl().toStdString();
    QVariant clicked;
    ASSERT_TRUE(view->ExecScript(QStringLiteral("(function(){var a=document.querySelector('a[href=\"%1\"]');"
                                                "if(!a)return false;a.click();return true;})()")
                                     .arg(href),
                                 QString(), &clicked));
    ASSERT_TRUE(clicked.toBool()) << href.toStdString();
}

// Row sizes of a page: per "<tr>" the number of cells holding a link and of those holding none.
QList<QPair<int, int>> Rows(const QString& page)
{
    QList<QPair<int, int>> rows;
    const QRegularExpression row(QStringLiteral("<tr>\\n(.*?)</tr>"), QRegularExpression::DotMatchesEverythingOption);
    for (auto it = row.globalMatch(page); it.hasNext();) {
        const QString text = it.next().captured(1);
        const int cells = int(text.count(QStringLiteral("<td>")));
        if (cells > 0)
            rows.append({int(text.count(QStringLiteral("<a "))), cells});
    }
    return rows;
}

} // namespace

TEST(RegionPagesProgram, TheRegionNodeShowsTheFlagsAndAClickListsTheCountryOrItsStates)
{
    kvtest::CRunningProgram program;
    ASSERT_TRUE(program.Start());
    CMainDlg* panel = program.Panel();

    SelectFixedNode(panel, navtree::kKindRegions);
    ASSERT_TRUE(kvtest::RunEventsUntil([&] { return panel->GetRegionView() != nullptr; }));
    CHtmlRegionCtrl* view = panel->GetRegionView();
    EXPECT_EQ(panel->GetCurrentView(), view);
    ASSERT_TRUE(Loaded(view));
    const QString page = view->GetPageText();
    EXPECT_FALSE(page.contains(QStringLiteral(">Brazil<")));
    EXPECT_FALSE(page.contains(QStringLiteral("wexla:Brazil")));
    const auto rows = Rows(page);
    ASSERT_GE(rows.size(), 2);
    EXPECT_EQ(rows[0].second, 8);
    EXPECT_EQ(rows[1], qMakePair(0, 8)); // the names below the pictures
    EXPECT_EQ(view->GetPagesBuilt(), 1);

    // The same view again is not built again.
    SelectFixedNode(panel, navtree::kKindNetworks);
    ASSERT_TRUE(kvtest::RunEventsUntil([&] { return panel->GetNetworksView() != nullptr; }));
    SelectFixedNode(panel, navtree::kKindRegions);
    ASSERT_TRUE(kvtest::RunEventsUntil([&] { return panel->GetCurrentView() == view; }));
    EXPECT_EQ(view->GetPagesBuilt(), 1);

    // A country with states opens their page; "National" lists the whole country.
    ClickHref(view, QStringLiteral("wexla:United%20States_states.html"));
    ASSERT_TRUE(kvtest::RunEventsUntil(
        [&] {
            return view->GetLocationUrl().endsWith(QLatin1String("_states.html")) && view->HasCurrentDocument() &&
                !view->IsBusy();
        },
        kPageWaitMs));
    EXPECT_EQ(view->GetPickedName(), QStringLiteral("United States"));
    EXPECT_EQ(view->GetPagesBuilt(), 2);
    ClickHref(view, QStringLiteral("wexla:_National_"));
    ASSERT_TRUE(kvtest::RunEventsUntil([&] { return panel->GetCurrentView() == panel->GetStationsList(); }));
    EXPECT_EQ(view->GetPickedName(), QStringLiteral("_National_United States"));

    // Another country lists its stations (the tree's selection moves away and back, as a person clicks).
    SelectFixedNode(panel, navtree::kKindNetworks);
    SelectFixedNode(panel, navtree::kKindRegions);
    ASSERT_TRUE(kvtest::RunEventsUntil(
        [&] {
            return panel->GetCurrentView() == view &&
                view->GetLocationUrl().endsWith(QLatin1String("countries.html")) && view->HasCurrentDocument() &&
                !view->IsBusy();
        },
        kPageWaitMs));
    ClickHref(view, QStringLiteral("wexla:Germany"));
    ASSERT_TRUE(kvtest::RunEventsUntil([&] { return panel->GetCurrentView() == panel->GetStationsList(); }));
    EXPECT_EQ(view->GetPickedName(), QStringLiteral("Germany"));

    // A TV states page: a state comes back as "state|country" for the TV list.
    ASSERT_TRUE(view->ShowStates(2, QStringLiteral("United States"), false));
    ASSERT_TRUE(kvtest::RunEventsUntil(
        [&] {
            return view->GetLocationUrl().endsWith(QLatin1String("_states.html")) && view->HasCurrentDocument() &&
                !view->IsBusy();
        },
        kPageWaitMs));
    const QRegularExpression state(QStringLiteral("href=\"(wexla:(?!_National_)[^\"]+)\""));
    const QRegularExpressionMatch first = state.match(view->GetPageText());
    ASSERT_TRUE(first.hasMatch());
    ClickHref(view, first.captured(1));
    ASSERT_TRUE(
        kvtest::RunEventsUntil([&] { return view->GetPickedName().endsWith(QStringLiteral("|United States")); }));
}

TEST(RegionPagesProgram, TheNetworkNodeShowsTheNetworksAndAClickListsOneAsItIsNamed)
{
    kvtest::CRunningProgram program;
    ASSERT_TRUE(program.Start());
    {
        dao::CDaoDatabase db;
        db.Open(program.App().m_settings.GetDatabasePath(0));
        db.Execute("UPDATE Stations SET Network='A&B <x>' WHERE Name='Loopback Radio'");
    }
    CMainDlg* panel = program.Panel();
    SelectFixedNode(panel, navtree::kKindNetworks);
    ASSERT_TRUE(kvtest::RunEventsUntil([&] { return panel->GetNetworksView() != nullptr; }));
    CHtmlNetworksCtrl* view = panel->GetNetworksView();
    EXPECT_EQ(panel->GetCurrentView(), view);
    EXPECT_TRUE(view->GetPageText().contains(QStringLiteral("<td>A&amp;B &lt;x&gt;</td>")));
    ClickHref(view, QStringLiteral("wexla:A%26B%20%3Cx%3E"));
    ASSERT_TRUE(kvtest::RunEventsUntil([&] { return panel->GetCurrentView() == panel->GetStationsList(); }));
    EXPECT_EQ(view->GetPickedName(), QStringLiteral("A&B <x>"));
    EXPECT_TRUE(kvtest::RunEventsUntil([&] { return panel->GetStationsList()->GetItemCount() == 1; }));
}
