/*
 * Turns a page request that runs in the background into a call that waits. GetPage starts the
 * client and enters a local event loop; the client's end message in WindowProc, or OnCancel,
 * leaves it through SetDone. m_wait is set only during the wait and so also bars a nested GetPage.
 * The outcome stays in m_failed and m_cancelled until the next request resets them.
 */
#include "uiframework/controls/inet_thread.h"

#include <QtCore/QEventLoop>
#include <QtWidgets/QPushButton>

#include "core/lang/lang_keys.h"
#include "core/lang/lang_manager.h"
#include "core/net/core_messages.h"
#include "core/system/user_prompts.h"
#include "uiframework/ui_app.h"
#include "uiframework/ui_frame_wnd.h"

namespace {

constexpr char kStatusFinished[] = "L_STATUS_SONG_FINISHED";

QString TextOr(const char* key, const QString& fallback)
{
    const QString text = GetLangManager().GetString(QString::fromLatin1(key));
    return text.isEmpty() ? fallback : text;
}

} // namespace

CINetThread::CINetThread()
    : CProgressDlg(TextOr(lk::L_MESS_INET_PROGRESS, QStringLiteral("Internet Progress")))
{
    CInetOptions& options = m_client.Options();
    options.repliesAreUtf8 = true;
    options.errorBox = false;
    options.synchronousNotify = true;
    m_client.SetMode(CINet::kModePage);
    m_client.SetNotifyWindow(GetSafeHwnd());
}

CINetThread::~CINetThread()
{
    // Nothing of the request may reach this window while it is torn down; the client is stopped without a wait.
    DestroyTarget();
    m_client.StopDownload(true);
}

bool CINetThread::GetPage(const QString& url, QWidget* parent, const QString& body, int bodyEncoding)
{
    if (m_wait)
        return false; // already waiting further up this thread's stack
    if (!parent) {
        if (CUIApp* app = GetUIApp())
            parent = app->GetMainWnd();
    }
    if (!CreateModeless(parent, false))
        return false;
    show(); // again, for a second page

    if (auto* cancel = findChild<QPushButton*>()) {
        const QString text = GetLangManager().GetString(QStringLiteral("IDCANCEL"));
        if (!text.isEmpty())
            cancel->setText(text);
    }
    if (!body.isEmpty() && bodyEncoding == 0)
        bodyEncoding = 1;
    // Reset before FetchPage, because an end message handled during that call would otherwise be
    // wiped out.
    m_done = false;
    m_cancelled = false;
    m_failed = 0;
    m_client.Options().waitCursor = false;
    m_client.SetNotifyWindow(GetSafeHwnd());
    if (!m_client.FetchPage(url, body, 1, bodyEncoding)) {
        m_failed = 1;
        hide();
        return false;
    }
    QEventLoop loop;
    m_wait = &loop;
    // The request may have ended before this point. A quit has no effect on a loop that is not
    // running yet, so entering it then would wait for an end that has already passed.
    if (!m_done)
        loop.exec();
    m_wait = nullptr;
    hide();
    return m_failed == 0 && !m_cancelled;
}

void CINetThread::ShowError()
{
    if (m_failed != 0)
        ShowUserMessageBox({}, m_client.GetLastErrorText(), EMessageBoxIcon::Error);
}

void CINetThread::OnCancel()
{
    // Only a stop that reports true ends the wait here; otherwise GetPage goes on waiting for the
    // request's end message.
    if (m_client.StopDownload(true)) {
        m_cancelled = true;
        SetDone();
    }
}

// Escape counts as Cancel. The base class is not called, as GetPage hides the window itself once
// its loop has ended.
void CINetThread::reject()
{
    OnCancel();
}

void CINetThread::SetDone()
{
    m_done = true;
    if (m_wait)
        m_wait->quit();
}

win::LRESULT CINetThread::WindowProc(const win::Message& msg)
{
    switch (msg.message) {
    case core::UM_INET_STATUS:
        if (const auto* text = std::any_cast<QString>(&msg.data))
            SetStatusText(*text);
        return 0;
    case core::UM_INET_REQUEST_DONE:
        m_failed = int(msg.wParam);
        SetStatusText(TextOr(kStatusFinished, QStringLiteral("Finished")));
        SetDone();
        return 0;
    default: return 0;
    }
}
