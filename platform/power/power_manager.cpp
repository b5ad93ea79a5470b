/*
 * Sends single requests to logind over a private system bus connection and turns the reply into
 * true or an error text. The public methods only choose the logind method and its arguments; Call
 * opens the connection, blocks for the answer, sorts the outcome and closes the connection again.
 */
#include "platform/power/power_manager.h"

#include <atomic>

#include <QtDBus/QDBusConnection>
#include <QtDBus/QDBusMessage>

namespace power {

namespace {

// logind may wait for a polkit answer from the person before it replies.
constexpr int kCallTimeoutMs = 120000;

// Connection names are shared by the whole process, so each request takes a new number:
// kv_power_1, kv_power_2 and so on.
std::atomic<int> g_connectionCount{0};

} // namespace

bool CPowerManager::Call(const char* method, const QVariantList& arguments, bool expectTrue)
{
    m_errorText.clear();
    const QString address = qEnvironmentVariable("DBUS_SYSTEM_BUS_ADDRESS");
    const QString name = QStringLiteral("kv_power_%1").arg(++g_connectionCount);
    QDBusConnection bus = address.isEmpty() ? QDBusConnection::connectToBus(QDBusConnection::SystemBus, name)
                                            : QDBusConnection::connectToBus(address, name);
    bool ok = false;
    if (!bus.isConnected()) {
        m_errorText = bus.lastError().message();
        if (m_errorText.isEmpty())
            m_errorText = QStringLiteral("The system bus cannot be reached.");
    } else {
        QDBusMessage call = QDBusMessage::createMethodCall(QLatin1String(kLogindService), QLatin1String(kLogindPath),
                                                           QLatin1String(kLogindManager), QLatin1String(method));
        call.setArguments(arguments);
        // Without this flag polkit refuses a request that needs a password instead of asking for
        // it.
        call.setInteractiveAuthorizationAllowed(true);
        const QDBusMessage reply = bus.call(call, QDBus::Block, kCallTimeoutMs);
        if (reply.type() == QDBusMessage::ErrorMessage) {
            m_errorText = reply.errorMessage().isEmpty() ? reply.errorName() : reply.errorMessage();
        } else if (reply.type() != QDBusMessage::ReplyMessage) {
            m_errorText = QStringLiteral("No answer from %1.").arg(QLatin1String(kLogindService));
        } else if (expectTrue && (reply.arguments().isEmpty() || !reply.arguments().first().toBool())) {
            m_errorText = QStringLiteral("%1 answered no.").arg(QLatin1String(method));
        } else {
            ok = true;
        }
    }
    // Reached after success and failure alike; the named connection would otherwise stay
    // registered with Qt.
    QDBusConnection::disconnectFromBus(name);
    return ok;
}

bool CPowerManager::PowerOff()
{
    return Call("PowerOff", {true});
}

bool CPowerManager::Reboot()
{
    return Call("Reboot", {true});
}

bool CPowerManager::Suspend()
{
    return Call("Suspend", {true});
}

bool CPowerManager::Hibernate()
{
    return Call("Hibernate", {true});
}

bool CPowerManager::ScheduleShutdown(const QDateTime& when)
{
    if (!when.isValid()) {
        m_errorText = QStringLiteral("No time for the shutdown.");
        return false;
    }
    // logind expects microseconds since 1970 as an unsigned 64-bit number: 1500 ms becomes
    // 1500000. The explicit quint64 fixes the D-Bus type.
    const quint64 usec = quint64(when.toMSecsSinceEpoch()) * 1000;
    return Call("ScheduleShutdown", {QStringLiteral("poweroff"), QVariant::fromValue(usec)});
}

bool CPowerManager::AbortShutdown()
{
    // This method replies with a boolean, so a reply alone is not yet success.
    return Call("CancelScheduledShutdown", {}, true);
}

} // namespace power
