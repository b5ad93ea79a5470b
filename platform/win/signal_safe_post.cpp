#include "platform/win/signal_safe_post.h"

#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/un.h>
#include <unistd.h>

#include <QtCore/QFile>

#include "platform/win/window_registry.h"

namespace win {

namespace {

void CopyText(char* out, int size, const QByteArray& text)
{
    if (text.size() >= size)
        return; // too long to be used: stays empty and Post() does nothing
    std::memcpy(out, text.constData(), size_t(text.size()));
    out[text.size()] = '\0';
}

// The layout getdents64 fills; declared here because glibc exposes no header for it.
struct LinuxDirent64
{
    unsigned long long d_ino;
    long long d_off;
    unsigned short d_reclen;
    unsigned char d_type;
    char d_name[1];
};

// "w-<class>-<title>-<pid>-<serial>" with each part compared only when asked for.
bool NameMatches(const char* name, const char* classPart, const char* titlePart)
{
    if (name[0] != 'w' || name[1] != '-')
        return false;
    const char* c = name + 2;
    const char* dash = std::strchr(c, '-');
    if (!dash || dash - c != 8)
        return false;
    if (classPart[0] && std::strncmp(c, classPart, 8) != 0)
        return false;
    const char* t = dash + 1;
    const char* dash2 = std::strchr(t, '-');
    if (!dash2 || dash2 - t != 8)
        return false;
    return !titlePart[0] || std::strncmp(t, titlePart, 8) == 0;
}

} // namespace

CSignalSafePost::CSignalSafePost(const QString& className, const QString& title, UINT message, WPARAM wParam,
                                 LPARAM lParam)
{
    CopyText(m_folder, kMaxPath, QFile::encodeName(GetRuntimeFolder()));
    CopyText(m_classPart, sizeof(m_classPart), detail::NameHashText(className).toLatin1());
    CopyText(m_titlePart, sizeof(m_titlePart), detail::NameHashText(title).toLatin1());
    const QByteArray frame = detail::BuildPostFrame(className, title, message, wParam, lParam);
    if (frame.size() <= kMaxFrame) {
        std::memcpy(m_frame, frame.constData(), size_t(frame.size()));
        m_frameSize = int(frame.size());
    }
}

int CSignalSafePost::Post() const
{
    if (!m_folder[0] || m_frameSize == 0)
        return 0;
    const int dir = ::open(m_folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0)
        return 0;
    int reached = 0;
    alignas(8) char entries[4096];
    for (;;) {
        const long n = ::syscall(SYS_getdents64, dir, entries, sizeof(entries));
        if (n <= 0)
            break;
        for (long offset = 0; offset < n;) {
            const auto* entry = reinterpret_cast<const LinuxDirent64*>(entries + offset);
            offset += entry->d_reclen;
            if (!NameMatches(entry->d_name, m_classPart, m_titlePart))
                continue;
            sockaddr_un address{};
            address.sun_family = AF_UNIX;
            const size_t folderLength = std::strlen(m_folder);
            const size_t nameLength = std::strlen(entry->d_name);
            if (folderLength + 1 + nameLength >= sizeof(address.sun_path))
                continue;
            std::memcpy(address.sun_path, m_folder, folderLength);
            address.sun_path[folderLength] = '/';
            std::memcpy(address.sun_path + folderLength + 1, entry->d_name, nameLength + 1);
            // Non-blocking: a window whose process hangs with a full connection queue would otherwise hold the
            // crashing process in connect() for ever. A local connect either completes at once or fails.
            const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
            if (fd < 0)
                continue;
            if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0) {
                // The receiver checks the real class and title, so a hash that happens to match does no harm.
                ssize_t written = 0;
                while (written < m_frameSize) {
                    const ssize_t w = ::send(fd, m_frame + written, size_t(m_frameSize - written), MSG_NOSIGNAL);
                    if (w <= 0)
                        break;
                    written += w;
                }
                if (written == m_frameSize)
                    ++reached;
            }
            ::close(fd);
        }
    }
    ::close(dir);
    return reached;
}

} // namespace win
