#include "uiframework/controls/tool_tip_state.h"

#include <QtGui/QHelpEvent>
#include <QtWidgets/QToolTip>

void CToolTipState::SetText(const QString& text, bool activate)
{
    if (text.isNull())
        return;
    m_text = text;
    m_active = activate;
}

void CToolTipState::Activate(bool activate)
{
    if (!m_text.isEmpty())
        m_active = activate;
}

bool CToolTipState::Show(QWidget* owner, const QPoint& globalPos) const
{
    if (!m_active || m_text.isEmpty())
        return false;
    QToolTip::showText(globalPos, QStringLiteral("<p style='white-space:pre-wrap'>%1</p>").arg(m_text.toHtmlEscaped()),
                       owner);
    return true;
}

bool CToolTipState::HandleEvent(QWidget* owner, QEvent* event) const
{
    if (event->type() != QEvent::ToolTip)
        return false;
    if (!Show(owner, static_cast<QHelpEvent*>(event)->globalPos()))
        event->ignore();
    return true;
}
