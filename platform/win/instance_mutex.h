// A named token that one process of the user holds at a time: the single-instance rule's mutex. It is a lock on a
// file in the user's runtime folder; the system drops the lock when its holder ends, however it ends, so a crashed
// first instance never blocks the next start.
#pragma once

#include <QtCore/QString>

namespace win {

class CInstanceMutex
{
public:
    explicit CInstanceMutex(const QString& name);
    ~CInstanceMutex();

    CInstanceMutex(const CInstanceMutex&) = delete;
    CInstanceMutex& operator=(const CInstanceMutex&) = delete;

    // Takes the token without waiting; answers true when this object holds it (also when it already did).
    // Without a runtime folder there is nobody to share with, and the token counts as taken.
    bool TryLock();
    bool IsLocked() const { return m_locked; }
    void Unlock();

private:
    QString m_name;
    int m_fd = -1;
    bool m_locked = false;
};

} // namespace win
