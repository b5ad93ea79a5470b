// A private session bus (dbus-daemon) with a desktop's tray services on it, served by the test process itself: a
// status-notifier watcher with a host (so Qt puts its tray icons on the bus as status-notifier items) and a
// notification service. Every item registered and every notification asked for is a line of a log file the
// program under test (a child process) can read too:
//   "item <service>"                       a status-notifier item registered
//   "notify <summary>|<body>"              a notification
//
// The services answer while the test process runs its event loop (as it does while it waits for its child).
#pragma once

#include <QtCore/QObject>
#include <QtCore/QProcess>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QVariantMap>
#include <QtDBus/QDBusConnection>

namespace kvtest {

class CFakeStatusNotifierWatcher : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierWatcher")
    Q_PROPERTY(QStringList RegisteredStatusNotifierItems READ RegisteredStatusNotifierItems)
    Q_PROPERTY(bool IsStatusNotifierHostRegistered READ IsStatusNotifierHostRegistered)
    Q_PROPERTY(int ProtocolVersion READ ProtocolVersion)

public:
    explicit CFakeStatusNotifierWatcher(QString log)
        : m_log(std::move(log))
    {
    }
    QStringList RegisteredStatusNotifierItems() const { return m_items; }
    bool IsStatusNotifierHostRegistered() const { return true; }
    int ProtocolVersion() const { return 0; }

public Q_SLOTS:
    void RegisterStatusNotifierItem(const QString& service);
    void RegisterStatusNotifierHost(const QString&) { }

Q_SIGNALS:
    void StatusNotifierItemRegistered(const QString& service);
    void StatusNotifierHostRegistered();

private:
    QString m_log;
    QStringList m_items;
};

class CFakeNotifications : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

public:
    explicit CFakeNotifications(QString log)
        : m_log(std::move(log))
    {
    }

public Q_SLOTS:
    uint Notify(const QString& appName, uint replacesId, const QString& appIcon, const QString& summary,
                const QString& body, const QStringList& actions, const QVariantMap& hints, int timeout);
    QStringList GetCapabilities() { return {QStringLiteral("body")}; }
    QString GetServerInformation(QString& vendor, QString& version, QString& specVersion);
    void CloseNotification(uint) { }

private:
    QString m_log;
    uint m_last = 0;
};

class CPrivateTrayBus
{
public:
    CPrivateTrayBus();
    ~CPrivateTrayBus();
    CPrivateTrayBus(const CPrivateTrayBus&) = delete;
    CPrivateTrayBus& operator=(const CPrivateTrayBus&) = delete;

    // dbus-daemon is installed.
    static bool CanRun();
    // Starts the bus and serves the tray's services on it; `log` is the log file (emptied).
    bool Start(const QString& log);
    QString Address() const { return m_address; }
    // The log's lines so far.
    static QStringList ReadLog(const QString& log);

private:
    QProcess m_daemon;
    QString m_address;
    QString m_log;
    std::unique_ptr<CFakeStatusNotifierWatcher> m_watcher;
    std::unique_ptr<CFakeNotifications> m_notifications;
};

} // namespace kvtest
