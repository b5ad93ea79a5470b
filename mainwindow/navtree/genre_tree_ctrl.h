// The navigation tree on the left of the main panel: the catalogue by genre, network, region, country and state,
// presets, TV, favourite folders, history, recordings, web sites, plug-ins and saved searches. Every node carries a
// kind (nav_tree_constants.h). Rebuild makes the fixed skeleton; every other node is read from the catalogue, the
// lists and the settings on its parent's first expansion, and a failed read leaves the parent closed, to be read
// again on the next try.
//
// The tree never fills a station list: a selection posts UM_SHOW_VIEW to the parent with the node's text as the
// message's value (a copy, so two quick selections each carry their own text) and the kind in lParam. The
// parent answers for the view. A station record dropped on Favorites or a favourite folder goes to the stations
// list as UM_ADD_FAVORITE, one message per record. UI thread only.
//
// Flag icons enter the image list once per country; a refreshed fixed node comes back where it was.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <vector>

#include <QtCore/QString>

#include "mainwindow/navtree/nav_tree_constants.h"
#include "uiframework/lists/ui_tree_ctrl.h"

class CAppSettings;
class CSearchDlg;
class CSearchItem;
class CTVStation;
class QMenu;

namespace COUNTRIES {
class CCountryCodesFile;
}

namespace effects {
class CPluginHost;
}

// The item data of every node.
class CTreeItemData
{
public:
    explicit CTreeItemData(int kind, CSearchItem* search = nullptr)
        : m_kind(kind)
        , m_search(search)
    {
    }
    virtual ~CTreeItemData() = default;

    int m_kind;
    // The saved search of a Keywords child; owned by the tree's search store.
    CSearchItem* m_search;
    // Read on its first expansion.
    bool m_filled = false;
};

class CGenreTreeCtrl : public CUITreeCtrl
{
public:
    explicit CGenreTreeCtrl(QWidget* parent = nullptr);
    ~CGenreTreeCtrl() override;

    // What the tree reads besides the catalogue; each has a default (the program's settings, the shipped country
    // list, no plug-ins). Set before InitControl.
    void SetSettings(CAppSettings* settings) { m_settings = settings; }
    void SetCountries(COUNTRIES::CCountryCodesFile* countries) { m_countries = countries; }
    void SetPluginHost(effects::CPluginHost* host) { m_pluginHost = host; }
    // Told after a plug-in command of the tree chose or dropped a plug-in: the reason when the plug-in was
    // refused, else empty.
    void SetPluginsChangedHandler(std::function<void(const QString& refusal)> handler)
    {
        m_pluginsChanged = std::move(handler);
    }
    // Where UM_ADD_FAVORITE goes (the main panel's stations list); the parent until set.
    void SetStationsList(win::HWND list) { m_stationsList = list; }

    void InitControl() override;
    HTREEITEM InsertNode(HTREEITEM parent, const QString& text, int kind, HTREEITEM after = TVI_LAST, int image = -1,
                         bool children = false, CSearchItem* search = nullptr);
    void UpdateLanguage() override;
    std::unique_ptr<CUIListCtrlData> CreateItemRecord(void* userData, HTREEITEM parent) override;
    int OnItemExpand(HTREEITEM item, bool expanded) override;
    void OnItemActivate(HTREEITEM item) override;
    void OnSelChanged(HTREEITEM item, void* userData) override;
    bool OnDropData(CDD_OleDropTargetInfo& info) override;
    bool OnDragOverData(CDD_OleDropTargetInfo& info) override;
    bool ConfirmDelete(HTREEITEM item) override;
    void ShowContextMenu(HTREEITEM item, const QPoint& global) override;
    void RefreshItem(HTREEITEM item) override;

    virtual void Rebuild();
    // Deletes and makes again one fixed node (Favorites 18, TV 53, Keywords 62) at its place, expanded; any other
    // kind rebuilds the tree.
    void RefreshNode(HTREEITEM item, int kind);
    void RefreshFavoriteFolders(bool onlyIfFilled);
    void RefreshWebSites();
    void SelectFavorites();
    bool SelectParentOfSelection();
    // Runs a command on the command's node (the context menu's, else the selected one); false when the tree has no
    // such command or no node.
    bool OnCommand(int commandId);

    CTreeItemData* GetNodeData(HTREEITEM item) const;
    int GetNodeKind(HTREEITEM item) const;
    // The flag of the country in the image list (added on its first use); -1 for a country without flag.
    int GetFlagImage(const QString& country);
    // 0 when the children were read (or the kind has none), 1 when a read failed.
    virtual int FillChildren(HTREEITEM item);

