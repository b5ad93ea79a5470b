/*
 * Shows the contents of one shell folder as a sortable list and runs the file commands on it. The
 * browse methods resolve their target and end in SetCurrentFolder, which records the move and
 * starts a fill: columns first, then rows. A virtual folder is read at once, while a file-system
 * folder or a search is read by a worker thread that posts batches to the UI thread; EndFill
 * closes either kind. Rows are touched on the UI thread alone, and both worker threads are stopped
 * and joined before the rows they serve are replaced or the list is destroyed.
 */
#include "uiframework/browser/ie_shell_list_ctrl.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>

#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QFileSystemWatcher>
#include <QtCore/QMimeData>
#include <QtCore/QMimeDatabase>
#include <QtCore/QTimer>
#include <QtCore/QUrl>
#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtGui/QImageReader>
#include <QtGui/QKeyEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QListView>
#include <QtWidgets/QMenu>

#include "core/system/user_prompts.h"
#include "core/system/wait_cursor.h"
#include "uiframework/dragdrop/dd_ole_drop_target_info.h"
#include "uiframework/dragdrop/dragdrop_constants.h"
#include "uiframework/lists/lc_columns_dlg.h"
#include "uiframework/lists/list_constants.h"
#include "uiframework/lists/list_image_list.h"
#include "uiframework/lists/ui_od_list_tree_view.h"
#include "uiframework/menus/menu_resources.h"
#include "uiframework/progress_dlg.h"
#include "uiframework/shell/ie_shell_drag_drop.h"
#include "uiframework/shell/shell_constants.h"
#include "uiframework/shell/shell_file_operations.h"
#include "uiframework/shell/shell_icons.h"
#include "uiframework/shell/shell_properties_dlg.h"
#include "uiframework/shell/ui_dlg_filter.h"
#include "uiframework/shell/ui_document.h"
#include "uiframework/ui_constants.h"
#include "uiframework/ui_functions.h"
#include "uiframework/ui_profile.h"
#include "uiframework/widget_ids.h"

using namespace shell;
using namespace shellui;

// The search's worker hands a folder's rows over only once the UI thread has taken the ones before: it is never
// more than one folder ahead, and a stop wakes it at once.
struct CListingGate
{
    std::mutex lock;
    std::condition_variable changed;
    // Folders handed over and not yet taken. Pass waits for 0 and makes it 1, Taken brings it back
    // to 0.
    int inHand = 0;

    // False when the listing was stopped meanwhile.
    bool Pass(const std::atomic<bool>& stop)
    {
        // The lock is released while waiting. The wait ends for either reason, so the stop flag is
        // read again afterwards, and a stop wins even when the way is free.
        std::unique_lock held(lock);
        changed.wait(held, [&] { return inHand == 0 || stop.load(); });
        if (stop.load())
            return false;
        ++inHand;
        return true;
    }
    void Taken()
    {
        {
            std::lock_guard held(lock);
            inHand = std::max(0, inHand - 1);
        }
        changed.notify_all();
    }
    void Wake()
    {
        {
            // Nothing is changed under the lock, yet it is needed: the stop flag is set outside
            // it, and a worker that has just read the flag as false holds the lock until it
            // sleeps. Taking the lock here puts the notification after that moment, so it cannot
            // be missed.
            std::lock_guard held(lock);
        }
        changed.notify_all();
    }
};

namespace {

constexpr char kFileSystemLayoutKey[] = "/";
constexpr char kHistoryPrefix[] = "MRUFolderHistory";
constexpr char kInitialFolderEntry[] = "InitialFolder";
constexpr char kHistorySection[] = "ShellListCtrl";
constexpr int kBuiltInColumns = 4;
constexpr char kCopiedFilesFormat[] = "x-special/gnome-copied-files";
constexpr const char* kBuiltInNameKeys[kBuiltInColumns] = {L_SHELL_COL_NAME, L_SHELL_COL_SIZE, L_SHELL_COL_TYPE,
                                                           L_SHELL_COL_MODIFIED};

// "*.*" counts as no filter. Used as a pattern it would drop names without a dot, such as
// "Makefile".
bool IsRealFilter(const QString& filter)
{
    return !filter.isEmpty() && filter != u"*.*" && filter != u"*";
}

// One of the three folder bits is enough. SFGAO_CANLINK counts only when it is the sole bit set,
// as the comparison is with the whole value.
bool IsFolderLike(unsigned attributes)
{
    return (attributes & (SFGAO_FOLDER | SFGAO_REMOVABLE | SFGAO_BROWSABLE)) || attributes == SFGAO_CANLINK;
}

CIEShellListCtrl::CShellRow MakeRow(CShellFolderPtr parent, CItemIdList item, CItemIdList absolute, unsigned attributes)
{
    CIEShellListCtrl::CShellRow row;
    row.parent = std::move(parent);
    row.item = std::move(item);
    row.absolute = std::move(absolute);
    row.attributes = attributes;
    return row;
}

// The pointer is borrowed from the list's record and ends with the row; a record without user data
// gives null.
const CIEShellListCtrl::CShellRow* RowOf(const CBaseUIListCtrlData* record)
{
    return record ? static_cast<const CIEShellListCtrl::CShellRow*>(record->GetUserData()) : nullptr;
}

void RegisterListMenu()
{
    // One registration serves however many lists the program creates.
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    RegisterMenuResource(CIEShellListCtrl::kListMenuId,
                         {{0,
                           "Folder",
                           "",
                           {
                               {ID_NEW_FOLDER, "New Folder", L_SHELL_NEW_FOLDER_NAME_KEY},
                               {ID_NEW_FILE, "New File", L_SHELL_NEW_FILE_NAME_KEY},
                               {},
                               {ID_PASTE, "Paste", L_SHELL_PASTE},
                               {},
                               ListViewMenuPopup(),
                           }}});
}

} // namespace

CIEShellListCtrl::CIEShellListCtrl(QWidget* parent)
    : CUIODListCtrl(true, parent)
    , m_watcher(new QFileSystemWatcher(this))
{
    RegisterListMenu();
    for (const char* key : kBuiltInNameKeys)
        m_columnNames.append(LangText(key));
    // Rename and delete are taken over so that they run through this list's cell edit and its own
    // delete. A rename counts as handled even if its row is gone by now. Other verbs, and a rename
    // of several paths, return false.
    m_menu.SetVerbHandler([this](int verb, const QStringList& paths) {
        if (verb == kVerbRename && paths.size() == 1) {
            const int row = FindRow(paths.front());
            if (row >= 0)
                EditCell(row, 0);
            return true;
        }
        if (verb == kVerbDelete) {
            DeleteSelection(false);
            return true;
        }
        return false;
    });
    // With no fill open, a change is dropped while m_refreshEnabled is false. DeleteSelection,
    // OnDrop and PasteFiles clear that flag around their work and call Refresh themselves
    // afterwards, so a job on many files does not restart the list for each of them.
    connect(m_watcher, &QFileSystemWatcher::directoryChanged, this, [this] {
        // A change while the folder is being read brings one refresh once the fill closes.
        if (m_fillOpen)
            m_refreshAfterFill = true;
        else if (m_refreshEnabled)
            Refresh();
    });
}

CIEShellListCtrl::~CIEShellListCtrl()
{
    // The listing worker holds a plain pointer to this list, so it must have ended before the
    // members go. Both stops also join, as a std::thread destroyed while still joinable ends the
    // program.
    StopListing();
    StopThumbnails();
    delete m_progress;
}

void CIEShellListCtrl::InitControl()
{
    // Populate calls this before each fill, so calls after the first return here.
    if (IsInitialised())
        return;
    CUIODListCtrl::InitControl();
    // The base edits cells only with its cell editing on; the name column's edit is the rename, and no other
    // cell takes a text (CanSetCellText).
    SetCellEditing(true);
    SetEditLabels(true);
    SetMultiSelect(true);
    SetFullRowSelection(true);
    // The header's menu: the columns dialog, sizes, the base's filters.
    SetHeaderMenu(true);
    m_settings.Read();
    PrepareDriveColumns();
}

// ---- Browsing

bool CIEShellListCtrl::BrowseTo(const CShellFolderPtr& parent, const CItemIdList& item, const CItemIdList& absolute)
{
    // A parent with a real item binds the child itself; without them the absolute list is resolved
    // instead. The new location is then taken from the bound folder's own list, not from the
    // argument. On failure the folder shown so far stays current.
    CShellFolderPtr folder;
    if (parent && !item.IsNull() && !item.IsEmpty()) {
        if (!shell::Succeeded(parent->BindToObject(item, folder)))
            return false;
    } else {
        folder = m_pidl.BindToFolder(absolute);
    }
    if (!folder)
        return false;
    return SetCurrentFolder(parent, folder->GetIDList(), folder);
}

bool CIEShellListCtrl::BrowseToItemIDList(const CItemIdList& absolute)
{
    // A null list is read as the desktop, which is the empty list.
    return BrowseTo(nullptr, CItemIdList(), absolute.IsNull() ? CItemIdList::Empty() : absolute);
}

bool CIEShellListCtrl::BrowseToPath(const QString& path)
{
    CItemIdList list;
    if (!shell::Succeeded(m_pidl.ParseDisplayName(path, list)))
        return false;
    return BrowseToItemIDList(list);
}

