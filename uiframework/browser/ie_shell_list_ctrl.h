// The list of one shell folder's contents that a browser view shows in the place of its page (a folder of the
// favourites, chosen in the favourites pane): an owner-drawn list with the folder's detail columns (Name, Size,
// Type, Modified; Computer: Name, Type, Total Size, Free Space), sorted by the column's own order with the row that
// leads to the parent folder first both ways, a one-step back and forward, a history of visited folders, a
// file-name filter that lasts one fill, and the items' commands: open, the item menu, New File / New Folder,
// rename, trash, properties, dragging the files out and dropping files in (copy, move or link by the keys), the
// clipboard (copy, cut, paste, paste as links). The list's own menu (the empty area, the other columns and the
// ".." row) holds New Folder, New File, Paste and the View submenu.
//
// A file-system folder is read on a worker thread (each item looked at once, sorted there) and its rows come to
// the UI thread in batches, so a large folder never holds the window; the fill closes with the last batch
// (IsFilling, FillClosed). A row's texts are made when first asked for and kept with the row, its icon when it
// is first drawn (one icon per file type). Virtual folders (the desktop, Computer) fill at once. In search mode
// the folder's sub-folders are searched instead of listed, folder by folder, the worker never more than one
// folder ahead of the rows, with a "Searching" progress window whose Cancel keeps what was found.
//
// An address box's text (UM_BROWSE_PATH) or a folder picked elsewhere (UM_BROWSE_ITEM) browses the list there.
//
// The owners hear of the list's work by UM_VIEW_UPDATE (wParam the code, lParam a CRefreshShellListCtrl that lives
// during the send): 1009 a fill begins, 1004 the folder is filled, 1006 a row became selected; the parent first,
// then the owner window (else the program's main window). After each fill the address window, when set, is posted
// UM_SHELL_FOLDER_CHANGED with the folder's absolute list.
//
// The list follows the folder's changes (QFileSystemWatcher) and keeps the selected row index when it refreshes;
// changes during a fill bring one refresh after it; refreshes are held while a delete runs and allowed again after
// it, whatever its outcome. A rename typed in place renames the file the edit began on, whatever the rows did
// meanwhile. A layout of columns is kept per folder kind (every file-system folder shares one, made at set-up) and
// the sort maps list columns to the layout's column kinds, so hidden columns never shift the sort. UI thread.
#pragma once

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <thread>
#include <unordered_map>
#include <vector>

#include <QtCore/QRegularExpression>

#include "platform/shell/shell_folder.h"
#include "platform/shell/shell_pidl.h"
#include "uiframework/lists/ui_od_list_ctrl.h"
#include "uiframework/shell/shell_context_menu.h"
#include "uiframework/shell/shell_details.h"
#include "uiframework/shell/shell_settings.h"

class CBookmarks;
class CProgressDlg;
class QFileSystemWatcher;
struct CListingGate;

class CIEShellListCtrl : public CUIODListCtrl
{
    Q_OBJECT
public:
    // Content flags.
    static constexpr unsigned kListFolders = 0x1;
    static constexpr unsigned kListFiles = 0x2;
    static constexpr int kColumnCommandFirst = 42000;
    static constexpr int kColumnCommandLast = 42100;
    static constexpr int kRenameDelayMs = 1000;
    // The list's own menu (New Folder, New File, Paste, View).
    static constexpr int kListMenuId = 12254;
    // The codes of the owners' notices.
    static constexpr int kNoticeFolderFilled = 1004;
    static constexpr int kNoticeRowSelected = 1006;
    static constexpr int kNoticeFillBegins = 1009;

    // One row: the folder that listed it, the item in that folder (null for the parent row), its absolute list and
    // its attributes.
    struct CShellRow
    {
        CShellFolderPtr parent;
        CItemIdList item;
        CItemIdList absolute;
        unsigned attributes = 0;
        // From the folder's listing: its size and last-write time (without a listing the folder is asked).
        bool listed = false;
        qint64 size = 0;
        qint64 modified = 0;
        // The texts by column kind, made when first asked for and kept (bit n of `filled`: kind n's text).
        mutable QString texts[4];
        mutable unsigned char filled = 0;
        mutable bool iconSet = false;
    };
    // The rows the worker hands over at once.
    static constexpr std::size_t kFillBatch = 2000;

    // One column of a layout: the shell's column number is its kind; `listColumn` is -1 while it is hidden.
    struct CColumnRecord
    {
        QString name;
        int kind = 0;
        int listColumn = -1;
        int format = 0;
        int width = 150;
        int commandId = 0;
        bool visible = true;
        bool shownByDefault = true;
    };
    using CColumnLayout = std::vector<CColumnRecord>;

    explicit CIEShellListCtrl(QWidget* parent = nullptr);
    ~CIEShellListCtrl() override;

    void InitControl() override;

