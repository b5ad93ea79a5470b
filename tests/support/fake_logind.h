// A stand-in for logind's manager object on a test's private bus: it writes each call it gets into a log file,
// one line each (method, arguments, whether interactive authorisation was allowed), and refuses every call as
// polkit would when asked to.
#pragma once

#include <QtCore/QFile>
#include <QtCore/QObject>
#include <QtDBus/QDBusContext>
#include <QtDBus/QDBusMessage>

class CFakeLogind : public QObject, protected QDBusContext
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.login1.Manager")

public:
    CFakeLogind(QString logFile, bool refuse)
        : m_logFile(std::move(logFile))
        , m_refuse(refuse)
    {
    }

public Q_SLOTS:
    void PowerOff(bool interactive) { Log(QStringLiteral("PowerOff %1").arg(interactive)); }
    void Reboot(bool interactive) { Log(QStringLiteral("Reboot %1").arg(interactive)); }
    void Suspend(bool interactive) { Log(QStringLiteral("Suspend %1").arg(interactive)); }
    void Hibernate(bool interactive) { Log(QStringLiteral("Hibernate %1").arg(interactive)); }
    void ScheduleShutdown(const QString& type, qulonglong usec)
    {
        Log(QStringLiteral("ScheduleShutdown %1 %2").arg(type).arg(usec));
    }
    bool CancelScheduledShutdown()
    {
        Log(QStringLiteral("CancelScheduledShutdown"));
        return true;
    }

private:
    void Log(const QString& line)
    {
        QFile file(m_logFile);
        if (file.open(QIODevice::Append)) {
            const bool interactive = message().isInteractiveAuthorizationAllowed();
            file.write((line + (interactive ? QStringLiteral(" +auth\n") : QStringLiteral("\n"))).toUtf8());
        }
        if (m_refuse)
            sendErrorReply(QStringLiteral("org.freedesktop.DBus.Error.AccessDenied"),
                           QStringLiteral("Interactive authentication required."));
    }

    QString m_logFile;
    bool m_refuse;
};
