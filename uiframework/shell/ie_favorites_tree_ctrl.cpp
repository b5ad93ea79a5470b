/*
 * Turns clicks and menu commands on a tree of shortcut files into messages to an owner widget, and
 * runs one background updater at a time over the chosen item. A run starts in StartOrStop, which
 * raises m_runNumber and locks the tree; the updater's messages come back through WindowProc,
 * which drops those of another run and hands the rest to ApplyUpdate. OnUpdaterEnded unlocks the
 * tree, called either by the run's Ended message or directly when a run is given up. m_updating,
 * not the presence of m_updater, tells whether a run is on, since a finished updater stays until
 * the next start replaces it.
 */
#include "uiframework/shell/ie_favorites_tree_ctrl.h"

#include <QtCore/QFileInfo>
#include <QtCore/QUrl>
#include <QtGui/QGuiApplication>
#include <QtGui/QImageReader>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QMenu>

#include "core/net/core_messages.h"
#include "core/system/internet_shortcut.h"
#include "core/system/status_text.h"
#include "core/system/user_prompts.h"
#include "core/text/printf_text.h"
#include "uiframework/browser/browser_constants.h"
#include "uiframework/menus/menu_resources.h"
#include "uiframework/shell/process_fav_icons.h"
#include "uiframework/shell/shell_constants.h"
#include "uiframework/shell/shell_file_operations.h"
#include "uiframework/ui_functions.h"
#include "uiframework/widget_ids.h"

namespace {

// Registers the item menu once per process, however many trees are built; the constructor calls it
// before SetContextMenu names that menu.
void RegisterFavoritesMenu()
{
    using C = CIEFavoritesTreeCtrl;
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    RegisterMenuResource(C::kItemMenu,
                         {{0,
                           "Favorites",
                           shellui::L_FAV_TITLE,
                           {
                               {C::ID_FAV_OPEN, "&Open", "ID_FAV_OPEN"},
                               {C::ID_FAV_UPDATE_ICONS, "Update &Icons", "ID_FAV_UPDATE_ICONS"},
                               {C::ID_FAV_UPDATE_TITLES, "Update &Titles", "ID_FAV_UPDATE_TITLES"},
                               {C::ID_FAV_UPDATE_BOTH, "Update Both", "ID_FAV_UPDATE_BOTH"},
                               {},
                               {C::ID_FAV_DELETE, "&Delete", "ID_FAV_DELETE"},
                           }}});
}

// The link a favourite's tip shows: its address, or why there is none.
QString AddressLink(const QString& address)
{
    // Escaping keeps a quote or an ampersand in the address from ending the href or changing the
    // markup. One arg call fills both marks, and with no second call a sequence such as %20 in the
    // address stays as it is.
    const QString escaped = address.toHtmlEscaped();
    return QStringLiteral("<b><a href=\"%1\">%1</a></b>").arg(escaped);
}

bool IsOpenableAddress(const QString& address)
{
    // An address without a scheme gives an empty string here and is refused like an unlisted
    // scheme.
    const QString scheme = QUrl(address).scheme().toLower();
    return scheme == u"http" || scheme == u"https" || scheme == u"file";
}

} // namespace

CIEFavoritesTreeCtrl::CIEFavoritesTreeCtrl(QWidget* parent)
    : CIEShellTreeCtrl(parent)
{
    RegisterFavoritesMenu();
    EnableToolTips(true);
    SetContextMenu(kItemMenu, this);
    // Remembers the normal policy, because a run sets Qt::NoFocus and OnUpdaterEnded has to put
    // this one back.
    m_focusPolicy = focusPolicy();
}

CIEFavoritesTreeCtrl::~CIEFavoritesTreeCtrl()
{
    DestroyTarget();
    // A run still under way ends at once; its thread lets the updater go when it is done.
    if (m_updater && m_updater->IsRunning())
        m_updater->StopUpdating(true);
}

void CIEFavoritesTreeCtrl::Initialize()
{
    LoadFavorites();
    m_customDraw = true;
}

// Sends synchronously and returns the receiver's answer, or 0 when there is no window to send to.
// wParam holds the address of the caller's string, so a receiver that needs the text after the
// call has to copy it.
win::LRESULT CIEFavoritesTreeCtrl::NotifyOwner(win::UINT message, const QString& text)
{
    QWidget* receiver = m_owner ? m_owner : parentWidget();
    const win::HWND target = HwndOf(receiver);
    if (!target)
        return 0;
    return win::SendMessage(target, message, reinterpret_cast<win::WPARAM>(&text), win::LPARAM(GetSafeHwnd()), text);
}

