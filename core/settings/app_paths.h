// Where the program finds its own read-only data: language files, HTML templates, images and lists.
#pragma once

#include <QtCore/QString>

// <prefix>/share/kvstreamer beside an installed program; the source tree's data/ folder when the program runs from
// the build tree it was built in. Every subsystem asks here.
QString GetProgramDataDir();

// The folder of the ".lng" language files: "lang" below the program's data folder.
QString GetProgramLanguagesDir();
