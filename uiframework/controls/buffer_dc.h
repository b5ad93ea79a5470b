// Drawing without flicker: a painter on an off-screen pixmap in the target's own coordinates, copied to the target
// when the buffer ends. The scoped selectors give a painter a pen, a brush or a bold/normal font for their own
// lifetime and put the previous one back.
#pragma once

#include <QtGui/QColor>
#include <QtGui/QPainter>
#include <QtGui/QPixmap>

class CBufferDC
{
public:
    // An empty `rect` buffers the target's whole clip region (its whole device when it clips nothing).
    CBufferDC(QPainter& target, QRect rect = {});
    ~CBufferDC();

    CBufferDC(const CBufferDC&) = delete;
    CBufferDC& operator=(const CBufferDC&) = delete;

    QPainter& Painter() { return m_painter; }
    QRect GetRect() const { return m_rect; }

private:
    QPainter& m_target;
    QRect m_rect;
    QPixmap m_buffer;
    QPainter m_painter;
};

class CScopedPen
{
public:
    CScopedPen(QPainter& painter, const QColor& color);
    ~CScopedPen();

private:
    QPainter& m_painter;
    QPen m_previous;
};

class CScopedBrush
{
public:
    // An invalid colour selects no brush (shapes are not filled).
    CScopedBrush(QPainter& painter, const QColor& color);
    ~CScopedBrush();

private:
    QPainter& m_painter;
    QBrush m_previous;
};

class CScopedBoldFont
{
public:
    CScopedBoldFont(QPainter& painter, bool bold);
    ~CScopedBoldFont();

private:
    QPainter& m_painter;
    QFont m_previous;
    bool m_replaced = false;
};
