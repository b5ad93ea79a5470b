// Removing a folder with everything below it, and listing the folders below one. Symbolic links are never
// followed: a link inside the tree is removed as a link, and what it points to is left alone. Failures come back
// as false with the system's reason and the path in `error`.
#pragma once

#include <QtCore/QString>
#include <QtCore/QStringList>

// Deletes the folder, its files and every folder below it, the deepest first. Stops at the first failure;
// what was deleted before stays deleted. An empty path fails with "CDiskObject internal error".
bool DeleteFolderTree(QString& error, const QString& folder);

// Appends the full path of every folder below `folder`, at all depths, each before the folders below it.
bool EnumerateSubfolders(QString& error, const QString& folder, QStringList& folders);
