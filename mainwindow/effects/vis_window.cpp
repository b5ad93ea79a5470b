/*
 * Renders one plug-in picture per timer tick and paints the last one that succeeded. RenderFrame
 * gathers the sound data, lets the plug-in draw into a new image and keeps that image only on
 * success, so a failed tick leaves the previous picture standing. Until the first success the
 * window is black.
 */
#include "mainwindow/effects/vis_window.h"

#include <vector>

#include <QtGui/QPainter>

#include "mainwindow/kv_streamer_app.h"
#include "mainwindow/main_dlg.h"
#include "mainwindow/main_dlg_messages.h"
#include "platform/audio/audio_engine.h"
#include "platform/winamp/amp_plugin.h"

CVisWindow::CVisWindow(winamp::VisPlugin& plugin, int frameMs)
    : m_plugin(plugin)
{
    setWindowTitle(plugin.GetName());
    resize(320, 200);
    connect(&m_timer, &QTimer::timeout, this, [this] { RenderFrame(); });
    m_timer.start(frameMs);
}

bool CVisWindow::RenderFrame()
{
    const std::uint32_t channel = m_plugin.GetChannel();
    if (!m_plugin.IsRunning() || channel == 0 || width() <= 0 || height() <= 0)
        return false;
    std::vector<float> spectrum(kFftValues);
    // A 2048-sample FFT yields 1024 values, which is the size kFftValues gives the buffer.
    if (audio::ChannelGetData(channel, spectrum.data(), audio::DATA_FFT2048) == audio::DWORD(-1))
        return false;
    std::vector<float> wave(size_t(kWaveFrames) * 2);
    const audio::DWORD bytes =
        audio::ChannelGetData(channel, wave.data(), audio::DWORD(wave.size() * sizeof(float)) | audio::DATA_FLOAT);
    // Two float channels take 8 bytes a frame, so a full read of 4608 bytes is 576 frames. A
    // failed read counts as 0 frames and the picture is still drawn from the spectrum.
    const int waveFrames = bytes == audio::DWORD(-1) ? 0 : int(bytes / (2 * sizeof(float)));
    QImage image(size(), QImage::Format_RGBA8888);
    KvVisFrame frame{};
    // The frame only borrows these buffers: spectrum and wave end with this call, so the pointers
    // hold just during DrawFrame.
    frame.spectrum = spectrum.data();
    frame.spectrumCount = int(spectrum.size());
    frame.wave = wave.data();
    frame.waveFrames = waveFrames;
    frame.channels = 2;
    frame.pixels = image.bits();
    frame.width = image.width();
    frame.height = image.height();
    frame.stride = int(image.bytesPerLine());
    if (!m_plugin.DrawFrame(frame))
        return false;
    m_image = std::move(image);
    update();
    return true;
}

void CVisWindow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (m_image.isNull())
        painter.fillRect(rect(), Qt::black);
    else
        painter.drawImage(0, 0, m_image);
}

void CVisWindow::closeEvent(QCloseEvent* event)
{
    CKvStreamerApp* app = GetKvStreamerApp();
    if (CMainDlg* panel = app ? app->GetMainDlg() : nullptr) {
        const auto plugin = reinterpret_cast<win::WPARAM>(&m_plugin);
        // Posted rather than sent, so the panel handles it after this close event has returned.
        win::PostMessage(panel->GetSafeHwnd(), PanelMsg::UM_VIS_PLUGIN_REMOVED, plugin, 0);
    }
    QWidget::closeEvent(event);
}
