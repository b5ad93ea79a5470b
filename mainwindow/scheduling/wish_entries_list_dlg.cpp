#include "mainwindow/scheduling/wish_entries_list_dlg.h"

#include <algorithm>

#include <QtWidgets/QHeaderView>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTreeWidget>

#include "mainwindow/scheduling/recording_wish_dlg.h"

namespace {

template <class T>
void Erase(std::vector<T*>& list, const T* entry)
{
    list.erase(std::remove(list.begin(), list.end(), entry), list.end());
}

} // namespace

CWishEntriesListDlg::CWishEntriesListDlg(QWidget* parent)
    : CBaseListDlg(parent)
{
    GetList()->setSelectionMode(QAbstractItemView::SingleSelection);
    GetList()->setUniformRowHeights(true);
    connect(GetButton(kNewId), &QPushButton::clicked, this, &CWishEntriesListDlg::NewEntry);
    connect(GetButton(kEditId), &QPushButton::clicked, this, [this] { EditEntry(); });
    connect(GetButton(kDeleteId), &QPushButton::clicked, this, &CWishEntriesListDlg::DeleteSelected);
    connect(GetList(), &QTreeWidget::itemActivated, this,
            [this](QTreeWidgetItem* item) { EditEntry(GetList()->indexOfTopLevelItem(item)); });
}

bool CWishEntriesListDlg::OnInitDialog()
{
    CBaseListDlg::OnInitDialog();
    Fill();
    return true;
}

CRecordingWish* CWishEntriesListDlg::EntryOf(const QTreeWidgetItem* item)
{
    return item ? reinterpret_cast<CRecordingWish*>(item->data(0, Qt::UserRole).value<quintptr>()) : nullptr;
}

QTreeWidgetItem* CWishEntriesListDlg::MakeRow(CRecordingWish* entry) const
{
    auto* item = new QTreeWidgetItem;
    item->setData(0, Qt::UserRole, QVariant::fromValue(reinterpret_cast<quintptr>(entry)));
    SetRowTexts(item, *entry);
    return item;
}

bool CWishEntriesListDlg::SizeToContents(int column, bool anyFilled) const
{
    (void)column;
    return anyFilled;
}

void CWishEntriesListDlg::SizeColumns()
{
    QTreeWidget* list = GetList();
    for (int column = 0; column < list->columnCount(); ++column) {
        bool anyFilled = false;
        for (int row = 0; row < list->topLevelItemCount() && !anyFilled; ++row)
            anyFilled = !list->topLevelItem(row)->text(column).isEmpty();
        if (SizeToContents(column, anyFilled))
            list->resizeColumnToContents(column);
        else
            list->header()->resizeSection(column, list->header()->sectionSizeHint(column));
    }
}

void CWishEntriesListDlg::Fill()
{
    QTreeWidget* list = GetList();
    list->clear();
    QList<QTreeWidgetItem*> rows;
    for (CRecordingWish* entry : Entries()) {
        if (entry)
            rows.append(MakeRow(entry));
    }
    list->addTopLevelItems(rows);
    list->sortItems(0, Qt::AscendingOrder);
    SizeColumns();
}

std::vector<CRecordingWish*> CWishEntriesListDlg::ShownEntries() const
{
    std::vector<CRecordingWish*> shown;
    for (int row = 0; row < GetList()->topLevelItemCount(); ++row)
        shown.push_back(EntryOf(GetList()->topLevelItem(row)));
    return shown;
}

void CWishEntriesListDlg::NewEntry()
{
    std::unique_ptr<CRecordingWish> entry = RunEntryDlg(nullptr);
    if (!entry)
        return;
    if (IsListed(*entry)) {
        CRecordingWishDlg::ShowAlreadyListed(this, *entry);
        return;
    }
    GetList()->addTopLevelItem(MakeRow(entry.get()));
    m_added.push_back(std::move(entry));
}

void CWishEntriesListDlg::EditEntry(int row)
{
    if (row < 0)
        row = GetList()->indexOfTopLevelItem(GetList()->currentItem());
    QTreeWidgetItem* item = GetList()->topLevelItem(row);
    CRecordingWish* entry = EntryOf(item);
    if (!entry)
        return;
    std::unique_ptr<CRecordingWish> result = RunEntryDlg(entry);
    if (!result)
        return;
    *entry = *result;
    SetRowTexts(item, *entry);
    const bool added = std::any_of(m_added.begin(), m_added.end(), [entry](const auto& a) { return a.get() == entry; });
    if (!added && std::find(m_edited.begin(), m_edited.end(), entry) == m_edited.end())
        m_edited.push_back(entry);
}

void CWishEntriesListDlg::DeleteSelected()
{
    QTreeWidgetItem* item = GetList()->currentItem();
    CRecordingWish* entry = EntryOf(item);
    if (!entry)
        return;
    delete item;
    Erase(m_edited, entry);
    const auto added = std::find_if(m_added.begin(), m_added.end(), [entry](const auto& a) { return a.get() == entry; });
    if (added != m_added.end())
        m_added.erase(added); // never stored: nothing to delete
    else
        m_deleted.push_back(entry);
}