bool CIEShellListCtrl::GoToSpecialFolder(int csidl)
{
    // A location that is not known gives a null list. It has to be refused here, because
    // BrowseToItemIDList would take it for the desktop.
    const CItemIdList list = CShellPidl::GetSpecialFolderLocation(csidl);
    return !list.IsNull() && BrowseToItemIDList(list);
}

bool CIEShellListCtrl::GoToParentFolder()
{
    if (m_currentList.IsNull())
        return false;
    // Drops the last item of the location: with three items the first two are the parent, with one
    // item the parent is the desktop. On the desktop itself the count is 0 and the desktop is
    // opened again.
    const int count = m_currentList.Count();
    return BrowseToItemIDList(count < 2 ? CItemIdList::Empty()
                                        : CShellPidl::CopyFirstItemIDs(m_currentList, count - 1));
}

bool CIEShellListCtrl::GoBack()
{
    if (m_previous.IsNull())
        return false;
    // Both places are copied first, because SetCurrentFolder overwrites m_previous and
    // m_currentList. Back is one step deep: after A and then B, going back shows A, keeps B in
    // m_next and clears m_previous, so a second call returns false.
    const CItemIdList target = m_previous;
    const CItemIdList left = m_currentList;
    const bool done = BrowseToItemIDList(target);
    m_next = left;
    m_previous.Clear();
    return done;
}

bool CIEShellListCtrl::GoForward()
{
    if (m_next.IsNull())
        return false;
    // m_next is used up by the step. SetCurrentFolder records the folder being left in m_previous,
    // so GoBack works again afterwards.
    const CItemIdList target = m_next;
    m_next.Clear();
    return BrowseToItemIDList(target);
}

bool CIEShellListCtrl::OpenFolderItem(int row)
{
    const CShellRow* record = GetRow(row);
    if (!record)
        return false;
    // The parent row has neither item nor parent folder, only the absolute location it leads to.
    if (record->item.IsNull())
        return BrowseToItemIDList(record->absolute);
    return BrowseTo(record->parent, record->item, record->absolute);
}

void CIEShellListCtrl::ShowFolder(const QString& folder)
{
    InitControl();
    BrowseToPath(folder);
}

QString CIEShellListCtrl::GetFolder() const
{
    return m_folder ? m_folder->GetPath() : QString();
}

bool CIEShellListCtrl::SetCurrentFolder(const CShellFolderPtr& parent, const CItemIdList& absolute,
                                        const CShellFolderPtr& folder)
{
    // m_shown is null until the first folder has been entered, so the first move leaves nothing to
    // go back to. A later browse to the same folder does record it as its own previous one.
    if (!m_shown.IsNull())
        m_previous = m_shown;
    m_currentList = absolute;
    QString text;
    folder->GetDisplayNameOf(CItemIdList::Empty(), SHGDN_FORPARSING, text);
    // A virtual folder's parsing name may start with "::" followed by an identifier. The normal
    // name is used then, for the history and for the windows told below.
    if (text.startsWith(u"::"))
        folder->GetDisplayNameOf(CItemIdList::Empty(), SHGDN_NORMAL, text);
    // Taking the name out before putting it in front keeps the history free of duplicates, with
    // the most recent folder first.
    m_history.removeAll(text);
    m_history.prepend(text);
    m_shown = absolute;
    m_parentFolder = parent;
    m_folder = folder;
    // The parent window is told before the rows are read, so its handler still finds the old ones.
    // An answer of 0 passes the message on to the grandparent; another answer ends it at the
    // parent.
    if (auto* target = dynamic_cast<win::CMessageTarget*>(parentWidget())) {
        if (win::SendMessage(target->GetSafeHwnd(), UM_FOLDER_CHANGED, 0, 0, text) == 0 &&
            parentWidget()->parentWidget())
            if (auto* grand = dynamic_cast<win::CMessageTarget*>(parentWidget()->parentWidget()))
                win::SendMessage(grand->GetSafeHwnd(), UM_FOLDER_CHANGED, 0, 0, text);
    }
    // True says that the folder was entered. Whether its contents could be read shows later, when
    // the fill closes.
    Refill();
    return true;
}

void CIEShellListCtrl::Refill()
{
    CWaitCursor wait;
    Populate();
}

bool CIEShellListCtrl::Populate()
{
    InitControl();
    // The details must be attached before BuildColumns, which asks them for the columns. With no
    // folder chosen yet, the desktop supplies the columns and no fill is opened.
    m_details.Attach(m_folder ? m_folder : m_pidl.GetDesktopFolder());
    BuildColumns();
    InsertColumns();
    if (!m_folder)
        return true;
    BeginFill();
    const bool filled = EnumerateFolder();
    // EnumerateFolder fails here with the fill still open. Closing it as not listed runs the
    // waiting steps and leaves the list without rows. A worker's failure does not come this way
    // but with its last batch.
    if (!filled)
        EndFill(false);
    return filled;
}

bool CIEShellListCtrl::EnumerateFolder()
{
    QString parsing;
    m_folder->GetDisplayNameOf(CItemIdList::Empty(), SHGDN_FORPARSING, parsing);
    // The owner hears of the fill before its first row arrives, and while the old rows are still
    // in place.
    NotifyOwner(kNoticeFillBegins, -1, m_currentList, parsing);
    // A search needs the folders to descend into, even if the list shows files alone. Without a
    // search, files alone ask for SHCONTF_NONFOLDERS, folders alone for SHCONTF_FOLDERS, and both
    // kinds for the two together.
    const bool folders = (m_contentFlags & kListFolders) || m_searchMode;
    unsigned flags = folders ? ((m_contentFlags & kListFiles) ? SHCONTF_FOLDERS | SHCONTF_NONFOLDERS : SHCONTF_FOLDERS)
                             : SHCONTF_NONFOLDERS;
    if (m_settings.ShowAllObjects() || m_settings.ShowSysFiles())
        flags |= SHCONTF_INCLUDEHIDDEN;
    // True means here that the worker has been started. The fill stays open until its last batch
    // reaches TakeListedBatch. The rest of this method reads a virtual folder on the UI thread and
    // closes the fill itself.
    if (m_folder->GetKind() == CShellFolder::EKind::FileSystem) {
        if (m_searchMode)
            StartSearch(flags | SHCONTF_FOLDERS | SHCONTF_NONFOLDERS);
        else
            StartListing(flags);
        return true;
    }
    ClearOldRows();
    std::vector<CItemIdList> items;
    if (!shell::Succeeded(m_folder->EnumObjects(flags, items)))
        return false;
    for (const CItemIdList& item : items) {
        // The variable goes in as the bits asked for and comes back as the answer. On failure it
        // must be set to 0, or the request would be read as the item's attributes.
        unsigned attributes = 0xFE0FC037u;
        if (!shell::Succeeded(m_folder->GetAttributesOf(item, attributes)))
            attributes = 0;
        // The filter is for files: folders stay visible so that the user can still move through
        // them. An item whose attributes could not be read counts as a file.
        if (!(attributes & SFGAO_FOLDER) && !PassesFilter(m_folder, item))
            continue;
        InsertRow(MakeRow(m_folder, item, m_folder->GetAbsolute(item), attributes));
    }
    EndFill();
    return true;
}

void CIEShellListCtrl::StartListing(unsigned flags)
{
    StopListing();
    // Each run gets a flag of its own, shared with its thread. Resetting one flag for the next run
    // could bring a stopped job back to life.
    m_listStop = std::make_shared<std::atomic<bool>>(false);
    // Copied before the thread starts: the batches carry this number, and TakeListedBatch drops
    // those whose number is no longer the current one.
    const int generation = m_fillGeneration;
    // The worker reads and sorts; the rows are made here, batch by batch, each batch one event.
    m_listThread = std::thread([this, path = m_folder->GetPath(), flags, generation, stop = m_listStop] {
        std::vector<CListedItem> items;
        const bool ok = ListFolderItems(path, flags, *stop, items);
        // The loop body runs at least once, so an empty or unreadable folder still posts a batch
        // marked last, without which the fill would stay open. If kFillBatch were 100, 250 items
        // would go over as 100, 100 and 50, the third being the last. After a stop no further
        // batch is posted, and whoever stopped the listing sees to the fill.
        std::size_t from = 0;
        do {
            const std::size_t to = std::min(items.size(), from + kFillBatch);
            std::vector<CListedItem> batch(std::make_move_iterator(items.begin() + qsizetype(from)),
                                           std::make_move_iterator(items.begin() + qsizetype(to)));
            const bool last = to == items.size();
            // The list joins this thread before it goes, so it is there for every batch posted.
            QMetaObject::invokeMethod(
                this,
                [this, generation, batch = std::move(batch), last, ok]() mutable {
                    TakeListedBatch(generation, QString(), batch, last, ok);
                },
                Qt::QueuedConnection);
            from = to;
        } while (from < items.size() && !stop->load());
    });
}

