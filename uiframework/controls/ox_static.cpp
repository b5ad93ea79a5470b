/*
 * A label that keeps its colours in its palette and its weight in its font, both apart from the
 * text. The two colour setters store their value and go through ApplyColors, which applies both.
 */
#include "uiframework/controls/ox_static.h"

COXStatic::COXStatic(QWidget* parent)
    : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
    setWordWrap(true);
}

void COXStatic::SetTextColor(const QColor& color, bool redraw)
{
    m_textColor = color;
    ApplyColors(redraw);
}

void COXStatic::SetBkColor(const QColor& color, bool redraw)
{
    m_bkColor = color;
    ApplyColors(redraw);
}

void COXStatic::SetFontBold(bool bold, bool redraw)
{
    QFont face = font();
    face.setBold(bold);
    setFont(face);
    if (redraw)
        update();
}

void COXStatic::ApplyColors(bool redraw)
{
    QPalette colours = palette();
    if (m_textColor.isValid())
        colours.setColor(QPalette::WindowText, m_textColor);
    // A label leaves its background unpainted unless this is on, so the palette's Window colour
    // alone would not show.
    setAutoFillBackground(m_bkColor.isValid());
    if (m_bkColor.isValid())
        colours.setColor(QPalette::Window, m_bkColor);
    setPalette(colours);
    if (redraw)
        update();
}
