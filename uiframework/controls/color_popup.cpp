/*
 * Shows a table of named colours with optional text boxes above and below it, and lets the mouse
 * or the keys pick one. Mouse moves and arrow keys go through ChangeHotCell, which previews a
 * colour to the picker; a release, Enter, Space, Escape or a hide goes to EndSelection, which
 * reports the final answer and closes the popup. Layout must run before GetCellRect is used, since
 * painting, hit testing and tooltips take their rectangles from there. Table cells are told from
 * the box ids by sign, so kDefaultBox, kCustomBox and kNoCell have to stay negative.
 */
#include "uiframework/controls/color_popup.h"

#include <QtGui/QGuiApplication>
#include <QtGui/QHelpEvent>
#include <QtGui/QKeyEvent>
#include <QtGui/QPainter>
#include <QtGui/QScreen>
#include <QtWidgets/QApplication>
#include <QtWidgets/QColorDialog>
#include <QtWidgets/QToolTip>

#include "uiframework/controls/color_picker.h"
#include "uiframework/controls/controls_constants.h"

// The names are the program's own texts; "Pale green " has always had its blank.
const CColorPopup::CNamedColor CColorPopup::kColors[kCellCount] = {
    {MakeColorRef(0, 0, 0), "Black"},
    {MakeColorRef(165, 42, 0), "Brown"},
    {MakeColorRef(0, 64, 64), "Dark Olive Green"},
    {MakeColorRef(0, 85, 0), "Dark Green"},
    {MakeColorRef(0, 0, 94), "Dark Teal"},
    {MakeColorRef(0, 0, 139), "Dark blue"},
    {MakeColorRef(75, 0, 130), "Indigo"},
    {MakeColorRef(40, 40, 40), "Dark grey"},
    {MakeColorRef(139, 0, 0), "Dark red"},
    {MakeColorRef(255, 104, 32), "Orange"},
    {MakeColorRef(139, 139, 0), "Dark yellow"},
    {MakeColorRef(0, 147, 0), "Green"},
    {MakeColorRef(56, 142, 142), "Teal"},
    {MakeColorRef(0, 0, 255), "Blue"},
    {MakeColorRef(123, 123, 192), "Blue-grey"},
    {MakeColorRef(102, 102, 102), "Grey - 40"},
    {MakeColorRef(255, 0, 0), "Red"},
    {MakeColorRef(255, 173, 91), "Light orange"},
    {MakeColorRef(50, 205, 50), "Lime"},
    {MakeColorRef(60, 179, 113), "Sea green"},
    {MakeColorRef(127, 255, 212), "Aqua"},
    {MakeColorRef(125, 158, 192), "Light blue"},
    {MakeColorRef(128, 0, 128), "Violet"},
    {MakeColorRef(127, 127, 127), "Grey - 50"},
    {MakeColorRef(255, 192, 203), "Pink"},
    {MakeColorRef(255, 215, 0), "Gold"},
    {MakeColorRef(255, 255, 0), "Yellow"},
    {MakeColorRef(0, 255, 0), "Bright green"},
    {MakeColorRef(64, 224, 208), "Turquoise"},
    {MakeColorRef(192, 255, 255), "Skyblue"},
    {MakeColorRef(72, 0, 72), "Plum"},
    {MakeColorRef(192, 192, 192), "Light grey"},
    {MakeColorRef(255, 228, 225), "Rose"},
    {MakeColorRef(210, 180, 140), "Tan"},
    {MakeColorRef(255, 255, 224), "Light yellow"},
    {MakeColorRef(152, 251, 152), "Pale green "},
    {MakeColorRef(175, 238, 238), "Pale turquoise"},
    {MakeColorRef(104, 131, 139), "Pale blue"},
    {MakeColorRef(230, 230, 250), "Lavender"},
    {MakeColorRef(255, 255, 255), "White"},
};

namespace {

constexpr int kLastCell = CColorPopup::kCellCount - 1;

// Reads the active colour group, so the popup's colours do not change with its own window state.
QColor SystemColor(QPalette::ColorRole role)
{
    return QApplication::palette().color(QPalette::Active, role);
}

} // namespace

