/*
 * Reads and changes what a list shows in its cells: text, fonts, colours, images, check marks and
 * the small controls drawn inside cells. The state lives in per-item records, so a typical method
 * looks up the record, stops quietly if the lookup gives null, changes it and asks for a redraw.
 * Base records carry row-wide values, while the derived records reached through GetItemRecord and
 * GetStrRecord add values per column. Numbers and dates are turned into strings first and then
 * share the path through SetCellText. Icon, thumbnail, button and check box cells need a renderer
 * attached to the record before their image or tick can be read or set.
 */
#include <algorithm>
#include <unordered_map>

#include <QtCore/QLocale>

#include "core/text/number_text.h"
#include "uiframework/dragdrop/ccf_payloads.h"
#include "uiframework/lists/button_column_ctrl.h"
#include "uiframework/lists/icon_column_ctrl.h"
#include "uiframework/lists/list_image_list.h"
#include "uiframework/lists/list_sys_colors.h"
#include "uiframework/lists/list_value_key.h"
#include "uiframework/lists/thumbnail_column_ctrl.h"
#include "uiframework/lists/ui_od_list_column.h"
#include "uiframework/lists/ui_od_list_ctrl.h"
#include "uiframework/lists/ui_od_list_model.h"
#include "uiframework/lists/ui_str_list_ctrl_data.h"

using namespace lists;

// ---------------------------------------------------------------------------------------------------------------
// Cells

bool CUIODListCtrl::SetCellText(int item, int column, const QString& text, int kind)
{
    // The result tells whether the cell's text really changed, so false covers both a missing cell
    // and a text equal to the stored one.
    if (GetItemCount() == 0 || !GetColumnRecord(column))
        return false;
    CUIStrListCtrlData* record = GetStrRecord(item);
    if (!record || !record->IsColumn(column))
        return false;
    // Most texts are kept as given: no copy of them is made (a fill sets every cell of every item).
    QString formatted;
    // Points at the caller's string unless a format applies, in which case it is moved to the
    // local copy; both outlive the last use below.
    const QString* value = &text;
    // The format follows the kind passed by the caller, not the type stored for the column.
    if (kind == kColumnNumber || kind == kColumnNumber2 || kind == kColumnDuration || kind == kColumnDuration2) {
        formatted = text;
        if (kind == kColumnNumber || kind == kColumnNumber2)
            FormatNumber(formatted);
        else
            FormatDuration(formatted);
        value = &formatted;
    }
    // The comparison is made after formatting, because the record holds the formatted form.
    // Comparing the raw text would make "125" differ from a stored "2:05" each time and redraw the
    // cell for nothing.
    if (*record->FindText(column) == *value)
        return false;
    // SetText takes the hidden flag along with the text, so the current flag is read back and
    // passed on; a new text does not reveal a hidden cell.
    record->SetText(column, *value, record->GetHideText(column));
    RedrawCell(item, column);
    return true;
}

void CUIODListCtrl::SetCellInt(int item, int column, int value, int kind)
{
    SetCellText(item, column, QString::number(value), kind);
}

void CUIODListCtrl::SetCellDouble(int item, int column, double value, int kind)
{
    // The 'g' form writes no trailing zeros: 12.50 becomes "12.5", and a number kind then shows
    // one decimal, since FormatNumber counts the digits it finds in the text.
    SetCellText(item, column, QString::number(value, 'g', 32), kind);
}

void CUIODListCtrl::SetCellDate(int item, int column, const QDateTime& date, int kind)
{
    SetCellText(item, column, DateCellText(date), kind);
}

QString CUIODListCtrl::DateCellText(const QDateTime& date)
{
    // As the stored dates show themselves: the date, and the time when it is not midnight; a time alone on the
    // zero date.
    const QLocale locale = QLocale::system();
    QString text;
    if (date.date() != ZeroListDate().date())
        text = locale.toString(date.date(), QLocale::ShortFormat);
    // The separating space is added only after a date, so a time on the zero date stands alone
    // without a leading blank.
    if (date.time() != QTime(0, 0))
        text += (text.isEmpty() ? QString() : QStringLiteral(" ")) + locale.toString(date.time(), QLocale::ShortFormat);
    // Midnight on the zero date leaves both parts out, so the date is written after all and the
    // cell is not blank. An invalid date still gives an empty text.
    if (text.isEmpty())
        text = locale.toString(date.date(), QLocale::ShortFormat);
    return text;
}

