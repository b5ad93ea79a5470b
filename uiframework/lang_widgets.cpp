/*
 * Looks up texts by key or command id and puts them on widgets, menus recursively.
 */
#include "uiframework/lang_widgets.h"

#include <QtGui/QAction>
#include <QtWidgets/QMenu>

#include "core/lang/lang_manager.h"
#include "uiframework/widget_ids.h"

namespace {

constexpr int kIdCancel = 2; // the Cancel button's control id

} // namespace

void SetWindowText(const CLangManager& lang, QWidget* window, const QString& key)
{
    const QString text = lang.GetString(key);
    if (!text.isEmpty())
        SetControlText(window, text);
}

void SetDlgItemText(const CLangManager& lang, QWidget* dialog, int controlId, const QString& key, bool colon)
{
    QString text = lang.GetString(key);
    // Leaving before the colon is added keeps a missing text from replacing the control's caption
    // with a lone colon.
    if (text.isEmpty())
        return;
    if (colon && controlId != kIdCancel)
        text += u':';
    SetControlText(GetDlgItem(dialog, controlId), text);
}

void TranslateMenu(const CLangManager& lang, QMenu* menu)
{
    if (!menu)
        return;
    const QList<QAction*> actions = menu->actions();
    for (QAction* action : actions) {
        // A popup is looked up through the command id of its first entry. value(0) yields a null
        // action for an empty submenu, where indexing would go out of range.
        if (QMenu* submenu = action->menu()) {
            const QList<QAction*> items = submenu->actions();
            const QString caption = lang.GetPopupText(GetActionCommandId(items.value(0)));
            if (!caption.isEmpty())
                action->setText(caption);
            TranslateMenu(lang, submenu);
        } else if (!action->isSeparator()) {
            // Unlike a popup's caption, this text is set even when empty.
            action->setText(lang.GetCommandText(GetActionCommandId(action)));
        }
    }
}
