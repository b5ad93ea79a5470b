// The transport pane: its "cmd_" links become commands of the main window, every such navigation is cancelled.
#include <vector>

#include <gtest/gtest.h>

#include "htmlpanels/html_control_panel.h"
#include "platform/win/message_target.h"
#include "tests/uiframework/browser/browser_fixture.h"
#include "tests/uiframework/ui_test_helpers.h"
#include "uiframework/ui_functions.h"

namespace {

class HtmlControlPanel : public kvtest::CBrowserTest
{
protected:
    void SetUp() override
    {
        CBrowserTest::SetUp();
        m_frame = std::make_unique<win::CFunctionTarget>([this](const win::Message& msg) -> win::LRESULT {
            if (msg.message == win::WM_COMMAND)
                m_commands.push_back(int(msg.wParam));
            return 0;
        });
        SetMainWindowHwnd(m_frame->GetSafeHwnd());
    }

    std::unique_ptr<win::CFunctionTarget> m_frame;
    std::vector<int> m_commands;
};

} // namespace

TEST_F(HtmlControlPanel, EachCommandWordPostsItsCommandAndEveryCommandLinkIsCancelled)
{
    struct Case
    {
        const char* url;
        int command; // 0: nothing posted
    };
    const Case cases[] = {
        {"wexla:cmd_play", 1063},        {"wexla:cmd_stop", 1064},
        {"wexla:cmd_next/", 32857},      {"http://host/x/CMD_prev", 32858},
        {"wexla:cmd_record/more", 1053}, {"wexla:cmd_Play", 0}, // the words are compared exactly
        {"wexla:cmd_pause", 0},          {"wexla:cmd_", 0},
    };
    CHtmlControlPanel panel;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        m_commands.clear();
        bool cancel = false;
        panel.OnBeforeNavigate2(QString::fromLatin1(c.url), QString(), cancel);
        EXPECT_TRUE(cancel);
        kvtest::RunEventsFor(20);
        EXPECT_EQ(m_commands, c.command ? std::vector<int>{c.command} : std::vector<int>{});
    }

    // Without a main window nothing is posted, and the link is still cancelled.
    SetMainWindowHwnd(nullptr);
    bool cancel = false;
    panel.OnBeforeNavigate2(QStringLiteral("wexla:cmd_play"), QString(), cancel);
    EXPECT_TRUE(cancel);

    // Any other address is the browser's to follow.
    cancel = false;
    panel.OnBeforeNavigate2(QStringLiteral("https://example.invalid/page.html"), QString(), cancel);
    EXPECT_FALSE(cancel);
}

TEST_F(HtmlControlPanel, AClickedLinkOfItsPageReachesTheMainWindow)
{
    auto* panel = MakeView<CHtmlControlPanel>();
    ASSERT_TRUE(panel->LoadHtml(QStringLiteral(
        "<html><body><a id=next href='wexla:cmd_next/'>Next</a> <a id=play href='wexla:cmd_play'>Play</a>"
        "</body></html>")));
    ASSERT_TRUE(WaitFor([&] { return panel->ExecScript(QStringLiteral("1")); }));
    kvtest::RunEventsFor(500); // the engine paints a moment after the load
    m_owner->grab().save(kvtest::PicturePath(QStringLiteral("html_control_panel.png")));
    ASSERT_TRUE(panel->ExecScript(QStringLiteral("document.getElementById('next').click()")));
    ASSERT_TRUE(WaitFor([&] { return !m_commands.empty(); }));
    EXPECT_EQ(m_commands, std::vector<int>{32857});
}
