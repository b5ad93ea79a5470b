/*
 * Feeds the shell views from one proxy model that switches between two sources: a QFileSystemModel
 * for real folders and a filled item model for virtual ones such as the computer. ShowFolder
 * chooses the source and returns the root index for the view, and `m_fileSystem` tells the other
 * methods which source is connected. For files, data() replaces the texts and icons of the source
 * with the shell's own; virtual rows carry theirs ready-made. Renaming goes through the `m_rename`
 * callback and not through the source model.
 */
#include "uiframework/shell/shell_item_model.h"

#include <QtCore/QDir>
#include <QtCore/QLocale>
#include <QtGui/QAbstractFileIconProvider>
#include <QtGui/QFileSystemModel>
#include <QtGui/QStandardItemModel>

#include "core/lang/lang_manager.h"
#include "platform/shell/shell_pidl.h"
#include "uiframework/shell/shell_constants.h"
#include "uiframework/shell/shell_file_operations.h"
#include "uiframework/shell/shell_icons.h"

using namespace shellui;

namespace {

constexpr int kNameColumn = 0;

// QFileSystemModel asks its provider for every file's icon and type on its reading thread, and the desktop's
// provider reads each file's first bytes for its type: here the reading thread gets the type by name (the sort
// by type uses it) and no icon; the model gives each shown row its type's icon (CShellItemModel::data).
class CNoFileIcons : public QAbstractFileIconProvider
{
public:
    QIcon icon(IconType) const override { return {}; }
    QIcon icon(const QFileInfo&) const override { return {}; }
    QString type(const QFileInfo& info) const override { return shell::TypeName(info.fileName(), info.isDir()); }
};

// Known virtual folders are named in the program's language; other items keep the name the folder
// gave.
QString VirtualName(const QString& parsingName, const QString& fallback)
{
    if (parsingName == shell::kComputerItem)
        return LangText(L_SHELL_COMPUTER);
    if (parsingName == shell::kInternetItem)
        return LangText(L_SHELL_INTERNET);
    if (parsingName == shell::kDesktopParsingName)
        return LangText(L_SHELL_DESKTOP);
    return fallback;
}

} // namespace

CShellItemModel::CShellItemModel(QObject* parent)
    : QIdentityProxyModel(parent)
    , m_files(new QFileSystemModel(this))
    , m_virtual(new QStandardItemModel(this))
{
    // The model does not take ownership of its provider, so one static object outlives and serves
    // all models.
    static CNoFileIcons noIcons;
    m_files->setIconProvider(&noIcons);
    // Keeps QFileSystemModel from renaming files by itself; setData() hands edits to `m_rename`.
    m_files->setReadOnly(true);
    // Files that miss the name filters vanish instead of being shown greyed.
    m_files->setNameFilterDisables(false);
    connect(m_files, &QFileSystemModel::directoryLoaded, this, &CShellItemModel::FolderLoaded);
}

CShellItemModel::~CShellItemModel() = default;

QModelIndex CShellItemModel::ShowFolder(const CShellFolder& folder, bool showHidden, const QStringList& nameFilters,
                                        bool keepFolders)
{
    m_kind = folder.GetKind();
    m_path = folder.GetPath();
    if (m_kind == CShellFolder::EKind::FileSystem) {
        QDir::Filters filters = QDir::Files | QDir::NoDotAndDotDot | QDir::System;
        // AllDirs lists folders whatever the name filters say, Dirs filters them too: with "*.txt"
        // a folder "docs" shows only under AllDirs.
        filters |= keepFolders ? QDir::AllDirs : QDir::Dirs;
        if (showHidden)
            filters |= QDir::Hidden;
        m_files->setFilter(filters);
        m_files->setNameFilters(nameFilters);
        // Connecting a source resets the proxy and the views on it, so going from one real folder
        // to another only changes the root path.
        if (!m_fileSystem) {
            setSourceModel(m_files);
            m_fileSystem = true;
        }
        // Reading goes on in the background; rows may arrive after the return, and FolderLoaded
        // reports the end. The source must be connected by now for the index to be mapped.
        const QModelIndex root = m_files->setRootPath(m_path);
        return mapFromSource(root);
    }
    FillVirtual(folder);
    // The second test covers a proxy that has no source yet although `m_fileSystem` is already
    // false.
    if (m_fileSystem || sourceModel() != m_virtual) {
        setSourceModel(m_virtual);
        m_fileSystem = false;
    }
    // Virtual items are top-level rows, whose parent is the invalid index.
    return {};
}

