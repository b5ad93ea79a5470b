// The list dialog shared by the recording wish list and the exclude list: the caller's entries in the derived
// dialog's list control, with New, Edit and Delete. The control collects what changes; the derived dialog's OK
// applies the deleted, edited and added entries in that order; Cancel stores nothing.
#pragma once

#include <vector>

#include "mainwindow/scheduling/wish_entries_list_ctrl.h"
#include "uiframework/base_list_dlg.h"

class CWishEntriesListDlg : public CBaseListDlg
{
    Q_OBJECT
public:
    bool OnInitDialog() override;
    void ApplyLanguage() override;

    CWishEntriesListCtrl* GetListCtrl() const { return m_listCtrl; }

protected:
    // The dialog takes the control and puts it in the list's place.
    CWishEntriesListDlg(CWishEntriesListCtrl* listCtrl, QWidget* parent);

    // The caller's entries, in list order.
    virtual std::vector<CRecordingWish*> Entries() const = 0;

private:
    CWishEntriesListCtrl* m_listCtrl;
};
