#include "uiframework/lists/list_record_heap.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <new>
#include <sys/mman.h>
#include <exception>
#include <thread>
#include <utility>

namespace {

// Larger blocks come from the general allocator: a chunk is cut into many records, not a few large ones.
constexpr std::size_t kLargestChunkBlock = CListRecordHeap::kChunkBytes / 64;

std::uintptr_t ChunkBaseOf(const void* block)
{
    return reinterpret_cast<std::uintptr_t>(block) & ~(CListRecordHeap::kChunkBytes - 1);
}

// Has the pages of chunks made on a thread of its own, one chunk after the other. Lives to the process's end, as the
// records' heap does.
class CPageMaker
{
public:
    static CPageMaker& Instance()
    {
        static auto* maker = new CPageMaker; // never destroyed: its thread runs to the process's end
        return *maker;
    }

    // Where no thread can be started, or the job cannot be queued, the pages are made on first touch.
    void Post(std::uintptr_t base, std::size_t bytes) noexcept
    {
        std::lock_guard lock(m_mutex);
        try {
            if (!m_started) {
                std::thread([this] { Run(); }).detach();
                m_started = true;
            }
            m_jobs.push_back({base, bytes});
        } catch (const std::exception&) {
            return;
        }
        m_wake.notify_one();
    }

    // Returns once no chunk is being worked on: a chunk is unmapped only then.
    void WaitIdle()
    {
        std::unique_lock lock(m_mutex);
        m_idle.wait(lock, [this] { return m_jobs.empty() && !m_busy; });
    }

private:
    struct CJob
    {
        std::uintptr_t base;
        std::size_t bytes;
    };