CColorPopup::CColorPopup(QPoint at, COLORREF initial, CColorPicker* picker, const QString& defaultText,
                         const QString& customText)
    : QWidget(picker, Qt::Popup)
    , m_picker(picker)
    , m_defaultText(defaultText)
    , m_customText(customText)
    , m_initialColor(initial)
    , m_currentColor(initial)
{
    // close() also deletes the popup, so nothing may use it after EndSelection has returned to the
    // event loop.
    setAttribute(Qt::WA_DeleteOnClose);
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    // Layout and the chosen cell come before show(), so the first paint already has its rectangles
    // and its mark.
    Layout(at);
    m_chosenCell = FindCell(initial, !m_defaultText.isEmpty(), !m_customText.isEmpty());
    show();
    setFocus();
}

CColorPopup::~CColorPopup() = default;

// The index is the position in kColors, which also fixes the cell's place in the grid; reordering
// the table moves the samples. Box ids and other values outside the table give an empty string.
QString CColorPopup::GetColorName(int index)
{
    return index >= 0 && index < kCellCount ? QString::fromLatin1(kColors[index].name) : QString();
}

// Finds the cell to mark as chosen. A colour that is not in the table marks the custom box, or
// nothing when there is none. The automatic colour without a default box goes through the same
// search.
int CColorPopup::FindCell(COLORREF color, bool hasDefault, bool hasCustom)
{
    if (color == kAutomaticColor && hasDefault)
        return kDefaultBox;
    for (int i = 0; i < kCellCount; ++i) {
        if (kColors[i].color == color)
            return i;
    }
    return hasCustom ? kCustomBox : kNoCell;
}

// The arrow keys walk a ring: default box, table, custom box, then the default box again, leaving
// out a box that is not there. Right from the last cell goes to the custom box, then the default
// box, then cell 0; with neither box it goes straight to cell 0. Left and Up run the ring
// backwards.
int CColorPopup::NextCell(int cell, int key, bool hasDefault, bool hasCustom)
{
    // Takes the first candidate that exists. Each list passed in ends with a table cell, which is
    // always available, so the closing return 0 is only a fallback.
    const auto firstOf = [&](std::initializer_list<int> order) {
        for (int candidate : order) {
            if ((candidate != kDefaultBox || hasDefault) && (candidate != kCustomBox || hasCustom))
                return candidate;
        }
        return 0;
    };
    const bool inTable = cell >= 0 && cell < kCellCount;
    switch (key) {
    case Qt::Key_Left:
        if (inTable)
            return cell > 0 ? cell - 1 : firstOf({kDefaultBox, kCustomBox, kLastCell});
        return cell == kDefaultBox ? firstOf({kCustomBox, kLastCell}) : kLastCell;
    case Qt::Key_Up:
        // Up and Down keep the column inside the table but lose it on the way out: coming back
        // from a box lands on the first or last cell.
        if (inTable)
            return cell >= kColumns ? cell - kColumns : firstOf({kDefaultBox, kCustomBox, kLastCell});
        return cell == kDefaultBox ? firstOf({kCustomBox, kLastCell}) : kLastCell;
    case Qt::Key_Right:
        if (inTable)
            return cell < kLastCell ? cell + 1 : firstOf({kCustomBox, kDefaultBox, 0});
        // Whatever is neither a table cell nor the default box is handled as the custom box;
        // keyPressEvent therefore deals with kNoCell before calling.
        return cell == kDefaultBox ? 0 : firstOf({kDefaultBox, 0});
    case Qt::Key_Down:
        if (inTable)
            return cell + kColumns < kCellCount ? cell + kColumns : firstOf({kCustomBox, kDefaultBox, 0});
        return cell == kDefaultBox ? 0 : firstOf({kDefaultBox, 0});
    default: return cell;
    }
}

