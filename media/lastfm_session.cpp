/*
 * Keeps the single installed session behind a mutex. Callers share ownership, so a session they
 * hold outlives its replacement.
 */
#include "media/lastfm_session.h"

#include <mutex>

namespace {

std::mutex g_lock;
std::shared_ptr<ILastFmSession> g_session;

} // namespace

std::shared_ptr<ILastFmSession> SetLastFmSession(std::shared_ptr<ILastFmSession> session)
{
    std::lock_guard lock(g_lock);
    return std::exchange(g_session, std::move(session));
}

std::shared_ptr<ILastFmSession> GetLastFmSession()
{
    std::lock_guard lock(g_lock);
    return g_session;
}
