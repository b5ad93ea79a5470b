// A private dbus-daemon that the power layer takes for the system bus, with a child process of the running test
// binary playing logind on it (CFakeLogind): every call a power action makes is a line of the child's log.
//
// A test binary using it declares the child's test, which does nothing unless this fixture started it:
//   TEST(PowerChild, FakeLogind) { kvtest::RunFakeLogindChild(); }
// The child is a process of its own because a blocking call to an object of the calling thread would wait for
// itself. The fixture puts the previous system bus address back when it ends.
#pragma once

#include <QtCore/QProcess>
#include <QtCore/QString>
#include <QtCore/QStringList>

namespace kvtest {

class CPrivateLogind
{
public:
    CPrivateLogind();
    ~CPrivateLogind();
    CPrivateLogind(const CPrivateLogind&) = delete;
    CPrivateLogind& operator=(const CPrivateLogind&) = delete;

    // dbus-daemon is installed.
    static bool CanRun();
    // Starts the bus and makes it the system bus of this process.
    bool StartBus();
    // Starts logind on the bus (after StartBus); `refuse`: every call is refused as polkit would.
    bool StartLogind(bool refuse);
    // The calls logind got, one line each ("PowerOff 1 +auth").
    QStringList Calls() const;

private:
    QByteArray m_previousBus;
    QProcess m_daemon;
    QProcess m_logind;
    QString m_address;
    QString m_log;
};

// The body of the child's test.
void RunFakeLogindChild();

} // namespace kvtest
