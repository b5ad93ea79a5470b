// The spectrum of the current stream as vertical bars, in one colour while playing and another while recording.
// The owner feeds it the FFT magnitudes of each tick (DrawSpectrum); the window keeps the last frame, so a repaint
// shows it again. A left click asks the owner to switch to the level meters (UM_TOGGLE_METERS), a right click for
// the spectrum settings (UM_SPECTRUM_SETTINGS), both posted.
//
// The bar count is kept to 2 .. width / 3 when drawing, so every bar is at least a pixel wide with its gap, and
// any height draws. UI thread only.
#pragma once

#include <vector>

#include <QtGui/QImage>

#include "core/records/color_ref.h"
#include "mainwindow/effects/peak_meter_ctrl.h"

class CPeakMeterSettings;

class CSpectrumWnd : public CPeakMeterCtrl
{
    Q_OBJECT
public:
    static constexpr COLORREF kPlayingColor = 0x00FFCD9B;
    static constexpr COLORREF kRecordingColor = 0x00385FF5;
    static constexpr int kDefaultBars = 16;

    explicit CSpectrumWnd(QWidget* parent = nullptr);

    bool CreateAt(QWidget* parent, int x, int y, int width, int height);
    void SetBarCount(int count) { m_barCount = count; }
    int GetBarCount() const { return m_barCount; }
    // Makes the frame for the window's size and the recording state; keeps the one there is when the state is
    // unchanged.
    bool CreateBitmap(bool recording);
    void ApplySettings(const CPeakMeterSettings& settings, bool rebuild);
    // kAutomaticColor leaves a colour as it is.
    void SetColors(COLORREF background, COLORREF playing, COLORREF recording, bool rebuild);
    virtual void DrawSpectrum(const float* values, int count);

    // The upper FFT bin of each bar: 2^(i * 10 / (bars - 1)) truncated, at most count - 1, always above the one
    // before (bin 0 is never used).
    static std::vector<int> BarEdges(int bars, int count);
    // A bar's height in pixels from the sum of its bins' magnitudes over `bins` bins, at most `height`.
    static int BarHeight(float sum, int bins, int height);
    // The bars drawn for `requested` on a frame `width` wide: 2 .. width / 3.
    static int DrawnBars(int requested, int width);

    const QImage& GetFrame() const { return m_frame; }
    bool IsRecording() const { return m_recording; }
    COLORREF GetBackgroundColor() const { return m_background; }
    COLORREF GetPlayingColor() const { return m_playing; }
    COLORREF GetRecordingColor() const { return m_recordingColor; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void Rebuild();

    COLORREF m_background;
    COLORREF m_playing = kPlayingColor;
    COLORREF m_recordingColor = kRecordingColor;
    QImage m_frame;
    // The bar heights last drawn into the frame, and the frame's key just after: the same heights into an untouched
    // frame draw nothing.
    std::vector<int> m_drawnHeights;
    qint64 m_drawnKey = 0;
    int m_barCount = kDefaultBars;
    bool m_recording = false;
};
