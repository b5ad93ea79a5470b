/*
 * Turns free text into a single folder name and creates a folder path one level at a time, from
 * the top down.
 */
#include "recording/record_folder.h"

#include <cerrno>
#include <sys/stat.h>

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>

#include "core/system/error_message.h"

namespace {

const QString kFolderPathError = QStringLiteral("CDiskObject internal error");

} // namespace

QString CleanFolderName(const QString& text)
{
    QString clean;
    // "AC/DC: Live!" becomes "ACDC Live"; a text with no permitted character gives an empty name.
    for (const QChar c : text) {
        if (c.isLetterOrNumber() || c == u' ' || c == u'-' || c == u'_')
            clean += c;
    }
    return clean.trimmed();
}

bool CreateFolderPath(QString& error, const QString& path)
{
    if (path.isEmpty()) {
        error = kFolderPathError;
        return false;
    }
    QString made = path.startsWith(u'/') ? QStringLiteral("/") : QString();
    for (const QString& part : QDir::cleanPath(path).split(u'/', Qt::SkipEmptyParts)) {
        // "/a/b" is tried as "/a/" and then "/a/b/"; folders made before a failure stay.
        made += part + u'/';
        if (QFileInfo(made).isDir())
            continue;
        if (::mkdir(QFile::encodeName(made).constData(), 0755) != 0 && errno != EEXIST) {
            error = GetSystemErrorText(errno) + u' ' + made;
            return false;
        }
    }
    return true;
}
