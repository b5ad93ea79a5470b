/*
 * Turns the steps of a web transfer into readable texts and hands them to a window, a handler, or
 * both. Prepare sets up a transfer before it runs and hooks its connected event, which leads back
 * into OnStatusCallback; other steps are reported by calling that method directly. StatusText does
 * the wording and depends on no session state.
 */
#include "core/net/ufp_internet_session.h"

#include "core/net/core_messages.h"
#include "core/net/http_transfer.h"
#include "platform/win/message_target.h"

CUFP_InternetSession::CUFP_InternetSession(const QString& site, const QString& agent, int accessType)
    : m_site(site)
    , m_agent(agent)
    , m_accessType(accessType)
{
}

QString CUFP_InternetSession::StatusText(int status, const QString& site, const QString& address)
{
    // The address is used by the connecting step alone; an unlisted code still gives a text,
    // "Unknown status".
    switch (status) {
    case kResolvingName: return QStringLiteral("Finding site: ") + site;
    case kNameResolved: return QStringLiteral("Web Site Found: ") + site;
    case kConnectingToServer: return QStringLiteral("Connecting to address: %1").arg(address);
    case kConnectedToServer: return QStringLiteral("Connected to ") + site;
    case kSendingRequest: return QStringLiteral("Sending request to ") + site;
    case kRequestSent: return QStringLiteral("Request sent");
    case kReceivingResponse: return QStringLiteral("Receiving response from ") + site;
    case kResponseReceived: return QStringLiteral("Response received from ") + site;
    case kClosingConnection: return QStringLiteral("Closing connection...");
    case kConnectionClosed: return QStringLiteral("Disconnected");
    case kHandleCreated: return QStringLiteral("Starting...");
    case kHandleClosing: return QStringLiteral("Finished");
    case kRequestComplete: return QStringLiteral("Request complete!");
    default: return QStringLiteral("Unknown status");
    }
}

void CUFP_InternetSession::OnStatusCallback(int status, const QString& address)
{
    // Switching notification off silences both the window and the handler.
    if (!m_notify)
        return;
    const QString text = StatusText(status, m_site, address);
    if (m_notifyWindow)
        win::PostMessage(m_notifyWindow, core::UM_INET_STATUS, 0, 0, text);
    // The handler runs on the thread that reports the step, before this call returns.
    if (m_mainStatus)
        m_mainStatus(text);
}

void CUFP_InternetSession::Prepare(CHttpTransfer& transfer)
{
    // The system's proxy configuration (access type 0) is what libcurl takes from the environment.
    (void)m_accessType;
    transfer.SetConnectTimeout(kConnectTimeoutMs);
    transfer.SetIdleTimeout(kConnectTimeoutMs);
    if (!m_agent.isEmpty())
        transfer.SetUserAgent(m_agent.toUtf8());
    // One connected event yields two texts, "Connected to ..." and then "Request sent". The
    // handler keeps a bare pointer to this session, so the session must outlive every call of it.
    transfer.SetConnectedHandler([this] {
        OnStatusCallback(kConnectedToServer);
        OnStatusCallback(kRequestSent);
    });
}
