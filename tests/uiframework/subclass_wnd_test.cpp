/*
 * Checks how CSubclassWnd hooks stand in front of a window as a chain: the newest hook gets an
 * event or message first, and its call to the base class passes it to the next older hook and at
 * last to the window. The hooks and the logging windows write into one log per test, so the order
 * of entries is the order of handling. Ping sends a private Qt event down the chain, while other
 * tests send or post messages through a window handle. Further tests unhook in different orders,
 * let a hook keep what it gets, and destroy the window while hooks are still attached.
 */
#include <QtCore/QCoreApplication>
#include <QtCore/QEvent>
#include <QtWidgets/QWidget>

#include <gtest/gtest.h>

#include "platform/win/window_registry.h"
#include "tests/support/event_loop.h"
#include "tests/uiframework/ui_test_helpers.h"
#include "uiframework/subclass_wnd.h"
#include "uiframework/ui_constants.h"
#include "uiframework/ui_frame_wnd.h"

namespace {

// Lies in the range Qt leaves to programs (User is 1000, so this is 1077), which keeps Qt's own
// events out of the log.
constexpr QEvent::Type kPing = QEvent::Type(QEvent::User + 77);

// The end of the chain for Ping: it adds "window" when the event gets past all hooks. The log
// pointer has to be set before the first ping, as it is used without a null test.
class CWindow : public QWidget
{
public:
    std::vector<QString>* log = nullptr;
    bool event(QEvent* e) override
    {
        if (e->type() == kPing)
            log->push_back("window");
        return QWidget::event(e);
    }
};

// A hook that logs its name for each ping and its name with the hexadecimal number for each
// message, such as "older:4a". With consume set it does not call the base class for these, which
// ends their way down the chain. Other Qt events go on to the base even then, so the window still
// works normally.
class CHook : public CSubclassWnd
{
public:
    CHook(QString name, std::vector<QString>* log, bool consume = false)
        : m_name(std::move(name))
        , m_log(log)
        , m_consume(consume)
    {
    }
    bool EventProc(QObject* window, QEvent* event) override
    {
        if (event->type() != kPing)
            return CSubclassWnd::EventProc(window, event);
        m_log->push_back(m_name);
        // The || is what stops the chain: with m_consume true the base is not called and the event
        // counts as handled.
        return m_consume || CSubclassWnd::EventProc(window, event);
    }
    win::LRESULT WindowProc(const win::Message& msg) override
    {
        m_log->push_back(m_name + ":" + QString::number(msg.message, 16));
        // The -1 differs from the 7 that the logging window answers, so a swallowed message can be
        // told by its result too.
        return m_consume ? -1 : CSubclassWnd::WindowProc(msg);
    }

private:
    QString m_name;
    std::vector<QString>* m_log;
    bool m_consume;
};

// Sends one ping and returns a copy of what it logged. sendEvent() returns after the event has
// been handled, so the log is complete and the event may live on the stack.
std::vector<QString> Ping(QWidget* window, std::vector<QString>& log)
{
    log.clear();
    QEvent ping(kPing);
    QCoreApplication::sendEvent(window, &ping);
    return log;
}

} // namespace

TEST(SubclassWnd, NewestHookFirstAndRemovalInAnyOrder)
{
    std::vector<QString> log;
    CWindow window;
    window.log = &log;
    CHook older("older", &log);
    CHook newer("newer", &log);
    older.HookWindow(&window);
    newer.HookWindow(&window);
    EXPECT_EQ(Ping(&window, log), (std::vector<QString>{"newer", "older", "window"}));
    // Takes the older hook out of the middle of the chain; the newer one must then pass on to the
    // window directly.
    older.HookWindow(nullptr);
    EXPECT_EQ(Ping(&window, log), (std::vector<QString>{"newer", "window"}));
    newer.HookWindow(nullptr);
    EXPECT_EQ(Ping(&window, log), (std::vector<QString>{"window"}));
    // The same hook object can be attached again after it was detached.
    older.HookWindow(&window);
    EXPECT_EQ(Ping(&window, log), (std::vector<QString>{"older", "window"}));
}

