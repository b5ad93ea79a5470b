/*
 * Wraps a tree view in calls on node handles and runs drags from it in two ways. A press followed
 * by enough movement reaches OnBeginDrag, which asks the UM_DD_BEGINDRAG handler and then either
 * blocks in a QDrag or starts a drag inside the window, with a mouse grab, a floating label image
 * and a scroll timer. While m_inWindowDrag is set, the mouse, key, focus and viewport handlers
 * serve that drag. Its release goes through OnDragButtonUp to DropItem, which needs m_draggedItem
 * and m_dropTargetItem, so EndDrag leaves both alone and FinishDrag clears them last.
 */
#include "uiframework/lists/ui_drag_drop_tree.h"

#include <QtCore/QMimeData>
#include <QtGui/QDrag>
#include <QtGui/QGuiApplication>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMenu>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QStyle>

#include "uiframework/dragdrop/dragdrop_constants.h"
#include "uiframework/dragdrop/ui_tree_drop_target.h"
#include "uiframework/menus/menu_constants.h"
#include "uiframework/menus/menu_resources.h"
#include "uiframework/widget_ids.h"

using namespace dragdrop;

namespace {

constexpr int kScrollTickMs = 75;
// An OLE drag scrolls within these distances of the top and bottom edges.
constexpr int kDragTopZone = 10;
constexpr int kDragBottomZone = 30;
// Slow scrolling moves one line every this many ticks.
constexpr int kSlowScrollTicks = 3;

} // namespace

CUIDragDropTree::CUIDragDropTree(bool dragDrop, QWidget* parent)
    : QTreeView(parent)
    , m_dragDrop(dragDrop)
    , m_noOle(!dragDrop)
    , m_model(new CUITreeModel(this))
    , m_scrollMargin(style()->pixelMetric(QStyle::PM_ScrollBarExtent))
{
    setModel(m_model);
    setHeaderHidden(true);
    // Qt's own dragging stays off because mouseMoveEvent starts the drags.
    setDragEnabled(false);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // This policy sends right-button events to the mouse handlers, which need them for right drags
    // and OnRightClick.
    setContextMenuPolicy(Qt::PreventContextMenu);
    m_scrollTimer.setInterval(kScrollTickMs);
    QObject::connect(&m_scrollTimer, &QTimer::timeout, this, [this] { OnScrollTick(); });
}

CUIDragDropTree::~CUIDragDropTree()
{
    DestroyTarget();
    // The label is created without a parent, so no other widget deletes it.
    delete m_dragImage.data();
}

HTREEITEM CUIDragDropTree::GetRootItem() const
{
    return GetChildItem(nullptr);
}

// Null stands for the model's root, which is how GetRootItem gets the first top-level item.
HTREEITEM CUIDragDropTree::GetChildItem(HTREEITEM item) const
{
    const CUITreeNode* owner = item ? item : m_model->Root();
    return owner->children.empty() ? nullptr : owner->children.front().get();
}

HTREEITEM CUIDragDropTree::GetNextSiblingItem(HTREEITEM item) const
{
    if (!item || !item->parent)
        return nullptr;
    const auto& siblings = item->parent->children;
    // Testing i + 1 keeps the next index in range, so the last sibling falls through to null. The
    // search is linear in the number of siblings.
    for (size_t i = 0; i + 1 < siblings.size(); ++i) {
        if (siblings[i].get() == item)
            return siblings[i + 1].get();
    }
    return nullptr;
}

HTREEITEM CUIDragDropTree::GetParentItem(HTREEITEM item) const
{
    // A top-level item answers null, so the model's own root node is not handed out here.
    return item && item->parent != m_model->Root() ? item->parent : nullptr;
}

HTREEITEM CUIDragDropTree::GetSelectedItem() const
{
    return m_model->ItemOf(currentIndex());
}

bool CUIDragDropTree::SelectItem(HTREEITEM item)
{
    const QModelIndex index = m_model->IndexOf(item);
    if (!index.isValid()) {
        clearSelection();
        setCurrentIndex({});
        return false;
    }
    setCurrentIndex(index);
    return true;
}

