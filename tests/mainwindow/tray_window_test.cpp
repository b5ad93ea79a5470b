// The tray popups' building blocks: animation flags per effect and edge, the corner a popup opens at, the registry
// of ten popups, and a popup's life (reuse by kind, closing by its timers, keeping while hovered, persistence).
#include <QtCore/QCoreApplication>
#include <QtCore/QTimer>
#include <QtWidgets/QLabel>

#include <gtest/gtest.h>

#include "mainwindow/tray/tray_message_wnd.h"
#include "mainwindow/tray/tray_window.h"
#include "tests/support/event_loop.h"

using namespace tray;
using namespace TRAY_MESSAGE;

TEST(TrayWindow, AnimationFlagsPerEffectAndEdge)
{
    struct CCase
    {
        int effect;
        int edge;
        win::DWORD show;
        win::DWORD hide;
    };
    const CCase cases[] = {
        {1, kEdgeBottom, AW_SLIDE | AW_VER_NEGATIVE, AW_SLIDE | AW_HIDE | AW_VER_POSITIVE},
        {1, kEdgeLeft, AW_SLIDE | AW_HOR_POSITIVE, AW_SLIDE | AW_HIDE | AW_HOR_NEGATIVE},
        {1, kEdgeNone, AW_SLIDE, AW_SLIDE | AW_HIDE},
        // 0x10 rolls instead of sliding.
        {0x11, kEdgeBottom, AW_VER_NEGATIVE, AW_HIDE | AW_VER_POSITIVE},
        {2, kEdgeTop, 0x80010, 0x90010},
        {4, kEdgeRight, 0x10, 0x10010},
        {8, kEdgeRight, AW_SLIDE | AW_HOR_NEGATIVE | AW_VER_NEGATIVE, AW_SLIDE | AW_HIDE | AW_HOR_POSITIVE | AW_VER_POSITIVE},
        {0x18, kEdgeLeft, AW_HOR_POSITIVE | AW_VER_NEGATIVE, AW_HIDE | AW_HOR_NEGATIVE | AW_VER_POSITIVE},
        {3, kEdgeBottom, 0, 0}, // no such effect: no animation
    };
    for (const CCase& test : cases) {
        SCOPED_TRACE(test.effect * 10 + test.edge);
        EXPECT_EQ(TrayShowAnimation(test.effect, test.edge), test.show);
        EXPECT_EQ(TrayHideAnimation(test.effect, test.edge), test.hide);
    }
}

TEST(TrayWindow, PopupsOpenAtTheCornerByTheTray)
{
    const QRect work(0, 0, 1000, 700);
    EXPECT_EQ(TrayWindowRect(kEdgeBottom, work, {200, 100}, false), QRect(800, 600, 200, 100));
    EXPECT_EQ(TrayWindowRect(kEdgeRight, work, {200, 100}, false), QRect(800, 600, 200, 100));
    EXPECT_EQ(TrayWindowRect(kEdgeTop, work, {200, 100}, false), QRect(800, 0, 200, 100));
    EXPECT_EQ(TrayWindowRect(kEdgeLeft, work, {200, 100}, false), QRect(0, 600, 200, 100));
    EXPECT_EQ(TrayWindowRect(kEdgeNone, work, {200, 100}, false), QRect(0, 0, 200, 100));
    // Too high: cut to the work area with the clip flag only.
    EXPECT_EQ(TrayWindowRect(kEdgeBottom, work, {200, 2000}, true), QRect(800, 0, 200, 700));
    EXPECT_EQ(TrayWindowRect(kEdgeBottom, work, {200, 2000}, false).height(), 2000);
}

namespace {

CTrayMessageWnd* Popup(int kind, const QString& text, int displayMs = 0)
{
    CTrayMessage record;
    record.kind = kind;
    record.controlKind = 2;
    record.text = text;
    record.displayTimeMs = displayMs;
    record.animationTimeMs = 0;
    return CTrayMessageWnd::Create(record);
}

QString Shown(CTrayMessageWnd* popup)
{
    auto* label = qobject_cast<QLabel*>(popup->Record().control->GetWindow());
    return label ? label->text() : QString();
}

} // namespace

