/*
 * Turns what the user does in the list's views into notices, menus, drags and deletions.
 * InitNotices hooks the views' selection model and events. The event filter mostly posts messages
 * to the control's own window rather than acting at once, so the view can finish first; WindowProc
 * and OnNoticeMessage then pick them up and call the handlers, several of which do nothing here.
 * m_lastKey and m_heldKey carry what the keyboard did into the selection notices, and the
 * m_dragPress fields carry a press through to the move or release that makes it a drag or a menu.
 */
#include <algorithm>
#include <unordered_map>

#include <QtCore/QMimeData>
#include <QtCore/QSet>
#include <QtGui/QContextMenuEvent>
#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QFontDialog>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QListView>
#include <QtWidgets/QMenu>

#include "uiframework/dragdrop/dd_ole_drop_target_info.h"
#include "uiframework/dragdrop/dragdrop_constants.h"
#include "uiframework/dragdrop/list_drop_target.h"
#include "uiframework/lists/in_place_list.h"
#include "uiframework/lists/ui_od_list_column.h"
#include "uiframework/lists/ui_od_list_ctrl.h"
#include "uiframework/lists/ui_od_list_model.h"
#include "uiframework/lists/ui_od_list_tree_view.h"
#include "uiframework/menus/cool_menu_manager.h"
#include "uiframework/menus/menu_resources.h"
#include "uiframework/pp_message_box.h"
#include "uiframework/ui_functions.h"
#include "uiframework/widget_ids.h"

using namespace lists;

// ---------------------------------------------------------------------------------------------------------------
// Messages

win::LRESULT CUIODListCtrl::NotifyParent(win::WPARAM wParam, win::LPARAM lParam)
{
    // Sent, so the parent's answer comes back to the caller. A list without a parent gets 0.
    const win::HWND parent = HwndOf(parentWidget());
    return parent ? win::SendMessage(parent, UM_LIST_NOTIFY_PARENT, wParam, lParam) : 0;
}

// Returns before the parent has seen the message, so nothing whose lifetime ends with the caller
// may be passed by address.
void CUIODListCtrl::PostToParent(win::UINT message, win::WPARAM wParam, win::LPARAM lParam)
{
    if (win::HWND parent = HwndOf(parentWidget()))
        win::PostMessage(parent, message, wParam, lParam);
}

win::LRESULT CUIODListCtrl::WindowProc(const win::Message& msg)
{
    switch (msg.message) {
    case UM_LIST_LANGUAGE_CHANGED: UpdateLanguage(); return 0;
    case UM_CHECK_LIST_TOGGLED:
        // Only the filter drop-down's toggles count, and only while that drop-down exists, so a
        // late message from a closed one is dropped.
        if (msg.wParam == win::WPARAM(kFilterDropDownId) && m_filterDropDown)
            OnFilterToggled();
        return 0;
    case UM_LIST_TOOLTIP_TEXT:
        // The message carries the address of the sender's request, so it has to be sent and not
        // posted: the request must still exist while it is being handled.
        if (auto* request = reinterpret_cast<CListToolTipRequest*>(msg.lParam))
            GetToolTipText(*request);
        return 1;
    // The column travels in lParam and the window handle in wParam, as OnNoticeCommand posts them.
    case UM_LIST_STORE_WIDTHS: StoreColumnWidths(int(msg.lParam), msg.wParam); return 0;
    // The command id is the low 16 bits. The answer is 0 for a command that was handled and 1 for
    // one that was not, the reverse of OnCommand's own result.
    case win::WM_COMMAND: return OnCommand(int(msg.wParam & 0xFFFF)) ? 0 : 1;
    default: return OnNoticeMessage(msg);
    }
}

// ---------------------------------------------------------------------------------------------------------------
// Notices, keys, context menus, deletion, drag and drop

