/*
 * Paints the rows of a list control with QPainter and keeps the fonts and colours that painting
 * relies on. PaintRow draws a group row by itself; for other rows it hands each exposed cell to
 * PaintCell, which tries the cell's own renderer first and then picks image, HTML or text drawing.
 * GetItemDrawState supplies the selection state, and m_softSelection decides whether the highlight
 * lies once behind the whole row or is a solid fill in the cells. Font changes end in a new layout
 * because row height depends on the base font, while colour changes need at most a repaint.
 */
#include <algorithm>
#include <unordered_map>

#include <QtGui/QPainter>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QListView>
#include <QtWidgets/QStyle>

#include "uiframework/lists/button_column_ctrl.h"
#include "uiframework/lists/icon_column_ctrl.h"
#include "uiframework/lists/list_html_drawer.h"
#include "uiframework/lists/list_html_text.h"
#include "uiframework/lists/list_image_list.h"
#include "uiframework/lists/list_sys_colors.h"
#include "uiframework/lists/ui_od_list_column.h"
#include "uiframework/lists/ui_od_list_ctrl.h"
#include "uiframework/lists/ui_od_list_ctrl_helpers.h"
#include "uiframework/lists/ui_od_list_model.h"
#include "uiframework/lists/ui_od_list_tree_view.h"
#include "uiframework/lists/ui_str_list_ctrl_data.h"
#include "uiframework/ui_color_scheme.h"
#include "uiframework/ui_visual_settings.h"

using namespace lists;

namespace {

constexpr int kTextIndent = 6;
constexpr int kImageGap = 2;
// Cells of this width or narrower get no image: at 15 pixels nothing is drawn, at 16 the image
// appears.
constexpr int kMinImageCellWidth = 15;
// COLORREF keeps its bytes as 0x00BBGGRR, so the high byte here is blue, not red as in an HTML
// colour.
constexpr COLORREF kGroupLineFrom = 0x00FF0000; // blue
constexpr COLORREF kGroupLineTo = 0x00FFFFFF;
constexpr COLORREF kSelectedLinkColor = 0x000000FF; // red
constexpr COLORREF kLinkColor = 0x00FF0000;         // blue

QColor Q(COLORREF color)
{
    return ColorRefToQColor(color);
}

} // namespace

// ---------------------------------------------------------------------------------------------------------------
// Fonts and colours

void CUIODListCtrl::SetListFont(const QFont& font)
{
    setFont(font);
    m_tree->setFont(font);
    m_iconView->setFont(font);
    // m_baseFont has to be set before RebuildFonts, which copies it into the bold, group, italic
    // and strike-out fonts and then lays the rows out again.
    m_baseFont = font;
    RebuildFonts();
}

void CUIODListCtrl::RebuildFonts()
{
    m_boldFont = m_baseFont;
    m_boldFont.setWeight(QFont::Bold);
    // The group font is a copy of the bold one, so it must be assigned after the weight is set.
    m_groupFont = m_boldFont;
    m_italicFont = m_baseFont;
    m_italicFont.setWeight(QFont::Normal);
    m_italicFont.setItalic(true);
    m_strikeOutFont = m_baseFont;
    m_strikeOutFont.setWeight(QFont::Normal);
    m_strikeOutFont.setItalic(false);
    m_strikeOutFont.setStrikeOut(true);
    // Row height is measured from m_baseFont, so the layout is redone once the fonts are up to
    // date.
    RemeasureRows();
}

// The font stored with the list's state is the list's font: it comes back with the list.
void CUIODListCtrl::ApplyStoredFont()
{
    // The comparison avoids a full relayout when the stored font is already in use.
    if (m_storedFont && *m_storedFont != m_baseFont)
        SetListFont(*m_storedFont);
}

QFont CUIODListCtrl::CellFont(int item, int column) const
{
    // The multi-line view shows its cells in bold and ignores a font set on a single cell. In
    // other views the cell's own font wins over the base font.
    if (IsMultiLineView())
        return m_boldFont;
    const CUIListCtrlData* record = GetItemRecord(item);
    if (record && record->IsColumn(column))
        if (const std::optional<QFont> own = record->GetCellFont(column))
            return *own;
    return m_baseFont;
}

