// The tab page switcher: pages shown one at a time below the tabs, found by themselves or their first child, the
// window above told of each selection.
#include <QtTest/QTest>
#include <QtWidgets/QLabel>
#include <QtWidgets/QTabBar>
#include <QtWidgets/QVBoxLayout>

#include <gtest/gtest.h>

#include "platform/win/message_target.h"
#include "tests/support/event_loop.h"
#include "tests/uiframework/ui_test_helpers.h"
#include "uiframework/shell/tab_page_ctrl.h"
#include "uiframework/shell/ui_document.h"

namespace {

// The window above the tabs, hearing their selection message.
class CTabOwner : public QWidget, public win::CMessageTarget
{
public:
    // Ends the message target while m_selected and this WindowProc still exist. Once the base
    // destructors run, a virtual call no longer reaches this class.
    ~CTabOwner() override { DestroyTarget(); }
    std::vector<std::pair<int, QWidget*>> m_selected;

protected:
    win::LRESULT WindowProc(const win::Message& msg) override
    {
        // The number is tested first because std::any_cast throws on a payload of another type.
        // The page travels as a QPointer, which reads as null if the widget has been deleted in
        // the meantime.
        if (msg.message == CTabPageCtrl::kTabPageSelected)
            m_selected.emplace_back(int(msg.wParam), std::any_cast<QPointer<QWidget>>(msg.data).data());
        return 0;
    }
};

// Gives each test three tabs with the images 3, 5 and 7: a label as the page itself, a plain
// widget with a label inside it, and a tab with no page at all. The tabs are a child of m_owner,
// so Qt deletes them in the owner's QWidget destructor, after its message target has ended.
class TabPageCtrl : public testing::Test
{
protected:
    void SetUp() override
    {
        m_owner.resize(400, 300);
        m_tabs = new CTabPageCtrl(&m_owner);
        m_tabs->setGeometry(0, 0, 400, 300);
        m_first = new QLabel(QStringLiteral("First page"));
        m_second = new QWidget;
        m_inner = new QLabel(QStringLiteral("Second page"), m_second);
        m_tabs->InsertTab(0, QStringLiteral("First"), 3, m_first);
        m_tabs->InsertTab(1, QStringLiteral("Second"), 5, m_second);
        m_tabs->InsertTab(2, QStringLiteral("Empty"), 7, nullptr);
        m_owner.show();
        // Lets the events caused by showing the window run before a test reads visibility or
        // geometry.
        kvtest::RunEventsFor(20);
    }

    CTabOwner m_owner;
    CTabPageCtrl* m_tabs = nullptr;
    QLabel* m_first = nullptr;
    QWidget* m_second = nullptr;
    QLabel* m_inner = nullptr;
};

} // namespace

TEST_F(TabPageCtrl, SelectingShowsOnePageInTheAreaBelowTheTabsAndTellsTheOwner)
{
    EXPECT_EQ(m_tabs->SelectTab(1, true), m_second);
    EXPECT_TRUE(m_second->isVisible());
    EXPECT_FALSE(m_first->isVisible());
    EXPECT_EQ(m_tabs->GetTabBar()->currentIndex(), 1);
    const QRect area = m_second->geometry();
    // The page starts where the tab bar ends: a bar 25 high would put its top at 25.
    EXPECT_EQ(area.top(), m_tabs->GetTabBar()->sizeHint().height());
    // QRect::right() is left + width - 1, so a page reaching the edge of the 400 wide control ends
    // at 399; the bottom of the 300 high one is 299 by the same rule.
    EXPECT_EQ(area.right(), m_tabs->width() - 1);
    EXPECT_EQ(area.bottom(), m_tabs->height() - 1);
    // An assertion that stops the test, since front() on an empty vector is undefined.
    ASSERT_EQ(m_owner.m_selected.size(), 1u);
    EXPECT_EQ(m_owner.m_selected.front(), std::make_pair(1, m_second));

    // Selecting without notice, and the current page again: only the mark moves.
    EXPECT_EQ(m_tabs->SelectTab(0, false), m_first);
    EXPECT_TRUE(m_first->isVisible());
    EXPECT_FALSE(m_second->isVisible());
    EXPECT_EQ(m_owner.m_selected.size(), 1u);
    EXPECT_EQ(m_tabs->SelectTab(0, false), m_first);
    EXPECT_EQ(m_tabs->GetCurrentPage(), m_first);

    // A tab without a page cannot be selected: nothing changes.
    EXPECT_EQ(m_tabs->SelectTab(2, true), nullptr);
    EXPECT_EQ(m_tabs->GetTabBar()->currentIndex(), 0);
    EXPECT_EQ(m_tabs->GetCurrentPage(), m_first);
    // Notice was asked for with true, yet the refused selection sends none.
    EXPECT_EQ(m_owner.m_selected.size(), 1u);
    m_tabs->grab().save(kvtest::PicturePath(QStringLiteral("tab_page_ctrl.png")));
}

