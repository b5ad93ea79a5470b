/*
 * Keeps menu descriptions in one process-wide table and builds Qt menus from them. The table
 * starts with the built-in menus and changes through registration. Loading looks up an id and
 * turns its item tree into actions, submenus and separators, translating each text at that moment.
 * The remaining functions search a finished menu by position or by command id.
 */
#include "uiframework/menus/menu_resources.h"

#include <map>

#include <QtGui/QAction>
#include <QtWidgets/QMenu>

#include "core/lang/lang_manager.h"
#include "uiframework/lists/list_constants.h"
#include "uiframework/menus/menu_constants.h"
#include "uiframework/widget_ids.h"

namespace {

using Item = CMenuResourceItem;

} // namespace

CMenuResourceItem ListViewMenuPopup()
{
    using namespace lists;
    // Id 0 together with a filled item list makes a popup, here and for the nested Thumbnail
    // entry; an empty pair of braces makes a separator.
    return {0,
            "&View",
            "L_MENU_LIST_VIEW",
            {
                {ID_VIEW_LIST, "&List", "ID_VIEW_LIST"},
                {ID_VIEW_DETAILS, "&Details", "ID_VIEW_DETAILS"},
                {ID_VIEW_REPORT, "&Report", "ID_VIEW_REPORT"},
                {ID_VIEW_SMALL_ICONS, "&Small Icons", "ID_VIEW_SMALL_ICONS"},
                {ID_VIEW_LARGE_ICONS, "&Large Icons", "ID_VIEW_LARGE_ICONS"},
                {0,
                 "Thumbnail",
                 "L_MENU_LIST_THUMBNAIL",
                 {
                     {ID_THUMBNAILS_48, "48x48", "ID_VIEW_THUMBNAILS_48"},
                     {ID_THUMBNAILS_96, "96x96", "ID_VIEW_THUMBNAILS_96"},
                     {ID_THUMBNAILS_128, "128x128", "ID_VIEW_THUMBNAILS_128"},
                     {ID_THUMBNAILS_256, "256x256", "ID_VIEW_THUMBNAILS_256"},
                 }},
                {},
                {ID_GROUPS, "&Groups", "ID_VIEW_GROUPS"},
            }};
}

