// The navigation tree over the shipped catalogue: the skeleton, each node read on its first expansion, the views
// it asks the main panel for, refreshed nodes staying where they were, and a picture of it for a person to look at.
#include <QtCore/QCoreApplication>
#include <QtGui/QImage>

#include "mainwindow/navtree/nav_tree_constants.h"
#include "tests/mainwindow/navtree/nav_tree_test_support.h"

using namespace navtree;
using namespace navtest;

// Finds nodes by kind with Node or by label with Child, opens them with Open and compares what
// Labels lists below them. The fixture prepares the catalogue and builds a new tree for each test,
// so a test opens the nodes it needs itself. A view the tree asks for is a posted message: a test
// clears m_received, selects an item, pumps the event loop and only then reads the recorded
// messages.
TEST_F(NavTreeTest, SkeletonHasTheFixedNodesInOrder)
{
    EXPECT_EQ(Labels(nullptr), QStringList({"Radio Stations", "TV", "Favorites", "History", "Currently Playing",
                                            "Recordings", "Web Sites", "Winamp Plug-ins", "Keywords"}));
    EXPECT_EQ(Labels(Node(kKindRadioStations)),
              QStringList({"Genres", "Popular Genres", "Network", "Region", "Presets"}));
    EXPECT_EQ(Labels(Node(kKindHistory)), QStringList({"Song History", "Top Ten"})) << "sorted by label";
    // Nothing is read before a node opens.
    EXPECT_EQ(m_tree->GetChildItem(Node(kKindGenres)), nullptr);
    // The button must show while the node is still empty, or a person could not open it and so
    // have it filled.
    EXPECT_TRUE(Node(kKindGenres)->hasChildrenButton);
}

TEST_F(NavTreeTest, ShippedCatalogueFillsNodesOnFirstExpansion)
{
    HTREEITEM genres = Open(Node(kKindGenres));
    HTREEITEM easy = Child(genres, "Easy Listening");
    ASSERT_NE(easy, nullptr);
    EXPECT_EQ(m_tree->GetNodeKind(easy), kKindGenre);
    ASSERT_NE(Child(easy, "Chillout"), nullptr);
    EXPECT_EQ(m_tree->GetNodeKind(Child(easy, "Chillout")), kKindSubGenre);

    HTREEITEM networks = Open(Node(kKindNetworks));
    ASSERT_NE(Child(networks, "BBC"), nullptr);
    // A null QString equals an empty one, so this catches a blank label of either sort.
    EXPECT_FALSE(Labels(networks).contains(QString())) << "stations without network make no node";

    HTREEITEM popular = Open(Node(kKindPopularGenres));
    EXPECT_TRUE(Labels(popular).contains("Jazz"));

    HTREEITEM europe = Open(Child(Open(Node(kKindRegions)), "Europe"));
    // Open returns the item it was given, so this checks that Child found Europe.
    ASSERT_NE(europe, nullptr);
    HTREEITEM germany = Child(europe, "Germany");
    ASSERT_NE(germany, nullptr);
    EXPECT_EQ(m_tree->GetNodeKind(germany), kKindCountryWithStates);
    EXPECT_FALSE(Labels(europe).contains("Andorra")) << "a country without stations is left out";
    // Opening Germany fills in the states, so this has to come before the next line looks at its
    // first child.
    EXPECT_FALSE(Labels(Open(germany)).isEmpty());
    EXPECT_EQ(m_tree->GetNodeKind(m_tree->GetChildItem(germany)), kKindState);
    EXPECT_TRUE(m_errors.isEmpty()) << m_errors.join('\n').toStdString();
}

TEST_F(NavTreeTest, FlagImageIsAddedOncePerCountry)
{
    // Asked for before a region is open, so the tree nodes read later must reuse this index. A
    // missing flag gives -1, and two missing flags would compare equal below, hence the assertion
    // that stops here.
    const int first = m_tree->GetFlagImage("Germany");
    ASSERT_GE(first, 0) << "the shipped flags hold Germany's";
    HTREEITEM regions = Open(Node(kKindRegions));
    HTREEITEM europe = Open(Child(regions, "Europe"));
    EXPECT_EQ(Child(europe, "Germany")->image, first);
    // Read again (Refresh) and again: the same picture, not a new one each time.
    m_tree->RefreshItem(europe);
    EXPECT_EQ(Child(europe, "Germany")->image, first);
    EXPECT_EQ(m_tree->GetFlagImage("Germany"), first);
    EXPECT_EQ(m_tree->GetFlagImage("Nowhere Land"), -1);
}

