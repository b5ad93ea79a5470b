/*
 * Shows the caller's exclude entries in the list control and writes the changes to the record set
 * on OK. The control collects deleted, edited and added entries while the dialog is open, and
 * accept works through them before the base class closes it.
 */
#include "mainwindow/scheduling/exclude_tags_list_dlg.h"

#include "core/lang/lang_manager.h"
#include "stations/exclude_list_record_set.h"
#include "uiframework/lang_widgets.h"

// The base class is constructed first, so GetListCtrl can already return the control made here,
// and the cast matches its real type.
CExcludeTagsListDlg::CExcludeTagsListDlg(QWidget* parent)
    : CWishEntriesListDlg(new CExcludeTagsListCtrl, parent)
    , m_tagsList(static_cast<CExcludeTagsListCtrl*>(GetListCtrl()))
{
    setWindowTitle(QStringLiteral("Excluded Tags List"));
}

void CExcludeTagsListDlg::ApplyLanguage()
{
    CWishEntriesListDlg::ApplyLanguage();
    SetWindowText(GetLangManager(), this, QStringLiteral("L_TITLE_EXCLUDED_TAGS_LIST"));
}

std::vector<CRecordingWish*> CExcludeTagsListDlg::Entries() const
{
    // These are borrowed pointers; m_entries keeps ownership.
    std::vector<CRecordingWish*> entries;
    if (m_entries) {
        for (const auto& entry : *m_entries)
            entries.push_back(entry.get());
    }
    return entries;
}

void CExcludeTagsListDlg::accept()
{
    CExcludeListRecordSet set;
    for (CRecordingWish* entry : m_tagsList->m_deleted)
        set.DeleteExcludeTag(static_cast<CExcludeTags*>(entry));
    for (CRecordingWish* entry : m_tagsList->m_edited)
        set.UpdateExcludeTag(static_cast<CExcludeTags*>(entry));
    for (const auto& entry : m_tagsList->m_added)
        set.AddExcludeTag(static_cast<CExcludeTags*>(entry.get()));
    CWishEntriesListDlg::accept();
}