void CIEShellListCtrl::StartSearch(unsigned flags)
{
    StopListing();
    m_listStop = std::make_shared<std::atomic<bool>>(false);
    // A new gate starts at 0. Batches left over from an earlier search still count down their own
    // gate and cannot disturb this one.
    m_listGate = std::make_shared<CListingGate>();
    const int generation = m_fillGeneration;
    // Folder by folder, depth first in the listing's order; each folder's files go over as one batch, named by
    // the folder (the progress the person sees). Links to folders are not followed.
    m_listThread =
        std::thread([this, root = m_folder->GetPath(), flags, generation, stop = m_listStop, gate = m_listGate] {
            // Used as a stack: the folder to read next is taken from the end.
            std::vector<QString> pending{root};
            bool ok = true;
            while (!pending.empty() && !stop->load()) {
                const QString folder = pending.back();
                pending.pop_back();
                std::vector<CListedItem> items;
                if (!ListFolderItems(folder, flags, *stop, items)) {
                    if (stop->load())
                        return;
                    // The search counts as failed only if its starting folder cannot be read.
                    ok = ok && folder != root; // a sub-folder that cannot be read is passed over
                    continue;
                }
                std::vector<CListedItem> files;
                std::vector<QString> folders;
                for (CListedItem& item : items) {
                    if (!(item.attributes & SFGAO_FOLDER))
                        files.push_back(std::move(item));
                    else if (!(item.attributes & SFGAO_LINK))
                        folders.push_back(folder + u'/' + item.name);
                }
                // Pushed in reverse so that the first sub-folder is popped first. With "a" and "b"
                // found, the stack ends in "b", "a": "a" is read next, and its own sub-folders
                // come before "b".
                pending.insert(pending.end(), folders.rbegin(), folders.rend());
                // Waits until the UI thread has taken the folder before this one, which keeps the
                // number of posted rows small on a large tree.
                if (!gate->Pass(*stop))
                    return;
                QMetaObject::invokeMethod(
                    this,
                    [this, generation, folder, files = std::move(files), gate]() mutable {
                        TakeListedBatch(generation, folder, files, false, true);
                        // Runs even when TakeListedBatch had nothing to do with the batch, so the
                        // worker is not left waiting at the gate.
                        gate->Taken();
                    },
                    Qt::QueuedConnection);
            }
            if (stop->load())
                return;
            // An empty batch marked last closes the fill. It is queued behind the folders' batches
            // and so runs after them, which is why it needs no pass through the gate.
            QMetaObject::invokeMethod(
                this,
                [this, generation, ok] {
                    std::vector<CListedItem> none;
                    TakeListedBatch(generation, QString(), none, true, ok);
                },
                Qt::QueuedConnection);
        });
}

void CIEShellListCtrl::StopListing()
{
    // The order matters: flag, then wake, then join. A worker asleep at the gate would otherwise
    // not see the flag, and the join would not return. The join may run on the UI thread because
    // the worker posts its batches without waiting for them to be handled. Batches already queued
    // may still arrive afterwards; TakeListedBatch sorts them out.
    m_listStop->store(true);
    if (m_listGate)
        m_listGate->Wake();
    if (m_listThread.joinable())
        m_listThread.join();
}

void CIEShellListCtrl::TakeListedBatch(int generation, const QString& folder, std::vector<CListedItem>& batch,
                                       bool last, bool ok)
{
    // A batch of a fill that a newer one replaced (or a search cancelled) finds nothing to do.
    if (generation != m_fillGeneration || !m_fillOpen || !m_folder)
        return;
    // A search's batch belongs to the folder that names it.
    CShellFolderPtr parent = m_folder;
    if (!folder.isEmpty()) {
        // False means that the listing was stopped, so the rows of this folder are no longer
        // wanted.
        if (!ReportProgress(folder))
            return;
        // The starting folder is already bound, so it is not bound again. A sub-folder that has
        // gone since it was read gives a null parent, and the loop below then adds no row.
        if (QDir::cleanPath(folder) != QDir::cleanPath(m_folder->GetPath()))
            parent = m_pidl.BindToFolderByPath(folder);
    }
    // Old rows go and new rows come with redrawing off, so the change from one folder to the next
    // shows as one step.
    SetRedraw(false);
    ClearOldRows();
    for (CListedItem& listed : batch) {
        if (!parent)
            break;
        if (!(listed.attributes & SFGAO_FOLDER) && !PassesFilterName(listed.name))
            continue;
        CShellRow row;
        row.parent = parent;
        row.item = CItemIdList::FromItems({listed.name});
        row.absolute = parent->GetAbsolute(row.item);
        row.attributes = listed.attributes;
        // Marks a row whose size, time and attributes came from the listing. InsertRow then puts
        // off its texts and icon, and the sort compares the stored values.
        row.listed = true;
        row.size = listed.size;
        row.modified = listed.modified;
        // The name is moved away here, so this must stay behind the filter and the item list,
        // which both read it.
        row.texts[0] = std::move(listed.name);
        // A dot at position 0 does not start an extension: "report.txt" is shown as "report",
        // while ".profile" stays whole. The item list keeps the full name.
        if (!m_settings.ShowExtensions() && !(row.attributes & SFGAO_FOLDER) && row.texts[0].lastIndexOf(u'.') > 0)
            row.texts[0].truncate(row.texts[0].lastIndexOf(u'.'));
        // Bit 0 says that the text of kind 0, the name, is in place. RowText adds the other bits
        // as texts are asked for.
        row.filled = 1;
        InsertRow(row);
    }
    SetRedraw(true);
    if (last)
        EndFill(ok);
}

void CIEShellListCtrl::AfterFill(std::function<void()> step)
{
    // Runs the step at once when no fill is open. Otherwise it waits for EndFill, which runs it
    // after sorting, when row numbers can be relied on.
    if (m_fillOpen)
        m_afterFill.push_back(std::move(step));
    else
        step();
}

void CIEShellListCtrl::AddParentRow()
{
    if (!(m_contentFlags & kListFolders) || !m_parentRow || m_currentList.IsNull() || m_currentList.IsEmpty())
        return;
    const int count = m_currentList.Count();
    const CItemIdList parent =
        count < 2 ? CItemIdList::Empty() : CShellPidl::CopyFirstItemIDs(m_currentList, count - 1);
    // The null item is what marks the parent row. The other methods test for it before they use
    // the parent folder, which is null here too.
    InsertRow(MakeRow(nullptr, CItemIdList(), parent, SFGAO_FOLDER));
}

void CIEShellListCtrl::SetFilter(const QString& filter)
{
    m_filter = filter;
    Refresh();
}

bool CIEShellListCtrl::ShowFilterDialog(const CItemIdList& absolute)
{
    CUIDlgFilter dlg(this);
    dlg.m_filter = m_filter.isEmpty() ? QStringLiteral("*.*") : m_filter;
    if (dlg.exec() != QDialog::Accepted)
        return false;
    m_filter = dlg.m_filter;
    // The filter chosen here holds for one fill: EndFill puts "*.*" back once the rows are in. It
    // has to be set before the refresh or browse below starts that fill.
    m_filterOnce = true;
    if (absolute.IsNull())
        Refresh();
    else
        BrowseToItemIDList(absolute);
    return true;
}

bool CIEShellListCtrl::PassesFilter(const CShellFolderPtr& folder, const CItemIdList& item) const
{
    // Without a filter or excluded types the folder need not be asked for the item's name.
    if (!IsRealFilter(m_filter) && !m_excludeTypes)
        return true;
    QString name;
    folder->GetDisplayNameOf(item, SHGDN_INFOLDER | SHGDN_FORPARSING, name);
    return PassesFilterName(name);
}

void CIEShellListCtrl::SetExcludedTypes(const QStringList& types, bool on)
{
    m_excludedTypes = types;
    m_excludeTypes = on;
    Refresh();
}

bool CIEShellListCtrl::PassesFilterName(const QString& name) const
{
    // Excluded types are checked first, so a file of such a type stays out even if its name
    // matches the filter.
    if (m_excludeTypes && m_excludedTypes.contains(TypeName(name, false)))
        return false;
    if (!IsRealFilter(m_filter))
        return true;
    // The patterns are compiled again only when the filter text has changed, as this runs for each
    // file of a folder. "*.mp3; *.ogg" gives two patterns, trimmed and blind to case; a name
    // passes if one of them matches it as a whole.
    if (m_filterPatternsOf != m_filter) {
        m_filterPatterns.clear();
        for (const QString& pattern : m_filter.split(QRegularExpression(QStringLiteral("[;,]")), Qt::SkipEmptyParts))
            m_filterPatterns.emplace_back(QRegularExpression::wildcardToRegularExpression(pattern.trimmed()),
                                          QRegularExpression::CaseInsensitiveOption);
        m_filterPatternsOf = m_filter;
    }
    return std::any_of(m_filterPatterns.begin(), m_filterPatterns.end(),
                       [&name](const QRegularExpression& match) { return match.match(name).hasMatch(); });
}

// ---- Columns

void CIEShellListCtrl::BuildColumns()
{
    const bool fileSystem = m_folder && m_folder->GetKind() == CShellFolder::EKind::FileSystem;
    QString key = QString::fromLatin1(kFileSystemLayoutKey);
    if (!fileSystem && m_folder)
        m_folder->GetDisplayNameOf(CItemIdList::Empty(), SHGDN_FORPARSING, key);
    // A layout is made once for its key and used again, so hidden columns and widths outlast a
    // change of folder. File-system folders share one key, a virtual folder has its parsing name.
    // m_layout points into m_layouts, so the entry must stay there while it is in use.
    if (auto found = m_layouts.find(key); found != m_layouts.end()) {
        m_layout = &found->second;
        return;
    }
    m_layout = &(m_layouts[key] = MakeColumnLayout(m_details));
}