    void Run()
    {
        std::unique_lock lock(m_mutex);
        for (;;) {
            m_wake.wait(lock, [this] { return !m_jobs.empty(); });
            const CJob job = m_jobs.front();
            m_jobs.erase(m_jobs.begin());
            m_busy = true;
            lock.unlock();
            // Fails on kernels before 5.14: the pages are then made on first touch.
            ::madvise(reinterpret_cast<void*>(job.base), job.bytes, MADV_POPULATE_WRITE);
            lock.lock();
            m_busy = false;
            if (m_jobs.empty())
                m_idle.notify_all();
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_idle;
    std::vector<CJob> m_jobs;
    bool m_busy = false;
    bool m_started = false;
};

} // namespace

CListRecordHeap::~CListRecordHeap()
{
    if (m_faultAhead)
        CPageMaker::Instance().WaitIdle();
    for (const CChunk& chunk : m_chunks)
        ::munmap(reinterpret_cast<void*>(chunk.base), kChunkBytes);
}

CListRecordHeap& CListRecordHeap::Records()
{
    static auto* heap = new CListRecordHeap(true); // never destroyed: records may be freed during exit
    return *heap;
}

void* CListRecordHeap::Allocate(std::size_t size)
{
    size = RoundUp(size == 0 ? 1 : size);
    if (size <= kLargestChunkBlock) {
        CFreeList& free = FreeListOf(size);
        void* block = free.head;
        if (block) {
            free.head = free.head->next;
        } else if (m_cutEnd - m_cut >= size || NextChunk()) {
            block = reinterpret_cast<void*>(m_cut);
            m_cut += size;
        }
        if (block) {
            ++FindChunk(block)->live;
            ++m_live;
            return block;
        }
    }
    return ::operator new(size);
}

void CListRecordHeap::Free(void* block, std::size_t size) noexcept
{
    if (!block)
        return;
    CChunk* chunk = FindChunk(block);
    if (!chunk) {
        ::operator delete(block);
        return;
    }
    --chunk->live;
    --m_live;
    // A free list of this size exists: Allocate made one before it cut the block.
    CFreeList& free = FreeListOf(RoundUp(size == 0 ? 1 : size));
    auto* freed = static_cast<CFreeBlock*>(block);
    freed->next = free.head;
    free.head = freed;
}

void CListRecordHeap::Trim()
{
    std::vector<std::uintptr_t> gone;
    size_t kept = 0;
    for (const CChunk& chunk : m_chunks) {
        if (chunk.live == 0 && ++kept > kKeptEmptyChunks)
            gone.push_back(chunk.base);
    }
    if (gone.empty())
        return;
    auto isGone = [&gone](const void* block) {
        return std::binary_search(gone.begin(), gone.end(), ChunkBaseOf(block));
    };
    for (CFreeList& free : m_free) {
        CFreeBlock** link = &free.head;
        while (*link) {
            if (isGone(*link))
                *link = (*link)->next;
            else
                link = &(*link)->next;
        }
    }
    if (m_cutEnd != 0 && isGone(reinterpret_cast<void*>(m_cutEnd - 1)))
        m_cut = m_cutEnd = 0;
    if (m_ahead != 0 && isGone(reinterpret_cast<void*>(m_ahead)))
        m_ahead = 0;
    if (m_faultAhead)
        CPageMaker::Instance().WaitIdle();
    for (const std::uintptr_t base : gone)
        ::munmap(reinterpret_cast<void*>(base), kChunkBytes);
    std::erase_if(m_chunks,
                  [&gone](const CChunk& chunk) { return std::binary_search(gone.begin(), gone.end(), chunk.base); });
}

bool CListRecordHeap::IsChunkBlock(const void* block) const
{
    return block && FindChunk(block) != nullptr;
}

CListRecordHeap::CChunk* CListRecordHeap::FindChunk(const void* block)
{
    return const_cast<CChunk*>(std::as_const(*this).FindChunk(block));
}

const CListRecordHeap::CChunk* CListRecordHeap::FindChunk(const void* block) const
{
    const std::uintptr_t base = ChunkBaseOf(block);
    const auto found = std::lower_bound(m_chunks.begin(), m_chunks.end(), base,
                                        [](const CChunk& chunk, std::uintptr_t b) { return chunk.base < b; });
    return found != m_chunks.end() && found->base == base ? &*found : nullptr;
}

CListRecordHeap::CFreeList& CListRecordHeap::FreeListOf(std::size_t size)
{
    for (CFreeList& free : m_free)
        if (free.size == size)
            return free;
    return m_free.emplace_back(CFreeList{size, nullptr});
}

bool CListRecordHeap::NextChunk()
{
    std::uintptr_t base = std::exchange(m_ahead, 0);
    if (base == 0)
        base = MapChunk();
    if (base == 0)
        return false;
    m_cut = base;
    m_cutEnd = base + kChunkBytes;
    if (m_faultAhead) {
        m_ahead = MapChunk();
        if (m_ahead != 0)
            CPageMaker::Instance().Post(m_ahead, kChunkBytes);
    }
    return true;
}

std::uintptr_t CListRecordHeap::MapChunk()
{
    // Twice the size, then the ends cut off: the chunk begins on a multiple of its size, so that a block's chunk is
    // its address rounded down, and the kernel can back it with whole huge pages.
    try {
        m_chunks.reserve(m_chunks.size() + 1);
    } catch (const std::bad_alloc&) {
        return 0;
    }
    void* mapped = ::mmap(nullptr, 2 * kChunkBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED)
        return 0;
    const auto start = reinterpret_cast<std::uintptr_t>(mapped);
    const std::uintptr_t base = (start + kChunkBytes - 1) & ~(kChunkBytes - 1);
    if (base > start)
        ::munmap(mapped, base - start);
    if (const std::uintptr_t tail = start + 2 * kChunkBytes - (base + kChunkBytes); tail > 0)
        ::munmap(reinterpret_cast<void*>(base + kChunkBytes), tail);
    // Small pages when the kernel gives no huge ones.
    ::madvise(reinterpret_cast<void*>(base), kChunkBytes, MADV_HUGEPAGE);
    const auto at = std::lower_bound(m_chunks.begin(), m_chunks.end(), base,
                                     [](const CChunk& chunk, std::uintptr_t b) { return chunk.base < b; });
    m_chunks.insert(at, CChunk{base, 0});
    return base;
}
