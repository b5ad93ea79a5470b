// Power actions through logind: against no bus, a bus without logind, and a private dbus-daemon on which a child
// process plays logind (accepting, or refusing as polkit would).
#include <QtCore/QDateTime>

#include <gtest/gtest.h>

#include "platform/power/power_manager.h"
#include "recording/system_shutdown.h"
#include "tests/support/private_logind.h"

namespace {

// Starts neither bus nor logind by itself, because the tests need different stages: no bus, a bus
// alone, or a logind that accepts or refuses. The fixture is built anew for each test, so calls
// recorded in one do not show up in another.
class PowerManager : public testing::Test
{
protected:
    void SetUp() override
    {
        // A skip in SetUp also keeps the test body from running.
        if (!kvtest::CPrivateLogind::CanRun())
            GTEST_SKIP() << "dbus-daemon is not installed";
    }
    void StartBus() { ASSERT_TRUE(m_logind.StartBus()); }
    void StartLogind(bool refuse) { ASSERT_TRUE(m_logind.StartLogind(refuse)); }

    kvtest::CPrivateLogind m_logind;
};

} // namespace

TEST_F(PowerManager, NoBusOrNoLogindAnswersFalseWithAReason)
{
    power::CPowerManager manager;
    EXPECT_FALSE(manager.Suspend());
    EXPECT_FALSE(manager.GetErrorText().isEmpty());
    EXPECT_FALSE(CSystemShutdown().Hibernate()) << "the spine's seam reaches logind, and hears nothing";

    // The same manager goes on after the bus appears, so its first failure must not stick. The
    // reason now has to name the missing service.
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
    // logind takes the time in microseconds: 1900000000 s becomes the 1900000000000000 expected
    // below.
    const QDateTime when = QDateTime::fromSecsSinceEpoch(1900000000);
    EXPECT_TRUE(manager.PowerOff()) << manager.GetErrorText().toStdString();
    EXPECT_TRUE(manager.Reboot());
    EXPECT_TRUE(manager.Suspend());
    EXPECT_TRUE(manager.Hibernate());
    EXPECT_TRUE(manager.ScheduleShutdown(when));
    EXPECT_TRUE(manager.AbortShutdown());
    EXPECT_TRUE(CSystemShutdown().Shutdown());
    EXPECT_TRUE(CSystemShutdown().AbortShutdown());
    // The list is compared in call order, and its last two entries come from CSystemShutdown. The
    // 1 is logind's "interactive" argument, which the two calls for scheduled shutdowns do not
    // have.
    EXPECT_EQ(m_logind.Calls(),
              (QStringList{QStringLiteral("PowerOff 1 +auth"), QStringLiteral("Reboot 1 +auth"),
                           QStringLiteral("Suspend 1 +auth"), QStringLiteral("Hibernate 1 +auth"),
                           QStringLiteral("ScheduleShutdown poweroff 1900000000000000 +auth"),
                           QStringLiteral("CancelScheduledShutdown +auth"), QStringLiteral("PowerOff 1 +auth"),
                           QStringLiteral("CancelScheduledShutdown +auth")}));
}

TEST_F(PowerManager, RefusalsAreReported)
{
    StartBus();
    StartLogind(true);
    power::CPowerManager manager;
    EXPECT_FALSE(manager.Hibernate());
    // Compared whole: the text of the refusal comes through with nothing added.
    EXPECT_EQ(manager.GetErrorText(), QStringLiteral("Interactive authentication required."));
    EXPECT_FALSE(manager.AbortShutdown());
    EXPECT_FALSE(CSystemShutdown().Suspend());
    EXPECT_FALSE(CSystemShutdown().AbortShutdown());
}

// The logind of the tests above, in a process of its own.
TEST(PowerChild, FakeLogind)
{
    kvtest::RunFakeLogindChild();
}
