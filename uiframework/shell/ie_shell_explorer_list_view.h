// A view that shows one folder the way a file manager does and acts as the browser of the folder view it hosts:
// it goes into folders, up and to typed paths, keeps a view mode per folder, can restrict the files shown to name
// patterns, tells its parents when the folder changes (UM_FOLDER_CHANGED with the display path) and offers the
// verbs, the rename and the selection of the hosted list.
//
// The hosted folder view is ours: a details tree (view mode 4) or an icon or list view (modes 1-3, 5, 6) over
// CShellItemModel, made anew at each navigation; the old one hands its state ("%u", the header state) to the
// profile before it goes. A folder's view mode is kept under "%u_fs", the defaults under "settings" (section
// ExplorerStreams of the program's profile; the number is HashString of the folder's parsing name).
//
// Keys: Enter and double-click the default command (folders are browsed into, documents opened by the desktop,
// programs never run), Backspace up, F2 rename (the name without its extension selected), Delete to the trash
// (Shift: for good, after a question), Alt+Enter properties, F5 refresh. The pending list operations run when the
// folder has been read. With the person's shell setting that hides extensions, files show without theirs and a
// rename keeps it.
//
// As a view of a document (CUIDocument) it follows the folder a shell tree view there selects (hint 1001). UI
// thread.
#pragma once

#include <functional>
#include <memory>

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include "uiframework/shell/shell_browser_impl.h"
#include "uiframework/shell/ui_document.h"

class CBookmarks;
class CShellContextMenu;
class CShellItemModel;
class QAbstractItemView;
class QMenu;
class QVBoxLayout;

struct FOLDERSETTINGS
{
    unsigned ViewMode = 0;
    unsigned fFlags = 0;
    bool operator==(const FOLDERSETTINGS&) const = default;
};

class CIEShellExplorerListView : public CUIView, public IShellBrowserImpl
{
    Q_OBJECT
public:
    explicit CIEShellExplorerListView(QWidget* parent = nullptr);
    ~CIEShellExplorerListView() override;

    // What the window's creation does: the status bar asked, the settings key made, and (with the option on)
    // Computer shown. Called once by the constructor's owner after the options are set.
    void Create();

    // Browsing. A null path (or list) shows Computer; a path that does not parse does nothing.
    bool BrowseToPath(const QString& path);
    bool BrowseToItemIDList(const CItemIdList& absolute);
    bool BrowseToSpecialFolder(int csidl);
    bool BrowseToMyComputer();
    virtual void Refresh();
    virtual void GoUp();
    bool BrowseTo(const CShellFolderPtr& parent, const CItemIdList& list, bool bind) override;

    // The first selected item's parsing name (empty when none) and whether it is browsed into.
    bool GetSelectedPath(QString& path, bool* isFolder = nullptr) const;
    virtual bool IsFolderPath(const QString& path) const;
    const CItemIdList& GetCurrentFolder() const { return m_current; }
    QString GetDisplayPath() const { return m_displayPath; }
    CShellFolderPtr GetShownFolder() const { return m_folder; }

    // Verbs on the selection ("open", "delete", "properties", "rename"); false when nothing happened.
    bool InvokeVerbOnSelection(const QString& verb);
    bool IsEditingLabel();

    // The view mode (FVM_*) of the hosted view; changing it keeps it for the shown folder.
    unsigned GetViewMode() const { return m_settings.ViewMode; }
    void SetViewMode(unsigned mode);
    QAbstractItemView* GetListWindow() const { return m_view; }
    CShellItemModel* GetModel() const { return m_model; }

    // Options.
    void SetEmbeddedMode(bool on) { m_embedded = on; }
    void SetBrowseOnCreate(bool on) { m_browseOnCreate = on; }
    void SetFilter(const QString& filter) { m_filter = filter; }
    QString GetFilter() const { return m_filter; }
    void SetOwnerWindow(win::HWND owner) { m_owner = owner; }
    void SetForcedSettings(const FOLDERSETTINGS& settings) { m_forced = settings; }
    void SetExtraFolderFlags(unsigned flags) { m_extraFlags = flags; }
    bool AreFolderSettingsDisabled() const { return m_settingsDisabled; }
    // The owner's items that lead the item menu (the explorer's Play).
    void SetOwnerMenuItems(std::function<void(QMenu&)> add) { m_ownerMenuItems = std::move(add); }

