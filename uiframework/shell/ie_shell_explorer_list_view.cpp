/*
 * Shows one shell folder in a hosted list or details view and carries out commands on its items.
 * The navigation methods end in BrowseTo, which makes a new item view, drops the old one and sets
 * the current folder. The model reads folders on its own thread, so selection, focus and label
 * editing are flags in m_pendingOps that ApplyListOperations works through later. Keys caught by
 * eventFilter are posted to WindowProc. m_shownFolder is the folder being opened and m_current the
 * one last opened: settings are loaded for the first and saved for the second.
 */
#include "uiframework/shell/ie_shell_explorer_list_view.h"

#include <QtCore/QDataStream>
#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QMimeData>
#include <QtCore/QTimer>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListView>
#include <QtWidgets/QMenu>
#include <QtWidgets/QStyledItemDelegate>
#include <QtWidgets/QTreeView>
#include <QtWidgets/QVBoxLayout>

#include "core/system/user_prompts.h"
#include "core/xml/bookmarks.h"
#include "stations/station_id.h"
#include "uiframework/shell/ie_shell_drag_drop.h"
#include "uiframework/shell/shell_constants.h"
#include "uiframework/shell/shell_context_menu.h"
#include "uiframework/shell/shell_file_operations.h"
#include "uiframework/shell/shell_item_model.h"
#include "uiframework/shell/shell_properties_dlg.h"
#include "uiframework/shell/shell_settings.h"
#include "uiframework/ui_profile.h"
#include "uiframework/widget_ids.h"

using namespace shell;
using namespace shellui;

namespace {

// The label editor of the hosted view; the view selects the name without its extension in it.
class CShellNameDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
        m_editor = qobject_cast<QLineEdit*>(editor);
        return editor;
    }

    // Lets the view reach the open editor. QPointer turns null when Qt deletes the editor, and the
    // member is mutable because createEditor is const.
    mutable QPointer<QLineEdit> m_editor;
};

CShellNameDelegate* NameDelegate(QAbstractItemView* view)
{
    return view ? dynamic_cast<CShellNameDelegate*>(view->itemDelegate()) : nullptr;
}

// Writes eight bytes, the view mode and then the flags, each as a 32-bit number. The byte order is
// fixed so that UnpackSettings reads the same values on any machine: mode 4 with flags 1 gives 04
// 00 00 00 01 00 00 00.
QByteArray PackSettings(const FOLDERSETTINGS& settings)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setByteOrder(QDataStream::LittleEndian);
    out << quint32(settings.ViewMode) << quint32(settings.fFlags);
    return bytes;
}

bool UnpackSettings(const QByteArray& bytes, FOLDERSETTINGS& settings)
{
    // A shorter value, such as an empty one, leaves `settings` untouched; bytes after the eighth
    // are ignored.
    if (bytes.size() < 8)
        return false;
    QDataStream in(bytes.left(8));
    in.setByteOrder(QDataStream::LittleEndian);
    quint32 mode = 0;
    quint32 flags = 0;
    in >> mode >> flags;
    settings = {mode, flags};
    return true;
}

// Empty, "*" and "*.*" count as no filter, so BrowseTo shows the folder whole.
bool IsRealFilter(const QString& filter)
{
    return !filter.isEmpty() && filter != u"*.*" && filter != u"*";
}

QStringList FilterPatterns(const QString& filter)
{
    QStringList patterns;
    // Semicolons and commas both separate, and blank parts drop out: "*.txt; *.log,," gives
    // "*.txt" and "*.log".
    for (const QString& part : filter.split(QRegularExpression(QStringLiteral("[;,]")), Qt::SkipEmptyParts)) {
        const QString pattern = part.trimmed();
        if (!pattern.isEmpty())
            patterns.append(pattern);
    }
    return patterns;
}

const QString kStreams = QString::fromLatin1(kStreamsSection);
const QString kUsers = QString::fromLatin1(kStreamsUsersSection);

} // namespace

CIEShellExplorerListView::CIEShellExplorerListView(QWidget* parent)
    : CUIView(parent)
    , m_model(new CShellItemModel(this))
    , m_layout(new QVBoxLayout(this))
    , m_menu(std::make_unique<CShellContextMenu>())
    , m_bookmarks(std::make_unique<CBookmarks>())
{
    // The hosted list takes the focus, not the view around it.
    setFocusPolicy(Qt::NoFocus);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_model->SetRenameHandler([this](const QString& path, const QString& name) { return RenameItem(path, name); });
    // The list operations wait until the folder has been read on the model's thread.
    connect(m_model, &CShellItemModel::FolderLoaded, this, [this](const QString& path) {
        // A folder that finishes loading after another one was opened is ignored. Both paths are
        // cleaned first, so a trailing slash makes no difference.
        if (m_folder && QDir::cleanPath(path) == QDir::cleanPath(m_folder->GetPath()))
            win::PostMessage(GetSafeHwnd(), UM_LIST_OPERATIONS, 0, 0);
    });
    m_menu->SetVerbHandler([this](int verb, const QStringList& paths) { return RunOwnVerb(verb, paths); });
}

CIEShellExplorerListView::~CIEShellExplorerListView()
{
    DestroyTarget();
    // The shown folder's state goes with it, as the view leaves.
    if (m_view) {
        SaveViewState(m_view, m_current);
        // The view is a child widget and is destroyed only after this body has run, so it must not
        // send events here any more.
        m_view->removeEventFilter(this);
        m_view->viewport()->removeEventFilter(this);
    }
}

