/*
 * A flag set by OnInitDialog lets the first show event initialise the page and later ones pass it
 * by; Esc is left unaccepted so that it travels on to the parent widgets.
 */
#include "uiframework/sa_prefs_sub_dlg.h"

#include <QtGui/QKeyEvent>

CSAPrefsSubDlg::CSAPrefsSubDlg(int templateId, QWidget* parent)
    : QDialog(parent)
    , m_templateId(templateId)
{
}

bool CSAPrefsSubDlg::OnInitDialog()
{
    // An override has to call this, or the next show initialises the page again.
    m_dialogInitialised = true;
    return true;
}

void CSAPrefsSubDlg::showEvent(QShowEvent* event)
{
    if (!m_dialogInitialised)
        OnInitDialog();
    QDialog::showEvent(event);
}

void CSAPrefsSubDlg::keyPressEvent(QKeyEvent* event)
{
    if (event->matches(QKeySequence::Cancel)) {
        event->ignore();
        return;
    }
    QDialog::keyPressEvent(event);
}