QString CUIDragDropTree::GetItemText(HTREEITEM item) const
{
    return item ? item->text : QString();
}

bool CUIDragDropTree::SetItemText(HTREEITEM item, const QString& text)
{
    if (!item)
        return false;
    item->text = text;
    m_model->ItemChanged(item);
    return true;
}

bool CUIDragDropTree::ItemHasChildren(HTREEITEM item) const
{
    // An item flagged with hasChildrenButton counts as a parent even while its child list is
    // empty.
    return item && (!item->children.empty() || item->hasChildrenButton);
}

bool CUIDragDropTree::Expand(HTREEITEM item, int action)
{
    const QModelIndex index = m_model->IndexOf(item);
    if (!index.isValid())
        return false;
    // The action is compared whole, not by bits: TVE_TOGGLE (3) flips the state, TVE_EXPAND (2)
    // opens, and other values close.
    const bool open = action == tree::TVE_TOGGLE ? !isExpanded(index) : action == tree::TVE_EXPAND;
    setExpanded(index, open);
    return true;
}

QRect CUIDragDropTree::GetItemRect(HTREEITEM item) const
{
    const QRect rect = visualRect(m_model->IndexOf(item));
    if (rect.isEmpty())
        return {};
    // The rectangle covers icon and text, not the full row: 80 pixels of text and a 16-pixel icon
    // give 80 + 6 + 16 = 102, cut to the row's width if that is smaller.
    const int textWidth = fontMetrics().horizontalAdvance(GetItemText(item)) + 6;
    return QRect(rect.left(), rect.top(), std::min(textWidth + iconSize().width(), rect.width()), rect.height());
}

// A point on the icon reports TVHT_ONITEMLABEL, since GetItemRect includes the icon's width.
// Points left of the item's visual rectangle report the indent, and points past the label report
// TVHT_ONITEMRIGHT.
HTREEITEM CUIDragDropTree::HitTest(const QPoint& point, unsigned* flags) const
{
    const QModelIndex index = indexAt(point);
    HTREEITEM item = m_model->ItemOf(index);
    if (flags) {
        if (!item)
            *flags = tree::TVHT_NOWHERE;
        else if (GetItemRect(item).contains(point))
            *flags = tree::TVHT_ONITEMLABEL;
        else if (point.x() < visualRect(index).left())
            *flags = tree::TVHT_ONITEMINDENT;
        else
            *flags = tree::TVHT_ONITEMRIGHT;
    }
    return item;
}

// Takes ownership of a record so that it outlives its item during a drag; the list is emptied by
// FinishDrag, or by OnBeginDrag once its QDrag returns.
void CUIDragDropTree::KeepUntilDragEnds(std::unique_ptr<CUIListCtrlData> record)
{
    if (record)
        m_recordsOfDeletedItems.push_back(std::move(record));
}

win::DWORD CUIDragDropTree::DragOverItem(CDD_OleDropTargetInfo& info)
{
    HTREEITEM item = HitTest(info.m_point);
    m_dropTargetItem = item;
    info.m_item = item;
    if (!item)
        return DROPEFFECT_NONE;
    // The handler sees the item already filled in; a zero answer refuses the drop, otherwise the
    // effect left in info is returned. The highlight moves in both cases.
    const win::LRESULT accepted = SendDropMessage(this, UM_DD_DRAGOVER, win::WPARAM(&info), 0);
    SelectDropTarget(item);
    if (!accepted)
        return DROPEFFECT_NONE;
    // The keyboard is queried directly because the last event's modifiers may be out of date
    // during an OLE drag.
    if ((QGuiApplication::queryKeyboardModifiers() & Qt::ControlModifier) && ItemHasChildren(item))
        Expand(item, tree::TVE_EXPAND);
    return info.m_effect;
}

