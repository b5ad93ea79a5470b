// The running program's side of the main panel's seams: the windows that answer the panel once the frame exists.
// A seam whose window the program does not have yet stays empty, and the panel then behaves as cancelled.
#pragma once

class CMainDlg;
class CMainFrame;

void InstallMainDlgSeams(CMainDlg& panel, CMainFrame& frame);
