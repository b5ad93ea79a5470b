// The window a visualisation plug-in draws into: on a timer it reads the spectrum and the latest sound of the
// channel the plug-in draws from, hands them to the plug-in with an RGBA image of the window's size and shows
// what it painted. UI thread only.
#pragma once

#include <QtCore/QTimer>
#include <QtGui/QImage>
#include <QtWidgets/QWidget>

namespace winamp {
class VisPlugin;
}

class CVisWindow : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kFftValues = 1024;
    static constexpr int kWaveFrames = 576;

    CVisWindow(winamp::VisPlugin& plugin, int frameMs);

    // One frame now; false when the plug-in draws nothing (not running, no channel or it failed).
    bool RenderFrame();
    const QImage& GetImage() const { return m_image; }

protected:
    void paintEvent(QPaintEvent* event) override;
    // The person closed the window: the main panel is told (UM_VIS_PLUGIN_REMOVED with the plug-in), so the
    // plug-in stops being current.
    void closeEvent(QCloseEvent* event) override;

private:
    winamp::VisPlugin& m_plugin;
    QTimer m_timer;
    QImage m_image;
};
