// Walks a folder tree and reports every file that matches one of a list of name patterns, folder by folder.
//
// The walk works with absolute paths alone and never changes the process's current directory, so other code
// that resolves relative paths while a walk runs is not led astray. Hidden files and folders (names beginning
// with ".") are skipped; a folder reached twice through links is walked once, so a link back up the tree ends
// instead of looping. Patterns are shell wildcards compared without letter case; "*.*" stands for every file, as
// it did where the recordings were first kept. UI thread or one worker; a walker is not shared.
#pragma once

#include <QtCore/QSet>
#include <QtCore/QString>
#include <QtCore/QStringList>

class QFileInfo;

class CDirWalk
{
public:
    CDirWalk();
    virtual ~CDirWalk();

    // Walks `startFolder` (empty: the start folder of the last walk) with `patterns` (empty: "*.*"; several
    // separated by "," or ";"), into sub-folders when `recursive`. False when the start folder is no folder.
    bool Walk(const QString& startFolder, const QString& patterns, bool recursive);

    // Files reported by the last walk.
    int GetFileCount() const { return m_fileCount; }
    QString GetStartFolder() const { return m_startFolder; }
    // The folder of the file being reported, with a trailing "/".
    QString GetCurrentFolder() const { return m_currentFolder; }

protected:
    // A matching file; false stops the whole walk.
    virtual bool OnFile(const QFileInfo& file);
    // A sub-folder about to be walked.
    virtual void OnDirectory(const QString& folder);

private:
    // False when the walk was stopped.
    bool WalkFolder(const QString& folder, bool recursive);

    QString m_startFolder;
    QStringList m_patterns;
    QString m_currentFolder;
    QSet<QString> m_visited;
    int m_fileCount = 0;
};
