/*
 * Keeps the current folder as it was at the first call, in a function-local static that both
 * public functions go through.
 */
#include "core/system/startup_directory.h"

#include <QtCore/QDir>

#include "core/system/file_paths.h"

namespace {

const QString& StartupDirectory()
{
    static const QString folder = [] {
        QString path = QDir::currentPath();
        AddTrailingBackslash(path);
        return path;
    }();
    return folder;
}

} // namespace

void StartupDirectoryInit()
{
    StartupDirectory();
}

QString GetStartupDirectory()
{
    return StartupDirectory();
}