namespace {

// The header's menu opens when the right button is released over the header, as a desktop's does; the platform's
// menu event that comes with the press opens nothing. The keyboard's menu event opens it at once.
class CHeaderMenuOnRelease : public QObject
{
public:
    // The header is the parent and so deletes this object with itself, which is why InitNotices
    // can create it and keep no pointer.
    CHeaderMenuOnRelease(CUIODListCtrl* list, QHeaderView* header)
        : QObject(header)
        , m_list(list)
        , m_header(header)
    {
        header->setContextMenuPolicy(Qt::DefaultContextMenu);
        header->installEventFilter(this);
        // Both are watched, because mouse events arrive at the viewport while those of the
        // keyboard go to the header itself.
        header->viewport()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::ContextMenu: {
            const auto* menu = static_cast<QContextMenuEvent*>(event);
            if (menu->reason() != QContextMenuEvent::Mouse)
                m_list->ShowHeaderMenu(menu->globalPos(), m_header->logicalIndexAt(menu->pos()));
            // Taken in either case, so a mouse's menu event at the press opens nothing.
            return true;
        }
        case QEvent::MouseButtonPress:
            // A press of another button clears the mark, so a release counts only after a right
            // press. The event goes on, as the header needs it for its own clicks and resizing.
            m_rightPressed = static_cast<QMouseEvent*>(event)->button() == Qt::RightButton;
            return false;
        case QEvent::MouseButtonRelease: {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            const bool menu = m_rightPressed && mouse->button() == Qt::RightButton;
            m_rightPressed = false;
            const QPoint point = mouse->position().toPoint();
            // Letting go outside the header cancels the menu.
            if (menu && m_header->viewport()->rect().contains(point)) {
                // Queued: the header finishes the click before the menu's own loop runs.
                const QPoint global = m_header->viewport()->mapToGlobal(point);
                const int column = m_header->logicalIndexAt(point);
                // The point and column are copied because the event is gone when the call runs.
                // With this object as the context, Qt drops the call if the header is destroyed
                // first.
                QMetaObject::invokeMethod(
                    this, [this, global, column] { m_list->ShowHeaderMenu(global, column); }, Qt::QueuedConnection);
            }
            return false;
        }
        default: return false;
        }
    }

private:
    CUIODListCtrl* m_list;
    QHeaderView* m_header;
    bool m_rightPressed = false;
};

} // namespace

// The tree must already have its model: setting another one later gives the view a new selection
// model, and these connections would stay with the old.
void CUIODListCtrl::InitNotices()
{
    QItemSelectionModel* selection = m_tree->selectionModel();
    connect(selection, &QItemSelectionModel::selectionChanged, this,
            [this](const QItemSelection& selected, const QItemSelection&) { OnRowsSelected(selected); });
    // The row number is as it was at posting time, and group rows are left out, so OnFocusChanged
    // is not called for a header.
    connect(selection, &QItemSelectionModel::currentChanged, this, [this](const QModelIndex& current) {
        if (current.isValid() && !IsGroupRow(current.row()))
            win::PostMessage(GetSafeHwnd(), UM_LIST_ITEM_FOCUSED, win::WPARAM(current.row()), 0);
    });
    // Keys and focus changes arrive at the views, mouse events at their viewports, so both are
    // filtered.
    m_tree->installEventFilter(this);
    m_iconView->installEventFilter(this);
    m_iconView->viewport()->installEventFilter(this);
    m_tree->viewport()->installEventFilter(this);
    // The item menu opens at the right button's release, so that a right press and move can drag instead; the
    // menu key opens it at the first selected item.
    m_tree->setContextMenuPolicy(Qt::DefaultContextMenu);
    // The header's menu opens at the release too.
    new CHeaderMenuOnRelease(this, m_tree->header());
    m_dropTarget = std::make_unique<CListDropTarget>();
    m_dropTarget->Register(this, m_tree->viewport());
    // The timer is only set up here; OnRowsSelected starts it while a key is held down.
    m_keyTimer.setInterval(kKeyTimerMs);
    connect(&m_keyTimer, &QTimer::timeout, this, [this] { OnKeyTimer(); });
}

// Reports the selection once after a held arrow key is let go. The timer keeps ticking while the
// key is down and stops at the first tick after. Holding Down from row 3 to row 40 thus gives one
// notice, for row 40, in place of one for each row passed.
void CUIODListCtrl::OnKeyTimer()
{
    if (m_heldKey != 0)
        return; // still held: the selection is still moving
    m_keyTimer.stop();
    m_lastKey = 0;
    // The selection is read now and not remembered from the change that started the timer, since
    // it has moved on since then.
    const int item = GetFirstSelectedItem();
    if (item < 0)
        return;
    // The parent also gets this list's window handle, which tells it which list is speaking. The
    // list's own copy leads to OnSelChanged.
    PostToParent(UM_LIST_ITEM_SELECTED, win::WPARAM(item), win::LPARAM(GetSafeHwnd()));
    win::PostMessage(GetSafeHwnd(), UM_LIST_ITEM_SELECTED, win::WPARAM(item), 0);
}

void CUIODListCtrl::OnRowsSelected(const QItemSelection& selected)
{
    // One notice per change, however many rows it selected (Ctrl+A on a long list is one change): it names the
    // current row when the change selected it, else the first data row it selected.
    const int current = m_tree->selectionModel()->currentIndex().row();
    int notice = -1;
    std::vector<int> groupRows;
    for (const QItemSelectionRange& range : selected) {
        for (int row = range.top(); row <= range.bottom(); ++row) {
            // With rows 5 to 9 selected and row 7 current, notice is first 5, then 7, and stays
            // there. If the current row is not among them, the smallest row wins, whatever order
            // the ranges come in.
            if (IsGroupRow(row))
                groupRows.push_back(row);
            else if (notice != current && (row == current || notice < 0 || row < notice))
                notice = row;
        }
    }
    // Left until the loop is done, because each call changes the selection and so enters this
    // method again. That inner call has no newly selected rows and ends at the test below.
    for (const int row : groupRows)
        SkipGroupRow(row);
    if (notice < 0)
        return;
    // While an arrow key repeats, notices are held back and OnKeyTimer sends the final one.
    if (m_heldKey != 0) {
        if (!m_keyTimer.isActive())
            m_keyTimer.start();
        return;
    }
    // Posted, not sent: the parent learns of the selection once the view has finished changing it.
    PostToParent(UM_LIST_ITEM_SELECTED, win::WPARAM(notice), win::LPARAM(GetSafeHwnd()));
    win::PostMessage(GetSafeHwnd(), UM_LIST_ITEM_SELECTED, win::WPARAM(notice), 0);
}

