/*
 * Tests a heap with a byte budget that turns to the general allocator when a request no longer
 * fits, and the counters that follow it. Some tests build a small CPrivateHeap of their own and
 * call Allocate and Free directly; others go through new and delete of record types bound to the
 * process-wide heaps. Those shared heaps and the counters of each class outlive a single test, so
 * a test must free all it took or a later one starts from wrong numbers.
 */
#include <cstdint>
#include <cstring>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "core/threads/private_heap.h"

namespace {

// The first template argument is the class itself, which gives each class its own counters; the
// second names the function that returns the heap its blocks come from.
struct CAlbumRecord : CPrivateHeapObject<CAlbumRecord, &CPrivateHeap::AlbumInfoHeap>
{
    char data[1000] = {};
};

// Shares the heap with CAlbumRecord but not the counters, so a test can show that the two are
// counted apart.
struct CAlbumEntry : CPrivateHeapObject<CAlbumEntry, &CPrivateHeap::AlbumInfoHeap>
{
    int number = 0;
};

struct CStationRecord : CPrivateHeapObject<CStationRecord, &CPrivateHeap::StationHeap>
{
    char data[4000] = {};
};

// 10,000 of these hold only 80,000 bytes of doubles, well under 144,000; it is the bookkeeping of
// each block that brings the song heap to its limit.
struct CSongRecord : CPrivateHeapObject<CSongRecord, &CPrivateHeap::SongHeap>
{
    double value = 0;
};

} // namespace

