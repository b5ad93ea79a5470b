// Runs producers on threads of their own while the calling thread consumes what they make, batch by batch, so that
// the costs overlap (a database read stepping its rows while a list takes the rows already read).
// Each producer fills a few batches of its own whose items are made once (default-made) and reused: it overwrites a
// batch the consumer has finished with, and each item keeps whatever the producer left in it last. The consumer sees
// every item each producer delivered, in that producer's order; the batches of different producers come in the
// order they are ready. An exception on either side stops all: a producer's is raised again on the calling thread
// once the batches delivered before it are consumed (the other producers stop at their next batch); the consumer's
// stops the producers at their next batch.
#pragma once

#include <algorithm>
#include <array>
#include <condition_variable>
#include <cstddef>
#include <exception>
#include <memory>
#include <mutex>
#include <span>
#include <thread>
#include <type_traits>
#include <utility>
#include <vector>

template <typename T, std::size_t kBatchItems = 256, std::size_t kBatches = 3>
class CBatchPipe
{
public:
    struct CNoLookAhead
    {
        void operator()(const T&) const { }
    };

    // `produce(T& item)` fills the next item and answers true, or answers false when there is no more (the item
    // is then not delivered). `consume(T& item)` takes each delivered item on the calling thread, and may move
    // out of it what it keeps.
    // `ownThread` false: both on the calling thread, a batch at a time (for a producer that may not move between
    // threads).
    template <typename Produce, typename Consume>
    void Run(Produce&& produce, Consume&& consume, bool ownThread = true)
    {
        if (!ownThread) {
            CLane lane;
            ProduceAll(lane, produce, &consume);
            return;
        }
        RunEach(std::span<std::remove_reference_t<Produce>>(&produce, 1), consume);
    }

    // Each of `producers` on a thread of its own, all consumed here. `ahead(const T& item)`, where given, sees each
    // item of a batch a few items before `consume` takes it: a consumer that reaches for memory the item points at
    // (made on another thread) can have it fetched meanwhile.
    template <typename Produce, typename Consume, typename Ahead = CNoLookAhead>
    void RunEach(std::span<Produce> producers, Consume&& consume, Ahead&& ahead = {})
    {
        m_lanes.clear();
        for (std::size_t i = 0; i < producers.size(); ++i)
            m_lanes.push_back(std::make_unique<CLane>());
        std::vector<std::thread> threads;
        auto joinAll = [&threads] {
            for (std::thread& thread : threads)
                thread.join();
        };
        try {
            for (std::size_t i = 0; i < producers.size(); ++i)
                threads.emplace_back([this, i, &producers] { ProduceAll(*m_lanes[i], producers[i]); });
            ConsumeAll(consume, ahead);
        } catch (...) {
            Stop();
            joinAll();
            throw;
        }
        joinAll();
        for (const auto& lane : m_lanes)
            if (lane->error)
                std::rethrow_exception(lane->error);
    }

private:
    // How many items before its turn an item is shown to `ahead`.
    static constexpr std::size_t kLookAhead = 6;

    struct CBatch
    {
        std::vector<T> items = std::vector<T>(kBatchItems);
        std::size_t count = 0;
    };

    struct CLane
    {
        std::array<CBatch, kBatches> batches;
        std::size_t produced = 0; // batches handed over, the last one possibly short
        std::size_t consumed = 0;
        bool finished = false;
        std::exception_ptr error;
        std::condition_variable room; // the consumer finished with one of the lane's batches
    };

    // With `consume`, each batch is consumed here as soon as it is made, and an error is raised here.
    template <typename Produce, typename Consume = void (*)(T&)>
    void ProduceAll(CLane& lane, Produce& produce, Consume* consume = nullptr)
    {
        for (std::size_t next = 0;; ++next) {
            if (!consume) {
                std::unique_lock lock(m_mutex);
                lane.room.wait(lock, [&] { return m_stopped || next - lane.consumed < kBatches; });
                if (m_stopped) {
                    lane.finished = true;
                    m_ready.notify_one();
                    return;
                }
            }
            CBatch& batch = lane.batches[next % kBatches];
            batch.count = 0;
            bool more = true;
            std::exception_ptr error;
            try {
                while (batch.count < kBatchItems && (more = produce(batch.items[batch.count])))
                    ++batch.count;
            } catch (...) {
                error = std::current_exception();
                more = false;
            }
            if (consume) {
                for (std::size_t i = 0; i < batch.count; ++i)
                    (*consume)(batch.items[i]);
                if (error)
                    std::rethrow_exception(error);
                if (!more)
                    return;
                ++lane.produced;
                ++lane.consumed;
                continue;
            }
            std::lock_guard lock(m_mutex);
            ++lane.produced;
            if (!more) {
                lane.error = error;
                lane.finished = true;
                // The other producers stop: the read fails as a whole.
                if (error)
                    StopLocked();
            }
            m_ready.notify_one();
            if (!more)
                return;
        }
    }

    template <typename Consume, typename Ahead>
    void ConsumeAll(Consume& consume, Ahead& ahead)
    {
        std::size_t turn = 0;
        for (;;) {
            CLane* ready = nullptr;
            {
                std::unique_lock lock(m_mutex);
                m_ready.wait(lock, [&] {
                    bool allFinished = true;
                    for (std::size_t k = 0; k < m_lanes.size() && !ready; ++k) {
                        CLane& lane = *m_lanes[(turn + k) % m_lanes.size()];
                        if (lane.produced > lane.consumed)
                            ready = &lane;
                        allFinished = allFinished && lane.finished;
                    }
                    return ready || allFinished;
                });
                if (!ready)
                    return;
            }
            ++turn;
            CBatch& batch = ready->batches[ready->consumed % kBatches];
            for (std::size_t i = 0; i < std::min(kLookAhead, batch.count); ++i)
                ahead(std::as_const(batch.items[i]));
            for (std::size_t i = 0; i < batch.count; ++i) {
                if (i + kLookAhead < batch.count)
                    ahead(std::as_const(batch.items[i + kLookAhead]));
                consume(batch.items[i]);
            }
            std::lock_guard lock(m_mutex);
            ++ready->consumed;
            ready->room.notify_one();
        }
    }

    void Stop()
    {
        std::lock_guard lock(m_mutex);
        StopLocked();
    }

    void StopLocked()
    {
        m_stopped = true;
        for (const auto& lane : m_lanes)
            lane->room.notify_one();
        m_ready.notify_one();
    }

    std::vector<std::unique_ptr<CLane>> m_lanes;
    std::mutex m_mutex;
    std::condition_variable m_ready; // a producer handed a batch over or finished
    bool m_stopped = false;
};
