/*
 * Changes a painter's brush, pen or font for one piece of drawing and then undoes it. The
 * constructor saves the state before it selects anything, and Restore, called directly or by the
 * destructor, brings it back. The painter is borrowed and must outlive the guard unless Restore
 * ran earlier.
 */
#include "uiframework/browser/dc_state_guard.h"

#include <QtGui/QFontDatabase>
#include <QtGui/QGuiApplication>
#include <QtGui/QPainter>

CDCStateGuard::CDCStateGuard(QPainter& painter, int stockObject, COLORREF textColor)
    : m_painter(&painter)
{
    m_painter->save();
    // The stock object goes first: a stock pen and the text colour both change the painter's pen,
    // so a given text colour wins.
    SelectStockObject(stockObject);
    SetTextColor(textColor);
}

CDCStateGuard::~CDCStateGuard()
{
    Restore();
}

void CDCStateGuard::SelectStockObject(int stockObject)
{
    if (!m_painter)
        return;
    static constexpr int kGreys[] = {255, 192, 128, 64, 0};
    if (stockObject >= 0 && stockObject <= 4) {
        const int grey = kGreys[stockObject];
        m_painter->setBrush(QColor(grey, grey, grey));
    } else if (stockObject == 5) {
        m_painter->setBrush(Qt::NoBrush);
    } else if (stockObject == 6 || stockObject == 7) {
        // Starting from the current pen keeps its width.
        QPen pen = m_painter->pen();
        pen.setStyle(Qt::SolidLine);
        pen.setColor(stockObject == 6 ? Qt::white : Qt::black);
        m_painter->setPen(pen);
    } else if (stockObject == 8) {
        m_painter->setPen(Qt::NoPen);
    } else if (stockObject >= 10 && stockObject <= 17) {
        const bool fixed = stockObject == 10 || stockObject == 11 || stockObject == 16;
        m_painter->setFont(fixed ? QFontDatabase::systemFont(QFontDatabase::FixedFont) : QGuiApplication::font());
    }
}

void CDCStateGuard::SetTextColor(COLORREF color)
{
    if (!m_painter || color == kAutomaticColor)
        return;
    // Text is drawn with the painter's pen.
    QPen pen = m_painter->pen();
    pen.setColor(ColorRefToQColor(color));
    m_painter->setPen(pen);
}

void CDCStateGuard::Restore()
{
    if (!m_painter)
        return;
    m_painter->restore();
    // The null pointer marks the save as used up, so the destructor cannot restore a second time.
    m_painter = nullptr;
}
