// Small helpers of the frame's menus that are built as they open (main_frame_menus.cpp and
// main_frame_dynamic_menus.cpp): items in the current language with their command ids, and the marks a builder
// leaves on a popup and its items.
#pragma once

#include <QtCore/QString>
#include <QtCore/QVariant>
#include <QtGui/QAction>
#include <QtWidgets/QMenu>

#include "core/lang/lang_manager.h"
#include "uiframework/menus/menu_resources.h"
#include "uiframework/resource_icons.h"
#include "uiframework/widget_ids.h"

namespace frame {

// The builder a popup was first recognised by. A built popup may no longer start with its placeholder (the
// favourite folders start with "Add To Favorites"), yet the menu bar's copy must be built again at each opening.
constexpr char kBuilderProperty[] = "kvMenuBuilder";
// An item whose enabled state its menu's builder set for this opening; the commands' own update rules leave it.
constexpr char kBuilderStateProperty[] = "kvBuilderState";

inline QString MenuText(const char* key)
{
    return GetLangManager().GetString(QString::fromLatin1(key));
}

inline QAction* AddMenuItem(QMenu* popup, const QString& text, int commandId, int iconId = 0)
{
    QAction* action = popup->addAction(text);
    SetActionCommandId(action, win::UINT(commandId));
    if (iconId != 0)
        action->setIcon(LoadResourceIcon(iconId));
    return action;
}

// A command item in the text of its language key.
inline QAction* AddMenuCommand(QMenu* popup, const char* key, int commandId, int iconId = 0)
{
    return AddMenuItem(popup, MenuText(key), commandId, iconId);
}

// Empties a popup that is built anew, with the sub-menus it made last time.
inline void ClearPopup(QMenu* popup)
{
    for (QMenu* subMenu : popup->findChildren<QMenu*>(Qt::FindDirectChildrenOnly))
        subMenu->deleteLater();
    popup->clear();
}

inline void SetBuilderState(QAction* item, bool enabled)
{
    item->setEnabled(enabled);
    item->setProperty(kBuilderStateProperty, true);
}

inline bool HasBuilderState(const QAction* item)
{
    return item->property(kBuilderStateProperty).toBool();
}

} // namespace frame
