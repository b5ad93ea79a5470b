/*
 * Stores the looks of a list item's cells in two steps, so that a plain row costs little more than
 * two colours. Colour setters go through Cell, which makes the whole row's cells on first need;
 * the other cell setters go through Extra, which then makes that one cell's block of images, fonts
 * and renderer. Readers use FindExtra or the colours and never create cells, giving an empty value
 * for what was not set. Bold, italic and strike-out fonts derive from the cell font as it is at
 * the call, so the cell font has to be set first.
 */
#include "uiframework/lists/ui_list_ctrl_data.h"

#include <algorithm>

#include <QtGui/QImageReader>

#include "core/system/wait_cursor.h"
#include "uiframework/lists/list_constants.h"
#include "uiframework/lists/list_html_drawer.h"
#include "uiframework/lists/list_sys_colors.h"
#include "uiframework/lists/ui_od_column_ctrl.h"

// One cell's looks beyond its two colours. The three attribute fonts are complete fonts, kept
// apart from cellFont so that switching one off leaves the others and the cell font as they were.
struct CUIListCtrlData::CCellExtra
{
    QIcon icon;
    int iconMode = 0;
    QPixmap bitmap;
    QPixmap picture;
    std::optional<QFont> cellFont;
    std::optional<QFont> bold;
    std::optional<QFont> italic;
    std::optional<QFont> strikeOut;
    std::unique_ptr<CUIODColumnCtrl> renderer;
};

CUIListCtrlData::CUIListCtrlData(int columnCount)
    : CUIListCtrlData(columnCount, nullptr)
{
}

// Clamps the request to what a record can hold: 60 gives 50, -3 gives 0. With 0 columns IsColumn
// is false for every index.
int CUIListCtrlData::HeldColumns(int columnCount)
{
    return std::clamp(columnCount, 0, lists::kMaxRecordColumns);
}

CUIListCtrlData::CDefaultColors CUIListCtrlData::SystemColors()
{
    return {lists::GetSysColor(lists::COLOR_WINDOWTEXT), lists::GetSysColor(lists::COLOR_WINDOW)};
}

// The row colours start from the default ones, which works because the header declares the default
// members first and members are initialised in declaration order.
CUIListCtrlData::CUIListCtrlData(int columnCount, const CDefaultColors* defaults)
    : m_defaultTextColor(defaults ? defaults->text : lists::GetSysColor(lists::COLOR_WINDOWTEXT))
    , m_defaultBackColor(defaults ? defaults->back : lists::GetSysColor(lists::COLOR_WINDOW))
    , m_rowBackColor(m_defaultBackColor)
    , m_rowTextColor(m_defaultTextColor)
    , m_columnCount(HeldColumns(columnCount))
{
}

// Defined here, where CCellExtra is complete, because the unique pointers need full types to
// delete what they hold.
CUIListCtrlData::~CUIListCtrlData() = default;

CUIListCtrlData::CCell& CUIListCtrlData::Cell(int column)
{
    Q_ASSERT_X(IsColumn(column), "CUIListCtrlData", "column outside the record");
    if (!m_cells) {
        m_cells = std::make_unique<CCell[]>(size_t(m_columnCount));
        // Each cell is seeded with the row's colours, so the colours read back stay the same when
        // the getters switch from the row to the cells.
        for (int c = 0; c < m_columnCount; ++c) {
            m_cells[c].back = m_rowBackColor;
            m_cells[c].text = m_rowTextColor;
        }
    }
    return m_cells[column];
}

CUIListCtrlData::CCellExtra& CUIListCtrlData::Extra(int column)
{
    CCell& cell = Cell(column);
    if (!cell.extra)
        cell.extra = std::make_unique<CCellExtra>();
    return *cell.extra;
}

// Null both for a row without cells and for a cell without extras, so callers need only one test.
const CUIListCtrlData::CCellExtra* CUIListCtrlData::FindExtra(int column) const
{
    Q_ASSERT_X(IsColumn(column), "CUIListCtrlData", "column outside the record");
    return m_cells ? m_cells[column].extra.get() : nullptr;
}

