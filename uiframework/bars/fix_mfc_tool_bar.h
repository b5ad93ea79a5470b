// The base of every tool bar of the framework: a QToolBar, whose own layout wraps, sizes and measures the buttons,
// and the common-controls version the bars and the menu bar ask for. There is no control library whose version
// could vary, so the version is a constant new enough for every feature the bars use. UI thread only.
#pragma once

#include <QtWidgets/QToolBar>

// Major x 100 + minor of the tool-bar control library in use; always 600 here.
int GetComCtlVersion();

class CFixMFCToolBar : public QToolBar
{
    Q_OBJECT
public:
    explicit CFixMFCToolBar(QWidget* parent = nullptr);

    // The size a button of the bar takes; an empty size for a command without a button.
    virtual QSize GetButtonSize(int commandId) const;
    // The button widget of a command on the bar, null when the command has none.
    QWidget* GetButtonWidget(int commandId) const;
    QAction* FindCommandAction(int commandId) const;

protected:
    bool m_keepDropDownWidth = false;
};
