// The list control shared by the recording wish list and the exclude list: one row per entry, the entry as the
// row's item data (never owned by the row). Nothing is stored while the list is edited: New, Edit and Delete
// collect the deleted, edited and added entries for the owner's OK, which applies them in that order. A new entry
// already covered by a shown row is refused with "L_RECWISH_FOUND". An entry added in this session and deleted
// again is simply dropped, and editing it changes what will be added.
//
// The column state (order, widths, hidden columns, font, view) is kept in the profile under the derived list's
// name; Fill sizes only the columns that show. UI thread only.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "stations/recording_wish.h"
#include "uiframework/base_list_ctrl.h"

class CWishEntriesListCtrl : public CBaseListCtrl
{
    Q_OBJECT
public:
    // The icon of every row.
    static constexpr int kImageListId = 186;
    static constexpr int kListId = 1093;

    ~CWishEntriesListCtrl() override;

    void InitControl() override;
    void OnItemActivate(int item) override;
    // The Delete key removes the selected row as the Delete button does: without asking.
    void DeleteSelectedItems() override;

    // Empties the list and shows one row per entry (null entries left out), sorted by the first column.
    void Fill(const std::vector<CRecordingWish*>& entries);
    void NewEntry();
    // The selected row when `row` is -1.
    void EditEntry(int row = -1);
    void DeleteSelected();

    CRecordingWish* GetEntry(int row) const;
    // The entries of the rows shown, in row order.
    std::vector<CRecordingWish*> ShownEntries() const;

    // Stands in for the entry dialog (tests): the result for a copy of the entry (a new one when null), null
    // for Cancel.
    using CEntryDialog = std::function<std::unique_ptr<CRecordingWish>(const CRecordingWish* entry)>;
    void SetEntryDialog(CEntryDialog dialog) { m_entryDialog = std::move(dialog); }

    // Entries of the caller's list (not owned), and the new ones (owned until OK stores them).
    std::vector<CRecordingWish*> m_deleted;
    std::vector<CRecordingWish*> m_edited;
    std::vector<std::unique_ptr<CRecordingWish>> m_added;

protected:
    CWishEntriesListCtrl(const char* listName, QWidget* parent);

    virtual void AddEntryColumns() = 0;
    // The entry dialog on a copy of `entry` (a new entry when null): the result after OK, else null.
    virtual std::unique_ptr<CRecordingWish> RunEntryDlg(const CRecordingWish* entry) = 0;
    // A shown row already covers the new entry.
    virtual bool IsListed(const CRecordingWish& entry) const = 0;
    virtual void SetRowTexts(int row, const CRecordingWish& entry) = 0;
    // Some shown entry matches a song with the entry's artist and title (`exact`: the texts as they are).
    bool MatchesShownEntry(const CRecordingWish& entry, bool exact) const;

private:
    int AddRow(CRecordingWish* entry);
    void SizeColumns();

    CEntryDialog m_entryDialog;
    int m_image = -1;
};