TEST(TrayWindow, TenPopupsAreRegisteredAndAKindIsReused)
{
    std::vector<CTrayMessageWnd*> popups;
    for (int i = 0; i < 11; ++i) {
        popups.push_back(Popup(0, QString::number(i)));
        ASSERT_NE(popups.back(), nullptr);
    }
    // The eleventh works but is not registered.
    EXPECT_EQ(CountTrayPopups(), 10);
    EXPECT_TRUE(popups.back()->isVisible());
    delete popups[0];
    PurgeTrayPopups();
    EXPECT_EQ(CountTrayPopups(), 9);
    for (size_t i = 1; i < popups.size(); ++i)
        delete popups[i];
    EXPECT_EQ(CountTrayPopups(), 0);

    CTrayMessageWnd* cover = Popup(2, "first");
    CTrayMessageWnd* again = Popup(2, "second");
    EXPECT_EQ(again, cover);
    EXPECT_EQ(Shown(cover), "second");
    EXPECT_EQ(FindTrayPopup(2), cover);
    EXPECT_EQ(FindTrayPopup(3), nullptr);
    // No control of an unknown kind: nothing is made, nothing registered.
    CTrayMessage bad;
    bad.controlKind = 5;
    EXPECT_EQ(CTrayMessageWnd::Create(bad), nullptr);
    delete cover;
}

TEST(TrayWindow, APopupClosesWhenItsTimeIsOverUnlessTheCursorRestsOnIt)
{
    QPointer<CTrayMessageWnd> popup = Popup(3, "song", 2500);
    ASSERT_TRUE(popup);
    bool hovered = true;
    popup->SetCursorTest([&hovered] { return hovered; });
    popup->OnSecond();
    popup->OnSecond();
    EXPECT_EQ(popup->Record().hoverTimer, 0u);
    popup->OnSecond(); // 3000 ms: over, but the cursor is on it
    EXPECT_NE(popup->Record().hoverTimer, 0u);
    popup->OnHoverCheck();
    EXPECT_TRUE(popup->isVisible());
    hovered = false;
    popup->OnHoverCheck();
    EXPECT_EQ(FindTrayPopup(3), nullptr);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(popup.isNull());

    // A popup without display time stays; a persistent one only hides on its timers, and a close still ends it.
    QPointer<CTrayMessageWnd> stays = Popup(1, "info", 0);
    for (int i = 0; i < 10; ++i)
        stays->OnSecond();
    EXPECT_TRUE(stays->isVisible());
    stays->Record().persistent = true;
    stays->Record().displayTimeMs = 1000;
    stays->SetCursorTest([] { return false; });
    stays->OnSecond();
    EXPECT_FALSE(stays->isVisible());
    EXPECT_EQ(FindTrayPopup(1), stays.data());
    stays->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(stays.isNull());
}

// A popup with a page is made without waiting for the page: nothing else runs while it is made, it shows at its
// record's size (as its animation opens it), and it takes the size the page measures once the page has loaded.
TEST(TrayWindow, APagePopupIsMadeWithoutWaitingAndTakesItsPagesSizeOnceLoaded)
{
    CTrayMessage record;
    record.controlKind = 1;
    record.text = QStringLiteral("<html><body style=\"margin:0\"><div style=\"width:321px;height:123px\"></div>"
                                 "</body></html>");
    record.width = 200;
    record.height = 200;
    bool otherEventsRan = false;
    QTimer::singleShot(0, [&] { otherEventsRan = true; });
    CTrayMessageWnd* popup = CTrayMessageWnd::Create(record);
    ASSERT_NE(popup, nullptr);
    EXPECT_FALSE(otherEventsRan);
    EXPECT_TRUE(kvtest::RunEventsUntil([&] { return popup->size() == QSize(321, 123); }, 30000))
        << popup->width() << "x" << popup->height();
    delete popup;
}