// With a negative column both the row colour and existing cells must change: the getter reads the
// cells once they exist, and Cell seeds new ones from the row. A single cell asking for the colour
// an uncoloured row already shows makes no cells: on a white row, white for column 2 does nothing,
// while red makes all cells white and then turns cell 2 red.
void CUIListCtrlData::SetBackColor(COLORREF color, int column)
{
    if (column < 0) {
        m_rowBackColor = color;
        if (m_cells)
            for (int c = 0; c < m_columnCount; ++c)
                m_cells[c].back = color;
    } else if (m_cells || color != GetBackColor(column)) {
        Cell(column).back = color;
    }
}

void CUIListCtrlData::SetTextColor(COLORREF color, int column)
{
    if (column < 0) {
        m_rowTextColor = color;
        if (m_cells)
            for (int c = 0; c < m_columnCount; ++c)
                m_cells[c].text = color;
    } else if (m_cells || color != GetTextColor(column)) {
        Cell(column).text = color;
    }
}

// Goes by the default stored in the record, without reading the system colour again.
void CUIListCtrlData::ResetTextColor(int column)
{
    SetTextColor(m_defaultTextColor, column);
}

void CUIListCtrlData::ResetBackColor(int column)
{
    SetBackColor(m_defaultBackColor, column);
}

COLORREF CUIListCtrlData::GetTextColor(int column) const
{
    Q_ASSERT_X(IsColumn(column), "CUIListCtrlData", "column outside the record");
    return m_cells ? m_cells[column].text : m_rowTextColor;
}

COLORREF CUIListCtrlData::GetBackColor(int column) const
{
    Q_ASSERT_X(IsColumn(column), "CUIListCtrlData", "column outside the record");
    return m_cells ? m_cells[column].back : m_rowBackColor;
}

QIcon CUIListCtrlData::GetIcon(int column) const
{
    const CCellExtra* extra = FindExtra(column);
    return extra ? extra->icon : QIcon();
}

void CUIListCtrlData::SetIcon(int column, const QIcon& icon)
{
    Extra(column).icon = icon;
}

int CUIListCtrlData::GetIconMode(int column) const
{
    const CCellExtra* extra = FindExtra(column);
    return extra ? extra->iconMode : 0;
}

void CUIListCtrlData::SetIconMode(int column, int mode)
{
    Extra(column).iconMode = mode;
}

QPixmap CUIListCtrlData::GetBitmap(int column) const
{
    const CCellExtra* extra = FindExtra(column);
    return extra ? extra->bitmap : QPixmap();
}

void CUIListCtrlData::SetBitmap(int column, const QPixmap& bitmap)
{
    Extra(column).bitmap = bitmap;
}

QPixmap CUIListCtrlData::GetPicture(int column) const
{
    const CCellExtra* extra = FindExtra(column);
    return extra ? extra->picture : QPixmap();
}

void CUIListCtrlData::SetPicture(int column, const QPixmap& picture)
{
    Extra(column).picture = picture;
}

bool CUIListCtrlData::HasPicture(int column) const
{
    const CCellExtra* extra = FindExtra(column);
    return extra && !extra->picture.isNull();
}

bool CUIListCtrlData::SetPictureFile(int column, const QString& path)
{
    QImage image;
    {
        CWaitCursor wait;
        QImageReader reader(path);
        // Applies the orientation stored in the image's metadata, so a photo taken sideways loads
        // upright.
        reader.setAutoTransform(true);
        image = reader.read();
    }
    if (image.isNull())
        return false;
    SetPicture(column, QPixmap::fromImage(image));
    return true;
}

bool CUIListCtrlData::HasImage(int column) const
{
    const CCellExtra* extra = FindExtra(column);
    // The setters store null images too, so an existing extra does not prove there is an image and
    // each one is tested.
    return extra && (!extra->icon.isNull() || !extra->bitmap.isNull() || !extra->picture.isNull());
}

void CUIListCtrlData::SetCellFont(int column, const std::optional<QFont>& font)
{
    if (column < 0) {
        for (int c = 0; c < GetColumnCount(); ++c)
            SetCellFont(c, font);
        return;
    }
    // Clearing the font of a cell without extras would make them only to store nothing, so that
    // case is skipped.
    if (font || FindExtra(column))
        Extra(column).cellFont = font;
}

void CUIListCtrlData::SetBold(const QFont& base, int column, bool on)
{
    SetOwnFontOf(OwnFont::Bold, base, column, on);
}

void CUIListCtrlData::SetItalic(const QFont& base, int column, bool on)
{
    SetOwnFontOf(OwnFont::Italic, base, column, on);
}

