/*
 * Shows entries as rows and records what the person does to them until the owner applies it. Each
 * row carries a raw pointer to its entry, and the same pointer serves as the entry's identity in
 * m_deleted, m_edited and m_added. Fill sets up the control and the rows; New, Edit and Delete
 * then keep the three collections disjoint, so that an entry is stored in one way only. The
 * derived class supplies the columns, the row texts, the entry dialog and the test for duplicates.
 */
#include "mainwindow/scheduling/wish_entries_list_ctrl.h"

#include <algorithm>

#include "mainwindow/scheduling/recording_wish_dlg.h"
#include "recording/wish_matcher.h"
#include "uiframework/widget_ids.h"

CWishEntriesListCtrl::CWishEntriesListCtrl(const char* listName, QWidget* parent)
    : CBaseListCtrl(false, parent)
{
    SetControlId(this, kListId);
    SetProfileSection(QString::fromLatin1(listName), true);
}

CWishEntriesListCtrl::~CWishEntriesListCtrl()
{
    OnDestroy();
}

void CWishEntriesListCtrl::InitControl()
{
    // Fill calls this each time, so a second run must not add the columns again.
    if (IsInitialised())
        return;
    CBaseListCtrl::InitControl();
    SetFullRowSelection(true);
    SetEditLabels(false);
    SetCellEditing(false);
    SetMultiSelect(false);
    m_image = LoadIconResource(kImageListId);
    AddEntryColumns();
    // Comes after the columns are added, because the saved state applies to them.
    LoadStateAndOrder();
}

int CWishEntriesListCtrl::AddRow(CRecordingWish* entry)
{
    const int row = AddItem(m_image);
    SetItemUserData(row, entry, false);
    SetRowTexts(row, *entry);
    return row;
}

CRecordingWish* CWishEntriesListCtrl::GetEntry(int row) const
{
    // A row outside the list, such as -1 for no selection, gives null, which Edit and Delete take
    // as nothing to do.
    return row < 0 || row >= GetItemCount() ? nullptr : static_cast<CRecordingWish*>(GetItemUserData(row));
}

std::vector<CRecordingWish*> CWishEntriesListCtrl::ShownEntries() const
{
    std::vector<CRecordingWish*> shown;
    for (int row = 0; row < GetItemCount(); ++row)
        shown.push_back(GetEntry(row));
    return shown;
}

bool CWishEntriesListCtrl::MatchesShownEntry(const CRecordingWish& entry, bool exact) const
{
    // The new entry plays the part of the song and each shown entry the part of the wish, so a
    // broad shown entry can cover a narrower new one.
    const CWishPatterns patterns = CWishMatcher::PatternsOf(entry);
    CWishMatcher matcher;
    for (const CRecordingWish* shown : ShownEntries()) {
        if (matcher.Matches(*shown, patterns.artist, patterns.title, exact))
            return true;
    }
    return false;
}

void CWishEntriesListCtrl::SizeColumns()
{
    // Each column as wide as its widest text, and never narrower than its header: a wish list whose artists are
    // short (or all empty: wishes for titles alone) must not cut the header to its first letter.
    for (int column = 0; column < GetColumnCount(); ++column) {
        if (IsColumnHidden(column))
            continue; // the person hid it: it stays hidden
        SetColumnWidth(column, lists::LVSCW_AUTOSIZE_USEHEADER);
    }
}

void CWishEntriesListCtrl::Fill(const std::vector<CRecordingWish*>& entries)
{
    InitControl();
    DeleteAllItems();
    for (CRecordingWish* entry : entries) {
        if (entry)
            AddRow(entry);
    }
    SetSortColumn(0);
    SetSortAscending(true, true);
    Resort();
    SizeColumns();
}

void CWishEntriesListCtrl::NewEntry()
{
    std::unique_ptr<CRecordingWish> entry = m_entryDialog ? m_entryDialog(nullptr) : RunEntryDlg(nullptr);
    if (!entry)
        return;
    if (IsListed(*entry)) {
        CRecordingWishDlg::ShowAlreadyListed(this, *entry);
        return;
    }
    // The row takes the raw pointer before ownership moves to m_added; moving the unique_ptr does
    // not move the entry, so the row's pointer stays valid.
    AddRow(entry.get());
    m_added.push_back(std::move(entry));
    // The new row's texts show whole, as the rows the list was filled with do.
    SizeColumns();
}

void CWishEntriesListCtrl::EditEntry(int row)
{
    if (row < 0)
        row = GetFirstSelectedItem();
    CRecordingWish* entry = GetEntry(row);
    if (!entry)
        return;
    std::unique_ptr<CRecordingWish> result = m_entryDialog ? m_entryDialog(entry) : RunEntryDlg(entry);
    if (!result)
        return;
    *entry = *result;
    // The entry was overwritten in place, so the row and the collections still point to the right
    // object and only the texts need renewing.
    SetRowTexts(row, *entry);
    RedrawItem(row);
    SizeColumns();
    // An entry added in this session is stored whole on OK, so it must not count as edited as
    // well; a second edit of a stored entry is not listed twice.
    const bool added = std::any_of(m_added.begin(), m_added.end(), [entry](const auto& a) { return a.get() == entry; });
    if (!added && std::find(m_edited.begin(), m_edited.end(), entry) == m_edited.end())
        m_edited.push_back(entry);
}

void CWishEntriesListCtrl::DeleteSelected()
{
    const int row = GetFirstSelectedItem();
    CRecordingWish* entry = GetEntry(row);
    if (!entry)
        return;
    // The row goes first, because erasing an added entry below destroys the object the row points
    // to.
    DeleteItem(row);
    // An entry about to be deleted must not be updated too.
    m_edited.erase(std::remove(m_edited.begin(), m_edited.end(), entry), m_edited.end());
    const auto added =
        std::find_if(m_added.begin(), m_added.end(), [entry](const auto& a) { return a.get() == entry; });
    if (added != m_added.end())
        m_added.erase(added); // never stored: nothing to delete
    else
        m_deleted.push_back(entry);
}

void CWishEntriesListCtrl::DeleteSelectedItems()
{
    DeleteSelected();
}

void CWishEntriesListCtrl::OnItemActivate(int item)
{
    EditEntry(item);
}