void CIEFavoritesTreeCtrl::OnItemClick(HTREEITEM item)
{
    // Set before any early return, so mouseReleaseEvent knows the click was dealt with even when
    // the item is null or its address is refused.
    m_clickHandled = true;
    CIEShellTreeCtrl::OnItemClick(item);
    if (!item)
        return;
    if (IsFolderItem(item)) {
        // A folder of the favourites is shown in the view's place as a folder list.
        NotifyOwner(browser::WM_UIHTML_SHOWFOLDER, GetItemPath(item));
        return;
    }
    const QString address = CInternetShortcut::ReadUrl(GetItemPath(item));
    if (address.isEmpty())
        return;
    if (!IsOpenableAddress(address)) {
        ShowUserMessageBox(shellui::LangText(shellui::L_FAV_TITLE),
                           FormatPrintfText(shellui::LangText(shellui::L_MESS_FAV_NOT_OPENABLE), {address}),
                           EMessageBoxIcon::Warning);
        return;
    }
    NotifyOwner(browser::WM_UIHTML_NAVIGATEURL, address);
}

// Keeps a tip the base class already has and builds one only for a favourite without any. The
// built text is stored on the item, hence the const_cast in a const override; a later Report from
// a run replaces it.
QString CIEFavoritesTreeCtrl::GetItemTipText(HTREEITEM item) const
{
    const QString tip = CIEShellTreeCtrl::GetItemTipText(item);
    if (!tip.isEmpty() || !item || IsFolderItem(item))
        return tip;
    QString error;
    const QString address = CInternetShortcut::ReadUrl(GetItemPath(item), &error);
    const QString built = AddressLink(address.isEmpty() ? error : address);
    const_cast<CIEFavoritesTreeCtrl*>(this)->SetItemTipText(item, built);
    return built;
}

namespace {

// Gives a null icon when the picture cannot be decoded: GetItemIcon then uses the base class's
// icon, and ApplyUpdate leaves the item's icon as it was.
QIcon IconFromFile(const QString& iconFile)
{
    // A site's icon may be a bitmap saved under ".ico": the content decides.
    QImageReader reader(iconFile);
    reader.setDecideFormatFromContent(true);
    const QImage image = reader.read();
    return image.isNull() ? QIcon() : QIcon(QPixmap::fromImage(image));
}

} // namespace

namespace {

// The icon file a shortcut names, when it exists.
QString ShortcutIconFile(const QString& path)
{
    if (!path.endsWith(QLatin1String(".url"), Qt::CaseInsensitive))
        return QString();
    CInternetShortcut shortcut;
    if (!shortcut.Load(path))
        return QString();
    const QString iconFile = shortcut.GetIconFile();
    return !iconFile.isEmpty() && QFileInfo(iconFile).isFile() ? iconFile : QString();
}

} // namespace

QIcon CIEFavoritesTreeCtrl::GetItemIcon(const QString& path) const
{
    const QString iconFile = ShortcutIconFile(path);
    const QIcon icon = iconFile.isEmpty() ? QIcon() : IconFromFile(iconFile);
    return icon.isNull() ? CIEShellTreeCtrl::GetItemIcon(path) : icon;
}

// The key has to separate whatever GetItemIcon draws differently. A shortcut with an icon file is
// keyed by that file, so two shortcuts naming the same file can share one picture; the others keep
// the base class's key.
QString CIEFavoritesTreeCtrl::GetItemIconKey(const QString& path) const
{
    const QString iconFile = ShortcutIconFile(path);
    return iconFile.isEmpty() ? CIEShellTreeCtrl::GetItemIconKey(path) : iconFile;
}

// Works on a menu that ShowContextMenu loads afresh each time, so no change needs undoing. During
// a run the icons entry turns into the stop entry; otherwise "Update Both" is greyed unless the
// command item is a folder.
void CIEFavoritesTreeCtrl::PrepareMenu(QMenu& menu)
{
    const HTREEITEM item = GetCommandItem();
    if (QAction* open = FindMenuCommand(menu, ID_FAV_OPEN))
        menu.setDefaultAction(open);
    if (IsUpdating()) {
        if (QAction* icons = FindMenuCommand(menu, ID_FAV_UPDATE_ICONS))
            icons->setText(shellui::LangText(shellui::L_FAV_STOP_UPDATING_ICONS));
    } else if (!IsFolderItem(item)) {
        if (QAction* both = FindMenuCommand(menu, ID_FAV_UPDATE_BOTH))
            both->setEnabled(false);
    }
}