// Pass redraw as false to set the colours without a repaint, for example when more changes follow.
// The rows receive their colours either way.
void CUIODListCtrl::SetAlternateRowColors(COLORREF a, COLORREF b, bool redraw)
{
    m_altColorA = a;
    m_altColorB = b;
    ApplyAlternateColors();
    if (redraw)
        GetActiveViewport()->update();
}

// The pattern starts again under every group row.
void CUIODListCtrl::ApplyAlternateColors()
{
    // Colours are written into the records rather than worked out while painting, so a new row
    // order needs another pass. For the rows group, r1, r2, r3, group, r4 the result is A, B, A
    // for the first group and A again for r4.
    int counter = 0;
    for (CBaseUIListCtrlData* base : m_model->Rows()) {
        if (base->m_groupRow) {
            counter = 0;
            continue;
        }
        const COLORREF color = counter++ % 2 == 0 ? m_altColorA : m_altColorB;
        // CUIListCtrlData takes its colour through SetBackColor; other record types carry one
        // colour for the whole row in m_backColor.
        if (auto* record = dynamic_cast<CUIListCtrlData*>(base))
            record->SetBackColor(color, -1);
        else
            base->m_backColor = color;
    }
}

void CUIODListCtrl::SetTextColor(COLORREF color)
{
    m_textColor = color;
    GetActiveViewport()->update();
}

void CUIODListCtrl::SetBkColor(COLORREF color)
{
    m_bkColor = color;
    for (CBaseUIListCtrlData* base : m_model->Rows())
        if (auto* record = dynamic_cast<CUIListCtrlData*>(base))
            record->SetBackColor(color, -1);
    // The rows' own colours do not cover the area below the last row. The views paint that from
    // the palette's Base role, so it is changed too, and the tree's palette is given to both views
    // to keep them alike.
    QPalette palette = m_tree->palette();
    palette.setColor(QPalette::Base, Q(color));
    m_tree->setPalette(palette);
    m_iconView->setPalette(palette);
    GetActiveViewport()->update();
}

void CUIODListCtrl::SetTextBkColor(COLORREF color)
{
    m_textBkColor = color;
    GetActiveViewport()->update();
}

// ---------------------------------------------------------------------------------------------------------------
// Painting

int CUIODListCtrl::MeasureItem() const
{
    // A fixed height applies only once it is above zero; until then these views fall through to
    // the font-based height.
    if (IsMultiLineView() && m_reportRowHeight > 0)
        return m_reportRowHeight;
    if (IsThumbnailCellView() && m_thumbCellHeight > 0)
        return m_thumbCellHeight;
    const QFontMetrics metrics(m_baseFont);
    // The taller of icon and text wins, so neither is cut off. With 16 pixel icons and a font 15
    // pixels high with no leading, max(18, 15) gives 18.
    return std::max(GetUIVisualSettings().m_smallIconHeight + 2, metrics.height() + metrics.leading());
}

void CUIODListCtrl::RemeasureRows()
{
    // Without a tree there is nothing to lay out, so the call does nothing.
    if (m_tree) {
        m_tree->doItemsLayout();
        m_tree->viewport()->update();
    }
}

// Either output pointer may be null. The focused result tells whether the list has focus, not
// whether this row is the current one, so every row gets the same answer.
bool CUIODListCtrl::GetItemDrawState(int item, bool* selected, bool* focused) const
{
    const bool hasFocus = HasFocus();
    // The row a drop is landing on shows as selected while the drop is handled.
    const bool isSelected = (IsItemSelected(item) && (hasFocus || (m_style & LVS_SHOWSELALWAYS))) ||
        (item >= 0 && item == m_dropHighlightItem);
    if (focused)
        *focused = hasFocus;
    if (selected)
        *selected = isSelected;
    return isSelected;
}

// Takes the selection state from the caller and writes both outputs in every case, unlike
// GetCellColors, which looks the state up and may leave them alone.
void CUIODListCtrl::GetStateColors(int item, int column, bool selected, bool focused, COLORREF* text,
                                   COLORREF* fill) const
{
    if (selected) {
        *text = focused ? m_highlightTextColor : m_textColor;
        *fill = focused ? m_highlightColor : m_inactiveSelectionColor;
    } else {
        *text = GetCellTextColor(item, column);
        *fill = GetCellBackColor(item, column);
    }
}

