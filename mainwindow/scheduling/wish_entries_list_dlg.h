// The list dialog shared by the recording wish list and the exclude list: the caller's entries as rows (sorted
// by the first column), New, Edit and Delete. Nothing is stored while the dialog is open: deleted, edited and
// added entries are collected and the derived dialog's OK applies them in that order; Cancel stores nothing.
// A new entry already covered by a shown row is refused with "L_RECWISH_FOUND". An entry added in this session
// and deleted again is simply dropped, and editing it changes what will be added.
#pragma once

#include <memory>
#include <vector>

#include "stations/recording_wish.h"
#include "uiframework/base_list_dlg.h"

class QTreeWidgetItem;

class CWishEntriesListDlg : public CBaseListDlg
{
    Q_OBJECT
public:
    bool OnInitDialog() override;

    void Fill();
    void NewEntry();
    // The selected row when `row` is -1.
    void EditEntry(int row = -1);
    void DeleteSelected();

    // The entries of the rows shown, in row order.
    std::vector<CRecordingWish*> ShownEntries() const;

    // Entries of the caller's list (not owned), and the new ones (owned until OK stores them).
    std::vector<CRecordingWish*> m_deleted;
    std::vector<CRecordingWish*> m_edited;
    std::vector<std::unique_ptr<CRecordingWish>> m_added;

protected:
    explicit CWishEntriesListDlg(QWidget* parent = nullptr);

    // The caller's entries, in list order.
    virtual std::vector<CRecordingWish*> Entries() const = 0;
    // The entry dialog on a copy of `entry` (a new entry when null): the result after OK, else null.
    virtual std::unique_ptr<CRecordingWish> RunEntryDlg(const CRecordingWish* entry) = 0;
    // A shown row already covers the new entry.
    virtual bool IsListed(const CRecordingWish& entry) = 0;
    virtual void SetRowTexts(QTreeWidgetItem* item, const CRecordingWish& entry) const = 0;
    // Columns to size to their contents when some entry fills them (else to their headers); the rest always
    // to their contents.
    virtual bool SizeToContents(int column, bool anyFilled) const;

private:
    static CRecordingWish* EntryOf(const QTreeWidgetItem* item);
    QTreeWidgetItem* MakeRow(CRecordingWish* entry) const;
    void SizeColumns();
};
