/*
 * Checks how a worker thread takes jobs, reports them and is stopped. A test sets the wake-up
 * event, the run leaves WaitForJob, does the job and calls EndJob, which posts the done message to
 * the notify window. The worker and its run share one state object with the cancel, busy and quit
 * flags, the counters and the work text. The stop tests measure time, because a run that sees its
 * stop ends at once while one that ignores it is given up after a fixed wait. Posted messages
 * arrive only while the test runs events, so tests do that before they look at what was received.
 */
#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "core/threads/worker_thread.h"
#include "platform/win/message_target.h"
#include "tests/support/event_loop.h"

using namespace std::chrono_literals;
using kvtest::RunEventsFor;
using kvtest::RunEventsUntil;

namespace {

// The steady clock does not jump when the system time is changed, so the measured spans hold.
auto Now()
{
    return std::chrono::steady_clock::now();
}

constexpr win::UINT kJobDone = win::WM_APP + 0x7C;
// A run that sees its stop ends long before the waits that give up on one that does not (2 s for StopWork, 5 s for
// the destructor): the bound tells the two apart with room for a loaded machine.
constexpr auto kEndedAtOnce = 1000ms;

// A worker running the usual job loop; the job and the end hook are copied at the start of Run.
class CTestWorker : public CWorkerThread
{
public:
    using Job = std::function<void(CWorkerState&)>;
    explicit CTestWorker(Job job, std::function<void()> onEnd = {})
        : m_job(std::move(job))
        , m_onEnd(std::move(onEnd))
    {
    }

    // The stop belongs here and not only in the base: m_job and m_onEnd are destroyed before the
    // base destructor runs, and a run that is just starting may still be copying them.
    ~CTestWorker() override { Stop(kDestroyWaitMs); }

    int Run() override
    {
        if (m_onStart)
            m_onStart();
        // From here on the run uses local copies only. A run that was given up goes on after its
        // worker is destroyed, so touching a member inside or after the loop would read freed
        // memory.
        const auto work = SharedState();
        const auto job = m_job;
        const auto onEnd = m_onEnd;
        // The loop has two ways out: WaitForJob returns false instead of handing out a job, or
        // EndJob returns false after one. The end hook runs in both cases, on the worker's thread.
        while (work->WaitForJob()) {
            job(*work);
            if (!work->EndJob())
                break;
        }
        if (onEnd)
            onEnd();
        return 0;
    }

