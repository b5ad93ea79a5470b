// A resizable dialog that, used modelessly (with the address of its owner's pointer), ends itself when it
// closes and sets the owner's pointer to null, so the owner can tell that it is gone.
#pragma once

#include "uiframework/resizable_dialog.h"

class CUIModelessDialog : public CResizableDialog
{
    Q_OBJECT
public:
    explicit CUIModelessDialog(CUIModelessDialog** ownerPointer = nullptr, QWidget* parent = nullptr);
    ~CUIModelessDialog() override;

    void OnOK();
    void OnCancel();

protected:
    // Takes the controls' data; false keeps the dialog open (invalid input).
    virtual bool UpdateData(bool) { return true; }
    void accept() override { OnOK(); }
    void reject() override { OnCancel(); }

private:
    CUIModelessDialog** m_ownerPointer;
};
