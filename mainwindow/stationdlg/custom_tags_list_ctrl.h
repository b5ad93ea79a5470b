// Every station's custom tag format in one list: station name and format per row, the record as the row's data
// (never owned by the row). Nothing is stored while the list is edited: Edit and Delete collect the edited and
// deleted records for the dialog's OK, which applies deletes, then updates, then inserts. UI thread only.
#pragma once

#include <memory>
#include <vector>

#include "stations/station_extra.h"
#include "uiframework/base_list_ctrl.h"

class CCustomTagsListCtrl : public CBaseListCtrl
{
    Q_OBJECT
public:
    static constexpr int kRowIcon = 186;
    static constexpr int kListId = 1093;

    explicit CCustomTagsListCtrl(QWidget* parent = nullptr);
    ~CCustomTagsListCtrl() override;

    void InitControl() override;
    void UpdateLanguage() override;
    void OnItemActivate(int item) override;

    void Fill(const std::vector<CStationExtra*>& extras);
    void SetItemTexts(int row, CStationExtra* extra);
    // A new format from an empty tag dialog, added to the added list.
    void NewExtra();
    // The selected row when `row` is -1.
    void EditExtra(int row = -1);
    void DeleteExtra(int row = -1);
    CStationExtra* GetExtra(int row) const;

    std::vector<CStationExtra*> m_deleted;
    std::vector<CStationExtra*> m_edited;
    std::vector<std::unique_ptr<CStationExtra>> m_added;

private:
    int m_image = -1;
    int m_columnName = -1;
    int m_columnFormat = -1;
};
