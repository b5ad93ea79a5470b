#include "media/track_processing.h"

#include "media/lastfm.h"
#include "media/track_process_queue_thread.h"

CTrackProcessing::CTrackProcessing(CAppSettings& settings)
    : m_lastFm(std::make_shared<CLastFm>(settings))
    , m_queue(std::make_shared<CTrackProcessQueueThread>(settings, m_lastFm))
{
    SetLastFmSession(m_lastFm);
    SetTrackQueue(m_queue);
}

CTrackProcessing::~CTrackProcessing()
{
    SetTrackQueue(nullptr);
    SetLastFmSession(nullptr);
    m_queue->StopTrackQueue();
    m_lastFm->WaitForLogin();
}
