/*
 * Switches the list between its views and supplies their pictures. m_view says which widget of the
 * stack is shown, the tree for details and the icon view for the rest, while m_pseudoView marks
 * the thumbnail-cell and multi-line variants that the tree displays. SetViewType changes both and
 * ApplyView sets up the widget. SetReportLines and EnterThumbnailView call back into SetViewType
 * with kKeepView, so that it does not undo the state they are building. OnCommand turns menu
 * commands into these calls.
 */
#include <algorithm>
#include <unordered_map>

#include <QtGui/QPainter>
#include <QtWidgets/QListView>
#include <QtWidgets/QStackedLayout>

#include "uiframework/lists/icon_column_ctrl.h"
#include "uiframework/lists/list_image_list.h"
#include "uiframework/lists/ui_od_list_column.h"
#include "uiframework/lists/ui_od_list_ctrl.h"
#include "uiframework/lists/ui_od_list_model.h"
#include "uiframework/lists/ui_od_list_tree_view.h"
#include "uiframework/pp_message_box.h"
#include "uiframework/ui_visual_settings.h"

using namespace lists;

// ---------------------------------------------------------------------------------------------------------------
// Views

int CUIODListCtrl::GetViewType() const
{
    // The pseudo view counts just in details: entering thumbnails with kKeepView can leave
    // m_pseudoView set while the icon view is shown, and the answer is then the icon view.
    return m_view == kViewDetails && m_pseudoView != 0 ? m_pseudoView : m_view;
}

int CUIODListCtrl::SetViewType(int view, int keep)
{
    if (view == kViewThumbnailCells) {
        m_pseudoView = kViewThumbnailCells;
        m_style |= LVS_OWNERDRAWFIXED;
        RemeasureRows();
        HideGroups();
    } else {
        // The multi-line report is left out because SetReportLines sets the pseudo view, the
        // owner-draw style and the row height itself.
        if (view != kViewMultiLineReport && keep != kKeepView) {
            m_pseudoView = 0;
            m_style &= ~LVS_OWNERDRAWFIXED;
            RemeasureRows();
        }
        if (view == kViewDetails)
            EnableGroupView(m_groupsWanted);
        else
            HideGroups();
    }
    // EnterThumbnailView comes through here with kKeepView; without that test it would switch off
    // the very view it is entering.
    if (keep != kKeepView)
        SetThumbnailView(false);
    if (view == kViewMultiLineReport) {
        // Zero keeps the last line count. This calls SetViewType again for details with kKeepView,
        // which goes no deeper. That inner call saves before m_pseudoView is set, so the save
        // after it is the one that records the report view.
        SetReportLines(0);
        SaveState();
    } else {
        if (view == kViewDetails && keep != kKeepView && m_reportRowHeight != 0) {
            // Leaving the multi-line report view: rows of the normal height again.
            m_reportRowHeight = 0;
            m_pseudoView = 0;
            m_style &= ~LVS_OWNERDRAWFIXED;
            RemeasureRows();
            EnsureItemVisible(0);
        }
        // Thumbnail cells live in the details widget, so going there from details leaves m_view
        // alone and needs no ApplyView, just the remeasuring done above.
        const int bits = view == kViewThumbnailCells ? kViewDetails : (view & LVS_TYPEMASK);
        if (bits != m_view) {
            m_view = bits;
            ApplyView();
        }
        SaveState();
    }
    // The parent is told the view that was asked for, which may be a pseudo view, and not the bits
    // kept in m_view.
    PostToParent(UM_LIST_VIEW_CHANGED, win::WPARAM(view), reinterpret_cast<win::LPARAM>(GetSafeHwnd()));
    return 1;
}

