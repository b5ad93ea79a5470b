/*
 * Closes in two ways: without an owner pointer OnOK and OnCancel end the dialog as the base class
 * does, with one done() closes it and WA_DeleteOnClose deletes it.
 */
#include "uiframework/ui_modeless_dialog.h"

CUIModelessDialog::CUIModelessDialog(CUIModelessDialog** ownerPointer, QWidget* parent)
    : CResizableDialog(parent)
    , m_ownerPointer(ownerPointer)
{
    if (m_ownerPointer)
        setAttribute(Qt::WA_DeleteOnClose);
}

CUIModelessDialog::~CUIModelessDialog()
{
    // Leaves the pointer alone when it already names another dialog.
    if (m_ownerPointer && *m_ownerPointer == this)
        *m_ownerPointer = nullptr;
}

void CUIModelessDialog::OnOK()
{
    if (!m_ownerPointer) {
        // Qualified, because the virtual accept() would call OnOK again without end.
        CResizableDialog::accept();
        return;
    }
    if (UpdateData(true))
        CResizableDialog::done(Accepted); // closes; deleted once the window is gone
}

void CUIModelessDialog::OnCancel()
{
    if (!m_ownerPointer) {
        CResizableDialog::reject();
        return;
    }
    CResizableDialog::done(Rejected);
}
