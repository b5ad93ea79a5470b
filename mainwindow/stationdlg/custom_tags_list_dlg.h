// Every station's custom tag format, edited in one list: Edit and Delete change the list only; OK deletes, then
// updates, then inserts in the StationExtra table (every value bound); Cancel stores nothing. New formats are made
// per station from its menu, so New is disabled. UI thread only.
#pragma once

#include <vector>

#include "stations/station_extra.h"
#include "uiframework/base_list_dlg.h"

class CCustomTagsListCtrl;

class CCustomTagsListDlg : public CBaseListDlg
{
    Q_OBJECT
public:
    // `extras`: the caller's records (not owned), edited in place.
    explicit CCustomTagsListDlg(std::vector<CStationExtra*> extras, QWidget* parent = nullptr);

    bool OnInitDialog() override;
    void ApplyLanguage() override;
    void accept() override;

    CCustomTagsListCtrl* GetListCtrl() const { return m_listCtrl; }

private:
    std::vector<CStationExtra*> m_extras;
    CCustomTagsListCtrl* m_listCtrl;
};