    // Browsing.
    bool BrowseTo(const CShellFolderPtr& parent, const CItemIdList& item, const CItemIdList& absolute);
    bool BrowseToItemIDList(const CItemIdList& absolute);
    bool BrowseToPath(const QString& path);
    bool GoToSpecialFolder(int csidl);
    bool GoToMyComputer() { return GoToSpecialFolder(shell::CSIDL_DRIVES); }
    bool GoToParentFolder();
    bool GoBack();
    bool GoForward();
    bool OpenFolderItem(int row);
    // The folder a browser view shows; the same as BrowseToPath.
    void ShowFolder(const QString& folder);
    QString GetFolder() const;
    const CItemIdList& GetCurrentFolder() const { return m_currentList; }
    void Refill();
    // A fill is open: its last rows have not come yet (until its first rows come, the old ones stay).
    bool IsFilling() const { return m_fillOpen; }
    // Runs `step` once the fill closes (at once without an open fill).
    void AfterFill(std::function<void()> step);

    // Contents.
    void SetContentFlags(unsigned flags) { m_contentFlags = flags; }
    void SetParentRow(bool on) { m_parentRow = on; }
    // Search mode: the next fills list the files of the folder and of all its sub-folders (folders are searched,
    // not listed), with the search progress window while `progress` is on.
    void SetSearchMode(bool on) { m_searchMode = on; }
    bool IsSearchMode() const { return m_searchMode; }
    void SetSearchProgress(bool on) { m_searchProgress = on; }
    CProgressDlg* GetSearchProgress() const { return m_progress; }
    // Shows the text in the search progress window, or as status text without one; false once Cancel was pressed.
    bool ReportProgress(const QString& text);

    // Owners: the extra window that hears the notices, and the address window that gets the folder after a fill.
    void SetOwnerWindow(win::HWND owner) { m_ownerWindow = owner; }
    void SetAddressWindow(win::HWND address) { m_addressWindow = address; }
    void NotifyOwner(int code, int row, const CItemIdList& value, const QString& text);
    void SetFilter(const QString& filter);
    // The filter dialog on the current filter (or "*.*"); on OK the folder (the current one for a null list) is
    // filled with the new filter, which then goes back to "*.*": a filter holds for one fill.
    bool ShowFilterDialog(const CItemIdList& absolute = {});
    QString GetFilter() const { return m_filter; }
    // Files whose type description is among `types` are left out while `on`.
    void SetExcludedTypes(const QStringList& types, bool on);
    bool PassesFilter(const CShellFolderPtr& folder, const CItemIdList& item) const;
    bool PassesFilterName(const QString& name) const;
    // The row's record; null for a row out of range.
    const CShellRow* GetRow(int row) const;
    int FindRow(const QString& path) const;
    bool GetSelectedPath(QString& path, bool* isFolder = nullptr) const;
    int AddFile(const QString& path);

    // Columns.
    const CColumnLayout* GetColumnLayout() const { return m_layout; }
    QString GetColumnName(int index) const;
    void SetColumnName(int index, const QString& text);
    int GetColumnKind(int listColumn) const;
    // Shows or hides the current layout's column of that command id.
    bool ToggleColumn(int commandId);
    // The columns dialog with the current layout's columns; on OK the list shows the ones checked.
    void ShowColumnsDialog() override;
    // A column's new width is kept in the layout, so every folder of its kind shows it.
    void StoreColumnWidths(int column, win::WPARAM notify) override;

    // History.
    void LoadFolderHistory(int count);
    void SaveFolderHistory();
    QStringList GetFolderHistory() const { return m_history; }

    // Commands.
    QString NewItem(bool folder);
    // The clipboard: the selected files as file URLs with the desktop's copied-files marker ("copy" or "cut");
    // Paste copies them into the folder shown, or moves them when they were cut. Nothing is overwritten.
    bool CopyToClipboard();
    bool Cut();
    int Paste();
    // Paste as links: the files on the clipboard become symbolic links in the folder shown.
    int PasteLink();
    bool RenameFile(const QString& oldPath, const QString& newName);
    void DeleteSelection(bool forGood);
    bool ExecuteItem(int row);
    void EnableChangeWatch(bool on);
    bool IsRefreshEnabled() const { return m_refreshEnabled; }
    void SetThumbnailView();
    using CUIODListCtrl::SetThumbnailView;
    // The thumbnail view: the rows' icons at once, then the pictures' own thumbnails, read on a worker thread
    // (QImageReader, scaled while reading) and handed to the UI thread one by one; HTML pages keep their icon.
    void EnterThumbnailView() override;
    void LeaveThumbnailView() override;
    // Asks the worker to stop after the picture it reads and waits for it.
    void StopThumbnails();
    bool IsExtractingThumbnails() const { return m_thumbThread.joinable() && !m_thumbDone->load(); }

