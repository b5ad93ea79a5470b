/*
 * Runs a modeless progress window for work that holds the UI thread. CreateModeless must come
 * first, since the other calls have no effect on widgets that do not exist yet. Cancel, Escape and
 * closing the window end in one flag, which TakeCancelRequest hands over and clears. Moving the
 * bar or asking for the flag first lets waiting messages run, and these may destroy the dialog, so
 * a QPointer is checked before members are touched again.
 */
#include "uiframework/progress_dlg.h"

#include <QtCore/QPointer>
#include <QtGui/QCloseEvent>
#include <QtGui/QGuiApplication>
#include <QtGui/QScreen>
#include <QtWidgets/QLabel>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include "platform/win/message_target.h"
#include "uiframework/ui_constants.h"

CProgressDlg::CProgressDlg(const QString& caption)
    : m_caption(caption.isEmpty() ? QString::fromLatin1(ui::kDefaultProgressCaption) : caption)
{
}

CProgressDlg::~CProgressDlg() = default;

bool CProgressDlg::CreateModeless(QWidget* parent, bool withProgressBar)
{
    // A repeated call changes nothing: its parent and withProgressBar are ignored.
    if (m_created)
        return true;
    setParent(parent, windowFlags() | Qt::Dialog);
    setModal(false);
    auto* layout = new QVBoxLayout(this);
    m_status = new QLabel("Status", this);
    m_status->setObjectName(QString::number(ui::kProgressStatusId));
    m_status->setTextFormat(Qt::PlainText);
    m_progress = new QProgressBar(this);
    m_progress->setObjectName(QString::number(ui::kProgressBarId));
    m_progress->setVisible(withProgressBar);
    m_progress->setTextVisible(false);
    auto* cancel = new QPushButton("Cancel", this);
    connect(cancel, &QPushButton::clicked, this, &CProgressDlg::reject);
    layout->addWidget(m_status);
    layout->addWidget(m_progress);
    layout->addWidget(cancel, 0, Qt::AlignHCenter);
    setWindowTitle(m_caption);
    resize(334, 100);
    if (QScreen* screen = parent ? parent->screen() : QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    show();
    m_created = true;
    return true;
}

bool CProgressDlg::SetStatusText(const QString& text)
{
    // A null string is refused, but an empty non-null one clears the label.
    if (!m_created || !m_status || text.isNull())
        return false;
    m_status->setText(text);
    // Paints at once, because the work may not return to the event loop before its next step.
    m_status->repaint();
    return true;
}

void CProgressDlg::SetProgressRange(int lower, int upper)
{
    if (m_progress)
        m_progress->setRange(lower, upper);
}

void CProgressDlg::SetProgressPos(int position)
{
    QPointer<CProgressDlg> alive(this);
    ProcessPendingMessages();
    if (alive && m_progress)
        m_progress->setValue(position);
}

void CProgressDlg::ProcessPendingMessages()
{
    // One pump at a time: a handler that runs during the pump and drives this dialog again does not nest.
    if (!m_created || m_pumping > 0)
        return;
    QPointer<CProgressDlg> alive(this);
    ++m_pumping;
    win::PumpPendingMessages();
    if (alive)
        --m_pumping;
}

bool CProgressDlg::TakeCancelRequest()
{
    QPointer<CProgressDlg> alive(this);
    ProcessPendingMessages();
    if (!alive)
        return true; // the window went while messages ran: the work has nobody to report to
    // Reading clears the flag, so several presses between two calls count as one request.
    const bool cancelled = m_cancelled;
    m_cancelled = false;
    return cancelled;
}

void CProgressDlg::reject()
{
    m_cancelled = true; // the window stays; the work decides when to stop
    if (m_onCancel)
        m_onCancel();
}

void CProgressDlg::closeEvent(QCloseEvent* event)
{
    m_cancelled = true;
    // Ignoring the event keeps the window open, so close() from code also only asks for a cancel.
    event->ignore();
    if (m_onCancel)
        m_onCancel();
}