// Set text and fill before the call: for some selected cells both are left as they were.
// DrawCellText and DrawCellRenderer therefore load the cell's normal colours first.
void CUIODListCtrl::GetCellColors(int item, int column, COLORREF* text, COLORREF* fill) const
{
    bool selected = false;
    bool focused = false;
    GetItemDrawState(item, &selected, &focused);
    if (!selected) {
        *text = GetCellTextColor(item, column);
        *fill = GetCellBackColor(item, column);
        return;
    }
    // Without full row select and outside the pseudo views only column 0 carries the highlight, so
    // the other columns keep the colours passed in.
    if (!(IsFullRowSelect() || m_pseudoView != 0 || column == 0))
        return;
    // A drop row in an unfocused list without LVS_SHOWSELALWAYS matches neither branch and also
    // keeps the caller's colours.
    if (focused) {
        *text = m_highlightTextColor;
        *fill = m_highlightColor;
    } else if (m_style & LVS_SHOWSELALWAYS) {
        *text = m_textColor;
        *fill = m_inactiveSelectionColor;
    }
}

void CUIODListCtrl::PaintRow(QPainter& painter, const QRect& rowRect, int item, const QRect& exposed)
{
    const CBaseUIListCtrlData* record = GetItemBaseRecord(item);
    if (!record)
        return;
    const QHeaderView* header = m_tree->header();
    // Covers the whole row, including parts scrolled out of sight. With the header scrolled by 40
    // pixels it starts at x = -40, and it is never narrower than rowRect, so the area right of the
    // last column is filled as well.
    const QRect full(-header->offset(), rowRect.top(), std::max(header->length(), rowRect.width()), rowRect.height());
    if (record->m_groupRow) {
        painter.fillRect(full, Q(m_bkColor));
        painter.setFont(m_groupFont);
        painter.setPen(Q(m_textColor));
        // The text area ends 3 pixels higher than the row, which leaves room for the gradient line
        // under the caption.
        painter.drawText(full.adjusted(kTextIndent, 0, 0, -3), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                         CellText(item, 0));
        DrawGroupRowLine(painter, full);
        return;
    }
    bool selected = false;
    bool focused = false;
    GetItemDrawState(item, &selected, &focused);
    // The soft highlight is one shape across all columns, so it must be painted before the cells.
    // The cell code then skips its own selection fill, which would cover it.
    if (selected && m_softSelection) {
        painter.fillRect(full, Q(m_bkColor));
        CUIColorScheme().DrawHighlight(painter, focused ? nullptr : m_tree, full.adjusted(0, 0, -1, -1));
    }
    const QRect visible = exposed & m_tree->viewport()->rect();
    for (int visual = 0; visual < header->count(); ++visual) {
        // Users can reorder columns, so the loop walks them in screen order and maps each position
        // to its logical column, the index the records use.
        const int column = header->logicalIndex(visual);
        if (header->isSectionHidden(column))
            continue;
        const QRect cell(header->sectionViewportPosition(column), rowRect.top(), header->sectionSize(column),
                         rowRect.height());
        if (cell.right() < visible.left() || cell.left() > visible.right())
            continue;
        painter.save();
        // The clip keeps long text or a large image from spilling into the next column. The
        // surrounding save and restore remove it again and discard pen and font changes.
        painter.setClipRect(cell);
        PaintCell(painter, cell, item, column);
        painter.restore();
    }
    if (IsMultiLineView()) {
        // Drawn after the cells and outside their clips, because the extra HTML runs across all
        // columns below the first line.
        DrawItemExtraHtml(painter, full, item, selected, focused);
        painter.setPen(Q(GetSysColor(COLOR_GRAYTEXT)));
        painter.drawLine(full.left(), full.bottom(), full.right(), full.bottom());
    } else if (m_extendedStyle & LVS_EX_GRIDLINES) {
        painter.setPen(QColor(0xD0, 0xD0, 0xD0));
        painter.drawLine(full.left(), full.bottom(), full.right(), full.bottom());
        for (int visual = 0; visual < header->count(); ++visual) {
            const int column = header->logicalIndex(visual);
            if (!header->isSectionHidden(column)) {
                // The last pixel inside the section: a column at x = 100 with width 50 gets its
                // line at 149.
                const int x = header->sectionViewportPosition(column) + header->sectionSize(column) - 1;
                painter.drawLine(x, full.top(), x, full.bottom());
            }
        }
    }
}

