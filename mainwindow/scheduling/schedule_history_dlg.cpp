/*
 * Shows the stored schedule log sorted by station and lets the user empty it. OnInitDialog reads
 * the records into m_logs and builds one row from each. OnClear and accept communicate through the
 * number of rows in the view, not through m_logs.
 */
#include "mainwindow/scheduling/schedule_history_dlg.h"

#include <QtCore/QLocale>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTreeWidget>
#include <QtWidgets/QVBoxLayout>

#include "core/lang/lang_manager.h"
#include "stations/schedule_log_record_set.h"
#include "uiframework/lang_widgets.h"
#include "uiframework/widget_ids.h"

CScheduleHistoryDlg::CScheduleHistoryDlg(QWidget* parent)
    : CBaseDlg(kTemplateId, parent)
    , m_list(new QTreeWidget(this))
{
    setWindowTitle(QStringLiteral("Schedule Log"));
    m_list->setRootIsDecorated(false);
    m_list->setColumnCount(3);
    SetControlId(m_list, kListId);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    SetControlId(buttons->button(QDialogButtonBox::Ok), kOkId);
    SetControlId(buttons->button(QDialogButtonBox::Cancel), kCancelId);
    // ActionRole keeps the dialog open on a click, so the choice between OK and Cancel still
    // follows.
    QPushButton* clear = buttons->addButton(QStringLiteral("&Clear"), QDialogButtonBox::ActionRole);
    SetControlId(clear, kClearId);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_list);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &CScheduleHistoryDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(clear, &QPushButton::clicked, this, &CScheduleHistoryDlg::OnClear);
}

bool CScheduleHistoryDlg::OnInitDialog()
{
    CBaseDlg::OnInitDialog();
    // Both the records and the rows start empty, so running this again doesn't double the list.
    m_logs.clear();
    CScheduleLogRecordSet().GetLogs(m_logs);
    m_list->clear();
    const QLocale locale;
    for (const CScheduleLog& log : m_logs) {
        // Passing the list as parent adds the row to it and gives the list ownership.
        auto* item = new QTreeWidgetItem(m_list);
        item->setText(0, log.m_stationName);
        item->setText(1, locale.toString(log.m_startTime, QLocale::ShortFormat));
        item->setText(2, log.m_log);
    }
    m_list->sortItems(0, Qt::AscendingOrder);
    m_list->header()->resizeSections(QHeaderView::ResizeToContents);
    return true;
}

void CScheduleHistoryDlg::ApplyLanguage()
{
    const CLangManager& lang = GetLangManager();
    // The labels follow the column numbers that OnInitDialog writes: 0 station, 1 start, 2 log
    // text.
    m_list->setHeaderLabels({lang.GetString(QStringLiteral("IDC_LABEL_STATION_NAME")),
                             lang.GetString(QStringLiteral("IDC_LABEL_START_TIME")),
                             lang.GetString(QStringLiteral("COL_LOG"))});
    SetDlgItemText(lang, this, kClearId, QStringLiteral("IDC_BUTT_CLEAR"));
    SetWindowText(lang, this, QStringLiteral("L_TITLE_SCHEDULE_HISTORY_LIST"));
}

void CScheduleHistoryDlg::OnClear()
{
    // m_logs keeps its records; accept looks only at the rows.
    m_list->clear();
}

void CScheduleHistoryDlg::accept()
{
    // A log that had no lines when the dialog opened takes this path too.
    if (m_list->topLevelItemCount() == 0)
        CScheduleLogRecordSet().DeleteAllLogs();
    CBaseDlg::accept();
}