QString CUIODListCtrl::GetItemText(int item, int column) const
{
    const CBaseUIListCtrlData* record = GetItemBaseRecord(item);
    // A null pointer means there is no text to show and is turned into an empty string here, so
    // callers need not tell a missing record from an empty cell.
    const QString* text = record ? GetCellString(item, column, record) : nullptr;
    return text ? *text : QString();
}

void CUIODListCtrl::GetRowText(int row, int column, QString& text) const
{
    const int items = GetItemCount();
    // Row numbers run on past the visible items into the filtered-out ones: with 10 items, row 12
    // reads m_filteredOut[2]. The test row >= items comes first so that the difference is not
    // negative when cast to size_t.
    if (row >= items && size_t(row - items) < m_filteredOut.size())
        text = FilterTextOf(m_filteredOut[size_t(row - items)].second, column);
    else
        text = GetItemText(row, column);
}

const QString* CUIODListCtrl::GetCellString(int, int column, const CBaseUIListCtrlData* record) const
{
    return record ? record->FindText(column) : nullptr;
}

QString CUIODListCtrl::CellText(int item, int column) const
{
    return GetItemText(item, column);
}

bool CUIODListCtrl::SetCellTextHidden(int item, int column, bool hidden)
{
    CUIStrListCtrlData* record = GetStrRecord(item);
    if (!record)
        return false;
    record->SetHideText(column, hidden);
    RedrawCell(item, column);
    return true;
}

// The program writes numbers with a point ("12.50"); a text already in the user's form ("12,50" in a comma
// locale) is read that way. The fraction keeps as many digits as the text had after its own separator.
void CUIODListCtrl::FormatNumber(QString& text) const
{
    QLocale locale;
    // Clears the option that leaves out group separators, so 1250.5 is shown as 1,250.5 in an
    // English locale.
    locale.setNumberOptions(locale.numberOptions() & ~QLocale::OmitGroupSeparator);
    const QString trimmed = text.trimmed();
    // Counts the characters behind the separator: "12.50" has length 5 with the point at 2, which
    // gives 5 - 2 - 1 = 2. Without a separator the count is 0 and the number is shown whole.
    auto decimalsAfter = [&trimmed](const QString& separator) {
        const qsizetype point = trimmed.indexOf(separator);
        return point < 0 ? 0 : int(trimmed.size() - point - separator.size());
    };
    bool ok = false;
    // The program's form is tried first and wins when both readings would work: in a German locale
    // "1.250" is taken as one and a quarter with three decimals, not as 1250.
    double value = QLocale::c().toDouble(trimmed, &ok);
    int decimals = decimalsAfter(QStringLiteral("."));
    // The digits must be counted again with the locale's own separator, because the first count
    // looked for a point.
    if (!ok) {
        value = locale.toDouble(trimmed, &ok);
        decimals = decimalsAfter(locale.decimalPoint());
    }
    // A text that neither reading accepts, such as "n/a" or an empty one, stays exactly as it
    // came.
    if (ok)
        text = locale.toString(value, 'f', decimals);
}