void CIEShellListCtrl::PrepareDriveColumns()
{
    // The root folder stands for every file-system folder: their shared layout exists before the first fill.
    const QString key = QString::fromLatin1(kFileSystemLayoutKey);
    if (m_layouts.count(key))
        return;
    CShellDetails details;
    if (const CShellFolderPtr root = m_pidl.BindToFolderByPath(QStringLiteral("/")))
        details.Attach(root);
    m_layouts[key] = MakeColumnLayout(details);
}

CIEShellListCtrl::CColumnLayout CIEShellListCtrl::MakeColumnLayout(const CShellDetails& source) const
{
    CColumnLayout layout;
    // Asks for column after column until the source reports a failure, which marks the end.
    for (int column = 0;; ++column) {
        SHELLDETAILS details;
        bool shown = true;
        if (!shell::Succeeded(source.GetDetailsOf(nullptr, column, details, &shown)))
            break;
        // An unnamed column is skipped, but its number still counts: if column 2 has no name, the
        // kinds are 0, 1 and 3. The kind is therefore the shell's column number, not the position
        // in the layout.
        if (details.str.isEmpty())
            continue;
        CColumnRecord record;
        record.name = details.str;
        record.kind = column;
        record.format = details.fmt;
        // ToggleColumn finds the record by this id, and OnCommand computes it from the kind in the
        // same way, so both must use the same base.
        record.commandId = kColumnCommandFirst + column;
        record.visible = shown;
        record.shownByDefault = shown;
        layout.push_back(record);
    }
    // A source that names no column leaves the four built-in names to stand in, with the size
    // aligned to the right.
    if (layout.empty()) {
        for (int kind = 0; kind < kBuiltInColumns; ++kind) {
            CColumnRecord record;
            record.name = m_columnNames.value(kind);
            record.kind = kind;
            record.format = kind == 1 ? LVCFMT_RIGHT : LVCFMT_LEFT;
            record.commandId = kColumnCommandFirst + kind;
            record.visible = false;
            layout.push_back(record);
        }
    }
    return layout;
}

void CIEShellListCtrl::InsertColumns()
{
    DeleteAllColumns();
    if (!m_layout)
        return;
    for (CColumnRecord& record : *m_layout) {
        // Columns are numbered anew on each fill, and a hidden one gets -1. With kind 1 hidden,
        // the kinds 0, 1, 2 and 3 get the list columns 0, -1, 1 and 2.
        record.listColumn = -1;
        if (!record.visible)
            continue;
        record.listColumn = AddColumn(
            HeadingOf(record), record.format == LVCFMT_RIGHT ? lists::LVCFMT_RIGHT : lists::LVCFMT_LEFT, record.width);
    }
}

int CIEShellListCtrl::GetColumnKind(int listColumn) const
{
    if (!m_layout)
        return -1;
    for (const CColumnRecord& record : *m_layout) {
        // Hidden columns hold -1, so without the second test a search for -1 would return the kind
        // of the first hidden column.
        if (record.listColumn == listColumn && listColumn >= 0)
            return record.kind;
    }
    return -1;
}

QString CIEShellListCtrl::GetColumnName(int index) const
{
    return m_columnNames.value(index);
}

void CIEShellListCtrl::SetColumnName(int index, const QString& text)
{
    if (index >= 0 && index < m_columnNames.size())
        m_columnNames[index] = text;
}

bool CIEShellListCtrl::ToggleColumn(int commandId)
{
    if (!m_layout)
        return false;
    for (CColumnRecord& record : *m_layout) {
        if (record.commandId == commandId) {
            record.visible = !record.visible;
            // Showing or hiding a column goes through a full refresh, because the columns are
            // inserted as part of a fill. The method returns right after it, since that fill
            // renumbers the records being walked here.
            Refresh();
            return true;
        }
    }
    return false;
}

