// The internet session of the page fetcher: it names the steps of a transfer in the status texts the fetcher
// shows ("Finding site: ...", "Connected to ...", "Request sent", "Response received from ...", "Finished") and
// sets the connect time-out. The steps are the ones libcurl reports for a transfer; each text goes to the notify
// window (UM_INET_STATUS, the text as the message's value) and to the handler for the main window's status bar.
#pragma once

#include <functional>

#include <QtCore/QString>

#include "platform/win/win_types.h"

class CHttpTransfer;

class CUFP_InternetSession
{
public:
    // The WinInet status codes the session names.
    enum EStatus {
        kResolvingName = 10,
        kNameResolved = 11,
        kConnectingToServer = 20,
        kConnectedToServer = 21,
        kSendingRequest = 30,
        kRequestSent = 31,
        kReceivingResponse = 40,
        kResponseReceived = 41,
        kClosingConnection = 50,
        kConnectionClosed = 51,
        kHandleCreated = 60,
        kHandleClosing = 70,
        kRequestComplete = 100,
    };

    static constexpr int kConnectTimeoutMs = 30000;
    static constexpr int kConnectBackoffMs = 1000;
    static constexpr int kConnectRetries = 1;

    CUFP_InternetSession(const QString& site, const QString& agent, int accessType);

    void SetNotifyWindow(win::HWND window) { m_notifyWindow = window; }
    void EnableStatusNotify(bool on) { m_notify = on; }
    // Where the texts for the main window's status bar go (the fetcher hands them on from its own thread).
    void SetMainStatusHandler(std::function<void(const QString&)> handler) { m_mainStatus = std::move(handler); }

    // The session's options and step reports on a transfer that is about to run.
    void Prepare(CHttpTransfer& transfer);
    // Reports one step.
    void OnStatusCallback(int status, const QString& address = QString());

    // The text for a status code; `address` fills "Connecting to address: %s".
    static QString StatusText(int status, const QString& site, const QString& address = QString());

    QString GetSite() const { return m_site; }
    QString GetAgent() const { return m_agent; }

private:
    QString m_site;
    QString m_agent;
    int m_accessType;
    bool m_notify = true;
    win::HWND m_notifyWindow = nullptr;
    std::function<void(const QString&)> m_mainStatus;
};
