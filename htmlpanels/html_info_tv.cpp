// The information panel's half that drives the sibling TV program (see html_info_ctrl.h).
#include "core/settings/app_folders.h"
#include "core/system/run_program.h"
#include "htmlpanels/html_info_ctrl.h"
#include "htmlpanels/tv_order_queue.h"
#include "mainwindow/app_constants.h"
#include "mainwindow/kv_streamer_app.h"
#include "mainwindow/registered_messages.h"
#include "platform/win/message_target.h"
#include "platform/win/window_registry.h"
#include "stations/station.h"
#include "uiframework/ui_functions.h"

namespace {

// How long one order may keep the panel waiting for the TV program's answer.
constexpr int kTvSendWaitMs = 5000;

void Log(const char* format, const QString& text)
{
    if (CKvStreamerApp* app = GetKvStreamerApp())
        app->LogInfo(format, qUtf8Printable(text));
}

QString TvProgramFile()
{
    return QString::fromUtf16(kTVProgramFileName);
}

} // namespace

win::HWND CHtmlInfoCtrl::FindTvProgram()
{
    return win::FindWindow(QString(), QString::fromLatin1(app::kTvProgramTitle));
}

void CHtmlInfoCtrl::SendToTvProgram(win::UINT message, const QString* text, std::function<void(bool)> answered)
{
    const win::HWND main = GetMainWindowHwnd();
    if (!main) {
        if (answered)
            answered(false);
        return;
    }
    // The other process reads the text as bytes: UTF-8, counted in bytes, so no character is lost or cut.
    const bool hasText = text != nullptr;
    const QByteArray bytes = text ? text->toUtf8() : QByteArray();
    const win::WPARAM number = ++m_tvOrderNumber;
    if (answered)
        m_tvAnswers[number] = std::move(answered);
    m_tvOrders->Add(
        [main, message, hasText, bytes] {
            const win::HWND tv = FindTvProgram();
            if (!tv)
                return false;
            win::COPYDATASTRUCT data;
            data.dwData = message;
            data.cbData = win::DWORD(bytes.size());
            data.lpData = hasText ? bytes.constData() : nullptr;
            return win::SendMessageTimeout(tv, win::WM_COPYDATA, reinterpret_cast<win::WPARAM>(main),
                                           reinterpret_cast<win::LPARAM>(&data), kTvSendWaitMs);
        },
        GetSafeHwnd(), UM_TV_ORDER_DONE, number);
}

void CHtmlInfoCtrl::OnTvOrderDone(win::WPARAM number, bool taken)
{
    const auto found = m_tvAnswers.find(number);
    if (found == m_tvAnswers.end())
        return;
    const std::function<void(bool)> answered = std::move(found->second);
    m_tvAnswers.erase(found);
    if (answered)
        answered(taken);
}

bool CHtmlInfoCtrl::AreTvOrdersDone() const
{
    return m_tvOrders->IsIdle() && m_tvAnswers.empty();
}

void CHtmlInfoCtrl::PlayOnTvProgram(const CStation& station, std::function<void(bool)> done)
{
    const QString url = station.GetFirstURL();
    const QString title = station.m_name;
    m_tvStarted = [this, url, title, done = std::move(done)](win::HWND tv) {
        if (!tv) {
            if (done)
                done(false);
            return;
        }
        const CRegisteredMessages& messages = GetRegisteredMessages();
        SendToTvProgram(messages.tvPlay, &url, [this, title, done](bool sent) {
            if (sent) {
                SendToTvProgram(GetRegisteredMessages().tvTitle, &title);
                m_tvPlaying = true;
            }
            if (done)
                done(sent);
        });
    };
    if (const win::HWND tv = FindTvProgram()) {
        EndTvStart(tv);
        return;
    }
    // A program started a moment ago is still on its way: this order waits for it too, no second one starts.
    if (m_tvLookTimer.isActive())
        return;
    CRunProgramOptions options;
    options.fromProgramFolder = true;
    if (RunProgram(TvProgramFile(), {}, options) != 0) {
        Log("The TV program %s cannot be started", TvProgramFile());
        EndTvStart(nullptr);
        return;
    }
    // The program shows its window a moment after it starts: looked for on a timer, so the panel goes on.
    m_tvLooksLeft = kTvProgramLooks;
    m_tvLookTimer.start(kTvProgramLookMs);
}

void CHtmlInfoCtrl::CloseTvProgram()
{
    m_tvLookTimer.stop();
    m_tvStarted = nullptr;
    if (const win::HWND tv = FindTvProgram())
        win::PostMessage(tv, win::WM_CLOSE, 0, 0);
}

void CHtmlInfoCtrl::LookForTvProgram()
{
    if (const win::HWND tv = FindTvProgram()) {
        EndTvStart(tv);
        return;
    }
    if (--m_tvLooksLeft > 0)
        return;
    if (m_tvStarted)
        Log("The TV program %s was started but showed no window", TvProgramFile());
    EndTvStart(nullptr);
}

void CHtmlInfoCtrl::EndTvStart(win::HWND tv)
{
    m_tvLookTimer.stop();
    // Taken first: what it does may start the program again.
    const std::function<void(win::HWND)> started = std::move(m_tvStarted);
    m_tvStarted = nullptr;
    if (started)
        started(tv);
}

void CHtmlInfoCtrl::MuteTvProgram(bool mute)
{
    const QString text = mute ? QStringLiteral("1") : QStringLiteral("0");
    SendToTvProgram(GetRegisteredMessages().tvMute, &text);
    m_tvMuted = mute;
}

void CHtmlInfoCtrl::ShowTvProgram()
{
    MuteTvProgram(false);
    SendToTvProgram(GetRegisteredMessages().tvShow, nullptr);
}

void CHtmlInfoCtrl::HideTvProgram()
{
    MuteTvProgram(true);
    SendToTvProgram(GetRegisteredMessages().tvHide, nullptr);
}

void CHtmlInfoCtrl::StopTvProgram()
{
    // A program still on its way is left to come, told nothing.
    m_tvStarted = nullptr;
    SendToTvProgram(GetRegisteredMessages().tvStop, nullptr);
    m_tvPlaying = false;
}
