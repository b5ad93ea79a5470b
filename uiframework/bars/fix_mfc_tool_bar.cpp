/*
 * Finds a button by the command id attached to its action, and builds the widget and size lookups
 * on that search, so an unknown command yields null or an invalid size.
 */
#include "uiframework/bars/fix_mfc_tool_bar.h"

#include "uiframework/bars/bar_constants.h"
#include "uiframework/widget_ids.h"

int GetComCtlVersion()
{
    return bars::kComCtlVersion;
}

CFixMFCToolBar::CFixMFCToolBar(QWidget* parent)
    : QToolBar(parent)
{
}

QAction* CFixMFCToolBar::FindCommandAction(int commandId) const
{
    // Id 0 stands for no command, so it must not match an action that carries none.
    if (commandId == 0)
        return nullptr;
    for (QAction* action : actions())
        if (int(GetActionCommandId(action)) == commandId)
            return action;
    return nullptr;
}

QWidget* CFixMFCToolBar::GetButtonWidget(int commandId) const
{
    QAction* action = FindCommandAction(commandId);
    return action ? widgetForAction(action) : nullptr;
}

QSize CFixMFCToolBar::GetButtonSize(int commandId) const
{
    QWidget* button = GetButtonWidget(commandId);
    return button ? button->sizeHint() : QSize();
}
