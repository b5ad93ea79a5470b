#include "tests/support/private_logind.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QEventLoop>
#include <QtCore/QFile>
#include <QtCore/QStandardPaths>
#include <QtCore/QTimer>
#include <QtDBus/QDBusConnection>

#include <gtest/gtest.h>

#include "platform/power/power_manager.h"
#include "tests/support/event_loop.h"
#include "tests/support/fake_logind.h"

namespace kvtest {
namespace {

const char kChildBus[] = "KV_FAKE_LOGIND_BUS";
const char kChildLog[] = "KV_FAKE_LOGIND_LOG";
const char kChildRefuse[] = "KV_FAKE_LOGIND_REFUSE";
constexpr int kStartWaitMs = 60000;

// A file that does not exist yet gives an empty list, so StartLogind can poll the log before the
// child has created it.
QStringList ReadLines(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
}

} // namespace

CPrivateLogind::CPrivateLogind()
    : m_previousBus(qgetenv("DBUS_SYSTEM_BUS_ADDRESS"))
{
}

CPrivateLogind::~CPrivateLogind()
{
    // The child goes first, while its bus is still there. It would otherwise sit in its event loop
    // for minutes, so both are killed rather than asked to end.
    for (QProcess* process : {&m_logind, &m_daemon}) {
        if (process->state() != QProcess::NotRunning) {
            process->kill();
            process->waitForFinished(10000);
        }
    }
    qputenv("DBUS_SYSTEM_BUS_ADDRESS", m_previousBus);
}

bool CPrivateLogind::CanRun()
{
    return !QStandardPaths::findExecutable(QStringLiteral("dbus-daemon")).isEmpty();
}

bool CPrivateLogind::StartBus()
{
    // With --nofork the daemon stays the very process QProcess started, so the destructor can end
    // it. The address comes out on standard output as one line.
    m_daemon.start(QStringLiteral("dbus-daemon"),
                   {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
    if (!m_daemon.waitForStarted(30000) || !RunEventsUntil([&] { return m_daemon.canReadLine(); }, 30000))
        return false;
    m_address = QString::fromUtf8(m_daemon.readLine()).trimmed();
    if (m_address.isEmpty())
        return false;
    // Set this before the process first opens the system bus: a connection that is already open
    // stays with its old bus.
    qputenv("DBUS_SYSTEM_BUS_ADDRESS", m_address.toUtf8());
    return true;
}

bool CPrivateLogind::StartLogind(bool refuse)
{
    m_log = QDir::homePath() + QStringLiteral("/logind.log");
    // A "ready" left from an earlier start would end the wait below before the new child is up.
    QFile::remove(m_log);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QLatin1String(kChildBus), m_address);
    env.insert(QLatin1String(kChildLog), m_log);
    env.insert(QLatin1String(kChildRefuse), refuse ? QStringLiteral("1") : QStringLiteral("0"));
    m_logind.setProcessEnvironment(env);
    // The filter keeps the child to its one test; without it the whole suite would run again
    // inside the child.
    m_logind.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=PowerChild.*")});
    return RunEventsUntil([&] { return ReadLines(m_log).contains(QStringLiteral("ready")); }, kStartWaitMs);
}

QStringList CPrivateLogind::Calls() const
{
    QStringList calls = ReadLines(m_log);
    calls.removeAll(QStringLiteral("ready"));
    return calls;
}

void RunFakeLogindChild()
{
    // In an ordinary run of the test binary the variable is not set, and the test skips itself.
    const QString address = qEnvironmentVariable(kChildBus);
    if (address.isEmpty())
        GTEST_SKIP();
    QDBusConnection bus = QDBusConnection::connectToBus(address, QStringLiteral("fake_logind"));
    ASSERT_TRUE(bus.isConnected());
    CFakeLogind logind(qEnvironmentVariable(kChildLog), qEnvironmentVariable(kChildRefuse) == u"1");
    // The object is registered before the name, so whoever sees the service appear also finds the
    // object behind it.
    ASSERT_TRUE(bus.registerObject(QLatin1String(power::kLogindPath), &logind, QDBusConnection::ExportAllSlots));
    ASSERT_TRUE(bus.registerService(QLatin1String(power::kLogindService)));
    {
        // Written only once the service can be called. The block closes the file, which puts the
        // line on disk before the event loop starts.
        QFile file(qEnvironmentVariable(kChildLog));
        ASSERT_TRUE(file.open(QIODevice::Append));
        file.write("ready\n");
    }
    // Until the test that started it ends it.
    QEventLoop loop;
    // Ends the child after 300 seconds even if the parent died without killing it.
    QTimer::singleShot(300000, &loop, &QEventLoop::quit);
    loop.exec();
}

} // namespace kvtest
