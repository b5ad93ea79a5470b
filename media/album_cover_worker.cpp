/*
 * Holds one process-wide factory under a mutex, so it can be swapped while other threads make
 * workers.
 */
#include "media/album_cover_worker.h"

#include <mutex>

namespace {

std::mutex g_lock;
AlbumCoverWorkerFactory g_factory;

} // namespace

AlbumCoverWorkerFactory SetAlbumCoverWorkerFactory(AlbumCoverWorkerFactory factory)
{
    std::lock_guard lock(g_lock);
    return std::exchange(g_factory, std::move(factory));
}

std::unique_ptr<IAlbumCoverWorker> MakeAlbumCoverWorker(win::HWND notify)
{
    AlbumCoverWorkerFactory factory;
    {
        std::lock_guard lock(g_lock);
        // Copied so the call below runs unlocked; a factory that itself calls
        // SetAlbumCoverWorkerFactory would otherwise lock g_lock twice.
        factory = g_factory;
    }
    return factory ? factory(notify) : nullptr;
}
