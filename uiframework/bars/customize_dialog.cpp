/*
 * Edits the buttons of a tool bar live, treating the list of current buttons as the master copy
 * while the user works. Each list item carries an index into the bar's button table, with -1 for a
 * separator. Add, Remove and Move change the lists first, then turn the current list back into
 * records for the bar; Reset goes the other way and refills the lists from the bar. The indices
 * hold only while the table keeps its order. The constructor registers the dialog as the active
 * one, and ending it withdraws that before the bar is refreshed.
 */
#include "uiframework/bars/customize_dialog.h"

#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>

#include "uiframework/bars/bar_constants.h"
#include "uiframework/bars/tool_bar_ex.h"
#include "uiframework/widget_ids.h"

namespace {

// The item's place in the bar's button table; a separator item has none.
constexpr int kTableIndexRole = Qt::UserRole + 1;
constexpr int kSeparatorIndex = -1;
constexpr int kItemPadding = 6;

CCustomizeDialog* g_active = nullptr;

// Command 0 never matches, so a separator's id gives -1, as does an id the table lacks.
int TableIndexOf(const CToolBarEx& bar, int commandId)
{
    const auto& table = bar.GetButtonTable();
    for (size_t i = 0; i < table.size(); ++i)
        if (table[i].commandId == commandId && commandId != 0)
            return int(i);
    return kSeparatorIndex;
}

} // namespace

CCustomizeDialog::CCustomizeDialog(CToolBarEx* bar, QWidget* parent)
    : QDialog(parent ? parent : bar->window())
    , m_bar(bar)
{
    setWindowTitle(tr("Customize Toolbar"));
    m_available = new QListWidget(this);
    m_current = new QListWidget(this);
    SetControlId(m_available, kAvailableListId);
    SetControlId(m_current, kCurrentListId);

    auto* add = new QPushButton(tr("&Add ->"), this);
    auto* remove = new QPushButton(tr("<- &Remove"), this);
    auto* reset = new QPushButton(tr("R&eset"), this);
    auto* close = new QPushButton(tr("&Close"), this);
    auto* up = new QPushButton(tr("Move &Up"), this);
    auto* down = new QPushButton(tr("Move &Down"), this);
    // With nothing selected currentRow() is -1: AddButton refuses that as the available row but
    // takes it as "append" for the current row, and RemoveButton and MoveButton refuse it.
    connect(add, &QPushButton::clicked, this,
            [this] { AddButton(m_available->currentRow(), m_current->currentRow()); });
    connect(remove, &QPushButton::clicked, this, [this] { RemoveButton(m_current->currentRow()); });
    connect(up, &QPushButton::clicked, this, [this] { MoveButton(m_current->currentRow(), -1); });
    connect(down, &QPushButton::clicked, this, [this] { MoveButton(m_current->currentRow(), 1); });
    connect(reset, &QPushButton::clicked, this, &CCustomizeDialog::Reset);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_available, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem* item) { AddButton(m_available->row(item), m_current->currentRow()); });
    connect(m_current, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem* item) { RemoveButton(m_current->row(item)); });

    auto* middle = new QVBoxLayout;
    middle->addStretch();
    middle->addWidget(add);
    middle->addWidget(remove);
    middle->addStretch();
    auto* right = new QVBoxLayout;
    right->addWidget(close);
    right->addWidget(reset);
    right->addStretch();
    right->addWidget(up);
    right->addWidget(down);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(m_available, 1);
    layout->addLayout(middle);
    layout->addWidget(m_current, 1);
    layout->addLayout(right);

    // Set before the lists are filled, so that bar code called from FillLists already finds this
    // dialog through GetActive().
    g_active = this;
    FillLists();
}

CCustomizeDialog::~CCustomizeDialog()
{
    // A later dialog may have replaced this one as the active one; the test keeps its registration
    // intact.
    if (g_active == this)
        g_active = nullptr;
}

CCustomizeDialog* CCustomizeDialog::GetActive()
{
    return g_active;
}

// The new item belongs to no list yet; the caller must insert it into one, which then owns it. An
// index outside the table gets the separator's text and no icon.
QListWidgetItem* CCustomizeDialog::MakeItem(int tableIndex) const
{
    auto* item = new QListWidgetItem;
    item->setData(kTableIndexRole, tableIndex);
    const auto& table = m_bar->GetButtonTable();
    if (tableIndex < 0 || size_t(tableIndex) >= table.size()) {
        item->setText(bars::BarText(bars::kTextSeparator));
    } else {
        const CToolButtonRecord& record = table[size_t(tableIndex)];
        item->setText(m_bar->GetButtonText(record.commandId));
        item->setIcon(m_bar->GetImage(m_bar->GetCommandImage(record)));
    }
    return item;
}

