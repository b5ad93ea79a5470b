/*
 * Shows m_message in a label that takes all the spare height above an OK button. The caller sets
 * m_message before the dialog is initialised: OnInitDialog copies it into the label once, and a
 * later change to the member does not reach the screen.
 */
#include "uiframework/controls/message_dlg.h"

#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include "core/lang/lang_manager.h"
#include "uiframework/controls/controls_constants.h"
#include "uiframework/controls/ox_static.h"
#include "uiframework/lang_widgets.h"
#include "uiframework/widget_ids.h"

CMessageDlg::CMessageDlg(QWidget* parent)
    : CBaseDlg(ctl::IDD_MESSAGE, parent)
{
    auto* layout = new QVBoxLayout(this);
    m_static = new COXStatic(this);
    // Lets the user select the text with the mouse and copy it, for instance to pass on an error.
    m_static->setTextInteractionFlags(Qt::TextSelectableByMouse);
    SetControlId(m_static, ctl::IDC_STATIC_MESSAGE);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    SetControlId(buttons->button(QDialogButtonBox::Ok), kOkId);
    connect(buttons, &QDialogButtonBox::accepted, this, &CMessageDlg::accept);
    layout->addWidget(m_static, 1);
    layout->addWidget(buttons);
}

CMessageDlg::~CMessageDlg() = default;

bool CMessageDlg::OnInitDialog()
{
    CBaseDlg::OnInitDialog();
    m_static->SetFontBold(true);
    m_static->SetTextColor(QColor(255, 0, 0));
    m_static->setText(m_message);
    return true;
}

void CMessageDlg::ApplyLanguage()
{
    SetWindowText(GetLangManager(), this, QString::fromLatin1(ctl::L_MESS_MORE_INFO));
}