void CColorPopup::Layout(QPoint at)
{
    const QFontMetrics metrics(font());
    QSize textSize(0, 0);
    // Measured over both captions, so that the two boxes come out equally wide.
    for (const QString& text : {m_defaultText, m_customText}) {
        if (!text.isEmpty())
            textSize = textSize.expandedTo(metrics.size(Qt::TextSingleLine, text));
    }
    const int textWidth = textSize.width() + 2 * m_margin;
    const int textBoxHeight = textSize.height() + 4 * m_margin + 2;
    int width = kColumns * kBoxSize + 2 * m_margin;
    int height = kRows * kBoxSize + 2 * m_margin;
    if (!m_defaultText.isEmpty()) {
        width = std::max(width, textWidth);
        // The corners are inclusive. With a margin of 3 and text 15 high, textBoxHeight is 29 and
        // the box covers y 3 to 34, 32 rows; GetCellRect then moves the first row of cells from y
        // 3 to y 38.
        m_defaultRect = QRect(QPoint(m_margin, m_margin), QPoint(width - m_margin - 1, textBoxHeight + 2 * m_margin - 1));
        height += 3 * m_margin + textBoxHeight;
    }
    if (!m_customText.isEmpty()) {
        width = std::max(width, textWidth);
        // Starts at the height reached so far, below the table, so this block has to follow the
        // default box's.
        m_customRect = QRect(QPoint(m_margin, height), QPoint(width - m_margin - 1, height + m_margin + textBoxHeight - 1));
        height += 3 * m_margin + textBoxHeight;
    }
    QRect window(at, QSize(width, height));
    const QScreen* screen = QGuiApplication::screenAt(at);
    // A point that lies on no screen falls back to the primary one.
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (screen) {
        const QRect limits = screen->geometry();
        // The right edge is corrected before the left, so a popup wider than the screen keeps its
        // left side in view.
        if (window.right() > limits.right())
            window.moveRight(limits.right());
        if (window.left() < limits.left())
            window.moveLeft(limits.left());
        if (window.bottom() > limits.bottom() && m_picker)
            window.moveBottom(m_picker->mapToGlobal(QPoint(0, 0)).y() - 1); // above the picker
    }
    setGeometry(window);
}

// Cells fill the grid row by row: cell kColumns is the first of the second row. An id outside the
// table gives an empty rectangle, which contains no point and so never matches in CellAt.
QRect CColorPopup::GetCellRect(int cell) const
{
    if (cell == kDefaultBox)
        return m_defaultRect;
    if (cell == kCustomBox)
        return m_customRect;
    if (cell < 0 || cell >= kCellCount)
        return {};
    QRect rect((cell % kColumns) * kBoxSize + m_margin, (cell / kColumns) * kBoxSize + m_margin, kBoxSize, kBoxSize);
    if (!m_defaultText.isEmpty())
        rect.translate(0, m_defaultRect.height() + m_margin);
    return rect;
}

// The cells touch each other, so only the margins around the table and the boxes give kNoCell.
int CColorPopup::CellAt(QPoint point) const
{
    if (!m_customText.isEmpty() && m_customRect.contains(point))
        return kCustomBox;
    if (!m_defaultText.isEmpty() && m_defaultRect.contains(point))
        return kDefaultBox;
    for (int cell = 0; cell < kCellCount; ++cell) {
        if (GetCellRect(cell).contains(point))
            return cell;
    }
    return kNoCell;
}

void CColorPopup::Report(win::UINT message, COLORREF color)
{
    if (m_picker)
        m_picker->OnPopupMessage(message, color);
}

// Makes a cell hot and previews it. kNoCell changes nothing, so the last hot cell stays hot, and
// an index past the table counts as the custom box.
void CColorPopup::ChangeHotCell(int cell)
{
    if (cell >= kCellCount)
        cell = kCustomBox;
    if (cell == kNoCell)
        return;
    m_hotCell = cell;
    update();
    if (cell >= 0) {
        m_currentColor = kColors[cell].color;
    } else if (cell == kDefaultBox) {
        m_currentColor = kAutomaticColor;
    } else {
        // The custom box has no colour of its own yet, so the preview goes back to the starting
        // colour. m_currentColor keeps its old value, which does no harm because EndSelection
        // replaces it whichever way the dialog ends.
        Report(ctl::WM_COLORPICK_CHANGING, m_initialColor);
        return;
    }
    Report(ctl::WM_COLORPICK_CHANGING, m_currentColor);
}

