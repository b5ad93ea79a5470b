/*
 * Sends every power action through Run, which prefers an installed handler to the system's power
 * manager. The mutex guards only the handler variable.
 */
#include "recording/system_shutdown.h"

#include <mutex>

#include <QtCore/QDebug>

#include "platform/power/power_manager.h"

namespace {

std::mutex g_lock;
CPowerActionHandler g_handler;

bool Run(EPowerAction action)
{
    // The copy lets the handler run without the lock, so it may itself call SetPowerActionHandler
    // without a deadlock.
    CPowerActionHandler handler;
    {
        std::lock_guard lock(g_lock);
        handler = g_handler;
    }
    // The handler's answer is final: false does not fall through to the power manager.
    if (handler)
        return handler(action);
    power::CPowerManager manager;
    bool done = false;
    switch (action) {
    case EPowerAction::Shutdown: done = manager.PowerOff(); break;
    case EPowerAction::Suspend: done = manager.Suspend(); break;
    case EPowerAction::Hibernate: done = manager.Hibernate(); break;
    case EPowerAction::AbortShutdown: done = manager.AbortShutdown(); break;
    }
    if (!done)
        qWarning("KvStreamer: the power action was not carried out: %s", qPrintable(manager.GetErrorText()));
    return done;
}

} // namespace

CPowerActionHandler SetPowerActionHandler(CPowerActionHandler handler)
{
    std::lock_guard lock(g_lock);
    // After the swap the parameter holds the earlier handler, ready to be returned.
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

bool CSystemShutdown::AbortShutdown()
{
    return Run(EPowerAction::AbortShutdown);
}
