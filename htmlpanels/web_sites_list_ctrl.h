// The list of the person's web sites with their icons: in the "Network Websites" dialog it works on copies (only
// OK writes them back), as a view of the main panel on the settings' own list, where a deletion is saved to the
// web-site file at once. A double-click or Enter opens the site (0x8041); in the view the row's menu offers
// Go to Website (the site outside the program, as the main window chooses) and Properties (the entry edited in
// place and saved at once).
#pragma once

#include "core/records/networks.h"
#include "uiframework/base_list_ctrl.h"

class CWebSitesListCtrl : public CBaseListCtrl
{
    Q_OBJECT
public:
    static constexpr int kDefaultIconId = 12283;
    static constexpr win::UINT UM_OPEN_WEB_ADDRESS = 0x8041;
    static constexpr win::UINT UM_REFRESH_NODE = 0x8039;
    static constexpr int kWebSitesNode = 19;
    static constexpr int ID_GO_TO_WEBSITE = 32815;
    static constexpr int ID_PROPERTIES = 33039;

    explicit CWebSitesListCtrl(QWidget* parent = nullptr);
    ~CWebSitesListCtrl() override;

    void InitControl() override;
    void UpdateLanguage() override;
    bool CanDeleteItem(int item) override;
    void OnItemActivate(int item) override;
    bool OnCommand(int id) override;
    void ShowContextMenu(int item, int column, const QPoint& global) override;
    // The navigation tree, told (0x8039) when Properties changed a site.
    void SetNavigationTree(win::HWND tree) { m_tree = tree; }
    // 32815: the selected site with lParam 1.
    void GoToWebsite();
    // 33039: the selected entry edited in place; after OK the row, the tree and the web-site file follow.
    void EditProperties();

    // The sites of `list`: with `copy` copies kept by the list, else the entries themselves.
    void Fill(CNetworks& list, bool copy);
    void SetItem(int row, CNetwork* entry);
    int AddNew(const QString& name, const QString& address);
    int AddSiteItem(CNetwork* entry);
    CNetwork* GetSelectedItemData() const;
    // The row becomes the only selected one (the list selects one row at a time).
    void SelectRow(int row);
    CNetwork* GetEntry(int row) const;
    // Removes the selected entry from the copies (and, with `removeRow`, its row); false without a selection.
    bool DeleteSelected(bool removeRow);
    // Writes the copies to the web-site file when one changed; answers whether it wrote.
    bool SaveIfModified();
    bool IsModified() const { return m_changed; }
    // The copies (copy mode) and the entries added.
    const CNetworks& GetOwnEntries() const { return m_own; }
    // Whether a row shows the entry.
    bool HasEntry(const CNetwork* entry) const;
    void SetModified() { m_changed = true; }
    // The row's picture from the icon file of the Favicons folder (the default picture when it has none).
    void SetRowIcon(int row, const CNetwork& entry);

private:
    CNetworks m_own;
    int m_defaultImage = -1;
    int m_nameColumn = -1;
    int m_addressColumn = -1;
    bool m_changed = false;
    bool m_copyMode = false;
    win::HWND m_tree = nullptr;
};
