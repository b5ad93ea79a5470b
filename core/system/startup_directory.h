// The folder the program was started in: relative paths of playlists given on the command line are taken from
// it, whatever current folder the process has by the time they are read.
#pragma once

#include <QtCore/QString>

// Takes the current folder as the start-up folder, the first time only; the application calls it first thing.
void StartupDirectoryInit();
// The start-up folder ("/" at the end), taken by StartupDirectoryInit or by this first call.
QString GetStartupDirectory();
