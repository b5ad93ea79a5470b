/*
 * Passes two texts through the public members m_filter and m_title. The caller sets them before
 * the dialog is initialised, OnInitDialog copies them into the edit fields, and accept copies the
 * fields back. Cancelling goes through reject, which leaves the members as they were.
 */
#include "uiframework/shell/ui_dlg_filter.h"

#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include "uiframework/shell/shell_constants.h"
#include "uiframework/shell/shell_file_operations.h"
#include "uiframework/widget_ids.h"

CUIDlgFilter::CUIDlgFilter(QWidget* parent)
    : CBaseDlg(kTemplateId, parent)
    , m_filterEdit(new QLineEdit(this))
    , m_titleEdit(new QLineEdit(this))
{
    setWindowTitle(QStringLiteral("Filter"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    auto* filterLabel = new QLabel(QStringLiteral("Filter:"), this);
    auto* titleLabel = new QLabel(QStringLiteral("Title:"), this);
    SetControlId(filterLabel, kFilterLabelId);
    SetControlId(titleLabel, kTitleLabelId);
    SetControlId(m_filterEdit, kFilterId);
    SetControlId(m_titleEdit, kTitleId);
    form->addRow(filterLabel, m_filterEdit);
    form->addRow(titleLabel, m_titleEdit);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    SetControlId(buttons->button(QDialogButtonBox::Ok), kOkId);
    SetControlId(buttons->button(QDialogButtonBox::Cancel), kCancelId);
    // Leads to the override below, so the OK button stores the texts before the dialog closes.
    connect(buttons, &QDialogButtonBox::accepted, this, &CUIDlgFilter::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CUIDlgFilter::reject);
    layout->addLayout(form);
    layout->addWidget(buttons);
}

bool CUIDlgFilter::OnInitDialog()
{
    CBaseDlg::OnInitDialog();
    // Overwrites whatever the fields hold, so the members must have their values by this point.
    m_filterEdit->setText(m_filter);
    m_titleEdit->setText(m_title);
    return true;
}

void CUIDlgFilter::ApplyLanguage()
{
    setWindowTitle(shellui::LangText(shellui::L_SHELL_FILTER_TITLE));
    // The casts and pointers are not checked: both labels must exist under these ids, as the
    // constructor sets them up. Removing a label or changing its id there means changing this too.
    static_cast<QLabel*>(GetDlgItem(this, kFilterLabelId))->setText(shellui::LangText(shellui::L_SHELL_FILTER_LABEL));
    static_cast<QLabel*>(GetDlgItem(this, kTitleLabelId))->setText(shellui::LangText(shellui::L_SHELL_TITLE_LABEL));
}

// Takes the texts as typed, empty ones included, with no trimming or check of the pattern. They
// are copied before the base class ends the dialog, so the caller finds them in place when it
// returns.
void CUIDlgFilter::accept()
{
    m_filter = m_filterEdit->text();
    m_title = m_titleEdit->text();
    CBaseDlg::accept();
}
