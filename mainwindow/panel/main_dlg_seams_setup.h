// The running program's side of the main panel's seams: the windows that answer the panel once the frame exists.
#pragma once

class CMainDlg;
class CMainFrame;

void InstallMainDlgSeams(CMainDlg& panel, CMainFrame& frame);
// The streams' way to the recording-device dialog (their chooseRecordDevice service), parented to the window active
// when they ask; kept when one is installed already.
void InstallRecordDeviceChoice();
