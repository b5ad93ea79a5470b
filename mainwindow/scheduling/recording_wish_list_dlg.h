// The recording wish list ("Recording Watch List"): artist, title, action and comparison of every wish. OK
// deletes, updates and adds the collected entries through the wish list's record set, in that order.
#pragma once

#include "mainwindow/scheduling/wish_entries_list_dlg.h"
#include "recording/base_wish_list.h"

class CRecordingWishListDlg : public CWishEntriesListDlg
{
    Q_OBJECT
public:
    enum Column { ColArtist, ColTitle, ColAction, ColCompare, ColCount };

    explicit CRecordingWishListDlg(QWidget* parent = nullptr);

    void ApplyLanguage() override;
    void accept() override;

    // Owned by the caller; none shows an empty list.
    CBaseWishList<CRecordingWish>* m_wishes = nullptr;

protected:
    std::vector<CRecordingWish*> Entries() const override;
    std::unique_ptr<CRecordingWish> RunEntryDlg(const CRecordingWish* entry) override;
    bool IsListed(const CRecordingWish& entry) override;
    void SetRowTexts(QTreeWidgetItem* item, const CRecordingWish& entry) const override;
    bool SizeToContents(int column, bool anyFilled) const override;
};
