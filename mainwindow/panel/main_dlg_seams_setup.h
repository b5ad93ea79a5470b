// The running program's side of the main panel's seams: the windows that answer the panel once the frame exists.
// A seam whose window the program does not have yet says so ("Not available: ...") and answers as cancelled: a box
// where the person asked for the window, the status bar where the panel reaches it by itself. kNotAvailableSeams
// names those.
#pragma once

class CMainDlg;
class CMainFrame;

void InstallMainDlgSeams(CMainDlg& panel, CMainFrame& frame);
// The streams' way to the recording-device dialog (their chooseRecordDevice service), parented to the window active
// when they ask; kept when one is installed already.
void InstallRecordDeviceChoice();

// The panel's seams that refuse with "Not available" until their windows are built.
inline constexpr const char* kNotAvailableSeams[] = {"newStationDialog", "metadataDialog", "directoryReporter"};
