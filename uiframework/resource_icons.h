// Icon resources of the program by id. The ids stay the keys the windows ask with; one table (resource_icons.cpp)
// says what each id shows: the desktop icon theme's picture of that meaning where the freedesktop icon names have
// one, else (or when neither the desktop's theme nor the fallback theme has it) the program's own picture
// "icons/<id>.png" below the program's images folder (data/images in the source tree), plus any
// "icons/<id>-<size>.png" for other sizes. The fallback theme is "Adwaita", a package the program installs with
// its build dependencies, so every id of the table gives a picture even where the platform names no theme (the
// offscreen platform, a bare X session). An id outside the table gives a null icon and is remembered, so a test
// can name it. Each icon is looked up once and kept for the run. Bitmap and cursor resources lie beside the icons
// in "bitmaps/<id>.png" and "cursors/<id>.png" and are read on each call. UI thread.
#pragma once

#include <span>
#include <vector>

#include <QtCore/QString>
#include <QtGui/QIcon>
#include <QtGui/QPixmap>

// The program's own picture: its windows', dialogs' and tray icon's, drawn at every size desktops ask for.
constexpr int kProgramIconId = 128;
constexpr int kProgramIconSizes[] = {16, 22, 24, 32, 48, 64, 128, 256};
constexpr char kFallbackIconTheme[] = "Adwaita";

struct CResourcePicture
{
    int id;
    // The freedesktop icon name of the meaning; null where the names have none.
    const char* themeName;
    // A name the fallback theme has when it lacks themeName; null when themeName is one it has.
    const char* fallbackName;
};

// Every icon id the program's windows ask for.
std::span<const CResourcePicture> GetResourcePictures();

QIcon LoadResourceIcon(int iconId);
// The ids asked for that the table lacks, in the order first asked.
std::vector<int> GetResourceIconsWithoutPicture();
// Lets the icon theme of the desktop be found, with the fallback theme behind it. LoadResourceIcon calls it.
void SetUpIconTheme();

QString GetResourceIconPath(int iconId);
// Null when the id has no picture.
QPixmap LoadResourceBitmap(int bitmapId);
QString GetResourceBitmapPath(int bitmapId);
QString GetResourceCursorPath(int cursorId);
