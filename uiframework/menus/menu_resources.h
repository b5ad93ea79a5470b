// The program's menu resources by id, in one table: each menu is a bar of popups whose items carry their command
// ids (uiframework/widget_ids.h) and texts taken from the language file by key, the table's own text standing in
// for a key the file lacks. Windows of other subsystems add their menus with RegisterMenuResource. UI thread only.
#pragma once

#include <vector>

#include <QtCore/QString>

class QMenu;

// One item of a menu resource: a command (id not 0), a popup (items not empty) or a separator (neither).
struct CMenuResourceItem
{
    CMenuResourceItem() = default;
    CMenuResourceItem(int id, const char* itemText, const char* key, std::vector<CMenuResourceItem> subItems = {})
        : commandId(id)
        , text(itemText)
        , langKey(key)
        , items(std::move(subItems))
    {
    }

    int commandId = 0;
    const char* text = "";
    const char* langKey = "";
    std::vector<CMenuResourceItem> items;
};

// The lists' "&View" popup (views, thumbnail sizes, groups), as the lists' view menu holds it; other menus of lists
// take it as it stands.
CMenuResourceItem ListViewMenuPopup();

// Adds or replaces a menu: its top-level popups.
void RegisterMenuResource(int menuId, std::vector<CMenuResourceItem> popups);
// The ids of every menu added so far, in order.
std::vector<int> GetMenuResourceIds();
// Fills `bar` with the menu's top-level popups (each an action with its submenu); false for an unknown id.
bool LoadMenuResource(int menuId, QMenu& bar);
// The submenu at a position of a loaded menu; null when there is none.
QMenu* GetSubMenu(const QMenu& menu, int position);
// The action of a command somewhere in the menu; null when there is none.
class QAction;
QAction* FindMenuCommand(const QMenu& menu, int commandId);
