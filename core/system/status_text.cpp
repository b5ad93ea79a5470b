/*
 * Passes status texts to one replaceable handler, guarded by a mutex.
 */
#include "core/system/status_text.h"

#include <mutex>

namespace {
std::mutex g_lock;
StatusTextHandler g_handler;
} // namespace

void SetMainStatusText(const QString& text, int kind)
{
    StatusTextHandler handler;
    {
        std::lock_guard<std::mutex> lock(g_lock);
        handler = g_handler;
    }
    // Called on the copy, outside the lock, so a handler may set a text or replace the handler
    // without deadlock.
    if (handler)
        handler(text, kind);
}

StatusTextHandler SetMainStatusTextHandler(StatusTextHandler handler)
{
    std::lock_guard<std::mutex> lock(g_lock);
    std::swap(g_handler, handler);
    return handler;
}
