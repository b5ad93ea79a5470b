/*
 * Paints a horizontal bar of coloured zones, then covers the part beyond the level with the
 * background colour and draws the grid over both. ZoneSpans and GridLines are pure calculations of
 * pixel positions that paintEvent draws from. A left click is reported twice, as a message to the
 * parent's window and as a signal.
 */
#include "uiframework/x_gradient_zone_bar.h"

#include <QtGui/QLinearGradient>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>

#include "platform/win/message_target.h"
#include "uiframework/ui_constants.h"
#include "uiframework/ui_functions.h"

CXGradientZoneBar::CXGradientZoneBar(QWidget* parent)
    : QWidget(parent)
    , m_backgroundColor(palette().color(QPalette::Base))
    , m_gridColor(palette().color(QPalette::Text))
{
    // Qt no longer clears the widget before a paint, so paintEvent begins with its own background
    // fill.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void CXGradientZoneBar::SetZones(const std::vector<Zone>& zones, bool redraw)
{
    m_zones = zones;
    if (redraw)
        repaint();
}

std::vector<std::pair<int, int>> CXGradientZoneBar::ZoneSpans(const std::vector<Zone>& zones, int width)
{
    std::vector<std::pair<int, int>> spans;
    int left = 0;
    for (size_t i = 0; i < zones.size(); ++i) {
        // Shares are percentages rounded down; the last zone ignores its share and runs to the
        // edge, taking up the remainder. Shares 33, 33 and 34 on 101 pixels end at 33, 66 and 101.
        const int right = i + 1 == zones.size() ? width : left + zones[i].share * width / 100;
        spans.emplace_back(left, right);
        left = right;
    }
    return spans;
}

std::vector<int> CXGradientZoneBar::GridLines(int width, int divisions, int zoneCount)
{
    std::vector<int> lines;
    if (divisions <= 0 || zoneCount <= 0)
        return lines;
    const int spacing = width / (divisions * zoneCount);
    // More divisions than pixels give a spacing of 0, with which the loop below would never end.
    if (spacing <= 0)
        return lines;
    // Both edges are left out: width 200 with 5 divisions and 2 zones gives lines at 20, 40 and so
    // on to 180.
    for (int x = spacing; x < width; x += spacing)
        lines.push_back(x);
    return lines;
}

void CXGradientZoneBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const int w = width();
    const int h = height();
    if (m_backgroundColor.isValid())
        painter.fillRect(rect(), m_backgroundColor);
    const auto spans = ZoneSpans(m_zones, w);
    for (size_t i = 0; i < spans.size(); ++i) {
        const auto [left, right] = spans[i];
        // Narrow bars, or shares that reach 100 before the last zone, leave spans with nothing to
        // draw.
        if (right <= left)
            continue;
        const QRect zone(left, 0, right - left, h);
        if (m_solidFill) {
            painter.fillRect(zone, m_zones[i].second);
            continue;
        }
        QLinearGradient gradient(left, 0, right, 0);
        gradient.setColorAt(0, m_zones[i].first);
        gradient.setColorAt(1, m_zones[i].second);
        painter.fillRect(zone, gradient);
    }
    // Covering finished zones keeps each gradient at its full scale whatever the level. Level 25
    // on 200 pixels covers from 50 on; a negative level counts as 0, and 100 or more covers
    // nothing.
    if (m_level < 100 && m_backgroundColor.isValid()) {
        const int from = w * std::max(m_level, 0) / 100;
        painter.fillRect(QRect(from, 0, w - from, h), m_backgroundColor);
    }
    if (m_gridStyle == GridAndBorder && !m_zones.empty() && m_divisions > 0) {
        painter.setPen(QPen(m_gridColor, 1));
        for (int x : GridLines(w, m_divisions, int(m_zones.size())))
            painter.drawLine(x, 0, x, h - 1);
        // A one-pixel pen draws the right and bottom lines at x + width and y + height, so the
        // size is one less to stay inside the widget.
        painter.drawRect(0, 0, w - 1, h - 1);
    }
}

void CXGradientZoneBar::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        // Without a parent window handle only the signal goes out.
        if (win::HWND parent = HwndOf(parentWidget()))
            win::PostMessage(parent, ui::UM_TOGGLE_METERS, 0, 0);
        emit clicked();
    }
    // The base handler ignores the press, so Qt offers it to the parent widget as well.
    QWidget::mousePressEvent(event);
}
