#include "recording/system_shutdown.h"

#include <mutex>

#include <QtCore/QDebug>

namespace {

std::mutex g_lock;
CPowerActionHandler g_handler;

bool Run(EPowerAction action)
{
    CPowerActionHandler handler;
    {
        std::lock_guard lock(g_lock);
        handler = g_handler;
    }
    if (!handler) {
        qWarning("KvStreamer: the computer cannot be powered off, suspended or hibernated from this program yet.");
        return false;
    }
    return handler(action);
}

} // namespace

CPowerActionHandler SetPowerActionHandler(CPowerActionHandler handler)
{
    std::lock_guard lock(g_lock);
    std::swap(g_handler, handler);
    return handler;
}

bool CSystemShutdown::Shutdown()
{
    return Run(EPowerAction::Shutdown);
}

bool CSystemShutdown::Suspend()
{
    return Run(EPowerAction::Suspend);
}

bool CSystemShutdown::Hibernate()
{
    return Run(EPowerAction::Hibernate);
}
