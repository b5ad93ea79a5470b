// The rows of the recording wish list: artist (without the option block), title, the action's title and the
// comparison's title of every wish. Column state under the list name "CRecordingWishListCtrl".
#pragma once

#include "mainwindow/scheduling/wish_entries_list_ctrl.h"

class CRecordingWishListCtrl : public CWishEntriesListCtrl
{
    Q_OBJECT
public:
    static constexpr char kListName[] = "CRecordingWishListCtrl";

    explicit CRecordingWishListCtrl(QWidget* parent = nullptr);

    void NewWish() { NewEntry(); }
    void EditWish(int row = -1) { EditEntry(row); }
    void UpdateLanguage() override;

    int m_columnArtist = -1;
    int m_columnTitle = -1;
    int m_columnAction = -1;
    int m_columnCompare = -1;

protected:
    void AddEntryColumns() override;
    std::unique_ptr<CRecordingWish> RunEntryDlg(const CRecordingWish* entry) override;
    bool IsListed(const CRecordingWish& entry) const override;
    void SetRowTexts(int row, const CRecordingWish& entry) override;
};
