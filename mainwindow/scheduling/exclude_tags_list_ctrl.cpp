/*
 * Supplies the exclude list's columns, row texts and entry dialog to the shared wish-entries list
 * control. Headings go through one lookup, both when columns are added and when the language
 * changes.
 */
#include "mainwindow/scheduling/exclude_tags_list_ctrl.h"

#include "core/lang/lang_manager.h"
#include "mainwindow/scheduling/exclude_tags_dlg.h"

namespace {

// The heading of a language key; its English text for a language file without it.
QString Text(const char* key, const char* english)
{
    const CLangManager& lang = GetLangManager();
    return lang.HasString(QString::fromLatin1(key)) ? lang.GetString(QString::fromLatin1(key))
                                                    : QString::fromLatin1(english);
}

} // namespace

CExcludeTagsListCtrl::CExcludeTagsListCtrl(QWidget* parent)
    : CWishEntriesListCtrl(kListName, parent)
{
}

void CExcludeTagsListCtrl::AddEntryColumns()
{
    m_columnArtist = AddColumn(Text("COL_ARTIST", "Artist"));
    m_columnTitle = AddColumn(Text("COL_SONG_TITLE", "Song Title"));
}

void CExcludeTagsListCtrl::UpdateLanguage()
{
    // The index stays -1 until AddEntryColumns has run, so a language change before then skips the
    // column.
    if (m_columnArtist >= 0)
        SetHeaderText(m_columnArtist, Text("COL_ARTIST", "Artist"));
    if (m_columnTitle >= 0)
        SetHeaderText(m_columnTitle, Text("COL_SONG_TITLE", "Song Title"));
}

std::unique_ptr<CRecordingWish> CExcludeTagsListCtrl::RunEntryDlg(const CRecordingWish* entry)
{
    CExcludeTagsDlg dlg(this);
    // The dialog edits a copy, so Cancel leaves the listed entry as it was. A null entry starts a
    // blank one.
    if (entry)
        dlg.GetEntry() = static_cast<const CExcludeTags&>(*entry);
    if (dlg.exec() != QDialog::Accepted)
        return nullptr;
    // Building a CExcludeTags, not the base type, keeps the casts in the list dialog's accept
    // valid.
    return std::make_unique<CExcludeTags>(dlg.GetEntry());
}

bool CExcludeTagsListCtrl::IsListed(const CRecordingWish& entry) const
{
    return MatchesShownEntry(entry, false);
}

void CExcludeTagsListCtrl::SetRowTexts(int row, const CRecordingWish& entry)
{
    SetCellText(row, m_columnArtist, entry.GetArtist());
    SetCellText(row, m_columnTitle, entry.m_songTitle);
}
