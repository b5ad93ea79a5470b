#include "media/check_updates_thread.h"

CCheckUpdatesThread::~CCheckUpdatesThread()
{
    Stop(kStopWaitMs);
}

int CCheckUpdatesThread::Run()
{
    return 0;
}
