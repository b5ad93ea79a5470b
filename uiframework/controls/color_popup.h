// The colour popup of the colour picker: a grid of 40 named colours with an "Automatic" box above it and a
// "More Colors..." box below it (an empty text leaves a box out). The colour under the mouse or the keyboard is
// reported to the picker while the user moves; the end is reported once, as chosen or as cancelled with the colour
// the popup opened with. Escape, a click outside the popup and a cancelled colour dialog all cancel. The popup
// deletes itself when it closes.
#pragma once

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include "core/records/color_ref.h"
#include "platform/win/win_types.h"

class CColorPicker;

class CColorPopup : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kColumns = 8;
    static constexpr int kCellCount = 40;
    static constexpr int kRows = (kCellCount + kColumns - 1) / kColumns;
    static constexpr int kBoxSize = 18;
    static constexpr int kDefaultBox = -3;
    static constexpr int kCustomBox = -2;
    static constexpr int kNoCell = -1;

    struct CNamedColor
    {
        COLORREF color;
        const char* name;
    };
    static const CNamedColor kColors[kCellCount];

    // `at` is the picker's bottom-left corner on the screen; the popup shows at once.
    CColorPopup(QPoint at, COLORREF initial, CColorPicker* picker, const QString& defaultText,
                const QString& customText);
    ~CColorPopup() override;

    // Where a key leads from `cell` (Qt key codes of the arrows); `cell` itself for other keys.
    static int NextCell(int cell, int key, bool hasDefault, bool hasCustom);
    // The cell the popup marks as chosen for `color`.
    static int FindCell(COLORREF color, bool hasDefault, bool hasCustom);
    static QString GetColorName(int index);

    int GetHotCell() const { return m_hotCell; }
    int GetChosenCell() const { return m_chosenCell; }
    COLORREF GetCurrentColor() const { return m_currentColor; }
    QRect GetCellRect(int cell) const;
    int CellAt(QPoint point) const;
    void ChangeHotCell(int cell);
    // Chooses (or, with `cancelled`, cancels) and closes.
    void EndSelection(bool cancelled);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool event(QEvent* event) override;

private:
    void Layout(QPoint at);
    void Report(win::UINT message, COLORREF color);

    QPointer<CColorPicker> m_picker;
    QString m_defaultText;
    QString m_customText;
    COLORREF m_initialColor;
    COLORREF m_currentColor;
    int m_hotCell = kNoCell;
    int m_chosenCell = kNoCell;
    int m_margin = 2;
    QRect m_defaultRect;
    QRect m_customRect;
    bool m_ended = false;
    bool m_dialogOpen = false;
};
