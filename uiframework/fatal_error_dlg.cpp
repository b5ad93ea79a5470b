/*
 * Builds the crash message with its two buttons and starts the program again on request. The
 * fields are read at different times: m_labelText only in the constructor, so a later change does
 * not show, but m_restartPath and m_restartParameters at the click. The owner can therefore set
 * the parameters after construction.
 */
#include "uiframework/fatal_error_dlg.h"

#include <QtCore/QProcess>
#include <QtWidgets/QApplication>
#include <QtWidgets/QFrame>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QStyle>
#include <QtWidgets/QVBoxLayout>

CFatalErrorDlg::CFatalErrorDlg(const QString& restartPath, QWidget* parent)
    : QDialog(parent)
    , m_labelText(restartPath)
    , m_restartPath(restartPath)
{
    setWindowTitle("Application Terminating");
    auto* root = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    auto* icon = new QLabel(this);
    icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxCritical).pixmap(32, 32));
    top->addWidget(icon, 0, Qt::AlignTop);
    m_label = new QLabel(m_labelText, this);
    // Without this, QLabel would guess the format and could render a path containing tags as rich
    // text.
    m_label->setTextFormat(Qt::PlainText);
    m_label->setWordWrap(true);
    top->addWidget(m_label, 1);
    root->addLayout(top);
    auto* line1 = new QFrame(this);
    line1->setFrameShape(QFrame::HLine);
    line1->setFrameShadow(QFrame::Sunken);
    root->addWidget(line1);
    root->addWidget(new QLabel("This application has encountered a problem and needs to close.\n\n"
                               "Click Restart Application to start again or click Close to end the application.",
                               this));
    auto* line2 = new QFrame(this);
    line2->setFrameShape(QFrame::HLine);
    line2->setFrameShadow(QFrame::Sunken);
    root->addWidget(line2);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* restart = new QPushButton("Restart Application", this);
    auto* close = new QPushButton("Close", this);
    // Enter closes the application unless the person moves to the restart button first.
    close->setDefault(true);
    buttons->addWidget(restart);
    buttons->addWidget(close);
    root->addLayout(buttons);
    connect(restart, &QPushButton::clicked, this, &CFatalErrorDlg::OnRestart);
    connect(close, &QPushButton::clicked, this, &CFatalErrorDlg::OnClose);
}

// The new process is detached, so it outlives this dialog. An empty path starts nothing, yet the
// dialog still ends as accepted: that result tells which button was clicked, not that a program is
// running.
void CFatalErrorDlg::OnRestart()
{
    // An argument vector, no shell: the path is taken as it stands.
    if (!m_restartPath.isEmpty())
        QProcess::startDetached(m_restartPath, m_restartParameters);
    accept();
}

void CFatalErrorDlg::OnClose()
{
    reject();
}