// The new parent must not lie inside the item's branch, or the copy would be among the children
// still to be copied. CopyBranch empties the item but does not delete it, so its handle can still
// be passed to AfterMove.
bool CUIDragDropTree::MoveItem(HTREEITEM item, HTREEITEM newParent)
{
    BeforeMove(item, newParent);
    const bool copied = CopyBranch(item, newParent);
    AfterMove(item, newParent);
    return copied;
}

void CUIDragDropTree::EndDrag()
{
    if (!m_inWindowDrag)
        return;
    // The flag is cleared before the grab is released, so an UngrabMouse event raised by the
    // release does not make viewportEvent call FinishDrag and lose the dragged item. It also makes
    // repeated calls harmless.
    m_inWindowDrag = false;
    if (m_dragImage)
        m_dragImage->hide();
    if (QWidget::mouseGrabber() == viewport())
        viewport()->releaseMouse();
    StopAutoScroll();
    SelectDropTarget(nullptr);
}

void CUIDragDropTree::SelectDropTarget(HTREEITEM item)
{
    const HTREEITEM old = m_dropHighlight;
    m_dropHighlight = item;
    // The old item may have been deleted during the drag, so the model is asked before its handle
    // is used.
    if (old && m_model->Contains(old))
        m_model->ItemChanged(old);
    if (item)
        m_model->ItemChanged(item);
}

bool CUIDragDropTree::IsDescendantOf(HTREEITEM item, HTREEITEM ancestor) const
{
    // The walk starts at the parent, so an item is not its own descendant; DropItem tests that
    // case separately.
    for (HTREEITEM up = item ? item->parent : nullptr; up; up = up->parent) {
        if (up == ancestor)
            return true;
    }
    return false;
}

// In-window drags scroll outside the viewport, OLE drags near its inner edges. With top 100 and
// bottom 500, the first scrolls at y below 100 or above 500, the second at y below 110 or above
// 470.
bool CUIDragDropTree::InScrollZone(int, int y) const
{
    if (m_scrollInWindow)
        return y < m_scrollTop || y > m_scrollBottom;
    return y < m_scrollTop + kDragTopZone || y > m_scrollBottom - kDragBottomZone;
}

// Codes are 0 slow up, 1 slow down, 2 fast up and 3 fast down. As 0 is a direction too,
// InScrollZone must be asked first. With top 100, bottom 500 and a margin of 17, y = 510 gives 1,
// 520 gives 3, 95 gives 0 and 80 gives 2. OLE drags get only the fast codes.
int CUIDragDropTree::ScrollDirection(int, int y) const
{
    if (m_scrollInWindow) {
        if (y > m_scrollBottom + m_scrollMargin)
            return 3;
        if (y > m_scrollBottom)
            return 1;
        if (y < m_scrollTop - m_scrollMargin)
            return 2;
        return 0;
    }
    return y > m_scrollBottom - kDragBottomZone ? 3 : 2;
}

bool CUIDragDropTree::CopyBranch(HTREEITEM item, HTREEITEM newParent)
{
    HTREEITEM copy = InsertCopy(newParent, item);
    if (!copy)
        return false;
    // Override cursors stack, and each level of the recursion pushes one; setting it after the
    // early return keeps it paired with the restore below.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    OnItemCopied(item, newParent, copy);
    // The loop takes the first child each time, so it ends only because DeleteItem removes that
    // child.
    while (HTREEITEM child = GetChildItem(item)) {
        CopyBranch(child, copy);
        DeleteItem(child);
    }
    QApplication::restoreOverrideCursor();
    return true;
}

void CUIDragDropTree::DropItem(bool move)
{
    HTREEITEM target = m_dropTargetItem;
    // A drop on the item itself, in its own branch or on its present parent sends nothing. The
    // move or copy itself is left to the UM_DD_DROP handler.
    if (m_draggedItem && target && target != m_draggedItem && !IsDescendantOf(target, m_draggedItem) &&
        target != m_draggedItem->parent) {
        CDD_OleDropTargetInfo info(GetSafeHwnd(), viewport()->mapFromGlobal(m_dragCursor));
        info.m_effect = move ? DROPEFFECT_MOVE : DROPEFFECT_COPY;
        info.m_item = target;
        SendDropMessage(this, UM_DD_DROP, win::WPARAM(&info), 0);
    }
    EndDrag();
}

