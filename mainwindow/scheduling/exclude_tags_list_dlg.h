// The exclude list ("Excluded Tags List"): artist and title of every entry. OK deletes, updates and adds the
// collected entries through the exclude list's record set, in that order.
#pragma once

#include "mainwindow/scheduling/wish_entries_list_dlg.h"
#include "recording/base_wish_list.h"

class CExcludeTagsListDlg : public CWishEntriesListDlg
{
    Q_OBJECT
public:
    enum Column { ColArtist, ColTitle, ColCount };

    explicit CExcludeTagsListDlg(QWidget* parent = nullptr);

    void ApplyLanguage() override;
    void accept() override;

    // Owned by the caller; none shows an empty list.
    CBaseWishList<CExcludeTags>* m_entries = nullptr;

protected:
    std::vector<CRecordingWish*> Entries() const override;
    std::unique_ptr<CRecordingWish> RunEntryDlg(const CRecordingWish* entry) override;
    // A shown entry already excludes a song with the entry's artist and title (its own comparison).
    bool IsListed(const CRecordingWish& entry) override;
    void SetRowTexts(QTreeWidgetItem* item, const CRecordingWish& entry) const override;
};