void CUIODListCtrl::ApplyView()
{
    if (m_view == kViewDetails) {
        m_stack->setCurrentWidget(m_tree);
        // Focus given to the list must go to the widget now on top, so the proxy changes along
        // with the stack.
        setFocusProxy(m_tree);
        RemeasureRows();
        return;
    }
    const CUIVisualSettings& vs = GetUIVisualSettings();
    const QSize small(vs.m_smallIconWidth, vs.m_smallIconHeight);
    const QSize large(vs.m_largeIconWidth, vs.m_largeIconHeight);
    switch (m_view) {
    case kViewIcon:
        m_iconView->setViewMode(QListView::IconMode);
        m_iconView->setFlow(QListView::LeftToRight);
        // The size depends on m_thumbnailView, so ApplyView must run again when that flag changes
        // even if m_view stays the same.
        m_iconView->setIconSize(m_thumbnailView ? m_thumbnailSize : large);
        m_iconView->setWordWrap(true);
        break;
    case kViewSmallIcon:
        m_iconView->setViewMode(QListView::ListMode);
        m_iconView->setFlow(QListView::LeftToRight);
        m_iconView->setIconSize(small);
        break;
    default:
        m_iconView->setViewMode(QListView::ListMode);
        m_iconView->setFlow(QListView::TopToBottom);
        m_iconView->setIconSize(small);
        break;
    }
    // By default Qt's ListMode does not wrap and IconMode lets items be dragged about; setting
    // both here gives all three modes wrapped, fixed items.
    m_iconView->setWrapping(true);
    m_iconView->setMovement(QListView::Static);
    m_stack->setCurrentWidget(m_iconView);
    setFocusProxy(m_iconView);
    m_iconView->doItemsLayout();
}

int CUIODListCtrl::ReportRowHeight(int lines, int textHeight, int externalLeading, int smallIconHeight)
{
    // Two lines of text 16 high with no leading and a 16 pixel icon give 2 * (16 + 0 + 4) + 16 + 4
    // = 60.
    return lines * (textHeight + externalLeading + 4) + smallIconHeight + 4;
}

void CUIODListCtrl::SetReportLines(int lines, const std::optional<QFont>& font)
{
    // The font serves for measuring the row; it does not replace m_baseFont.
    const QFont used = font.value_or(m_baseFont);
    if (lines == 0)
        lines = m_reportLines;
    SetRedraw(false);
    // Must come before HideGroups below, since switching to details turns wanted groups back on.
    SetViewType(kViewDetails, kKeepView);
    const QFontMetrics metrics(used);
    // A height other than 0 also tells SetViewType that there is a report view to leave.
    m_reportRowHeight =
        ReportRowHeight(lines, metrics.height(), metrics.leading(), GetUIVisualSettings().m_smallIconHeight);
    m_reportLines = lines;
    m_pseudoView = kViewMultiLineReport;
    m_extendedStyle &= ~LVS_EX_GRIDLINES;
    EnsureItemVisible(0);
    HideGroups();
    m_style |= LVS_OWNERDRAWFIXED;
    // Comes after the height, pseudo view and style are set, so that the rows are measured with
    // the new values.
    RemeasureRows();
    SetRedraw(true);
}

void CUIODListCtrl::SetupThumbnailColumn(int column, int pictureWidth, int pictureHeight)
{
    m_pseudoView = kViewThumbnailCells;
    if (CUIODListColumn* record = GetColumnRecord(column))
        record->m_type = kColumnThumbnail;
    HideGroups();
    // A picture 100 wide and 80 high gives a cell of 108 by 84. A size of 0 or less keeps the
    // earlier cell size, or takes the default if there was none.
    if (pictureWidth > 0)
        m_thumbCellWidth = pictureWidth + 8;
    else if (m_thumbCellWidth == 0)
        m_thumbCellWidth = kDefaultThumbnailCellWidth;
    if (pictureHeight > 0)
        m_thumbCellHeight = pictureHeight + 4;
    else if (m_thumbCellHeight == 0)
        m_thumbCellHeight = kDefaultThumbnailCellHeight;
    SetColumnWidth(column, m_thumbCellWidth);
    m_style |= LVS_OWNERDRAWFIXED;
    RemeasureRows();
}

void CUIODListCtrl::SetThumbnailSize(int size)
{
    m_thumbnailSize = QSize(size, size);
    // EnterThumbnailView hands the size to CreateThumbnails, so a new size means leaving the view
    // and entering it again.
    SetThumbnailView(false);
    SetThumbnailView(true);
}

