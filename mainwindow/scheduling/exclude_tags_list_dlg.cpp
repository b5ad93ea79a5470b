#include "mainwindow/scheduling/exclude_tags_list_dlg.h"

#include <QtWidgets/QTreeWidget>

#include "core/lang/lang_manager.h"
#include "mainwindow/scheduling/exclude_tags_dlg.h"
#include "recording/wish_matcher.h"
#include "stations/exclude_list_record_set.h"
#include "uiframework/lang_widgets.h"

CExcludeTagsListDlg::CExcludeTagsListDlg(QWidget* parent)
    : CWishEntriesListDlg(parent)
{
    setWindowTitle(QStringLiteral("Excluded Tags List"));
    GetList()->setColumnCount(ColCount);
    GetList()->setHeaderLabels({QStringLiteral("Artist"), QStringLiteral("Song Title")});
}

void CExcludeTagsListDlg::ApplyLanguage()
{
    CWishEntriesListDlg::ApplyLanguage();
    const CLangManager& lang = GetLangManager();
    QTreeWidgetItem* header = GetList()->headerItem();
    if (lang.HasString(QStringLiteral("COL_ARTIST")))
        header->setText(ColArtist, lang.GetString(QStringLiteral("COL_ARTIST")));
    if (lang.HasString(QStringLiteral("COL_SONG_TITLE")))
        header->setText(ColTitle, lang.GetString(QStringLiteral("COL_SONG_TITLE")));
    SetWindowText(lang, this, QStringLiteral("L_TITLE_EXCLUDED_TAGS_LIST"));
}

std::vector<CRecordingWish*> CExcludeTagsListDlg::Entries() const
{
    std::vector<CRecordingWish*> entries;
    if (m_entries) {
        for (const auto& entry : *m_entries)
            entries.push_back(entry.get());
    }
    return entries;
}

std::unique_ptr<CRecordingWish> CExcludeTagsListDlg::RunEntryDlg(const CRecordingWish* entry)
{
    CExcludeTagsDlg dlg(this);
    if (entry)
        dlg.GetEntry() = static_cast<const CExcludeTags&>(*entry);
    if (dlg.exec() != QDialog::Accepted)
        return nullptr;
    return std::make_unique<CExcludeTags>(dlg.GetEntry());
}

bool CExcludeTagsListDlg::IsListed(const CRecordingWish& entry)
{
    const CWishPatterns patterns = CWishMatcher::PatternsOf(entry);
    CWishMatcher matcher;
    for (const CRecordingWish* shown : ShownEntries()) {
        if (matcher.Matches(*shown, patterns.artist, patterns.title, false))
            return true;
    }
    return false;
}

void CExcludeTagsListDlg::SetRowTexts(QTreeWidgetItem* item, const CRecordingWish& entry) const
{
    item->setText(ColArtist, entry.GetArtist());
    item->setText(ColTitle, entry.m_songTitle);
}

void CExcludeTagsListDlg::accept()
{
    CExcludeListRecordSet set;
    for (CRecordingWish* entry : m_deleted)
        set.DeleteExcludeTag(static_cast<CExcludeTags*>(entry));
    for (CRecordingWish* entry : m_edited)
        set.UpdateExcludeTag(static_cast<CExcludeTags*>(entry));
    for (const auto& entry : m_added)
        set.AddExcludeTag(static_cast<CExcludeTags*>(entry.get()));
    CWishEntriesListDlg::accept();
}