void CIEFavoritesTreeCtrl::ShowContextMenu(HTREEITEM item, const QPoint& global)
{
    // Ctrl held: the shell's menu of the favourite's file.
    if (QGuiApplication::queryKeyboardModifiers() & Qt::ControlModifier) {
        ShowShellContextMenu(item, global);
        return;
    }
    // The submenu belongs to this local menu, which stays alive because exec returns only after a
    // choice or a dismissal. The chosen command acts on GetCommandItem, not on the item passed in.
    QMenu bar;
    if (!LoadMenuResource(kItemMenu, bar))
        return;
    QMenu* menu = GetSubMenu(bar, 0);
    if (!menu)
        return;
    PrepareMenu(*menu);
    if (QAction* chosen = menu->exec(global))
        OnCommand(int(GetActionCommandId(chosen)));
}

// Returns true for each of its own ids even when nothing could be done, so WindowProc does not
// pass such a command on to the base class.
bool CIEFavoritesTreeCtrl::OnCommand(int commandId)
{
    HTREEITEM item = GetCommandItem();
    switch (commandId) {
    case ID_FAV_OPEN:
        if (item)
            OnItemClick(item);
        return true;
    case ID_FAV_UPDATE_ICONS: StartOrStop(CProcessFavIcons::kIcons); return true;
    case ID_FAV_UPDATE_TITLES: StartOrStop(CProcessFavIcons::kTitles); return true;
    case ID_FAV_UPDATE_BOTH:
        // The command can also arrive as WM_COMMAND, past the greyed menu entry, so the folder
        // rule is checked again. During a run it goes through, because there it means stop.
        if (!IsUpdating() && !IsFolderItem(item))
            return true;
        StartOrStop(CProcessFavIcons::kBoth);
        return true;
    case ID_FAV_DELETE:
        if (item)
            DeleteItemOnDisk(item, QGuiApplication::queryKeyboardModifiers() & Qt::ShiftModifier);
        return true;
    default: return false;
    }
}

// During a run the mode is ignored and the call means stop: the first asks the updater to finish
// gently, the next asks the user and, on yes, gives the run up. Without a run it starts one on the
// command item.
void CIEFavoritesTreeCtrl::StartOrStop(int mode)
{
    if (IsUpdating() && m_updater) {
        if (!m_updater->IsStopRequested()) {
            m_updater->StopUpdating(false);
            return;
        }
        if (AskUser(shellui::LangText(shellui::L_FAV_TITLE), shellui::LangText(shellui::L_MESS_FAV_STILL_STOPPING),
                    EQuestionButtons::YesNo) != kAnswerYes)
            return;
        m_updater->StopUpdating(true);
        // Whatever the thread still posts belongs to a run given up.
        m_updater.reset();
        // Makes late messages of the abandoned run fail the check in WindowProc. If run 1 is given
        // up the number becomes 2, so messages marked 1 are dropped, and the next run gets 3.
        ++m_runNumber;
        SetMainStatusText(QString::fromLatin1(CProcessFavIcons::kStopped), 1);
        // Called by hand, since the run's own Ended message will now be ignored.
        OnUpdaterEnded();
        return;
    }
    HTREEITEM item = GetCommandItem();
    if (!item)
        return;
    if (IsFolderItem(item))
        Expand(item, tree::TVE_EXPAND);
    m_updater = CProcessFavIcons::Create();
    // Raised before the start, because the updater is given this number to mark its messages with.
    ++m_runNumber;
    const QString path = GetItemPath(item);
    bool started = false;
    switch (mode) {
    case CProcessFavIcons::kIcons: started = m_updater->StartIcons(GetSafeHwnd(), path, m_runNumber); break;
    case CProcessFavIcons::kTitles: started = m_updater->StartTitles(GetSafeHwnd(), path, m_runNumber); break;
    default: started = m_updater->StartBoth(GetSafeHwnd(), path, m_runNumber); break;
    }
    // A run that did not start leaves m_updating false, so the tree is not locked with no Ended
    // message to free it.
    if (!started)
        return;
    m_updating = true;
    setCursor(Qt::BusyCursor);
    setFocusPolicy(Qt::NoFocus);
}

void CIEFavoritesTreeCtrl::OnUpdaterEnded()
{
    m_updating = false;
    setCursor(Qt::ArrowCursor);
    setFocusPolicy(m_focusPolicy);
    if (HTREEITEM root = GetRootItem())
        RedrawItem(root);
}