// The message carries the label in its data and the node's kind in lParam.
TEST_F(NavTreeTest, SelectionPostsTheViewWithTextAndKind)
{
    HTREEITEM genres = Open(Node(kKindGenres));
    HTREEITEM europe = Open(Child(Open(Node(kKindRegions)), "Europe"));
    struct Case
    {
        HTREEITEM item;
        QString text;
        int kind;
    };
    // The items are looked up while this table is built, so the genres and Europe must be open by
    // now.
    const Case cases[] = {
        {Child(genres, "Jazz"), "Jazz", kKindGenre},
        {europe, "Europe", kKindRegion}, // the region's key
        {Child(europe, "Germany"), "Germany", kKindCountryWithStates},
        {Node(kKindFavorites), "Favorites", kKindFavorites},
        {Node(kKindTopTen), "Top Ten", kKindTopTen},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        ASSERT_NE(c.item, nullptr);
        m_parent->m_received.clear();
        m_tree->SelectItem(c.item);
        // The selection only posts its message; nothing is recorded until the event loop has run.
        Pump();
        const auto views = m_parent->Of(UM_SHOW_VIEW);
        ASSERT_EQ(views.size(), 1u);
        EXPECT_EQ(views[0].text, c.text);
        EXPECT_EQ(views[0].lParam, c.kind);
    }
}

TEST_F(NavTreeTest, TwoQuickSelectionsEachCarryTheirOwnText)
{
    HTREEITEM genres = Open(Node(kKindGenres));
    m_parent->m_received.clear();
    // Both are posted before the parent reads either.
    m_tree->SelectItem(Child(genres, "Jazz"));
    m_tree->SelectItem(Child(genres, "Blues"));
    // One pump delivers both messages. Each holds its own copy of the text, so the later selection
    // neither replaces the earlier one nor merges with it.
    Pump();
    const auto views = m_parent->Of(UM_SHOW_VIEW);
    ASSERT_EQ(views.size(), 2u);
    EXPECT_EQ(views[0].text, "Jazz");
    EXPECT_EQ(views[1].text, "Blues");
}

// The kinds cover different places among the nine top nodes: TV is second, Favorites third and
// Keywords last. A node put back at the end would pass for Keywords but fail for the other two.
TEST_F(NavTreeTest, RefreshedNodeComesBackWhereItWas)
{
    for (int kind : {kKindFavorites, kKindTV, kKindKeywords}) {
        SCOPED_TRACE(kind);
        const QStringList before = Labels(nullptr);
        m_tree->RefreshNode(nullptr, kind);
        EXPECT_EQ(Labels(nullptr), before);
        EXPECT_NE(Node(kind), nullptr);
    }
}

TEST_F(NavTreeTest, LanguageChangeRelabelsAndRereadsRegions)
{
    // Regions is filled first, so that finding it without children below shows that the language
    // change emptied it.
    Open(Child(Open(Node(kKindRegions)), "Europe"));
    m_tree->UpdateLanguage();
    // The skeleton starts with "Radio Stations" and "Currently Playing", so the new labels show
    // the change without loading a second language.
    EXPECT_EQ(Node(kKindRadioStations)->text, "Stations");
    EXPECT_EQ(Node(kKindCurrentlyPlaying)->text, "Currently playing");
    EXPECT_EQ(m_tree->GetChildItem(Node(kKindRegions)), nullptr) << "read again on the next expansion";
    EXPECT_NE(Child(Open(Node(kKindRegions)), "Europe"), nullptr);
}

TEST_F(NavTreeTest, PictureOfTheTreeUnderTheBuildFolder)
{
    Open(Node(kKindGenres));
    Open(Child(Open(Node(kKindRegions)), "Europe"));
    m_parent->show();
    Pump();
    const QString path = QCoreApplication::applicationDirPath() + "/navtree.png";
    // The path is the same in each run, so a failed save must end the test here, or the next line
    // could read an older picture.
    ASSERT_TRUE(m_tree->grab().save(path));
    EXPECT_FALSE(QImage(path).isNull());
}
