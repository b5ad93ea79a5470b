#include "mainwindow/scheduling/recording_wish_list_dlg.h"

#include <QtWidgets/QTreeWidget>

#include "core/lang/lang_manager.h"
#include "mainwindow/scheduling/recording_wish_dlg.h"
#include "recording/wish_matcher.h"
#include "stations/recording_wish_list_record_set.h"
#include "uiframework/lang_widgets.h"

CRecordingWishListDlg::CRecordingWishListDlg(QWidget* parent)
    : CWishEntriesListDlg(parent)
{
    setWindowTitle(QStringLiteral("Recording Watch List"));
    GetList()->setColumnCount(ColCount);
    GetList()->setHeaderLabels({QStringLiteral("Artist"), QStringLiteral("Song Title"), QStringLiteral("Action"),
                                QStringLiteral("How To Compare")});
}

void CRecordingWishListDlg::ApplyLanguage()
{
    CWishEntriesListDlg::ApplyLanguage();
    const CLangManager& lang = GetLangManager();
    const char* const keys[] = {"COL_ARTIST", "COL_SONG_TITLE", "IDC_LABEL_ACTION_PERFORM",
                                "IDC_STATIC_HOW_TO_COMPARE"};
    QTreeWidgetItem* header = GetList()->headerItem();
    for (int column = 0; column < ColCount; ++column) {
        const QString key = QString::fromLatin1(keys[column]);
        if (lang.HasString(key))
            header->setText(column, lang.GetString(key));
    }
    SetWindowText(lang, this, QStringLiteral("L_TITLE_RECORDING_WATCH_LIST"));
}

std::vector<CRecordingWish*> CRecordingWishListDlg::Entries() const
{
    std::vector<CRecordingWish*> entries;
    if (m_wishes) {
        for (const auto& wish : *m_wishes)
            entries.push_back(wish.get());
    }
    return entries;
}

std::unique_ptr<CRecordingWish> CRecordingWishListDlg::RunEntryDlg(const CRecordingWish* entry)
{
    CRecordingWishDlg dlg(this);
    if (entry)
        dlg.GetWish() = *entry;
    if (dlg.exec() != QDialog::Accepted)
        return nullptr;
    return std::make_unique<CRecordingWish>(dlg.GetWish());
}

bool CRecordingWishListDlg::IsListed(const CRecordingWish& entry)
{
    const CWishPatterns patterns = CWishMatcher::PatternsOf(entry);
    CWishMatcher matcher;
    for (const CRecordingWish* shown : ShownEntries()) {
        if (matcher.Matches(*shown, patterns.artist, patterns.title, true))
            return true;
    }
    return false;
}

void CRecordingWishListDlg::SetRowTexts(QTreeWidgetItem* item, const CRecordingWish& entry) const
{
    CRecordingWish parsed = entry;
    item->setText(ColArtist, parsed.ParseArtist());
    item->setText(ColTitle, entry.m_songTitle);
    item->setText(ColAction, CRecordingWishDlg::GetActionTitle(parsed.m_action));
    item->setText(ColCompare, CRecordingWishDlg::GetCompareTitle(parsed.m_compareMode));
}

bool CRecordingWishListDlg::SizeToContents(int column, bool anyFilled) const
{
    return column == ColAction || (column != ColCompare && anyFilled);
}

void CRecordingWishListDlg::accept()
{
    CRecordingWishListRecordSet set;
    for (CRecordingWish* wish : m_deleted)
        set.DeleteWish(wish);
    for (CRecordingWish* wish : m_edited)
        set.UpdateWish(wish);
    for (const auto& wish : m_added)
        set.AddWish(wish.get(), true);
    CWishEntriesListDlg::accept();
}