TEST(PrivateHeap, ABlockAsLargeAsAWholeBudgetFallsBackAndIsFreedTheSameWay)
{
    const struct
    {
        const char* name;
        CPrivateHeap& heap;
        std::size_t size;
        // Whether the big block is expected outside the heap; it also decides the expected live
        // count below.
        bool fallsBack;
    } cases[] = {
        // With its bookkeeping a block of the whole budget no longer fits an empty heap.
        {"album info", CPrivateHeap::AlbumInfoHeap(), 800'000, true},
        {"song", CPrivateHeap::SongHeap(), 144'000, true},
        {"station", CPrivateHeap::StationHeap(), 4'000'000, false}, // no budget: the heap takes it
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CHeapCounters counters;
        // The heap is shared by the whole process, so the end is compared with this starting value
        // and not with zero.
        const std::size_t before = c.heap.BytesInUse();
        void* big = c.heap.Allocate(c.size, counters);
        void* small = c.heap.Allocate(16, counters); // the heap itself still has room
        EXPECT_EQ(c.heap.IsFallbackBlock(big), c.fallsBack);
        EXPECT_FALSE(c.heap.IsFallbackBlock(small));
        std::memset(big, 0xA5, c.size); // all of it is the caller's
        // Counters see heap blocks only: with the big block in the fallback just the small one
        // counts, otherwise both do.
        EXPECT_EQ(counters.Live(), c.fallsBack ? 1 : 2);
        // The caller passes no hint of where the block came from; Free has to find that out
        // itself.
        c.heap.Free(big, counters);
        c.heap.Free(small, counters);
        EXPECT_EQ(counters.Live(), 0);
        EXPECT_EQ(c.heap.FallbackBlocks(), 0u);
        EXPECT_EQ(c.heap.BytesInUse(), before);
    }
    EXPECT_EQ(&CPrivateHeap::SongHeap(), &CPrivateHeap::SongHeap()); // one per process
}

TEST(PrivateHeap, CountsLiveAndPeakBlocks)
{
    CPrivateHeap heap(1000, 10'000);
    CHeapCounters counters;
    void* a = heap.Allocate(10, counters);
    void* b = heap.Allocate(20, counters);
    // A request for zero bytes still yields a block of its own, charged as one byte in the sum
    // below.
    void* c = heap.Allocate(0, counters);
    EXPECT_NE(a, b);
    EXPECT_NE(c, nullptr);
    EXPECT_EQ(counters.Live(), 3);
    EXPECT_EQ(counters.Peak(), 3);
    // Sizes are charged as asked for, without rounding: 31 bytes of data plus the bookkeeping of
    // three blocks.
    EXPECT_EQ(heap.BytesInUse(), 10 + 20 + 1 + 3 * CPrivateHeap::kBlockOverhead);
    heap.Free(b, counters);
    EXPECT_EQ(counters.Live(), 2);
    EXPECT_EQ(counters.Peak(), 3);
    heap.Free(a, counters);
    heap.Free(c, counters);
    // Freeing null is allowed and must not lower the live count, which already stands at zero.
    heap.Free(nullptr, counters);
    EXPECT_EQ(counters.Live(), 0);
    EXPECT_EQ(heap.BytesInUse(), 0u);
}

TEST(PrivateHeap, FullHeapFallsBackToTheGeneralAllocator)
{
    CPrivateHeap heap(0, 1000);
    CHeapCounters counters;
    std::vector<void*> blocks;
    for (int i = 0; i < 12; ++i)
        blocks.push_back(heap.Allocate(100, counters));
    // Equal blocks fill the budget by whole division. Even without bookkeeping only 10 of 100
    // bytes would fit into 1000, so at least 2 of the 12 must fall back.
    const long inHeap = 1000 / (100 + CPrivateHeap::kBlockOverhead);
    EXPECT_EQ(counters.Live(), inHeap); // only heap blocks count
    EXPECT_EQ(heap.FallbackBlocks(), blocks.size() - inHeap);
    EXPECT_LE(heap.BytesInUse(), 1000u);
    // Nothing has been freed yet, so the blocks are still in order of allocation: the first inHeap
    // come from the heap, the rest from the fallback.
    for (std::size_t i = 0; i < blocks.size(); ++i)
        EXPECT_EQ(heap.IsFallbackBlock(blocks[i]), i >= static_cast<std::size_t>(inHeap)) << i;

    // A fallback block goes back to the general allocator; the heap's count is untouched.
    heap.Free(blocks.back(), counters);
    blocks.pop_back();
    EXPECT_EQ(counters.Live(), inHeap);
    // Room in the heap again: the next block comes from it.
    heap.Free(blocks.front(), counters);
    blocks.erase(blocks.begin());
    void* again = heap.Allocate(100, counters);
    EXPECT_FALSE(heap.IsFallbackBlock(again));
    blocks.push_back(again);

    for (void* block : blocks)
        heap.Free(block, counters);
    EXPECT_EQ(counters.Live(), 0);
    // One heap block was freed before the next was taken, so the peak never rose above the first
    // filling.
    EXPECT_EQ(counters.Peak(), inHeap);
    EXPECT_EQ(heap.FallbackBlocks(), 0u);
    EXPECT_EQ(heap.BytesInUse(), 0u);
}

TEST(PrivateHeap, AlbumInfoHeapStopsAt800000BytesThenUsesTheGeneralAllocator)
{
    CPrivateHeap& heap = CPrivateHeap::AlbumInfoHeap();
    // Another class on the same heap has counters of its own.
    auto* entry = new CAlbumEntry;
    EXPECT_FALSE(heap.IsFallbackBlock(entry));
    EXPECT_EQ(CAlbumEntry::HeapCounters().Live(), 1);
    EXPECT_EQ(CAlbumRecord::HeapCounters().Live(), 0);

    std::vector<CAlbumRecord*> records;
    // Runs until the first record lands outside the heap; the check for empty keeps back() from
    // being called on an empty vector.
    while (records.empty() || !heap.IsFallbackBlock(records.back()))
        records.push_back(new CAlbumRecord);
    records.push_back(new CAlbumRecord);
    EXPECT_TRUE(heap.IsFallbackBlock(records.back()));
    EXPECT_LE(heap.BytesInUse(), 800'000u);
    // A record was refused, so the room left is smaller than one record with its bookkeeping.
    EXPECT_GT(heap.BytesInUse(), 800'000u - sizeof(CAlbumRecord) - CPrivateHeap::kBlockOverhead);
    // The last two records are fallback blocks, which the class counters leave out.
    EXPECT_EQ(CAlbumRecord::HeapCounters().Live(), static_cast<long>(records.size()) - 2);
    EXPECT_EQ(heap.FallbackBlocks(), 2u);

    EXPECT_EQ(CAlbumEntry::HeapCounters().Live(), 1);
    delete entry;
    EXPECT_EQ(CAlbumEntry::HeapCounters().Live(), 0);

    for (CAlbumRecord* record : records)
        delete record;
    EXPECT_EQ(CAlbumRecord::HeapCounters().Live(), 0);
    // The pointers are dead by now, but the vector still has its size, and only that is used.
    EXPECT_EQ(CAlbumRecord::HeapCounters().Peak(), static_cast<long>(records.size()) - 2);
    EXPECT_EQ(heap.FallbackBlocks(), 0u);
    EXPECT_EQ(heap.BytesInUse(), 0u);
}

TEST(PrivateHeap, SongHeapStopsAt144000Bytes)
{
    std::vector<CSongRecord*> songs;
    for (int i = 0; i < 10'000; ++i)
        songs.push_back(new CSongRecord);
    EXPECT_LE(CPrivateHeap::SongHeap().BytesInUse(), 144'000u);
    EXPECT_GT(CPrivateHeap::SongHeap().FallbackBlocks(), 0u);
    for (CSongRecord* song : songs)
        delete song;
    EXPECT_EQ(CSongRecord::HeapCounters().Live(), 0);
    EXPECT_EQ(CPrivateHeap::SongHeap().FallbackBlocks(), 0u);
}

TEST(PrivateHeap, StationHeapGrowsWithoutLimit)
{
    std::vector<CStationRecord*> stations;
    // No budget means no fallback, so all 1000 records must show in the class counter.
    for (int i = 0; i < 1000; ++i) // about 4 MB, far past the initial size
        stations.push_back(new CStationRecord);
    EXPECT_EQ(CPrivateHeap::StationHeap().FallbackBlocks(), 0u);
    EXPECT_EQ(CStationRecord::HeapCounters().Live(), 1000);
    for (CStationRecord* station : stations)
        delete station;
    EXPECT_EQ(CStationRecord::HeapCounters().Live(), 0);
}

TEST(PrivateHeap, BlocksAreAlignedAsOperatorNews)
{
    CPrivateHeap heap(0, 400);
    CHeapCounters counters;
    std::vector<void*> blocks;
    // The sizes add up to 621 bytes against a budget of 400. The 300 cannot fit even without
    // bookkeeping, since 1 + 3 + 17 + 100 + 300 is already 421.
    for (std::size_t size : {1, 3, 17, 100, 200, 300}) { // the last ones from the fallback
        blocks.push_back(heap.Allocate(size, counters));
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(blocks.back()) % alignof(std::max_align_t), 0u);
    }
    for (void* block : blocks)
        heap.Free(block, counters);
}

TEST(PrivateHeap, ThreadsAllocatingAtOnceKeepTheCountsRight)
{
    CPrivateHeap heap(0, 20'000); // small, so the fallback set is busy too
    CHeapCounters counters;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        // Heap and counters are shared by reference and must outlive the threads, which the joins
        // below ensure; each thread frees only blocks it took itself.
        threads.emplace_back([&] {
            std::vector<void*> mine;
            for (int i = 0; i < 5000; ++i) {
                mine.push_back(heap.Allocate(64 + i % 64, counters));
                // Every third round frees the oldest block, so the list grows by two in three
                // rounds and passes 100 after roughly 150, when it is emptied. Heap and fallback
                // blocks are thus freed in mixed order.
                if (i % 3 == 0) {
                    heap.Free(mine.front(), counters);
                    mine.erase(mine.begin());
                }
                if (mine.size() > 100) {
                    for (void* block : mine)
                        heap.Free(block, counters);
                    mine.clear();
                }
            }
            for (void* block : mine)
                heap.Free(block, counters);
        });
    }
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(counters.Live(), 0);
    // How high the peak gets depends on how the threads interleave, so only a lower bound can be
    // checked.
    EXPECT_GT(counters.Peak(), 0);
    EXPECT_EQ(heap.FallbackBlocks(), 0u);
    EXPECT_EQ(heap.BytesInUse(), 0u);
}