TEST(SubclassWnd, AHookThatDoesNotCallTheBaseConsumesTheEvent)
{
    std::vector<QString> log;
    CWindow window;
    window.log = &log;
    CHook older("older", &log);
    CHook eater("eater", &log, true);
    older.HookWindow(&window);
    eater.HookWindow(&window);
    EXPECT_EQ(Ping(&window, log), (std::vector<QString>{"eater"}));
}

TEST(SubclassWnd, DestroyingTheWindowDetachesEveryHook)
{
    std::vector<QString> log;
    // A plain widget, and a widget that is a message target too (it ends its target part first).
    const std::function<std::unique_ptr<QWidget>()> windows[] = {
        [] { return std::make_unique<QWidget>(); },
        [] { return std::make_unique<kvtest::CTargetWidget>(); },
    };
    for (const auto& make : windows) {
        // The hooks are made before the window and are still attached when reset() deletes it, so
        // they outlive it and must learn of its end.
        CHook a("a", &log);
        CHook b("b", &log);
        auto window = make();
        a.HookWindow(window.get());
        b.HookWindow(window.get());
        EXPECT_TRUE(a.IsHooked());
        window.reset();
        EXPECT_FALSE(a.IsHooked());
        EXPECT_FALSE(b.IsHooked());
        EXPECT_TRUE(b.HookWindow(nullptr)); // later detaching does nothing
    }
}

namespace {

// A window of the program: a widget that is a message target, noting what reaches its own WindowProc.
std::unique_ptr<kvtest::CTargetWidget> LoggingTargetWindow(std::vector<QString>& log)
{
    // The handler keeps a reference to the log, so the log must outlive the window. It answers 7,
    // a value a test can recognise when it comes back through the hooks.
    return std::make_unique<kvtest::CTargetWidget>([&log](const win::Message& msg) -> win::LRESULT {
        log.push_back("window:" + QString::number(msg.message, 16));
        return 7;
    });
}

} // namespace

TEST(SubclassWnd, HooksSeeTheMessageLayersMessagesNewestFirst)
{
    std::vector<QString> log;
    auto window = LoggingTargetWindow(log);
    const win::HWND hwnd = window->GetSafeHwnd();
    CHook older("older", &log);
    CHook newer("newer", &log);
    ASSERT_TRUE(older.HookWindow(window.get()));
    ASSERT_TRUE(newer.HookWindow(window.get()));
    EXPECT_EQ(newer.GetHookedHwnd(), hwnd);

    // Four bytes: the letter, the two written zeros and the literal's own terminator. The explicit
    // length is needed because the zeros would otherwise end the text after one byte.
    const QByteArray block("a\0\0", 4);
    win::COPYDATASTRUCT cds{1, 4, block.constData()};
    const QString text = "status";
    // What the tray and the shell views listen for: data from another start, a close, the framework's own numbers.
    const struct
    {
        win::UINT message;
        win::LPARAM lParam;
        bool posted;
    } cases[] = {
        {win::WM_COPYDATA, reinterpret_cast<win::LPARAM>(&cds), false},
        {win::WM_CLOSE, 0, true},
        {ui::UM_STATUS_TEXT, reinterpret_cast<win::LPARAM>(&text), false},
        {ui::UM_SHELL_NOTIFY, 1, true},
    };
    for (const auto& c : cases) {
        const QString hex = QString::number(c.message, 16);
        SCOPED_TRACE(hex.toStdString());
        log.clear();
        if (c.posted) {
            ASSERT_TRUE(win::PostMessage(hwnd, c.message, 0, c.lParam));
            // A posted message is handled later, when events run, and gives no answer to check.
            // Three entries mean that both hooks and the window have had it.
            ASSERT_TRUE(kvtest::RunEventsUntil([&] { return log.size() == 3; }));
        } else {
            EXPECT_EQ(win::SendMessage(hwnd, c.message, 0, c.lParam), 7); // the window's answer comes back
        }
        EXPECT_EQ(log, (std::vector<QString>{"newer:" + hex, "older:" + hex, "window:" + hex}));
    }

    // Taking the older hook away first leaves the newer one working; the last one gives the window its messages.
    older.HookWindow(nullptr);
    log.clear();
    win::SendMessage(hwnd, win::WM_COPYDATA, 0, reinterpret_cast<win::LPARAM>(&cds));
    EXPECT_EQ(log, (std::vector<QString>{"newer:4a", "window:4a"}));
    newer.HookWindow(nullptr);
    log.clear();
    win::SendMessage(hwnd, win::WM_COPYDATA, 0, reinterpret_cast<win::LPARAM>(&cds));
    EXPECT_EQ(log, (std::vector<QString>{"window:4a"}));
}

