/*
 * Tells whether a path is being recorded into by asking one replaceable callback for the current
 * files and comparing canonical paths.
 */
#include "recording/recording_files.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>

namespace {

RecordingFilesQuery& Query()
{
    static RecordingFilesQuery query;
    return query;
}

QString Canonical(const QString& path)
{
    const QFileInfo info(path);
    const QString canonical = info.canonicalFilePath();
    // canonicalFilePath() is empty for a path that does not exist; the cleaned absolute path then
    // takes its place.
    return canonical.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : canonical;
}

} // namespace

RecordingFilesQuery SetRecordingFilesQuery(RecordingFilesQuery query)
{
    RecordingFilesQuery previous = std::move(Query());
    Query() = std::move(query);
    return previous;
}

bool IsRecordingIntoPath(const QString& path)
{
    if (!Query() || path.isEmpty())
        return false;
    const QString target = Canonical(path);
    for (const QString& file : Query()()) {
        if (file.isEmpty())
            continue;
        const QString recording = Canonical(file);
        // The added '/' keeps the folder "/a/rec" from matching "/a/rec2/x.mp3".
        if (recording == target || recording.startsWith(target + u'/'))
            return true;
    }
    return false;
}