void CIEShellListCtrl::ShowColumnsDialog()
{
    if (!m_layout || m_layout->empty())
        return;
    std::vector<CListColumnEntry> entries;
    for (std::size_t index = 0; index < m_layout->size(); ++index) {
        CListColumnEntry entry;
        entry.heading = HeadingOf((*m_layout)[index]);
        entry.visible = (*m_layout)[index].visible;
        // The index into the layout ties an entry to its record, so the result can be written back
        // whatever order the entries have. Nothing is written when the dialog is cancelled.
        entry.column = int(index);
        entries.push_back(entry);
    }
    CLCColumnsDlg dialog(entries, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    for (const CListColumnEntry& entry : entries)
        (*m_layout)[std::size_t(entry.column)].visible = entry.visible;
    Refresh();
}

void CIEShellListCtrl::StoreColumnWidths(int column, win::WPARAM notify)
{
    CUIODListCtrl::StoreColumnWidths(column, notify);
    if (!m_layout)
        return;
    for (CColumnRecord& record : *m_layout) {
        // A negative column number stores the widths of all visible columns; hidden ones have no
        // list column to ask.
        if (record.listColumn < 0 || (column >= 0 && record.listColumn != column))
            continue;
        // A width of 0 is the base's way of hiding a column; the layout keeps the width it had.
        if (const int width = GetColumnWidth(record.listColumn); width > 0)
            record.width = width;
    }
}

QString CIEShellListCtrl::HeadingOf(const CColumnRecord& record) const
{
    // The headings are the program's texts for the shell's columns.
    static const char* const kFileKeys[] = {L_SHELL_COL_NAME, L_SHELL_COL_SIZE, L_SHELL_COL_TYPE, L_SHELL_COL_MODIFIED};
    static const char* const kComputerKeys[] = {L_SHELL_COL_NAME, L_SHELL_COL_TYPE, L_SHELL_COL_TOTAL,
                                                L_SHELL_COL_FREE};
    // The computer folder has other columns at the same numbers: kind 1 is the size in a file
    // folder but the type here. Kinds from 4 on use the shell's own name.
    const bool computer = m_folder && m_folder->GetKind() == CShellFolder::EKind::Computer;
    return record.kind >= 0 && record.kind < 4
        ? LangText(computer ? kComputerKeys[record.kind] : kFileKeys[record.kind])
        : record.name;
}

bool CIEShellListCtrl::HasCellToolTip(int) const
{
    return true;
}

QString CIEShellListCtrl::GetColumnText(const CShellRow& row, int kind) const
{
    // Must come first: the parent row has no parent folder to ask for a text.
    if (row.item.IsNull()) // the parent row
        return kind == 0 ? QStringLiteral("..") : QString();
    // A listed row is answered from what the listing stored, without going back to the file system
    // for size or time.
    if (row.listed) {
        // What the listing saw; only the type is worked out here, from the name.
        switch (kind) {
        case 1: return (row.attributes & SFGAO_FOLDER) ? QString() : FormatKilobytes(row.size);
        case 2: return TypeName(row.item.Last(), row.attributes & SFGAO_FOLDER);
        case 3: return FormatModified(QDateTime::fromMSecsSinceEpoch(row.modified));
        default: break;
        }
    }
    SHELLDETAILS details;
    if (kind == 0) {
        QString name;
        row.parent->GetDisplayNameOf(row.item, SHGDN_NORMAL, name);
        // Same rule as for listed rows in TakeListedBatch, so a file looks the same whichever way
        // its row was made.
        if (!m_settings.ShowExtensions() && !(row.attributes & SFGAO_FOLDER) && name.lastIndexOf(u'.') > 0)
            name.truncate(name.lastIndexOf(u'.'));
        return name;
    }
    if (!shell::Succeeded(row.parent->GetDetailsOf(&row.item, kind, details)))
        return {};
    // This one type text is swapped for the program's own in the user's language; other texts are
    // shown as the shell gives them.
    if (details.str == u"System Folder")
        return LangText(L_SHELL_SYSTEM_FOLDER);
    return details.str;
}

int CIEShellListCtrl::InsertRow(const CShellRow& row)
{
    // A negative index means that no row was added, so no record is created for it.
    const int index = AddItem();
    if (index < 0)
        return index;
    auto* record = new CShellRow(row);
    SetItemUserData(index, record, true);
    if (record->listed)
        return index; // texts and icon when first needed
    // A row the folder was asked about (a virtual folder's, an added file): its texts and icon now.
    if (m_layout) {
        // Fills the texts of the hidden columns as well, so that RowText can answer from the row
        // later without asking the folder.
        for (const CColumnRecord& column : *m_layout)
            RowText(*record, column.kind);
    }
    QIcon icon = row.item.IsNull() ? style()->standardIcon(QStyle::SP_FileDialogToParent) : ShellItemIcon(row.absolute);
    SetCellIconHandle(index, 0, ShellOverlayIcon(icon, row.attributes & (SFGAO_LINK | SFGAO_GHOSTED)), false);
    record->iconSet = true;
    if (row.item.IsNull())
        SetItemToolTip(index, LangText(L_SHELL_PARENT_FOLDER_TIP));
    return index;
}

const QString& CIEShellListCtrl::RowText(const CShellRow& row, int kind) const
{
    static const QString none;
    if (kind < 0 || kind >= int(std::size(row.texts)))
        return none;
    // One bit for each kind tells whether its text has been worked out, so an empty text is kept
    // too and not computed again. A listed row starts with 1 for the name; once its type, kind 2,
    // has been asked for, the value is 1 + 4 = 5. The texts change behind a const row because they
    // are a cache.
    if (!(row.filled & (1u << kind))) {
        row.texts[kind] = GetColumnText(row, kind);
        row.filled |= (1u << kind);
    }
    return row.texts[kind];
}

const QString* CIEShellListCtrl::GetCellString(int item, int column, const CBaseUIListCtrlData* record) const
{
    const CShellRow* row = RowOf(record);
    // Group rows and rows without shell data are left to the base class.
    if (!row || record->m_groupRow)
        return CUIODListCtrl::GetCellString(item, column, record);
    // The list column is translated to the shell's kind first. A column without one gives -1, for
    // which RowText returns an empty text.
    return &RowText(*row, GetColumnKind(column));
}

void CIEShellListCtrl::PaintCell(QPainter& painter, const QRect& rect, int item, int column)
{
    if (column == 0) {
        const CShellRow* row = GetRow(item);
        // A listed row gets its icon when it is first painted, so a large folder costs icons for
        // the rows actually seen. The icon goes by the name and attributes.
        if (row && !row->iconSet) {
            row->iconSet = true;
            SetCellIconHandle(item, 0, ShellTypeIcon(row->item.Last(), row->attributes), false);
        }
    }
    CUIODListCtrl::PaintCell(painter, rect, item, column);
}

void CIEShellListCtrl::SortItems(CompareFunction compare, const CUIODListCtrlSortInfo& info, bool regroup)
{
    // The comparison reads the kept texts of the sort column; every row gets its text before the sort starts.
    const int kind = GetColumnKind(info.m_primaryColumn);
    // Type is the one kind whose comparison of listed rows reads these texts; size and time are
    // compared as numbers and names come from the item list.
    if (kind == 2) {
        for (int row = 0; row < GetItemCount(); ++row)
            if (const CShellRow* record = GetRow(row))
                RowText(*record, kind);
    }
    CUIODListCtrl::SortItems(compare, info, regroup);
}

const CIEShellListCtrl::CShellRow* CIEShellListCtrl::GetRow(int row) const
{
    // A row of -1, as the selection methods return for no selection, gives null, so callers need
    // just the one test. The pointer is good until the rows are replaced.
    if (row < 0 || row >= GetItemCount())
        return nullptr;
    return static_cast<const CShellRow*>(GetItemUserData(row));
}

int CIEShellListCtrl::FindRow(const QString& path) const
{
    for (int row = 0; row < GetItemCount(); ++row) {
        const CShellRow* record = GetRow(row);
        // Walks the rows and compares full paths exactly. The parent row is left out, or the path
        // of the folder above would find it.
        if (record && !record->item.IsNull() && CShellPidl::GetPathFromIDList(record->absolute) == path)
            return row;
    }
    return -1;
}

bool CIEShellListCtrl::GetSelectedPath(QString& path, bool* isFolder) const
{
    const CShellRow* record = GetRow(GetFirstSelectedItem());
    // The path is emptied when nothing is selected, and an item without a path in the file system
    // also returns false. The folder flag is set in both cases if it was asked for.
    path = record ? CShellPidl::GetPathFromIDList(record->absolute) : QString();
    if (isFolder)
        *isFolder = record && IsFolderLike(record->attributes);
    return !path.isEmpty();
}

int CIEShellListCtrl::AddFile(const QString& path)
{
    const QFileInfo info(path);
    CShellFolderPtr folder = m_pidl.BindToFolderByPath(info.absolutePath());
    CItemIdList item;
    // The file must exist for its folder, since the name is resolved there; otherwise the answer
    // is -1 and no row is added. A row added this way passes neither the filter nor a new sort.
    if (!folder || !shell::Succeeded(folder->ParseDisplayName(info.fileName(), item)))
        return -1;
    unsigned attributes = 0xF40FC037u;
    folder->GetAttributesOf(item, attributes);
    return InsertRow(MakeRow(folder, item, folder->GetAbsolute(item), attributes));
}

// ---- Sorting

CUIODListCtrl::CompareFunction CIEShellListCtrl::GetCompareFunction() const
{
    return &CIEShellListCtrl::CompareRows;
}

int CIEShellListCtrl::CompareRows(const CBaseUIListCtrlData* a, const CBaseUIListCtrlData* b,
                                  const CUIODListCtrlSortInfo& info)
{
    const CShellRow* first = RowOf(a);
    const CShellRow* second = RowOf(b);
    if (!first || !second)
        return 0;
    // The parent row leads whichever way the list is sorted.
    if (first->item.IsNull() || second->item.IsNull())
        return first->item.IsNull() == second->item.IsNull() ? 0 : (first->item.IsNull() ? -1 : 1);
    // The comparison is a static function, so the list it works for comes with the sort
    // information.
    const auto* list = static_cast<const CIEShellListCtrl*>(info.m_list);
    // The list column is mapped to the shell's column by the layout, so hidden columns do not shift it.
    const int kind = list ? list->GetColumnKind(info.m_primaryColumn) : 0;
    int order = 0;
    const bool folderA = first->attributes & SFGAO_FOLDER;
    const bool folderB = second->attributes & SFGAO_FOLDER;
    if (kind == 0) {
        // By name, folders first: the row's own attributes and name, without asking the file system again (the
        // rows of a search come from several folders).
        const QString& nameA = first->item.Last();
        const QString& nameB = second->item.Last();
        // Names that differ in case alone are compared once more with case, so "a.txt" and "A.txt"
        // keep a fixed order between them.
        order = folderA != folderB ? (folderA ? -1 : 1) : nameA.compare(nameB, Qt::CaseInsensitive);
        if (order == 0)
            order = nameA.compare(nameB);
    } else if (first->listed && second->listed && (kind == 1 || kind == 2 || kind == 3)) {
        // What the listing saw: folders first, then size, type or time.
        if (folderA != folderB)
            order = folderA ? -1 : 1;
        else if (kind == 1)
            order = first->size < second->size ? -1 : first->size > second->size ? 1 : 0;
        else if (kind == 3)
            order = first->modified < second->modified ? -1 : first->modified > second->modified ? 1 : 0;
        else
            order = list->RowText(*first, kind).compare(list->RowText(*second, kind), Qt::CaseInsensitive);
    } else if (kind < 0) {
        // No shell column belongs to the sort column, so the full parsing names decide.
        QString nameA;
        QString nameB;
        first->parent->GetDisplayNameOf(first->item, SHGDN_FORPARSING, nameA);
        second->parent->GetDisplayNameOf(second->item, SHGDN_FORPARSING, nameB);
        order = nameA.compare(nameB, Qt::CaseInsensitive);
    } else {
        // Rows that did not both come from a listing are compared by their folder, which packs the
        // order into the result code; a failure counts as equal.
        const HRESULT hr = first->parent->CompareIDs(kind, first->item, second->item);
        order = shell::Succeeded(hr) ? CompareCode(hr) : 0;
    }
    // Turning the sign also turns the rule of folders first, so a descending sort puts them last.
    // The parent row is not affected, as it has returned above.
    return info.m_primaryAscending ? order : -order;
}

// ---- Refresh and watching

void CIEShellListCtrl::BeginFill()
{
    // The rows go: no picture and no listed row may arrive for a fill that is no longer there.
    StopListing();
    StopThumbnails();
    // Makes batches that are already in the event queue out of date: they carry the old number and
    // are dropped when they arrive.
    ++m_fillGeneration;
    m_fillOpen = true;
    // The map is keyed by the addresses of row records. Those rows are about to go, and a new
    // record may be given the same address.
    m_rowOfRecord.clear();
    m_refreshAfterFill = false;
    // The old rows stay until the new ones come, so a refresh does not blank the list for a moment.
    m_oldRows = true;
    // The watch begins before the folder is read, so a change during the reading is noticed and
    // leads to a refresh after the fill.
    StartChangeWatch();
    if (m_searchMode)
        ShowSearchProgress();
}

void CIEShellListCtrl::ClearOldRows()
{
    // The first batch of a fill clears the list; for later batches the flag is already down and
    // the rows are added.
    if (!m_oldRows)
        return;
    m_oldRows = false;
    DeleteAllItems();
}

void CIEShellListCtrl::EndFill(bool listed)
{
    // Needed when a search is cancelled before its first batch: the rows of the former fill would
    // otherwise stay.
    ClearOldRows();
    // Set before the waiting steps run, so that a step calling AfterFill runs its own step
    // directly.
    m_fillOpen = false;
    CloseSearchProgress();
    // A folder that could not be read shows no row at all.
    if (listed)
        AddParentRow();
    if (m_filterOnce) {
        m_filterOnce = false;
        m_filter = QStringLiteral("*.*");
    }
    // Sorting comes after the parent row was added at the end, which brings it to the top, and
    // before the selection, which goes by row number.
    Resort();
    if (IsThumbnailView())
        EnterThumbnailView();
    if (m_reselect >= 0 && m_reselect < GetItemCount())
        SelectItem(m_reselect);
    m_reselect = -1;
    // The steps are taken out of the member before they run, so a step that adds another one or
    // starts a new fill does not change the list being walked.
    for (const auto& step : std::exchange(m_afterFill, {}))
        step();
    if (listed && m_folder) {
        QString parsing;
        m_folder->GetDisplayNameOf(CItemIdList::Empty(), SHGDN_FORPARSING, parsing);
        if (m_addressWindow)
            win::PostMessage(m_addressWindow, ui::UM_SHELL_FOLDER_CHANGED, 0, 0, m_currentList);
        NotifyOwner(kNoticeFolderFilled, -1, m_currentList, parsing);
    }
    emit FillClosed();
    // Changes while the folder was read: one refresh shows them.
    if (m_refreshAfterFill && m_refreshEnabled) {
        m_refreshAfterFill = false;
        // The refresh waits for the event loop, so that this call has ended before the next fill
        // begins. With the list as its context, the timer does nothing once the list is gone.
        QTimer::singleShot(0, this, [this] { Refresh(); });
    }
}

void CIEShellListCtrl::StartChangeWatch()
{
    // QFileSystemWatcher warns about an empty list, hence the test. One folder is watched at a
    // time; one without a path, such as a virtual folder, is not watched.
    if (!m_watcher->directories().isEmpty())
        m_watcher->removePaths(m_watcher->directories());
    const QString path = GetFolder();
    if (!path.isEmpty())
        m_watcher->addPath(path);
}

void CIEShellListCtrl::EnableChangeWatch(bool on)
{
    if (on)
        StartChangeWatch();
    else if (!m_watcher->directories().isEmpty())
        m_watcher->removePaths(m_watcher->directories());
}

void CIEShellListCtrl::Refresh()
{
    if (!m_folder)
        return;
    m_refreshEnabled = false;
    // The selected row index is selected again once the fill closes.
    const int selected = m_fillOpen ? m_reselect : GetFirstSelectedItem();
    // While a fill is open the rows are incomplete, so the index remembered by the earlier refresh
    // is kept instead of the present selection.
    m_reselect = selected;
    Refill();
    m_refreshEnabled = true;
}

void CIEShellListCtrl::ShowSearchProgress()
{
    CloseSearchProgress();
    if (!m_searchProgress)
        return;
    QPointer<CIEShellListCtrl> self(this);
    m_progress = new CProgressDlg(QStringLiteral("Searching"));
    // Its Cancel (or closing it) ends the search at once.
    m_progress->SetCancelHandler([self] {
        if (self)
            self->CancelSearch();
    });
    m_progress->CreateModeless(this, true);
    // The number of folders is not known beforehand, so the range stays empty.
    m_progress->SetProgressRange(0, 0);
}

void CIEShellListCtrl::CloseSearchProgress()
{
    // The window may be the one whose Cancel runs now: it goes once that is over.
    if (CProgressDlg* progress = std::exchange(m_progress, nullptr)) {
        progress->hide();
        progress->deleteLater();
    }
}

bool CIEShellListCtrl::ReportProgress(const QString& text)
{
    if (!m_progress) {
        SetStatusText(text);
        return !m_listStop->load();
    }
    m_progress->SetStatusText(text);
    // The flag is read after the text has been set, so a cancel that comes in during that call is
    // seen here.
    return !m_listStop->load();
}

void CIEShellListCtrl::CancelSearch()
{
    if (!m_fillOpen)
        return;
    // What was found stays; the worker ends before the fill closes, so nothing of it comes later.
    StopListing();
    // A cancelled search counts as listed: it gets its parent row, and the owner is told that the
    // folder is filled.
    EndFill(true);
}

void CIEShellListCtrl::NotifyOwner(int code, int row, const CItemIdList& value, const QString& text)
{
    // The notice lives on this stack and its address goes into the message. That works because
    // SendMessage returns after the handler has run; a receiver must copy what it wants to keep,
    // and a posted message would arrive too late.
    CRefreshShellListCtrl notice;
    notice.m_list = GetSafeHwnd();
    notice.m_controlId = property(kControlIdProperty).toInt();
    notice.m_code = code;
    notice.m_value = value;
    notice.m_text = text;
    notice.m_row = row;
    const win::HWND parent = HwndOf(parentWidget());
    if (parent)
        win::SendMessage(parent, ui::UM_VIEW_UPDATE, win::WPARAM(code), win::LPARAM(&notice));
    // Besides the parent, the set owner window is told, or the main window if there is none. A
    // window that is both gets the notice once.
    const win::HWND other = m_ownerWindow ? m_ownerWindow : GetMainWindowHwnd();
    if (other && other != parent)
        win::SendMessage(other, ui::UM_VIEW_UPDATE, win::WPARAM(code), win::LPARAM(&notice));
}

// ---- Commands

void CIEShellListCtrl::OnItemActivate(int item)
{
    const CShellRow* record = GetRow(item);
    if (!record)
        return;
    if (auto* target = dynamic_cast<win::CMessageTarget*>(parentWidget())) {
        // The parent may open the row in its own way: an answer of 1 ends the matter here.
        if (win::SendMessage(target->GetSafeHwnd(), UM_DEFAULT_COMMAND, win::WPARAM(item), 0) == 1)
            return;
    }
    if (IsFolderLike(record->attributes))
        OpenFolderItem(item);
    else
        ExecuteItem(item);
}

void CIEShellListCtrl::OnBackspace(int)
{
    GoToParentFolder();
}

bool CIEShellListCtrl::ExecuteItem(int row)
{
    const CShellRow* record = GetRow(row);
    // A row without a path in the file system cannot be opened this way and gives false.
    const QString path = record ? CShellPidl::GetPathFromIDList(record->absolute) : QString();
    return !path.isEmpty() && OpenShellItem(path);
}

void CIEShellListCtrl::OnSelChanged(int item)
{
    CUIODListCtrl::OnSelChanged(item);
    if (const CShellRow* record = GetRow(item)) {
        const QString path = CShellPidl::GetPathFromIDList(record->absolute);
        SetStatusText(path);
        NotifyOwner(kNoticeRowSelected, item, record->absolute, path);
    }
}

QStringList CIEShellListCtrl::SelectedPaths() const
{
    QStringList paths;
    for (int row = GetNextSelectedItem(-1); row >= 0; row = GetNextSelectedItem(row)) {
        const CShellRow* record = GetRow(row);
        if (record && !record->item.IsNull())
            paths.append(CShellPidl::GetPathFromIDList(record->absolute));
    }
    // Items without a path in the file system come back as empty strings and are removed. With the
    // parent row left out above, delete, cut and copy cannot reach the folder the list stands in.
    paths.removeAll(QString());
    return paths;
}

QString CIEShellListCtrl::NewItem(bool folder)
{
    // A virtual folder has no path to create something in.
    const QString current = GetFolder();
    if (current.isEmpty())
        return {};
    CWaitCursor wait;
    QString error;
    const QString path = CreateNewShellItem(
        current, LangText(folder ? L_SHELL_NEW_FOLDER_NAME_KEY : L_SHELL_NEW_FILE_NAME_KEY), folder, &error);
    if (path.isEmpty()) {
        ShowUserMessageBox(
            QString(), error + u'\n' + LangText(folder ? L_MESS_SHELL_NEW_FOLDER_FAILED : L_MESS_SHELL_NEW_FILE_FAILED),
            EMessageBoxIcon::Error);
        return {};
    }
    SetStatusText(LangText(folder ? L_MESS_SHELL_NEW_FOLDER_CREATED : L_MESS_SHELL_NEW_FILE_CREATED));
    // The watcher's refresh brings the row; its name is edited once it is there.
    QPointer<CIEShellListCtrl> self(this);
    QTimer::singleShot(kRenameDelayMs, this, [self, path] {
        if (!self)
            return;
        // The list is not tested again in here: the step runs either directly below or from
        // m_afterFill, which belongs to the list itself.
        const auto edit = [self, path] {
            const int row = self->FindRow(path);
            if (row >= 0) {
                self->SelectItem(row);
                self->EditCell(row, 0);
            }
        };
        // Three cases: the row is there, so its name is edited now; no fill is open and the row is
        // missing, so a refresh is started and the edit waits for it; or a fill is running and the
        // edit waits for that one.
        if (!self->IsFilling() && self->FindRow(path) >= 0)
            return edit();
        if (!self->IsFilling())
            self->Refresh();
        self->AfterFill(edit);
    });
    return path;
}

bool CIEShellListCtrl::RenameFile(const QString& oldPath, const QString& newName)
{
    // With extensions hidden the typed name has none, and the last argument passes that on.
    const QString renamed = RenameShellItem(oldPath, newName, !m_settings.ShowExtensions());
    if (!renamed.isEmpty())
        Refresh();
    return !renamed.isEmpty();
}

// No text is written into a cell directly. A new name goes through OnEndLabelEdit and RenameFile,
// so the list shows what the file system holds.
bool CIEShellListCtrl::CanSetCellText(int, int, const QString&)
{
    return false;
}

void CIEShellListCtrl::OnBeginLabelEdit(int item, int column)
{
    // The edit is for this file whatever the rows do meanwhile (a refresh may move it to another row).
    const CShellRow* record = column == 0 ? GetRow(item) : nullptr;
    m_editPath = record && !record->item.IsNull() ? CShellPidl::GetPathFromIDList(record->absolute) : QString();
    // The name as displayed, possibly without its extension, is what the edited text is compared
    // with later.
    m_editName = m_editPath.isEmpty() ? QString() : GetItemText(item, 0);
}

bool CIEShellListCtrl::OnEndLabelEdit(int item, int column, const QString* text)
{
    if (column != 0 || item < 0)
        return CUIODListCtrl::OnEndLabelEdit(item, column, text);
    CUIODListCtrl::OnEndLabelEdit(-2, column, nullptr);
    // Path and name are cleared as they are taken, so if the end of the same edit is reported
    // twice, the second report renames nothing.
    const QString path = std::exchange(m_editPath, {});
    const QString name = std::exchange(m_editName, {});
    if (text && !path.isEmpty() && *text != name)
        RenameFile(path, *text);
    // The label itself never changes: the refresh shows the new name.
    return false;
}

void CIEShellListCtrl::DeleteSelection(bool forGood)
{
    const QStringList paths = SelectedPaths();
    if (paths.isEmpty())
        return;
    // Holds back the watcher's refreshes, which the deletion of each file could otherwise set off.
    m_refreshEnabled = false;
    DeleteShellItems(paths, forGood);
    // Refreshes come back after every delete, and the list shows what is left.
    m_refreshEnabled = true;
    Refresh();
}

bool CIEShellListCtrl::OnCommand(int id)
{
    if (id == ID_NEW_FILE || id == ID_NEW_FOLDER) {
        NewItem(id == ID_NEW_FOLDER);
        return true;
    }
    if (id == ID_PASTE) {
        Paste();
        return true;
    }
    if (id >= kColumnCommandFirst && id <= kColumnCommandLast)
        return ToggleColumn(id);
    if (id == lists::ID_HIDE_COLUMN) {
        // The header menu's Delete hides the layout's column, as its command does.
        const int kind = GetColumnKind(GetHeaderContextColumn());
        SetHeaderContextColumn(-1);
        return kind >= 0 && ToggleColumn(kColumnCommandFirst + kind);
    }
    return CUIODListCtrl::OnCommand(id);
}

bool CIEShellListCtrl::event(QEvent* event)
{
    // Icons depend on the theme. The shared type icons are thrown away and the rows marked as
    // without icon, so that the new ones are fetched.
    if (event->type() == QEvent::ThemeChange || event->type() == QEvent::ApplicationPaletteChange) {
        m_settings.Read();
        ClearShellTypeIcons();
        for (int row = 0; row < GetItemCount(); ++row)
            if (const CShellRow* record = GetRow(row))
                record->iconSet = false;
        Refresh();
    }
    return CUIODListCtrl::event(event);
}

bool CIEShellListCtrl::eventFilter(QObject* watched, QEvent* event)
{
    // While a name is being edited, Enter and Delete belong to the editor and must not reach the
    // list's commands.
    if (event->type() == QEvent::KeyPress && (watched == GetTreeView() || watched == GetIconView()) &&
        !GetInPlaceEditor()) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        if (enter && (key->modifiers() & Qt::AltModifier)) {
            win::PostMessage(GetSafeHwnd(), lists::UM_KEY_PROPERTIES, 0, 0);
            return true;
        }
        // The delete itself arrives later as a message, when Shift may have been released, so its
        // state is noted at the key press. The key goes on to the base class.
        if (key->key() == Qt::Key_Delete)
            m_deleteForGood = key->modifiers() & Qt::ShiftModifier;
    }
    return CUIODListCtrl::eventFilter(watched, event);
}