// Each item's thumbnail is made from its column-0 bitmap (or picture), else from its icon; the icons stay where
// they were, so leaving the view gives every item its former image back.
void CUIODListCtrl::EnterThumbnailView()
{
    // m_thumbnailView must already be set; ApplyView and GetItemPicture read it too.
    if (!m_thumbnailView)
        return;
    SetRedraw(false);
    // Copied before the bits below are added, so that LeaveThumbnailView can put the former style
    // back.
    m_extendedStyleBeforeThumbnails = m_extendedStyle;
    m_extendedStyleSaved = true;
    m_extendedStyle |= LVS_EX_BORDERSELECT | LVS_EX_LABELTIP | LVS_EX_UNDERLINECOLD | LVS_EX_UNDERLINEHOT;
    SetViewType(kViewIcon, kKeepView);
    m_images.CreateThumbnails(m_thumbnailSize);
    for (CBaseUIListCtrlData* base : m_model->Rows()) {
        // -1 means no thumbnail. Group rows keep it, and indexes from an earlier set are cleared
        // before new ones are given out.
        base->m_thumbnailImage = -1;
        if (base->m_groupRow)
            continue;
        QPixmap source;
        // Rows may be of the base type, which has no cell pictures to offer; those go straight to
        // the icon.
        if (const auto* record = dynamic_cast<const CUIListCtrlData*>(base); record && record->GetColumnCount() > 0) {
            source = record->GetBitmap(0);
            if (source.isNull())
                source = record->GetPicture(0);
        }
        if (source.isNull() && base->m_itemImage >= 0 && m_images.Large()) {
            source = m_images.Large()->GetImage(base->m_itemImage);
            if (source.isNull())
                source = m_images.Small()->GetImage(base->m_itemImage);
        }
        base->m_thumbnailImage = m_images.AddThumbnail(source);
    }
    // If the icon view was already showing, SetViewType found nothing to change, so the thumbnail
    // size is applied here.
    ApplyView();
    m_model->AllRowsChanged();
    SetRedraw(true);
}

void CUIODListCtrl::LeaveThumbnailView()
{
    // Restored only if EnterThumbnailView saved a style, so leaving without having entered cannot
    // bring back an old one.
    if (m_extendedStyleSaved)
        m_extendedStyle = m_extendedStyleBeforeThumbnails;
    m_extendedStyleSaved = false;
    m_extendedStyle &= ~(LVS_EX_BORDERSELECT | LVS_EX_UNDERLINECOLD | LVS_EX_UNDERLINEHOT);
    EnsureItemVisible(0);
    RestoreItemImages();
}

void CUIODListCtrl::RestoreItemImages()
{
    // The indexes are cleared before the thumbnails are dropped, so no row refers to a picture
    // that is gone.
    for (CBaseUIListCtrlData* base : m_model->Rows())
        base->m_thumbnailImage = -1;
    m_images.DropThumbnails();
    if (m_view != kViewDetails)
        ApplyView();
    m_model->AllRowsChanged();
}

void CUIODListCtrl::ShowNormalIcons()
{
    SetViewType(kViewIcon);
    RestoreItemImages();
    m_iconView->doItemsLayout();
}

QPixmap CUIODListCtrl::GetItemPicture(int item) const
{
    const CBaseUIListCtrlData* record = GetItemBaseRecord(item);
    if (!record || record->m_groupRow)
        return {};
    // A row without a thumbnail falls through to its ordinary icon, large in the icon view and
    // small elsewhere.
    if (m_thumbnailView && m_images.Thumbnails() && record->m_thumbnailImage >= 0)
        return m_images.Thumbnails()->GetImage(record->m_thumbnailImage);
    const CListImageList* images = m_view == kViewIcon ? m_images.Large() : m_images.Small();
    return images ? images->GetImage(record->m_itemImage) : QPixmap();
}