TEST_F(TabPageCtrl, AClickOnATabShowsItsPage)
{
    // Selected without notice, so m_selected is still empty and whatever it holds later comes from
    // the click.
    m_tabs->SelectTab(0, false);
    QTabBar* bar = m_tabs->GetTabBar();
    // tabRect() is in the bar's own coordinates, so the click goes to the bar and not to the
    // control around it.
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(1).center());
    EXPECT_TRUE(m_second->isVisible());
    EXPECT_FALSE(m_first->isVisible());
    ASSERT_FALSE(m_owner.m_selected.empty());
    EXPECT_EQ(m_owner.m_selected.back().first, 1);
}

TEST_F(TabPageCtrl, PagesAreFoundByThemselvesOrTheirFirstChild)
{
    EXPECT_EQ(m_tabs->FindPage(m_first), 0);
    EXPECT_EQ(m_tabs->FindPage(m_second), 1);
    EXPECT_EQ(m_tabs->FindPage(m_inner), 1);
    EXPECT_EQ(m_tabs->FindPage(&m_owner), -1);
    // The third tab was inserted with a null page, yet looking for null does not find index 2.
    EXPECT_EQ(m_tabs->FindPage(nullptr), -1);
    EXPECT_EQ(m_tabs->GetPageTitle(m_inner), QStringLiteral("Second"));
    EXPECT_EQ(m_tabs->GetTabImage(1), 5);
    EXPECT_EQ(m_tabs->GetPageWindow(2), nullptr);
    // An index past the end gives null just as a tab without a page does, so null alone does not
    // tell the two apart.
    EXPECT_EQ(m_tabs->GetPageWindow(9), nullptr);
    m_tabs->InsertTab(3, QString(300, u'x'), 0, nullptr);
    // The 300 characters come back cut to one less than kTabTextBuffer. The check holds as long as
    // that constant is no greater than 301.
    EXPECT_EQ(m_tabs->GetTabText(3).size(), CTabPageCtrl::kTabTextBuffer - 1);
}

TEST_F(TabPageCtrl, AMinimisedOrEmptySizeLeavesThePageAsItIs)
{
    m_tabs->SelectTab(1, false);
    const QRect before = m_second->geometry();
    // Refused for its kind alone, as 100 x 100 would be a usable size; the next two calls are
    // refused for a zero width and a negative height.
    m_tabs->ResizePage(CTabPageCtrl::kSizeMinimized, 100, 100);
    m_tabs->ResizePage(CTabPageCtrl::kSizeRestored, 0, 100);
    m_tabs->ResizePage(CTabPageCtrl::kSizeRestored, 100, -1);
    EXPECT_EQ(m_second->geometry(), before);
    m_tabs->ResizePage(CTabPageCtrl::kSizeRestored, 200, 150);
    EXPECT_EQ(m_second->width(), 200);
    // The height of 150 counts from the top of the control, tabs included, so the page's last row
    // is 149 and not 150 rows below the tabs.
    EXPECT_EQ(m_second->geometry().bottom(), 149);
}

namespace {

// A document view that notes how the frame moves the activation.
class CNotedView : public CUIView
{
public:
    using CUIView::CUIView;
    void OnActivateView(bool activate, CUIView* activated, CUIView* deactivated) override
    {
        m_notes.push_back({activate, activated, deactivated});
    }
    struct CNote
    {
        bool activate;
        CUIView* activated;
        CUIView* deactivated;
    };
    std::vector<CNote> m_notes;
};

} // namespace

// A page that is a document view becomes the frame's active view: the one leaving is told first, then the one
// coming; a page that is no view leaves the active view as it is.
TEST(TabPageViews, ADocumentViewPageBecomesTheFramesActiveView)
{
    QWidget frame;
    auto* tabs = new CTabPageCtrl(&frame);
    auto* first = new CNotedView;
    auto* second = new CNotedView;
    auto* plain = new QLabel(QStringLiteral("no view"));
    tabs->InsertTab(0, QStringLiteral("First"), 0, first);
    tabs->InsertTab(1, QStringLiteral("Second"), 0, second);
    tabs->InsertTab(2, QStringLiteral("Plain"), 0, plain);
    frame.show();

    tabs->SelectTab(0, false);
    EXPECT_EQ(GetActiveView(&frame), first);
    tabs->SelectTab(1, false);
    EXPECT_EQ(GetActiveView(&frame), second);
    // Two notes: its own activation when tab 0 was chosen, then its deactivation when tab 1 was.
    ASSERT_EQ(first->m_notes.size(), 2u);
    EXPECT_TRUE(first->m_notes[0].activate);
    EXPECT_FALSE(first->m_notes[1].activate);
    EXPECT_EQ(first->m_notes[1].activated, second);
    ASSERT_EQ(second->m_notes.size(), 1u);
    EXPECT_TRUE(second->m_notes[0].activate);
    EXPECT_EQ(second->m_notes[0].deactivated, first);

    tabs->SelectTab(2, false);
    EXPECT_EQ(GetActiveView(&frame), second);
    // Still the one note from its activation: moving to the plain page sends the view no
    // deactivation.
    EXPECT_EQ(second->m_notes.size(), 1u);
}
