// The favourites organiser: the folder tree beside the stations of the chosen folder, with buttons that make,
// delete and rename folders and take a station out of the favourites; stations are dragged from the list onto a
// folder, several at once. Any button sets the changed flag (the caller then rebuilds its favourites), whether or
// not something changed. Placement is kept in the profile section "CFavoritesDlg". UI thread only.
#pragma once

#include "uiframework/base_dlg.h"

class QPushButton;
class CFavoritesTreeCtrl;
class CFavoritesListCtrl;

class CFavoritesDlg : public CBaseDlg
{
    Q_OBJECT
public:
    static constexpr int kTemplateId = 287;
    static constexpr int kTreeId = 1326;
    static constexpr int kListId = 1327;
    static constexpr int kNewFolderId = 1328;
    static constexpr int kDeleteFolderId = 1331;
    static constexpr int kDeleteStationId = 1329;
    static constexpr int kRenameFolderId = 1330;

    explicit CFavoritesDlg(QWidget* parent = nullptr);
    ~CFavoritesDlg() override;

    bool OnInitDialog() override;
    void ApplyLanguage() override;

    CFavoritesTreeCtrl* GetTree() const { return m_tree; }
    CFavoritesListCtrl* GetList() const { return m_list; }
    QPushButton* GetButton(int id) const;
    bool m_changed = false;

protected:
    win::LRESULT WindowProc(const win::Message& msg) override;

private:
    void ShowFolder(const QString& folder);

    CFavoritesTreeCtrl* m_tree = nullptr;
    CFavoritesListCtrl* m_list = nullptr;
};
