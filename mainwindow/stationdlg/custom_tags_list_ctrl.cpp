/*
 * Shows custom tag records as rows and gathers the user's changes in three lists for the owner to
 * store. Fill puts a pointer to each of the caller's records into its row; GetExtra gets it back,
 * and EditExtra and DeleteExtra work through it. The caller's records must therefore outlive the
 * rows and the m_edited and m_deleted lists, while records made by NewExtra are owned by m_added.
 */
#include "mainwindow/stationdlg/custom_tags_list_ctrl.h"

#include <algorithm>

#include "core/lang/lang_manager.h"
#include "mainwindow/stations/custom_tag_dlg.h"
#include "uiframework/lists/list_constants.h"
#include "uiframework/widget_ids.h"

namespace {

// Gives the English fallback when the current language lacks the key, so that a column header is
// not left without a text.
QString Text(const char* key, const char* fallback)
{
    const QString k = QString::fromLatin1(key);
    return GetLangManager().HasString(k) ? GetLangManager().GetString(k) : QString::fromLatin1(fallback);
}

} // namespace

CCustomTagsListCtrl::CCustomTagsListCtrl(QWidget* parent)
    : CBaseListCtrl(false, parent)
{
    SetControlId(this, kListId);
    SetProfileSection(QStringLiteral("CCustomTagsListCtrl"), true);
}

// OnDestroy is called while this class is still whole: from a base class destructor a virtual call
// no longer reaches this class's overrides.
CCustomTagsListCtrl::~CCustomTagsListCtrl()
{
    OnDestroy();
}

void CCustomTagsListCtrl::InitControl()
{
    // Fill calls InitControl each time; without this check a second call would add both columns
    // again.
    if (IsInitialised())
        return;
    CBaseListCtrl::InitControl();
    SetFullRowSelection(true);
    SetEditLabels(false);
    SetCellEditing(false);
    SetMultiSelect(false);
    m_image = LoadIconResource(kRowIcon);
    m_columnName = AddColumn(Text("COL_NAME", "Name"));
    m_columnFormat = AddColumn(Text("COL_CUSTOM_FORMAT", "Custom Format"));
    // Comes after AddColumn, so that the columns exist when their saved state and order are
    // applied.
    LoadStateAndOrder();
}

void CCustomTagsListCtrl::UpdateLanguage()
{
    CBaseListCtrl::UpdateLanguage();
    // The column numbers are -1 until InitControl has run, so a language change before that leaves
    // the headers alone.
    if (m_columnName >= 0)
        SetHeaderText(m_columnName, Text("COL_NAME", "Name"));
    if (m_columnFormat >= 0)
        SetHeaderText(m_columnFormat, Text("COL_CUSTOM_FORMAT", "Custom Format"));
}

void CCustomTagsListCtrl::SetItemTexts(int row, CStationExtra* extra)
{
    SetCellText(row, m_columnName, extra->m_stationName);
    SetCellText(row, m_columnFormat, extra->m_tagFormat);
    SetItemUserData(row, extra, false);
}

// A row outside the list gives nullptr, on which EditExtra and DeleteExtra return without a
// change.
CStationExtra* CCustomTagsListCtrl::GetExtra(int row) const
{
    return row < 0 || row >= GetItemCount() ? nullptr : static_cast<CStationExtra*>(GetItemUserData(row));
}

void CCustomTagsListCtrl::Fill(const std::vector<CStationExtra*>& extras)
{
    InitControl();
    DeleteAllItems();
    for (CStationExtra* extra : extras)
        SetItemTexts(AddItem(m_image), extra);
    // A column with at least one text is sized to its contents, an entirely empty one to its
    // header. With no rows, both columns take the header's width, so they don't shrink to nothing.
    for (int column = 0; column < GetColumnCount(); ++column) {
        bool anyFilled = false;
        for (int row = 0; row < GetItemCount() && !anyFilled; ++row)
            anyFilled = !GetItemText(row, column).isEmpty();
        SetColumnWidth(column, anyFilled ? lists::LVSCW_AUTOSIZE : lists::LVSCW_AUTOSIZE_USEHEADER);
    }
}

void CCustomTagsListCtrl::NewExtra()
{
    CCustomTagDlg dialog(this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    auto extra = std::make_unique<CStationExtra>(dialog.GetExtra());
    SetItemTexts(AddItem(m_image), extra.get());
    // Moving the unique_ptr does not move the record, so the pointer just stored in the row stays
    // valid, also when the vector grows.
    m_added.push_back(std::move(extra));
}

// A cancelled tag dialog leaves the record, the row and m_edited as they were. A record edited
// twice is in m_edited twice, but both entries point to the same record and so carry its latest
// values.
void CCustomTagsListCtrl::EditExtra(int row)
{
    if (row < 0)
        row = GetFirstSelectedItem();
    CStationExtra* extra = GetExtra(row);
    if (!extra)
        return;
    CCustomTagDlg dialog(this);
    dialog.SetExtra(*extra);
    if (dialog.exec() != QDialog::Accepted)
        return;
    *extra = dialog.GetExtra();
    SetItemTexts(row, extra);
    RedrawItem(row);
    m_edited.push_back(extra);
}

void CCustomTagsListCtrl::DeleteExtra(int row)
{
    if (row < 0)
        row = GetFirstSelectedItem();
    CStationExtra* extra = GetExtra(row);
    if (!extra)
        return;
    // The record pointer was fetched before this, since the row's data goes with the row. Only the
    // row is removed; the record itself lives on for the owner's OK.
    DeleteItem(row);
    m_deleted.push_back(extra);
}

void CCustomTagsListCtrl::OnItemActivate(int item)
{
    EditExtra(item);
}