QString CIEShellExplorerListView::GetControlName() const
{
    return QString::fromLatin1(kControlName);
}

// `object` must point to a CRefresh, because only the step from there to CRefreshShellFolder is
// checked. An item list takes precedence over a path.
void CIEShellExplorerListView::OnUpdate(CUIView*, win::WPARAM hint, void* object)
{
    if (hint != kSelectionHint || !object)
        return;
    const auto* folder = dynamic_cast<const CRefreshShellFolder*>(static_cast<const CRefresh*>(object));
    if (!folder)
        return;
    if (!folder->m_absolute.IsNull())
        BrowseToItemIDList(folder->m_absolute);
    else if (!folder->m_path.isEmpty())
        BrowseToPath(folder->m_path);
}

void CIEShellExplorerListView::Create()
{
    GetStatusBar();
    // The profile always takes the values; a settings store that cannot be written turns them off.
    if (!CUIProfile::WriteProfileString(kUsers, QStringLiteral("created"), QStringLiteral("1"))) {
        // From here on the settings of single folders are neither read nor saved, and
        // RestoreViewState looks at the entry "Defaults" instead.
        m_settingsDisabled = true;
        ShowUserMessageBox(QString(), LangText(L_MESS_SHELL_SETTINGS_KEY), EMessageBoxIcon::Error);
    }
    if (m_browseOnCreate)
        BrowseToMyComputer();
}

// Turns a parsing name into the number used in profile entry names. Loading and saving must both
// go through it, or they would not meet at the same entry.
QString CIEShellExplorerListView::FolderKey(const QString& parsingName)
{
    return QString::number(HashString(parsingName));
}

// Asks for m_shownFolder, since BrowseTo needs the settings before that folder becomes m_current.
// False leaves the choice to the defaults.
bool CIEShellExplorerListView::LoadFolderSettings(FOLDERSETTINGS& settings) const
{
    QString name;
    if (m_settingsDisabled || m_shownFolder.IsNull() ||
        !Succeeded(m_pidl.GetDisplayName(m_shownFolder, name, nullptr, SHGDN_FORPARSING)) || name.isEmpty())
        return false;
    return UnpackSettings(
        CUIProfile::GetProfileBinary(kUsers, QString::fromLatin1(kFolderSettingsEntry).arg(FolderKey(name))), settings);
}

bool CIEShellExplorerListView::SaveFolderSettings(const FOLDERSETTINGS& settings) const
{
    QString name;
    if (m_settingsDisabled || m_current.IsNull() ||
        !Succeeded(m_pidl.GetDisplayName(m_current, name, nullptr, SHGDN_FORPARSING)) || name.isEmpty())
        return false;
    return CUIProfile::WriteProfileBinary(kUsers, QString::fromLatin1(kFolderSettingsEntry).arg(FolderKey(name)),
                                          PackSettings(settings));
}

FOLDERSETTINGS CIEShellExplorerListView::LoadDefaultFolderSettings() const
{
    // Byte 0 the low byte of the folder flags, byte 4 the view mode.
    const QByteArray bytes = CUIProfile::GetProfileBinary(kStreams, QString::fromLatin1(kDefaultSettingsEntry));
    // Byte 4 is read below, so five bytes are the least. Anything shorter gives empty settings,
    // for which BrowseTo falls back to details.
    if (bytes.size() < 5)
        return {};
    return {quint8(bytes[4]), quint8(bytes[0])};
}

// Patches bytes 0 and 4 of the stored value and writes the rest back unchanged, so it answers
// false when there is no value long enough to patch. Only the low byte of each number is kept:
// flags 0x104 are stored as 0x04.
bool CIEShellExplorerListView::SaveDefaultFolderSettings(const FOLDERSETTINGS& settings) const
{
    QByteArray bytes = CUIProfile::GetProfileBinary(kStreams, QString::fromLatin1(kDefaultSettingsEntry));
    if (bytes.size() < 5)
        return false;
    bytes[0] = char(settings.fFlags & 0xFF);
    bytes[4] = char(settings.ViewMode & 0xFF);
    return CUIProfile::WriteProfileBinary(kStreams, QString::fromLatin1(kDefaultSettingsEntry), bytes);
}

// Opens nothing: it finds the name of the profile entry for the folder being opened. The mode
// passed in is not looked at.
bool CIEShellExplorerListView::OpenViewStateStream(unsigned, QString& entry)
{
    QString name;
    if (m_shownFolder.IsNull() || !Succeeded(m_pidl.GetDisplayName(m_shownFolder, name, nullptr, SHGDN_FORPARSING)) ||
        name.isEmpty())
        return false;
    entry = m_settingsDisabled ? QStringLiteral("Defaults") : QString::fromLatin1(kViewStateEntry).arg(FolderKey(name));
    return true;
}

// Only the details view has a header to save; the other modes return at once. The folder is a
// parameter because BrowseTo saves the old view when m_shownFolder already names the new folder.
void CIEShellExplorerListView::SaveViewState(QAbstractItemView* view, const CItemIdList& folder) const
{
    auto* tree = qobject_cast<QTreeView*>(view);
    QString name;
    if (!tree || m_settingsDisabled || folder.IsNull() ||
        !Succeeded(m_pidl.GetDisplayName(folder, name, nullptr, SHGDN_FORPARSING)) || name.isEmpty())
        return;
    CUIProfile::WriteProfileBinary(kUsers, QString::fromLatin1(kViewStateEntry).arg(FolderKey(name)),
                                   tree->header()->saveState());
}