void CUIListCtrlData::SetStrikeOut(const QFont& base, int column, bool on)
{
    SetOwnFontOf(OwnFont::StrikeOut, base, column, on);
}

// A cell with a font of its own keeps that face and size: the attribute asked for is added to it, so a bold or
// struck-out item shows as such also where a cell font was set.
void CUIListCtrlData::SetOwnFontOf(OwnFont kind, const QFont& base, int column, bool on)
{
    if (column < 0) {
        for (int c = 0; c < GetColumnCount(); ++c)
            SetOwnFontOf(kind, base, c, on);
        return;
    }
    if (!on && !FindExtra(column))
        return;
    CCellExtra& extra = Extra(column);
    std::optional<QFont>& slot = kind == OwnFont::Bold ? extra.bold
        : kind == OwnFont::Italic                      ? extra.italic
                                                       : extra.strikeOut;
    if (!on) {
        slot.reset();
        return;
    }
    // The result is a snapshot: with a 9 point cell font SetBold stores a bold 9 point font, and a
    // later SetCellFont leaves it alone until SetBold runs again. It starts from the cell font and
    // not from another attribute's font, so bold and italic together are two separate fonts.
    QFont font = extra.cellFont ? *extra.cellFont : base;
    switch (kind) {
    case OwnFont::Bold: font.setWeight(QFont::Bold); break;
    case OwnFont::Italic: font.setItalic(true); break;
    case OwnFont::StrikeOut: font.setStrikeOut(true); break;
    }
    if (!slot || *slot != font)
        slot = font;
}

std::optional<QFont> CUIListCtrlData::GetCellFont(int column) const
{
    const CCellExtra* extra = FindExtra(column);
    if (!extra)
        return std::nullopt;
    if (extra->bold)
        return extra->bold;
    if (extra->italic)
        return extra->italic;
    if (extra->strikeOut)
        return extra->strikeOut;
    return extra->cellFont;
}

bool CUIListCtrlData::HasCellFont(int column) const
{
    // Attribute fonts do not count here, and a record without columns answers false.
    if (column < 0) {
        for (int c = 0; c < GetColumnCount(); ++c) {
            const CCellExtra* extra = FindExtra(c);
            if (!extra || !extra->cellFont)
                return false;
        }
        return GetColumnCount() > 0;
    }
    const CCellExtra* extra = FindExtra(column);
    return extra && (extra->cellFont || extra->bold || extra->italic || extra->strikeOut);
}

CUIODColumnCtrl* CUIListCtrlData::GetRenderer(int column) const
{
    const CCellExtra* extra = FindExtra(column);
    return extra ? extra->renderer.get() : nullptr;
}

void CUIListCtrlData::SetRenderer(CUIODListCtrl* list, const QRect& cell, std::unique_ptr<CUIODColumnCtrl> renderer,
                                  int column)
{
    // The assignment deletes the old renderer before the new one is attached. A null renderer just
    // leaves the cell without one, and the list and rectangle go unused.
    CCellExtra& extra = Extra(column);
    extra.renderer = std::move(renderer);
    if (extra.renderer)
        extra.renderer->Attach(list, cell);
}

void CUIListCtrlData::RemoveRenderer(int column)
{
    if (FindExtra(column))
        Extra(column).renderer.reset();
}

void CUIListCtrlData::SetHtmlText(const QString& text)
{
    // Text and drawer are made together, so an existing text means there is a drawer to clear.
    // Setting an empty text keeps both objects.
    if (m_htmlText) {
        *m_htmlText = text;
        m_htmlDrawer->Clear();
        return;
    }
    m_htmlText = std::make_unique<QString>(text);
    m_htmlDrawer = CreateListHtmlDrawer();
}

QString CUIListCtrlData::GetHtmlText() const
{
    return m_htmlText ? *m_htmlText : QString();
}

void CUIListCtrlData::SetExtraText(const QString& text)
{
    if (m_extraText)
        *m_extraText = text;
    else
        m_extraText = std::make_unique<QString>(text);
}

QString CUIListCtrlData::GetExtraText() const
{
    return m_extraText ? *m_extraText : QString();
}

void CUIListCtrlData::SetOwnFont(const std::optional<QFont>& font)
{
    m_ownFont = font ? std::make_unique<QFont>(*font) : nullptr;
}

std::optional<QFont> CUIListCtrlData::GetOwnFont() const
{
    return m_ownFont ? std::optional<QFont>(*m_ownFont) : std::nullopt;
}