void CUIODListCtrl::PaintCell(QPainter& painter, const QRect& rect, int item, int column)
{
    // A renderer that returns true has drawn the whole cell. On false the normal drawing below
    // still runs.
    if (DrawCellRenderer(painter, rect, item, column))
        return;
    bool selected = false;
    bool focused = false;
    GetItemDrawState(item, &selected, &focused);
    const bool html = m_allHtml || GetColumnType(column) == kColumnHtml;
    // Outside the pseudo views, and on a soft-selected row, images and HTML skip these branches;
    // DrawCellText then draws the cell, turning the content of an HTML column into plain text.
    if (!(selected && m_softSelection) && m_pseudoView != 0) {
        // In columns other than 0 an image replaces the text here. Column 0 goes on, since its
        // item image and label are drawn together.
        if (CellHasImage(item, column) && column != 0) {
            FillRowBackground(painter, rect, item, column, selected, focused);
            DrawCellBackground(painter, rect, item, column, selected, focused, false);
            return;
        }
        if (html) {
            FillRowBackground(painter, rect, item, column, selected, focused);
            DrawCellHtml(painter, rect, item, column);
            return;
        }
    }
    DrawCellText(painter, rect, item, column, selected, true);
}

void CUIODListCtrl::DrawCellText(QPainter& painter, const QRect& rect, int item, int column, bool selected, bool centre)
{
    const CBaseUIListCtrlData* base = GetItemBaseRecord(item);
    const auto* record = dynamic_cast<const CUIListCtrlData*>(base);
    COLORREF text = GetCellTextColor(item, column);
    COLORREF fill = GetCellBackColor(item, column);
    if (selected && !m_softSelection)
        GetCellColors(item, column, &text, &fill);
    // Comparing with the normal colour shows whether GetCellColors really applied a highlight. It
    // does not for columns that stay unhighlighted, and those get no selection fill.
    const bool selectionFill = selected && !m_softSelection && fill != GetCellBackColor(item, column);
    // An unselected cell is filled only if its colour differs from the list background and is not
    // automatic, as the background is already there.
    if (selectionFill || (!selected && fill != m_bkColor && fill != kAutomaticColor))
        painter.fillRect(rect, Q(fill));

    painter.save();
    painter.setFont(CellFont(item, column));
    painter.setPen(Q(text == kAutomaticColor ? m_textColor : text));
    int flags = Qt::TextSingleLine;
    // Thumbnail labels wrap and start at the top, so the single-line flag is replaced, and
    // vertical centring is turned off below.
    if (IsThumbnailCellView())
        flags = Qt::TextWordWrap;
    const bool vcentre = centre && !IsThumbnailCellView();
    flags |= vcentre ? Qt::AlignVCenter : Qt::AlignTop;
    const CUIODListColumn* columnRecord = GetColumnRecord(column);
    flags |= HorizontalAlignment(columnRecord ? columnRecord->m_format : LVCFMT_LEFT);
    const int smallIcon = GetUIVisualSettings().m_smallIconWidth;

    QString value = CellText(item, column);
    if (GetColumnType(column) == kColumnHtml)
        value = HtmlToText(value);
    const auto* str = dynamic_cast<const CUIStrListCtrlData*>(base);
    const bool hidden = str && str->GetHideText(column);

    QRect area = rect;
    const bool ownImage = record && record->IsColumn(column) && record->HasImage(column);
    if (column != 0 || ownImage) {
        // Keeps text and icon on the first line in the multi-line view. DrawItemExtraHtml uses the
        // same height, icon height + 2, as the start of its own area.
        if (IsMultiLineView())
            area.setHeight(std::min(area.height(), GetUIVisualSettings().m_smallIconHeight + 2));
        const bool after = ownImage && record->GetIconMode(column) == 1;
        QRect textArea = area.adjusted(kTextIndent, 0, -2, 0);
        // The image goes first and the text moves right to clear it. In a cell at x = 100 with 16
        // pixel icons, the text starts at 120 instead of 106.
        if (ownImage && !after) {
            DrawCellBackground(painter, area, item, column, selected, HasFocus(), false);
            textArea.setLeft(area.left() + smallIcon + kImageGap + 2);
        }
        if (!hidden)
            painter.drawText(textArea, flags,
                             painter.fontMetrics().elidedText(value, Qt::ElideRight, textArea.width()));
        if (ownImage && after) {
            // The image follows directly after the text. In a cell 100 pixels wide, text of 40
            // leaves 52 for the image; text of 92 or more leaves 0, and DrawCellBackground then
            // draws nothing, as it needs more than 15.
            const int textWidth = std::min(painter.fontMetrics().horizontalAdvance(value), textArea.width());
            QRect imageArea = area;
            imageArea.setLeft(textArea.left() + textWidth + kImageGap);
            DrawCellBackground(painter, imageArea, item, column, selected, HasFocus(), true);
        }
        painter.restore();
        return;
    }

    // Column 0: state image, item image with its overlay, then the label.
    int x = area.left() + kImageGap;
    // State images count from 1, with 0 meaning none. In checkbox style 2 is the checked box and
    // any other positive value an empty one; otherwise the number minus 1 picks the picture from
    // the state image list.
    if (base && base->m_stateImage > 0 && (m_extendedStyle & LVS_EX_CHECKBOXES)) {
        QStyleOptionButton box;
        box.rect = QRect(x, area.top() + (area.height() - smallIcon) / 2, smallIcon, smallIcon);
        box.state = QStyle::State_Enabled | (base->m_stateImage == 2 ? QStyle::State_On : QStyle::State_Off);
        style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &box, &painter, this);
        // Each part that is drawn moves x on, so the next one starts to its right: 18 pixels for a
        // 16 pixel icon and the gap.
        x += smallIcon + kImageGap;
    } else if (base && base->m_stateImage > 0 && m_images.State()) {
        const QPixmap state = m_images.State()->GetImage(base->m_stateImage - 1);
        painter.drawPixmap(x, area.top() + (area.height() - smallIcon) / 2, state);
        x += smallIcon + kImageGap;
    }
    const CListImageList* images = IsThumbnailCellView() ? m_images.Large() : m_images.Small();
    if (images && base && base->m_itemImage >= 0) {
        const QPixmap image = images->GetImage(base->m_itemImage);
        const QSize size = images->GetImageSize();
        const QPoint at(IsThumbnailCellView() ? x - 4 : x,
                        area.top() + (IsThumbnailCellView() ? 2 : (area.height() - size.height()) / 2));
        painter.drawPixmap(at, image);
        // The overlay uses the same point as the item image and must come after it to stay on top.
        if (base->m_overlayImage >= 0)
            painter.drawPixmap(at, images->GetImage(base->m_overlayImage));
        if (selected && m_blendSelection) {
            // Alpha 128 is about half transparent, so the image remains visible through the
            // highlight colour.
            QColor wash = Q(m_highlightColor);
            wash.setAlpha(128);
            painter.fillRect(QRect(at, size), wash);
        }
        x += size.width() + kImageGap;
    } else if (m_imageInserted && images) {
        x += images->GetImageSize().width() + kImageGap;
    }
    const QRect label(x + kImageGap, area.top(), area.right() - x - kImageGap, area.height());
    if (!hidden)
        painter.drawText(label, flags, painter.fontMetrics().elidedText(value, Qt::ElideRight, label.width()));
    painter.restore();
}