void CIEShellExplorerListView::RestoreViewState(QAbstractItemView* view) const
{
    auto* tree = qobject_cast<QTreeView*>(view);
    QString entry;
    // The cast is needed because OpenViewStateStream is not declared const, though its body here
    // changes no member.
    if (!tree || !const_cast<CIEShellExplorerListView*>(this)->OpenViewStateStream(STGM_READ, entry))
        return;
    const QByteArray state = CUIProfile::GetProfileBinary(kUsers, entry);
    if (!state.isEmpty())
        tree->header()->restoreState(state);
}

bool CIEShellExplorerListView::BrowseToPath(const QString& path)
{
    // Only a null string means Computer; an empty string that is not null goes on to be parsed.
    if (path.isNull())
        return BrowseToMyComputer();
    CItemIdList list;
    if (!Succeeded(m_pidl.ParseDisplayName(path.trimmed(), list)))
        return false;
    return BrowseTo(nullptr, list, true);
}

bool CIEShellExplorerListView::BrowseToItemIDList(const CItemIdList& absolute)
{
    if (absolute.IsNull())
        return BrowseToMyComputer();
    return BrowseTo(nullptr, absolute, true);
}

bool CIEShellExplorerListView::BrowseToSpecialFolder(int csidl)
{
    const CItemIdList list = CShellPidl::GetSpecialFolderLocation(csidl);
    return !list.IsNull() && BrowseTo(nullptr, list, true);
}

bool CIEShellExplorerListView::BrowseToMyComputer()
{
    return BrowseToSpecialFolder(CSIDL_DRIVES);
}

// Opens the current folder again from the start, so the item view is replaced rather than updated.
void CIEShellExplorerListView::Refresh()
{
    if (!m_current.IsNull())
        BrowseTo(nullptr, m_current, true);
}

void CIEShellExplorerListView::GoUp()
{
    QString name;
    if (m_current.IsNull() || !Succeeded(m_pidl.GetDisplayName(m_current, name, nullptr, SHGDN_FORPARSING)))
        return;
    // The list is made anew from the parsing name, and the parent is taken from that list, not
    // from m_current.
    CItemIdList list;
    // An empty list is the desktop, which has nothing above it.
    if (!Succeeded(m_pidl.ParseDisplayName(name, list)) || list.IsEmpty())
        return;
    // A list of three items becomes its first two; a single item goes up to the desktop's empty
    // list.
    const CItemIdList up =
        list.Count() == 1 ? CItemIdList::Empty() : CShellPidl::CopyFirstItemIDs(list, list.Count() - 1);
    BrowseTo(nullptr, up, true);
}

QString CIEShellExplorerListView::FixVirtualFolderName(const CShellFolderPtr& folder) const
{
    switch (folder->GetKind()) {
    case CShellFolder::EKind::Desktop: return LangText(L_SHELL_DESKTOP);
    case CShellFolder::EKind::Computer: return LangText(L_SHELL_COMPUTER);
    case CShellFolder::EKind::Internet: return LangText(L_SHELL_INTERNET);
    case CShellFolder::EKind::FileSystem: break;
    }
    return folder->GetPath();
}

// The folder needs a real path, so BrowseTo calls this for file system folders only. It goes
// pattern by pattern, so the files come in the order of the patterns, and one that matches two is
// listed for each.
void CIEShellExplorerListView::CollectFilteredFiles(const CShellFolder& folder, const QString& filter)
{
    m_filteredFiles.clear();
    const QDir dir(folder.GetPath());
    for (const QString& pattern : FilterPatterns(filter)) {
        for (const QString& name : dir.entryList({pattern}, QDir::Files | QDir::Hidden | QDir::System))
            m_filteredFiles.append(dir.filePath(name));
    }
}