    HTREEITEM GetFixedNode(int kind) const;
    // The text sent with the last view request.
    const QString& GetSelectedText() const { return m_text; }
    CSearchDlg& GetSearchDlg();
    // The menu resource of a node's context menu.
    static int GetItemMenuId(int kind);
    // Sets a context menu's items for the node before it shows: the plug-in menu offers Start for a plug-in that
    // is not the running one, Stop and Configure for the running one.
    void InitMenuPopup(QMenu& menu, HTREEITEM item);

protected:
    win::LRESULT WindowProc(const win::Message& msg) override;

    // A line of text from the person; false when cancelled. A window of its own; tests answer here.
    virtual bool AskText(const QString& caption, const QString& label, QString& text);
    virtual int Ask(const QString& text, bool withCancel);
    virtual void ShowMessage(const QString& text);
    // A new TV station filled in by the person in the new-TV-station dialog; false when cancelled.
    virtual bool EditNewTVStation(CTVStation& station);
    // The web-site list edited and saved to its file by the person ("Network Websites"); false when cancelled.
    virtual bool EditWebSiteList();
    // The stations database folder as the database properties offer it; false when cancelled.
    virtual bool EditDatabaseFolder(QString& folder);
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ShowView(const QString& text, int kind, bool post);
    HTREEITEM InsertFixed(HTREEITEM parent, int kind, HTREEITEM after = TVI_LAST);
    QString FixedLabel(int kind) const;
    int FixedIcon(int kind) const;
    bool FixedHasChildren(int kind) const;
    int Icon(int resourceId);
    int FillRegions(HTREEITEM item, int childKind);
    int FillRegion(HTREEITEM item);
    int FillTVRegion(HTREEITEM item);
    int FillGenres(HTREEITEM item);
    int FillTVGenres(HTREEITEM item);
    int FillTVGenre(HTREEITEM item);
    int FillTVStates(HTREEITEM item);
    void FillWebSites(HTREEITEM item);
    void FillRecordingFolders(HTREEITEM item);
    void FillDspPlugins(HTREEITEM item);
    void FillVisPlugins(HTREEITEM item);
    void FillKeywords(HTREEITEM item);
    void ClearChildren(HTREEITEM item);
    COUNTRIES::CCountryCodesFile& Countries();
    CAppSettings& Settings();

    void PlayRandomStation(HTREEITEM item);
    void RenameNode(HTREEITEM item);
    void NewFavoriteFolder(HTREEITEM item);
    void RenameFavoriteFolder(HTREEITEM item);
    void DeleteFavoriteFolder(HTREEITEM item);
    void ClearHistory(HTREEITEM item);
    void AddRecordingsToPlaylist(HTREEITEM item);
    // Start, Stop and Configure of a DSP (kind 14) or visualisation (kind 13) plug-in's node.
    void PluginCommand(HTREEITEM item, int commandId);
    // The node's plug-in is the current one of its kind.
    bool IsCurrentPlugin(HTREEITEM item) const;
    // `dropped`: an address or file dropped on Web Sites, offered as name and address.
    void NewWebSite(HTREEITEM item, const QString& dropped);
    void EditWebSite(HTREEITEM item);
    void EditSavedSearch(HTREEITEM item);
    void DeleteSavedSearch(HTREEITEM item);
    void OpenWebSite(HTREEITEM item);
    void SendFavorite(const QString& folder, bool noFolder, const QString& stationId);
    void AddNewTVStation(HTREEITEM item);
    // A node for the new station's country under `item`, unless the country has one already.
    void InsertNewTVCountry(HTREEITEM item, const QString& country);
    void EditWebSites();
    void EditDatabaseLocation();

    CAppSettings* m_settings = nullptr;
    COUNTRIES::CCountryCodesFile* m_countries = nullptr;
    std::unique_ptr<COUNTRIES::CCountryCodesFile> m_ownCountries;
    effects::CPluginHost* m_pluginHost = nullptr;
    std::function<void(const QString&)> m_pluginsChanged;
    win::HWND m_stationsList = nullptr;
    std::unique_ptr<CSearchDlg> m_searchDlg;
    std::map<int, HTREEITEM> m_fixed;
    // Image index of each country's flag; -1 for a country looked up without one.
    std::map<QString, int> m_flagImages;
    std::map<QString, HTREEITEM> m_tvCountries;
    HTREEITEM m_startedDsp = nullptr;
    // The node whose context menu is about to show.
    HTREEITEM m_menuItem = nullptr;
    QString m_text;
};
