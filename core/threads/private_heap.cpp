/*
 * Serves blocks from a byte budget laid over malloc, and turns to plain malloc when the budget is
 * spent. Budget blocks carry a size header in front of the address handed out; fallback blocks
 * have none and are remembered by address instead. Free therefore asks the fallback set first, and
 * only then steps back to a header.
 */
#include "core/threads/private_heap.h"

#include <cstdlib>
#include <malloc.h>
#include <new>

namespace {

struct BlockHeader
{
    std::size_t size;
};
static_assert(sizeof(BlockHeader) <= CPrivateHeap::kBlockOverhead);

} // namespace

CPrivateHeap::CPrivateHeap(std::size_t initialSize, std::size_t maximumSize)
    : m_initialSize(initialSize)
    , m_maximumSize(maximumSize)
{
}

CPrivateHeap::~CPrivateHeap() = default;

void* CPrivateHeap::Allocate(std::size_t size, CHeapCounters& counters)
{
    if (size == 0)
        size = 1; // distinct blocks, as operator new promises
    const std::size_t cost = size + kBlockOverhead;
    {
        std::lock_guard lock(m_mutex);
        // For a heap with a maximum, cost >= size rejects a sum that wrapped around. With a
        // 16-byte overhead, 984-byte blocks cost 1,000 each, so a maximum of 144,000 holds 144 and
        // the next one falls back.
        if (m_maximumSize == 0 || (cost >= size && m_bytesInUse + cost <= m_maximumSize)) {
            if (auto* raw = static_cast<unsigned char*>(std::malloc(cost))) {
                reinterpret_cast<BlockHeader*>(raw)->size = cost;
                m_bytesInUse += cost;
                const long live = ++counters.m_live;
                if (live > counters.m_peak)
                    counters.m_peak = live;
                return raw + kBlockOverhead;
            }
        }
    }
    // The heap is full: the general allocator gives the block, the fallback set remembers it.
    void* block = std::malloc(size);
    if (!block)
        throw std::bad_alloc();
    // The insert can throw too. An unrecorded block must not get out, since Free would look for a
    // header before it.
    try {
        std::lock_guard lock(m_mutex);
        m_fallback.insert(block);
    } catch (...) {
        std::free(block);
        throw std::bad_alloc();
    }
    return block;
}

void CPrivateHeap::Free(void* block, CHeapCounters& counters) noexcept
{
    if (!block)
        return;
    std::unique_lock lock(m_mutex);
    // The entry goes before the memory does: once freed, the address could be handed to another
    // thread, whose own entry would then be erased.
    if (m_fallback.erase(block)) {
        lock.unlock();
        std::free(block);
        return;
    }
    auto* raw = static_cast<unsigned char*>(block) - kBlockOverhead;
    m_bytesInUse -= reinterpret_cast<BlockHeader*>(raw)->size;
    --counters.m_live;
    lock.unlock();
    std::free(raw);
}

std::size_t CPrivateHeap::BytesInUse() const
{
    std::lock_guard lock(m_mutex);
    return m_bytesInUse;
}

std::size_t CPrivateHeap::FallbackBlocks() const
{
    std::lock_guard lock(m_mutex);
    return m_fallback.size();
}

bool CPrivateHeap::IsFallbackBlock(const void* block) const
{
    std::lock_guard lock(m_mutex);
    return m_fallback.count(block) != 0;
}

CPrivateHeap& CPrivateHeap::AlbumInfoHeap()
{
    static auto* heap = new CPrivateHeap(200'000, 800'000); // never destroyed: blocks may be freed during exit
    return *heap;
}

CPrivateHeap& CPrivateHeap::SongHeap()
{
    static auto* heap = new CPrivateHeap(14'400, 144'000); // never destroyed: blocks may be freed during exit
    return *heap;
}

CPrivateHeap& CPrivateHeap::StationHeap()
{
    static auto* heap = new CPrivateHeap(444'000, 0); // never destroyed: blocks may be freed during exit
    return *heap;
}

void KeepFreedMemoryForReuse()
{
#ifdef __GLIBC__
    // Setting these also switches off glibc's dynamic adjustment of the mmap threshold.
    mallopt(M_TRIM_THRESHOLD, 32 * 1024 * 1024);
    mallopt(M_TOP_PAD, 8 * 1024 * 1024);
    mallopt(M_MMAP_THRESHOLD, 16 * 1024 * 1024);
#endif
}
