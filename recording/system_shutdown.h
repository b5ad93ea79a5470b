// Powering the computer off, suspending and hibernating it, for the end actions of the sleep timer and of
// schedules. The actions go to one process-wide handler when one is installed (tests, other front ends); without
// one they go to logind through platform/power. An action that logind refuses or cannot receive answers false,
// with the reason in the log, and the computer keeps running.
#pragma once

#include <functional>

// AbortShutdown cancels a shutdown the system was told to make at a time; false when none was pending.
enum class EPowerAction { Shutdown, Suspend, Hibernate, AbortShutdown };

using CPowerActionHandler = std::function<bool(EPowerAction action)>;
// Answers the previous handler.
CPowerActionHandler SetPowerActionHandler(CPowerActionHandler handler);

class CSystemShutdown
{
public:
    bool Shutdown();
    bool Suspend();
    bool Hibernate();
    bool AbortShutdown();
};