// The search includes from itself, and a negative from starts at row 0. The result is -1 when only
// headers follow or the list is empty.
int CUIODListCtrl::FindNextDataRow(int from) const
{
    for (int row = std::max(from, 0); row < GetItemCount(); ++row) {
        if (!IsGroupRow(row))
            return row;
    }
    return -1;
}

// The mirror of FindNextDataRow: it includes from, and a from past the end starts at the last row.
int CUIODListCtrl::FindPrevDataRow(int from) const
{
    for (int row = std::min(from, GetItemCount() - 1); row >= 0; --row) {
        if (!IsGroupRow(row))
            return row;
    }
    return -1;
}

// Takes the selection off a header and moves it on in the direction of the last key. With no key
// remembered the target stays the header itself, so nothing new is selected.
void CUIODListCtrl::SkipGroupRow(int item)
{
    // A group row is never selected: the view already selected it, so the selection is taken back.
    m_tree->selectionModel()->select(m_model->index(item, 0),
                                     QItemSelectionModel::Deselect | QItemSelectionModel::Rows);
    int target = item;
    switch (m_lastKey) {
    case 0: break;
    case Qt::Key_Up:
    case Qt::Key_Home:
    case Qt::Key_PageUp:
        // With nothing above, the search turns round: Up from row 1 onto a header at row 0 finds
        // no row before it and comes back to row 1.
        target = FindPrevDataRow(item);
        if (target < 0)
            target = FindNextDataRow(0);
        break;
    // Down, End, Page Down and any other key look forward first, then back from the end.
    default:
        target = FindNextDataRow(item);
        if (target < 0)
            target = FindPrevDataRow(GetItemCount() - 1);
        break;
    }
    if (target < 0)
        return;
    // Posted, because this runs inside the selection model's own change notice; SelectItem follows
    // once that change is complete.
    if (target != item)
        win::PostMessage(GetSafeHwnd(), UM_LIST_SELECT_ITEM, win::WPARAM(target), 0);
    // The header first, then the target: both show where there is room, and where there is not,
    // the target has the last word.
    EnsureItemVisible(item, false);
    EnsureItemVisible(target, false);
}