QPixmap CUIODListCtrl::BitmapFromImageData(const QByteArray& bytes)
{
    QImage image;
    if (!image.loadFromData(bytes))
        return {};
    // RGB32 has no transparency and a new QImage starts with undefined pixels, so white is filled
    // in first and shows through the clear parts. The temporary painter ends with its statement,
    // before the image is converted.
    QImage onWhite(image.size(), QImage::Format_RGB32);
    onWhite.fill(Qt::white);
    QPainter(&onWhite).drawImage(0, 0, image);
    return QPixmap::fromImage(onWhite);
}

QPixmap CUIODListCtrl::GetFileThumbnail(const QString& path, int width, int height, bool report)
{
    return m_images.FileThumbnail(path, width, height, report);
}

QPixmap CUIODListCtrl::GetThumbnail(const QString& path, bool report)
{
    // Uses the cell size set by SetupThumbnailColumn, padding included, not m_thumbnailSize of the
    // icon view.
    return GetFileThumbnail(path, m_thumbCellWidth, m_thumbCellHeight, report);
}

bool CUIODListCtrl::OnCommand(int id)
{
    switch (id) {
    case ID_VIEW_LARGE_ICONS: SetViewType(kViewIcon); return true;
    case ID_VIEW_SMALL_ICONS: SetViewType(kViewSmallIcon); return true;
    case ID_VIEW_DETAILS: SetViewType(kViewDetails); return true;
    case ID_VIEW_REPORT: SetViewType(kViewMultiLineReport); return true;
    case ID_VIEW_LIST: SetViewType(kViewList); return true;
    case ID_VIEW_THUMBNAILS: SetThumbnailView(!m_thumbnailView); return true;
    case ID_ARRANGE: m_iconView->doItemsLayout(); return true;
    case ID_GROUPS:
        // The pseudo views hide groups, so the toggle works in plain details alone; elsewhere the
        // command still counts as handled.
        if (m_view == kViewDetails && m_pseudoView == 0)
            EnableGroupView(!m_groupsShown);
        return true;
    case ID_THUMBNAILS_48: SetThumbnailSize(48); return true;
    case ID_THUMBNAILS_96: SetThumbnailSize(96); return true;
    case ID_THUMBNAILS_128: SetThumbnailSize(128); return true;
    case ID_THUMBNAILS_256: SetThumbnailSize(256); return true;
    case ID_GRID_LINES: SetGridLines(!(m_extendedStyle & LVS_EX_GRIDLINES)); return true;
    case ID_HOT_TRACKING: SetHotTracking(!(m_extendedStyle & LVS_EX_TRACKSELECT)); return true;
    case ID_COLUMN_ORDERING: SetColumnOrdering(!(m_extendedStyle & LVS_EX_HEADERDRAGDROP)); return true;
    case ID_FULL_ROW_SELECTION: SetFullRowSelection(!IsFullRowSelect()); return true;
    case ID_COLUMN_SIZING:
        SetColumnSizing(!m_columnSizing);
        SaveState();
        return true;
    // Taking the column resets it to -1, so a later filter command does not reuse the heading of
    // an old menu.
    case ID_FILTER_BY_VALUE: OpenFilterByValue(std::exchange(m_headerContextColumn, -1)); return true;
    case ID_FILTER_BY_TEXT: OpenFilterByText(std::exchange(m_headerContextColumn, -1)); return true;
    case ID_CLEAR_FILTER:
        ClearFilter();
        Refresh();
        return true;
    case ID_GROUP_BY: GroupByColumn(m_headerContextColumn); return true;
    case ID_COLUMNS: ShowColumnsDialog(); return true;
    case ID_RENAME: {
        int column = -1;
        // The cell is found from where the context menu was opened, not from where the mouse is
        // now, and is edited only if its row is still the current one.
        const int item = SubItemHitTest(mapFromGlobal(m_contextPoint), &column);
        if (item >= 0 && item == m_tree->currentIndex().row() && column >= 0)
            EditCell(item, column);
        return true;
    }
    // Commands not listed here go to OnNoticeCommand, whose result tells the caller whether they
    // were handled.
    default: return OnNoticeCommand(id);
    }
}