    void Refresh() override;
    const QString* GetCellString(int item, int column, const CBaseUIListCtrlData* record) const override;
    // Every cell has a tip: the row's own (the parent row's), else one line per column.
    bool HasCellToolTip(int column) const override;
    void PaintCell(QPainter& painter, const QRect& rect, int item, int column) override;
    void SortItems(CompareFunction compare, const CUIODListCtrlSortInfo& info, bool regroup) override;

signals:
    // The fill is closed: every row of the folder is in the list, sorted.
    void FillClosed();

public:
    // The base's operations, as the list answers them.
    bool OnCommand(int id) override;
    void OnItemActivate(int item) override;
    void OnBackspace(int item) override;
    void OnSelChanged(int item) override;
    bool OnEndLabelEdit(int item, int column, const QString* text) override;
    bool CanSetCellText(int item, int column, const QString& text) override;
    void ShowContextMenu(int item, int column, const QPoint& global) override;
    bool HasEmptyAreaMenu() const override { return true; }
    void OnBeginLabelEdit(int item, int column) override;
    // The list's own menu at the point.
    void ShowListMenu(const QPoint& global);
    CompareFunction GetCompareFunction() const override;
    bool OnDragEnter(CDD_OleDropTargetInfo& info) override;
    bool OnDragOver(CDD_OleDropTargetInfo& info) override;
    bool OnDrop(CDD_OleDropTargetInfo& info) override;
    win::DWORD CanBeginDrag(const int* items, QMimeData& data) override;

protected:
    win::LRESULT WindowProc(const win::Message& msg) override;
    // A change of the desktop's settings (theme, palette): the shell settings are read again, the icons made
    // afresh and the folder listed again.
    bool event(QEvent* event) override;
    // Alt+Enter shows the selected items' properties (the base list would open them); Delete remembers whether
    // Shift was down when it was pressed.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    static int CompareRows(const CBaseUIListCtrlData* a, const CBaseUIListCtrlData* b,
                           const CUIODListCtrlSortInfo& info);
    bool SetCurrentFolder(const CShellFolderPtr& parent, const CItemIdList& absolute, const CShellFolderPtr& folder);
    bool Populate();
    bool EnumerateFolder();
    void StartListing(unsigned flags);
    void StartSearch(unsigned flags);
    void StopListing();
    void TakeListedBatch(int generation, const QString& folder, std::vector<shell::CListedItem>& batch, bool last,
                         bool ok);
    void ShowSearchProgress();
    void CloseSearchProgress();
    void CancelSearch();
    // Builds the column layout of the file-system folders once, before the first fill.
    void PrepareDriveColumns();
    CColumnLayout MakeColumnLayout(const CShellDetails& details) const;
    void AddParentRow();
    void ClearOldRows();
    const QString& RowText(const CShellRow& row, int kind) const;
    QString HeadingOf(const CColumnRecord& record) const;
    void BuildColumns();
    void InsertColumns();
    int InsertRow(const CShellRow& row);
    QString GetColumnText(const CShellRow& row, int kind) const;
    void BeginFill();
    void EndFill(bool listed = true);
    void StartChangeWatch();
    bool DropTarget(const CDD_OleDropTargetInfo& info, CShellFolderPtr& folder, CItemIdList& item) const;
    QStringList SelectedPaths() const;
    void FillFileData(const QStringList& paths, QMimeData& data, bool cut) const;
    QStringList ClipboardFiles(bool* cut) const;
    int PasteFiles(bool asLinks);
    void SetThumbnailImage(const void* record, const QImage& image);

    CShellPidl m_pidl;
    CShellDetails m_details;
    CShellSettings m_settings;
    CShellContextMenu m_menu;
    CShellFolderPtr m_parentFolder;
    CShellFolderPtr m_folder;
    CItemIdList m_currentList;
    CItemIdList m_previous;
    CItemIdList m_next;
    CItemIdList m_shown;
    std::map<QString, CColumnLayout> m_layouts;
    CColumnLayout* m_layout = nullptr;
    QStringList m_columnNames;
    QString m_filter;
    bool m_filterOnce = false;
    QStringList m_excludedTypes;
    bool m_excludeTypes = false;
    mutable QString m_filterPatternsOf;
    mutable std::vector<QRegularExpression> m_filterPatterns;
    QStringList m_history;
    QString m_initialFolder;
    unsigned m_contentFlags = kListFiles;
    bool m_parentRow = false;
    bool m_refreshEnabled = true;
    bool m_fillOpen = false;
    QFileSystemWatcher* m_watcher;
    int m_fillGeneration = 0;
    int m_reselect = -1;
    std::vector<std::function<void()>> m_afterFill;
    bool m_refreshAfterFill = false;
    bool m_oldRows = false;
    bool m_deleteForGood = false;
    bool m_searchMode = false;
    bool m_searchProgress = true;
    CProgressDlg* m_progress = nullptr;
    win::HWND m_ownerWindow = nullptr;
    win::HWND m_addressWindow = nullptr;
    // The file a rename typed in place is for, and its name when the edit began.
    QString m_editPath;
    QString m_editName;
    // Where each row record sat when last looked for (the thumbnails find their rows by record).
    std::unordered_map<const void*, int> m_rowOfRecord;
    std::thread m_listThread;
    std::shared_ptr<std::atomic<bool>> m_listStop = std::make_shared<std::atomic<bool>>(false);
    std::shared_ptr<CListingGate> m_listGate;
    std::thread m_thumbThread;
    std::shared_ptr<std::atomic<bool>> m_thumbStop = std::make_shared<std::atomic<bool>>(false);
    std::shared_ptr<std::atomic<bool>> m_thumbDone = std::make_shared<std::atomic<bool>>(true);
};