void CCustomizeDialog::FillLists()
{
    // Only a positive option means large pictures, so kNoOption (-1) takes the small size just as
    // kSmallIcons (0) does.
    const QSize image = m_bar->GetIconOptions() > 0 ? m_bar->GetLargeImageSize() : m_bar->GetSmallImageSize();
    const QSize cell(image.width() + kItemPadding, image.height() + kItemPadding);
    for (QListWidget* list : {m_available, m_current}) {
        list->clear();
        list->setIconSize(image);
        list->setUniformItemSizes(true);
        list->setGridSize(QSize(0, 0));
    }
    // The separator has to be row 0: RemoveButton starts its search for an insertion place at row
    // 1.
    m_available->addItem(MakeItem(kSeparatorIndex));
    const std::vector<int> shown = m_bar->GetShownIds();
    const auto& table = m_bar->GetButtonTable();
    for (size_t i = 0; i < table.size(); ++i) {
        const int id = table[i].commandId;
        if (id != 0 && std::find(shown.begin(), shown.end(), id) == shown.end())
            m_available->addItem(MakeItem(int(i)));
    }
    for (int id : shown)
        m_current->addItem(MakeItem(TableIndexOf(*m_bar, id)));
    // Done last because the width depends on each item's text. With a 16 x 16 picture the cell is
    // 22 x 22, and a text 40 pixels wide gives a hint of 62 x 22.
    for (QListWidget* list : {m_available, m_current})
        for (int row = 0; row < list->count(); ++row)
            list->item(row)->setSizeHint(
                QSize(cell.width() + list->fontMetrics().horizontalAdvance(list->item(row)->text()), cell.height()));
}

// Sends the whole current list, not just the change, so the order of the rows becomes the order on
// the bar. A separator row becomes a default-constructed record.
void CCustomizeDialog::ApplyCurrentToBar()
{
    std::vector<CToolButtonRecord> buttons;
    const auto& table = m_bar->GetButtonTable();
    for (int row = 0; row < m_current->count(); ++row) {
        const int index = m_current->item(row)->data(kTableIndexRole).toInt();
        buttons.push_back(index >= 0 && size_t(index) < table.size() ? table[size_t(index)] : CToolButtonRecord{});
    }
    m_bar->SetShownButtons(buttons);
}

bool CCustomizeDialog::AddButton(int availableRow, int before)
{
    if (availableRow < 0 || availableRow >= m_available->count())
        return false;
    // Read now, because the item that holds the index may be deleted just below.
    const int index = m_available->item(availableRow)->data(kTableIndexRole).toInt();
    // The separator stays available; a button moves over.
    if (index >= 0)
        delete m_available->takeItem(availableRow);
    // With 3 current items, 1 inserts before the second one, while -1 or 7 appends at row 3.
    const int row = before < 0 || before > m_current->count() ? m_current->count() : before;
    m_current->insertItem(row, MakeItem(index));
    m_current->setCurrentRow(row);
    ApplyCurrentToBar();
    return true;
}

bool CCustomizeDialog::RemoveButton(int currentRow)
{
    if (currentRow < 0 || currentRow >= m_current->count())
        return false;
    const int index = m_current->item(currentRow)->data(kTableIndexRole).toInt();
    // takeItem() hands the item over to the caller, so it must be deleted here.
    delete m_current->takeItem(currentRow);
    if (index >= 0) {
        // Back into its place of table order among the available buttons.
        int row = 1;
        // For available indices -1, 0, 3, 5 and a removed index 4, the search passes 0 and 3 and
        // stops at row 3, before 5. This works only because the list is kept in table order.
        while (row < m_available->count() && m_available->item(row)->data(kTableIndexRole).toInt() < index)
            ++row;
        m_available->insertItem(row, MakeItem(index));
    }
    ApplyCurrentToBar();
    return true;
}

bool CCustomizeDialog::MoveButton(int currentRow, int offset)
{
    const int target = currentRow + offset;
    if (currentRow < 0 || currentRow >= m_current->count() || target < 0 || target >= m_current->count())
        return false;
    // The target is a row of the final list, so it needs no correction after the take: moving A in
    // A B C by 1 leaves B C, and inserting at row 1 gives B A C.
    QListWidgetItem* item = m_current->takeItem(currentRow);
    m_current->insertItem(target, item);
    m_current->setCurrentRow(target);
    ApplyCurrentToBar();
    return true;
}

void CCustomizeDialog::Reset()
{
    // The bar must be reset first, since FillLists reads the shown buttons back from it.
    m_bar->ResetButtons();
    FillLists();
}

// Both accept() and reject() end here, so the Close button and Escape share this path. The flag
// makes the closing work run once even if done() is called again.
void CCustomizeDialog::done(int result)
{
    if (!m_ended) {
        m_ended = true;
        // The bar is no longer being customised when it shows its buttons again (labels differ while it is).
        if (g_active == this)
            g_active = nullptr;
        m_bar->Refresh();
        m_bar->SendToOwner(bars::UM_BAR_STATE_CHANGED, reinterpret_cast<win::WPARAM>(m_bar), 0);
    }
    QDialog::done(result);
}