// Draws the first of icon, bitmap and picture that the cell has. Returns true only after drawing a
// bitmap or picture; false covers an icon as well as nothing drawn, so it does not mean the cell
// is empty.
bool CUIODListCtrl::DrawCellBackground(QPainter& painter, const QRect& rect, int item, int column, bool selected,
                                       bool focused, bool)
{
    const CUIListCtrlData* record = GetItemRecord(item);
    if (!CellHasImage(item, column) || !record || !record->IsColumn(column) || rect.width() <= kMinImageCellWidth)
        return false;
    if (selected && !m_softSelection)
        painter.fillRect(rect, Q(focused ? m_highlightColor : m_inactiveSelectionColor));
    const QSize small(GetUIVisualSettings().m_smallIconWidth, GetUIVisualSettings().m_smallIconHeight);
    const QIcon icon = record->GetIcon(column);
    if (!icon.isNull()) {
        icon.paint(&painter, QRect(QPoint(rect.left(), rect.top() + (rect.height() - small.height()) / 2), small));
        return false;
    }
    const QPixmap bitmap = record->GetBitmap(column);
    if (!bitmap.isNull()) {
        // A bitmap is cropped, never scaled: 40x40 in a 30x18 cell shows its top left 30x18
        // pixels.
        const QSize size = bitmap.size().boundedTo(rect.size());
        painter.drawPixmap(QRect(rect.left() + (rect.width() - size.width()) / 2,
                                 rect.top() + (rect.height() - size.height()) / 2, size.width(), size.height()),
                           bitmap, QRect(QPoint(0, 0), size));
        return true;
    }
    const QPixmap picture = record->GetPicture(column);
    if (!picture.isNull()) {
        // A picture is scaled to fit and keeps its proportions: 100x50 in a 40x18 cell becomes
        // 36x18, centred with 2 pixels free on each side.
        const QSize size = picture.size().scaled(rect.size(), Qt::KeepAspectRatio);
        painter.drawPixmap(QRect(rect.left() + (rect.width() - size.width()) / 2,
                                 rect.top() + (rect.height() - size.height()) / 2, size.width(), size.height()),
                           picture);
        return true;
    }
    return false;
}

