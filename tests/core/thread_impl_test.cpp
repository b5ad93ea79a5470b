#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <stdexcept>
#include <thread>

#include <QtCore/QTimer>

#include <gtest/gtest.h>

#include "core/system/user_prompts.h"
#include "core/threads/thread_impl.h"

using namespace std::chrono_literals;

namespace {

auto Now()
{
    return std::chrono::steady_clock::now();
}

// A thread whose Run is a function; the function is copied at the start of Run, so everything it uses lives in
// what it captured (shared state), as thread_impl.h asks of a Run that may be given up.
class CFunctionThread : public CThreadImpl
{
public:
    explicit CFunctionThread(std::function<int()> body)
        : m_body(std::move(body))
    {
    }
    ~CFunctionThread() override { Stop(kDestroyWaitMs); }

    int Run() override
    {
        const auto body = m_body;
        return body();
    }

private:
    std::function<int()> m_body;
};

// A one-shot gate a test opens for a thread it holds back.
struct Gate
{
    std::promise<void> open;
    std::shared_future<void> opened = open.get_future().share();
};

int RunUntilStopped()
{
    while (!CThreadImpl::StopRequested())
        std::this_thread::sleep_for(1ms);
    return 7;
}

} // namespace

TEST(ThreadImpl, IdleThreadStopsAtOnceAndRefusesAStopRequest)
{
    CFunctionThread thread([] { return 0; });
    const auto start = Now();
    EXPECT_TRUE(thread.Stop(5000));
    EXPECT_LT(Now() - start, 100ms);
    EXPECT_FALSE(thread.RequestStop());
    EXPECT_FALSE(thread.IsRunning());
    EXPECT_FALSE(thread.HasThreadHandle());
    EXPECT_FALSE(thread.IsStopRequested());
    EXPECT_EQ(thread.ExitCode(), 0);
}

TEST(ThreadImpl, RunsResultBecomesTheExitCodeAndTheThreadGoesIdle)
{
    CFunctionThread thread([] { return 42; });
    ASSERT_TRUE(thread.Start());
    EXPECT_TRUE(thread.WaitForThread(5000));
    EXPECT_FALSE(thread.IsRunning());
    EXPECT_FALSE(thread.HasThreadHandle()); // the run closed its handle on the way out
    EXPECT_EQ(thread.ExitCode(), 42);
}

TEST(ThreadImpl, StopEndsARunThatPollsTheStopFlag)
{
    CFunctionThread thread(RunUntilStopped);
    ASSERT_TRUE(thread.Start());
    EXPECT_TRUE(thread.IsRunning());
    EXPECT_EQ(thread.ExitCode(), kStillActive);
    const auto start = Now();
    EXPECT_TRUE(thread.Stop(5000));
    EXPECT_LT(Now() - start, 1000ms);
    EXPECT_FALSE(thread.IsRunning());
    EXPECT_FALSE(thread.HasThreadHandle());
    EXPECT_EQ(thread.ExitCode(), 7);
}

TEST(ThreadImpl, RequestStopSetsTheFlagTheRunSees)
{
    Gate gate;
    std::atomic<int> seen{-1};
    CFunctionThread thread([&, opened = gate.opened] {
        opened.wait();
        seen = CThreadImpl::StopRequested() ? 1 : 0;
        return 0;
    });
    ASSERT_TRUE(thread.Start());
    EXPECT_FALSE(thread.IsStopRequested());
    EXPECT_TRUE(thread.RequestStop());
    EXPECT_TRUE(thread.IsStopRequested());
    gate.open.set_value();
    EXPECT_TRUE(thread.WaitForThread(5000));
    EXPECT_EQ(seen, 1);
}

TEST(ThreadImpl, StartClearsTheStopFlagAndRefusesWhileRunning)
{
    std::atomic<int> stopAtStart{-1};
    CFunctionThread thread([&] {
        stopAtStart = CThreadImpl::StopRequested() ? 1 : 0;
        return RunUntilStopped();
    });
    ASSERT_TRUE(thread.Start());
    EXPECT_FALSE(thread.Start()); // one object, one thread
    thread.Stop(5000);
    stopAtStart = -1;
    ASSERT_TRUE(thread.Start());
    while (stopAtStart == -1)
        std::this_thread::sleep_for(1ms);
    EXPECT_EQ(stopAtStart, 0);
    EXPECT_TRUE(thread.Stop(5000));
}

