#include "recording/recycle_bin.h"

#include <cerrno>

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QStandardPaths>
#include <QtCore/QStorageInfo>

#include "core/system/error_message.h"

namespace {

// The user's own trash folder, made when missing; empty when it cannot be. Qt's own search for it would, when
// the folder cannot be made, move the file into "files" of the process's current directory and report success.
QString HomeTrash()
{
    const QString trash =
        QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Trash");
    for (const QString& sub : {QStringLiteral("/files"), QStringLiteral("/info")}) {
        if (!QFileInfo(trash + sub).isDir() && !QDir().mkpath(trash + sub))
            return {};
    }
    return trash;
}

// Moves into the trash; false when no trash can take the path.
bool MoveToTrash(const QString& path)
{
    const QString trash = HomeTrash();
    const QFileInfo info(path);
    const QStorageInfo source(info.isSymLink() ? info.absolutePath() : info.absoluteFilePath());
    if (trash.isEmpty()) {
        // Without the home trash only a trash on the file's own volume can take it.
        if (source == QStorageInfo(QDir::homePath()))
            return false;
    }
    QFile file(path);
    if (!file.moveToTrash())
        return false;
    // Where it went: a "files" folder of a trash, never a relative place.
    const QFileInfo moved(file.fileName());
    return moved.isAbsolute() && moved.absolutePath().endsWith(QStringLiteral("/files"));
}

void SetError(QString* errorText, const QString& text)
{
    if (errorText)
        *errorText = text;
}

} // namespace

bool DeleteToRecycleBin(const QString& path, bool allowUndo, QString* errorText)
{
    const QFileInfo info(path);
    // A dangling link is still something to delete; exists() follows the link.
    if (!info.exists() && !info.isSymLink()) {
        SetError(errorText, GetSystemErrorText(ENOENT));
        return false;
    }
    if (allowUndo) {
        if (MoveToTrash(path))
            return true;
        SetError(errorText, QStringLiteral("No trash can take \"%1\"; it was not deleted.").arg(path));
        return false;
    }
    bool removed = false;
    if (info.isDir() && !info.isSymLink()) {
        removed = QDir(path).removeRecursively();
    } else {
        QFile file(path);
        removed = file.remove();
        if (!removed)
            SetError(errorText, file.errorString());
        return removed;
    }
    if (!removed)
        SetError(errorText, QStringLiteral("\"%1\" could not be deleted completely.").arg(path));
    return removed;
}
