#include "stations/favorites_upload_thread.h"

#include "platform/win/message_target.h"
#include "stations/online_database_thread.h"

namespace {

constexpr int kStopWaitMs = 5000;

} // namespace

CFavoritesUploadThread::CFavoritesUploadThread()
    : m_counts(std::make_shared<CCounts>())
{
}

CFavoritesUploadThread::~CFavoritesUploadThread()
{
    Stop(kStopWaitMs);
}

bool CFavoritesUploadThread::StartUpload(const std::vector<CStation>& stations, win::HWND statusWindow)
{
    if (IsRunning())
        return false;
    m_stations = stations;
    m_statusWindow = statusWindow;
    m_counts = std::make_shared<CCounts>();
    return Start();
}

void CFavoritesUploadThread::Cancel()
{
    RequestStop();
}

int CFavoritesUploadThread::Run()
{
    // Copied at the start: nothing of the object is touched once a station's transfer may have outlasted a stop.
    const std::vector<CStation> stations = m_stations;
    const win::HWND window = m_statusWindow;
    const std::shared_ptr<CCounts> counts = m_counts;
    int done = 0;
    for (const CStation& station : stations) {
        if (StopRequested())
            break;
        QString reply;
        const int answer = COnlineDatabaseThread::App().AddRequest(station, onlinedb::kActionFavorite, false, false,
                                                                   nullptr, &reply);
        // A transfer the cancel aborted is neither stored nor failed: the person stopped it.
        if (StopRequested())
            break;
        if (answer == 0 || reply.contains(QLatin1String(onlinedb::kExceptionMarker), Qt::CaseInsensitive))
            ++counts->failed;
        else
            ++counts->stored;
        ++done;
        win::PostMessage(window, UM_FAVORITES_UPLOAD_STEP, win::WPARAM(done), win::LPARAM(counts->stored.load()));
    }
    win::PostMessage(window, UM_FAVORITES_UPLOAD_DONE, StopRequested() ? 1 : 0, 0);
    return 0;
}
