// CMainDlg: recording-device stations, the question how a recorded station stops, and the recording-device
// choice the streams ask for.
#include <QtWidgets/QApplication>

#include "audio/device_stream.h"
#include "audio/stream_factory.h"
#include "audio/stream_services.h"
#include "mainwindow/main_dlg.h"
#include "mainwindow/recdevices/rec_devices_dlg.h"
#include "mainwindow/recdevices/stop_recording_dlg.h"
#include "stations/station.h"

namespace {

// The streams reach the recording-device dialog through their services; installed once the panel opens a
// device, parented to the active window at the time it is asked.
void InstallRecordDeviceChoice()
{
    auto& services = streams::GetStreamServices();
    if (services.chooseRecordDevice)
        return;
    services.chooseRecordDevice = [](CStream* reporter, bool inputs) {
        CRecDevicesDlg dlg(QApplication::activeWindow());
        dlg.m_inputMode = inputs;
        dlg.m_reporter = reporter;
        return dlg.exec() == QDialog::Accepted;
    };
}

} // namespace

CStream* CMainDlg::OpenDeviceStation(const CStation& station)
{
    for (const auto& open : m_streams) {
        if (open->GetTypeId() == typeid(CDeviceStream))
            return nullptr;
    }
    InstallRecordDeviceChoice();
    std::unique_ptr<CStream> made = MakeStream(GetSafeHwnd(), &station, true);
    if (!made)
        return nullptr;
    CStream* stream = made.get();
    AddStream(std::move(made));
    // The current stream by pointer only: a device plays nothing that the now-playing view could show.
    m_currentStream = stream;
    stream->StartRecording(true);
    return stream;
}

int CMainDlg::AskStopRecording()
{
    if (m_stopRecordingAsker)
        return m_stopRecordingAsker();
    CStopRecordingDlg dlg(this);
    return dlg.exec() == QDialog::Accepted ? dlg.m_option : -1;
}
