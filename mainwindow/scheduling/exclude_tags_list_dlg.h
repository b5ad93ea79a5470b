// The exclude list ("Excluded Tags List") in its list control. OK deletes, updates and adds the collected entries
// through the exclude list's record set, in that order.
#pragma once

#include "mainwindow/scheduling/exclude_tags_list_ctrl.h"
#include "mainwindow/scheduling/wish_entries_list_dlg.h"
#include "recording/base_wish_list.h"

class CExcludeTagsListDlg : public CWishEntriesListDlg
{
    Q_OBJECT
public:
    explicit CExcludeTagsListDlg(QWidget* parent = nullptr);

    void ApplyLanguage() override;
    void accept() override;

    CExcludeTagsListCtrl* GetTagsList() const { return m_tagsList; }

    // Owned by the caller; none shows an empty list.
    CBaseWishList<CExcludeTags>* m_entries = nullptr;

protected:
    std::vector<CRecordingWish*> Entries() const override;

private:
    CExcludeTagsListCtrl* m_tagsList;
};
