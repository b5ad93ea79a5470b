/*
 * Serves a desktop's tray watcher and notification service from the test process on a bus of its
 * own, and notes what clients ask for in a log file. Start brings up dbus-daemon, connects to it
 * under a private connection name and registers both objects. Calls then arrive through the event
 * loop of this process, and each slot that records something appends one line. No environment
 * variable is changed here: a program under test has to be given the address that Start read.
 */
#include "tests/support/private_tray_bus.h"

#include <memory>

#include <QtCore/QFile>
#include <QtCore/QStandardPaths>

#include "tests/support/event_loop.h"

namespace kvtest {
namespace {

const char kConnectionName[] = "kv-private-tray-bus";

// The file is opened and closed for each line, so another process can read a line as soon as the
// call returns.
void AppendLine(const QString& log, const QString& line)
{
    QFile file(log);
    if (file.open(QIODevice::Append))
        file.write((line + u'\n').toUtf8());
}

} // namespace

// The line is logged before the signal goes out, so a client that reacts to the signal already
// finds it in the log.
void CFakeStatusNotifierWatcher::RegisterStatusNotifierItem(const QString& service)
{
    m_items << service;
    AppendLine(m_log, QStringLiteral("item ") + service);
    emit StatusNotifierItemRegistered(service);
}

// New notifications get 1, 2 and so on, since 0 in replacesId means that nothing is replaced.
// Replacing number 1 returns 1 again and leaves the counter alone.
uint CFakeNotifications::Notify(const QString&, uint replacesId, const QString&, const QString& summary,
                                const QString& body, const QStringList&, const QVariantMap&, int)
{
    AppendLine(m_log, QStringLiteral("notify %1|%2").arg(summary, body));
    return replacesId != 0 ? replacesId : ++m_last;
}

// QtDBus sends the return value as the first output argument and the three references after it,
// which makes up the four strings of the reply.
QString CFakeNotifications::GetServerInformation(QString& vendor, QString& version, QString& specVersion)
{
    vendor = QStringLiteral("KvStreamer tests");
    version = QStringLiteral("1");
    specVersion = QStringLiteral("1.2");
    return QStringLiteral("kv-test-notifications");
}

CPrivateTrayBus::CPrivateTrayBus() = default;

CPrivateTrayBus::~CPrivateTrayBus()
{
    // The named connection is closed while the daemon still runs; the two service objects are
    // destroyed after this body, when nothing can call them any more.
    QDBusConnection::disconnectFromBus(QString::fromLatin1(kConnectionName));
    if (m_daemon.state() != QProcess::NotRunning) {
        m_daemon.kill();
        m_daemon.waitForFinished(10000);
    }
}

bool CPrivateTrayBus::CanRun()
{
    return !QStandardPaths::findExecutable(QStringLiteral("dbus-daemon")).isEmpty();
}

bool CPrivateTrayBus::Start(const QString& log)
{
    m_log = log;
    QFile::remove(m_log);
    m_daemon.start(QStringLiteral("dbus-daemon"),
                   {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
    // Waits for a whole line, as the address may arrive in pieces.
    if (!m_daemon.waitForStarted(30000) || !RunEventsUntil([&] { return m_daemon.canReadLine(); }, 30000))
        return false;
    m_address = QString::fromUtf8(m_daemon.readLine()).trimmed();
    if (m_address.isEmpty())
        return false;
    QDBusConnection bus = QDBusConnection::connectToBus(m_address, QString::fromLatin1(kConnectionName));
    if (!bus.isConnected())
        return false;
    m_watcher = std::make_unique<CFakeStatusNotifierWatcher>(m_log);
    m_notifications = std::make_unique<CFakeNotifications>(m_log);
    // Slots answer the method calls, signals carry the news of a registered item to clients, and
    // properties let a client ask whether a tray host is present.
    const auto all =
        QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals | QDBusConnection::ExportAllProperties;
    // Each object is in place before its name is taken, so a client that waits for the name never
    // meets an empty path. The first step that fails ends the chain and makes Start return false.
    return bus.registerObject(QStringLiteral("/StatusNotifierWatcher"), m_watcher.get(), all) &&
        bus.registerService(QStringLiteral("org.kde.StatusNotifierWatcher")) &&
        bus.registerObject(QStringLiteral("/org/freedesktop/Notifications"), m_notifications.get(), all) &&
        bus.registerService(QStringLiteral("org.freedesktop.Notifications"));
}

QStringList CPrivateTrayBus::ReadLog(const QString& log)
{
    QFile file(log);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
}

} // namespace kvtest
