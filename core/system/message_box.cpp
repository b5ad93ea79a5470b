/*
 * Sends a message box to the installed sink or, without one, to the user prompts.
 */
#include "core/system/message_box.h"

#include <mutex>

namespace {

std::mutex g_sinkLock;
MessageBoxSink g_sink;

} // namespace

MessageBoxSink SetMessageBoxSink(MessageBoxSink sink)
{
    std::lock_guard<std::mutex> lock(g_sinkLock);
    std::swap(g_sink, sink);
    return sink;
}

int ShowTopMostMessageBox(const QString& text, EMessageBoxIcon icon)
{
    // The sink is copied under the lock and called after it is released, so a sink may itself show
    // a box or install another sink without a deadlock.
    MessageBoxSink sink;
    {
        std::lock_guard<std::mutex> lock(g_sinkLock);
        sink = g_sink;
    }
    if (sink)
        return sink(text, icon);
    return ShowUserMessageBox(QString(), text, icon);
}
