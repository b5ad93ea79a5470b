/*
 * Drives a thread through one job after another: the run sleeps in WaitForJob, and EndJob clears
 * busy and posts the done message. The owner steers it through flags and an event in a shared
 * record, which stays valid for a run that outlasts the object.
 */
#include "core/threads/worker_thread.h"

#include "platform/win/message_target.h"

CWorkerState::CWorkerState(const CWorkerThread* worker)
    : m_worker(worker)
{
}

QString CWorkerState::WorkText() const
{
    std::lock_guard lock(m_textMutex);
    return m_workText;
}

void CWorkerState::SetWorkText(const QString& text)
{
    std::lock_guard lock(m_textMutex);
    m_workText = text;
}

bool CWorkerState::WaitForJob()
{
    const auto ending = [this] { return quit != 0 || CThreadImpl::StopRequested(); };
    // A signal left from before counts, as with the original event; the flags decide after the wait.
    if (!wakeUp.Wait(-1, ending) || ending())
        return false;
    busy = 1;
    cancel = 0;
    return true;
}

bool CWorkerState::EndJob()
{
    // Held until after the post, so giving the run up waits for it and no message follows a
    // give-up.
    auto owner = CThreadImpl::LockOwner();
    if (!owner)
        return false;
    busy = 0;
    const win::HWND window = notifyWindow;
    const win::UINT message = doneMessage;
    if (window && message) {
        // Going through uint32 avoids sign extension: a parameter of -1 travels as 4294967295.
        win::PostMessage(window, message, static_cast<win::WPARAM>(static_cast<std::uint32_t>(jobParameter.load())),
                         reinterpret_cast<win::LPARAM>(m_worker));
    }
    return true;
}

bool CWorkerState::IsCancelled() const
{
    return cancel != 0 || CThreadImpl::StopRequested();
}

CWorkerThread::CWorkerThread()
    : m_state(std::make_shared<CWorkerState>(this))
{
}

CWorkerThread::~CWorkerThread()
{
    // Done here because the base destructor would reach only CThreadImpl's RequestStop, which does
    // not wake a waiting run.
    if (IsRunning()) {
        m_state->cancel = 1;
        m_state->quit = 1;
        Stop(kDestroyWaitMs); // RequestStop below wakes an idle run
    }
}

void CWorkerThread::StopWork()
{
    if (!IsRunning())
        return;
    Cancel();
    m_state->quit = 1;
    // A busy run is not woken: it sees the quit flag when its job ends.
    if (m_state->busy == 0)
        m_state->wakeUp.Set();
    if (!WaitForThread(kStopWorkGraceMs))
        Stop(kStopWorkWaitMs);
    // A run that was given up leaves EndJob early and never clears this itself.
    m_state->busy = 0;
}

void CWorkerThread::ResetWork()
{
    // StopWork leaves quit set, and with it WaitForJob would end a new run at once.
    m_state->quit = 0;
    m_state->cancel = 0;
    m_state->counters[0] = 0;
    m_state->counters[1] = 0;
    m_state->SetWorkText(QString());
}

void CWorkerThread::Wake()
{
}

void CWorkerThread::Cancel()
{
    m_state->cancel = 1;
}

bool CWorkerThread::RequestStop()
{
    const bool requested = CThreadImpl::RequestStop();
    m_state->wakeUp.WakeWaiters();
    return requested;
}

void CWorkerThread::SetNotifyWindow(win::HWND window, win::UINT doneMessage)
{
    // The message is stored first because EndJob reads the window first: whoever sees the new
    // window also sees its message.
    m_state->doneMessage = doneMessage;
    m_state->notifyWindow = window;
}