win::LRESULT CIEShellListCtrl::WindowProc(const win::Message& msg)
{
    switch (msg.message) {
    case UM_BROWSE_PATH:
        // An address box's text.
        if (const auto* path = std::any_cast<QString>(&msg.data))
            BrowseToPath(*path);
        return 1;
    case UM_BROWSE_ITEM: {
        // A folder picked elsewhere; none: the desktop.
        const auto* list = std::any_cast<CItemIdList>(&msg.data);
        BrowseToItemIDList(list ? *list : CItemIdList::Empty());
        setFocus();
        return 1;
    }
    case lists::UM_KEY_DELETE:
        // The noted Shift is used up by this delete, so the next one does not inherit it. Shift
        // held at this moment counts as well, for a delete that did not start with a key press.
        DeleteSelection(std::exchange(m_deleteForGood, false) ||
                        (QGuiApplication::keyboardModifiers() & Qt::ShiftModifier));
        return 0;
    case lists::UM_KEY_PROPERTIES:
        for (const QString& path : SelectedPaths())
            CShellPropertiesDlg(path, this).exec();
        return 0;
    default: return CUIODListCtrl::WindowProc(msg);
    }
}

void CIEShellListCtrl::ShowContextMenu(int item, int column, const QPoint& global)
{
    const CShellRow* record = GetRow(item);
    if (column != 0 || !record || record->item.IsNull() || IsGroupRow(item)) {
        // The empty area, a column other than the name, the parent row: the list's own menu.
        ShowListMenu(global);
        return;
    }
    std::vector<CItemIdList> items;
    for (int row = GetNextSelectedItem(-1); row >= 0; row = GetNextSelectedItem(row)) {
        // The parent row may be part of the selection but is no target for file commands. If
        // nothing else is selected, no menu opens.
        if (const CShellRow* selected = GetRow(row); selected && !selected->item.IsNull())
            items.push_back(selected->item);
    }
    if (items.empty())
        return;
    QMenu popup(this);
    m_menu.QueryMenu(QString(), items, record->parent, &popup, 0);
    m_menu.TrackMenu(&popup, this, global);
}

