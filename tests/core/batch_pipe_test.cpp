// The pipe that overlaps a producer thread with the calling thread: every item in order across batch boundaries,
// on its own thread or inline, and an error on either side stopping both.
#include <stdexcept>
#include <string>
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
