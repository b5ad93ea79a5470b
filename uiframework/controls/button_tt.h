// Standard (not owner-drawn) buttons with their own tooltip, and the program's check box whose tooltip comes up as a
// balloon once it has been clicked. A double click counts as two clicks.
#pragma once

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QPushButton>

#include "uiframework/controls/tool_tip_state.h"

class CButtonTT : public QPushButton
{
    Q_OBJECT
public:
    explicit CButtonTT(QWidget* parent = nullptr);

    void SetTooltipText(const QString& text, bool activate = true) { m_tip.SetText(text, activate); }
    void ActivateToolTip(bool activate) { m_tip.Activate(activate); }
    const CToolTipState& GetToolTip() const { return m_tip; }

protected:
    bool event(QEvent* event) override;

private:
    CToolTipState m_tip;
};

class CAppCheckBox : public QCheckBox
{
    Q_OBJECT
public:
    explicit CAppCheckBox(QWidget* parent = nullptr);

    void SetTooltipText(const QString& text, bool activate = true) { m_tip.SetText(text, activate); }
    void ActivateToolTip(bool activate) { m_tip.Activate(activate); }
    const CToolTipState& GetToolTip() const { return m_tip; }

protected:
    bool event(QEvent* event) override;

private:
    CToolTipState m_tip;
};
