// The main frame's menus drawn by the process's menu manager: installed on the menu bar (its popups convert as they
// open), with the main tool bar's pictures for the commands it shows and the frame's keys written after each item
// ("Ctrl+O"). The keys are the frame's accelerator table, turned into the manager's form.
#pragma once

#include <vector>

#include "mainwindow/main_frame_resources.h"
#include "uiframework/menus/menu_constants.h"

class CMainFrame;

// The frame's accelerator table as the manager reads it; keys it cannot name are left out.
std::vector<menus::ACCEL> MenuAcceleratorTable(const std::vector<frame::CAccelerator>& rows);

void InstallFrameMenuManager(CMainFrame& frame);
