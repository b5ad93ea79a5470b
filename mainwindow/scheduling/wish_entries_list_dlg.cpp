/*
 * Joins the dialog's buttons to the shared list control and fills that control with the derived
 * dialog's entries.
 */
#include "mainwindow/scheduling/wish_entries_list_dlg.h"

#include <QtWidgets/QPushButton>

CWishEntriesListDlg::CWishEntriesListDlg(CWishEntriesListCtrl* listCtrl, QWidget* parent)
    : CBaseListDlg(parent)
    , m_listCtrl(listCtrl)
{
    SetListControl(m_listCtrl);
    connect(GetButton(kNewId), &QPushButton::clicked, m_listCtrl, &CWishEntriesListCtrl::NewEntry);
    // The lambda drops the signal's checked flag, which would otherwise arrive as the row: false
    // would become 0 and edit the first row instead of the selected one.
    connect(GetButton(kEditId), &QPushButton::clicked, m_listCtrl, [this] { m_listCtrl->EditEntry(); });
    connect(GetButton(kDeleteId), &QPushButton::clicked, m_listCtrl, &CWishEntriesListCtrl::DeleteSelected);
}

bool CWishEntriesListDlg::OnInitDialog()
{
    CBaseListDlg::OnInitDialog();
    m_listCtrl->Fill(Entries());
    return true;
}

void CWishEntriesListDlg::ApplyLanguage()
{
    CBaseListDlg::ApplyLanguage();
    m_listCtrl->UpdateLanguage();
}
