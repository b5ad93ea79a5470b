/*
 * Shows a list of names and collects the ones the user deletes. The constructor fills the list,
 * DeleteSelected moves the current entry into m_marked, and the caller reads that list afterwards.
 * Captions start in English and ApplyLanguage replaces them where a translation exists.
 */
#include "mainwindow/tool_bars_dlg.h"

#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>

#include "core/lang/lang_manager.h"
#include "mainwindow/tool_bar_constants.h"
#include "uiframework/widget_ids.h"

CToolBarsDlg::CToolBarsDlg(const QStringList& names, QWidget* parent)
    : CBaseDlg(kTemplateId, parent)
{
    setWindowTitle(QStringLiteral("Toolbars"));
    m_list = new QListWidget(this);
    m_list->addItems(names);
    m_delete = new QPushButton(QStringLiteral("&Delete"), this);
    SetControlId(m_list, kListId);
    SetControlId(m_delete, kDeleteId);
    connect(m_delete, &QPushButton::clicked, this, [this] { DeleteSelected(); });
    auto* buttons = AddOkCancelButtons();
    auto* row = new QHBoxLayout;
    row->addWidget(m_list, 1);
    row->addWidget(m_delete, 0, Qt::AlignTop);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addWidget(buttons);
}

CToolBarsDlg::~CToolBarsDlg() = default;

// The name is copied to m_marked before the item is destroyed, since the text goes with the item.
bool CToolBarsDlg::DeleteSelected()
{
    QListWidgetItem* item = m_list->currentItem();
    if (!item)
        return false;
    m_marked << item->text();
    // takeItem hands ownership to the caller, so the item must be deleted here.
    delete m_list->takeItem(m_list->row(item));
    return true;
}

void CToolBarsDlg::ApplyLanguage()
{
    const CLangManager& lang = GetLangManager();
    // An empty translation leaves the caption set before.
    if (const QString title = lang.GetString(QString::fromLatin1(toolbars::L_TITLE_USER_TOOLBARS)); !title.isEmpty())
        setWindowTitle(title);
    if (const QString text = lang.GetString(QString::fromLatin1(toolbars::IDC_BUTT_DELETE_WISH)); !text.isEmpty())
        m_delete->setText(text);
}
