/*
 * Keeps a tree of titles and a stack of pages in step through one list, m_pages, whose positions
 * are the page indexes. AddPage only records a page and makes its tree item; SelectPage puts the
 * page into the stack at its first selection, whether the call comes from the tree, OnInitDialog,
 * accept or outside. accept later works through the same list and passes over pages that were not
 * opened.
 */
#include "uiframework/sa_prefs_dialog.h"

#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QStackedWidget>
#include <QtWidgets/QTreeWidget>
#include <QtWidgets/QVBoxLayout>

#include "uiframework/widget_ids.h"

CSAPrefsDialog::CSAPrefsDialog(int templateId, QWidget* parent)
    : CBaseDlg(templateId, parent)
{
    auto* layout = new QVBoxLayout(this);
    auto* body = new QHBoxLayout;
    m_tree = new QTreeWidget(this);
    m_tree->setHeaderHidden(true);
    m_tree->setIconSize(QSize(kIconSize, kIconSize));
    m_tree->setColumnCount(1);
    m_tree->setMinimumWidth(170);
    m_tree->setMaximumWidth(240);
    SetControlId(m_tree, kTreeId);
    m_stack = new QStackedWidget(this);
    SetControlId(m_stack, kPageAreaId);
    body->addWidget(m_tree);
    body->addWidget(m_stack, 1);
    layout->addLayout(body, 1);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    SetControlId(buttons->button(QDialogButtonBox::Ok), kOkId);
    SetControlId(buttons->button(QDialogButtonBox::Cancel), kCancelId);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &CSAPrefsDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CSAPrefsDialog::reject);
    // SelectPage itself sets the current tree item, which brings control back here and into
    // SelectPage once more. That second call finds the page added and the item current, so it ends
    // there.
    connect(m_tree, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
        for (int i = 0; i < GetPageCount(); ++i) {
            if (m_pages[std::size_t(i)].item == item) {
                SelectPage(i);
                return;
            }
        }
    });
}

CSAPrefsDialog::~CSAPrefsDialog()
{
    // The pages belong to whoever added them: a page still alive and shown here is handed back, not destroyed.
    for (CPageEntry& entry : m_pages) {
        // The pointer is null for a page already destroyed. A page never shown still has its first
        // parent and is left alone; one left in the stack would be deleted with it as a child
        // widget.
        if (entry.page && entry.page->parent() == m_stack) {
            m_stack->removeWidget(entry.page);
            entry.page->setParent(nullptr);
        }
    }
}

bool CSAPrefsDialog::AddPage(CSAPrefsSubDlg* page, const QString& text, CSAPrefsSubDlg* parentPage)
{
    if (!page)
        return false;
    QTreeWidgetItem* parentItem = nullptr;
    if (parentPage) {
        // The parent has to be in m_pages already, because its tree item is what the new item
        // hangs on.
        const int parentIndex = IndexOfPage(parentPage);
        if (parentIndex < 0)
            return false;
        parentItem = m_pages[std::size_t(parentIndex)].item;
    }
    auto* item = parentItem ? new QTreeWidgetItem(parentItem) : new QTreeWidgetItem(m_tree);
    item->setText(0, text);
    m_pages.push_back({page, item, false});
    return true;
}

void CSAPrefsDialog::SetPageIcon(int index, const QIcon& icon)
{
    if (index >= 0 && index < GetPageCount())
        m_pages[std::size_t(index)].item->setIcon(0, icon);
}

CSAPrefsSubDlg* CSAPrefsDialog::GetPage(int index) const
{
    return index >= 0 && index < GetPageCount() ? m_pages[std::size_t(index)].page : nullptr;
}

int CSAPrefsDialog::IndexOfPage(const CSAPrefsSubDlg* page) const
{
    for (int i = 0; i < GetPageCount(); ++i)
        if (m_pages[std::size_t(i)].page == page)
            return i;
    return -1;
}

bool CSAPrefsDialog::PageHasWindow(int index) const
{
    const CSAPrefsSubDlg* page = GetPage(index);
    // Both tests count: a page may initialise itself before it is added to the stack, and one
    // selected while the dialog is still hidden gets its show event, and so its initialisation,
    // only when the dialog appears.
    return page && m_pages[std::size_t(index)].added && page->IsDialogInitialised();
}

bool CSAPrefsDialog::SelectPage(int index)
{
    if (index < 0 || index >= GetPageCount())
        return false;
    CPageEntry& entry = m_pages[std::size_t(index)];
    if (!entry.added) {
        entry.added = true;
        // A page is a dialog of its own until it sits in the page area.
        entry.page->setWindowFlags(Qt::Widget);
        m_stack->addWidget(entry.page);
    }
    m_current = index;
    m_stack->setCurrentWidget(entry.page);
    entry.page->show();
    if (m_tree->currentItem() != entry.item)
        m_tree->setCurrentItem(entry.item);
    return true;
}

bool CSAPrefsDialog::OnInitDialog()
{
    CBaseDlg::OnInitDialog();
    m_tree->expandAll();
    // A page selected before initialisation stays the one shown.
    if (m_current < 0 && GetPageCount() > 0)
        SelectPage(0);
    return true;
}

void CSAPrefsDialog::accept()
{
    for (int i = 0; i < GetPageCount(); ++i) {
        // A refusal does not undo earlier pages: if the second of three opened pages refuses, the
        // first has already taken its values over, the third is not asked, and no Validate or OnOK
        // has run.
        if (PageHasWindow(i) && !GetPage(i)->UpdateData(true)) {
            SelectPage(i);
            return;
        }
    }
    for (int i = 0; i < GetPageCount(); ++i) {
        if (PageHasWindow(i) && !GetPage(i)->Validate()) {
            SelectPage(i);
            return;
        }
    }
    for (int i = 0; i < GetPageCount(); ++i) {
        if (PageHasWindow(i))
            GetPage(i)->OnOK();
    }
    CBaseDlg::accept();
}