// `list` counts from `parent` when one is given, else from the desktop; a null list is the desktop
// itself. The order of steps matters: m_shownFolder is set before the settings are loaded, and
// m_view, m_current and m_folder change only after the old view has been dealt with. It answers
// true in every case, since the desktop stands in for a folder that cannot be opened.
bool CIEShellExplorerListView::BrowseTo(const CShellFolderPtr& parent, const CItemIdList& list, bool bind)
{
    bool created = false;
    // 1-2: the list, the defaults, the shown folder.
    const CItemIdList relative = list.IsNull() ? CItemIdList::Empty() : list;
    const CShellFolderPtr parentFolder = list.IsNull() ? nullptr : parent;
    m_defaults = LoadDefaultFolderSettings();
    // Lets ApplyListOperations pick a first row once for this folder; later runs then leave the
    // user's selection alone.
    m_selectFirstPending = true;
    m_itemCount = -1;
    const CItemIdList absolute = parentFolder ? parentFolder->GetAbsolute(relative) : relative;
    m_shownFolder = absolute;
    QPointer<QAbstractItemView> old = m_view;
    const CItemIdList oldFolder = m_current;
    GetStatusBar();
    m_filteredFiles.clear();

    // 4: the folder; the desktop when it does not bind.
    CShellFolderPtr folder = bind || parentFolder ? m_pidl.BindToFolder(absolute) : m_pidl.GetDesktopFolder();
    if (!folder) {
        folder = m_pidl.GetDesktopFolder();
        // Follows the change of folder, so that the settings loaded below are the desktop's.
        m_shownFolder = CItemIdList::Empty();
    }
    m_boundFolder = folder;

    // 5: the settings in force.
    FOLDERSETTINGS settings;
    // Forced settings are taken as they are, without the range check and without m_extraFlags.
    // SetViewMode relies on this to pass its mode through.
    if (m_forced.ViewMode != 0 || m_forced.fFlags != 0) {
        settings = m_forced;
    } else {
        // The folder's own settings come first, then the defaults, then details. A mode outside
        // FVM_ICON to FVM_TILE becomes details as well, but its flags are kept.
        if (!LoadFolderSettings(settings))
            settings = m_defaults;
        if (settings.ViewMode == 0 && settings.fFlags == 0)
            settings = {FVM_DETAILS, kDefaultFolderFlags};
        if (settings.ViewMode < FVM_ICON || settings.ViewMode > FVM_TILE)
            settings.ViewMode = FVM_DETAILS;
        settings.fFlags |= m_extraFlags;
    }
    m_settings = settings;

    // 6-7: the names and the news.
    QString path;
    folder->GetDisplayNameOf(CItemIdList::Empty(), SHGDN_FORPARSING, path);
    // Virtual folders have parsing names that start with "::", so listeners get a readable name.
    // The bookmark below is given both.
    const QString displayPath = path.startsWith(u"::") ? FixVirtualFolderName(folder) : path;
    NotifyPathChanged(displayPath);
    // This message goes to the direct parent only, while NotifyPathChanged also reaches the one
    // above it.
    if (auto* target = dynamic_cast<win::CMessageTarget*>(parentWidget()))
        win::SendMessage(target->GetSafeHwnd(), UM_VIEW_FOLDER_CHANGED, 0, 0, displayPath);

    // 8: the filter.
    m_filterInForce = m_filter;
    m_filtering = IsRealFilter(m_filterInForce) && folder->GetKind() == CShellFolder::EKind::FileSystem;
    if (m_filtering) {
        CollectFilteredFiles(*folder, m_filterInForce);
        // Makes the filter good for one folder: m_filterInForce still holds it for this one, and
        // the next is shown whole.
        if (m_resetFilter)
            m_filter = QStringLiteral("*.*");
    }

    // 9-11: the new view.
    CShellSettings shellSettings;
    shellSettings.Read();
    m_model->SetHideExtensions(!shellSettings.ShowExtensions());
    QAbstractItemView* view = CreateViewWindow(settings.ViewMode);
    const QModelIndex root =
        m_model->ShowFolder(*folder, shellSettings.ShowAllObjects(),
                            m_filtering ? FilterPatterns(m_filterInForce) : QStringList(), m_includeSubFolders);
    view->setRootIndex(root);
    // Has to come before the sort, because the saved header state also brings back the sort column
    // and direction that are read below.
    RestoreViewState(view);
    // The model has just taken the folder's items: they are sorted now, by the header's column in details.
    if (auto* tree = qobject_cast<QTreeView*>(view))
        m_model->sort(tree->header()->sortIndicatorSection(), tree->header()->sortIndicatorOrder());
    else
        m_model->sort(0, Qt::AscendingOrder);
    m_layout->addWidget(view);
    view->show();
    // Focus is handed over before the old view is hidden, as Qt would otherwise move it to some
    // other widget.
    if (old && old->hasFocus())
        view->setFocus();
    created = true;

    // 12: the old view remembers its selection and leaves its state with its own folder.
    if (old) {
        // m_view is still the old view here, so this reads its selection; the new view must not be
        // assigned any earlier.
        const QStringList selected = SelectedPaths();
        m_selectAfter = selected.isEmpty() ? QString() : selected.front();
        SaveViewState(old, oldFolder);
        old->removeEventFilter(this);
        old->viewport()->removeEventFilter(this);
        old->hide();
        // Not deleted at once, because this may run inside one of the view's own signals: the
        // background menu opens from customContextMenuRequested and leads here through
        // SetViewMode.
        old->deleteLater();
    }
    m_view = view;

    // 13-14: the new current folder.
    m_current = m_shownFolder;
    m_bookmarks->AddBookmark(displayPath, path, true);
    m_parentFolder = parentFolder;
    m_folder = folder;

    // 16: the list operations run once the view has its items.
    m_boundFolder.reset();
    // The new view has none of the styles yet, so they are to be applied once more.
    m_stylesApplied = false;
    // Posted, so that the caller finishes first. FolderLoaded posts the same message when the
    // folder has been read, so the operations can run twice for one folder and must stand that.
    win::PostMessage(GetSafeHwnd(), UM_LIST_OPERATIONS, 0, 0);
    return created;
}