bool CUIODListCtrl::eventFilter(QObject* watched, QEvent* event)
{
    // The hover tips' timer runs only while the mouse is over the list: it starts when the mouse comes over a view
    // and stops at the first tick that finds it gone (OnHoverTimer).
    if (event->type() == QEvent::Enter && !m_destroyed && !m_hoverTimer.isActive())
        m_hoverTimer.start();
    // Returning true keeps the view from opening anything of its own for this event.
    if (event->type() == QEvent::ContextMenu && (watched == m_tree || watched == m_tree->viewport())) {
        // A mouse's menu waits for the release (OnViewportMouse); the keyboard's opens at the first selected item.
        if (static_cast<QContextMenuEvent*>(event)->reason() != QContextMenuEvent::Mouse)
            win::PostMessage(GetSafeHwnd(), UM_KEY_CONTEXT_MENU, 0, 0);
        return true;
    }
    if (event->type() == QEvent::ContextMenu && (watched == m_iconView || watched == m_iconView->viewport())) {
        // The icon views' menus: the mouse's at its point, queued so the click ends before the menu's loop runs.
        const auto* menu = static_cast<QContextMenuEvent*>(event);
        if (menu->reason() == QContextMenuEvent::Mouse) {
            const QPoint global = menu->globalPos();
            QMetaObject::invokeMethod(
                this, [this, global] { ShowContextMenuAt(global); }, Qt::QueuedConnection);
        } else {
            win::PostMessage(GetSafeHwnd(), UM_KEY_CONTEXT_MENU, 0, 0);
        }
        return true;
    }
    if (watched == m_tree->viewport()) {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseMove:
        case QEvent::MouseButtonRelease:
            // True means the mouse event was used up here and the view must not see it, or it
            // would select rows while a drag is being decided.
            if (OnViewportMouse(static_cast<QMouseEvent*>(event)))
                return true;
            break;
        default: break;
        }
        return QWidget::eventFilter(watched, event);
    }
    // A key let go elsewhere (the focus left while it was held) or a click ends the wait as its release does.
    if ((event->type() == QEvent::FocusOut && (watched == m_tree || watched == m_iconView)) ||
        (event->type() == QEvent::MouseButtonPress && watched == m_tree->viewport()))
        m_heldKey = 0;
    if (event->type() == QEvent::KeyRelease && (watched == m_tree || watched == m_iconView)) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Some platforms send a release with each repeat of a held key. Only the real release ends
        // the hold.
        if (!key->isAutoRepeat() && key->key() == m_heldKey)
            m_heldKey = 0;
        return QWidget::eventFilter(watched, event);
    }
    if (event->type() != QEvent::KeyPress || (watched != m_tree && watched != m_iconView))
        return QWidget::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    // Stored before the view handles the key, so SkipGroupRow knows the direction when the
    // resulting selection lands on a header.
    m_lastKey = key->key();
    // A repeating Up or Down is a key held down: its selections are told once it is let go (OnKeyTimer).
    const bool upOrDown = key->key() == Qt::Key_Up || key->key() == Qt::Key_Down;
    // The first press is not a repeat, so a single tap is reported at once. Any other key press
    // ends the hold.
    m_heldKey = upOrDown && key->isAutoRepeat() ? key->key() : 0;
    // While a cell is being edited, keys such as Delete and Enter must not turn into list
    // commands.
    if (m_inPlaceEditor)
        return false;
    // The keypad flag is taken off so that the exact comparison with Shift below still holds.
    const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
    win::UINT message = 0;
    switch (key->key()) {
    // Plain F10 leaves the message at 0 and goes on to the view; only Shift+F10 asks for the menu.
    // The other keys act whatever modifiers are held.
    case Qt::Key_F10: message = modifiers == Qt::ShiftModifier ? UM_KEY_CONTEXT_MENU : 0; break;
    case Qt::Key_Backspace: message = UM_KEY_BACKSPACE; break;
    case Qt::Key_F5: message = UM_KEY_REFRESH; break;
    case Qt::Key_Delete: message = UM_KEY_DELETE; break;
    case Qt::Key_Return:
    case Qt::Key_Enter: message = UM_KEY_ENTER; break;
    default: break;
    }
    if (message == 0)
        return false;
    win::PostMessage(GetSafeHwnd(), message, 0, 0);
    return true;
}

// A press on a row lets the view select it first (a row not yet selected becomes the selection, as on every
// desktop), so one motion drags it. A right press and move drags too; a right press released without a move opens
// the menu at the release.
bool CUIODListCtrl::OnViewportMouse(QMouseEvent* mouse)
{
    const QPoint point = mouse->position().toPoint();
    switch (mouse->type()) {
    case QEvent::MouseButtonPress: {
        // An index outside the rows has row -1. Headers are turned into -1 as well, so neither can
        // start a drag.
        const int item = m_tree->indexAt(point).row();
        m_dragPressItem = item >= 0 && !IsGroupRow(item) ? item : -1;
        const bool menuButton = mouse->button() == Qt::RightButton;
        // A left press matters only on a data row, where it may become a drag. A right press is
        // kept anywhere, since its release opens a menu even over empty space.
        m_dragPressButton = m_dragPressItem >= 0 || menuButton ? mouse->button() : Qt::NoButton;
        m_dragPressPoint = point;
        return false;
    }
    case QEvent::MouseMove: {
        // The remembered button must still be down. If its release was never seen here, the move
        // is left to the view.
        if (m_dragPressButton == Qt::NoButton || !(mouse->buttons() & m_dragPressButton))
            return false;
        const bool right = m_dragPressButton == Qt::RightButton;
        // A drag is still possible: dragging is on and the press was on a data row.
        const bool pending = m_dragDrop && m_dragPressItem >= 0;
        // The distance is the sum of both directions. If the platform asks for 10, a move of 3
        // across and 4 down makes 7 and is swallowed, while 6 and 5 make 11 and go on to the drag.
        if ((point - m_dragPressPoint).manhattanLength() < QApplication::startDragDistance())
            return pending || right; // the row does not slide into a range while the hand decides
        if (!pending)
            return right; // no drag can begin here: the right button's release still opens the menu
        // Cleared before BeginDrag, so later moves cannot start a second drag and the right
        // button's release does not open a menu after one.
        m_dragPressButton = Qt::NoButton;
        // The press may have taken the row out of the selection, as a Ctrl+click does. A row that
        // is not selected is not dragged.
        if (!IsItemSelected(m_dragPressItem))
            return right;
        BeginDrag(right);
        return true;
    }
    case QEvent::MouseButtonRelease: {
        // Needs the right press still on record, which a drag has wiped by now.
        const bool menu = m_dragPressButton == Qt::RightButton && mouse->button() == Qt::RightButton;
        m_dragPressButton = Qt::NoButton;
        if (menu) {
            // Queued: the view finishes the click before the menu's own loop runs.
            const QPoint global = m_tree->viewport()->mapToGlobal(point);
            QMetaObject::invokeMethod(
                this, [this, global] { ShowContextMenuAt(global); }, Qt::QueuedConnection);
        }
        return false;
    }
    default: return false;
    }
}

