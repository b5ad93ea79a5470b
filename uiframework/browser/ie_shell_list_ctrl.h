// The list of a folder's items that a browser view can show in the place of its page (a favourites folder, for
// one). Items are files and folders of the local file system, shown with the desktop's icons.
#pragma once

#include <QtWidgets/QListView>

class QFileSystemModel;

class CIEShellListCtrl : public QListView
{
    Q_OBJECT
public:
    explicit CIEShellListCtrl(QWidget* parent = nullptr);
    ~CIEShellListCtrl() override;

    void ShowFolder(const QString& folder);
    QString GetFolder() const { return m_folder; }
    // Large pictures side by side.
    void SetThumbnailView();

private:
    QFileSystemModel* m_model = nullptr;
    QString m_folder;
};