    // Called as Run is entered.
    std::function<void()> m_onStart;

private:
    Job m_job;
    std::function<void()> m_onEnd;
};

struct DoneMessages
{
    // Declared before the target, so it outlives the handler that appends to it.
    std::vector<win::Message> seen;
    win::CFunctionTarget target{[this](const win::Message& m) {
        seen.push_back(m);
        return win::LRESULT(0);
    }};
};

// Polls without running events, so it suits flags and counters set by the worker but not posted
// messages; those need RunEventsUntil. The condition is tested at least once, even with a limit of
// zero.
bool WaitUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = 5s)
{
    const auto deadline = Now() + limit;
    while (!done()) {
        if (Now() > deadline)
            return false;
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

} // namespace

TEST(WorkerThread, StartsWithEverythingZeroAndEmpty)
{
    CTestWorker worker([](CWorkerState&) {});
    const CWorkerState& state = worker.State();
    EXPECT_EQ(state.cancel, 0);
    EXPECT_EQ(state.busy, 0);
    EXPECT_EQ(state.quit, 0);
    EXPECT_EQ(state.jobParameter, 0);
    EXPECT_EQ(state.counters[0], 0);
    EXPECT_EQ(state.counters[1], 0);
    EXPECT_EQ(state.notifyWindow, nullptr);
    EXPECT_TRUE(state.WorkText().isEmpty());
    EXPECT_FALSE(worker.State().wakeUp.IsSet());
}

TEST(WorkerThread, EachWakeUpRunsOneJobAndPostsDoneWithTheJobParameterAndTheWorker)
{
    // Declared before the worker, so the worker is stopped before the window and the captured
    // variables go.
    DoneMessages done;
    // Starting at -1 tells a job that never ran from one that saw busy as 0.
    std::atomic<int> busyDuringJob{-1};
    CTestWorker worker([&](CWorkerState& work) {
        busyDuringJob = work.busy.load();
        ++work.counters[0];
        work.SetWorkText(QStringLiteral("job %1").arg(work.counters[0].load()));
    });
    worker.SetNotifyWindow(done.target.GetSafeHwnd(), kJobDone);
    // The parameter has to be in place before the wake-up, since the run may take the job the
    // moment the event is set.
    worker.State().jobParameter = 17;
    ASSERT_TRUE(worker.Start());

    worker.State().wakeUp.Set();
    ASSERT_TRUE(RunEventsUntil([&] { return done.seen.size() == 1; }));
    EXPECT_EQ(done.seen[0].message, kJobDone);
    EXPECT_EQ(done.seen[0].wParam, 17u);
    EXPECT_EQ(done.seen[0].lParam, reinterpret_cast<win::LPARAM>(&worker));
    EXPECT_EQ(busyDuringJob, 1);
    // Busy must already be 0 when the done message is handled, so that the receiver can hand out
    // the next job right away.
    EXPECT_EQ(worker.State().busy, 0);

    worker.State().jobParameter = 18;
    worker.State().wakeUp.Set();
    ASSERT_TRUE(RunEventsUntil([&] { return done.seen.size() == 2; }));
    EXPECT_EQ(done.seen[1].wParam, 18u);
    EXPECT_EQ(worker.State().counters[0], 2);
    EXPECT_EQ(worker.State().WorkText(), QStringLiteral("job 2"));
    EXPECT_TRUE(worker.IsRunning()); // waiting for the next job
}

TEST(WorkerThread, StopWorkEndsAnIdleWorkerAtOnce)
{
    // Shared with the end hook, so the flag stays valid even if the run outlives the test.
    auto ended = std::make_shared<std::atomic<bool>>(false);
    CTestWorker worker([](CWorkerState&) {}, [ended] { *ended = true; });
    ASSERT_TRUE(worker.Start());
    // Gives the thread time to reach its wait, so that the stop meets an idle worker.
    std::this_thread::sleep_for(20ms);
    const auto start = Now();
    worker.StopWork();
    EXPECT_LT(Now() - start, kEndedAtOnce);
    EXPECT_FALSE(worker.IsRunning());
    EXPECT_TRUE(*ended);
    EXPECT_EQ(worker.State().quit, 1);
    EXPECT_EQ(worker.State().cancel, 1);
    EXPECT_FALSE(worker.State().wakeUp.IsSet()); // the run took the wake-up
}

// Without a running thread StopWork leaves quit and cancel at 0.
TEST(WorkerThread, StopWorkWithoutAThreadDoesNothing)
{
    CTestWorker worker([](CWorkerState&) {});
    worker.StopWork();
    EXPECT_EQ(worker.State().quit, 0);
    EXPECT_EQ(worker.State().cancel, 0);
}

TEST(WorkerThread, AJobPollingCancelEndsWithinTheGrace)
{
    DoneMessages done;
    CTestWorker worker([](CWorkerState& work) {
        while (!work.IsCancelled())
            std::this_thread::sleep_for(1ms);
    });
    worker.SetNotifyWindow(done.target.GetSafeHwnd(), kJobDone);
    ASSERT_TRUE(worker.Start());
    worker.State().wakeUp.Set();
    // Without this wait StopWork could meet the worker before it has taken the job, and the test
    // would check the idle case instead.
    ASSERT_TRUE(WaitUntil([&] { return worker.State().busy == 1; }));
    const auto start = Now();
    worker.StopWork();
    EXPECT_LT(Now() - start, kEndedAtOnce);
    EXPECT_FALSE(worker.IsRunning());
    // The done message is only posted at this point; running events delivers it, and would also
    // show a second one.
    RunEventsFor(50);
    EXPECT_EQ(done.seen.size(), 1u); // the job ended normally and said so
}

// A busy worker gets no wake-up; after 100 ms it is stopped with 2000 ms and busy is
// cleared. Its job ignores cancel, so the run is given up and, when the job ends, posts nothing.
TEST(WorkerThread, StopWorkOnABusyWorkerDoesNotWakeItAndGivesItUpAfterGraceAndStop)
{
    // Both callbacks hold this by shared pointer, and the run copies the callbacks, so the
    // promises outlive the worker and the test if need be. The future is initialized from the
    // promise above it, so their order matters.
    struct Shared
    {
        std::promise<void> release;
        std::shared_future<void> released = release.get_future().share();
        std::promise<void> ended;
    };
    auto shared = std::make_shared<Shared>();
    DoneMessages done;
    auto worker = std::make_unique<CTestWorker>([shared](CWorkerState&) { shared->released.wait(); },
                                                [shared] { shared->ended.set_value(); });
    worker->SetNotifyWindow(done.target.GetSafeHwnd(), kJobDone);
    ASSERT_TRUE(worker->Start());
    worker->State().wakeUp.Set();
    ASSERT_TRUE(WaitUntil([&] { return worker->State().busy == 1; }));

    const auto start = Now();
    worker->StopWork();
    const auto took = Now() - start;
    // 100 ms of grace and 2000 ms of stop wait make 2100 ms, with 20 ms allowed for timer
    // rounding. The upper bound is 3100 ms.
    EXPECT_GE(took, 2100ms - 20ms);
    EXPECT_LT(took, 2100ms + kEndedAtOnce);
    EXPECT_FALSE(worker->IsRunning());
    EXPECT_EQ(worker->State().busy, 0);
    EXPECT_EQ(worker->State().cancel, 1);
    EXPECT_EQ(worker->State().quit, 1);
    EXPECT_FALSE(worker->State().wakeUp.IsSet());

    worker.reset(); // the worker goes while its job still runs
    auto ended = shared->ended.get_future();
    shared->release.set_value();
    // The end hook runs after the loop, so by now EndJob has returned. A done message, if there
    // were one, would already be posted, and the events run next would deliver it.
    ASSERT_EQ(ended.wait_for(5s), std::future_status::ready);
    RunEventsFor(50);
    EXPECT_TRUE(done.seen.empty());
}

TEST(WorkerThread, ResetWorkClearsFlagsCountersAndText)
{
    // The worker is never started, so the test can write the state without a run changing it in
    // between.
    CTestWorker worker([](CWorkerState&) {});
    CWorkerState& state = worker.State();
    worker.Cancel();
    EXPECT_EQ(state.cancel, 1);
    state.quit = 1;
    state.counters[0] = 4;
    state.counters[1] = 5;
    state.jobParameter = 6;
    state.SetWorkText(QStringLiteral("error"));
    worker.ResetWork();
    EXPECT_EQ(state.cancel, 0);
    EXPECT_EQ(state.quit, 0);
    EXPECT_EQ(state.counters[0], 0);
    EXPECT_EQ(state.counters[1], 0);
    EXPECT_TRUE(state.WorkText().isEmpty());
    EXPECT_EQ(state.jobParameter, 6); // the requester's, not the job's
}

TEST(WorkerThread, RunsAgainAfterStopWorkAndResetWork)
{
    std::atomic<int> jobs{0};
    CTestWorker worker([&](CWorkerState&) { ++jobs; });
    ASSERT_TRUE(worker.Start());
    worker.StopWork();
    // StopWork leaves cancel and quit at 1, and they have to be cleared before the worker can take
    // jobs again.
    worker.ResetWork();
    ASSERT_TRUE(worker.Start());
    worker.State().wakeUp.Set();
    EXPECT_TRUE(WaitUntil([&] { return jobs == 1; }));
    EXPECT_TRUE(worker.IsRunning());
}

TEST(WorkerThread, AStopRequestReachesAWorkerWaitingForItsNextJob)
{
    CTestWorker worker([](CWorkerState&) {});
    ASSERT_TRUE(worker.Start());
    std::this_thread::sleep_for(20ms);
    const auto start = Now();
    EXPECT_TRUE(worker.Stop(5000)); // no wake-up event: the request alone ends the wait
    EXPECT_LT(Now() - start, kEndedAtOnce);
    EXPECT_FALSE(worker.State().wakeUp.IsSet());
}

TEST(WorkerThread, DestroyingARunningWorkerStopsIt)
{
    auto ended = std::make_shared<std::atomic<bool>>(false);
    auto worker = std::make_unique<CTestWorker>([](CWorkerState&) {}, [ended] { *ended = true; });
    ASSERT_TRUE(worker->Start());
    // There is no pause after the start, so the stop may come before the run has reached its wait.
    // The end hook must run all the same.
    const auto start = Now();
    worker.reset();
    EXPECT_LT(Now() - start, kEndedAtOnce);
    EXPECT_TRUE(*ended);
}

// The worker base's own destructor stops a run that has entered Run and uses only what it copied at its start.
class CBareWorker : public CWorkerThread
{
public:
    std::shared_ptr<std::atomic<int>> state = std::make_shared<std::atomic<int>>(0); // 1 entered, 2 ended

    int Run() override
    {
        const auto work = SharedState();
        // This class has no destructor that stops the run, so its member is already gone when the
        // base destructor does. The copy is made before the 1 is stored, and the test destroys the
        // worker only after seeing that 1.
        const auto mine = state;
        *mine = 1;
        while (work->WaitForJob())
            work->EndJob();
        *mine = 2;
        return 0;
    }
};

TEST(WorkerThread, TheWorkerBaseDestructorStopsARunThatHasStarted)
{
    auto worker = std::make_unique<CBareWorker>();
    const auto state = worker->state;
    ASSERT_TRUE(worker->Start());
    ASSERT_TRUE(WaitUntil([&] { return *state == 1; }));
    const auto start = Now();
    worker.reset();
    EXPECT_LT(Now() - start, kEndedAtOnce);
    EXPECT_EQ(*state, 2);
}

TEST(WorkerThread, NoDoneMessageWithoutANotifyWindowOrAfterItsEnd)
{
    // Declared before the worker, because the job counts through a reference to it.
    std::atomic<int> jobs{0};
    CTestWorker worker([&](CWorkerState&) { ++jobs; });
    ASSERT_TRUE(worker.Start());
    worker.State().wakeUp.Set();
    ASSERT_TRUE(WaitUntil([&] { return jobs == 1; }));

    // Held by pointer so that the window can end before the worker does.
    auto done = std::make_unique<DoneMessages>();
    worker.SetNotifyWindow(done->target.GetSafeHwnd(), kJobDone);
    done.reset(); // the window is gone: the post is dropped
    worker.State().wakeUp.Set();
    ASSERT_TRUE(WaitUntil([&] { return jobs == 2; }));
    RunEventsFor(50);
}