// Finds the item and column under a global point. Over empty space the item is -1 and the column
// becomes 0; ShowContextMenu here does nothing with -1, so a list with a menu for that area has to
// handle it itself.
void CUIODListCtrl::ShowContextMenuAt(const QPoint& global)
{
    int column = -1;
    const int item = SubItemHitTest(mapFromGlobal(global), &column);
    // With the header menu on, empty space opens nothing (the header has its own menu), unless the list has one there.
    if (item < 0 && m_headerMenu && !HasEmptyAreaMenu())
        return;
    ShowContextMenu(item, std::max(column, 0), global);
}

// Handles the posted key and selection messages as well as the drag ones. Row numbers date from
// when the message was posted. For the drag messages wParam is an address, and item has no
// meaning.
win::LRESULT CUIODListCtrl::OnNoticeMessage(const win::Message& msg)
{
    using namespace dragdrop;
    const int item = int(msg.wParam);
    switch (msg.message) {
    case UM_LIST_ITEM_SELECTED: OnSelChanged(item); return 0;
    case UM_LIST_SELECT_ITEM:
        // A negative row is ignored.
        if (item >= 0)
            SelectItem(item);
        return 0;
    case UM_LIST_ITEM_FOCUSED: OnFocusChanged(item); return 0;
    // The keyboard's menu opens at the top left corner of the first selected item. With nothing
    // selected, first is -1, the point is left at its default, and ShowContextMenu gets an item it
    // refuses.
    case UM_KEY_CONTEXT_MENU: {
        const int first = GetFirstSelectedItem();
        QPoint global;
        if (first >= 0)
            global = m_tree->viewport()->mapToGlobal(m_tree->visualRect(m_model->index(first, 0)).topLeft());
        ShowContextMenu(first, 0, global);
        return 0;
    }
    case UM_KEY_BACKSPACE: OnBackspace(GetFirstSelectedItem()); return 0;
    case UM_KEY_EDIT: OnEditKey(); return 0;
    case UM_KEY_REFRESH: Refresh(); return 0;
    case UM_KEY_DELETE:
        // ConfirmDelete refuses a count of zero, so Delete with nothing selected asks no question.
        // After a yes, OnItemsDeleted runs even if some of the items were kept.
        if (ConfirmDelete(GetSelectedCount())) {
            DeleteSelectedItems();
            OnItemsDeleted();
        }
        return 0;
    case UM_KEY_PROPERTIES:
        // Called once for each selected row, in turn.
        for (int selected = GetFirstSelectedItem(); selected >= 0; selected = GetNextSelectedItem(selected))
            ShowItemProperties(selected);
        return 0;
    case UM_KEY_ENTER: OnEnterKey(); return 0;
    case UM_DD_DRAGENTER:
    case UM_DD_DRAGLEAVE:
    case UM_DD_DROP:
    case UM_DD_DRAGOVER:
    case UM_DD_BEGINDRAG: {
        if (!m_dragDrop)
            return 1;
        // This message has its own layout: wParam points at row numbers and lParam at the data to
        // fill. The other four pass a CDD_OleDropTargetInfo in wParam.
        if (msg.message == UM_DD_BEGINDRAG) {
            auto* data = reinterpret_cast<QMimeData*>(msg.lParam);
            return data ? win::LRESULT(CanBeginDrag(reinterpret_cast<const int*>(msg.wParam), *data)) : 0;
        }
        auto* info = reinterpret_cast<CDD_OleDropTargetInfo*>(msg.wParam);
        if (!info)
            return 0;
        switch (msg.message) {
        case UM_DD_DRAGENTER: return OnDragEnter(*info);
        case UM_DD_DRAGLEAVE: return OnDragLeave(*info);
        case UM_DD_DROP: return OnDrop(*info);
        default:
            // Only UM_DD_DRAGOVER reaches the default here, because the outer cases let nothing
            // else in. The effect is set to copy only when the list accepts; a refusal leaves it
            // untouched.
            if (!OnDragOver(*info))
                return 0;
            info->m_effect = DROPEFFECT_COPY;
            return 1;
        }
    }
    default: return 0;
    }
}

