// Runs a producer on a thread of its own while the calling thread consumes what it makes, batch by batch, so that
// the two costs overlap (a database read stepping its rows while a list takes the rows already read).
// The items of a few batches are made once (default-made) and reused: the producer overwrites a batch the consumer has finished
// with, and each item keeps whatever the producer left in it last. The consumer sees every item the producer
// delivered, in order. An exception on either side stops both: the producer's is raised again on the calling
// thread once the rows before it are consumed; the consumer's stops the producer at its next batch.
#pragma once

#include <array>
#include <condition_variable>
#include <cstddef>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

template <typename T, std::size_t kBatchItems = 256, std::size_t kBatches = 3>
class CBatchPipe
{
public:
    CBatchPipe()
    {
        for (CBatch& batch : m_batches)
            batch.items.resize(kBatchItems);
    }

    // `produce(T& item)` fills the next item and answers true, or answers false when there is no more (the item
    // is then not delivered). `consume(T& item)` takes each delivered item on the calling thread, and may move
    // out of it what it keeps.
    // `ownThread` false: both on the calling thread, a batch at a time (for a producer that may not move between
    // threads).
    template <typename Produce, typename Consume>
    void Run(Produce&& produce, Consume&& consume, bool ownThread = true)
    {
        if (!ownThread) {
            ProduceAll(produce, &consume);
            return;
        }
        std::thread producer([this, &produce] { ProduceAll(produce); });
        try {
            ConsumeAll(consume);
        } catch (...) {
            Stop();
            producer.join();
            throw;
        }
        producer.join();
        if (m_error)
            std::rethrow_exception(m_error);
    }

private:
    struct CBatch
    {
        std::vector<T> items;
        std::size_t count = 0;
    };

    // With `consume`, each batch is consumed here as soon as it is made, and an error is raised here.
    template <typename Produce, typename Consume = void (*)(T&)>
    void ProduceAll(Produce& produce, Consume* consume = nullptr)
    {
        for (std::size_t next = 0;; ++next) {
            {
                std::unique_lock lock(m_mutex);
                m_changed.wait(lock, [&] { return m_stopped || next - m_consumed < kBatches; });
                if (m_stopped)
                    return;
            }
            CBatch& batch = m_batches[next % kBatches];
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
                ++m_produced;
                ++m_consumed;
                continue;
            }
            std::lock_guard lock(m_mutex);
            ++m_produced;
            if (!more) {
                m_error = error;
                m_finished = true;
            }
            m_changed.notify_all();
            if (!more)
                return;
        }
    }

    template <typename Consume>
    void ConsumeAll(Consume& consume)
    {
        for (;;) {
            {
                std::unique_lock lock(m_mutex);
                m_changed.wait(lock, [&] { return m_produced > m_consumed || m_finished; });
                if (m_produced == m_consumed)
                    return;
            }
            CBatch& batch = m_batches[m_consumed % kBatches];
            for (std::size_t i = 0; i < batch.count; ++i)
                consume(batch.items[i]);
            std::lock_guard lock(m_mutex);
            ++m_consumed;
            m_changed.notify_all();
        }
    }

    void Stop()
    {
        std::lock_guard lock(m_mutex);
        m_stopped = true;
        m_changed.notify_all();
    }

    std::array<CBatch, kBatches> m_batches;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::size_t m_produced = 0; // batches handed over, the last one possibly short
    std::size_t m_consumed = 0;
    bool m_finished = false;
    bool m_stopped = false;
    std::exception_ptr m_error;
};
