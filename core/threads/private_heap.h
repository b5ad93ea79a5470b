// Private block heaps: a few record classes allocate from a heap of their own, with a fallback to
// the general allocator when that heap is full. On Linux a heap is a byte budget over malloc; a block that does not
// fit the budget comes from malloc too, is remembered in the heap's fallback set and freed the same way.
// Budgets, fallback sets and counters are guarded by the heap's lock: records are made on the UI thread and on
// workers (the album-cover thread) at once.
//
// A class takes its allocation from a heap by deriving from CPrivateHeapObject:
//
//     class CSong : public CPrivateHeapObject<CSong, &CPrivateHeap::SongHeap> { ... };
//
// and gets its own live and peak counters: CSong::HeapCounters().
#pragma once

#include <atomic>
#include <cstddef>
#include <mutex>
#include <unordered_set>

// Live and peak numbers of blocks one user class holds in its heap (fallback blocks are not counted).
class CHeapCounters
{
public:
    long Live() const { return m_live; }
    long Peak() const { return m_peak; }

private:
    friend class CPrivateHeap;
    std::atomic<long> m_live{0};
    std::atomic<long> m_peak{0};
};

class CPrivateHeap
{
public:
    // maximumSize 0: the heap grows without limit. The initial size is kept for diagnostics; a budget needs none.
    CPrivateHeap(std::size_t initialSize, std::size_t maximumSize);
    ~CPrivateHeap();

    CPrivateHeap(const CPrivateHeap&) = delete;
    CPrivateHeap& operator=(const CPrivateHeap&) = delete;

    // A block of `size` bytes, aligned as operator new's. From the heap while its budget allows (counted in
    // `counters`), else from the general allocator. Throws std::bad_alloc only when both fail.
    void* Allocate(std::size_t size, CHeapCounters& counters);
    // Releases a block of Allocate (null is ignored). Never throws.
    void Free(void* block, CHeapCounters& counters) noexcept;

    std::size_t InitialSize() const { return m_initialSize; }
    std::size_t MaximumSize() const { return m_maximumSize; }
    // Bytes the heap's blocks take, their bookkeeping included; never above a non-zero MaximumSize.
    std::size_t BytesInUse() const;
    std::size_t FallbackBlocks() const;
    bool IsFallbackBlock(const void* block) const;

    // The program's three heaps, each created on first use.
    static CPrivateHeap& AlbumInfoHeap(); // 200,000 bytes, at most 800,000
    static CPrivateHeap& SongHeap();      // 14,400 bytes, at most 144,000
    static CPrivateHeap& StationHeap();   // 444,000 bytes, growable

    // Bytes each heap block costs beyond its size (its size record; keeps the alignment of malloc).
    static constexpr std::size_t kBlockOverhead = alignof(std::max_align_t);

private:
    const std::size_t m_initialSize;
    const std::size_t m_maximumSize;
    mutable std::mutex m_mutex; // guards everything below and the counters' updates
    std::size_t m_bytesInUse = 0;
    std::unordered_set<const void*> m_fallback;
};

// Tunes the general allocator for the program's lists: freed memory up to 32 MB stays with the process and the
// heap grows 8 MB at a time. A song or station list of tens of thousands of records is freed and made again each
// time it is reopened, and handing its pages back to the system made every reopening fault them in anew (most of
// the time a long playlist took to read). Blocks up to 16 MB come from the heap too: the arrays a sort of 100,000
// rows makes for a moment (a few MB) were otherwise mapped afresh each time, a page fault every 4 KB of them.
// Called once, first thing in main().
void KeepFreedMemoryForReuse();

// Base of a class whose objects live on `Heap()`, with live and peak counters of its own.
template <class T, CPrivateHeap& (*Heap)()>
class CPrivateHeapObject
{
public:
    static void* operator new(std::size_t size) { return Heap().Allocate(size, HeapCounters()); }
    static void operator delete(void* block) noexcept { Heap().Free(block, HeapCounters()); }

    static CHeapCounters& HeapCounters()
    {
        static CHeapCounters counters;
        return counters;
    }
};
