/*
 * Runs an upload thread behind a modal window and turns the thread's messages into progress and a
 * dialog result. OnInitDialog posts the start message, WindowProc starts the thread on it, step
 * messages move the bar, and the final message closes the window. Three flags steer this: started,
 * finished and cancelled. While the upload runs, Cancel only asks the thread to stop, and the
 * window stays until the final message arrives.
 */
#include "mainwindow/stations/favorites_upload_dlg.h"

#include <algorithm>

#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include "core/lang/lang_manager.h"
#include "core/system/status_text.h"
#include "core/system/user_prompts.h"
#include "core/text/printf_text.h"
#include "uiframework/widget_ids.h"

namespace {

// Posted to the window itself once it is up: the upload starts from the event loop, not from inside exec's show.
constexpr win::UINT UM_START_UPLOAD = 0x8422;
// The thread has posted its last word; it only returns after that.
constexpr int kEndWaitMs = 1000;
constexpr char kStepFormat[] = "%s: %d of %d";

} // namespace

// Works on its own copy of the stations, so the caller's vector is not needed once the dialog is
// built.
CFavoritesUploadDlg::CFavoritesUploadDlg(const std::vector<CStation>& stations, QWidget* parent)
    : CBaseDlg(kTemplateId, parent)
    , m_stations(stations)
{
    setWindowTitle(GetLangManager().GetString(QStringLiteral("ID_EXPORTSTATIONS_SAVEFAVORITESONLINE")));
    auto* layout = new QVBoxLayout(this);
    m_status = new QLabel(this);
    m_status->setTextFormat(Qt::PlainText);
    m_status->setMinimumWidth(320);
    m_progress = new QProgressBar(this);
    // The upper limit is at least 1, because Qt shows a range of 0 to 0 as a busy indicator
    // without an end.
    m_progress->setRange(0, std::max(int(m_stations.size()), 1));
    m_progress->setValue(0);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Cancel, this);
    SetControlId(buttons->button(QDialogButtonBox::Cancel), kCancelId);
    connect(buttons, &QDialogButtonBox::rejected, this, &CFavoritesUploadDlg::reject);
    layout->addWidget(m_status);
    layout->addWidget(m_progress);
    layout->addWidget(buttons);
    ShowStep(0);
}

// The cancel covers a dialog destroyed while the upload is still under way.
CFavoritesUploadDlg::~CFavoritesUploadDlg()
{
    DestroyTarget();
    m_upload.Cancel();
}

bool CFavoritesUploadDlg::OnInitDialog()
{
    CBaseDlg::OnInitDialog();
    win::PostMessage(GetSafeHwnd(), UM_START_UPLOAD, 0, 0);
    return true;
}

QString CFavoritesUploadDlg::GetStatusText() const
{
    return m_status->text();
}

void CFavoritesUploadDlg::ShowStep(int done)
{
    const QString text =
        FormatPrintfText(QString::fromLatin1(kStepFormat),
                         {GetLangManager().GetString(QStringLiteral("L_MESS_UPLOADING")), QString::number(done),
                          QString::number(m_stations.size())});
    m_status->setText(text);
    m_progress->setValue(done);
    // The zero step comes from the constructor, before anything was sent, and stays out of the
    // status bar.
    if (done > 0)
        SetMainStatusText(text, 1);
}

void CFavoritesUploadDlg::reject()
{
    // With no upload under way the window may close at once. Setting m_finished also makes a start
    // message still in the queue do nothing.
    if (m_finished || !m_started) {
        m_finished = true;
        CBaseDlg::reject();
        return;
    }
    // The thread stops after the station under way and says so; the window closes then.
    m_cancelled = true;
    m_upload.Cancel();
    if (auto* cancel = qobject_cast<QPushButton*>(GetDlgItem(this, kCancelId)))
        cancel->setEnabled(false);
    m_status->setText(GetLangManager().GetString(QStringLiteral("L_MESS_CANCELLED")));
}

win::LRESULT CFavoritesUploadDlg::WindowProc(const win::Message& msg)
{
    switch (msg.message) {
    case UM_START_UPLOAD:
        // Guards against a second start and against a start after the dialog was dismissed.
        if (m_started || m_finished)
            return 0;
        m_started = true;
        if (m_stations.empty() || !m_upload.StartUpload(m_stations, GetSafeHwnd())) {
            m_finished = true;
            // An empty list has nothing to send and counts as success; a thread that could not be
            // started counts as rejected.
            done(m_stations.empty() ? QDialog::Accepted : QDialog::Rejected);
        }
        return 0;
    case CFavoritesUploadThread::UM_FAVORITES_UPLOAD_STEP:
        // Steps already queued when Cancel was pressed would otherwise overwrite the cancelled
        // text.
        if (!m_cancelled)
            ShowStep(int(msg.wParam));
        return 0;
    case CFavoritesUploadThread::UM_FAVORITES_UPLOAD_DONE:
        m_finished = true;
        m_upload.Stop(kEndWaitMs);
        // Cancel decides the result even if the last station had been sent by then; the counts
        // tell what was really stored.
        done(m_cancelled ? QDialog::Rejected : QDialog::Accepted);
        return 0;
    default: return CBaseDlg::WindowProc(msg);
    }
}
