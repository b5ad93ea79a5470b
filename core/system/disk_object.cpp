/*
 * Lists a folder's files, deletes them and removes the folder, each step built on the one before.
 * RemoveFolder calls EmptyFolder, which takes its names from ListAllFiles, a call of
 * ListFilesInFolder with the mask for every file. Paths first get one "/" at the end and are then
 * made absolute, so a file name can be appended directly.
 */
#include "core/system/disk_object.h"

#include <cerrno>
#include <unistd.h>

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>

#include "core/system/error_message.h"

namespace {

// A folder path with one "/" at the end, as the listing builds its pattern and its paths from it.
QString FolderWithSeparator(const QString& folder)
{
    QString path = folder;
    path.replace(u'\\', u'/');
    if (!path.isEmpty() && !path.endsWith(u'/'))
        path += u'/';
    return path;
}

} // namespace

QString CDiskObject::SystemErrorText(int errorCode, const QString& extra)
{
    QString text = GetSystemErrorText(errorCode).trimmed();
    if (!extra.isEmpty())
        text += u' ' + extra;
    return text;
}

void CDiskObject::MakeFullPath(QString& path)
{
    path.replace(u'\\', u'/');
    const bool folder = path.endsWith(u'/');
    // cleanPath drops a "/" at the end, so it is noted before and put back after: with the current
    // directory "/home", "a/../b/" becomes "/home/b/".
    path = QDir::cleanPath(QDir::current().absoluteFilePath(path));
    if (folder && !path.endsWith(u'/'))
        path += u'/';
}

bool CDiskObject::ListFilesInFolder(QString& error, const QString& mask, const QString& folder, bool fullPath,
                                    QStringList& files)
{
    error.clear();
    QString path = FolderWithSeparator(folder);
    MakeFullPath(path);
    const QFileInfo info(path);
    if (!info.exists() || !info.isDir() || !info.isReadable()) {
        // Nothing has failed in the system yet, so the errno value is chosen here: missing comes
        // first, then not a folder, then unreadable.
        const int code = !info.exists() ? ENOENT : !info.isDir() ? ENOTDIR : EACCES;
        error = SystemErrorText(code, path + mask);
        return false;
    }
    // Qt would take "*.*" literally and leave out names without a dot, such as "README".
    const QString pattern = mask == QStringLiteral("*.*") ? QStringLiteral("*") : mask;
    // Hidden and System bring in dot files, sockets and the like; without them EmptyFolder would
    // leave those behind and the rmdir in RemoveFolder would fail.
    const QStringList names = QDir(path).entryList({pattern}, QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    for (const QString& name : names)
        files.append(fullPath ? path + name : name);
    return true;
}

bool CDiskObject::ListAllFiles(QString& error, const QString& folder, QStringList& files)
{
    return ListFilesInFolder(error, QStringLiteral("*.*"), folder, false, files);
}

bool CDiskObject::EmptyFolder(QString& error, const QString& folder)
{
    error.clear();
    QString path = FolderWithSeparator(folder);
    MakeFullPath(path);
    QStringList names;
    if (!ListAllFiles(error, path, names))
        return false;
    bool result = true;
    for (const QString& name : names) {
        if (::unlink(QFile::encodeName(path + name).constData()) != 0) {
            error = SystemErrorText(errno, path);
            result = false;
        }
    }
    return result;
}

bool CDiskObject::RemoveFolder(QString& error, const QString& folder)
{
    // An empty path would otherwise resolve to the current directory, and its files would be
    // deleted.
    if (folder.isEmpty()) {
        error = QStringLiteral("CDiskObject internal error");
        return false;
    }
    QString path = FolderWithSeparator(folder);
    MakeFullPath(path);
    if (!EmptyFolder(error, path))
        return false;
    if (::rmdir(QFile::encodeName(path).constData()) != 0) {
        error = SystemErrorText(errno, path);
        return false;
    }
    return true;
}
