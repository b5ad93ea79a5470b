#include "stations/online_database_thread.h"

#include "stations/station.h"

COnlineDatabaseThread::COnlineDatabaseThread()
    : m_shared(std::make_shared<CShared>())
{
}

COnlineDatabaseThread::~COnlineDatabaseThread()
{
    StopOnlineDatabaseThread();
}

void COnlineDatabaseThread::SetClientAddressProvider(CClientAddressProvider provider)
{
    std::lock_guard lock(m_shared->lock);
    m_shared->clientAddress = std::move(provider);
}

void COnlineDatabaseThread::AddRequest(std::unique_ptr<CStation> station)
{
    if (!station)
        return;
    {
        std::lock_guard lock(m_shared->lock);
        m_shared->requests.push_back(std::move(station));
    }
    m_shared->wake.Set();
}

int COnlineDatabaseThread::GetPendingCount() const
{
    std::lock_guard lock(m_shared->lock);
    return int(m_shared->requests.size());
}

void COnlineDatabaseThread::StopOnlineDatabaseThread()
{
    m_shared->stop = true;
    if (IsRunning())
        m_shared->wake.WakeWaiters();
    Stop(kStopWaitMs);
    // The next Start runs again.
    m_shared->stop = false;
}

int COnlineDatabaseThread::Run()
{
    const std::shared_ptr<CShared> shared = m_shared;
    CClientAddressProvider clientAddress;
    {
        std::lock_guard lock(shared->lock);
        clientAddress = shared->clientAddress;
    }
    if (clientAddress)
        clientAddress(true);
    const auto stopping = [&shared] { return shared->stop.load() || CThreadImpl::StopRequested(); };
    while (!stopping()) {
        if (!shared->wake.Wait(-1, stopping))
            break;
        std::deque<std::unique_ptr<CStation>> taken;
        {
            std::lock_guard lock(shared->lock);
            taken.swap(shared->requests);
        }
        // The exchange with the directory is not built: the stations are dropped, nothing is reported as sent.
        taken.clear();
    }
    return 0;
}
