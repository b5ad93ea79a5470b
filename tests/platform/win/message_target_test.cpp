/*
 * Checks how messages reach a CFunctionTarget, which puts a handler behind an HWND. Posts wait in
 * a queue until the target's thread runs its event loop, so the tests pump with RunEventsUntil or
 * RunEventsFor before they look at results. A send on the target's own thread calls the handler
 * directly, while one from another thread blocks until the handler has answered, the target is
 * gone or a time limit passes. Handlers of targets made in a test body run on the test's thread
 * and can use plain local variables; TargetThread supplies a target that lives on a thread of its
 * own.
 */
#include <atomic>
#include <thread>
#include <vector>

#include <QtCore/QThread>

#include <gtest/gtest.h>

#include "platform/win/echoed_posts.h"
#include "platform/win/message_target.h"
#include "tests/support/event_loop.h"

using namespace win;
using kvtest::RunEventsFor;
using kvtest::RunEventsUntil;

namespace {

// Lies in the range left to applications, so it cannot be mistaken for WM_CLOSE or WM_TIMER, which
// some handlers here also receive.
constexpr UINT kSeq = WM_APP + 1;

// A QThread running an event loop, with a target created on it.
class TargetThread
{
public:
    // m_ctx must move to the running thread before the call, since a blocking queued call to an
    // object of the calling thread would deadlock. Blocking also means that m_target is set when
    // the constructor returns, so Hwnd() can be used at once.
    explicit TargetThread(CFunctionTarget::Handler handler)
    {
        m_thread.start();
        m_ctx.moveToThread(&m_thread);
        QMetaObject::invokeMethod(
            &m_ctx, [this, handler] { m_target = std::make_unique<CFunctionTarget>(handler); },
            Qt::BlockingQueuedConnection);
    }
    // The target is destroyed on the thread that created it, while that thread's loop still runs.
    // Were quit() called first, nobody might be left to carry out the blocking call.
    ~TargetThread()
    {
        QMetaObject::invokeMethod(
            &m_ctx, [this] { m_target.reset(); }, Qt::BlockingQueuedConnection);
        m_thread.quit();
        m_thread.wait();
    }
    HWND Hwnd() const { return m_target->GetSafeHwnd(); }

private:
    QThread m_thread;
    QObject m_ctx;
    std::unique_ptr<CFunctionTarget> m_target;
};

} // namespace

TEST(MessageTarget, PostedMessagesArriveInOrderFromEachThread)
{
    constexpr int kPerThread = 2000;
    std::vector<std::vector<int>> seen(3);
    // wParam is the sender's number and lParam its running count. The handler runs on this thread
    // alone, so the vectors need no lock.
    CFunctionTarget target([&](const Message& m) {
        if (m.message == kSeq)
            seen[m.wParam].push_back(static_cast<int>(m.lParam));
        return LRESULT(0);
    });
    const HWND hwnd = target.GetSafeHwnd();

    std::vector<std::thread> senders;
    for (WPARAM t = 0; t < 3; ++t)
        senders.emplace_back([hwnd, t] {
            for (int i = 0; i < kPerThread; ++i)
                EXPECT_TRUE(PostMessage(hwnd, kSeq, t, i));
        });
    // Joining before any event is handled works because a post does not wait for the receiver; all
    // 6000 messages can sit in the queue.
    for (auto& s : senders)
        s.join();

    ASSERT_TRUE(RunEventsUntil(
        [&] { return seen[0].size() == kPerThread && seen[1].size() == kPerThread && seen[2].size() == kPerThread; }));
    // Order is checked within each sender only. How the three streams interleave is left open.
    for (const auto& list : seen)
        for (int i = 0; i < kPerThread; ++i)
            ASSERT_EQ(list[i], i);
}

TEST(MessageTarget, PostCarriesItsDataByValue)
{
    QString received;
    CFunctionTarget target([&](const Message& m) {
        // The cast needs the exact type that was posted, here QString.
        received = std::any_cast<QString>(m.data);
        return LRESULT(0);
    });
    QString text = "Artist - Title";
    PostMessage(target.GetSafeHwnd(), kSeq, 0, 0, text);
    // The text changes after the post but before the loop runs, so a message that referred to the
    // sender's variable would deliver the new text.
    text = "changed by the sender";
    ASSERT_TRUE(RunEventsUntil([&] { return !received.isEmpty(); }));
    EXPECT_EQ(received, "Artist - Title");
}

