/*
 * Shows the caller's column entries as a sorted check list and writes the boxes back to them on
 * OK. The title and Cancel text are shared by all choosers and read once, while a dialog is built,
 * so they must be set before that. Each line carries its entry's position, which ties the sorted
 * view to the unsorted vector.
 */
#include "uiframework/lists/lc_columns_dlg.h"

#include <algorithm>

#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>

#include "uiframework/lists/list_constants.h"
#include "uiframework/lists/ui_od_list_ctrl.h"
#include "uiframework/widget_ids.h"

namespace {

// Set by the program's language texts for every chooser of the run; UI thread only.
QString& Title()
{
    static QString title;
    return title;
}

QString& CancelText()
{
    static QString text;
    return text;
}

} // namespace

void CLCColumnsDlg::SetColumnsDlgTitle(const QString& text)
{
    Title() = text;
}

void CLCColumnsDlg::SetColumnsDlgCancelText(const QString& text)
{
    CancelText() = text;
}

// The entries are held by reference: the vector must outlive the dialog and keep its size and
// order while it is open, because the lines store positions in it.
CLCColumnsDlg::CLCColumnsDlg(std::vector<CListColumnEntry>& entries, QWidget* parent)
    : QDialog(parent)
    , m_entries(entries)
{
    // The default goes into the shared title itself, so later choosers find it already set;
    // setting an empty title brings the default back at the next one.
    if (Title().isEmpty())
        Title() = QString::fromLatin1(lists::kColumnsDialogTitle);
    SetControlId(this, lists::kColumnsDialogId);
    m_checkList = new QListWidget(this);
    SetControlId(m_checkList, lists::kColumnsListId);
    auto* ok = new QPushButton(tr("OK"), this);
    SetControlId(ok, 1);
    ok->setDefault(true);
    m_cancel = new QPushButton(tr("Cancel"), this);
    SetControlId(m_cancel, 2);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* buttons = new QVBoxLayout;
    buttons->addWidget(ok);
    buttons->addWidget(m_cancel);
    buttons->addStretch();
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(m_checkList, 1);
    layout->addLayout(buttons);
    resize(280, 255);
    // Comes last because it fills m_checkList and may relabel m_cancel, which must exist by then.
    OnInitDialog();
}

void CLCColumnsDlg::OnInitDialog()
{
    setWindowTitle(Title());
    // Without a text of the program's own, the translated "Cancel" from the constructor stays.
    if (!CancelText().isEmpty())
        m_cancel->setText(CancelText());
    // Positions are sorted, not the entries, so the caller's column order is untouched. Headings
    // "Size", "Name", "Date" give the order 2, 1, 0.
    std::vector<size_t> order(m_entries.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    // Stable, so columns with equal headings stay in the caller's order.
    std::stable_sort(order.begin(), order.end(), [this](size_t a, size_t b) {
        return QString::localeAwareCompare(m_entries[a].heading, m_entries[b].heading) < 0;
    });
    for (const size_t i : order) {
        auto* line = new QListWidgetItem(m_entries[i].heading, m_checkList);
        line->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        line->setCheckState(m_entries[i].visible ? Qt::Checked : Qt::Unchecked);
        // The row number cannot serve as the position after sorting: with the three headings
        // above, row 0 shows entry 2.
        line->setData(Qt::UserRole, qulonglong(i));
    }
    m_checkList->setFocus();
    if (m_checkList->count() > 0)
        m_checkList->setCurrentRow(0);
}

void CLCColumnsDlg::accept()
{
    // This hides the dialog and sets its result, but the lines live on, so their boxes can still
    // be read. A caller waiting in exec() continues only after this function returns, when the
    // flags are written.
    QDialog::accept();
    for (int row = 0; row < m_checkList->count(); ++row) {
        const QListWidgetItem* line = m_checkList->item(row);
        // Every entry is written, changed or not; reject never comes here, so Cancel leaves the
        // flags as they were.
        m_entries[size_t(line->data(Qt::UserRole).toULongLong())].visible = line->checkState() == Qt::Checked;
    }
}
