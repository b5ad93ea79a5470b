// A static text with its own text colour, background colour and bold face: the label the program's dialogs use
// where a message must stand out. Colours and face survive a later change of the text.
#pragma once

#include <QtGui/QColor>
#include <QtWidgets/QLabel>

class COXStatic : public QLabel
{
    Q_OBJECT
public:
    explicit COXStatic(QWidget* parent = nullptr);

    void SetTextColor(const QColor& color, bool redraw = true);
    QColor GetTextColor() const { return m_textColor; }
    // An invalid colour paints no background (the parent's shows).
    void SetBkColor(const QColor& color, bool redraw = true);
    QColor GetBkColor() const { return m_bkColor; }
    void SetFontBold(bool bold, bool redraw = true);
    bool IsFontBold() const { return font().bold(); }

private:
    void ApplyColors(bool redraw);

    QColor m_textColor;
    QColor m_bkColor;
};
