/*
 * Runs a station file import on the UI thread and serves as the view it reports to. OnInitDialog
 * posts a message, WindowProc answers it by calling Import, and the importer calls back into this
 * dialog for progress, names, failed rows and cancel requests. No worker thread is involved, so
 * the window reacts during the import only when TakeCancelRequest lets events through.
 */
#include "mainwindow/stations/import_dlg.h"

#include <QtCore/QCoreApplication>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QPushButton>

#include "core/system/user_prompts.h"
#include "core/system/wait_cursor.h"
#include "platform/win/message_target.h"
#include "uiframework/widget_ids.h"

CImportDlg::CImportDlg(const QString& path, QWidget* parent)
    : CBaseDlg(kTemplateId, parent)
    , m_path(path)
{
    setWindowTitle(QStringLiteral("Import"));
    m_progress = new QProgressBar(this);
    m_name = new QLabel(this);
    m_count = new QLabel(this);
    m_failedList = new QListWidget(this);
    m_cancel = new QPushButton(QStringLiteral("Cancel"), this);
    SetControlId(m_progress, kProgressId);
    SetControlId(m_count, kCountId);
    SetControlId(m_name, kNameId);
    SetControlId(m_failedList, kFailedId);
    SetControlId(m_cancel, kCancelId);
    connect(m_cancel, &QPushButton::clicked, this, &CImportDlg::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_name);
    layout->addWidget(m_progress);
    layout->addWidget(m_count);
    layout->addWidget(m_failedList, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_cancel);
    layout->addLayout(buttons);
    resize(420, 300);
}

CImportDlg::~CImportDlg()
{
    DestroyTarget();
}

bool CImportDlg::OnInitDialog()
{
    CBaseDlg::OnInitDialog();
    // The import runs once the window shows.
    win::PostMessage(GetSafeHwnd(), kMsgImport, 0, 0);
    return true;
}

win::LRESULT CImportDlg::WindowProc(const win::Message& msg)
{
    if (msg.message == kMsgImport) {
        Import();
        return 0;
    }
    return CBaseDlg::WindowProc(msg);
}

void CImportDlg::Import()
{
    CStationFilesImport::Result result;
    CStationFilesImport import(this);
    {
        CWaitCursor wait;
        // While this is set, reject only records a request, so the dialog is not closed under the
        // running import. It is cleared before the summary appears, and from then on Cancel closes
        // the window.
        m_busy = true;
        result = import.Import(m_path);
        m_busy = false;
    }
    // Copied before the result is looked at, because the importer is local to this call and the
    // getters must answer after a file error too.
    m_added = import.GetAdded();
    m_failed = import.GetFailed();
    if (result == CStationFilesImport::Result::kFileError) {
        // Told by the import already.
        QDialog::reject();
        // No summary follows a file error. Otherwise the window stays open after the summary, so
        // the failed rows can be read.
        return;
    }
    ShowUserMessageBox(QString(), import.GetSummaryText(), EMessageBoxIcon::Information);
}

// Reached from the Cancel button and from Qt's own ways of dismissing a dialog, such as Escape.
void CImportDlg::reject()
{
    if (m_busy) {
        m_cancelRequested = true;
        return;
    }
    QDialog::reject();
}

void CImportDlg::SetProgressRange(int lower, int upper)
{
    m_progress->setRange(lower, upper);
}

void CImportDlg::SetProgressPos(int position)
{
    m_progress->setValue(position);
}

void CImportDlg::SetCountText(const QString& text)
{
    m_count->setText(text);
}

void CImportDlg::SetStationName(const QString& name)
{
    m_name->setText(name);
}

void CImportDlg::AddFailedRow(const QString& line)
{
    m_failedList->addItem(line);
}

// Pending events are handled first, since a click on Cancel is delivered only here while the
// import holds the thread. The flag is cleared as it is read, so one request is reported once.
bool CImportDlg::TakeCancelRequest()
{
    QCoreApplication::processEvents();
    const bool requested = m_cancelRequested;
    m_cancelRequested = false;
    return requested;
}