// Runs the commands of the header's menu on the column stored by ShowHeaderMenu. Returns true for
// an id it knows, even when there was nothing to do, and false for others.
bool CUIODListCtrl::OnNoticeCommand(int id)
{
    switch (id) {
    case ID_AUTOSIZE_TEXT:
    case ID_AUTOSIZE_HEADER: {
        const int width = id == ID_AUTOSIZE_TEXT ? LVSCW_AUTOSIZE : LVSCW_AUTOSIZE_USEHEADER;
        // A menu opened over the header's empty part has no column, and the sizing then goes over
        // all of them.
        if (m_headerContextColumn >= 0) {
            SetColumnWidth(m_headerContextColumn, width);
        } else {
            for (int column = 0; column < GetColumnCount(); ++column)
                SetColumnWidth(column, width);
        }
        // Posted, so the widths are stored after this command has ended. The column may be
        // negative here too, and WindowProc passes it on as it is.
        win::PostMessage(GetSafeHwnd(), UM_LIST_STORE_WIDTHS, win::WPARAM(GetSafeHwnd()),
                         win::LPARAM(m_headerContextColumn));
        return true;
    }
    case ID_HIDE_COLUMN:
        // The column stays: it is only hidden, and the column chooser can show it again.
        if (m_headerContextColumn >= 0) {
            SetColumnWidth(m_headerContextColumn, 0);
            // The column's record has to agree with the view, or the old width would remain in it.
            if (CUIODListColumn* record = GetColumnRecord(m_headerContextColumn))
                record->m_width = 0;
            // Forgotten, so that a later command does not take the hidden column as its target.
            m_headerContextColumn = -1;
        }
        return true;
    case ID_CHANGE_FONT: {
        bool ok = false;
        // Cancelling leaves ok false and the font unchanged.
        const QFont chosen = QFontDialog::getFont(&ok, m_baseFont, this);
        if (ok)
            SetListFont(chosen);
        return true;
    }
    default: return false;
    }
}

void CUIODListCtrl::OnSelChanged(int)
{
}

// A focus move is passed on as a selection change. One click that moves both leads to OnSelChanged
// twice for the same row, so a handler has to bear repeats.
void CUIODListCtrl::OnFocusChanged(int item)
{
    OnSelChanged(item);
}

void CUIODListCtrl::OnItemActivate(int)
{
}

// With nothing selected the item passed on is -1.
void CUIODListCtrl::OnEnterKey()
{
    OnItemActivate(GetFirstSelectedItem());
}

void CUIODListCtrl::OnBackspace(int)
{
}

void CUIODListCtrl::ShowItemProperties(int)
{
}

// Asks before deleting. A text set on the list replaces the standard question, whose wording
// depends on whether count is 1. No, Cancel and a count of zero or less all answer false.
bool CUIODListCtrl::ConfirmDelete(int count)
{
    if (count <= 0)
        return false;
    const QString text = !m_deleteConfirmText.isEmpty()
        ? m_deleteConfirmText
        : QString::fromLatin1(kDeleteItemsQuestion)
              .arg(QString::fromLatin1(count == 1 ? kDeleteOneItem : kDeleteSeveralItems));
    return AppMessageBox(text, MB_YESNOCANCEL | MB_ICONQUESTION, this) == IDYES;
}

// Allows every item. DeleteSelectedItems asks this for each selected data row before deleting, and
// keeps and deselects a row that is refused.
bool CUIODListCtrl::CanDeleteItem(int)
{
    return true;
}

// Deletes what may be deleted and takes the selection off what stays. After deleting from a
// selection of several rows, one row near the old place is selected; a single deletion selects
// nothing here.
void CUIODListCtrl::DeleteSelectedItems()
{
    QItemSelectionModel* selection = m_tree->selectionModel();
    auto deselect = [&](int item) {
        selection->select(m_model->index(item, 0), QItemSelectionModel::Deselect | QItemSelectionModel::Rows);
    };
    if (GetSelectedCount() <= 1) {
        const int item = GetFirstSelectedItem();
        if (item >= 0 && (IsGroupRow(item) || !CanDeleteItem(item) || !DeleteItem(item)))
            deselect(item);
        return;
    }
    int last = -1;
    for (int item = GetFirstSelectedItem(); item >= 0; item = GetNextSelectedItem(item)) {
        // All items are judged before the first is deleted. The answer is kept on the record
        // because row numbers shift with each deletion while the record keeps its mark.
        if (CBaseUIListCtrlData* record = GetItemBaseRecord(item))
            record->m_marked = !IsGroupRow(item) && CanDeleteItem(item);
        last = item;
    }
    // Starts again from the first selected row each time, as the earlier numbers no longer hold.
    // Each turn either deletes that row or deselects it, so the loop comes to an end.
    for (int item = GetFirstSelectedItem(); item >= 0 && GetItemCount() > 0; item = GetFirstSelectedItem()) {
        const CBaseUIListCtrlData* record = GetItemBaseRecord(item);
        if (!record || !record->m_marked || !DeleteItem(item))
            deselect(item);
    }
    // Deleting rows 7 to 9 of 10 leaves 7 rows, so last goes from 9 to 6. Deleting rows 2 and 5
    // leaves 8, so last stays 5, which is now the former row 7. An emptied list gives -1 and
    // selects nothing.
    if (last >= GetItemCount())
        last = GetItemCount() - 1;
    if (last >= 0) {
        EnsureItemVisible(last, false);
        SelectItem(last);
    }
}

