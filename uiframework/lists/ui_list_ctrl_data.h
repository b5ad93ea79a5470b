// The record of a list item with per-cell looks: colours, icons, bitmaps, pictures, fonts and renderers for each
// of up to 50 columns (a record asked for more holds 50), plus the item's HTML text with its drawer, the tree's
// extra text and the multi-line view's own font. Cells hold what they own (bitmaps, pictures, derived fonts,
// renderers) by value or unique pointer; a column index outside the record is a programming error of the caller
// and asserts. A record keeps one pair of colours for the whole row until a cell gets colours or looks of its own:
// only then are its cells made (a list makes one record per item, and most items never colour a single cell).
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include <QtCore/QRect>
#include <QtGui/QFont>
#include <QtGui/QIcon>
#include <QtGui/QPixmap>

#include "uiframework/lists/base_ui_list_ctrl_data.h"

class CUIODColumnCtrl;
class CUIODListCtrl;
class IListHtmlDrawer;

class CUIListCtrlData : public CBaseUIListCtrlData
{
public:
    explicit CUIListCtrlData(int columnCount);
    ~CUIListCtrlData() override;

    // The colours ResetTextColor and ResetBackColor give back: the system's window text and window colours.
    struct CDefaultColors
    {
        COLORREF text;
        COLORREF back;
    };
    static CDefaultColors SystemColors();

    int GetColumnCount() const { return m_columnCount; }
    bool IsColumn(int column) const { return column >= 0 && column < GetColumnCount(); }

    // Colours of one cell, or of every cell for column -1.
    void SetBackColor(COLORREF color, int column = -1);
    void SetTextColor(COLORREF color, int column = -1);
    void ResetTextColor(int column = -1);
    void ResetBackColor(int column = -1);
    COLORREF GetTextColor(int column) const;
    COLORREF GetBackColor(int column) const;

    QIcon GetIcon(int column) const;
    void SetIcon(int column, const QIcon& icon);
    // 1: the icon is drawn after the cell text instead of before it.
    int GetIconMode(int column) const;
    void SetIconMode(int column, int mode);
    QPixmap GetBitmap(int column) const;
    void SetBitmap(int column, const QPixmap& bitmap);
    QPixmap GetPicture(int column) const;
    void SetPicture(int column, const QPixmap& picture);
    bool HasPicture(int column) const;
    // Loads an image file as the cell's picture; false when it does not load (the cell keeps its picture).
    bool SetPictureFile(int column, const QString& path);
    // An icon, a bitmap or a picture.
    bool HasImage(int column) const;

    // The font of one cell or of every cell (-1); none clears it.
    void SetCellFont(int column, const std::optional<QFont>& font);
    // On: the cell gets a font of its own, its cell font (or `base` when it has none) made bold, italic or struck
    // out; off: that font goes. Column -1 treats every cell.
    void SetBold(const QFont& base, int column, bool on);
    void SetItalic(const QFont& base, int column, bool on);
    void SetStrikeOut(const QFont& base, int column, bool on);
    // The bold font when set, else the italic, else the strike-out, else the cell font.
    std::optional<QFont> GetCellFont(int column) const;
    // Column -1: every cell has a cell font. Else: the cell has a cell font or a font of its own.
    bool HasCellFont(int column) const;

    CUIODColumnCtrl* GetRenderer(int column) const;
    // Deletes the cell's renderer, keeps the new one and attaches it to the list at the cell's rectangle.
    void SetRenderer(CUIODListCtrl* list, const QRect& cell, std::unique_ptr<CUIODColumnCtrl> renderer, int column);
    void RemoveRenderer(int column);

    // Empty for none. The drawer is made with the first text; a new text clears what the drawer remembered.
    void SetHtmlText(const QString& text);
    QString GetHtmlText() const;
    IListHtmlDrawer* GetHtmlDrawer() const { return m_htmlDrawer.get(); }

    void SetExtraText(const QString& text);
    QString GetExtraText() const;
    void SetOwnFont(const std::optional<QFont>& font);
    std::optional<QFont> GetOwnFont() const;

    COLORREF m_defaultTextColor;
    COLORREF m_defaultBackColor;
    COLORREF m_htmlTextColor = kAutomaticColor;
    COLORREF m_htmlBackColor = kAutomaticColor;
    COLORREF m_extraTextColor = 0x00FF0000;
    int m_groupId = 0;

protected:
    struct CCellExtra;
    struct CCell
    {
        COLORREF back = 0;
        COLORREF text = 0;
        std::unique_ptr<CCellExtra> extra; // made when the cell first needs more than its colours
    };

    // The columns a record asked for `columnCount` holds.
    static int HeldColumns(int columnCount);
    // `defaults`: SystemColors() as the caller read them (a list making many records reads them once); null: read
    // here.
    CUIListCtrlData(int columnCount, const CDefaultColors* defaults);

private:
    enum class OwnFont { Bold, Italic, StrikeOut };

    // The cell, its row's cells made first when they were not yet.
    CCell& Cell(int column);
    CCellExtra& Extra(int column);
    const CCellExtra* FindExtra(int column) const;
    void SetOwnFontOf(OwnFont kind, const QFont& base, int column, bool on);

    // Null while every cell has the row's colours below and nothing else of its own.
    std::unique_ptr<CCell[]> m_cells;
    COLORREF m_rowBackColor;
    COLORREF m_rowTextColor;
    int m_columnCount = 0;
    std::unique_ptr<QString> m_extraText;
    std::unique_ptr<QString> m_htmlText;
    std::unique_ptr<IListHtmlDrawer> m_htmlDrawer;
    std::unique_ptr<QFont> m_ownFont;
};