// Minutes and two-digit seconds: 125 seconds are 2:05.
void CUIODListCtrl::FormatDuration(QString& text) const
{
    // A decimal separator in the text selects the floating-point reading, whose fraction is then
    // cut off, not rounded.
    const bool real = text.contains(QLocale::system().decimalPoint());
    // The double goes through a 64-bit integer because converting a negative double straight to an
    // unsigned type is undefined in C++.
    const std::uint32_t seconds =
        real ? std::uint32_t(std::int64_t(TextToDouble(text))) : std::uint32_t(TextToInt32(text));
    // Zero seconds leave the text untouched, so "0" stays "0" and does not become "0:00".
    if (seconds == 0)
        return;
    // Minutes are not carried over into hours: 3725 seconds are shown as 62:05.
    text = QStringLiteral("%1:%2").arg(seconds / 60).arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

void CUIODListCtrl::SetItemGreyed(int item, bool grey)
{
    CUIListCtrlData* record = GetItemRecord(item);
    if (!record)
        return;
    // Greying is recorded in the text colour itself, with no separate flag. The menu colour is
    // therefore put back only if the row is grey now; a row with another colour of its own keeps
    // it.
    if (grey)
        record->SetTextColor(GetSysColor(COLOR_GRAYTEXT), -1);
    else if (IsCellGreyed(item))
        record->SetTextColor(GetSysColor(COLOR_MENUTEXT), -1);
    // Runs in both directions, so turning grey off also removes the strike-out. It also does the
    // redraw for the colour change above.
    SetItemStrikeOut(item, grey, true);
}

bool CUIODListCtrl::IsCellGreyed(int item) const
{
    const CUIListCtrlData* record = GetItemRecord(item);
    // Column 0 stands for the whole row, since SetItemGreyed colours the row with column -1. A
    // cell in another column that was coloured grey by itself does not count.
    return record && record->GetColumnCount() > 0 && record->GetTextColor(0) == GetSysColor(COLOR_GRAYTEXT);
}

void CUIODListCtrl::SetItemFont(int item, const std::optional<QFont>& font)
{
    // No font means no change here, whereas SetCellFont hands an empty font on to the record.
    if (font)
        SetCellFont(item, -1, font);
}

void CUIODListCtrl::SetCellFont(int item, int column, const std::optional<QFont>& font)
{
    if (CUIListCtrlData* record = GetItemRecord(item)) {
        // Only columns that are too high are refused; -1 passes on purpose, as SetItemFont uses it
        // for the whole item. The bold, strike-out and text colour setters have the same guard.
        if (column >= record->GetColumnCount())
            return;
        record->SetCellFont(column, font);
        RedrawItem(item);
    }
}

void CUIODListCtrl::SetItemBold(int item, bool on, bool redraw)
{
    SetCellBold(item, -1, on, redraw);
}

void CUIODListCtrl::SetCellBold(int item, int column, bool on, bool redraw)
{
    CUIListCtrlData* record = GetItemRecord(item);
    if (!record || column >= record->GetColumnCount())
        return;
    record->SetBold(m_boldFont, column, on);
    // Callers that change many cells can pass false and redraw once at the end.
    if (redraw)
        RedrawItem(item);
}

void CUIODListCtrl::SetItemStrikeOut(int item, bool on, bool redraw)
{
    SetCellStrikeOut(item, -1, on, redraw);
}

void CUIODListCtrl::SetCellStrikeOut(int item, int column, bool on, bool redraw)
{
    CUIListCtrlData* record = GetItemRecord(item);
    if (!record || column >= record->GetColumnCount())
        return;
    record->SetStrikeOut(m_strikeOutFont, column, on);
    if (redraw)
        RedrawItem(item);
}

COLORREF CUIODListCtrl::GetCellTextColor(int item, int column) const
{
    const CBaseUIListCtrlData* base = GetItemBaseRecord(item);
    // Records of the derived type answer per column. Other records have one colour for the row,
    // where kAutomaticColor means the list's own colour. A null record fails the cast as well and
    // ends at the list colour.
    if (const auto* record = dynamic_cast<const CUIListCtrlData*>(base))
        return record->IsColumn(column) ? record->GetTextColor(column) : m_textColor;
    return base && base->m_textColor != kAutomaticColor ? base->m_textColor : m_textColor;
}

COLORREF CUIODListCtrl::GetCellBackColor(int item, int column) const
{
    const CBaseUIListCtrlData* base = GetItemBaseRecord(item);
    if (const auto* record = dynamic_cast<const CUIListCtrlData*>(base))
        return record->IsColumn(column) ? record->GetBackColor(column) : m_bkColor;
    return base && base->m_backColor != kAutomaticColor ? base->m_backColor : m_bkColor;
}

void CUIODListCtrl::SetCellTextColor(int item, int column, COLORREF color)
{
    CUIListCtrlData* record = GetItemRecord(item);
    if (!record || column >= record->GetColumnCount())
        return;
    record->SetTextColor(color, column);
    RedrawItem(item);
}

void CUIODListCtrl::ResetCellTextColor(int item, int column)
{
    CUIListCtrlData* record = GetItemRecord(item);
    if (!record || column >= record->GetColumnCount())
        return;
    record->ResetTextColor(column);
    RedrawItem(item);
}

void CUIODListCtrl::SetItemBackColor(COLORREF color, int item)
{
    // Item -1 addresses the list as a whole and sets its text background instead of a row's.
    if (item == -1) {
        SetTextBkColor(color);
        return;
    }
    if (CBaseUIListCtrlData* record = GetItemBaseRecord(item)) {
        record->m_backColor = color;
        RedrawItem(item);
    }
}

void CUIODListCtrl::SetCellIconMode(int item, int column, int mode)
{
    CUIListCtrlData* record = GetItemRecord(item);
    // Nothing is redrawn here, so a caller that wants the new mode seen at once must ask for the
    // redraw.
    if (record && record->IsColumn(column))
        record->SetIconMode(column, mode);
}

void CUIODListCtrl::SetCellIcon(int item, int column, int iconId, bool redraw)
{
    SetCellIconHandle(item, column, m_images.CellIcon(iconId), redraw);
}

void CUIODListCtrl::SetCellIconHandle(int item, int column, const QIcon& icon, bool redraw)
{
    CUIListCtrlData* record = GetItemRecord(item);
    if (!record || !record->IsColumn(column))
        return;
    record->SetIcon(column, icon);
    if (redraw)
        RedrawItem(item);
}

void CUIODListCtrl::SetCellBitmap(int item, int column, const QPixmap& bitmap)
{
    CUIListCtrlData* record = GetItemRecord(item);
    if (!record || !record->IsColumn(column))
        return;
    record->SetBitmap(column, bitmap);
    RedrawItem(item);
}

QPixmap CUIODListCtrl::GetCellBitmap(int item, int column) const
{
    const CUIListCtrlData* record = GetItemRecord(item);
    return record && record->IsColumn(column) ? record->GetBitmap(column) : QPixmap();
}

void CUIODListCtrl::StoreCellPicture(int item, int column, const QPixmap& picture)
{
    CUIListCtrlData* record = GetItemRecord(item);
    // Stores the picture without a redraw and without touching the column's type, unlike
    // SetCellPicture.
    if (record && record->IsColumn(column))
        record->SetPicture(column, picture);
}

bool CUIODListCtrl::SetCellPicture(int item, int column, const QString& path)
{
    CUIListCtrlData* record = GetItemRecord(item);
    // The file is loaded within this condition, so a failed load returns before the column is
    // changed.
    if (!record || !record->IsColumn(column) || !record->SetPictureFile(column, path))
        return false;
    // A column that is not yet a thumbnail column is set up with the size of the picture just
    // loaded. Later pictures leave the size of a thumbnail column alone.
    if (GetColumnType(column) != kColumnThumbnail) {
        const QSize size = record->GetPicture(column).size();
        SetupThumbnailColumn(column, size.width(), size.height());
    }
    RedrawItem(item);
    return true;
}

void CUIODListCtrl::SetCellFileThumbnail(int item, int column, const QString& path, bool report)
{
    // The column is set up before the thumbnail is made, because the thumbnail is requested in the
    // list's current cell size.
    if (GetColumnType(column) != kColumnThumbnail)
        SetupThumbnailColumn(column, 0, 0);
    const QPixmap thumbnail = GetFileThumbnail(path, m_thumbCellWidth, m_thumbCellHeight, report);
    // If no thumbnail could be made, the cell keeps the bitmap it had.
    if (!thumbnail.isNull())
        SetCellBitmap(item, column, thumbnail);
}

bool CUIODListCtrl::CellHasImage(int item, int column) const
{
    const CBaseUIListCtrlData* base = GetItemBaseRecord(item);
    if (!base)
        return false;
    // The item picture belongs to the base record and counts for column 0, so this test comes
    // before the cast and also works for records without per-cell images.
    if (column == 0 && base->m_itemPicture)
        return true;
    const auto* record = dynamic_cast<const CUIListCtrlData*>(base);
    return record && record->IsColumn(column) && record->HasImage(column);
}

bool CUIODListCtrl::SetItemHtmlText(int item, const QString& text)
{
    CUIListCtrlData* record = GetItemRecord(item);
    if (!record)
        return false;
    record->SetHtmlText(text);
    RedrawItem(item);
    return true;
}

void CUIODListCtrl::SetItemToolTip(int item, const QString& text)
{
    if (CBaseUIListCtrlData* record = GetItemBaseRecord(item))
        record->SetToolTip(text);
}

int CUIODListCtrl::GetItemImage(int item) const
{
    const CBaseUIListCtrlData* record = GetItemBaseRecord(item);
    if (!record)
        return -1;
    // The thumbnail index is used only in thumbnail view and only if it is not negative. With a
    // thumbnail index of -1 and an item image of 3, the result is 3 in either view.
    return m_thumbnailView && record->m_thumbnailImage >= 0 ? record->m_thumbnailImage : record->m_itemImage;
}

void CUIODListCtrl::SetItemImage(int item, int image)
{
    if (CBaseUIListCtrlData* record = GetItemBaseRecord(item)) {
        record->m_itemImage = image;
        // The change is reported through the model rather than by a plain redraw of the item.
        m_model->RowChanged(item);
    }
}

void CUIODListCtrl::SetItemOverlay(int item, int image)
{
    if (CBaseUIListCtrlData* record = GetItemBaseRecord(item)) {
        record->m_overlayImage = image;
        RedrawItem(item);
    }
}

void CUIODListCtrl::CheckAllItems(bool check)
{
    // State image 2 means checked and 1 unchecked. The records are written directly and the
    // viewport is updated once, which spares a redraw per row.
    for (CBaseUIListCtrlData* record : m_model->Rows())
        record->m_stateImage = check ? 2 : 1;
    GetActiveViewport()->update();
}

bool CUIODListCtrl::GetItemCheck(int item) const
{
    const CBaseUIListCtrlData* record = GetItemBaseRecord(item);
    // Any state other than 2 reads as unchecked, including one that was never set to 1. This is
    // the item's own mark; the tick of a check box cell is kept in its renderer and read by
    // GetCellCheck.
    return record && record->m_stateImage == 2;
}

void CUIODListCtrl::SetItemCheck(int item, bool check)
{
    if (CBaseUIListCtrlData* record = GetItemBaseRecord(item)) {
        record->m_stateImage = check ? 2 : 1;
        RedrawItem(item);
    }
}

// ---------------------------------------------------------------------------------------------------------------
// Renderers

void CUIODListCtrl::AttachCellRenderer(int item, int column, std::unique_ptr<CUIODColumnCtrl> renderer, int heightLimit)
{
    CUIListCtrlData* record = GetItemRecord(item);
    // The renderer is owned by this call until it is moved into the record, so it is destroyed if
    // the cell does not exist.
    if (!record || !record->IsColumn(column))
        return;
    QRect cell = GetSubItemRect(item, column);
    // The limit only ever shrinks the cell: 20 cuts a height of 32 to 20 but leaves 16 as it is,
    // and 0 means no limit. No redraw follows; that is left to the caller.
    if (heightLimit > 0 && heightLimit < cell.height())
        cell.setHeight(heightLimit);
    record->SetRenderer(this, cell, std::move(renderer), column);
}

bool CUIODListCtrl::SetCellRenderer(int item, int column, std::unique_ptr<CUIODColumnCtrl> renderer)
{
    if (!GetItemRecord(item))
        return false;
    AttachCellRenderer(item, column, std::move(renderer), 0);
    RedrawItem(item);
    return true;
}

void CUIODListCtrl::RemoveCellRenderer(int item, int column)
{
    CUIListCtrlData* record = GetItemRecord(item);
    if (record && record->IsColumn(column)) {
        record->RemoveRenderer(column);
        RedrawItem(item);
    }
}

bool CUIODListCtrl::SetCellIconImage(int item, int column, int image)
{
    CUIListCtrlData* record = GetItemRecord(item);
    if (!record || !record->IsColumn(column))
        return false;
    // An icon renderer is created on first use and then reused, so later calls change just the
    // image number.
    if (!record->GetRenderer(column))
        AttachCellRenderer(item, column, std::make_unique<CIconColumnCtrl>(), 0);
    // The renderer is fetched again from the record because ownership was moved there. A renderer
    // of another kind fails the cast and is left as it is.
    if (auto* icon = dynamic_cast<CIconColumnCtrl*>(record->GetRenderer(column)))
        icon->SetImage(image);
    RedrawItem(item);
    return true;
}

bool CUIODListCtrl::SetCellThumbnail(int item, int column, int image)
{
    CUIListCtrlData* record = GetItemRecord(item);
    if (!record || !record->IsColumn(column))
        return false;
    if (!record->GetRenderer(column))
        AttachCellRenderer(item, column, std::make_unique<CThumbnailColumnCtrl>(), 0);
    // The cast asks for the icon control, so a cell that already has a plain icon renderer keeps
    // it and takes the image too.
    if (auto* icon = dynamic_cast<CIconColumnCtrl*>(record->GetRenderer(column)))
        icon->SetImage(image);
    RedrawItem(item);
    return true;
}

int CUIODListCtrl::GetCellImage(int item, int column) const
{
    const CUIListCtrlData* record = GetItemRecord(item);
    if (!record || !record->IsColumn(column))
        return -1;
    const auto* icon = dynamic_cast<const CIconColumnCtrl*>(record->GetRenderer(column));
    // -1 stands for no image and is also the answer when the cell's renderer is not an icon
    // control.
    return icon ? icon->GetImage() : -1;
}

void CUIODListCtrl::AddCheckBoxCell(int item, int column, bool ticked)
{
    const int view = GetViewType();
    // The record is checked before anything is built, so the type of the whole column is not
    // changed for an item that cannot hold a renderer.
    if ((view != kViewDetails && view != kViewMultiLineReport && view != kViewThumbnailCells) || !GetItemRecord(item))
        return;
    auto check = std::make_unique<CButtonColumnCtrl>();
    // The tick is set before the control is moved into the record, as the local pointer is empty
    // afterwards.
    check->SetCheck(ticked);
    AttachCellRenderer(item, column, std::move(check), 0);
    SetColumnType(column, kColumnCheckBox);
}

void CUIODListCtrl::AddButtonCell(int item, int column)
{
    const int view = GetViewType();
    if ((view != kViewDetails && view != kViewMultiLineReport && view != kViewThumbnailCells) || !GetItemRecord(item))
        return;
    // Uses the same control class as a check box cell; what sets the two apart is the column type
    // given next.
    AttachCellRenderer(item, column, std::make_unique<CButtonColumnCtrl>(), 0);
    SetColumnType(column, kColumnButton);
}

bool CUIODListCtrl::GetCellCheck(int item, int column) const
{
    // Plain buttons share the control class and would pass the cast below, so the column has to be
    // tested as well.
    if (!IsCheckBoxColumn(column))
        return false;
    const CUIListCtrlData* record = GetItemRecord(item);
    const auto* button = record && record->IsColumn(column)
        ? dynamic_cast<const CButtonColumnCtrl*>(record->GetRenderer(column))
        : nullptr;
    return button && button->GetCheck();
}

void CUIODListCtrl::SetCellCheck(int item, int column, bool ticked)
{
    if (!IsCheckBoxColumn(column))
        return;
    CUIListCtrlData* record = GetItemRecord(item);
    auto* button =
        record && record->IsColumn(column) ? dynamic_cast<CButtonColumnCtrl*>(record->GetRenderer(column)) : nullptr;
    // A cell without a button control is skipped: the tick can be changed only after a renderer
    // has been attached, for example by AddCheckBoxCell.
    if (!button)
        return;
    button->SetCheck(ticked);
    RedrawCell(item, column);
}
