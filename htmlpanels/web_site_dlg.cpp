/*
 * Asks for a website's name and address and closes with OK only when both are given. The strings
 * m_name and m_address carry the data both ways: OnInitDialog copies them into the edits, so they
 * must be set before that, and OnOK copies the trimmed text back. ApplyLanguage replaces the
 * built-in English texts and finds the labels by the control ids given in the constructor.
 */
#include "htmlpanels/web_site_dlg.h"

#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include "core/lang/lang_manager.h"
#include "uiframework/lang_widgets.h"
#include "uiframework/widget_ids.h"

namespace {

constexpr int kTipMs = 2000;

} // namespace

CWebSiteDlg::CWebSiteDlg(QWidget* parent)
    : CBaseDlg(kTemplateId, parent)
    , m_nameEdit(new QLineEdit(this))
    , m_addressEdit(new QLineEdit(this))
{
    setWindowTitle(QStringLiteral("Website"));
    auto* nameLabel = new QLabel(QStringLiteral("Name:"), this);
    auto* addressLabel = new QLabel(QStringLiteral("Web Site:"), this);
    SetControlId(nameLabel, kNameLabelId);
    SetControlId(addressLabel, kAddressLabelId);
    SetControlId(m_nameEdit, kNameId);
    SetControlId(m_addressEdit, kAddressId);
    m_addressEdit->setMinimumWidth(320);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    SetControlId(buttons->button(QDialogButtonBox::Ok), kOkId);
    SetControlId(buttons->button(QDialogButtonBox::Cancel), kCancelId);
    // OK is routed to OnOK rather than straight to accept, so the check for missing data runs
    // first.
    connect(buttons, &QDialogButtonBox::accepted, this, &CWebSiteDlg::OnOK);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* form = new QFormLayout;
    form->addRow(nameLabel, m_nameEdit);
    form->addRow(addressLabel, m_addressEdit);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
}

CWebSiteDlg::~CWebSiteDlg() = default;

bool CWebSiteDlg::OnInitDialog()
{
    CBaseDlg::OnInitDialog();
    m_nameEdit->setText(m_name);
    m_addressEdit->setText(m_address);
    return true;
}

void CWebSiteDlg::ApplyLanguage()
{
    const CLangManager& lang = GetLangManager();
    SetWindowText(lang, this, m_newSite ? QStringLiteral("ID_NEW_WEBSITE") : QStringLiteral("COL_WEBSITE"));
    SetDlgItemText(lang, this, kNameLabelId, QStringLiteral("IDC_STATIC_NAME"), true);
    SetDlgItemText(lang, this, kAddressLabelId, QStringLiteral("COL_WEBSITE"), true);
}

void CWebSiteDlg::OnOK()
{
    // Stored before the check, so a refused OK has already changed both strings. Text of spaces
    // alone is trimmed to nothing and counts as missing.
    m_name = m_nameEdit->text().trimmed();
    m_address = m_addressEdit->text().trimmed();
    if (!m_name.isEmpty() && !m_address.isEmpty()) {
        accept();
        return;
    }
    // The dialog stays open, and the focus goes to the name whichever of the two is missing.
    ShowTipAtCursor(GetLangManager().GetString(QStringLiteral("L_MESS_MISSING_DATA")), kTipMs);
    m_nameEdit->setFocus();
}