void CIEFavoritesTreeCtrl::ApplyUpdate(int kind, const QString& path, const QString& text)
{
    // Status and Ended concern the whole run, so they are handled before the path is looked up;
    // the other kinds need an item and are dropped when the tree does not hold one.
    if (EFavIconUpdate(kind) == EFavIconUpdate::Status) {
        SetMainStatusText(text, 1);
        return;
    }
    if (EFavIconUpdate(kind) == EFavIconUpdate::Ended) {
        OnUpdaterEnded();
        return;
    }
    HTREEITEM item = FindItemByPath(path);
    if (!item)
        return;
    switch (EFavIconUpdate(kind)) {
    case EFavIconUpdate::Bold:
        // Text "1" marks the favourite in hand and scrolls to it; any other text takes the mark
        // away.
        SetItemBold(item, text == u"1");
        if (text == u"1")
            scrollTo(Model().IndexOf(item));
        break;
    case EFavIconUpdate::Icon: {
        const QIcon icon = IconFromFile(text);
        if (!icon.isNull())
            SetItemIcon(item, icon);
        break;
    }
    case EFavIconUpdate::Renamed:
        // The stored path has to follow the rename, or later updates sent under the new path would
        // find no item. The label drops only the last extension: "a.b.url" shows as "a.b".
        GetItemData(item)->path = QFileInfo(text).absoluteFilePath();
        SetItemText(item, QFileInfo(text).completeBaseName());
        break;
    case EFavIconUpdate::Report: SetItemTipText(item, text); break;
    default: break;
    }
}

bool CIEFavoritesTreeCtrl::OnShellVerb(HTREEITEM item, int verb)
{
    // Open opens the favourite where a click opens it.
    if (verb == shellui::kVerbOpen) {
        OnItemClick(item);
        return true;
    }
    return CIEShellTreeCtrl::OnShellVerb(item, verb);
}

win::LRESULT CIEFavoritesTreeCtrl::WindowProc(const win::Message& msg)
{
    switch (msg.message) {
    case shell::UM_FAVICON_UPDATE:
        // Both checks are needed: the number rejects messages of an earlier run, the pointer those
        // that arrive after the updater was let go.
        if (int(msg.lParam) == m_runNumber && m_updater) {
            // The pointer form of any_cast gives null for another type instead of throwing, so a
            // message with other data is ignored.
            if (const auto* update = std::any_cast<CFavIconUpdate>(&msg.data))
                ApplyUpdate(int(msg.wParam), update->path, update->text);
        }
        return 0;
    case core::UM_INET_STATUS:
    case core::UM_WEBPAGE_STATUS:
        if (const auto* text = std::any_cast<QString>(&msg.data))
            SetMainStatusText(*text, 1);
        return 0;
    case win::WM_COMMAND:
        // The low 16 bits of wParam carry the command id; an id that OnCommand does not know goes
        // on to the base class.
        if (OnCommand(int(msg.wParam & 0xFFFF)))
            return 0;
        break;
    default: break;
    }
    return CIEShellTreeCtrl::WindowProc(msg);
}

void CIEFavoritesTreeCtrl::mousePressEvent(QMouseEvent* event)
{
    // While the updater runs the selection stays where it is.
    if (IsUpdating() && event->button() == Qt::LeftButton) {
        event->accept();
        return;
    }
    CIEShellTreeCtrl::mousePressEvent(event);
}

void CIEFavoritesTreeCtrl::mouseReleaseEvent(QMouseEvent* event)
{
    if (IsUpdating() && event->button() == Qt::LeftButton) {
        event->accept();
        return;
    }
    // Read before the base class handles the release, which may end the drag; the flag below is
    // cleared first for the same reason, as that handler may call OnItemClick itself. Either case
    // must not open the favourite here as well.
    const bool dragging = IsInWindowDrag();
    m_clickHandled = false;
    CIEShellTreeCtrl::mouseReleaseEvent(event);
    if (dragging || m_clickHandled || event->button() != Qt::LeftButton)
        return;
    // One click opens a favourite, as in a browser's favourites pane.
    unsigned flags = 0;
    HTREEITEM item = HitTest(event->position().toPoint(), &flags);
    // Only the label and the icon count, so a click on the expand button or on empty space opens
    // nothing.
    if (item && (flags & (tree::TVHT_ONITEMLABEL | tree::TVHT_ONITEMICON)))
        OnItemClick(item);
}

void CIEFavoritesTreeCtrl::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (IsUpdating()) {
        event->accept();
        return;
    }
    CIEShellTreeCtrl::mouseDoubleClickEvent(event);
}

void CIEFavoritesTreeCtrl::hideEvent(QHideEvent* event)
{
    if (IsUpdating() && m_updater) {
        // Only asks the run to end: m_updating stays set, and the tree locked, until the Ended
        // message arrives.
        m_updater->StopUpdating(false);
        m_updater->Stop(); // the transfer in hand too
    }
    CIEShellTreeCtrl::hideEvent(event);
}

void CIEFavoritesTreeCtrl::focusInEvent(QFocusEvent* event)
{
    if (IsUpdating()) {
        // Qt::NoFocus stops Tab and clicks, but setFocus called from code ignores the policy, so
        // focus gained that way is given back here.
        clearFocus();
        return;
    }
    CIEShellTreeCtrl::focusInEvent(event);
}