bool CUIODListCtrl::DrawCellRenderer(QPainter& painter, QRect rect, int item, int column)
{
    const CUIListCtrlData* record = GetItemRecord(item);
    CUIODColumnCtrl* renderer = record && record->IsColumn(column) ? record->GetRenderer(column) : nullptr;
    if (!renderer)
        return false;
    bool selected = false;
    GetItemDrawState(item, &selected, nullptr);
    // Both colours are loaded first because GetCellColors may return without writing them.
    COLORREF text = GetCellTextColor(item, column);
    COLORREF fill = GetCellBackColor(item, column);
    GetCellColors(item, column, &text, &fill);
    if (renderer->Draw(this, item, column, painter, rect, CellText(item, column), Q(fill), Q(text), selected))
        return true;
    rect.setTop(rect.top() + renderer->GetRect().height());
    return false;
}

void CUIODListCtrl::DrawCellHtml(QPainter& painter, QRect rect, int item, int column)
{
    const CUIListCtrlData* record = GetItemRecord(item);
    if (column == 0 && m_images.Small()) {
        const CBaseUIListCtrlData* base = GetItemBaseRecord(item);
        if (base && base->m_itemImage >= 0) {
            painter.drawPixmap(rect.left() + kImageGap, rect.top() + 1, m_images.Small()->GetImage(base->m_itemImage));
            rect.setLeft(rect.left() + m_images.Small()->GetImageSize().width() + 2 * kImageGap);
        }
        // Column 0 is held to one measured row height, so its HTML cannot run further down a
        // taller cell.
        rect.setHeight(std::min(rect.height(), MeasureItem()));
    }
    // Created on first use and then shared by all the cells drawn here.
    if (!m_htmlDrawer)
        m_htmlDrawer = CreateListHtmlDrawer();
    // The colour comes from column 0 whichever column is drawn, or from the list if the record is
    // absent or has no columns.
    const COLORREF text = record && record->GetColumnCount() > 0 ? record->GetTextColor(0) : m_textColor;
    m_htmlDrawer->Draw(painter, CellText(item, column), rect.adjusted(kImageGap, 1, -kImageGap, 0),
                       CellFont(item, column), Q(text), {});
}

void CUIODListCtrl::FillRowBackground(QPainter& painter, const QRect& rect, int, int, bool selected, bool focused)
{
    if (selected)
        painter.fillRect(rect, Q(focused ? m_highlightColor : m_inactiveSelectionColor));
}

