/*
 * Backs the token with flock on a file opened on demand and left on disk after release.
 */
#include "platform/win/instance_mutex.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <QtCore/QFile>

#include "platform/win/window_registry.h"

namespace win {

CInstanceMutex::CInstanceMutex(const QString& name)
    : m_name(name)
{
}

CInstanceMutex::~CInstanceMutex()
{
    Unlock();
}

bool CInstanceMutex::TryLock()
{
    if (m_locked)
        return true;
    const QString folder = GetRuntimeFolder();
    if (folder.isEmpty()) {
        // m_fd stays -1, so Unlock only clears the flag.
        m_locked = true;
        return true;
    }
    const QByteArray path = QFile::encodeName(folder + "/" + m_name + ".lock");
    // Without O_CLOEXEC a program started from here could keep the lock after this process ends.
    m_fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (m_fd < 0)
        return false;
    // The lock belongs to this open, so a second same-named object fails even within one process.
    if (::flock(m_fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(m_fd);
        m_fd = -1;
        return false;
    }
    m_locked = true;
    return true;
}

void CInstanceMutex::Unlock()
{
    if (m_fd >= 0) {
        ::flock(m_fd, LOCK_UN);
        ::close(m_fd);
        m_fd = -1;
    }
    m_locked = false;
}

} // namespace win