QModelIndex CShellItemModel::RootIndex() const
{
    return m_fileSystem ? mapFromSource(m_files->index(m_path)) : QModelIndex();
}

void CShellItemModel::FillVirtual(const CShellFolder& folder)
{
    // Drops the columns along with the rows, so the count is set again afterwards. 4 and 2 match
    // the header tables in headerData().
    m_virtual->clear();
    const bool computer = m_kind == CShellFolder::EKind::Computer;
    m_virtual->setColumnCount(computer ? 4 : 2);
    std::vector<CItemIdList> items;
    folder.EnumObjects(shell::SHCONTF_FOLDERS | shell::SHCONTF_NONFOLDERS, items);
    for (const CItemIdList& item : items) {
        QString parsing;
        QString name;
        folder.GetDisplayNameOf(item, shell::SHGDN_FORPARSING, parsing);
        folder.GetDisplayNameOf(item, shell::SHGDN_NORMAL, name);
        auto* nameItem = new QStandardItem(ShellItemIcon(parsing), VirtualName(parsing, name));
        // Only the name cell carries the path and folder roles, which is why PathOf() and
        // IsFolder() go to the name column first.
        nameItem->setData(parsing, kPathRole);
        nameItem->setData(true, kFolderRole);
        nameItem->setEditable(false);
        QList<QStandardItem*> row{nameItem};
        for (int column = 1; column < m_virtual->columnCount(); ++column) {
            shell::SHELLDETAILS details;
            folder.GetDetailsOf(&item, column, details);
            QString text = details.str;
            // The folder delivers this text in English, so it is translated here; other texts pass
            // as they are.
            if (text == u"System Folder")
                text = LangText(L_SHELL_SYSTEM_FOLDER);
            auto* cell = new QStandardItem(text);
            cell->setEditable(false);
            if (details.fmt == shell::LVCFMT_RIGHT)
                cell->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            row.append(cell);
        }
        // The model takes ownership of the row's items, and clear() deletes them on the next fill.
        m_virtual->appendRow(row);
    }
}

QString CShellItemModel::PathOf(const QModelIndex& index) const
{
    if (!index.isValid())
        return {};
    return data(index.siblingAtColumn(kNameColumn), kPathRole).toString();
}

bool CShellItemModel::IsFolder(const QModelIndex& index) const
{
    return index.isValid() && data(index.siblingAtColumn(kNameColumn), kFolderRole).toBool();
}

// Finds direct children of the shown folder only: with "/a" shown, "/a/b" is found, but "/a/b/c"
// has the parent "/a/b" and gives an invalid index. Virtual items must match their parsing name
// exactly.
QModelIndex CShellItemModel::IndexOf(const QString& path) const
{
    if (m_fileSystem) {
        const QModelIndex found = m_files->index(path);
        if (!found.isValid() || found.parent() != m_files->index(m_path))
            return {};
        return mapFromSource(found);
    }
    for (int row = 0; row < m_virtual->rowCount(); ++row) {
        if (m_virtual->item(row)->data(kPathRole).toString() == path)
            return mapFromSource(m_virtual->index(row, 0));
    }
    return {};
}

// For a real folder this counts the rows read so far, so it can grow until the folder is loaded.
int CShellItemModel::ItemCount() const
{
    return rowCount(RootIndex());
}