TEST(SubclassWnd, AHookThatTakesTheFramesCloseKeepsItOpen)
{
    // As the tray does: the main frame's close is taken and the frame stays.
    CUIFrameWnd frame;
    frame.LoadFrame();
    frame.show();
    std::vector<QString> log;
    CHook older("older", &log);
    CHook eater("eater", &log, true);
    older.HookWindow(&frame);
    eater.HookWindow(&frame);
    win::PostMessage(frame.GetSafeHwnd(), win::WM_CLOSE, 0, 0);
    ASSERT_TRUE(kvtest::RunEventsUntil([&] { return !log.empty(); }));
    // Runs events a little longer, so that a close still on its way would show in the checks
    // below.
    kvtest::RunEventsFor(20);
    // 10 is WM_CLOSE in hexadecimal. The older hook has no entry, because the newer one kept the
    // message.
    EXPECT_EQ(log, (std::vector<QString>{"eater:10"}));
    EXPECT_TRUE(frame.isVisible());

    // With the eater gone the older hook is still attached, but it passes the close on and the
    // frame hides.
    eater.HookWindow(nullptr);
    win::PostMessage(frame.GetSafeHwnd(), win::WM_CLOSE, 0, 0);
    EXPECT_TRUE(kvtest::RunEventsUntil([&] { return !frame.isVisible(); }));
}

TEST(SubclassWnd, ABareTargetCanBeHookedAndItsEndDetachesTheHooks)
{
    std::vector<QString> log;
    CHook first("first", &log);
    CHook second("second", &log);
    {
        win::CFunctionTarget hidden([&](const win::Message& msg) -> win::LRESULT {
            log.push_back("window:" + QString::number(msg.message, 16));
            return 0;
        });
        ASSERT_TRUE(first.HookWindow(hidden.GetSafeHwnd()));
        ASSERT_TRUE(second.HookWindow(hidden.GetSafeHwnd()));
        // The target has a handle but no widget, so a hook can be attached while GetHookedWindow()
        // is null.
        EXPECT_EQ(first.GetHookedWindow(), nullptr);
        win::SendMessage(hidden.GetSafeHwnd(), ui::UM_STATUS_TEXT, 0, 0);
        EXPECT_EQ(log, (std::vector<QString>{"second:83f6", "first:83f6", "window:83f6"}));
        // Emptied just before the target ends, so that an entry found afterwards could come only
        // from its ending.
        log.clear();
    }
    EXPECT_TRUE(log.empty()); // the chain is let go before the ending is passed on
    EXPECT_FALSE(first.IsHooked());
    EXPECT_FALSE(second.IsHooked());
    EXPECT_TRUE(second.HookWindow(nullptr));

    // A handle that is no live target cannot be hooked.
    EXPECT_FALSE(first.HookWindow(reinterpret_cast<win::HWND>(0x7)));
    EXPECT_FALSE(first.IsHooked());
}
