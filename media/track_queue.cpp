/*
 * Holds the one installed queue behind a mutex and passes finished songs on to it.
 */
#include "media/track_queue.h"

#include <mutex>

#include <QtCore/QDebug>

#include "media/song.h"

namespace {

std::mutex g_lock;
std::shared_ptr<ITrackQueue> g_queue;

} // namespace

std::shared_ptr<ITrackQueue> SetTrackQueue(std::shared_ptr<ITrackQueue> queue)
{
    std::lock_guard lock(g_lock);
    return std::exchange(g_queue, std::move(queue));
}

bool PushTrack(const CSong& song, win::HWND owner)
{
    std::shared_ptr<ITrackQueue> queue;
    {
        std::lock_guard lock(g_lock);
        // Copied under the lock and called outside it: the copy keeps the queue alive if another
        // thread replaces it during the push.
        queue = g_queue;
    }
    if (!queue) {
        qInfo().noquote() << QStringLiteral("No track queue: \"%1\" was neither tagged nor scrobbled")
                                 .arg(song.GetArtistTitle().isEmpty() ? song.GetFilePath() : song.GetArtistTitle());
        return false;
    }
    return queue->PushTrack(song, owner);
}
