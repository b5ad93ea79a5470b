/*
 * Ties the queue, the Last.fm session and a hidden status window together for one object's
 * lifetime.
 */
#include "media/track_processing.h"

#include <QtCore/QString>

#include "core/system/status_text.h"
#include "media/lastfm.h"
#include "media/media_constants.h"
#include "media/track_process_queue_thread.h"
#include "platform/win/message_target.h"

CTrackProcessing::CTrackProcessing(CAppSettings& settings)
    : m_lastFm(std::make_shared<CLastFm>(settings))
    , m_queue(std::make_shared<CTrackProcessQueueThread>(settings, m_lastFm))
    , m_statusTarget(std::make_unique<win::CFunctionTarget>([](const win::Message& msg) {
        if (msg.message == media::UM_FRAME_STATUS_TEXT) {
            if (const auto* text = std::any_cast<QString>(&msg.data))
                SetMainStatusText(*text, 1);
        }
        return win::LRESULT(0);
    }))
{
    // Paths posted to this window reach the function above on the thread that made it.
    m_queue->SetStatusWindow(m_statusTarget->GetSafeHwnd());
    SetLastFmSession(m_lastFm);
    SetTrackQueue(m_queue);
}

CTrackProcessing::~CTrackProcessing()
{
    SetTrackQueue(nullptr);
    SetLastFmSession(nullptr);
    // Stopping the queue also ends its wait for a log-in. The status target, declared last, is
    // destroyed first, after the worker has stopped.
    m_queue->StopTrackQueue();
    m_lastFm->WaitForLogin();
}