TEST(ThreadImpl, AnExceptionEscapingRunEndsTheThreadWithExitCodeZero)
{
    CFunctionThread throwsStd([]() -> int { throw std::runtime_error("failed"); });
    ASSERT_TRUE(throwsStd.Start());
    EXPECT_TRUE(throwsStd.WaitForThread(5000));
    EXPECT_EQ(throwsStd.ExitCode(), 0);

    CFunctionThread throwsOther([]() -> int { throw 5; });
    ASSERT_TRUE(throwsOther.Start());
    EXPECT_TRUE(throwsOther.WaitForThread(5000));
    EXPECT_EQ(throwsOther.ExitCode(), 0);
    EXPECT_FALSE(throwsOther.HasThreadHandle());
}

// Such a run is not killed but given up: the object is free at once, and the run, once it
// notices, finds its object gone and touches only what it shares.
TEST(ThreadImpl, ARunIgnoringTheStopFlagIsGivenUpAfterTheTimeOut)
{
    struct Shared
    {
        Gate gate;
        std::promise<void> ended;
        std::atomic<bool> ownerAfterwards{true};
        std::atomic<bool> stopAfterwards{false};
    };
    auto shared = std::make_shared<Shared>();
    auto thread = std::make_unique<CFunctionThread>([shared] {
        shared->gate.opened.wait(); // a blocking call that knows no stop
        shared->ownerAfterwards = static_cast<bool>(CThreadImpl::LockOwner());
        shared->stopAfterwards = CThreadImpl::StopRequested();
        shared->ended.set_value();
        return 3;
    });
    ASSERT_TRUE(thread->Start());

    const auto start = Now();
    EXPECT_TRUE(thread->Stop(100));
    const auto took = Now() - start;
    EXPECT_GE(took, 100ms);
    EXPECT_LT(took, 1000ms);
    EXPECT_FALSE(thread->IsRunning());
    EXPECT_FALSE(thread->HasThreadHandle());
    EXPECT_EQ(thread->ExitCode(), 0); // as a thread terminated with exit code 0

    thread.reset(); // the object goes while its run still blocks
    auto ended = shared->ended.get_future();
    shared->gate.open.set_value();
    ASSERT_EQ(ended.wait_for(5s), std::future_status::ready);
    EXPECT_FALSE(shared->ownerAfterwards);
    EXPECT_TRUE(shared->stopAfterwards);
}

TEST(ThreadImpl, TheDestructorWaitsForARunThatEndsInTime)
{
    auto finished = std::make_shared<std::atomic<bool>>(false);
    auto thread = std::make_unique<CFunctionThread>([finished] {
        std::this_thread::sleep_for(200ms); // ignores the stop flag, but ends well within the destructor's wait
        *finished = true;
        return 0;
    });
    ASSERT_TRUE(thread->Start());
    const auto start = Now();
    thread.reset();
    EXPECT_TRUE(*finished);
    EXPECT_GE(Now() - start, 150ms);
}

TEST(ThreadImpl, TerminateEndsTheRunForItsObjectWithTheGivenCode)
{
    auto gate = std::make_shared<Gate>();
    auto entered = std::make_shared<std::promise<void>>();
    auto ended = std::make_shared<std::promise<void>>();
    CFunctionThread thread([gate, entered, ended] {
        entered->set_value();
        gate->opened.wait();
        ended->set_value();
        return 9;
    });
    ASSERT_TRUE(thread.Start());
    entered->get_future().wait();
    thread.Terminate(5);
    EXPECT_FALSE(thread.IsRunning());
    EXPECT_TRUE(thread.HasThreadHandle()); // until it is closed
    EXPECT_EQ(thread.ExitCode(), 5);
    EXPECT_TRUE(thread.WaitForThread(0));
    EXPECT_TRUE(thread.CloseThreadHandle());
    EXPECT_FALSE(thread.HasThreadHandle());
    EXPECT_EQ(thread.ExitCode(), 5);
    gate->open.set_value();
    EXPECT_EQ(ended->get_future().wait_for(5s), std::future_status::ready);
    EXPECT_EQ(thread.ExitCode(), 5); // the run's own result no longer reaches its object
}

