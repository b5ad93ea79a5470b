/*
 * Finds the data folder relative to the executable, which needs a QCoreApplication, and otherwise
 * falls back to the path fixed when the program was built.
 */
#include "core/settings/app_paths.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFileInfo>

#include "kv_source_paths.h"

QString GetProgramDataDir()
{
    if (QCoreApplication::instance()) {
        const QString installed = QDir::cleanPath(QCoreApplication::applicationDirPath() + "/../share/kvstreamer");
        if (QFileInfo(installed).isDir())
            return installed;
    }
    return QDir::cleanPath(QStringLiteral(KV_SOURCE_DATA_DIR));
}

QString GetProgramLanguagesDir()
{
    return GetProgramDataDir() + "/lang";
}