    // Folder settings in the profile.
    bool LoadFolderSettings(FOLDERSETTINGS& settings) const;
    bool SaveFolderSettings(const FOLDERSETTINGS& settings) const;
    FOLDERSETTINGS LoadDefaultFolderSettings() const;
    bool SaveDefaultFolderSettings(const FOLDERSETTINGS& settings) const;
    // The profile entry of a folder's values ("%u": its number).
    static QString FolderKey(const QString& parsingName);

    // List operations (the bits of shell_constants.h); 0 means the defaults.
    void ScheduleListOperations(unsigned mask, bool force) override;
    int GetItemCount() const { return m_itemCount; }

    virtual QString GetControlName() const;

    // Hint 1001 of the document: browses to the folder of the CRefreshShellFolder (its list, else its path).
    void OnUpdate(CUIView* sender, win::WPARAM hint, void* object) override;

signals:
    void FolderChanged(const QString& displayPath);

protected:
    win::LRESULT WindowProc(const win::Message& msg) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    bool OpenViewStateStream(unsigned mode, QString& entry) override;
    bool ExecuteItem(const CItemIdList& absolute) override;
    bool NotifyDefaultCommand() override;
    void NotifySelectionChanged() override;
    win::HWND GetBrowserWindow() const override { return GetSafeHwnd(); }
    QAbstractItemView* GetActiveView() const override { return m_view; }
    bool GetSelectedItems(std::vector<CItemIdList>& items, CShellFolderPtr& folder) const override;

    virtual void ApplyListOperations();
    virtual void SelectLabelName();
    virtual void NotifyPathChanged(const QString& displayPath);
    virtual QString FixVirtualFolderName(const CShellFolderPtr& folder) const;
    void CollectFilteredFiles(const CShellFolder& folder, const QString& filter);

private:
    QAbstractItemView* CreateViewWindow(unsigned viewMode);
    void SaveViewState(QAbstractItemView* view, const CItemIdList& folder) const;
    void RestoreViewState(QAbstractItemView* view) const;
    void ShowItemMenu(const QPoint& globalPos);
    void ShowBackgroundMenu(const QPoint& globalPos);
    bool RunOwnVerb(int verb, const QStringList& paths);
    QStringList SelectedPaths() const;
    void StartLabelEdit(const QModelIndex& index);
    void DeleteSelection(bool forGood);
    void ShowSelectionProperties();
    QString RenameItem(const QString& path, const QString& newName);

    CShellItemModel* m_model;
    QPointer<QAbstractItemView> m_view;
    QVBoxLayout* m_layout;
    std::unique_ptr<CShellContextMenu> m_menu;
    std::unique_ptr<CBookmarks> m_bookmarks;
    std::function<void(QMenu&)> m_ownerMenuItems;

    CShellFolderPtr m_parentFolder;
    CShellFolderPtr m_folder;
    CItemIdList m_current;
    CItemIdList m_shownFolder;
    QString m_selectAfter;
    QString m_selectName;
    QString m_filter = QStringLiteral("*.*");
    QString m_filterInForce;
    QString m_displayPath;
    win::HWND m_owner = nullptr;

    FOLDERSETTINGS m_settings;
    FOLDERSETTINGS m_defaults;
    FOLDERSETTINGS m_forced;
    unsigned m_extraFlags = 0;

    unsigned m_pendingOps = 0;
    int m_itemCount = -1;
    int m_firstSelected = -1;
    bool m_selectFirstPending = false;
    bool m_stylesApplied = false;
    bool m_labelEditing = false;

    bool m_fullRowSelect = true;
    bool m_gridLines = false;
    bool m_browseOnCreate = true;
    bool m_resetFilter = false;
    bool m_embedded = false;
    bool m_settingsDisabled = false;
};
