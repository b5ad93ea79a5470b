// Powering the computer off, suspending and hibernating it, for the end actions of the sleep timer and of
// schedules. The actions go to one process-wide handler, which the power layer installs; without one (it is not
// built yet) every action answers false and the computer keeps running.
#pragma once

#include <functional>

enum class EPowerAction { Shutdown, Suspend, Hibernate };

using CPowerActionHandler = std::function<bool(EPowerAction action)>;
// Answers the previous handler.
CPowerActionHandler SetPowerActionHandler(CPowerActionHandler handler);

class CSystemShutdown
{
public:
    bool Shutdown();
    bool Suspend();
    bool Hibernate();
};
