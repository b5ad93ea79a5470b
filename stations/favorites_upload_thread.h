// Stores favourites in the online station directory one after another on a thread of its own, so the window that
// shows the progress stays live and its Cancel is heard at once. Each station is sent at once on this thread through
// the directory worker's request (COnlineDatabaseThread::AddRequest, which off the UI thread reaches the directory
// through the HTTP client), and counts as stored, or as failed when the request was refused or its reply holds
// "Exception:".
//
// The run works on copies of the stations taken at the start and shares only its counts with its object. After each
// station it posts UM_FAVORITES_UPLOAD_STEP to the status window (wParam the stations done, lParam those stored);
// UM_FAVORITES_UPLOAD_DONE (wParam 1 when it was cancelled) follows once, last. A cancel ends the run after the
// station under way, whose transfer it aborts.
#pragma once

#include <atomic>
#include <memory>
#include <vector>

#include "core/threads/thread_impl.h"
#include "platform/win/win_types.h"
#include "stations/station.h"

class CFavoritesUploadThread : public CThreadImpl
{
public:
    static constexpr win::UINT UM_FAVORITES_UPLOAD_STEP = 0x8420;
    static constexpr win::UINT UM_FAVORITES_UPLOAD_DONE = 0x8421;

    CFavoritesUploadThread();
    ~CFavoritesUploadThread() override;

    // The stations to store (copied now) and the window told of every step; false when the thread did not start.
    bool StartUpload(const std::vector<CStation>& stations, win::HWND statusWindow);
    // The run stops after the station under way (its transfer is aborted).
    void Cancel();

    int GetStored() const { return m_counts->stored.load(); }
    int GetFailed() const { return m_counts->failed.load(); }

    int Run() override;

private:
    struct CCounts
    {
        std::atomic<int> stored{0};
        std::atomic<int> failed{0};
    };

    std::vector<CStation> m_stations;
    win::HWND m_statusWindow = nullptr;
    std::shared_ptr<CCounts> m_counts;
};