void CIEShellListCtrl::ShowListMenu(const QPoint& global)
{
    QMenu bar;
    if (!LoadMenuResource(kListMenuId, bar))
        return;
    // The popup is part of the loaded bar, so the bar has to live until the choice has been made.
    QMenu* menu = GetSubMenu(bar, 0);
    if (!menu)
        return;
    SetContextPoint(global);
    InitViewMenu(*menu);
    bool cut = false;
    // Paste needs both a folder with a path and files on the clipboard; the cut flag is required
    // by the call but not used here.
    if (QAction* paste = FindMenuCommand(*menu, ID_PASTE))
        paste->setEnabled(!GetFolder().isEmpty() && !ClipboardFiles(&cut).isEmpty());
    for (const int id : {ID_NEW_FOLDER, ID_NEW_FILE}) {
        if (QAction* action = FindMenuCommand(*menu, id))
            action->setEnabled(!GetFolder().isEmpty());
    }
    // 0 means that the menu was closed without a choice.
    if (const int command = TrackPopupMenu(*menu, global))
        OnCommand(command);
}

void CIEShellListCtrl::SetThumbnailView()
{
    SetThumbnailView(true);
}

void CIEShellListCtrl::EnterThumbnailView()
{
    // EndFill comes here again after each fill in this view, so a worker may still be busy with
    // the rows of the last call.
    StopThumbnails();
    CUIODListCtrl::EnterThumbnailView();
    if (!IsThumbnailView())
        return;
    static const QMimeDatabase database;
    // Each job names its row by the row's record, which a refresh replaces: a late picture finds no row.
    std::vector<std::pair<const void*, QString>> jobs;
    for (int row = 0; row < GetItemCount(); ++row) {
        const CShellRow* record = GetRow(row);
        if (!record || record->item.IsNull() || IsFolderLike(record->attributes))
            continue;
        const QString path = CShellPidl::GetPathFromIDList(record->absolute);
        const QString lower = path.toLower();
        if (lower.endsWith(u".htm") || lower.endsWith(u"html"))
            continue;
        // The type is judged by the file name alone, so the UI thread opens no file while it
        // collects the jobs.
        if (database.mimeTypeForFile(QFileInfo(path).fileName(), QMimeDatabase::MatchExtension)
                .name()
                .startsWith(u"image/"))
            jobs.emplace_back(record, path);
    }
    if (jobs.empty())
        return;
    m_thumbStop = std::make_shared<std::atomic<bool>>(false);
    m_thumbDone = std::make_shared<std::atomic<bool>>(false);
    SetBusyCursor(true);
    QPointer<CIEShellListCtrl> self(this);
    const QSize size = GetThumbnailSize();
    m_thumbThread = std::thread([self, jobs = std::move(jobs), size, stop = m_thumbStop, done = m_thumbDone] {
        for (const auto& [record, path] : jobs) {
            if (stop->load())
                break;
            QImageReader reader(path);
            reader.setAutoTransform(true);
            const QSize full = reader.size();
            // A larger picture is scaled while it is read, which can save decoding it in full. For
            // a cell of 96 x 96, a picture of 1920 x 1080 is read as 96 x 54. Smaller ones keep
            // their size.
            if (full.isValid() && (full.width() > size.width() || full.height() > size.height()))
                reader.setScaledSize(full.scaled(size, Qt::KeepAspectRatio));
            const QImage image = reader.read();
            if (image.isNull())
                continue;
            // The picture goes to the UI thread as a value; only there is the list touched.
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [self, stop, record = record, image] {
                    // The event goes to the application object, since the list may be gone by
                    // then. Both tests run on the UI thread, and the stop flag is this run's own,
                    // so a late picture from an earlier run is dropped.
                    if (!self || stop->load())
                        return;
                    self->SetThumbnailImage(record, image);
                },
                Qt::QueuedConnection);
        }
        done->store(true);
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self] {
                if (self)
                    self->SetBusyCursor(false);
            },
            Qt::QueuedConnection);
    });
}

