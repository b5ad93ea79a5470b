/*
 * Turns FFT magnitudes into bars in an off-screen image and shows that image. DrawSpectrum settles
 * the bar count, lets BarEdges group the bins and BarHeight scale each group's sum, then redraws
 * the frame and asks for a repaint; paintEvent only copies the frame. CreateBitmap must have made
 * a frame first, as DrawSpectrum returns without one. Colours and bar count are plain state that
 * the next redraw reads.
 */
#include "mainwindow/effects/sound_spectrum_wnd.h"

#include <algorithm>
#include <cmath>

#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QApplication>

#include "core/records/peak_meter_settings.h"
#include "mainwindow/main_dlg_messages.h"

CSpectrumWnd::CSpectrumWnd(QWidget* parent)
    : CPeakMeterCtrl(parent)
    , m_background(QColorToColorRef(QApplication::palette().color(QPalette::Button)))
{
}

bool CSpectrumWnd::CreateAt(QWidget* parent, int x, int y, int width, int height)
{
    // For a window already created the position and size are ignored and the answer is true.
    return IsCreated() || Create(QRect(x, y, width, height), parent, -1);
}

bool CSpectrumWnd::CreateBitmap(bool recording)
{
    update();
    if (!m_frame.isNull() && recording == m_recording)
        return true;
    m_recording = recording;
    // Rounded down to a multiple of 4: a window 323 wide gets a frame of 320, and paintEvent fills
    // the 3 pixels left over.
    const int width = this->width() / 4 * 4;
    m_frame = QImage(std::max(width, 0), std::max(height(), 0), QImage::Format_RGB32);
    m_frame.fill(ColorRefToQColor(m_background));
    return true;
}

void CSpectrumWnd::Rebuild()
{
    // Flipping the state makes CreateBitmap build anew for the state unchanged.
    m_recording = !m_recording;
    CreateBitmap(!m_recording);
}

// Unlike SetColors, this takes the three colours without testing for kAutomaticColor. Without
// `rebuild` the frame keeps its pixels and key, so DrawSpectrum shows new bar colours only once
// the heights change.
void CSpectrumWnd::ApplySettings(const CPeakMeterSettings& settings, bool rebuild)
{
    m_barCount = int(settings.m_bars);
    m_playing = settings.m_colorNormal;
    m_recordingColor = settings.m_colorRecording;
    m_background = settings.m_colorBack;
    if (rebuild)
        Rebuild();
}

void CSpectrumWnd::SetColors(COLORREF background, COLORREF playing, COLORREF recording, bool rebuild)
{
    if (background != kAutomaticColor)
        m_background = background;
    if (playing != kAutomaticColor)
        m_playing = playing;
    if (recording != kAutomaticColor)
        m_recordingColor = recording;
    if (rebuild)
        Rebuild();
}

std::vector<int> CSpectrumWnd::BarEdges(int bars, int count)
{
    std::vector<int> edges;
    // At least 2, as bars - 1 is a divisor below.
    bars = std::max(bars, 2);
    int previous = 0;
    for (int i = 0; i < bars; ++i) {
        int edge = int(std::pow(2.0, double(i) * 10.0 / double(bars - 1)));
        edge = std::min(edge, count - 1);
        // Low bars truncate to the same bin and are pushed apart: 16 bars give 1, 1, 2, 4 at
        // first, which become 1, 2, 3, 4. The push comes after the cap, so with few bins an edge
        // can pass count - 1; DrawSpectrum therefore also tests bin < count.
        if (edge <= previous)
            edge = previous + 1;
        edges.push_back(edge);
        previous = edge;
    }
    return edges;
}

int CSpectrumWnd::BarHeight(float sum, int bins, int height)
{
    // For one bin with sum 0.25 and height 100: sqrt(0.25 / log10(11)) is about 0.49, times 170
    // less 4 gives 79. Silence gives -4, which DrawSpectrum raises to 0.
    const double scaled = std::sqrt(double(sum) / std::log10(double(bins) + 10.0)) * 1.7 * height - 4.0;
    return int(std::min(scaled, double(height)));
}

int CSpectrumWnd::DrawnBars(int requested, int width)
{
    // The upper limit is itself held at 2 or more, because std::clamp needs low <= high. 16 bars
    // asked of a frame 30 wide become 10.
    return std::clamp(requested, 2, std::max(2, width / 3));
}

void CSpectrumWnd::DrawSpectrum(const float* values, int count)
{
    if (!IsCreated() || !values || count <= 0 || m_frame.isNull())
        return;
    const int width = m_frame.width();
    const int height = m_frame.height();
    const int bars = DrawnBars(m_barCount, width);
    // A frame 320 wide with 16 bars gives steps of 20: 18 pixels of bar and a gap of 2.
    const int step = width / bars;
    std::vector<int> heights;
    if (step >= 2 && height > 0) {
        heights.reserve(size_t(bars));
        int previous = 0;
        const std::vector<int> edges = BarEdges(bars, count);
        for (int i = 0; i < bars; ++i) {
            const int edge = edges[size_t(i)];
            float sum = 0;
            for (int bin = previous + 1; bin <= edge && bin < count; ++bin)
                sum += values[bin];
            heights.push_back(std::max(0, BarHeight(sum, edge - previous, height))); // under 1: no bar
            previous = edge;
        }
    }
    // The same bars as last time (silence, a steady tone, a pause) into a frame nothing else changed since: nothing
    // is drawn, nor painted. A new colour or size makes a new frame, and so a new key.
    if (heights == m_drawnHeights && m_frame.cacheKey() == m_drawnKey)
        return;
    m_frame.fill(ColorRefToQColor(m_background));
    if (!heights.empty()) {
        QPainter painter(&m_frame);
        const QColor colour = ColorRefToQColor(m_recording ? m_recordingColor : m_playing);
        for (int i = 0; i < bars; ++i) {
            const int h = heights[size_t(i)];
            if (h >= 1)
                painter.fillRect(step * i, height - h, step - 2, h, colour);
        }
    }
    m_drawnHeights = std::move(heights);
    // Read after the fill and the painter, since both change the key; one read earlier would not
    // match at the next call and the frame would be redrawn each time.
    m_drawnKey = m_frame.cacheKey();
    update();
}

void CSpectrumWnd::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), ColorRefToQColor(m_background));
    if (!m_frame.isNull())
        painter.drawImage(0, 0, m_frame);
}

void CSpectrumWnd::mousePressEvent(QMouseEvent* event)
{
    const QPoint point = event->position().toPoint();
    if (event->button() == Qt::LeftButton)
        PostToOwner(PanelMsg::UM_TOGGLE_METERS, point, event->modifiers());
    else if (event->button() == Qt::RightButton)
        PostToOwner(PanelMsg::UM_SPECTRUM_SETTINGS, point, event->modifiers());
    CPeakMeterCtrl::mousePressEvent(event);
}