namespace {

std::map<int, std::vector<Item>> BuiltInMenus()
{
    using namespace lists;
    using namespace menus;
    std::map<int, std::vector<Item>> table;
    // The empty language key makes TextOf use the name as it stands, without a lookup.
    table[kDropMenuId] = {{0,
                           "Drop",
                           "",
                           {
                               {ID_DD_MOVE_HERE, "&Move Here", "ID_DD_MOVE_HERE"},
                               {ID_DD_COPY_HERE, "&Copy Here", "ID_DD_COPY_HERE"},
                               {ID_DD_CANCEL, "Cancel", "ID_DD_CANCEL"},
                           }}};
    table[kHeaderMenuId] = {{0,
                             "Header",
                             "",
                             {
                                 {ID_AUTOSIZE_TEXT, "Auto Size Text", "ID_LIST_AUTOSIZE_TEXT"},
                                 {ID_AUTOSIZE_HEADER, "Auto Size Header", "ID_LIST_AUTOSIZE_HEADER"},
                                 {},
                                 {ID_FILTER_BY_VALUE, "Filter By Value", "ID_LIST_FILTER_BY_VALUE"},
                                 {ID_FILTER_BY_TEXT, "Filter By Text", "ID_LIST_FILTER_BY_TEXT"},
                                 {ID_CLEAR_FILTER, "Clear Filter", "ID_LIST_CLEAR_FILTER"},
                                 {ID_GROUP_BY, "Group By", "ID_LIST_GROUP_BY"},
                                 {},
                                 {ID_COLUMNS, "Columns...", "ID_LIST_COLUMNS"},
                                 {},
                                 {ID_HIDE_COLUMN, "Delete", "ID_LIST_HIDE_COLUMN"},
                             }}};
    // The bar holds one popup, whose first entry is itself the popup from ListViewMenuPopup.
    table[kViewMenuId] = {{0,
                           "View",
                           "",
                           {
                               ListViewMenuPopup(),
                               {},
                               {ID_ARRANGE, "&Arrange", "ID_VIEW_ARRANGE"},
                               {ID_GRID_LINES, "&Grid Lines", "ID_VIEW_GRID_LINES"},
                               {ID_HOT_TRACKING, "&Hot Tracking", "ID_VIEW_HOT_TRACKING"},
                               {},
                               {ID_FULL_ROW_SELECTION, "&Full Row Selection", "ID_VIEW_FULL_ROW_SELECTION"},
                               {ID_COLUMN_SIZING, "&Column Sizing", "ID_VIEW_COLUMN_SIZING"},
                               {ID_COLUMN_ORDERING, "Column &Ordering", "ID_VIEW_COLUMN_ORDERING"},
                               {},
                               {ID_RENAME, "&Rename", "ID_LIST_RENAME"},
                               {},
                               {ID_CHANGE_FONT, "Change Font...", "ID_LIST_CHANGE_FONT"},
                           }}};
    return table;
}

std::map<int, std::vector<Item>>& Table()
{
    // A local static is built at the first call, so registration works even during another file's
    // static initialisation.
    static std::map<int, std::vector<Item>> table = BuiltInMenus();
    return table;
}

QString TextOf(const Item& item)
{
    // The first character tells an empty key from a filled one, so langKey must point to a string
    // and not be null. Menus already built keep their texts when the language changes.
    const QString translated =
        *item.langKey ? GetLangManager().GetString(QString::fromLatin1(item.langKey)) : QString();
    return translated.isEmpty() ? QString::fromUtf8(item.text) : translated;
}

void AddItems(QMenu& menu, const std::vector<Item>& items)
{
    for (const Item& item : items) {
        // Tested before the command id, because popups carry id 0 just as separators do. An id
        // given to a popup would not reach its action.
        if (!item.items.empty()) {
            QMenu* popup = menu.addMenu(TextOf(item));
            AddItems(*popup, item.items);
        } else if (item.commandId == 0) {
            menu.addSeparator();
        } else {
            QAction* action = menu.addAction(TextOf(item));
            SetActionCommandId(action, win::UINT(item.commandId));
        }
    }
}

} // namespace

void RegisterMenuResource(int menuId, std::vector<CMenuResourceItem> popups)
{
    // The items hold bare pointers to text and langKey, so those strings must live as long as the
    // table, as literals do. Menus loaded before are not changed.
    Table()[menuId] = std::move(popups);
}

std::vector<int> GetMenuResourceIds()
{
    // The map is sorted, so the ids come in ascending order and not in the order of registration,
    // built-in ones included.
    std::vector<int> ids;
    for (const auto& [id, popups] : Table())
        ids.push_back(id);
    return ids;
}

bool LoadMenuResource(int menuId, QMenu& bar)
{
    const auto found = Table().find(menuId);
    if (found == Table().end())
        return false;
    // Appends to whatever the bar holds; a second load into the same bar adds the popups again.
    AddItems(bar, found->second);
    return true;
}

QMenu* GetSubMenu(const QMenu& menu, int position)
{
    const QList<QAction*> actions = menu.actions();
    // Separators count as positions. In the lists' view popup, position 5 is Thumbnail and gives
    // its submenu, while position 6 is a separator and gives null.
    return position >= 0 && position < actions.size() ? actions[position]->menu() : nullptr;
}

QAction* FindMenuCommand(const QMenu& menu, int commandId)
{
    const QList<QAction*> actions = menu.actions();
    for (QAction* action : actions) {
        if (QMenu* popup = action->menu()) {
            // The search goes depth first. A popup without the command does not end it; the next
            // item follows. An item that opens a popup is never matched by its own id.
            if (QAction* found = FindMenuCommand(*popup, commandId))
                return found;
        } else if (int(GetActionCommandId(action)) == commandId) {
            return action;
        }
    }
    return nullptr;
}
