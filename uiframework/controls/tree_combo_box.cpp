/*
 * Draws and drives a combo box whose choice comes from a popup tree instead of the QComboBox item
 * list. The tree is made when first needed and gets its items from FillDropDownTree. Mouse and
 * keys move the tree's selection; a commit travels as UM_TREE_COMMIT to WindowProc, which stores
 * the text that paintEvent draws beside the selected item's icon. Selection and text are thus
 * separate states, joined by CommitSelection.
 */
#include "uiframework/controls/tree_combo_box.h"

#include <QtGui/QKeyEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QApplication>
#include <QtWidgets/QStyleOptionComboBox>
#include <QtWidgets/QStylePainter>

CDropDownTreeCtrl::CDropDownTreeCtrl(QWidget* parent)
    : CUITreeCtrl(false, parent)
{
    setWindowFlags(Qt::Popup);
    setMouseTracking(true);
    viewport()->setMouseTracking(true);
    setRootIsDecorated(true);
    setHeaderHidden(true);
    InitControl();
}

// The tree is filled here through a virtual call, so the combo box must be fully constructed by
// then. With a null combo nothing is filled, and CommitSelection does nothing.
void CDropDownTreeCtrl::SetOwnerCombo(CTreeComboBox* combo)
{
    m_owner = combo;
    if (m_owner)
        m_owner->FillDropDownTree(*this);
}

void CDropDownTreeCtrl::ShowDropDownAt(int x, int y, int width, int height)
{
    setGeometry(x, y, width, height);
    show();
    raise();
    setFocus(Qt::PopupFocusReason);
}

void CDropDownTreeCtrl::CloseAndCommit()
{
    hide();
    CommitSelection();
}

void CDropDownTreeCtrl::CommitSelection()
{
    HTREEITEM item = GetSelectedItem();
    if (!item || !m_owner)
        return;
    win::SendMessage(m_owner->GetSafeHwnd(), CTreeComboBox::UM_TREE_COMMIT, 0,
                     reinterpret_cast<win::LPARAM>(GetItemUserData(item)), GetItemText(item));
    m_owner->setFocus(Qt::OtherFocusReason);
}

// indexBelow and indexAbove walk the rows as displayed, so children of a collapsed item are passed
// over. With no selection, Up answers null and SelectNextOrPrevious leaves everything as it was.
HTREEITEM CDropDownTreeCtrl::GetNextVisibleItem(HTREEITEM item, bool next) const
{
    if (!item)
        return next ? GetRootItem() : nullptr; // from no selection, Down starts at the first item
    const QModelIndex index = Model().IndexOf(item);
    if (!index.isValid())
        return nullptr;
    return Model().ItemOf(next ? indexBelow(index) : indexAbove(index));
}

void CDropDownTreeCtrl::SelectNextOrPrevious(bool next)
{
    HTREEITEM item = GetNextVisibleItem(GetSelectedItem(), next);
    if (!item)
        return;
    SelectItem(item);
    CommitSelection();
}

bool CDropDownTreeCtrl::IsOnExpandButton(const QPoint& viewportPoint) const
{
    const QModelIndex index = indexAt(viewportPoint);
    if (!index.isValid() || !Model().hasChildren(index))
        return false;
    // visualRect starts after the indentation, so the button lies in the strip one indentation
    // wide to its left. With a label at 40 and an indentation of 20, x from 20 to 39 hits it.
    const QRect label = visualRect(index);
    return viewportPoint.x() < label.left() && viewportPoint.x() >= label.left() - indentation();
}

bool CDropDownTreeCtrl::event(QEvent* event)
{
    // An open popup gets the clicks outside it too: they close it without a commit.
    if (event->type() == QEvent::MouseButtonPress
        && !rect().contains(static_cast<QMouseEvent*>(event)->position().toPoint())) {
        hide();
        return true;
    }
    return CUITreeCtrl::event(event);
}

void CDropDownTreeCtrl::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        hide();
        if (m_owner)
            m_owner->setFocus(Qt::OtherFocusReason);
        return;
    }
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        CloseAndCommit();
        return;
    }
    CUITreeCtrl::keyPressEvent(event);
}

void CDropDownTreeCtrl::mouseMoveEvent(QMouseEvent* event)
{
    // Hot tracking by selection: the item under the pointer is the one a click or Enter commits.
    if (HTREEITEM item = HitTest(event->position().toPoint()); item && item != GetSelectedItem())
        SelectItem(item);
    CUITreeCtrl::mouseMoveEvent(event);
}

void CDropDownTreeCtrl::mousePressEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    if (!viewport()->rect().contains(at)) {
        hide(); // a click outside the open tree
        return;
    }
    // The base class handles the press on the button; a commit here would shut the popup before
    // the user could reach the children.
    if (IsOnExpandButton(at)) {
        CUITreeCtrl::mousePressEvent(event);
        return;
    }
    if (HTREEITEM item = HitTest(at))
        SelectItem(item);
    CloseAndCommit();
}

