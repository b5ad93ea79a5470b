// A page of the tree-of-pages preferences dialog: a dialog made from the page's template that the preferences
// dialog shows in its page area. All a page needs of it is to be a dialog that is initialised once, at its first
// show (or earlier when the page calls OnInitDialog itself).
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

protected:
    void showEvent(QShowEvent* event) override;

private:
    int m_templateId;
    bool m_dialogInitialised = false;
};
