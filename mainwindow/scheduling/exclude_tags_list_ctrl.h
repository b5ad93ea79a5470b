// The rows of the exclude list: artist (without the option block) and title of every entry. Column state under
// the list name "CExcludeTagsListCtrl".
#pragma once

#include "mainwindow/scheduling/wish_entries_list_ctrl.h"

class CExcludeTagsListCtrl : public CWishEntriesListCtrl
{
    Q_OBJECT
public:
    static constexpr char kListName[] = "CExcludeTagsListCtrl";

    explicit CExcludeTagsListCtrl(QWidget* parent = nullptr);

    void UpdateLanguage() override;

    int m_columnArtist = -1;
    int m_columnTitle = -1;

protected:
    void AddEntryColumns() override;
    std::unique_ptr<CRecordingWish> RunEntryDlg(const CRecordingWish* entry) override;
    // A shown entry already excludes a song with the entry's artist and title (its own comparison).
    bool IsListed(const CRecordingWish& entry) const override;
    void SetRowTexts(int row, const CRecordingWish& entry) override;
};
