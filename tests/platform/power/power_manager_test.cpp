// Power actions through logind: against no bus, a bus without logind, and a private dbus-daemon on which a child
// process plays logind (accepting, or refusing as polkit would).
#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QEventLoop>
#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QStandardPaths>
#include <QtCore/QTimer>
#include <QtDBus/QDBusConnection>

#include <gtest/gtest.h>

#include "platform/power/power_manager.h"
#include "recording/system_shutdown.h"
#include "tests/platform/power/fake_logind.h"
#include "tests/support/event_loop.h"

namespace {

const char kChildBus[] = "KV_FAKE_LOGIND_BUS";
const char kChildLog[] = "KV_FAKE_LOGIND_LOG";
const char kChildRefuse[] = "KV_FAKE_LOGIND_REFUSE";

QStringList ReadLines(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
}

class PowerManager : public testing::Test
{
protected:
    void SetUp() override
    {
        m_deadBus = qgetenv("DBUS_SYSTEM_BUS_ADDRESS");
        if (QStandardPaths::findExecutable(QStringLiteral("dbus-daemon")).isEmpty())
            GTEST_SKIP() << "dbus-daemon is not installed";
    }
    void TearDown() override
    {
        for (QProcess* p : {&m_logind, &m_daemon}) {
            if (p->state() != QProcess::NotRunning) {
                p->kill();
                p->waitForFinished(10000);
            }
        }
        qputenv("DBUS_SYSTEM_BUS_ADDRESS", m_deadBus);
    }

    // A private bus the power layer takes for the system bus.
    void StartBus()
    {
        m_daemon.start(QStringLiteral("dbus-daemon"),
                       {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
        ASSERT_TRUE(m_daemon.waitForStarted(30000));
        ASSERT_TRUE(kvtest::RunEventsUntil([&] { return m_daemon.canReadLine(); }, 30000));
        m_address = QString::fromUtf8(m_daemon.readLine()).trimmed();
        ASSERT_FALSE(m_address.isEmpty());
        qputenv("DBUS_SYSTEM_BUS_ADDRESS", m_address.toUtf8());
    }
    void StartLogind(bool refuse)
    {
        m_log = QDir::homePath() + QStringLiteral("/logind.log");
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QLatin1String(kChildBus), m_address);
        env.insert(QLatin1String(kChildLog), m_log);
        env.insert(QLatin1String(kChildRefuse), refuse ? QStringLiteral("1") : QStringLiteral("0"));
        m_logind.setProcessEnvironment(env);
        m_logind.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=PowerChild.*")});
        ASSERT_TRUE(kvtest::RunEventsUntil([&] { return ReadLines(m_log).contains(QStringLiteral("ready")); },
                                           60000));
    }

    QByteArray m_deadBus;
    QProcess m_daemon;
    QProcess m_logind;
    QString m_address;
    QString m_log;
};

} // namespace

TEST_F(PowerManager, NoBusOrNoLogindAnswersFalseWithAReason)
{
    power::CPowerManager manager;
    EXPECT_FALSE(manager.Suspend());
    EXPECT_FALSE(manager.GetErrorText().isEmpty());
    EXPECT_FALSE(CSystemShutdown().Hibernate()) << "the spine's seam reaches logind, and hears nothing";

    StartBus();
    EXPECT_FALSE(manager.PowerOff());
    EXPECT_TRUE(manager.GetErrorText().contains(QStringLiteral("org.freedesktop.login1")))
        << manager.GetErrorText().toStdString();
}

TEST_F(PowerManager, EachActionReachesLogindInteractively)
{
    StartBus();
    StartLogind(false);
    power::CPowerManager manager;
    const QDateTime when = QDateTime::fromSecsSinceEpoch(1900000000);
    EXPECT_TRUE(manager.PowerOff()) << manager.GetErrorText().toStdString();
    EXPECT_TRUE(manager.Reboot());
    EXPECT_TRUE(manager.Suspend());
    EXPECT_TRUE(manager.Hibernate());
    EXPECT_TRUE(manager.ScheduleShutdown(when));
    EXPECT_TRUE(manager.AbortShutdown());
    EXPECT_TRUE(CSystemShutdown().Shutdown());
    EXPECT_EQ(ReadLines(m_log),
              (QStringList{QStringLiteral("ready"), QStringLiteral("PowerOff 1 +auth"), QStringLiteral("Reboot 1 +auth"),
                           QStringLiteral("Suspend 1 +auth"), QStringLiteral("Hibernate 1 +auth"),
                           QStringLiteral("ScheduleShutdown poweroff 1900000000000000 +auth"),
                           QStringLiteral("CancelScheduledShutdown +auth"), QStringLiteral("PowerOff 1 +auth")}));
}

TEST_F(PowerManager, RefusalsAreReported)
{
    StartBus();
    StartLogind(true);
    power::CPowerManager manager;
    EXPECT_FALSE(manager.Hibernate());
    EXPECT_EQ(manager.GetErrorText(), QStringLiteral("Interactive authentication required."));
    EXPECT_FALSE(manager.AbortShutdown());
    EXPECT_FALSE(CSystemShutdown().Suspend());
}

// The logind of the tests above, in a process of its own (a blocking call to an object of the calling thread would
// wait for itself).
TEST(PowerChild, FakeLogind)
{
    const QString address = qEnvironmentVariable(kChildBus);
    if (address.isEmpty())
        GTEST_SKIP();
    QDBusConnection bus = QDBusConnection::connectToBus(address, QStringLiteral("fake_logind"));
    ASSERT_TRUE(bus.isConnected());
    CFakeLogind logind(qEnvironmentVariable(kChildLog), qEnvironmentVariable(kChildRefuse) == u"1");
    ASSERT_TRUE(bus.registerObject(QLatin1String(power::kLogindPath), &logind, QDBusConnection::ExportAllSlots));
    ASSERT_TRUE(bus.registerService(QLatin1String(power::kLogindService)));
    {
        QFile file(qEnvironmentVariable(kChildLog));
        ASSERT_TRUE(file.open(QIODevice::Append));
        file.write("ready\n");
    }
    // Until the test that started it ends it.
    QEventLoop loop;
    QTimer::singleShot(300000, &loop, &QEventLoop::quit);
    loop.exec();
}
