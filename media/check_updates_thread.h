// The check for a newer version of the program: a thread that the application starts at start-up (automatic:
// only a newer version is reported) or runs on the calling thread when the person asks (every outcome is
// reported). The check itself (the update page, the version comparison, the report) is not built yet: until it
// is, a run checks nothing and answers 0, which callers take as "no check was made".
#pragma once

#include <atomic>

#include "core/threads/thread_impl.h"

class CCheckUpdatesThread : public CThreadImpl
{
public:
    static constexpr int kStopWaitMs = 500;

    ~CCheckUpdatesThread() override;

    void SetAutomatic(bool automatic) { m_automatic = automatic; }
    bool IsAutomatic() const { return m_automatic; }

    int Run() override;

private:
    std::atomic<bool> m_automatic{false};
};