TEST(MessageTarget, AHandlerPostingItsOwnMessageBackIsCountedAsAnEcho)
{
    constexpr UINT kOther = WM_APP + 2;
    // Declared before the target whose handler posts to it, so it outlives that handler.
    CFunctionTarget other([](const Message&) { return LRESULT(0); });
    int handled = 0;
    CFunctionTarget target([&](const Message& m) {
        ++handled;
        if (m.message == kSeq && m.lParam > 0) {
            PostMessage(m.hwnd, kSeq, 0, m.lParam - 1); // the same message to itself: an echo
            PostMessage(m.hwnd, kOther, 0, 0);          // another message to itself, and the same to another: none
            PostMessage(other.GetSafeHwnd(), kSeq, 0, 0);
        }
        return LRESULT(0);
    });
    // Echoes posted by earlier tests may already be counted, so only differences from this value
    // are compared.
    const std::uint64_t before = GetEchoedPostCount();
    // Posted from outside a handler: no echo.
    PostMessage(target.GetSafeHwnd(), kSeq, 0, 3);
    EXPECT_EQ(GetEchoedPostCount(), before);
    // A sent message is handled at once, outside any posted one.
    SendMessage(target.GetSafeHwnd(), kOther, 0, 0);
    // The sent message is handled once. The posted one runs with lParam 3, 2, 1 and 0, which makes
    // 4, and the three runs above 0 each post one kOther to the target: 1 + 4 + 3 = 8. Those three
    // runs also post one echo each, hence the 3 below.
    ASSERT_TRUE(RunEventsUntil([&] { return handled == 1 + 4 + 3; }));
    EXPECT_EQ(GetEchoedPostCount(), before + 3);
}

TEST(MessageTarget, SendFromWorkerBlocksUntilHandledOnTargetThread)
{
    const auto uiThread = std::this_thread::get_id();
    std::atomic<bool> handledOnUi{false};
    CFunctionTarget target([&](const Message& m) {
        handledOnUi = std::this_thread::get_id() == uiThread;
        return LRESULT(m.wParam * 2);
    });
    const HWND hwnd = target.GetSafeHwnd();

    // The handler answers 21 * 2 = 42, so -1 can only mean that no answer has come yet.
    std::atomic<LRESULT> answer{-1};
    std::thread worker([&] { answer = SendMessage(hwnd, kSeq, 21, 0); });
    // Nothing is handled until the UI thread runs its loop, so the worker must still be waiting.
    QThread::msleep(50);
    EXPECT_EQ(answer.load(), -1);
    // Events must run before the join: the worker waits for this thread, and joining first would
    // leave both waiting for each other.
    ASSERT_TRUE(RunEventsUntil([&] { return answer.load() != -1; }));
    worker.join();
    EXPECT_EQ(answer.load(), 42);
    EXPECT_TRUE(handledOnUi);
}

TEST(MessageTarget, SendOnOwnThreadIsADirectCall)
{
    int calls = 0;
    CFunctionTarget target([&](const Message&) { return LRESULT(++calls); });
    // The answer is there without the event loop having run.
    EXPECT_EQ(SendMessage(target.GetSafeHwnd(), kSeq, 0, 0), 1);
    EXPECT_EQ(calls, 1);
}

TEST(MessageTarget, ThreadsSendingToEachOtherDoNotDeadlock)
{
    // The UI target answers by sending back to the worker's target while the worker waits in its own send.
    HWND workerHwnd = nullptr;
    // workerHwnd is captured by reference because the worker's target is made only afterwards; it
    // is set before the first send.
    CFunctionTarget uiTarget([&](const Message& m) { return SendMessage(workerHwnd, kSeq, m.wParam + 1, 0) + 1; });
    TargetThread worker([](const Message& m) { return LRESULT(m.wParam * 10); });
    workerHwnd = worker.Hwnd();

    std::atomic<LRESULT> answer{-1};
    std::thread sender([&] { answer = SendMessage(uiTarget.GetSafeHwnd(), kSeq, 1, 0); });
    ASSERT_TRUE(RunEventsUntil([&] { return answer.load() != -1; }));
    sender.join();
    // The UI handler gets 1 and sends 2 to the worker's target, which answers 2 * 10 = 20; the UI
    // handler adds 1.
    EXPECT_EQ(answer.load(), 21);
}

TEST(MessageTarget, MessagesToDestroyedTargetAreDropped)
{
    int delivered = 0;
    auto target = std::make_unique<CFunctionTarget>([&](const Message&) { return LRESULT(++delivered); });
    const HWND hwnd = target->GetSafeHwnd();
    for (int i = 0; i < 10; ++i)
        PostMessage(hwnd, kSeq, 0, 0);
    // The ten posts are still queued at this point because no event has run since, and they must
    // go with the target.
    target.reset();
    RunEventsFor(50);
    EXPECT_EQ(delivered, 0);
    EXPECT_FALSE(IsWindow(hwnd));
    EXPECT_FALSE(PostMessage(hwnd, kSeq, 0, 0));
    EXPECT_EQ(SendMessage(hwnd, kSeq, 0, 0), 0);
}

