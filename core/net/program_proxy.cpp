/*
 * Keeps one process-wide copy of the proxy settings under a mutex and mirrors it into Qt's
 * application proxy. A setter stores the copy first, then builds Qt's proxy from its own argument
 * after the lock is released; readers get a copy by value.
 */
#include "core/net/program_proxy.h"

#include <mutex>

#include <QtCore/QUrl>
#include <QtNetwork/QNetworkProxy>

#include "core/settings/app_settings.h"

namespace {

std::mutex g_mutex;
CInetProxy g_proxy;

} // namespace

void SetProgramProxy(const CInetProxy& proxy)
{
    {
        std::lock_guard lock(g_mutex);
        g_proxy = proxy;
    }
    const QString address = ProxyAddress(proxy);
    if (address.isEmpty()) {
        QNetworkProxy::setApplicationProxy(QNetworkProxy(QNetworkProxy::DefaultProxy));
        return;
    }
    // A port missing from the address becomes 8080 here; "host:3128" gives host and 3128.
    const QUrl url = QUrl::fromUserInput(address);
    QNetworkProxy qtProxy(QNetworkProxy::HttpProxy, url.host(), quint16(url.port(8080)), proxy.userName,
                          proxy.password);
    QNetworkProxy::setApplicationProxy(qtProxy);
}

void SetProgramProxy(const CAppSettings& settings)
{
    CInetProxy proxy;
    proxy.server = settings.GetProxyServer();
    proxy.port = settings.GetProxyPort();
    proxy.userName = settings.GetProxyUserName();
    proxy.password = settings.GetProxyPassword();
    SetProgramProxy(proxy);
}

CInetProxy ProgramProxy()
{
    std::lock_guard lock(g_mutex);
    return g_proxy;
}

QString ProxyAddress(const CInetProxy& proxy)
{
    QString server = proxy.server.trimmed();
    if (server.isEmpty())
        return {};
    const QString port = proxy.port.trimmed();
    if (!port.isEmpty() && !server.section(QStringLiteral("://"), -1).contains(u':'))
        server += u':' + port;
    return server;
}
