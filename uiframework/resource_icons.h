// Icon resources of the program by id: the picture "icons/<id>.png" below the program's images folder (data/images
// in the source tree). Each is read once and kept for the run; an id without a picture gives a null icon. UI thread.
#pragma once

#include <QtCore/QString>
#include <QtGui/QIcon>

QIcon LoadResourceIcon(int iconId);
QString GetResourceIconPath(int iconId);