void CUIDragDropTree::OnDropFile(HTREEITEM, const QString&, unsigned)
{
}

void CUIDragDropTree::OnBeginDrag(HTREEITEM item, const QPoint& point, bool rightButton)
{
    // GetRootItem is the first top-level item, so that one cannot be dragged.
    if (!m_dragDrop || !item || item == GetRootItem())
        return;
    auto data = std::make_unique<QMimeData>();
    CTreeBeginDrag notice{item, point, rightButton};
    // The handler may fill the mime data and returns the allowed effects. Zero, or m_noOle, leads
    // to the in-window drag, where the data is freed on return.
    const win::LRESULT effects = SendDropMessage(this, UM_DD_BEGINDRAG, win::WPARAM(&notice), win::LPARAM(data.get()));
    if (effects != 0 && !m_noOle) {
        m_draggedItem = item;
        auto* drag = new QDrag(this);
        drag->setMimeData(data.release());
        const QRect label = GetItemRect(item);
        if (!label.isEmpty()) {
            drag->setPixmap(viewport()->grab(label));
            drag->setHotSpot(point - label.topLeft());
        }
        // The mask keeps copy (1), move (2) and link (4), so 3 allows copy and move. The call
        // returns when the drag is over, which is why the drag state is cleared right after it.
        drag->exec(Qt::DropActions(int(effects) & 7));
        m_draggedItem = nullptr;
        m_dropTargetItem = nullptr;
        m_recordsOfDeletedItems.clear();
        return;
    }
    m_inWindowDrag = true;
    m_rightDrag = rightButton;
    m_draggedItem = HitTest(point);
    if (!m_draggedItem)
        m_draggedItem = item;
    if (!m_dragImage) {
        m_dragImage = new QLabel(nullptr, Qt::ToolTip | Qt::FramelessWindowHint);
        m_dragImage->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    const QRect label = GetItemRect(m_draggedItem);
    if (!label.isEmpty())
        m_dragImage->setPixmap(viewport()->grab(label));
    m_dragCursor = viewport()->mapToGlobal(point);
    MoveDragImage(m_dragCursor);
    m_dragImage->show();
    // The grab keeps moves and the release coming here when the pointer leaves the viewport.
    viewport()->grabMouse();
    CDD_OleDropTargetInfo info(GetSafeHwnd(), point);
    SendDropMessage(this, UM_DD_DRAGENTER, win::WPARAM(&info), 0);
    StartAutoScroll(true);
}

bool CUIDragDropTree::CanShowDropMenu(QMenu&)
{
    return true;
}

int CUIDragDropTree::TrackDropMenu(QMenu& menu, const QPoint& global)
{
    QAction* chosen = menu.exec(global);
    return chosen ? int(GetActionCommandId(chosen)) : 0;
}

void CUIDragDropTree::OnDragButtonUp(win::DWORD, const QPoint& point, bool rightButton)
{
    const QPoint global = viewport()->mapToGlobal(point);
    // The image lies at the cursor, so it is hidden before widgetAt looks for the widget there.
    if (m_dragImage)
        m_dragImage->hide();
    if (QApplication::widgetAt(global) != viewport() || !viewport()->rect().contains(point)) {
        // Released elsewhere: the drag ends and drops nothing.
        EndDrag();
        return;
    }
    QMenu bar;
    LoadMenuResource(menus::kDropMenuId, bar);
    QMenu* menu = GetSubMenu(bar, 0);
    if (menu)
        menu->setDefaultAction(FindMenuCommand(*menu, menus::ID_DD_MOVE_HERE));
    if (rightButton && menu && CanShowDropMenu(*menu)) {
        // The drag ends before the menu opens: the menu needs the mouse, and the focus it takes
        // would otherwise make focusOutEvent call FinishDrag and forget the dragged item. A
        // dismissed menu gives 0 and drops nothing.
        EndDrag();
        const int command = TrackDropMenu(*menu, global);
        if (command == menus::ID_DD_MOVE_HERE)
            DropItem(true);
        else if (command == menus::ID_DD_COPY_HERE)
            DropItem(false);
    } else {
        // Left drags move without asking, as do right drags whose menu is absent or declined by
        // CanShowDropMenu.
        DropItem(true);
    }
    EndDrag();
}

void CUIDragDropTree::BeforeMove(HTREEITEM, HTREEITEM)
{
}

void CUIDragDropTree::AfterMove(HTREEITEM, HTREEITEM)
{
}

void CUIDragDropTree::OnItemCopied(HTREEITEM, HTREEITEM, HTREEITEM)
{
}

HTREEITEM CUIDragDropTree::InsertCopy(HTREEITEM newParent, HTREEITEM source)
{
    HTREEITEM copy = m_model->Insert(newParent, TVI_SORT, source->text);
    if (copy) {
        copy->image = source->image;
        copy->selectedImage = source->selectedImage;
        copy->itemData = source->itemData;
    }
    return copy;
}

void CUIDragDropTree::InitControl()
{
    // Registers a drop target once; with m_noOle set, that happens only if m_oleDropTarget asks
    // for it.
    if (m_dragDrop && (!m_noOle || m_oleDropTarget) && !m_dropTarget) {
        m_dropTarget = std::make_unique<CUI_TreeDropTarget>(*this);
        m_dropTarget->Register(this);
    }
}

bool CUIDragDropTree::DeleteItem(HTREEITEM item)
{
    return m_model->Delete(item);
}

void CUIDragDropTree::StartAutoScroll(bool inWindowDrag)
{
    m_scrollInWindow = inWindowDrag;
    // The limits are in screen coordinates, like m_dragCursor. They are taken once per start: a
    // viewport at y = 100 and 401 high gives 100 and 500.
    const QRect area(viewport()->mapToGlobal(QPoint(0, 0)), viewport()->size());
    m_scrollTop = area.top();
    m_scrollBottom = area.bottom();
    if (!m_scrollTimer.isActive())
        m_scrollTimer.start();
}

void CUIDragDropTree::StopAutoScroll()
{
    m_scrollTimer.stop();
    m_scrollTop = m_scrollBottom = 0;
    m_slowScrollCount = 0;
}

// Driven by the timer, so scrolling goes on while the pointer rests in the zone.
void CUIDragDropTree::OnScrollTick()
{
    const QPoint cursor = m_dragCursor;
    if (m_inWindowDrag)
        MoveDragImage(cursor);
    if (!InScrollZone(cursor.x(), cursor.y()))
        return;
    const int direction = ScrollDirection(cursor.x(), cursor.y());
    const bool fast = direction >= 2;
    // The counter advances only on slow ticks, so slow scrolling steps on every third one, about
    // every 225 ms.
    if (!fast && ++m_slowScrollCount % kSlowScrollTicks != 0)
        return;
    const bool down = direction == 1 || direction == 3;
    verticalScrollBar()->triggerAction(down ? QAbstractSlider::SliderSingleStepAdd
                                            : QAbstractSlider::SliderSingleStepSub);
    if (m_inWindowDrag) {
        // The pointer is outside the viewport here, so the row just inside the edge becomes the
        // target; a height of 400 gives y = 398 when scrolling down.
        const QPoint edge = down ? QPoint(1, viewport()->height() - 2) : QPoint(1, 1);
        if (HTREEITEM item = HitTest(edge)) {
            m_dropTargetItem = item;
            SelectDropTarget(item);
        }
    }
}

void CUIDragDropTree::MoveDragImage(const QPoint& global)
{
    if (m_dragImage)
        m_dragImage->move(global);
}

void CUIDragDropTree::FinishDrag()
{
    EndDrag();
    m_draggedItem = nullptr;
    m_dropTargetItem = nullptr;
    m_recordsOfDeletedItems.clear();
}

win::LRESULT CUIDragDropTree::WindowProc(const win::Message&)
{
    return 0;
}

void CUIDragDropTree::OnRightClick(const QPoint&)
{
}

void CUIDragDropTree::mousePressEvent(QMouseEvent* event)
{
    if (m_inWindowDrag)
        return;
    m_pressPoint = event->position().toPoint();
    m_pressButton = event->button();
    // The base class is not told of right presses, so they do not change the selection.
    if (event->button() == Qt::RightButton)
        return;
    QTreeView::mousePressEvent(event);
}

void CUIDragDropTree::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint point = event->position().toPoint();
    if (m_inWindowDrag) {
        m_dragCursor = viewport()->mapToGlobal(point);
        MoveDragImage(m_dragCursor);
        if (HTREEITEM item = HitTest(point)) {
            CDD_OleDropTargetInfo info(GetSafeHwnd(), point);
            info.m_item = item;
            if (SendDropMessage(this, UM_DD_DRAGOVER, win::WPARAM(&info), 0)) {
                SelectDropTarget(item);
                m_dropTargetItem = item;
            }
        }
        return;
    }
    const bool held = m_pressButton != Qt::NoButton && (event->buttons() & m_pressButton);
    // The distance is the sum of both axes: with a threshold of 10, a move of 6 across and 4 down
    // starts a drag.
    if (held && (point - m_pressPoint).manhattanLength() >= QApplication::startDragDistance()) {
        const bool right = m_pressButton == Qt::RightButton;
        // Forgotten before the drag starts, because a blocking drag can swallow the release and a
        // later move would start another one.
        m_pressButton = Qt::NoButton;
        if (HTREEITEM item = HitTest(m_pressPoint)) {
            OnBeginDrag(item, m_pressPoint, right);
            return;
        }
    }
    if (m_pressButton != Qt::RightButton)
        QTreeView::mouseMoveEvent(event);
}

