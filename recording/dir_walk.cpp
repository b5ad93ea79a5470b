/*
 * Visits a folder's matching files first and its sub-folders afterwards, depth first, handing each
 * to the virtual OnFile and OnDirectory. Walk resets the count and the visited set, cuts up the
 * patterns and starts the recursion in WalkFolder, where a false from OnFile unwinds every level.
 */
#include "recording/dir_walk.h"

#include <QtCore/QDir>
#include <QtCore/QDirIterator>
#include <QtCore/QFileInfo>
#include <QtCore/QRegularExpression>

namespace {

QStringList SplitPatterns(const QString& patterns)
{
    QStringList list;
    for (const QString& part : patterns.split(QRegularExpression(QStringLiteral("[,;]")), Qt::SkipEmptyParts)) {
        const QString pattern = part.trimmed();
        if (pattern.isEmpty())
            continue;
        // On the system the lists were written for "*.*" also matched names without a dot.
        list.append(pattern == QStringLiteral("*.*") ? QStringLiteral("*") : pattern);
    }
    if (list.isEmpty())
        list.append(QStringLiteral("*"));
    return list;
}

} // namespace

CDirWalk::CDirWalk() = default;

CDirWalk::~CDirWalk() = default;

bool CDirWalk::Walk(const QString& startFolder, const QString& patterns, bool recursive)
{
    if (!startFolder.isEmpty())
        m_startFolder = QDir(startFolder).absolutePath();
    m_fileCount = 0;
    m_visited.clear();
    if (m_startFolder.isEmpty() || !QFileInfo(m_startFolder).isDir())
        return false;
    m_patterns = SplitPatterns(patterns);
    WalkFolder(m_startFolder, recursive);
    // Walk answers true even when OnFile stopped the walk; false is kept for an unusable start
    // folder.
    m_currentFolder.clear();
    return true;
}

bool CDirWalk::WalkFolder(const QString& folder, bool recursive)
{
    // The resolved path is the key, so two links to one folder count as the same; a path that no
    // longer resolves is passed over and the walk goes on.
    const QString canonical = QFileInfo(folder).canonicalFilePath();
    if (canonical.isEmpty() || m_visited.contains(canonical))
        return true;
    m_visited.insert(canonical);

    const QString withSlash = folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
    // Each pattern gets its own pass: with "a*;*.mp3" the file "a.mp3" is reported and counted
    // twice.
    for (const QString& pattern : m_patterns) {
        QDirIterator files(folder, {pattern}, QDir::Files | QDir::System);
        while (files.hasNext()) {
            files.next();
            ++m_fileCount;
            m_currentFolder = withSlash;
            if (!OnFile(files.fileInfo()))
                return false;
        }
    }
    QDirIterator folders(folder, QDir::Dirs | QDir::NoDotAndDotDot);
    QStringList subFolders;
    while (folders.hasNext())
        subFolders.append(folders.next());
    subFolders.sort();
    for (const QString& sub : subFolders) {
        // Called for direct sub-folders even when the walk is not recursive.
        OnDirectory(sub);
        if (recursive && !WalkFolder(sub, recursive))
            return false;
    }
    return true;
}

bool CDirWalk::OnFile(const QFileInfo&)
{
    return true;
}

void CDirWalk::OnDirectory(const QString&)
{
}