// The worker's send is waiting in the queue when the target goes. Its destruction has to release
// the sender with 0, not with the handler's 7, or the worker would hang.
TEST(MessageTarget, SendToTargetDestroyedBeforeItsThreadHandlesItAnswersZero)
{
    auto target = std::make_unique<CFunctionTarget>([](const Message&) { return LRESULT(7); });
    const HWND hwnd = target->GetSafeHwnd();
    std::atomic<LRESULT> answer{-1};
    std::thread worker([&] { answer = SendMessage(hwnd, kSeq, 0, 0); });
    QThread::msleep(30);
    target.reset();
    ASSERT_TRUE(RunEventsUntil([&] { return answer.load() != -1; }));
    worker.join();
    EXPECT_EQ(answer.load(), 0);
}

TEST(MessageTarget, TargetMayDestroyItselfWhileHandlingAMessage)
{
    std::unique_ptr<CFunctionTarget> target;
    int after = 0;
    // WM_CLOSE destroys the target from inside its own handler. The kSeq queued behind it then
    // finds no window, so the counter stays at 0.
    target = std::make_unique<CFunctionTarget>([&](const Message& m) {
        if (m.message == WM_CLOSE)
            target.reset();
        else
            ++after;
        return LRESULT(0);
    });
    const HWND hwnd = target->GetSafeHwnd();
    PostMessage(hwnd, WM_CLOSE, 0, 0);
    PostMessage(hwnd, kSeq, 0, 0);
    RunEventsFor(50);
    EXPECT_EQ(target, nullptr);
    EXPECT_EQ(after, 0);
}

TEST(MessageTarget, SendTimeoutGivesUpWhenTargetThreadIsBusy)
{
    CFunctionTarget target([](const Message&) { return LRESULT(1); });
    const HWND hwnd = target.GetSafeHwnd();
    // Starts as true, so that false can come only from the call. The join makes the plain bool
    // readable here.
    bool ok = true;
    std::thread worker([&] { ok = SendMessageTimeout(hwnd, kSeq, 0, 0, 50); });
    worker.join(); // the UI thread never runs its loop meanwhile
    EXPECT_FALSE(ok);
    RunEventsFor(20); // the late job is handled and its answer discarded
}

TEST(MessageTarget, TimersFireWithTheirIdsAndStop)
{
    std::vector<WPARAM> ticks;
    CFunctionTarget target([&](const Message& m) {
        if (m.message == WM_TIMER)
            ticks.push_back(m.wParam);
        return LRESULT(0);
    });
    // The answer is the timer's own id, which also arrives as wParam of WM_TIMER.
    EXPECT_EQ(target.SetTimer(7, 10), 7u);
    ASSERT_TRUE(RunEventsUntil([&] { return ticks.size() >= 3; }));
    EXPECT_TRUE(std::all_of(ticks.begin(), ticks.end(), [](WPARAM id) { return id == 7; }));
    EXPECT_TRUE(target.KillTimer(7));
    // The first call removed the timer, so there is nothing left to stop.
    EXPECT_FALSE(target.KillTimer(7));
    const size_t count = ticks.size();
    // Long enough for about six ticks of 10 ms, had the timer kept running.
    RunEventsFor(60);
    EXPECT_EQ(ticks.size(), count);
}

TEST(MessageTarget, SetTimerFromAnotherThreadIsRefused)
{
    CFunctionTarget target([](const Message&) { return LRESULT(0); });
    // Starts at 1 so that the 0 of a refused call shows.
    UINT_PTR id = 1;
    std::thread other([&] { id = target.SetTimer(3, 10); });
    other.join();
    EXPECT_EQ(id, 0u);
}

TEST(MessageTarget, KillTimerFromAnotherThreadIsRefusedAndTheTimerRuns)
{
    int ticks = 0;
    CFunctionTarget target([&](const Message& m) {
        ticks += m.message == WM_TIMER;
        return LRESULT(0);
    });
    ASSERT_EQ(target.SetTimer(4, 10), 4u);
    // Starts as true for the same purpose: only the refused call can make it false.
    bool killed = true;
    std::thread other([&] { killed = target.KillTimer(4); });
    other.join();
    EXPECT_FALSE(killed);
    EXPECT_TRUE(RunEventsUntil([&] { return ticks >= 2; }));
    EXPECT_TRUE(target.KillTimer(4));
}

TEST(RegisteredMessages, SameNameSameIdAcrossCase)
{
    const UINT a = RegisterWindowMessage("WM_TRELKIN_ACTIVATE");
    const UINT b = RegisterWindowMessage("WM_TRELKIN_SET_HOTKEYS");
    EXPECT_GE(a, kFirstRegisteredMessage);
    EXPECT_NE(a, b);
    // Names are matched without case, and an empty name gets no id but 0.
    EXPECT_EQ(RegisterWindowMessage("wm_trelkin_activate"), a);
    EXPECT_EQ(RegisterWindowMessage(""), 0u);
}
