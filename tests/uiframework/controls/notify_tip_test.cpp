// The notify tip: placed beside its point and kept on the screen, hidden by its timer, a click or a mouse move,
// and each showing and hiding told to its owner.
#include <QtGui/QMouseEvent>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include "platform/win/message_target.h"
#include "tests/support/event_loop.h"
#include "uiframework/controls/notify_tip.h"

namespace {

class COwner : public QWidget, public win::CMessageTarget
{
public:
    COwner() = default;
    QList<win::UINT> m_told;

protected:
    win::LRESULT WindowProc(const win::Message& msg) override
    {
        m_told << msg.message;
        return 0;
    }
};

TEST(NotifyTip, StaysOnTheScreenAboveAndLeftOfAPointNearItsCorner)
{
    CNotifyTip tip;
    const QRect screen(0, 0, 800, 600);
    const QSize text(100, 14);
    const struct
    {
        const char* what;
        QPoint anchor;
        QRect expected;
    } cases[] = {
        {"room enough", {10, 20}, QRect(10, 20, 110, 24)},
        {"bottom-right corner", {790, 595}, QRect(690, 576, 110, 24)},
        {"past the top-left", {-50, -9}, QRect(0, 0, 110, 24)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(tip.PlaceTip(text, c.anchor, screen), c.expected);
    }
    tip.SetExtraWidth(true);
    EXPECT_EQ(tip.PlaceTip(text, {10, 20}, screen).width(), 130) << "10 more on either side";
}

TEST(NotifyTip, TheOwnerHearsEachShowAndHideAndTheTimerEndsIt)
{
    COwner owner;
    CNotifyTip tip;
    tip.ShowTipAt(40, 40, &owner, QStringLiteral("Volume: 55"), 0);
    EXPECT_TRUE(tip.isVisible());
    EXPECT_EQ(tip.GetText(), QStringLiteral("Volume: 55"));
    // Shown again while shown: hidden first, then shown, and the new time runs.
    tip.ShowTipAt(40, 40, &owner, QStringLiteral("Volume: 60"), 100);
    EXPECT_EQ(owner.m_told,
              (QList<win::UINT>{CNotifyTip::kMsgTipShown, CNotifyTip::kMsgTipHidden, CNotifyTip::kMsgTipShown}));
    EXPECT_TRUE(kvtest::RunEventsUntil([&] { return !tip.isVisible(); }));
    EXPECT_EQ(owner.m_told.back(), CNotifyTip::kMsgTipHidden);
    EXPECT_FALSE(tip.IsShown());

    // A click in it, or a mouse move its owner relays, ends it too.
    tip.ShowTip(0);
    QTest::mouseClick(&tip, Qt::LeftButton);
    EXPECT_TRUE(kvtest::RunEventsUntil([&] { return !tip.isVisible(); }));
    tip.ShowTip(0);
    QMouseEvent move(QEvent::MouseMove, QPointF(1, 1), QPointF(1, 1), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    tip.RelayEvent(&move);
    EXPECT_FALSE(tip.isVisible());
}

} // namespace