TEST(ThreadImpl, StopsFromTwoThreadsAtOnceCloseTheHandleOnce)
{
    for (int round = 0; round < 50; ++round) {
        CFunctionThread thread(RunUntilStopped);
        ASSERT_TRUE(thread.Start());
        std::atomic<int> stopped{0};
        std::thread other([&] { stopped += thread.Stop(2000) ? 1 : 0; });
        stopped += thread.Stop(2000) ? 1 : 0;
        other.join();
        EXPECT_EQ(stopped, 2);
        EXPECT_FALSE(thread.HasThreadHandle());
        EXPECT_EQ(thread.ExitCode(), 7);
    }
}

TEST(ThreadImpl, OffARunsThreadTheOwnerIsHeldAndNoStopIsRequested)
{
    EXPECT_FALSE(CThreadImpl::StopRequested());
    EXPECT_TRUE(static_cast<bool>(CThreadImpl::LockOwner()));
    // Run called directly on the caller's thread, as the update check's interactive path does.
    CFunctionThread thread([] { return CThreadImpl::StopRequested() ? 1 : 2; });
    EXPECT_EQ(thread.Run(), 2);
}

// Answers every question with one scripted answer and remembers what was asked.
class CScriptedPrompts : public IUserPrompts
{
public:
    int ShowMessageBox(const QString&, const QString&, EMessageBoxIcon) override { return kAnswerOk; }
    int Ask(const QString& caption, const QString& text, EQuestionButtons buttons) override
    {
        ++asked;
        seenCaption = caption;
        seenText = text;
        seenButtons = buttons;
        return answer;
    }
    bool AskLogin(const QString&, bool, QString&, QString&) override { return false; }

    int answer = kAnswerNo;
    int asked = 0;
    QString seenCaption;
    QString seenText;
    EQuestionButtons seenButtons = EQuestionButtons::YesNo;
};

TEST(ThreadImpl, AskAbortIsTrueOnlyForYes)
{
    CFunctionThread thread([] { return 0; });
    auto prompts = std::make_shared<CScriptedPrompts>();
    const auto previous = SetUserPrompts(prompts);

    EXPECT_FALSE(thread.AskAbort(QString()));
    EXPECT_EQ(prompts->asked, 0) << "a null text asks nothing";

    prompts->answer = kAnswerYes;
    EXPECT_TRUE(thread.AskAbort(QStringLiteral("Download in progress - Do you want to stop it?")));
    EXPECT_EQ(prompts->seenCaption, QStringLiteral("Abort"));
    EXPECT_EQ(prompts->seenText, QStringLiteral("Download in progress - Do you want to stop it?"));
    EXPECT_EQ(prompts->seenButtons, EQuestionButtons::YesNoCancel);
    prompts->answer = kAnswerNo;
    EXPECT_FALSE(thread.AskAbort(QStringLiteral("Stop?")));
    prompts->answer = kAnswerCancel;
    EXPECT_FALSE(thread.AskAbort(QStringLiteral("Stop?")));

    // Only the user-interface thread asks.
    prompts->answer = kAnswerYes;
    const int askedBefore = prompts->asked;
    bool answer = true;
    std::thread([&] { answer = thread.AskAbort(QStringLiteral("Stop?")); }).join();
    EXPECT_FALSE(answer);
    EXPECT_EQ(prompts->asked, askedBefore);

    // Without prompts nobody is there to say yes.
    SetUserPrompts(nullptr);
    EXPECT_FALSE(thread.AskAbort(QStringLiteral("Stop?")));
    SetUserPrompts(previous);
}
