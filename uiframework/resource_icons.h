// Icon resources of the program by id: the picture "icons/<id>.png" below the program's images folder (data/images
// in the source tree). Each is read once and kept for the run; an id without a picture gives a null icon. Bitmap
// and cursor resources lie beside them in "bitmaps/<id>.png" and "cursors/<id>.png" and are read on each call.
// UI thread.
#pragma once

#include <QtCore/QString>
#include <QtGui/QIcon>
#include <QtGui/QPixmap>

QIcon LoadResourceIcon(int iconId);
QString GetResourceIconPath(int iconId);
// Null when the id has no picture.
QPixmap LoadResourceBitmap(int bitmapId);
QString GetResourceBitmapPath(int bitmapId);
QString GetResourceCursorPath(int cursorId);
