#include "uiframework/lists/in_place_list.h"

#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtGui/QStandardItemModel>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QStyle>
#include <QtWidgets/QStyledItemDelegate>

#include "uiframework/lists/list_constants.h"
#include "uiframework/lists/ui_od_list_ctrl.h"
#include "uiframework/ui_functions.h"

CInPlaceList::CInPlaceList(bool checkList, QWidget* parent, const QRect& rect, int controlId, int item, int column,
                           const std::vector<CInPlaceChoice>& choices, const QString& initialText, EndHandler onEnd)
    : QComboBox(parent)
    , m_checkList(checkList)
    , m_controlId(controlId)
    , m_item(item)
    , m_column(column)
    , m_initialText(initialText)
    , m_onEnd(std::move(onEnd))
{
    setGeometry(rect);
    setMaxVisibleItems(kVisibleRows);
    if (parent)
        setFont(parent->font());
    auto* entries = new QStandardItemModel(this);
    for (const CInPlaceChoice& choice : choices) {
        auto* entry = new QStandardItem(choice.text);
        entry->setEditable(false);
        if (checkList) {
            entry->setCheckable(true);
            entry->setCheckState(choice.ticked ? Qt::Checked : Qt::Unchecked);
        }
        entries->appendRow(entry);
    }
    setModel(entries);
    if (checkList)
        setItemDelegate(new QStyledItemDelegate(this)); // draws the check boxes
    view()->setMinimumWidth(GetDroppedWidth());
    view()->installEventFilter(this);
    view()->viewport()->installEventFilter(this);
    setCurrentIndex(findText(initialText));
    show();
    setFocus(Qt::OtherFocusReason);
    showPopup();
    // The popup's own filters were installed as it opened: ours goes in front again, so Escape and the ticks
    // reach it first.
    view()->removeEventFilter(this);
    view()->installEventFilter(this);
    view()->viewport()->removeEventFilter(this);
    view()->viewport()->installEventFilter(this);
}

QStringList CInPlaceList::GetTickedTexts() const
{
    QStringList out;
    for (int i = 0; i < count(); ++i)
        if (IsTicked(i))
            out << itemText(i);
    return out;
}

bool CInPlaceList::IsTicked(int entry) const
{
    return itemData(entry, Qt::CheckStateRole).toInt() == Qt::Checked;
}

void CInPlaceList::ToggleEntry(int entry)
{
    if (entry < 0 || entry >= count())
        return;
    setItemData(entry, IsTicked(entry) ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole);
    if (win::HWND parent = HwndOf(parentWidget()))
        win::SendMessage(parent, lists::UM_CHECK_LIST_TOGGLED, win::WPARAM(m_controlId), win::LPARAM(entry));
}

int CInPlaceList::GetDroppedWidth() const
{
    int widest = 0;
    for (int i = 0; i < count(); ++i)
        widest = std::max(widest, fontMetrics().horizontalAdvance(itemText(i)));
    const int width = widest + style()->pixelMetric(QStyle::PM_ScrollBarExtent) + fontMetrics().horizontalAdvance(u'0');
    return std::min(width * 3 / 2, kMaxDroppedWidth);
}

bool CInPlaceList::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == view()->viewport() && m_checkList) {
        // Ticking keeps the drop-down open: the press turns the check over, the release is swallowed.
        if (event->type() == QEvent::MouseButtonPress) {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            const QModelIndex index = view()->indexAt(mouse->position().toPoint());
            if (index.isValid() && mouse->button() == Qt::LeftButton)
                ToggleEntry(index.row());
            return true;
        }
        if (event->type() == QEvent::MouseButtonRelease || event->type() == QEvent::MouseButtonDblClick)
            return true;
    }
    // The popup closes on Escape as early as the shortcut check, so Escape is taken there.
    const bool key = event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride;
    if (watched == view() && key) {
        const auto* press = static_cast<QKeyEvent*>(event);
        if (press->key() == Qt::Key_Space && m_checkList && event->type() == QEvent::KeyPress) {
            ToggleEntry(view()->currentIndex().row());
            return true;
        }
        if (press->key() == Qt::Key_Escape) {
            event->accept();
            setCurrentIndex(findText(m_initialText));
            BackToParent(Qt::Key_Escape);
            return true;
        }
    }
    return QComboBox::eventFilter(watched, event);
}

void CInPlaceList::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    if (key == Qt::Key_Escape) {
        setCurrentIndex(findText(m_initialText));
        BackToParent(key);
        return;
    }
    if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Tab) {
        BackToParent(key);
        return;
    }
    const bool move = key == Qt::Key_PageUp || key == Qt::Key_PageDown || key == Qt::Key_Up || key == Qt::Key_Down ||
        key == Qt::Key_Left || key == Qt::Key_Right;
    if (move && (event->modifiers() & Qt::ControlModifier)) {
        BackToParent(key);
        return;
    }
    QComboBox::keyPressEvent(event);
}

void CInPlaceList::hidePopup()
{
    QComboBox::hidePopup();
    // The drop-down closed: the edit ends.
    if (!m_ended)
        BackToParent(m_lastKey);
}

void CInPlaceList::focusOutEvent(QFocusEvent* event)
{
    QComboBox::focusOutEvent(event);
    if (event->reason() != Qt::PopupFocusReason && !view()->isVisible())
        EndEdit();
}

void CInPlaceList::BackToParent(int key)
{
    m_lastKey = key;
    if (parentWidget())
        parentWidget()->setFocus(Qt::OtherFocusReason);
    EndEdit();
}

void CInPlaceList::EndEdit()
{
    if (m_ended)
        return;
    m_ended = true;
    const QString text = currentText();
    if (view()->isVisible())
        QComboBox::hidePopup();
    if (m_onEnd)
        m_onEnd(m_item, m_column, text, m_lastKey);
    hide();
    deleteLater();
}
