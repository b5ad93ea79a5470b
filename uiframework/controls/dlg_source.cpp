/*
 * Lays out a read-only text view with a Close button and fills it from m_text when the dialog is
 * initialised. showEvent runs OnInitDialog if that has not happened yet, so m_text has to be set
 * before then; later changes to it do not reach the view.
 */
#include "uiframework/controls/dlg_source.h"

#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include "uiframework/widget_ids.h"

CDlgSource::CDlgSource(QWidget* parent)
    : CResizableDialog(parent)
{
    setWindowTitle(QStringLiteral("Source"));
    m_edit = new QPlainTextEdit(this);
    m_edit->setReadOnly(true);
    m_edit->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_edit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_edit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    SetControlId(m_edit, kTextId);
    auto* close = new QPushButton(QStringLiteral("Close"), this);
    SetControlId(close, 1);
    connect(close, &QPushButton::clicked, this, &CDlgSource::accept);
    // Seven pixels of margin all round: 7 + 486 + 7 = 500 wide, and 315 + 23 + 7 = 345 high.
    m_edit->setGeometry(7, 7, 486, 300);
    close->setGeometry(7, 315, 75, 23);
    resize(500, 345);
}

CDlgSource::~CDlgSource() = default;

bool CDlgSource::OnInitDialog()
{
    // Set before the base call, so a show event during initialisation does not start it again.
    m_initialised = true;
    CResizableDialog::OnInitDialog();
    if (auto* close = qobject_cast<QPushButton*>(GetDlgItem(this, 1)))
        AnchorControl(close, ANCHOR_BOTTOM_LEFT);
    AnchorControl(m_edit, ANCHOR_TOP_LEFT, ANCHOR_BOTTOM_RIGHT);
    m_edit->setPlainText(m_text);
    QTextCursor start = m_edit->textCursor();
    start.setPosition(0);
    m_edit->setTextCursor(start);
    return true;
}

void CDlgSource::showEvent(QShowEvent* event)
{
    if (!m_initialised)
        OnInitDialog();
    CResizableDialog::showEvent(event);
}