void CUIDragDropTree::mouseReleaseEvent(QMouseEvent* event)
{
    const QPoint point = event->position().toPoint();
    if (m_inWindowDrag) {
        CDD_OleDropTargetInfo info(GetSafeHwnd(), point);
        SendDropMessage(this, UM_DD_DRAGLEAVE, win::WPARAM(&info), 0);
        OnDragButtonUp(0, point, m_rightDrag);
        // Must follow OnDragButtonUp, whose drop still reads the dragged item and the target.
        FinishDrag();
        return;
    }
    const Qt::MouseButton pressed = m_pressButton;
    m_pressButton = Qt::NoButton;
    // A right click counts only if the press was also right and no drag has used it up.
    if (pressed == Qt::RightButton && event->button() == Qt::RightButton) {
        OnRightClick(point);
        return;
    }
    QTreeView::mouseReleaseEvent(event);
}

void CUIDragDropTree::keyPressEvent(QKeyEvent* event)
{
    if (m_inWindowDrag) {
        if (event->key() == Qt::Key_Escape)
            FinishDrag();
        // Other keys are swallowed, so the selection cannot move during a drag.
        return;
    }
    QTreeView::keyPressEvent(event);
}

void CUIDragDropTree::focusOutEvent(QFocusEvent* event)
{
    // A drag that lost the pointer or the keyboard to another window cannot end with a release here.
    if (m_inWindowDrag)
        FinishDrag();
    QTreeView::focusOutEvent(event);
}

bool CUIDragDropTree::viewportEvent(QEvent* event)
{
    // Without the grab, or with the viewport hidden, the release may never arrive, so the drag is
    // cancelled.
    if (m_inWindowDrag && (event->type() == QEvent::UngrabMouse || event->type() == QEvent::Hide))
        FinishDrag();
    return QTreeView::viewportEvent(event);
}
