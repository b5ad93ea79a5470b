#include "core/system/program_temp_folder.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryFile>

#include "core/system/folder_tree.h"

namespace {

constexpr char kFolderName[] = "WexlaRadio";

std::mutex g_lock;
QString g_made;     // the folder mkdtemp made for this run, without "/" at the end
QString g_madeBase; // the temporary folder it was made in

bool IsOwnPrivateFolder(const QByteArray& path, bool followLink)
{
    struct stat info
    {
    };
    const int result = followLink ? ::stat(path.constData(), &info) : ::lstat(path.constData(), &info);
    return result == 0 && S_ISDIR(info.st_mode) && info.st_uid == ::geteuid() && (info.st_mode & 077) == 0;
}

// $XDG_RUNTIME_DIR/WexlaRadio, made private when needed; empty when the runtime folder is not the user's own or
// the name there is taken by something else than the user's private folder.
QString RuntimeFolder()
{
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    // The runtime folder is named by the user's own session; a link to it is fine, its owner and mode are not.
    if (!runtime.startsWith('/') || !IsOwnPrivateFolder(runtime, true))
        return {};
    const QByteArray folder = runtime + '/' + kFolderName;
    if (::mkdir(folder.constData(), 0700) != 0 && errno != EEXIST)
        return {};
    struct stat info
    {
    };
    if (::lstat(folder.constData(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::geteuid())
        return {};
    if ((info.st_mode & 077) != 0 && ::chmod(folder.constData(), 0700) != 0)
        return {};
    return QFile::decodeName(folder);
}

// A folder of this run below the system's temporary folder, made by mkdtemp (mode 0700, a name nobody chose).
QString FreshFolder()
{
    const QString base = QDir::tempPath();
    if (!g_made.isEmpty() && g_madeBase == base && IsOwnPrivateFolder(QFile::encodeName(g_made), false))
        return g_made;
    QByteArray pattern = QFile::encodeName(base + u'/' + QLatin1String(kFolderName) + QStringLiteral("-XXXXXX"));
    if (!::mkdtemp(pattern.data()))
        return {};
    g_made = QFile::decodeName(pattern);
    g_madeBase = base;
    return g_made;
}

} // namespace

QString GetProgramTempFolder()
{
    std::lock_guard lock(g_lock);
    QString folder = RuntimeFolder();
    if (folder.isEmpty())
        folder = FreshFolder();
    return folder.isEmpty() ? QString() : folder + u'/';
}

void RemoveProgramTempFolder()
{
    std::lock_guard lock(g_lock);
    if (g_made.isEmpty())
        return;
    QString error;
    if (IsOwnPrivateFolder(QFile::encodeName(g_made), false))
        DeleteFolderTree(error, g_made);
    g_made.clear();
    g_madeBase.clear();
}

bool IsPrivateFolder(const QString& path)
{
    return IsOwnPrivateFolder(QFile::encodeName(path), false);
}

bool WriteFileInPlace(const QString& path, const QByteArray& bytes, QString* error)
{
    QTemporaryFile file(path + QStringLiteral(".XXXXXX"));
    if (!file.open() || file.write(bytes) != bytes.size() || !file.flush()) {
        if (error)
            *error = path + u'\n' + file.errorString();
        return false;
    }
    file.close();
    if (std::rename(QFile::encodeName(file.fileName()).constData(), QFile::encodeName(path).constData()) != 0) {
        if (error)
            *error = path + u'\n' + QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    file.setAutoRemove(false);
    return true;
}
