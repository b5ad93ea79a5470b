// Installs the program's track-processing queue and Last.fm session behind the streams' seams
// (media/track_queue.h, media/lastfm_session.h) for as long as it lives, and takes them out again when it ends:
// the queue is stopped, and songs still queued are dropped unprocessed. The application makes one at start-up
// after its settings are loaded and ends it at shut-down.
#pragma once

#include <memory>

#include "platform/win/win_types.h"

class CAppSettings;
class CLastFm;
class CTrackProcessQueueThread;

class CTrackProcessing
{
public:
    explicit CTrackProcessing(CAppSettings& settings);
    ~CTrackProcessing();

    CTrackProcessing(const CTrackProcessing&) = delete;
    CTrackProcessing& operator=(const CTrackProcessing&) = delete;

    CTrackProcessQueueThread& Queue() { return *m_queue; }
    CLastFm& LastFm() { return *m_lastFm; }

private:
    std::shared_ptr<CLastFm> m_lastFm;
    std::shared_ptr<CTrackProcessQueueThread> m_queue;
};
