/*
 * Keeps numeric ids on actions and widgets as dynamic Qt properties, so neither needs a subclass.
 * GetDlgItem searches for what SetControlId stored, and SetControlText accepts its null result, so
 * the two calls can be chained without a check.
 */
#include "uiframework/widget_ids.h"

#include <QtGui/QAction>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QWidget>

void SetActionCommandId(QAction* action, win::UINT commandId)
{
    action->setProperty(kCommandIdProperty, commandId);
}

win::UINT GetActionCommandId(const QAction* action)
{
    return action ? action->property(kCommandIdProperty).toUInt() : 0;
}

void SetControlId(QWidget* control, int controlId)
{
    control->setProperty(kControlIdProperty, controlId);
}

QWidget* GetDlgItem(QWidget* dialog, int controlId)
{
    if (!dialog)
        return nullptr;
    const QList<QWidget*> children = dialog->findChildren<QWidget*>();
    for (QWidget* child : children) {
        const QVariant id = child->property(kControlIdProperty);
        // The validity test keeps a search for id 0 from matching widgets that carry no id, as
        // their empty variant would also convert to 0.
        if (id.isValid() && id.toInt() == controlId)
            return child;
    }
    return nullptr;
}

bool SetControlText(QWidget* control, const QString& text)
{
    if (!control)
        return false;
    // Tested first, so a label or button shown as its own window gets a new title, not a new text.
    if (control->isWindow()) {
        control->setWindowTitle(text);
    } else if (auto* label = qobject_cast<QLabel*>(control)) {
        label->setText(text);
    } else if (auto* button = qobject_cast<QAbstractButton*>(control)) {
        button->setText(text);
    } else if (auto* edit = qobject_cast<QLineEdit*>(control)) {
        edit->setText(text);
    } else if (auto* group = qobject_cast<QGroupBox*>(control)) {
        group->setTitle(text);
    } else {
        return false;
    }
    return true;
}
