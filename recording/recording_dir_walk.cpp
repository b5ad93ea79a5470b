/*
 * Collects the absolute path of each visited file that passes two tests: its name holds the
 * filter, and IsPictureFile does not recognise its extension.
 */
#include "recording/recording_dir_walk.h"

#include <QtCore/QFileInfo>

#include "recording/recording_constants.h"

bool IsPictureFile(const QString& path)
{
    const QString suffix = QFileInfo(path).suffix();
    for (const QString& picture : recording::kPictureExtensions) {
        if (suffix.compare(picture, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

CRecordingDirWalk::CRecordingDirWalk(const QString& filter)
    : m_filter(filter)
{
}

bool CRecordingDirWalk::OnFile(const QFileInfo& file)
{
    // An empty filter is contained in every name, so it lets through all files but pictures.
    if (file.fileName().contains(m_filter, Qt::CaseInsensitive) && !IsPictureFile(file.fileName()))
        m_files.append(file.absoluteFilePath());
    return true;
}