void CUIODListCtrl::OnItemsDeleted()
{
}

void CUIODListCtrl::OnBeginLabelEdit(int, int)
{
}

// Tries the item's own menu first and falls back on the view menu. Headers and empty space get
// neither.
void CUIODListCtrl::ShowContextMenu(int item, int column, const QPoint& global)
{
    if (item < 0 || IsGroupRow(item))
        return;
    if (GetViewMenuId(item) == 0 || !m_viewMenu) {
        m_contextPoint = QPoint();
        ShowItemMenu(item, column, nullptr, global);
        m_contextPoint = global;
        return;
    }
    // Holds the loaded menus, so it must live until the chosen command has come back.
    QMenu bar;
    if (!LoadMenuResource(GetViewMenuId(item), bar))
        return;
    QMenu* viewMenu = GetSubMenu(bar, 0);
    if (!viewMenu)
        return;
    // The point stays empty while the item's menu runs and is filled in only before the view menu.
    m_contextPoint = QPoint();
    // True means the item's menu has dealt with the click, even if the user dismissed it, so a
    // second menu must not follow.
    if (ShowItemMenu(item, column, viewMenu, global))
        return;
    m_contextPoint = global;
    InitViewMenu(*viewMenu);
    if (const int command = TrackPopupMenu(*viewMenu, global))
        OnCommand(command);
}

// Returns true when no view menu should follow. Where no menu can be shown, that is so only with
// several items selected, so a single item still gets the view menu.
bool CUIODListCtrl::ShowItemMenu(int item, int column, QMenu*, const QPoint& global)
{
    if (item >= 0 && IsGroupRow(item))
        return true;
    // The menu follows the selection and not the item under the mouse. The second selected row is
    // enough to tell one from several.
    const int first = GetFirstSelectedItem();
    const int next = first >= 0 ? GetNextSelectedItem(first) : -1;
    const int menuId = GetItemMenuId(first, column, next);
    // Clicks on columns other than the first, and on no item, get a menu only if m_menuOnSubItems
    // allows it.
    if (menuId == 0 || (item == -1 && !m_menuOnSubItems) || (column != 0 && !m_menuOnSubItems))
        return next >= 0;
    QMenu bar;
    if (!LoadMenuResource(menuId, bar))
        return next >= 0;
    QMenu* menu = GetSubMenu(bar, m_itemSubMenu);
    if (!menu)
        return next >= 0;
    OnInitItemMenuPopup(*menu, m_itemSubMenu, false);
    // Its sub-menus are made ready as each opens, as the item menu itself was.
    const QList<QAction*> actions = menu->actions();
    // The index is the action's position in the whole menu, separators included. It is copied into
    // the connection, which ends with the sub-menu when bar goes away.
    for (int index = 0; index < actions.size(); ++index) {
        if (QMenu* sub = actions[index]->menu())
            connect(sub, &QMenu::aboutToShow, this, [this, sub, index] { OnInitItemMenuPopup(*sub, index, false); });
    }
    if (const int command = TrackPopupMenu(*menu, global)) {
        // A command the list does not know goes on to the parent, as if chosen from its own menu.
        if (!OnCommand(command))
            PostToParent(win::WM_COMMAND, win::WPARAM(command), 0);
    }
    return true;
}

void CUIODListCtrl::OnInitItemMenuPopup(QMenu&, int, bool)
{
}

// A negative next means at most one item is selected.
int CUIODListCtrl::GetItemMenuId(int, int, int next) const
{
    return next < 0 ? m_itemMenuId : m_multiItemMenuId;
}

void CUIODListCtrl::ShowHeaderMenu(const QPoint& global, int column)
{
    // Stored even when the header menu is off, and kept after the menu closes, since the commands
    // read it later. It is negative over the header's empty part.
    m_headerContextColumn = column;
    if (!m_headerMenu)
        return;
    QMenu bar;
    if (!LoadMenuResource(kHeaderMenuId, bar))
        return;
    QMenu* menu = GetSubMenu(bar, 0);
    if (!menu)
        return;
    InitHeaderMenu(*menu);
    if (const int command = TrackPopupMenu(*menu, global))
        OnCommand(command);
}

// Turns off what needs a column when the menu was opened beside them. The sizing commands are left
// alone, because without a column they apply to all. Commands absent from the menu are skipped.
void CUIODListCtrl::InitHeaderMenu(QMenu& menu)
{
    const bool column = m_headerContextColumn >= 0;
    // The column is tested first, so CanFilterByValue is never asked about a negative one.
    if (QAction* action = FindMenuCommand(menu, ID_FILTER_BY_VALUE))
        action->setEnabled(column && CanFilterByValue(m_headerContextColumn));
    for (const int id : {ID_FILTER_BY_TEXT, ID_COLUMNS}) {
        if (QAction* action = FindMenuCommand(menu, id))
            action->setEnabled(column);
    }
}

