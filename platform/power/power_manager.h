// Powering the computer off, rebooting, suspending and hibernating it, now or (power-off) at a time, through
// logind on the system bus (org.freedesktop.login1). Every request is interactive: polkit decides, and may ask the
// person. A request answers true once logind accepted it; no bus, no logind or a refusal answers false with the
// D-Bus error text in GetErrorText(). The bus is the one DBUS_SYSTEM_BUS_ADDRESS names, else the system's, and a
// connection lives for one request, so calls may come from any thread.
#pragma once

#include <QtCore/QDateTime>
#include <QtCore/QString>

namespace power {

inline constexpr char kLogindService[] = "org.freedesktop.login1";
inline constexpr char kLogindPath[] = "/org/freedesktop/login1";
inline constexpr char kLogindManager[] = "org.freedesktop.login1.Manager";

class CPowerManager
{
public:
    bool PowerOff();
    bool Reboot();
    bool Suspend();
    bool Hibernate();
    // Powers off at `when` (logind's timed shutdown, which also warns logged-in users).
    bool ScheduleShutdown(const QDateTime& when);
    // Cancels a timed shutdown; false when none was pending.
    bool AbortShutdown();

    const QString& GetErrorText() const { return m_errorText; }

private:
    bool Call(const char* method, const QVariantList& arguments, bool expectTrue = false);

    QString m_errorText;
};

} // namespace power
