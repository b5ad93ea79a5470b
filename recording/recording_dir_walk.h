// Finds recordings under a folder by a piece of their file name, at any depth: every file whose name holds the
// filter text (any letter case) and that is no picture. The walk only collects paths; the lists that show them
// make or find the songs.
#pragma once

#include <QtCore/QStringList>

#include "recording/dir_walk.h"

// True when the final extension of `path` is one of the picture kinds kept beside recordings (any letter case):
// "a.png.mp3" is a recording.
bool IsPictureFile(const QString& path);

class CRecordingDirWalk : public CDirWalk
{
public:
    explicit CRecordingDirWalk(const QString& filter);

    // Absolute paths of the matches, in the order the walk met them.
    const QStringList& GetFiles() const { return m_files; }

protected:
    bool OnFile(const QFileInfo& file) override;

private:
    QString m_filter;
    QStringList m_files;
};
