/*
 * Wraps the custom tags list in a dialog and writes the collected changes to the database on OK.
 * The caller's record pointers are kept in m_extras until OnInitDialog passes them to the list,
 * and accept then reads the list's m_deleted, m_edited and m_added. Since those lists hold
 * pointers, the caller must keep its records alive until the dialog has finished.
 */
#include "mainwindow/stationdlg/custom_tags_list_dlg.h"

#include <QtWidgets/QPushButton>

#include "core/lang/lang_manager.h"
#include "mainwindow/stationdlg/custom_tags_list_ctrl.h"
#include "stations/station_extra_record_set.h"

CCustomTagsListDlg::CCustomTagsListDlg(std::vector<CStationExtra*> extras, QWidget* parent)
    : CBaseListDlg(parent)
    , m_extras(std::move(extras))
    , m_listCtrl(new CCustomTagsListCtrl(this))
{
    setWindowTitle(QStringLiteral("Custom Tags"));
    SetListControl(m_listCtrl);
    // The lambdas drop the button's checked flag and call with the default row -1, which means the
    // selected row.
    connect(GetButton(kEditId), &QPushButton::clicked, m_listCtrl, [this] { m_listCtrl->EditExtra(); });
    connect(GetButton(kDeleteId), &QPushButton::clicked, m_listCtrl, [this] { m_listCtrl->DeleteExtra(); });
}

bool CCustomTagsListDlg::OnInitDialog()
{
    CBaseListDlg::OnInitDialog();
    GetButton(kNewId)->setEnabled(false);
    m_listCtrl->Fill(m_extras);
    return true;
}

void CCustomTagsListDlg::ApplyLanguage()
{
    CBaseListDlg::ApplyLanguage();
    if (GetLangManager().HasString(QStringLiteral("L_TITLE_CUSTOM_TAGS_LIST")))
        setWindowTitle(GetLangManager().GetString(QStringLiteral("L_TITLE_CUSTOM_TAGS_LIST")));
    m_listCtrl->UpdateLanguage();
}

void CCustomTagsListDlg::accept()
{
    // One record set serves all three passes, and they run before the base class closes the
    // dialog.
    CStationExtraRecordSet set;
    for (const CStationExtra* extra : m_listCtrl->m_deleted)
        set.DeleteExtra(*extra);
    for (const CStationExtra* extra : m_listCtrl->m_edited)
        set.UpdateExtra(*extra);
    for (const auto& extra : m_listCtrl->m_added)
        set.InsertExtra(*extra);
    CBaseListDlg::accept();
}
