// The recording wish list ("Recording Watch List") in its list control. OK deletes, updates and adds the
// collected entries through the wish list's record set, in that order.
#pragma once

#include "mainwindow/scheduling/recording_wish_list_ctrl.h"
#include "mainwindow/scheduling/wish_entries_list_dlg.h"
#include "recording/base_wish_list.h"

class CRecordingWishListDlg : public CWishEntriesListDlg
{
    Q_OBJECT
public:
    explicit CRecordingWishListDlg(QWidget* parent = nullptr);

    void ApplyLanguage() override;
    void accept() override;

    CRecordingWishListCtrl* GetWishList() const { return m_wishList; }

    // Owned by the caller; none shows an empty list.
    CBaseWishList<CRecordingWish>* m_wishes = nullptr;

protected:
    std::vector<CRecordingWish*> Entries() const override;

private:
    CRecordingWishListCtrl* m_wishList;
};
