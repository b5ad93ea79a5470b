// The folder picker: a folder dialog of the desktop's file system, opened on a start folder (the process's
// current folder when none is given). Only a local folder can be chosen. UI thread only.
#pragma once

#include <QtCore/QString>

class QWidget;

class CUIBrowseForFolder
{
public:
    // An empty title leaves the dialog's own.
    explicit CUIBrowseForFolder(QWidget* owner = nullptr, const QString& title = QString());
    virtual ~CUIBrowseForFolder() = default;

    // Runs the dialog; true with the chosen folder in GetFolderPath, false when cancelled.
    bool Browse(const QString& startFolder = QString());
    QString GetFolderPath() const { return m_folderPath; }
    QString GetStartFolder() const { return m_startFolder; }
    QString GetTitle() const { return m_title; }

protected:
    // The dialog is open and shows the start folder.
    virtual void OnInitialized() { }
    virtual void OnSelChanged(const QString&) { }

private:
    QWidget* m_owner;
    QString m_title;
    QString m_startFolder;
    QString m_folderPath;
};
