// The items of one shell folder as the explorer's view shows them: a file-system folder through QFileSystemModel
// (which reads the folder on its own thread and follows changes), a virtual folder (the desktop, Computer, the
// Internet folder) through a small model of ours filled from the shell stand-in. Either way the columns carry the
// program's language texts, sizes read "N KB", types are the MIME descriptions, links get an arrow overlay and
// hidden items are drawn faded. A rename typed into the name column goes to a handler that keeps the rules of
// shell_file_operations.h; the model never renames on its own. UI thread.
#pragma once

#include <functional>

#include <QtCore/QIdentityProxyModel>
#include <QtCore/QStringList>

#include "platform/shell/shell_folder.h"

class QFileSystemModel;
class QStandardItemModel;

class CShellItemModel : public QIdentityProxyModel
{
    Q_OBJECT
public:
    static constexpr int kPathRole = Qt::UserRole + 40;   // the item's parsing name (path or "::" name)
    static constexpr int kFolderRole = Qt::UserRole + 41; // true for an item that is browsed into
    // Answers the new path of a renamed item, empty when refused.
    using RenameHandler = std::function<QString(const QString& path, const QString& newName)>;

    explicit CShellItemModel(QObject* parent = nullptr);
    ~CShellItemModel() override;

    // Shows the folder's items; answers the index whose children they are. `nameFilters` (empty: every file)
    // restrict the files, and folders too unless `keepFolders`.
    QModelIndex ShowFolder(const CShellFolder& folder, bool showHidden, const QStringList& nameFilters = {},
                           bool keepFolders = true);
    QModelIndex RootIndex() const;
    bool IsFileSystem() const { return m_fileSystem; }
    CShellFolder::EKind GetKind() const { return m_kind; }
    QFileSystemModel* GetFileSystemModel() const { return m_files; }

    QString PathOf(const QModelIndex& index) const;
    bool IsFolder(const QModelIndex& index) const;
    // The row of a path (or "::" name) among the shown items; invalid when it is not (yet) listed.
    QModelIndex IndexOf(const QString& path) const;
    int ItemCount() const;
    void SetRenameHandler(RenameHandler handler) { m_rename = std::move(handler); }
    // Files show their names without the extension (the person's shell setting); a rename then keeps it.
    void SetHideExtensions(bool hide) { m_hideExtensions = hide; }
    bool GetHideExtensions() const { return m_hideExtensions; }

    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;

signals:
    // The file-system folder has been read (QFileSystemModel's directoryLoaded, relayed).
    void FolderLoaded(const QString& path);

private:
    void FillVirtual(const CShellFolder& folder);

    QFileSystemModel* m_files;
    QStandardItemModel* m_virtual;
    bool m_fileSystem = false;
    CShellFolder::EKind m_kind = CShellFolder::EKind::Desktop;
    QString m_path;
    RenameHandler m_rename;
    bool m_hideExtensions = false;
};
