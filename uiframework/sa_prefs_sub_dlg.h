// A page of the tree-of-pages preferences dialog: a dialog made from the page's template that the preferences
// dialog shows in its page area. A page is initialised once, at its first show (or earlier when the page calls
// OnInitDialog itself); a page never shown has no window of its own, and the preferences dialog's OK leaves it
// alone. For an initialised page OK runs, in page order over all such pages, first the data exchange from the
// controls (UpdateData), then the page's check (Validate), then its own step (OnOK).
#pragma once

#include <QtWidgets/QDialog>

class CSAPrefsSubDlg : public QDialog
{
    Q_OBJECT
public:
    explicit CSAPrefsSubDlg(int templateId, QWidget* parent = nullptr);

    int GetTemplateId() const { return m_templateId; }
    virtual bool OnInitDialog();
    bool IsDialogInitialised() const { return m_dialogInitialised; }

    // `saveAndValidate`: the controls into the values; else the values into the controls. False keeps the
    // preferences dialog open on this page.
    virtual bool UpdateData(bool saveAndValidate)
    {
        (void)saveAndValidate;
        return true;
    }
    // False keeps the preferences dialog open on this page; the page has told the person why.
    virtual bool Validate() { return true; }
    // What the data exchange does not write, once every opened page passed.
    virtual void OnOK() { }

protected:
    void showEvent(QShowEvent* event) override;
    // Esc is the preferences dialog's (it closes it): a page, a dialog inside it, would otherwise hide itself.
    void keyPressEvent(QKeyEvent* event) override;

private:
    int m_templateId;
    bool m_dialogInitialised = false;
};
