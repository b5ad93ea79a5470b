// Numbered commands and controls on Qt widgets. Code written against command ids (menus, tool bars) and control
// ids (dialogs) finds its actions and widgets through these properties, set when a menu or dialog is built.
#pragma once

#include <QtCore/QString>

#include "platform/win/win_types.h"

class QAction;
class QWidget;

constexpr char kCommandIdProperty[] = "kvCommandId";
constexpr char kControlIdProperty[] = "kvControlId";

void SetActionCommandId(QAction* action, win::UINT commandId);
// 0 when the action carries no command id.
win::UINT GetActionCommandId(const QAction* action);

void SetControlId(QWidget* control, int controlId);
// The dialog's descendant with that control id; null when none.
QWidget* GetDlgItem(QWidget* dialog, int controlId);

// Sets what the user reads on the widget: a window's title, else a label's, button's, line edit's or group box's
// text. False when the widget has no such text.
bool SetControlText(QWidget* control, const QString& text);
