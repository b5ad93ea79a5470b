/*
 * Fills the recording wish list's four columns and runs the wish dialog for new and edited rows.
 * The heading table is indexed by column order, so the table, AddEntryColumns and the array in
 * UpdateLanguage must list the columns in the same sequence. Row texts are made from a parsed copy
 * of each wish, with the letters turned into titles by the wish dialog's static lookups.
 */
#include "mainwindow/scheduling/recording_wish_list_ctrl.h"

#include "core/lang/lang_manager.h"
#include "mainwindow/scheduling/recording_wish_dlg.h"

namespace {

// The language key of each heading, and its English text for a language file without it.
constexpr const char* kColumnKeys[][2] = {{"COL_ARTIST", "Artist"},
                                          {"COL_SONG_TITLE", "Song Title"},
                                          {"IDC_LABEL_ACTION_PERFORM", "Action"},
                                          {"IDC_STATIC_HOW_TO_COMPARE", "How To Compare"}};

// The index is not checked; it must be 0 to 3, a row of kColumnKeys.
QString Heading(int index)
{
    const CLangManager& lang = GetLangManager();
    const QString key = QString::fromLatin1(kColumnKeys[index][0]);
    return lang.HasString(key) ? lang.GetString(key) : QString::fromLatin1(kColumnKeys[index][1]);
}

} // namespace

CRecordingWishListCtrl::CRecordingWishListCtrl(QWidget* parent)
    : CWishEntriesListCtrl(kListName, parent)
{
}

void CRecordingWishListCtrl::AddEntryColumns()
{
    m_columnArtist = AddColumn(Heading(0));
    m_columnTitle = AddColumn(Heading(1));
    m_columnAction = AddColumn(Heading(2));
    m_columnCompare = AddColumn(Heading(3));
}

void CRecordingWishListCtrl::UpdateLanguage()
{
    const int columns[] = {m_columnArtist, m_columnTitle, m_columnAction, m_columnCompare};
    for (int i = 0; i < 4; ++i) {
        // Columns not added yet are still -1 and are skipped.
        if (columns[i] >= 0)
            SetHeaderText(columns[i], Heading(i));
    }
}

std::unique_ptr<CRecordingWish> CRecordingWishListCtrl::RunEntryDlg(const CRecordingWish* entry)
{
    CRecordingWishDlg dlg(this);
    // The wish is copied in before exec, since the dialog fills its fields from it. Cancel returns
    // null and leaves the original untouched.
    if (entry)
        dlg.GetWish() = *entry;
    if (dlg.exec() != QDialog::Accepted)
        return nullptr;
    return std::make_unique<CRecordingWish>(dlg.GetWish());
}

// Refused only when a shown wish would already record or activate exactly this song.
bool CRecordingWishListCtrl::IsListed(const CRecordingWish& entry) const
{
    return MatchesShownEntry(entry, true);
}

void CRecordingWishListCtrl::SetRowTexts(int row, const CRecordingWish& entry)
{
    // Parsing needs a wish it can change, and the entry is const. ParseArtist also has to come
    // before the action and comparison cells, which read the letters it sets on the copy.
    CRecordingWish parsed = entry;
    SetCellText(row, m_columnArtist, parsed.ParseArtist());
    SetCellText(row, m_columnTitle, entry.m_songTitle);
    SetCellText(row, m_columnAction, CRecordingWishDlg::GetActionTitle(parsed.m_action));
    SetCellText(row, m_columnCompare, CRecordingWishDlg::GetCompareTitle(parsed.m_compareMode));
}
