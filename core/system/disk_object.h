// Files of one folder: listing them, deleting them and removing the folder. The migration and the uninstall use
// these; every failure comes back as false with the system's reason in `error`.
#pragma once

#include <QtCore/QString>
#include <QtCore/QStringList>

class CDiskObject
{
public:
    // Appends the files (never folders) of `folder` that match `mask`, as names or, with `fullPath`, as paths.
    // The mask "*.*" matches every file, as it did where these masks come from.
    static bool ListFilesInFolder(QString& error, const QString& mask, const QString& folder, bool fullPath,
                                  QStringList& files);
    static bool ListAllFiles(QString& error, const QString& folder, QStringList& files);

    // Deletes the files of the folder, not its sub-folders. Every file is tried; false when the listing or any
    // deletion failed, with the reason of the last failure.
    static bool EmptyFolder(QString& error, const QString& folder);
    // Empties the folder, then removes it; a folder that still holds a sub-folder stays, with false.
    static bool RemoveFolder(QString& error, const QString& folder);

    // Makes a path absolute against the current directory, which it never changes; "." and ".." are resolved.
    static void MakeFullPath(QString& path);

    // The system's text for `errorCode` (an errno value), then a blank and `extra` when there is one.
    static QString SystemErrorText(int errorCode, const QString& extra);
};
