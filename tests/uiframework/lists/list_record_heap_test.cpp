#include <cstdint>
#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "uiframework/lists/list_record_heap.h"

namespace {

bool Aligned(const void* block)
{
    return reinterpret_cast<std::uintptr_t>(block) % CListRecordHeap::kAlignment == 0;
}

} // namespace

TEST(ListRecordHeap, FreedBlocksServeTheirOwnSizeAndLargeOnesComeFromTheGeneralAllocator)
{
    CListRecordHeap heap;
    void* a = heap.Allocate(200);
    void* b = heap.Allocate(200);
    ASSERT_TRUE(heap.IsChunkBlock(a));
    EXPECT_TRUE(Aligned(a) && Aligned(b));
    EXPECT_GE(static_cast<char*>(b) - static_cast<char*>(a), 200);
    std::memset(a, 0xAB, 200);
    std::memset(b, 0xCD, 200);
    EXPECT_EQ(heap.LiveBlocks(), 2u);

    heap.Free(a, 200);
    void* other = heap.Allocate(300);
    EXPECT_NE(other, a) << "a freed block goes only to a block of its size";
    EXPECT_EQ(heap.Allocate(200), a);
    EXPECT_EQ(static_cast<unsigned char*>(b)[199], 0xCD) << "the neighbour is untouched";

    const std::size_t large = CListRecordHeap::kChunkBytes / 2;
    void* big = heap.Allocate(large);
    EXPECT_FALSE(heap.IsChunkBlock(big));
    std::memset(big, 0, large);
    heap.Free(big, large);
    heap.Free(nullptr, 8);
    EXPECT_EQ(heap.LiveBlocks(), 3u);
    EXPECT_EQ(heap.BytesMapped(), CListRecordHeap::kChunkBytes);
}

// A trim unmaps chunks whose blocks are all free, beyond the reserve: no free block of theirs may be handed out
// after it (writing to one would crash), and a chunk with one block in use stays.
TEST(ListRecordHeap, TrimKeepsChunksInUseAndTheReserveAndHandsOutNoBlockOfTheOthers)
{
    CListRecordHeap heap;
    constexpr std::size_t kBlock = CListRecordHeap::kChunkBytes / 64;
    constexpr std::size_t kChunks = CListRecordHeap::kKeptEmptyChunks + 3;
    std::vector<void*> blocks;
    while (heap.BytesMapped() < kChunks * CListRecordHeap::kChunkBytes || blocks.size() % 64 != 0)
        blocks.push_back(heap.Allocate(kBlock));
    ASSERT_EQ(heap.BytesMapped(), kChunks * CListRecordHeap::kChunkBytes);
    void* kept = blocks[blocks.size() / 2];
    for (void* block : blocks)
        if (block != kept)
            heap.Free(block, kBlock);

    heap.Trim();
    EXPECT_EQ(heap.BytesMapped(), (1 + CListRecordHeap::kKeptEmptyChunks) * CListRecordHeap::kChunkBytes);
    EXPECT_TRUE(heap.IsChunkBlock(kept));
    EXPECT_EQ(heap.LiveBlocks(), 1u);
    heap.Trim();
    EXPECT_EQ(heap.BytesMapped(), (1 + CListRecordHeap::kKeptEmptyChunks) * CListRecordHeap::kChunkBytes);

    // Every block handed out now lies in a mapped chunk: the free blocks left first, then new ones.
    for (std::size_t i = 0; i + 1 < blocks.size(); ++i) {
        void* block = heap.Allocate(kBlock);
        ASSERT_TRUE(heap.IsChunkBlock(block));
        ASSERT_NE(block, kept);
        std::memset(block, 0x5A, kBlock);
    }
    EXPECT_EQ(heap.LiveBlocks(), blocks.size());
}

// A heap that faults ahead keeps one chunk mapped beyond the one it cuts from, and cuts from that one next: its blocks
// are as usable as any, while its pages are being made on the other thread.
TEST(ListRecordHeap, AChunkAheadIsMappedAndCutFromNext)
{
    constexpr std::size_t kBlock = CListRecordHeap::kChunkBytes / 64;
    CListRecordHeap heap(true);
    std::vector<void*> blocks;
    for (int i = 0; i < 64 + 1; ++i) {
        blocks.push_back(heap.Allocate(kBlock));
        std::memset(blocks.back(), 0x3C, kBlock);
        EXPECT_EQ(heap.BytesMapped(), (i < 64 ? 2 : 3) * CListRecordHeap::kChunkBytes) << i;
    }
    for (void* block : blocks)
        ASSERT_TRUE(heap.IsChunkBlock(block));
    EXPECT_EQ(static_cast<unsigned char*>(blocks[64])[kBlock - 1], 0x3C);
}