QVariant CShellItemModel::data(const QModelIndex& index, int role) const
{
    // Virtual cells already hold their texts, icons and roles.
    if (!index.isValid() || !m_fileSystem)
        return QIdentityProxyModel::data(index, role);
    const QModelIndex source = mapToSource(index);
    if (role == kPathRole)
        return m_files->filePath(source);
    if (role == kFolderRole)
        return m_files->isDir(source);
    const int column = index.column();
    if (role == Qt::DisplayRole && column > kNameColumn) {
        const QFileInfo info = m_files->fileInfo(source);
        // Folders leave the size blank, as no total of their contents is worked out.
        if (column == 1)
            return info.isDir() ? QString() : shell::FormatKilobytes(info.size());
        if (column == 2)
            return shell::TypeName(info.filePath(), info.isDir());
        if (column == 3)
            return QLocale::system().toString(info.lastModified(), QLocale::ShortFormat);
    }
    // EditRole is shortened as well, so the editor opens with the name the person sees. Folders
    // keep their full name, since a dot there starts no extension.
    if ((role == Qt::DisplayRole || role == Qt::EditRole) && column == kNameColumn && m_hideExtensions &&
        !m_files->isDir(source)) {
        const QString name = m_files->fileName(source);
        // Only the last part goes: "notes.tar.gz" becomes "notes.tar". ".profile" (dot at 0) and
        // "README" (-1) stay whole, so no name turns out empty.
        const qsizetype dot = name.lastIndexOf(u'.');
        return dot > 0 ? name.left(dot) : name;
    }
    // Worked out when a view asks for a row's icon, because the source's provider returns none. A
    // leading dot marks an item as hidden.
    if (role == Qt::DecorationRole && column == kNameColumn) {
        const QFileInfo info = m_files->fileInfo(source);
        unsigned attributes = 0;
        if (info.isDir())
            attributes |= shell::SFGAO_FOLDER;
        if (info.isSymLink())
            attributes |= shell::SFGAO_LINK;
        if (info.fileName().startsWith(u'.'))
            attributes |= shell::SFGAO_GHOSTED;
        // The root needs its drive picture, which the icons kept by type don't have.
        if (info.isDir() && info.isRoot())
            return ShellItemIcon(info.filePath());
        return ShellTypeIcon(info.fileName(), attributes);
    }
    return QIdentityProxyModel::data(index, role);
}

QVariant CShellItemModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || (role != Qt::DisplayRole && role != Qt::TextAlignmentRole))
        return QIdentityProxyModel::headerData(section, orientation, role);
    const bool computer = m_kind == CShellFolder::EKind::Computer;
    if (role == Qt::TextAlignmentRole) {
        // Aligns numbers to the right: total and free space (2 and 3) for the computer, the size
        // (1) for files.
        const bool right = computer ? section >= 2 : (m_fileSystem && section == 1);
        return QVariant::fromValue(Qt::Alignment((right ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter));
    }
    static const char* const kFileColumns[] = {L_SHELL_COL_NAME, L_SHELL_COL_SIZE, L_SHELL_COL_TYPE,
                                               L_SHELL_COL_MODIFIED};
    static const char* const kComputerColumns[] = {L_SHELL_COL_NAME, L_SHELL_COL_TYPE, L_SHELL_COL_TOTAL,
                                                   L_SHELL_COL_FREE};
    static const char* const kVirtualColumns[] = {L_SHELL_COL_NAME, L_SHELL_COL_TYPE};
    // The upper bounds are tested below; a negative section would read before the tables.
    if (section < 0)
        return {};
    if (m_fileSystem)
        return section < 4 ? LangText(kFileColumns[section])
                           : QIdentityProxyModel::headerData(section, orientation, role);
    if (computer)
        return section < 4 ? LangText(kComputerColumns[section]) : QVariant();
    return section < 2 ? LangText(kVirtualColumns[section]) : QVariant();
}

Qt::ItemFlags CShellItemModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags flags = QIdentityProxyModel::flags(index) & ~Qt::ItemIsEditable;
    // Without a rename callback nothing is editable, so views open no editor.
    if (m_fileSystem && index.isValid() && index.column() == kNameColumn && m_rename)
        flags |= Qt::ItemIsEditable;
    return flags;
}

bool CShellItemModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!m_fileSystem || role != Qt::EditRole || index.column() != kNameColumn || !m_rename)
        return false;
    const QString path = PathOf(index);
    const QString name = value.toString();
    // Compared with the text as shown: with extensions hidden, "notes" left unchanged for
    // "notes.txt" counts as no edit, and `m_rename` is not called.
    if (name == data(index, Qt::EditRole).toString())
        return true;
    // The callback answers the new path, and an empty one means refused or failed, which the view
    // learns as false.
    return !m_rename(path, name).isEmpty();
}
