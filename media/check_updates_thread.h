// The check for a newer version of the program. Automatic (started at start-up): the check runs on this thread
// and only a newer version is reported, in a question shown on the user-interface thread whose Yes opens the
// maker's site. Asked for by the person: Run is called on the user-interface thread and hands over to the
// interactive check installed by the windows (a dialog that fetches on a worker while it shows its progress);
// without one, nothing is checked and Run answers 0.
#pragma once

#include <atomic>
#include <functional>
#include <mutex>

#include <QtCore/QString>

#include "core/threads/thread_impl.h"
#include "media/update_check.h"

class CCheckUpdatesThread : public CThreadImpl
{
public:
    static constexpr int kStopWaitMs = 500;

    ~CCheckUpdatesThread() override;

    void SetAutomatic(bool automatic) { m_automatic = automatic; }
    bool IsAutomatic() const { return m_automatic; }
    // The maker's site of the settings unless one is set here.
    void SetMakerSite(const QString& site);
    QString GetMakerSite() const;

    // The interactive check: answers true when the person chose OK.
    using InteractiveCheck = std::function<bool(const QString& makerSite)>;
    static InteractiveCheck SetInteractiveCheck(InteractiveCheck check);

    // The question of an automatic check that found `latest`.
    static QString NewVersionQuestion(const QString& latest);

    int Run() override;

private:
    std::atomic<bool> m_automatic{false};
    mutable std::mutex m_lock;
    QString m_makerSite;
};
