/*
 * Builds a dialog with a two-column list and one button, and fills the list as the dialog
 * initialises. The constructor only creates and lays out the widgets; OnInitDialog adds the
 * columns and then calls the virtual FillLog, which hands each line to AddLine. The column indexes
 * stay at -1 until that point, so AddLine must not run before the columns exist.
 */
#include "mainwindow/lastfm/log_dlg.h"

#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include "core/lang/lang_manager.h"
#include "mainwindow/kv_streamer_app.h"
#include "mainwindow/lastfm/lastfm_ui_constants.h"
#include "uiframework/lang_widgets.h"
#include "uiframework/lists/list_constants.h"
#include "uiframework/lists/ui_od_list_ctrl.h"
#include "uiframework/widget_ids.h"

using namespace lastfmui;

namespace {

QString Text(const char* key)
{
    return GetLangManager().GetString(QString::fromLatin1(key));
}

} // namespace

CLogDlg::CLogDlg(QWidget* parent)
    : CBaseDlg(IDD_LOG, parent)
{
    auto* layout = new QVBoxLayout(this);
    // Giving the list this dialog as its parent lets Qt delete it, so the destructor has nothing
    // to free.
    m_list = new CUIODListCtrl(false, this);
    SetControlId(m_list, IDC_LIST_LOG);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    m_closeButton = buttons->button(QDialogButtonBox::Ok);
    SetControlId(m_closeButton, kOkId);
    connect(buttons, &QDialogButtonBox::accepted, this, &CLogDlg::accept);
    layout->addWidget(m_list);
    layout->addWidget(buttons);
}

CLogDlg::~CLogDlg() = default;

QStringList CLogDlg::ApplicationConnectLog()
{
    CKvStreamerApp* app = GetKvStreamerApp();
    return app ? app->GetConnectLog() : QStringList();
}

void CLogDlg::ShowConnectLog(QWidget* parent)
{
    CLogDlg dialog(parent);
    dialog.exec();
}

bool CLogDlg::OnInitDialog()
{
    CBaseDlg::OnInitDialog();
    m_list->InitControl();
    m_entryColumn = m_list->AddColumn(Text(L_TITLE_CONNECT_LOG_ENTRY));
    m_timeColumn = m_list->AddColumn(Text(L_TITLE_CONNECT_LOG_TIME));
    // Runs after both columns exist, since AddLine writes by their indexes, and before the widths
    // are set, so that the autosizing has rows to measure. A derived dialog's own FillLog is
    // reached from here.
    FillLog();
    m_list->SetColumnWidth(m_entryColumn, lists::LVSCW_AUTOSIZE_USEHEADER);
    m_list->SetColumnWidth(m_timeColumn, lists::LVSCW_AUTOSIZE_USEHEADER);
    m_list->SetColumnType(m_timeColumn, lists::kColumnDateTime);
    AnchorControl(m_list, ANCHOR_TOP_LEFT, ANCHOR_BOTTOM_RIGHT);
    AnchorControl(m_closeButton, ANCHOR_BOTTOM_RIGHT);
    return true;
}

void CLogDlg::ApplyLanguage()
{
    CLangManager& lang = GetLangManager();
    SetWindowText(lang, this, QString::fromLatin1(L_TITLE_CONNECT_LOG));
    SetDlgItemText(lang, this, kOkId, QString::fromLatin1(L_ID_CLOSE));
}

void CLogDlg::AddLine(const QString& line)
{
    // For "Connected|12:30" bar is 9: the first 9 characters are the entry and the time starts at
    // character 10.
    const qsizetype bar = line.indexOf(u'|');
    const int row = m_list->AddItem();
    // A negative index means that no row was added, so the line is dropped.
    if (row < 0)
        return;
    m_list->SetCellText(row, m_entryColumn, bar < 0 ? line : line.left(bar));
    m_list->SetCellText(row, m_timeColumn, bar < 0 ? QString() : line.mid(bar + 1));
}

void CLogDlg::SelectFirstRow()
{
    if (m_list->GetItemCount() > 0)
        m_list->SelectItem(0);
}

void CLogDlg::FillLog()
{
    // Clearing first keeps a repeated fill from showing the lines twice.
    m_list->DeleteAllItems();
    for (const QString& line : ApplicationConnectLog())
        AddLine(line);
    SelectFirstRow();
}