void CColorPopup::EndSelection(bool cancelled)
{
    // Closing or hiding the popup leads back here through hideEvent; these flags keep a second
    // answer from being reported.
    if (m_ended || m_dialogOpen)
        return;
    if (cancelled) {
        m_currentColor = m_initialColor;
    } else if (m_hotCell == kCustomBox) {
        // The popup steps aside while the colour dialog is up; only the dialog's answer ends the selection.
        m_dialogOpen = true;
        // m_dialogOpen has to be set before this, or hideEvent would take the hide for a cancel.
        hide();
        // The picker's window is the dialog's parent, since the popup itself is hidden by now.
        QColorDialog dialog(ColorRefToQColor(m_initialColor), m_picker ? m_picker->window() : nullptr);
        if (dialog.exec() == QDialog::Accepted && dialog.selectedColor().isValid()) {
            m_currentColor = QColorToColorRef(dialog.selectedColor());
        } else {
            // A dismissed dialog cancels the whole selection; the popup does not come back.
            cancelled = true;
            m_currentColor = m_initialColor;
        }
        m_dialogOpen = false;
    }
    // Set before reporting and closing, because close() can hide the popup and bring hideEvent in
    // again.
    m_ended = true;
    Report(cancelled ? ctl::WM_COLORPICK_CANCELLED : ctl::WM_COLORPICK_CHOSEN, m_currentColor);
    close();
}

void CColorPopup::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), SystemColor(QPalette::Button));
    const QColor shadow = SystemColor(QPalette::Dark);
    const QColor highlight = SystemColor(QPalette::Light);
    // The hot cell looks raised, light above and dark below, and the chosen one sunken. Hot is
    // tested first, so a cell that is both looks raised.
    const auto edges = [&](const QRect& box, int cell) {
        if (cell == m_hotCell) {
            painter.setPen(highlight);
            painter.drawLine(box.topLeft(), box.topRight());
            painter.drawLine(box.topLeft(), box.bottomLeft());
            painter.setPen(shadow);
            painter.drawLine(box.bottomLeft(), box.bottomRight());
            painter.drawLine(box.topRight(), box.bottomRight());
        } else if (cell == m_chosenCell) {
            painter.setPen(shadow);
            painter.drawLine(box.topLeft(), box.topRight());
            painter.drawLine(box.topLeft(), box.bottomLeft());
            painter.setPen(highlight);
            painter.drawLine(box.bottomLeft(), box.bottomRight());
            painter.drawLine(box.topRight(), box.bottomRight());
        }
    };
    const auto textBox = [&](int cell, const QString& text) {
        QRect box = GetCellRect(cell);
        if (cell == kCustomBox) {
            // A dark and a light line form a groove between the table and the custom box. The
            // box's top then moves down, so its fill and frame stay clear of the groove.
            painter.setPen(shadow);
            painter.drawLine(box.left() + 2 * m_margin, box.top(), box.right() - 2 * m_margin, box.top());
            painter.setPen(highlight);
            painter.drawLine(box.left() + 2 * m_margin, box.top() + 1, box.right() - 2 * m_margin, box.top() + 1);
            box.setTop(box.top() + 2 * m_margin);
        }
        const bool chosenNotHot = cell == m_chosenCell && cell != m_hotCell;
        painter.fillRect(box.adjusted(1, 1, -1, -1), chosenNotHot ? SystemColor(QPalette::Midlight)
                                                                  : SystemColor(QPalette::Button));
        painter.setPen(shadow);
        painter.drawRect(box.adjusted(2 * m_margin, 2 * m_margin, -2 * m_margin - 1, -2 * m_margin - 1));
        edges(box, cell);
        painter.setPen(SystemColor(QPalette::ButtonText));
        painter.drawText(box, Qt::AlignCenter | Qt::TextSingleLine, text);
    };
    if (!m_defaultText.isEmpty())
        textBox(kDefaultBox, m_defaultText);
    for (int cell = 0; cell < kCellCount; ++cell) {
        const QRect box = GetCellRect(cell);
        const bool chosenNotHot = cell == m_chosenCell && cell != m_hotCell;
        painter.fillRect(box, chosenNotHot ? highlight : SystemColor(QPalette::Button));
        // Leaving out the last row and column keeps a pixel free between the edges of neighbouring
        // cells.
        edges(box.adjusted(0, 0, -1, -1), cell);
        const QRect sample = box.adjusted(m_margin + 1, m_margin + 1, -m_margin - 1, -m_margin - 1);
        painter.fillRect(sample, ColorRefToQColor(kColors[cell].color));
        painter.setPen(shadow);
        // A one-pixel outline reaches one pixel beyond the rectangle's size, so it is shrunk
        // first: a sample 10 wide starting at x 5 is outlined from x 5 to 14, its own last column.
        painter.drawRect(sample.adjusted(0, 0, -1, -1));
    }
    if (!m_customText.isEmpty())
        textBox(kCustomBox, m_customText);
    // The outer border goes on last, over everything else, light at the top and left and dark at
    // the bottom and right.
    painter.setPen(highlight);
    painter.drawLine(0, 0, width() - 1, 0);
    painter.drawLine(0, 0, 0, height() - 1);
    painter.setPen(shadow);
    painter.drawLine(0, height() - 1, width() - 1, height() - 1);
    painter.drawLine(width() - 1, 0, width() - 1, height() - 1);
}