void CIEShellListCtrl::SetThumbnailImage(const void* record, const QImage& image)
{
    CListImageList* thumbnails = GetThumbnailImageList();
    if (!thumbnails)
        return;
    // Where the record sat when last looked for; only when the rows moved is the list walked again, once.
    auto found = m_rowOfRecord.find(record);
    // The record serves as an address to compare and is not read, because its row may no longer
    // exist. The remembered row is checked against the list before it is used, as a sort moves
    // rows.
    if (found == m_rowOfRecord.end() || GetRow(found->second) != record) {
        m_rowOfRecord.clear();
        for (int row = 0; row < GetItemCount(); ++row)
            m_rowOfRecord.emplace(GetRow(row), row);
        found = m_rowOfRecord.find(record);
    }
    if (found != m_rowOfRecord.end()) {
        const int row = found->second;
        const QSize size = thumbnails->GetImageSize();
        // Cells share one size, so the picture is centred on a transparent ground: one of 96 x 54
        // in a cell of 96 x 96 is drawn at x = 0, y = (96 - 54) / 2 = 21.
        QPixmap cell(size);
        cell.fill(Qt::transparent);
        {
            QPainter painter(&cell);
            // True when the picture fits in both directions; it is then drawn as it is and not
            // enlarged.
            const QImage fitted = image.size().boundedTo(size) == image.size()
                ? image
                : image.scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
            painter.drawImage((size.width() - fitted.width()) / 2, (size.height() - fitted.height()) / 2, fitted);
        }
        GetItemBaseRecord(row)->m_thumbnailImage = thumbnails->Add(cell);
        RedrawItem(row);
        return;
    }
}

void CIEShellListCtrl::LeaveThumbnailView()
{
    StopThumbnails();
    CUIODListCtrl::LeaveThumbnailView();
}

void CIEShellListCtrl::StopThumbnails()
{
    // The worker looks at the flag between pictures, so the join lasts at most as long as the one
    // being read. It posts its results without waiting, so joining on the UI thread cannot lock
    // up.
    m_thumbStop->store(true);
    if (m_thumbThread.joinable())
        m_thumbThread.join();
    SetBusyCursor(false);
}

// ---- Drag and drop

bool CIEShellListCtrl::DropTarget(const CDD_OleDropTargetInfo& info, CShellFolderPtr& folder, CItemIdList& item) const
{
    const CShellRow* record = GetRow(info.m_listItem);
    if (record) {
        // The parent row stands for the folder above, with a null item because the drop goes into
        // that folder itself. Another row gives its own folder and item, and a place outside the
        // rows gives the shown folder.
        if (record->item.IsNull()) {
            folder = m_pidl.BindToFolder(record->absolute);
            item = CItemIdList();
        } else {
            folder = record->parent;
            item = record->item;
        }
        return folder != nullptr;
    }
    if (info.m_listItem >= 0)
        return false; // a row without a record takes nothing
    folder = m_folder;
    item = CItemIdList();
    return folder != nullptr;
}

bool CIEShellListCtrl::OnDragEnter(CDD_OleDropTargetInfo& info)
{
    return OnDragOver(info);
}

bool CIEShellListCtrl::OnDragOver(CDD_OleDropTargetInfo& info)
{
    CShellFolderPtr folder;
    CItemIdList item;
    CShellDropInfo drop = CShellDropInfo::Of(this, info);
    if (DropTarget(info, folder, item))
        CIEShellDragDrop().DragOver(drop, folder, item);
    info.m_effect = drop.effect;
    return drop.effect != 0;
}

bool CIEShellListCtrl::OnDrop(CDD_OleDropTargetInfo& info)
{
    CShellFolderPtr folder;
    CItemIdList item;
    CShellDropInfo drop = CShellDropInfo::Of(this, info);
    if (!DropTarget(info, folder, item))
        return false;
    // The watcher's refreshes wait until the drop is over. Folder and item are held in local
    // variables here, so they do not depend on the rows.
    m_refreshEnabled = false;
    CIEShellDragDrop().Drop(drop, folder, item);
    m_refreshEnabled = true;
    info.m_effect = drop.effect;
    Refresh();
    return drop.effect != 0;
}

void CIEShellListCtrl::FillFileData(const QStringList& paths, QMimeData& data, bool cut) const
{
    QList<QUrl> urls;
    QByteArray copied = cut ? "cut" : "copy";
    QString text;
    for (const QString& path : paths) {
        urls.append(QUrl::fromLocalFile(path));
        copied += '\n' + QUrl::fromLocalFile(path).toEncoded();
        text += path + u'\n';
    }
    data.setUrls(urls);
    data.setText(text);
    data.setData(QString::fromLatin1(kCopiedFilesFormat), copied);
}

win::DWORD CIEShellListCtrl::CanBeginDrag(const int* items, QMimeData& data)
{
    QStringList paths;
    unsigned effects = DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK;
    // The row numbers end with a negative one, and a null pointer means no rows.
    for (const int* row = items; row && *row >= 0; ++row) {
        const CShellRow* record = GetRow(*row);
        if (!record || record->item.IsNull())
            continue;
        paths.append(CShellPidl::GetPathFromIDList(record->absolute));
        effects = m_pidl.GetDropEffects(record->parent, record->item);
    }
    // With no path to offer, the answer 0 says that there is nothing to drag.
    if (paths.isEmpty())
        return 0;
    FillFileData(paths, data, false);
    return effects;
}

bool CIEShellListCtrl::CopyToClipboard()
{
    const QStringList paths = SelectedPaths();
    if (paths.isEmpty())
        return false;
    auto* data = new QMimeData;
    FillFileData(paths, *data, false);
    // The clipboard takes ownership of the data, so it is not deleted here.
    QGuiApplication::clipboard()->setMimeData(data);
    return true;
}

bool CIEShellListCtrl::Cut()
{
    const QStringList paths = SelectedPaths();
    if (paths.isEmpty())
        return false;
    auto* data = new QMimeData;
    // Cutting just marks the files on the clipboard. They stay where they are until PasteFiles
    // moves them.
    FillFileData(paths, *data, true);
    QGuiApplication::clipboard()->setMimeData(data);
    return true;
}

QStringList CIEShellListCtrl::ClipboardFiles(bool* cut) const
{
    QStringList paths;
    *cut = false;
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    if (!data)
        return paths;
    // This format is preferred because it alone tells a cut from a copy; a plain list of addresses
    // is taken as a copy.
    const QByteArray copied = data->data(QString::fromLatin1(kCopiedFilesFormat));
    if (!copied.isEmpty()) {
        const QList<QByteArray> lines = copied.split('\n');
        *cut = lines.value(0).trimmed() == "cut";
        for (int i = 1; i < lines.size(); ++i) {
            const QUrl url = QUrl::fromEncoded(lines.at(i).trimmed());
            if (url.isLocalFile())
                paths.append(url.toLocalFile());
        }
    } else if (data->hasUrls()) {
        for (const QUrl& url : data->urls())
            if (url.isLocalFile())
                paths.append(url.toLocalFile());
    }
    return paths;
}

int CIEShellListCtrl::Paste()
{
    return PasteFiles(false);
}

int CIEShellListCtrl::PasteLink()
{
    return PasteFiles(true);
}

int CIEShellListCtrl::PasteFiles(bool asLinks)
{
    const QString folder = GetFolder();
    bool cut = false;
    const QStringList paths = ClipboardFiles(&cut);
    if (folder.isEmpty() || paths.isEmpty())
        return 0;
    // Pasting as links wins over a cut: the files stay in place, and the clipboard keeps them
    // because the effect is not a move.
    const unsigned effect = asLinks ? DROPEFFECT_LINK : cut ? DROPEFFECT_MOVE : DROPEFFECT_COPY;
    // A copy may take a while (its progress window lets the program's messages run): the list may go meanwhile.
    QPointer<CIEShellListCtrl> self(this);
    m_refreshEnabled = false;
    const int done = TransferShellItems(paths, folder, effect);
    // The list was destroyed during the transfer, so no member may be touched from here on.
    if (!self)
        return done;
    m_refreshEnabled = true;
    // Files once cut are where they belong now; the clipboard no longer names them.
    if (effect == DROPEFFECT_MOVE && done > 0)
        QGuiApplication::clipboard()->clear();
    Refresh();
    return done;
}

// ---- History

void CIEShellListCtrl::LoadFolderHistory(int count)
{
    const QString section = QString::fromLatin1(kHistorySection);
    m_history.clear();
    // Entries are numbered from 1 without gaps, so the first missing one ends the history even if
    // count is larger.
    for (int n = 1; n <= count; ++n) {
        const QString value = CUIProfile::GetProfileString(section, QStringLiteral("%1%2").arg(kHistoryPrefix).arg(n));
        if (value.isEmpty())
            break;
        m_history.append(value);
    }
    m_initialFolder = CUIProfile::GetProfileString(section, QString::fromLatin1(kInitialFolderEntry));
}

void CIEShellListCtrl::SaveFolderHistory()
{
    const QString section = QString::fromLatin1(kHistorySection);
    // The old section goes first. If five folders were stored and three are written now, entries 4
    // and 5 would otherwise be read back by LoadFolderHistory. This removes the initial folder
    // too, which is written again below.
    CUIProfile::DeleteProfileSection(section);
    // In the order the folders were visited, most recent first.
    for (int n = 0; n < m_history.size(); ++n)
        CUIProfile::WriteProfileString(section, QStringLiteral("%1%2").arg(kHistoryPrefix).arg(n + 1), m_history.at(n));
    // Stored by its parsing name, while the history may hold the display name of a virtual folder.
    // With no folder open an empty text is written.
    QString current;
    if (m_folder)
        m_folder->GetDisplayNameOf(CItemIdList::Empty(), SHGDN_FORPARSING, current);
    CUIProfile::WriteProfileString(section, QString::fromLatin1(kInitialFolderEntry), current);
}
