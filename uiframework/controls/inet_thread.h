// A page fetched under a small progress window: the client works on its own thread, the window shows its status
// texts and offers Cancel, and GetPage returns when the page is complete, failed or was cancelled. While it waits
// the calling (UI) thread keeps handling its messages in a local event loop, so the caller must expect re-entrant
// handling. Each window is its own client's notify target: a client made meanwhile elsewhere does not take the
// status texts or the end of this request away.
#pragma once

#include <QtCore/QPointer>

#include "core/net/inet_kv.h"
#include "platform/win/message_target.h"
#include "uiframework/progress_dlg.h"

class QEventLoop;

class CINetThread : public CProgressDlg, public win::CMessageTarget
{
    Q_OBJECT
public:
    CINetThread();
    ~CINetThread() override;

    // `bodyEncoding` as CINet::GetPage; 0 with a body is sent as 1 (Windows-1252). The page is in GetClient()'s
    // page text afterwards. False when the request failed or the user cancelled it.
    bool GetPage(const QString& url, QWidget* parent = nullptr, const QString& body = {}, int bodyEncoding = 1);
    // Shows the client's last error text in an error box when the last request failed.
    void ShowError();

    CINetKv& GetClient() { return m_client; }
    bool WasCancelled() const { return m_cancelled; }
    bool HasFailed() const { return m_failed != 0; }

    // What the Cancel button does; public so that callers and tests can cancel without a click.
    void OnCancel();

protected:
    win::LRESULT WindowProc(const win::Message& msg) override;
    void reject() override;

private:
    void SetDone();

    CINetKv m_client;
    bool m_done = false;
    bool m_cancelled = false;
    int m_failed = 0;
    QPointer<QEventLoop> m_wait;
};
