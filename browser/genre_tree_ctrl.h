// The navigation tree lives with the station browser (mainwindow/navtree); this name stays for the windows that
// already include it.
#pragma once

#include "mainwindow/navtree/genre_tree_ctrl.h"
