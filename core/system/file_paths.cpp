#include "core/system/file_paths.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>

void AddTrailingBackslash(QString& path)
{
    if (path.isEmpty() || (path.back() != u'/' && path.back() != u'\\'))
        path += u'/';
}

QString GetTempFilePath(const QString& name)
{
    QString folder;
    if (ResolveShellPath(QDir::tempPath(), folder) == 0)
        return QString();
    AddTrailingBackslash(folder);
    return folder + name;
}

int ResolveShellPath(const QString& path, QString& resolved)
{
    resolved = path.isEmpty() ? QString() : QFileInfo(path).canonicalFilePath();
    return int(resolved.size());
}

void MakeSafeFileName(QString& name)
{
    QString safe;
    safe.reserve(name.size());
    for (qsizetype i = 0; i < name.size(); ++i) {
        // Letters beyond the first plane come as surrogate pairs and are tested as one character.
        const bool pair = name[i].isHighSurrogate() && i + 1 < name.size() && name[i + 1].isLowSurrogate();
        const char32_t c = pair ? QChar::surrogateToUcs4(name[i], name[i + 1]) : name[i].unicode();
        if (QChar::isLetterOrNumber(c) || c == U' ' || c == U'-' || c == U'.' || c == U'_')
            safe += pair ? name.mid(i, 2) : QString(name[i]);
        if (pair)
            ++i;
    }
    qsizetype start = 0;
    qsizetype end = safe.size();
    while (start < end && safe[start] == u' ')
        ++start;
    while (end > start && safe[end - 1] == u' ')
        --end;
    name = safe.mid(start, end - start);
    if (name.isEmpty() || name == u"." || name == u"..")
        name = QStringLiteral("_");
}
