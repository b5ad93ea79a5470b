/*
 * Shows the caller's wishes in the list control and saves the collected changes on OK. Edits stay
 * in the control's three collections until accept passes them to the record set, and only then
 * does the base class finish the dialog.
 */
#include "mainwindow/scheduling/recording_wish_list_dlg.h"

#include "core/lang/lang_manager.h"
#include "stations/recording_wish_list_record_set.h"
#include "uiframework/lang_widgets.h"

CRecordingWishListDlg::CRecordingWishListDlg(QWidget* parent)
    : CWishEntriesListDlg(new CRecordingWishListCtrl, parent)
    , m_wishList(static_cast<CRecordingWishListCtrl*>(GetListCtrl()))
{
    setWindowTitle(QStringLiteral("Recording Watch List"));
}

void CRecordingWishListDlg::ApplyLanguage()
{
    CWishEntriesListDlg::ApplyLanguage();
    SetWindowText(GetLangManager(), this, QStringLiteral("L_TITLE_RECORDING_WATCH_LIST"));
}

// Hands out plain pointers to wishes that the caller's list still owns; without a list the result
// is empty.
std::vector<CRecordingWish*> CRecordingWishListDlg::Entries() const
{
    std::vector<CRecordingWish*> entries;
    if (m_wishes) {
        for (const auto& wish : *m_wishes)
            entries.push_back(wish.get());
    }
    return entries;
}

void CRecordingWishListDlg::accept()
{
    CRecordingWishListRecordSet set;
    for (CRecordingWish* wish : m_wishList->m_deleted)
        set.DeleteWish(wish);
    for (CRecordingWish* wish : m_wishList->m_edited)
        set.UpdateWish(wish);
    // Added wishes are held by smart pointers in the control, so the record set only borrows them
    // here.
    for (const auto& wish : m_wishList->m_added)
        set.AddWish(wish.get(), true);
    CWishEntriesListDlg::accept();
}