void CDropDownTreeCtrl::focusOutEvent(QFocusEvent* event)
{
    // With the pointer over the combo box the tree is not hidden here, because the press handler
    // there toggles: it closes a tree it finds shown, but would open a hidden one again.
    if (m_owner && QApplication::widgetAt(QCursor::pos()) != m_owner)
        hide();
    CUITreeCtrl::focusOutEvent(event);
}

CTreeComboBox::CTreeComboBox(QWidget* parent)
    : QComboBox(parent)
{
}

CTreeComboBox::~CTreeComboBox()
{
    DestroyTarget();
}

// The tree is made and filled once; a later call only changes the size, which ShowDropDown
// applies. A width of 0 takes the field's present inner width, and a height of 0 gives 100.
void CTreeComboBox::CreateDropDownTree(int width, int height)
{
    if (!m_tree) {
        m_tree = new CDropDownTreeCtrl(this);
        m_tree->SetOwnerCombo(this);
    }
    m_dropDownWidth = width > 0 ? width : contentsRect().width();
    m_dropDownHeight = height > 0 ? height : kDefaultDropDownHeight;
}

void CTreeComboBox::ShowDropDown()
{
    if (!m_tree)
        CreateDropDownTree(0, kFirstDropDownHeight);
    const QPoint below = mapToGlobal(QPoint(0, height() + 1));
    m_tree->ShowDropDownAt(below.x(), below.y(), m_dropDownWidth, m_dropDownHeight);
}

bool CTreeComboBox::IsDropDownShown() const
{
    return m_tree && m_tree->isVisible();
}

void CTreeComboBox::hidePopup()
{
    if (m_tree)
        m_tree->hide();
}

void CTreeComboBox::SetWindowText(const QString& text)
{
    m_text = text;
    update();
}

win::LRESULT CTreeComboBox::WindowProc(const win::Message& msg)
{
    if (msg.message == UM_TREE_COMMIT) {
        // The pointer form of any_cast gives null for another type instead of throwing, so such a
        // message leaves the text alone and still answers 1.
        if (const auto* text = std::any_cast<QString>(&msg.data))
            SetWindowText(*text);
        return 1;
    }
    return 0;
}

void CTreeComboBox::paintEvent(QPaintEvent*)
{
    QStylePainter painter(this);
    QStyleOptionComboBox option;
    initStyleOption(&option);
    option.currentText.clear();
    option.currentIcon = QIcon();
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    // Text and icon are drawn only when the tree exists and has a selected item, so SetWindowText
    // alone does not fill a fresh field.
    HTREEITEM item = m_tree ? m_tree->GetSelectedItem() : nullptr;
    if (!item || m_text.isEmpty())
        return;
    const QRect field = style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
    if (const QIcon* image = m_tree->GetImage(item->selectedImage)) {
        image->paint(&painter, QRect(field.left() + 4, (height() - m_imageWidth) / 2, m_imageWidth, m_imageWidth));
    }
    QRect text = field.adjusted(0, 1, 0, -1);
    // With an image width of 16 the icon covers 4 to 20 pixels from the field's left edge; the
    // text rectangle starts at 18, and the shift of 2 when drawing puts the first letter at 20.
    text.setLeft(text.left() + m_imageWidth + 2);
    text.setWidth(fontMetrics().horizontalAdvance(m_text) + 4);
    if (hasFocus()) {
        painter.fillRect(text, palette().color(QPalette::Highlight));
        painter.setPen(palette().color(QPalette::HighlightedText));
    } else {
        painter.setPen(palette().color(QPalette::WindowText));
    }
    painter.drawText(text.adjusted(2, 0, 0, 0), Qt::AlignVCenter | Qt::TextSingleLine, m_text);
}

void CTreeComboBox::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QComboBox::mousePressEvent(event);
        return;
    }
    if (IsDropDownShown())
        m_tree->hide();
    else
        ShowDropDown();
}

void CTreeComboBox::mouseDoubleClickEvent(QMouseEvent* event)
{
    mousePressEvent(event);
}

void CTreeComboBox::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Down && (event->modifiers() & Qt::AltModifier)) {
        ShowDropDown();
        return;
    }
    switch (event->key()) {
    case Qt::Key_Down:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Left:
        // The arrow keys step through the tree even while it is hidden, so it has to exist and be
        // filled although it was never opened.
        if (!m_tree)
            CreateDropDownTree(0, kFirstDropDownHeight);
        m_tree->SelectNextOrPrevious(event->key() == Qt::Key_Down || event->key() == Qt::Key_Right);
        update();
        return;
    default: QComboBox::keyPressEvent(event);
    }
}