// Returns a view with its model and handlers, but without a root index and not yet in m_view;
// BrowseTo sees to both.
QAbstractItemView* CIEShellExplorerListView::CreateViewWindow(unsigned viewMode)
{
    QAbstractItemView* view = nullptr;
    if (viewMode == FVM_DETAILS) {
        auto* tree = new QTreeView(this);
        tree->setRootIsDecorated(false);
        tree->setItemsExpandable(false);
        tree->setUniformRowHeights(true);
        tree->setSortingEnabled(true);
        tree->sortByColumn(0, Qt::AscendingOrder);
        tree->header()->setStretchLastSection(false);
        tree->setModel(m_model);
        // The header has sections only once the model is set, so the width must come after it.
        tree->header()->resizeSection(0, 240);
        view = tree;
    } else {
        auto* list = new QListView(this);
        list->setModel(m_model);
        list->setWrapping(true);
        list->setResizeMode(QListView::Adjust);
        list->setMovement(QListView::Static);
        list->setUniformItemSizes(true);
        switch (viewMode) {
        case FVM_ICON:
        case FVM_TILE:
            list->setViewMode(QListView::IconMode);
            list->setIconSize({48, 48});
            list->setGridSize({96, 80});
            break;
        case FVM_THUMBNAIL:
            list->setViewMode(QListView::IconMode);
            list->setIconSize({96, 96});
            list->setGridSize({128, 128});
            break;
        case FVM_SMALLICON:
            list->setViewMode(QListView::ListMode);
            list->setFlow(QListView::LeftToRight);
            list->setIconSize({16, 16});
            list->setGridSize({160, 22});
            break;
        default:
            list->setViewMode(QListView::ListMode);
            list->setFlow(QListView::TopToBottom);
            list->setIconSize({16, 16});
            break;
        }
        view = list;
    }
    view->setObjectName(QStringLiteral("SysListView32"));
    // The view is made the parent because setItemDelegate does not take ownership.
    view->setItemDelegate(new CShellNameDelegate(view));
    view->setSelectionMode(QAbstractItemView::ExtendedSelection);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    // No click or key starts an edit by itself. Renaming goes through StartLabelEdit, which can
    // then mark the right part of the name.
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setContextMenuPolicy(Qt::CustomContextMenu);
    view->setDragEnabled(true);
    view->setAcceptDrops(true);
    view->setDragDropMode(QAbstractItemView::DragDrop);
    view->viewport()->setAcceptDrops(true);
    // Keys arrive at the view but drags at its viewport, so eventFilter has to watch both.
    view->installEventFilter(this);
    view->viewport()->installEventFilter(this);
    connect(view, &QAbstractItemView::activated, this, [this] {
        // While a label is being edited, an activation must not open the item.
        if (!IsEditingLabel())
            OnDefaultCommand();
    });
    connect(view->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { OnStateChange(CDBOSC_SELCHANGE); });
    connect(view, &QWidget::customContextMenuRequested, this, [this, view](const QPoint& pos) {
        const QPoint global = view->viewport()->mapToGlobal(pos);
        const QModelIndex index = view->indexAt(pos);
        if (index.isValid()) {
            if (!view->selectionModel()->isSelected(index))
                view->selectionModel()->select(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
            view->setCurrentIndex(index);
            ShowItemMenu(global);
        } else {
            ShowBackgroundMenu(global);
        }
    });
    return view;
}

void CIEShellExplorerListView::NotifyPathChanged(const QString& displayPath)
{
    m_displayPath = displayPath;
    QWidget* parent = parentWidget();
    // Tells the parent and the grandparent, as far as they take messages; other listeners use the
    // signal.
    for (int level = 0; level < 2 && parent; ++level, parent = parent->parentWidget()) {
        if (auto* target = dynamic_cast<win::CMessageTarget*>(parent))
            win::SendMessage(target->GetSafeHwnd(), UM_FOLDER_CHANGED, 0, 0, displayPath);
    }
    emit FolderChanged(displayPath);
}

bool CIEShellExplorerListView::GetSelectedItems(std::vector<CItemIdList>& items, CShellFolderPtr& folder) const
{
    items.clear();
    // Set even when the answer is false, so a caller gets the folder without any selection too.
    folder = m_folder;
    if (!m_folder)
        return false;
    for (const QString& path : SelectedPaths()) {
        CItemIdList item;
        // In a file system folder an item is the bare name: /data/a.txt becomes a.txt. Elsewhere
        // the whole path serves as the item.
        if (m_folder->GetKind() == CShellFolder::EKind::FileSystem)
            item = CItemIdList::FromItems({QFileInfo(path).fileName()});
        else if (!path.isEmpty())
            item = CItemIdList::FromItems({path});
        if (!item.IsNull())
            items.push_back(item);
    }
    return !items.empty();
}

QStringList CIEShellExplorerListView::SelectedPaths() const
{
    QStringList paths;
    if (!m_view || !m_view->selectionModel())
        return paths;
    QModelIndexList rows = m_view->selectionModel()->selectedRows();
    // Qt promises no order for selectedRows, so the rows are put in the order seen on screen.
    std::sort(rows.begin(), rows.end(), [](const QModelIndex& a, const QModelIndex& b) { return a.row() < b.row(); });
    // The current row leads, as the first selected item of the shell's list.
    const QModelIndex current = m_view->currentIndex();
    // With rows 2, 5 and 7 selected and 5 current, the result is 5, 2, 7. Callers that use only
    // the first path thus get the current item.
    for (const QModelIndex& row : rows) {
        const QString path = m_model->PathOf(row);
        if (current.isValid() && row.row() == current.row())
            paths.prepend(path);
        else
            paths.append(path);
    }
    return paths;
}

bool CIEShellExplorerListView::GetSelectedPath(QString& path, bool* isFolder) const
{
    path.clear();
    const QStringList paths = SelectedPaths();
    if (paths.isEmpty() || !m_view)
        return false;
    path = paths.front();
    // `isFolder` may be null, and it keeps its value when nothing is selected. Both lists come
    // from SelectedPaths, so the first item and the first path are the same entry;
    // GetSelectedItems must answer true before front() is read.
    if (isFolder) {
        std::vector<CItemIdList> items;
        CShellFolderPtr folder;
        *isFolder = GetSelectedItems(items, folder) && IsBrowsableFolder(folder, items.front());
    }
    return true;
}

bool CIEShellExplorerListView::IsFolderPath(const QString& path) const
{
    if (path.isEmpty())
        return false;
    // Names of virtual folders count as folders without a look at the shell.
    if (path.startsWith(u"::"))
        return true;
    return m_pidl.BindToFolderByPath(path) != nullptr;
}

bool CIEShellExplorerListView::NotifyDefaultCommand()
{
    // The message is sent, not posted, because the owner's answer is the result. Without an owner
    // it is false.
    return m_owner && win::SendMessage(m_owner, UM_DEFAULT_COMMAND, 0, 0) != 0;
}

void CIEShellExplorerListView::NotifySelectionChanged()
{
    if (m_owner)
        win::SendMessage(m_owner, UM_SELECTION_CHANGED, 0, 0);
}

bool CIEShellExplorerListView::ExecuteItem(const CItemIdList& absolute)
{
    const QString path = CShellPidl::GetPathFromIDList(absolute);
    return !path.isEmpty() && OpenShellItem(path);
}

QString CIEShellExplorerListView::RenameItem(const QString& path, const QString& newName)
{
    // With extensions hidden the person typed the name alone: the file keeps its extension.
    CShellSettings settings;
    settings.Read();
    const QString renamed = RenameShellItem(path, newName, !settings.ShowExtensions());
    // Only a rename that worked replaces the name that kOpSelectNamed looks for.
    if (!renamed.isEmpty())
        m_selectName = renamed;
    return renamed;
}

void CIEShellExplorerListView::StartLabelEdit(const QModelIndex& index)
{
    if (!m_view || !index.isValid())
        return;
    // The name is in column 0, whichever column the caller's index has.
    const QModelIndex name = index.siblingAtColumn(0);
    m_view->setCurrentIndex(name);
    m_view->scrollTo(name);
    // This creates the editor through CShellNameDelegate, so the two calls below find it already
    // there.
    m_view->edit(name);
    // Called for its side effect of bringing m_labelEditing up to date.
    IsEditingLabel();
    SelectLabelName();
}

void CIEShellExplorerListView::SelectLabelName()
{
    CShellNameDelegate* delegate = NameDelegate(m_view);
    if (!delegate || !delegate->m_editor)
        return;
    QLineEdit* editor = delegate->m_editor;
    const QString text = editor->text();
    // "a.tar.gz" gets "a.tar" selected. ".profile" has its dot at 0 and is selected whole, like a
    // name without a dot (-1) or a folder's name.
    const int dot = text.lastIndexOf(u'.');
    const bool folder = m_model->IsFolder(m_view->currentIndex());
    editor->setSelection(0, dot > 0 && !folder ? dot : text.size());
}

// Asks the editor anew at each call and leaves the answer in m_labelEditing. Visibility is tested
// too, since Qt hides a finished editor first and deletes it later.
bool CIEShellExplorerListView::IsEditingLabel()
{
    const CShellNameDelegate* delegate = NameDelegate(m_view);
    m_labelEditing = delegate && delegate->m_editor && delegate->m_editor->isVisible();
    return m_labelEditing;
}

void CIEShellExplorerListView::DeleteSelection(bool forGood)
{
    const QStringList paths = SelectedPaths();
    // Items of virtual folders are never deleted here. The empty test comes first: a selection
    // needs a view, and BrowseTo sets m_folder along with it, so the pointer can be read after it.
    if (paths.isEmpty() || m_folder->GetKind() != CShellFolder::EKind::FileSystem)
        return;
    DeleteShellItems(paths, forGood);
}

void CIEShellExplorerListView::ShowSelectionProperties()
{
    // The paths are collected once before the loop, so changes to the selection while a dialog is
    // open do not matter. The dialogs come one after another, and virtual items are passed over.
    for (const QString& path : SelectedPaths()) {
        if (!path.startsWith(u"::")) {
            CShellPropertiesDlg dlg(path, this);
            dlg.exec();
        }
    }
}

// True means that the verb is known, not that it changed anything; only "open" reports how it
// went. Without a selection, or for another verb, the answer is false.
bool CIEShellExplorerListView::InvokeVerbOnSelection(const QString& verb)
{
    const QStringList paths = SelectedPaths();
    if (paths.isEmpty())
        return false;
    if (verb == u"delete") {
        // The verb moves into the trash; only Shift+Delete (with its question) deletes for good.
        DeleteSelection(false);
        return true;
    }
    if (verb == u"properties") {
        ShowSelectionProperties();
        return true;
    }
    if (verb == u"rename") {
        StartLabelEdit(m_view->currentIndex());
        return true;
    }
    if (verb == u"open")
        return OnDefaultCommand() == S_OK;
    return false;
}

// Only the open verb looks at `paths`. The others act on the view's current item or selection at
// the time of the call.
bool CIEShellExplorerListView::RunOwnVerb(int verb, const QStringList& paths)
{
    switch (verb) {
    case kVerbOpen:
        // A folder opens here; documents go to the desktop's program.
        if (paths.size() == 1 && IsFolderPath(paths.front())) {
            OnDefaultCommand();
            return true;
        }
        return false;
    case kVerbRename: StartLabelEdit(m_view ? m_view->currentIndex() : QModelIndex()); return true;
    case kVerbDelete: DeleteSelection(false); return true;
    case kVerbProperties: ShowSelectionProperties(); return true;
    default: return false;
    }
}

void CIEShellExplorerListView::ShowItemMenu(const QPoint& globalPos)
{
    std::vector<CItemIdList> items;
    CShellFolderPtr folder;
    // The shell entries work on files, so there is no menu for virtual folders or for an empty
    // selection.
    if (!GetSelectedItems(items, folder) || folder->GetKind() != CShellFolder::EKind::FileSystem)
        return;
    QMenu popup(this);
    if (m_ownerMenuItems)
        m_ownerMenuItems(popup);
    // The owner's entries are in the menu already, and their number is passed on, so it must be
    // read after m_ownerMenuItems has run.
    m_menu->QueryMenu(folder->GetItemPath(items.front()), items, folder, &popup, int(popup.actions().size()));
    m_menu->TrackMenu(&popup, this, globalPos);
}

void CIEShellExplorerListView::ShowBackgroundMenu(const QPoint& globalPos)
{
    // The list menu's View submenu, on its own.
    QMenu popup(this);
    QMenu* viewMenu = &popup;
    // Ties each command and label to a view mode. FVM_TILE has no entry, so in that mode nothing
    // is checked.
    const struct
    {
        int id;
        const char* key;
        unsigned mode;
    } kModes[] = {{ID_VIEW_LARGE_ICONS, L_SHELL_VIEW_LARGE_ICONS, FVM_ICON},
                  {ID_VIEW_SMALL_ICONS, L_SHELL_VIEW_SMALL_ICONS, FVM_SMALLICON},
                  {ID_VIEW_LIST, L_SHELL_VIEW_LIST, FVM_LIST},
                  {ID_VIEW_DETAILS, L_SHELL_VIEW_DETAILS, FVM_DETAILS},
                  {ID_VIEW_THUMBNAILS_96, L_SHELL_VIEW_THUMBNAILS, FVM_THUMBNAIL}};
    for (const auto& mode : kModes) {
        QAction* action = viewMenu->addAction(LangText(mode.key));
        action->setData(mode.id);
        SetActionCommandId(action, win::UINT(mode.id));
        action->setCheckable(true);
        action->setChecked(m_settings.ViewMode == mode.mode);
        // Copied so that the handler holds the value itself and not a reference into the loop.
        const unsigned chosen = mode.mode;
        connect(action, &QAction::triggered, this, [this, chosen] { SetViewMode(chosen); });
    }
    popup.exec(globalPos);
}

void CIEShellExplorerListView::SetViewMode(unsigned mode)
{
    // Asking for the mode already shown does nothing, so the view is not rebuilt without need.
    if (mode < FVM_ICON || mode > FVM_TILE || mode == m_settings.ViewMode || m_current.IsNull())
        return;
    FOLDERSETTINGS settings = m_settings;
    settings.ViewMode = mode;
    SaveFolderSettings(settings);
    // The view is made anew in its mode, on the same folder.
    const FOLDERSETTINGS forced = m_forced;
    // Carries the mode through BrowseTo even when the settings could not be saved. The earlier
    // value is put back after Refresh, so that the next folder follows its own settings again.
    m_forced = settings;
    Refresh();
    m_forced = forced;
}

// Runs the operations at once, with 0 standing for the default set; the second argument is not
// used. Computer's list is left without them.
void CIEShellExplorerListView::ScheduleListOperations(unsigned mask, bool)
{
    if (!m_view || !m_folder || m_folder->GetKind() == CShellFolder::EKind::Computer)
        return;
    // Replaces flags that are still pending instead of adding to them.
    m_pendingOps = mask == 0 ? kDefaultListOperations : mask;
    ApplyListOperations();
}

// Works through the flags in a fixed order and clears them all at the end, even those that found
// nothing to act on. An operation that came before the rows were there has to be asked for again.
void CIEShellExplorerListView::ApplyListOperations()
{
    QAbstractItemView* view = m_view;
    if (!view)
        return;
    const QModelIndex root = view->rootIndex();
    const int count = m_model->rowCount(root);
    const unsigned ops = m_pendingOps;
    if (ops & kOpItemCount)
        m_itemCount = count;
    if (ops & kOpLabelEdit)
        IsEditingLabel();
    if (ops & kOpSelectLabelName)
        SelectLabelName();
    // Taken before the selection changes below, so kOpEditSelected works with the rows selected on
    // entry.
    const QModelIndexList selected = view->selectionModel()->selectedRows();
    if (ops & kOpFirstSelected)
        m_firstSelected = selected.isEmpty() ? -1 : selected.front().row();
    // The pending mark is cleared only when there are rows. A run that comes too early leaves it
    // set for the one after FolderLoaded.
    if ((ops & kOpSelectFirst) && m_selectFirstPending && count > 0) {
        m_selectFirstPending = false;
        // Takes the first that exists: a row already selected, the item remembered from the old
        // view, then the top row.
        QModelIndex target = selected.isEmpty() ? QModelIndex() : selected.front();
        if (!target.isValid() && !m_selectAfter.isEmpty())
            target = m_model->IndexOf(m_selectAfter);
        if (!target.isValid())
            target = m_model->index(0, 0, root);
        view->selectionModel()->setCurrentIndex(target,
                                                QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        m_selectAfter.clear();
    }
    // Once for each view; BrowseTo clears the mark when it makes a new one.
    if ((ops & kOpExtendedStyles) && !m_stylesApplied) {
        m_stylesApplied = true;
        if (auto* tree = qobject_cast<QTreeView*>(view))
            tree->setAllColumnsShowFocus(m_fullRowSelect);
    }
    if (ops & kOpFocus)
        view->setFocus();
    if (ops & kOpEditSelected)
        StartLabelEdit(selected.isEmpty() ? view->currentIndex() : selected.front());
    if ((ops & kOpEditLast) && count > 0)
        StartLabelEdit(m_model->index(count - 1, 0, root));
    if ((ops & kOpSelectNamed) && !m_selectName.isEmpty()) {
        const QModelIndex named = m_model->IndexOf(m_selectName);
        if (named.isValid()) {
            view->selectionModel()->setCurrentIndex(named,
                                                    QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
            StartLabelEdit(named);
        }
    }
    m_pendingOps = 0;
}

win::LRESULT CIEShellExplorerListView::WindowProc(const win::Message& msg)
{
    switch (msg.message) {
    case UM_GO_UP: GoUp(); return 0;
    case UM_RENAME:
        // A wParam other than 0 edits the last row, a QString the item of that name, and neither
        // of them the selected row.
        if (msg.wParam != 0) {
            m_pendingOps = kOpEditLast;
        } else if (const QString* name = std::any_cast<QString>(&msg.data)) {
            m_selectName = *name;
            m_pendingOps = kOpSelectNamed;
        } else {
            m_pendingOps = kOpEditSelected;
        }
        ApplyListOperations();
        return 0;
    case UM_REFRESH: Refresh(); return 0;
    case UM_DELETE: DeleteSelection(msg.wParam != 0); return 0;
    case UM_PROPERTIES: ShowSelectionProperties(); return 0;
    case UM_BROWSE_PATH:
        if (const QString* path = std::any_cast<QString>(&msg.data))
            BrowseToPath(*path);
        return 0;
    case UM_BROWSE_ITEM: {
        const CItemIdList* list = std::any_cast<CItemIdList>(&msg.data);
        // Missing data becomes a null list, which opens Computer.
        BrowseToItemIDList(list ? *list : CItemIdList());
        if (m_view)
            m_view->setFocus();
        return 0;
    }
    case UM_LIST_OPERATIONS: ScheduleListOperations(0, false); return 0;
    case UM_ANSWER_ONE_A:
    case UM_ANSWER_ONE_B: return 1;
    default: return CUIView::WindowProc(msg);
    }
}

bool CIEShellExplorerListView::eventFilter(QObject* watched, QEvent* event)
{
    // The view's own keys win over the frame's shortcuts (Shift+Delete is also Cut there).
    if (m_view && watched == m_view && event->type() == QEvent::ShortcutOverride && !IsEditingLabel()) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Backspace || key == Qt::Key_F2 || key == Qt::Key_F5 || key == Qt::Key_Delete) {
            // Once the override is accepted, Qt sends the key to the view as an ordinary key
            // press, which the next block handles. During label editing the keys are left to the
            // editor.
            event->accept();
            return true;
        }
    }
    if (m_view && watched == m_view && event->type() == QEvent::KeyPress && !IsEditingLabel()) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool alt = key->modifiers() & Qt::AltModifier;
        switch (key->key()) {
        // Posted rather than called, because going up or refreshing replaces the very view whose
        // event is being handled.
        case Qt::Key_Backspace: win::PostMessage(GetSafeHwnd(), UM_GO_UP, 0, 0); return true;
        case Qt::Key_F2: win::PostMessage(GetSafeHwnd(), UM_RENAME, 0, 0); return true;
        case Qt::Key_F5: win::PostMessage(GetSafeHwnd(), UM_REFRESH, 0, 0); return true;
        case Qt::Key_Delete:
            // Shift becomes wParam 1, which DeleteSelection takes as deleting for good.
            win::PostMessage(GetSafeHwnd(), UM_DELETE, (key->modifiers() & Qt::ShiftModifier) ? 1 : 0, 0);
            return true;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // Without Alt the key goes on to the view, which answers it with the activated signal.
            if (alt) {
                win::PostMessage(GetSafeHwnd(), UM_PROPERTIES, 0, 0);
                return true;
            }
            break;
        default: break;
        }
    }
    if (m_view && watched == m_view->viewport() && m_folder) {
        const auto type = event->type();
        if (type == QEvent::DragEnter || type == QEvent::DragMove || type == QEvent::Drop) {
            // The enter and move events derive from QDropEvent in Qt, so the cast holds for all
            // three types.
            auto* drop = static_cast<QDropEvent*>(event);
            const QPoint pos = drop->position().toPoint();
            const QModelIndex index = m_view->indexAt(pos);
            CShellDropInfo info{m_view->viewport(),
                                pos,
                                bool(drop->modifiers() & Qt::ControlModifier),
                                bool(drop->modifiers() & Qt::ShiftModifier),
                                drop->mimeData(),
                                0};
            // Over empty space the item stays null, which makes the shown folder itself the
            // target.
            const CItemIdList item = index.isValid()
                ? CItemIdList::FromItems({QFileInfo(m_model->PathOf(index)).fileName()})
                : CItemIdList();
            // A new object for each event is enough, as the drop steps keep nothing between them.
            // Entering goes through DragOver as well, so the keys count from the start.
            CIEShellDragDrop dragDrop;
            if (type == QEvent::Drop)
                dragDrop.Drop(info, m_folder, item);
            else
                dragDrop.DragOver(info, m_folder, item);
            if (info.effect == 0) {
                drop->ignore();
            } else {
                // Any effect other than link or copy is reported as a move.
                drop->setDropAction(info.effect == DROPEFFECT_LINK       ? Qt::LinkAction
                                        : info.effect == DROPEFFECT_COPY ? Qt::CopyAction
                                                                         : Qt::MoveAction);
                drop->accept();
            }
            // The view does not get these events, so its own drop handling never acts on the
            // model.
            return true;
        }
    }
    return CUIView::eventFilter(watched, event);
}