// Draws the record's HTML below the first line of a multi-line row. Records without an HTML drawer
// of their own are left out.
void CUIODListCtrl::DrawItemExtraHtml(QPainter& painter, const QRect& rowRect, int item, bool selected, bool)
{
    CUIListCtrlData* record = GetItemRecord(item);
    if (!record || !record->GetHtmlDrawer())
        return;
    const int firstLine = GetUIVisualSettings().m_smallIconHeight + 2;
    // With 16 pixel images the text is indented by 16 + 6 + 6 = 28 pixels; without an image list
    // by 12.
    const int indent = (m_images.Small() ? m_images.Small()->GetImageSize().width() : 0) + 3 * kImageGap + kTextIndent;
    const int scrollBar = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    // The width is limited to the viewport, so text wraps where it can be seen even if the columns
    // reach further, and a scroll bar's width is kept free. A 60 pixel row with a first line of 18
    // leaves 40 for the text, clear of the line at the bottom.
    const QRect area(rowRect.left() + indent, rowRect.top() + firstLine,
                     std::min(rowRect.width(), m_tree->viewport()->width()) - indent - scrollBar,
                     rowRect.height() - firstLine - 2);
    COLORREF text = record->m_htmlTextColor != kAutomaticColor ? record->m_htmlTextColor : m_defaultCellTextColor;
    // The highlight text colour suits only the solid fill; on a soft highlight the record's colour
    // stays.
    if (selected && !m_softSelection)
        text = m_highlightTextColor;
    const QFont font = record->GetOwnFont().value_or(m_baseFont);
    record->GetHtmlDrawer()->Draw(painter, record->GetHtmlText(), area, font, Q(text),
                                  Q(selected ? kSelectedLinkColor : kLinkColor));
}

void CUIODListCtrl::DrawGroupRowLine(QPainter& painter, const QRect& rowRect)
{
    // bottom() is the last pixel inside the rectangle, so the line sits one pixel above the row's
    // lower edge: a row at 0 with height 18 gets it at y = 16.
    FillGradient(painter, QRect(rowRect.left(), rowRect.bottom() - 1, rowRect.width(), 1), kGroupLineFrom,
                 kGroupLineTo);
}

void CUIODListCtrl::FillGradient(QPainter& painter, const QRect& rect, COLORREF from, COLORREF to)
{
    constexpr int kBands = 255;
    const QColor a = Q(from);
    const QColor b = Q(to);
    for (int band = 0; band < kBands; ++band) {
        // Multiplying before dividing makes each band start exactly where the previous one ended,
        // so no gaps appear. At a width of 510 each band is 2 pixels; at 100 many bands are empty
        // and skipped.
        const int left = rect.left() + rect.width() * band / kBands;
        const int right = rect.left() + rect.width() * (band + 1) / kBands;
        if (right <= left)
            continue;
        // The last band has index 254, so the colour stops one step short of the end: from 0 to
        // 255 it reaches 254.
        const QColor color(a.red() + (b.red() - a.red()) * band / kBands,
                           a.green() + (b.green() - a.green()) * band / kBands,
                           a.blue() + (b.blue() - a.blue()) * band / kBands);
        painter.fillRect(QRect(left, rect.top(), right - left, rect.height()), color);
    }
}

void CUIODListCtrl::DrawGradientLine(QPainter& painter, const QRect& rect, COLORREF from, COLORREF to, int steps)
{
    // With no more steps than pixels, every step is at least one pixel wide. The check after it
    // also prevents a division by zero.
    steps = std::min(steps, rect.width());
    if (steps <= 0)
        return;
    const QColor a = Q(from);
    const QColor b = Q(to);
    const int y = rect.bottom() - 2;
    for (int step = 0; step < steps; ++step) {
        const int left = rect.left() + rect.width() * step / steps;
        const int right = rect.left() + rect.width() * (step + 1) / steps;
        painter.setPen(QColor(a.red() + (b.red() - a.red()) * step / steps,
                              a.green() + (b.green() - a.green()) * step / steps,
                              a.blue() + (b.blue() - a.blue()) * step / steps));
        // drawLine includes its end point, hence right - 1. A width of 100 in 3 steps gives the
        // spans 0-32, 33-65 and 66-99.
        painter.drawLine(left, y, right - 1, y);
    }
}