// Brings the loaded view menu into line with the list's present state just before it opens. Each
// helper skips a command that the menu does not hold, so shortened menus work too.
void CUIODListCtrl::InitViewMenu(QMenu& menu)
{
    auto item = [&menu](int id) { return FindMenuCommand(menu, id); };
    auto enable = [&item](int id, bool on) {
        if (QAction* action = item(id))
            action->setEnabled(on);
    };
    // One item of a group carries the mark; the others lose it.
    auto mark = [&item](std::initializer_list<int> ids, int marked) {
        for (const int id : ids) {
            if (QAction* action = item(id)) {
                action->setCheckable(true);
                action->setChecked(id == marked);
            }
        }
    };
    auto check = [&item](int id, bool on) {
        if (QAction* action = item(id)) {
            action->setCheckable(true);
            action->setChecked(on);
        }
    };
    const int view = GetViewType();
    const bool details = view == kViewDetails;
    // These settings apply to the details view alone and are greyed in the others.
    for (const int id : {ID_FULL_ROW_SELECTION, ID_GRID_LINES, ID_COLUMN_SIZING, ID_COLUMN_ORDERING, ID_GROUPS})
        enable(id, details);
    enable(ID_VIEW_THUMBNAILS, true);
    // Renaming needs the details view, cell editing switched on and the label-edit style, all
    // three.
    enable(ID_RENAME, details && m_cellEditing && (m_style & LVS_EDITLABELS));
    if (view == kViewMultiLineReport)
        enable(ID_GRID_LINES, false);

    const int size = m_thumbnailSize.width();
    // Only the width decides, and one that matches no item is shown as 128: a width of 64 marks
    // ID_THUMBNAILS_128.
    const int sizeItem = size == 48 ? ID_THUMBNAILS_48
        : size == 96                ? ID_THUMBNAILS_96
        : size == 256               ? ID_THUMBNAILS_256
                                    : ID_THUMBNAILS_128;
    mark({ID_THUMBNAILS_48, ID_THUMBNAILS_96, ID_THUMBNAILS_128, ID_THUMBNAILS_256}, sizeItem);
    if (QAction* action = item(sizeItem)) {
        // The marked size also becomes the default of the sub-menu that holds it. If the action's
        // parent is not a menu, the cast gives null and this is left out.
        if (QMenu* sizes = qobject_cast<QMenu*>(action->parent()))
            sizes->setDefaultAction(action);
    }
    int viewItem = ID_VIEW_DETAILS;
    switch (view) {
    // Thumbnails share the icon view type, so m_thumbnailView tells which of the two items gets
    // the mark.
    case kViewIcon: viewItem = m_thumbnailView ? ID_VIEW_THUMBNAILS : ID_VIEW_LARGE_ICONS; break;
    case kViewSmallIcon: viewItem = ID_VIEW_SMALL_ICONS; break;
    case kViewList: viewItem = ID_VIEW_LIST; break;
    case kViewMultiLineReport: viewItem = ID_VIEW_REPORT; break;
    default: break;
    }
    mark({ID_VIEW_LARGE_ICONS, ID_VIEW_SMALL_ICONS, ID_VIEW_DETAILS, ID_VIEW_LIST, ID_VIEW_REPORT, ID_VIEW_THUMBNAILS},
         viewItem);
    // Shows whether groups are on screen now, not whether they are wanted: after HideGroups the
    // mark is off.
    check(ID_GROUPS, m_groupsShown);
    check(ID_COLUMN_SIZING, m_columnSizing);
    check(ID_FULL_ROW_SELECTION, m_extendedStyle & LVS_EX_FULLROWSELECT);
    check(ID_COLUMN_ORDERING, m_extendedStyle & LVS_EX_HEADERDRAGDROP);
    check(ID_GRID_LINES, m_extendedStyle & LVS_EX_GRIDLINES);
    check(ID_HOT_TRACKING, m_extendedStyle & LVS_EX_TRACKSELECT);
}

// Returns the chosen command's id, or 0 when the menu was dismissed. The callers treat 0 as
// nothing chosen, so a command with id 0 would never run.
int CUIODListCtrl::TrackPopupMenu(QMenu& menu, const QPoint& global)
{
    if (m_coolMenus)
        GetCoolMenuManager().ConvertPopupMenu(&menu);
    // Blocks in the menu's own event loop until it closes, so posted messages and timers can run
    // in between.
    QAction* chosen = menu.exec(global);
    return chosen ? int(GetActionCommandId(chosen)) : 0;
}
