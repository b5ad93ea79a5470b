// The pipe that overlaps a producer thread with the calling thread: every item in order across batch boundaries,
// on its own thread or inline, and an error on either side stopping both.
#include <atomic>
#include <set>
#include <span>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "core/threads/batch_pipe.h"

namespace {

using CPipe = CBatchPipe<std::string, 4, 3>;

// Runs a pipe over `count` items, the producer failing before item `producerFails` and the consumer at item
// `consumerFails` (-1: never); answers the items consumed and what was raised.
struct COutcome
{
    std::vector<std::string> consumed;
    int produced = 0;
    std::string error;
};

COutcome RunPipe(int count, bool ownThread, int producerFails = -1, int consumerFails = -1)
{
    COutcome out;
    CPipe pipe;
    try {
        pipe.Run(
            [&](std::string& item) {
                if (out.produced == producerFails)
                    throw std::runtime_error("producer");
                if (out.produced == count)
                    return false;
                // Only even items are written.
                if (out.produced % 2 == 0)
                    item = std::to_string(out.produced);
                ++out.produced;
                return true;
            },
            [&](std::string& item) {
                if (int(out.consumed.size()) == consumerFails)
                    throw std::logic_error("consumer");
                out.consumed.push_back(std::exchange(item, std::string()));
            },
            ownThread);
    } catch (const std::exception& error) {
        out.error = error.what();
    }
    return out;
}

} // namespace

TEST(BatchPipe, DeliversEveryItemInOrderOnItsOwnThreadOrInline)
{
    for (const bool ownThread : {true, false}) {
        for (const int count : {0, 1, 4, 5, 12, 13, 100}) {
            const COutcome out = RunPipe(count, ownThread);
            ASSERT_EQ(int(out.consumed.size()), count) << count;
            // An odd item is not written: it shows what its slot held, empty at first and empty as the consumer
            // left it.
            for (int i = 0; i < count; ++i)
                EXPECT_EQ(out.consumed[size_t(i)], i % 2 == 0 ? std::to_string(i) : std::string()) << i;
            EXPECT_EQ(out.error, "");
        }
    }
}

TEST(BatchPipe, AnErrorOnEitherSideStopsBothAndIsRaisedAfterTheItemsBeforeIt)
{
    for (const bool ownThread : {true, false}) {
        // The producer's error comes after every item it made before it.
        COutcome out = RunPipe(100, ownThread, 30);
        EXPECT_EQ(out.consumed.size(), 30u);
        EXPECT_EQ(out.error, "producer");
        // The consumer's stops the producer within the batches it may run ahead.
        out = RunPipe(100000, ownThread, -1, 10);
        EXPECT_EQ(out.consumed.size(), 10u);
        EXPECT_EQ(out.error, "consumer");
        EXPECT_LE(out.produced, 10 + 4 * 4);
    }
}

// Producers on threads of their own, each with its own batches: every producer's items come whole and in its
// order (one that makes none included), on threads other than the consumer's. A look-ahead sees each item once,
// before it is consumed.
TEST(BatchPipe, SeveralProducersEachDeliverTheirItemsInTheirOwnOrder)
{
    struct CProducer
    {
        int index = 0;
        int count = 0;
        int made = 0;
        std::thread::id thread;
        bool operator()(std::string& item)
        {
            thread = std::this_thread::get_id();
            if (made == count)
                return false;
            item = std::to_string(index) + ":" + std::to_string(made++);
            return true;
        }
    };
    std::vector<CProducer> producers(4);
    const int counts[] = {0, 7, 30, 13};
    for (size_t i = 0; i < producers.size(); ++i) {
        producers[i].index = int(i);
        producers[i].count = counts[i];
    }
    std::vector<std::vector<std::string>> got(producers.size());
    CPipe pipe;
    std::set<std::string> seenAhead;
    pipe.RunEach(
        std::span(producers),
        [&](std::string& item) {
            EXPECT_EQ(seenAhead.count(item), 1u) << item;
            got[size_t(item[0] - '0')].push_back(std::exchange(item, std::string()));
        },
        [&](const std::string& item) { EXPECT_TRUE(seenAhead.insert(item).second) << item; });
    EXPECT_EQ(seenAhead.size(), size_t(0 + 7 + 30 + 13));
    for (const CProducer& producer : producers) {
        const auto& items = got[size_t(producer.index)];
        ASSERT_EQ(int(items.size()), producer.count) << producer.index;
        for (int k = 0; k < producer.count; ++k)
            EXPECT_EQ(items[size_t(k)], std::to_string(producer.index) + ":" + std::to_string(k));
        EXPECT_NE(producer.thread, std::this_thread::get_id());
    }
}

// One producer's error stops the others and is raised once every item it delivered before is consumed; the
// consumer's error stops every producer.
TEST(BatchPipe, AnErrorOfOneProducerOrOfTheConsumerStopsEveryProducer)
{
    constexpr int kEndless = 1000000;
    struct CProducer
    {
        int index = 0;
        int failsAt = -1;
        std::atomic<int> made = 0;
        bool operator()(std::string& item)
        {
            if (made == failsAt)
                throw std::runtime_error("producer");
            item = std::to_string(index);
            return ++made <= kEndless;
        }
    };
    for (const int consumerFailsAt : {-1, 25}) {
        std::vector<CProducer> producers(3);
        for (size_t i = 0; i < producers.size(); ++i)
            producers[i].index = int(i);
        if (consumerFailsAt < 0)
            producers[1].failsAt = 9;
        std::vector<int> consumed(producers.size());
        int all = 0;
        std::string error;
        CPipe pipe;
        try {
            pipe.RunEach(std::span(producers), [&](std::string& item) {
                if (all++ == consumerFailsAt)
                    throw std::logic_error("consumer");
                ++consumed[size_t(std::stoi(item))];
            });
        } catch (const std::exception& e) {
            error = e.what();
        }
        EXPECT_EQ(error, consumerFailsAt < 0 ? "producer" : "consumer");
        for (const CProducer& producer : producers)
            EXPECT_LT(producer.made.load(), kEndless);
        if (consumerFailsAt < 0) {
            EXPECT_EQ(consumed[1], 9);
        }
    }
}