void CColorPopup::mouseMoveEvent(QMouseEvent* event)
{
    const int cell = CellAt(event->position().toPoint());
    // Skipping the cell that is already hot keeps moves inside one cell from sending the same
    // preview again.
    if (cell != kNoCell && cell != m_hotCell)
        ChangeHotCell(cell);
}

void CColorPopup::mousePressEvent(QMouseEvent* event)
{
    // A press outside closes the popup (Qt's popup handling), which cancels through hideEvent.
    QWidget::mousePressEvent(event);
}

void CColorPopup::mouseReleaseEvent(QMouseEvent* event)
{
    // A release outside cancels. One inside ends with the hot cell even when it falls on a margin;
    // if no cell has become hot, the starting colour is reported as chosen.
    EndSelection(!rect().contains(event->position().toPoint()));
}

void CColorPopup::keyPressEvent(QKeyEvent* event)
{
    const bool hasDefault = !m_defaultText.isEmpty();
    const bool hasCustom = !m_customText.isEmpty();
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space: EndSelection(false); return;
    case Qt::Key_Escape: EndSelection(true); return;
    case Qt::Key_Left:
    case Qt::Key_Up:
    case Qt::Key_Right:
    case Qt::Key_Down: {
        // The keys go on from the hot cell, else from the chosen one; with neither, the first
        // arrow key goes to cell 0. Arrows only preview, and Enter or Space is needed to choose.
        const int from = m_hotCell != kNoCell ? m_hotCell : m_chosenCell;
        const int to = from == kNoCell ? 0 : NextCell(from, event->key(), hasDefault, hasCustom);
        ChangeHotCell(to);
        return;
    }
    default: QWidget::keyPressEvent(event);
    }
}

void CColorPopup::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    // A hide that EndSelection did not cause, such as Qt closing the popup after a press
    // elsewhere, counts as a cancel, so the picker still gets its answer and can open again.
    if (!m_ended && !m_dialogOpen)
        EndSelection(true);
}

bool CColorPopup::event(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const int cell = CellAt(help->pos());
        // Only table cells have names. Passing the cell's rectangle makes Qt drop the tip once the
        // mouse leaves that cell.
        if (cell >= 0)
            QToolTip::showText(help->globalPos(), GetColorName(cell), this, GetCellRect(cell));
        else
            QToolTip::hideText();
        return true;
    }
    return QWidget::event(event);
}
