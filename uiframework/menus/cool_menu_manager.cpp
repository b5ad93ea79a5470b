/*
 * Rewrites the actions of a menu in place: its items get command pictures and shortcut texts,
 * while their own text and picture are kept as dynamic properties of the action. Callers first
 * fill the picture, alias and accelerator tables; conversion reads them when a menu opens or is
 * converted by hand, and walks down through nested popups. Since it starts from the kept
 * originals, it can run again at each opening, follow a changed enabled state and be undone. The
 * first conversion also connects the menu's hover and hide signals, which drive one shared tip
 * window.
 */
#include "uiframework/menus/cool_menu_manager.h"

#include <QtGui/QAction>
#include <QtWidgets/QMenu>
#include <QtWidgets/QToolBar>

#include "uiframework/controls/notify_tip.h"
#include "uiframework/menus/menu_xp.h"
#include "uiframework/resource_icons.h"
#include "uiframework/ui_functions.h"
#include "uiframework/widget_ids.h"

using namespace menus;

namespace {

// What the manager keeps in each action it converted: the item's own text (before any shortcut) and picture,
// and its tip.
constexpr char kOwnTextProperty[] = "kvMenuOwnText";
constexpr char kOwnIconProperty[] = "kvMenuOwnIcon";
// The text the manager set last. ConvertAction compares it with the action's present text to
// notice that other code has changed it.
constexpr char kShownTextProperty[] = "kvMenuShownText";
constexpr char kTipProperty[] = "kvMenuTip";
// Set on a menu, not on an action, so that WatchMenu connects its signals once.
constexpr char kWatchedProperty[] = "kvMenuWatched";
constexpr int kGradientVersionCode = 7;

// The system's names of keys without the extended bit, which is why the pad's names stand for the cursor keys.
QString SystemKeyName(std::uint16_t key)
{
    if ((key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9'))
        return QString(QChar(key));
    // The F keys have consecutive codes: 0x74 - 0x70 + 1 gives "F5".
    if (key >= VK_F1 && key <= VK_F24)
        return QStringLiteral("F%1").arg(key - VK_F1 + 1);
    if (key >= VK_NUMPAD0 && key <= VK_NUMPAD9)
        return QStringLiteral("Num %1").arg(key - VK_NUMPAD0);
    switch (key) {
    case VK_BACK: return QStringLiteral("Backspace");
    case VK_TAB: return QStringLiteral("Tab");
    case VK_RETURN: return QStringLiteral("Enter");
    case VK_PAUSE: return QStringLiteral("Pause");
    case VK_ESCAPE: return QStringLiteral("Esc");
    case VK_SPACE: return QStringLiteral("Space");
    case VK_PRIOR: return QStringLiteral("Num 9");
    case VK_NEXT: return QStringLiteral("Num 3");
    case VK_END: return QStringLiteral("Num 1");
    case VK_HOME: return QStringLiteral("Num 7");
    case VK_LEFT: return QStringLiteral("Num 4");
    case VK_UP: return QStringLiteral("Num 8");
    case VK_RIGHT: return QStringLiteral("Num 6");
    case VK_DOWN: return QStringLiteral("Num 2");
    case VK_INSERT: return QStringLiteral("Num 0");
    case VK_DELETE:
    case VK_DECIMAL: return QStringLiteral("Num Del");
    case VK_MULTIPLY: return QStringLiteral("Num *");
    case VK_ADD: return QStringLiteral("Num +");
    case VK_SUBTRACT: return QStringLiteral("Num -");
    case VK_DIVIDE: return QStringLiteral("/");
    case VK_OEM_PLUS: return QStringLiteral("=");
    case VK_OEM_COMMA: return QStringLiteral(",");
    case VK_OEM_MINUS: return QStringLiteral("-");
    case VK_OEM_PERIOD: return QStringLiteral(".");
    default: return {};
    }
}

// Returns the first non-zero command id among the popup's direct actions, or 0 if there is none.
// Nested popups are not searched. The id is the key into the alias and popup picture maps.
int FirstCommandOf(const QMenu* popup)
{
    const QList<QAction*> actions = popup->actions();
    for (const QAction* action : actions) {
        if (const win::UINT id = GetActionCommandId(action))
            return int(id);
    }
    return 0;
}

QString CaptionOf(const QString& text)
{
    // The search starts at index 1, so a tab in first place does not count as the start of a
    // shortcut. "Open\tCtrl+O" gives "Open".
    const qsizetype tab = text.indexOf(u'\t', 1);
    return tab < 0 ? text : text.left(tab);
}

} // namespace

CCoolMenuManager::CCoolMenuManager() = default;

CCoolMenuManager::~CCoolMenuManager()
{
    // The manager owns the tip window. The QPointer is null if the window is already gone, and
    // deleting null does nothing.
    delete m_tip.data();
}

void CCoolMenuManager::Install(QWidget* window)
{
    m_window = window;
    if (!window)
        return;
    // The search covers all levels but finds only the menus that exist now; a menu added later is
    // not connected by this call.
    const QList<QMenu*> menusBelow = window->findChildren<QMenu*>();
    for (QMenu* menu : menusBelow) {
        // The menu is the context object, so the connection ends with it, while the manager must
        // outlive the menu. The mode is read at each opening, so a changed m_convertOnOpen takes
        // effect the next time.
        QObject::connect(menu, &QMenu::aboutToShow, menu, [this, menu] {
            if (m_convertOnOpen)
                ConvertPopupMenu(menu);
            else
                RestorePopupMenu(menu);
        });
    }
}

void CCoolMenuManager::SetMenuStyle(int style, bool gradient)
{
    m_style = style;
    SetSelectionGradient(gradient);
}

int CCoolMenuManager::SetSelectionGradient(bool on)
{
    const int version = GetWindowsVersionCode();
    // Both must hold: a request under version code 6 leaves the gradient off.
    m_gradient = version >= kGradientVersionCode && on;
    return version;
}

// Answers false only for a null tool bar; a bar without a usable picture still gives true. Actions
// lacking a command id or an icon are passed over, so pictures mapped earlier stay.
bool CCoolMenuManager::UseToolbarImages(QToolBar* toolbar)
{
    if (!toolbar)
        return false;
    const QList<QAction*> actions = toolbar->actions();
    for (const QAction* action : actions) {
        const win::UINT id = GetActionCommandId(action);
        if (id != 0 && !action->icon().isNull())
            MapCommandImage(int(id), action->icon());
    }
    return true;
}

// Writes to the manager's map and to CMenuXP's, so that both give the same picture. A null icon is
// stored like any other here; AddIcon filters it out.
void CCoolMenuManager::MapCommandImage(int commandId, const QIcon& image)
{
    m_commandImages[commandId] = image;
    CMenuXP::SetCommandImage(commandId, image);
}

void CCoolMenuManager::AddIcon(const QIcon& icon, int commandId)
{
    if (!icon.isNull())
        MapCommandImage(commandId, icon);
}

void CCoolMenuManager::AddCommandIcon(int iconResourceId, int commandId)
{
    AddIcon(LoadResourceIcon(iconResourceId), commandId);
}

void CCoolMenuManager::SetPopupIcon(int popupFirstCommandId, int iconResourceId)
{
    const QIcon icon = LoadResourceIcon(iconResourceId);
    if (!icon.isNull())
        m_popupIcons[popupFirstCommandId] = icon;
}

// ConvertAction looks up the command's picture while converting, so the command may get its
// picture after the alias is set.
void CCoolMenuManager::SetPopupAlias(int popupFirstCommandId, int commandId)
{
    m_popupAliases[popupFirstCommandId] = commandId;
}

QIcon CCoolMenuManager::GetCommandImage(int commandId) const
{
    const auto found = m_commandImages.find(commandId);
    return found == m_commandImages.end() ? QIcon() : found->second;
}

void CCoolMenuManager::SetItemTip(QMenu* menu, int commandId, const QString& text)
{
    if (!menu || text.isEmpty())
        return;
    const QList<QAction*> actions = menu->actions();
    for (QAction* action : actions) {
        // There is no break: every direct item with this id gets the tip. Items of nested popups
        // need a call with their own menu.
        if (int(GetActionCommandId(action)) == commandId)
            action->setProperty(kTipProperty, text);
    }
}

void CCoolMenuManager::LoadAccel(const std::vector<ACCEL>& table)
{
    // Replaces the whole table. Items already converted show the new shortcuts after their next
    // conversion.
    m_accelerators = table;
}

QString CCoolMenuManager::KeyName(std::uint8_t virtFlags, std::uint16_t key)
{
    // Without FVIRTKEY the entry holds a character code, and its low byte is the name.
    if (!(virtFlags & FVIRTKEY))
        return QString(QChar(char16_t(key & 0xFF)));
    // Turns pad names into those of the cursor block. The pad's digits get them too, since
    // VK_NUMPAD7 also gives "Num 7" and so "Home". The arrow keys are not listed: VK_LEFT stays
    // "Num 4".
    static const std::pair<const char*, const char*> kRenames[] = {{"Num 7", "Home"}, {"Num 1", "End"},
                                                                   {"Num 9", "PgUp"}, {"Num 3", "PgDn"},
                                                                   {"Num 0", "Ins"},  {"Num Del", "Del"}};
    const QString name = SystemKeyName(key);
    for (const auto& [from, to] : kRenames) {
        if (name == QLatin1String(from))
            return QString::fromLatin1(to);
    }
    return name;
}

QString CCoolMenuManager::GetAcceleratorText(int commandId) const
{
    QString text;
    // Walks backwards so that a later entry comes first: Ctrl+S followed in the table by F2 gives
    // "\tF2, Ctrl+S".
    for (auto entry = m_accelerators.rbegin(); entry != m_accelerators.rend(); ++entry) {
        if (entry->cmd != commandId)
            continue;
        // QMenu shows what follows the tab in its shortcut column, so the tab comes once, before
        // the first shortcut.
        text += text.isEmpty() ? QStringLiteral("\t") : QStringLiteral(", ");
        if (entry->fVirt & FALT)
            text += QStringLiteral("Alt+");
        if (entry->fVirt & FCONTROL)
            text += QStringLiteral("Ctrl+");
        if (entry->fVirt & FSHIFT)
            text += QStringLiteral("Shift+");
        text += KeyName(entry->fVirt, entry->key);
    }
    return text;
}

void CCoolMenuManager::ConvertPopupMenu(QMenu* menu)
{
    ConvertMenu(menu, true);
}

void CCoolMenuManager::RestorePopupMenu(QMenu* menu)
{
    ConvertMenu(menu, false);
    HideTip();
}

void CCoolMenuManager::Reset()
{
    // Converted actions keep their present look until they are converted again or restored.
    m_commandImages.clear();
    m_popupAliases.clear();
    m_popupIcons.clear();
    m_accelerators.clear();
}

void CCoolMenuManager::ConvertMenu(QMenu* menu, bool convert)
{
    if (!menu)
        return;
    if (convert)
        WatchMenu(menu);
    const QList<QAction*> actions = menu->actions();
    for (QAction* action : actions) {
        if (action->isSeparator())
            continue;
        if (QMenu* popup = action->menu())
            ConvertMenu(popup, convert);
        ConvertAction(action, convert);
    }
}

void CCoolMenuManager::ConvertAction(QAction* action, bool convert)
{
    // A valid property marks an action that was converted before. Without it there is nothing to
    // restore.
    if (!action->property(kOwnTextProperty).isValid()) {
        if (!convert)
            return;
        // Cuts off a shortcut that is part of the text, or the generated one would be appended to
        // it.
        action->setProperty(kOwnTextProperty, CaptionOf(action->text()));
        action->setProperty(kOwnIconProperty, action->icon());
    } else if (action->text() != action->property(kShownTextProperty).toString()) {
        // Someone else gave the item a text since (a new language): that is its own text now.
        action->setProperty(kOwnTextProperty, CaptionOf(action->text()));
    }
    const QString caption = action->property(kOwnTextProperty).toString();
    const QIcon ownIcon = action->property(kOwnIconProperty).value<QIcon>();
    // The caption comes back without any shortcut. The shown text stays recorded, so the next
    // conversion may see a difference, which only makes it read the same caption again.
    if (!convert) {
        action->setText(caption);
        action->setIcon(ownIcon);
        return;
    }
    QIcon image;
    QString text = caption;
    // A popup item gets no shortcut text. Its picture comes from the alias, then from the popup
    // map, then from the item itself.
    if (const QMenu* popup = action->menu()) {
        const int first = FirstCommandOf(popup);
        const auto alias = m_popupAliases.find(first);
        if (alias != m_popupAliases.end())
            image = GetCommandImage(alias->second);
        if (image.isNull()) {
            const auto icon = m_popupIcons.find(first);
            if (icon != m_popupIcons.end())
                image = icon->second;
        }
    } else {
        const int id = int(GetActionCommandId(action));
        image = GetCommandImage(id);
        if (m_autoAccelerators)
            text += GetAcceleratorText(id);
    }
    if (image.isNull())
        image = ownIcon;
    // Runs after the fallback, so the item's own picture is dropped too. It stays in the property
    // and returns at the first conversion after the item is enabled.
    if (!action->isEnabled() && !m_disabledImages)
        image = QIcon();
    action->setText(text);
    // Must be exactly the text set above; any difference would pass for a change by other code.
    action->setProperty(kShownTextProperty, text);
    action->setIcon(image);
}

void CCoolMenuManager::WatchMenu(QMenu* menu)
{
    if (menu->property(kWatchedProperty).toBool())
        return;
    menu->setProperty(kWatchedProperty, true);
    // Handlers that run as a popup opens may enable or disable items: the pictures follow.
    const QList<QAction*> actions = menu->actions();
    for (QAction* action : actions) {
        if (QMenu* popup = action->menu())
            QObject::connect(popup, &QMenu::aboutToShow, popup, [this, popup] { ConvertMenu(popup, true); });
    }
    QObject::connect(menu, &QMenu::hovered, menu, [this, menu](QAction* action) { OnMenuSelect(menu, action); });
    QObject::connect(menu, &QMenu::aboutToHide, menu, [this] { HideTip(); });
}

void CCoolMenuManager::OnMenuSelect(QMenu* menu, QAction* action)
{
    const QString tip = action ? action->property(kTipProperty).toString() : QString();
    // Moving to an item without a tip must take away the tip of the item before.
    if (!m_showTips || tip.isEmpty()) {
        HideTip();
        return;
    }
    // Made at first need, and again if the window was destroyed, because the QPointer is then
    // null.
    if (!m_tip)
        m_tip = new CNotifyTip;
    const QRect item = menu->actionGeometry(action);
    // The geometry is in the menu's own coordinates. An invalid rectangle means the menu has no
    // place for the action, so the tip goes to the cursor.
    const QPoint corner = item.isValid() ? menu->mapToGlobal(item.bottomRight()) : QCursor::pos();
    m_tip->ShowTipAt(corner.x(), corner.y(), nullptr, tip, kItemTipMs);
}

void CCoolMenuManager::HideTip()
{
    if (m_tip)
        m_tip->HideTip();
}

CCoolMenuManager& GetCoolMenuManager()
{
    // Made once and never destroyed: menus and windows may still ask for it while the process ends.
    static auto* manager = new CCoolMenuManager;
    return *manager;
}
