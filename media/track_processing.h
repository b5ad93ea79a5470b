// Installs the program's track-processing queue and Last.fm session behind the streams' seams
// (media/track_queue.h, media/lastfm_session.h) for as long as it lives, and takes them out again when it ends:
// the seams are emptied first, so no stream reaches a queue being stopped; then the queue is stopped and songs
// still queued are dropped unprocessed. The application makes one on the UI thread at start-up after its settings
// are loaded and ends it at shut-down.
//
// The queue's path announcements go to a hidden target of the UI thread that shows them as the main status text
// (core/system/status_text.h), kind 1.
#pragma once

#include <memory>

#include "platform/win/win_types.h"

class CAppSettings;
class CLastFm;
class CTrackProcessQueueThread;
namespace win {
class CFunctionTarget;
}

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
    std::unique_ptr<win::CFunctionTarget> m_statusTarget;
};
