// The heap the lists' item records live on. A list of 100,000 items makes as many records of one size at once, and
// on the general allocator each 4 KB page of them costs a page fault on first touch: most of the time a fresh
// process took for its first long list. Here records are cut from chunks of 4 MB mapped on their own and offered to
// the kernel for huge pages (two faults a chunk where it obliges), and a freed block goes on a list of free blocks of
// its size, where the next record of that size takes it: a list emptied and filled again writes to no fresh memory.
// Chunks whose blocks are all free go back to the system on Trim, beyond a reserve kept for the next fill.
// Blocks too large for a chunk, and every block once no chunk can be mapped, come from the general allocator; Free
// tells them apart by their addresses.
// Even so, the first fill of a process spends most of its time having the kernel clear the pages it touches. A heap
// that faults ahead keeps one chunk mapped beyond the one it cuts from, and a thread of its own has that chunk's pages
// made (MADV_POPULATE_WRITE) while the records go into the current one; the thread touches no record and no data of
// the heap, only page tables. Where the kernel cannot, the pages are made on first touch as before.
// Records are made and destroyed on the UI thread only: the heap takes no lock.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class CListRecordHeap
{
public:
    static constexpr std::size_t kChunkBytes = std::size_t(4) << 20;
    static constexpr std::size_t kAlignment = 16;
    // Empty chunks Trim keeps for the next fill, as the general allocator keeps freed memory (KeepFreedMemoryForReuse).
    static constexpr std::size_t kKeptEmptyChunks = 8;

    // `faultAhead`: keep a chunk ahead, its pages made beforehand (see above).
    explicit CListRecordHeap(bool faultAhead = false)
        : m_faultAhead(faultAhead)
    {
    }
    // Unmaps every chunk: the blocks still in use die with the heap.
    ~CListRecordHeap();

    CListRecordHeap(const CListRecordHeap&) = delete;
    CListRecordHeap& operator=(const CListRecordHeap&) = delete;

    // The process's heap of list records, faulting ahead; never destroyed (records may die during exit).
    static CListRecordHeap& Records();

    // A block of `size` bytes aligned to kAlignment; a freed block of the same size when there is one. Throws
    // std::bad_alloc only when the general allocator fails too.
    void* Allocate(std::size_t size);
    // Releases a block of Allocate, `size` as it was asked for. Null is ignored.
    void Free(void* block, std::size_t size) noexcept;
    // Unmaps the chunks none of whose blocks is in use, but for kKeptEmptyChunks of them.
    void Trim();

    // False for a block of the general allocator.
    bool IsChunkBlock(const void* block) const;
    std::size_t BytesMapped() const { return m_chunks.size() * kChunkBytes; }
    // Blocks in use that lie in chunks.
    std::size_t LiveBlocks() const { return m_live; }

private:
    struct CChunk
    {
        std::uintptr_t base;
        std::size_t live; // blocks in use
    };
    struct CFreeBlock
    {
        CFreeBlock* next;
    };
    struct CFreeList
    {
        std::size_t size;
        CFreeBlock* head;
    };

    static std::size_t RoundUp(std::size_t size) { return (size + kAlignment - 1) & ~(kAlignment - 1); }
    CChunk* FindChunk(const void* block);
    const CChunk* FindChunk(const void* block) const;
    CFreeList& FreeListOf(std::size_t size);
    // Makes a chunk the one new blocks are cut from: the chunk ahead, or a new one; false when the system refuses.
    bool NextChunk();
    // Maps a chunk aligned to its size; 0 when the system refuses.
    std::uintptr_t MapChunk();

    std::vector<CChunk> m_chunks;  // by base
    std::vector<CFreeList> m_free; // one per block size met, few
    std::uintptr_t m_cut = 0;      // the room left in the chunk blocks are cut from: [m_cut, m_cutEnd)
    std::uintptr_t m_cutEnd = 0;
    std::size_t m_live = 0;
    const bool m_faultAhead;
    std::uintptr_t m_ahead = 0; // the chunk mapped ahead, none of it cut yet; 0 for none
};
