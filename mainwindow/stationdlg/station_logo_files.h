// Where the station dialogs put logos: the logos folder of the settings, file names made safe from outside text
// (a station name, the last part of a picture's address), copies named after the station ID, and the logo store
// asked by name and by ID. Every name that comes from outside is reduced to one plain file name inside the folder.
#pragma once

#include <QtCore/QString>

class CStation;

namespace stationlogos {

// The logos folder with a "/" at the end; made when missing.
QString LogosFolder();
// The file name a picture downloaded from `address` gets for the station `name`: the name made safe followed by the
// address's last path segment without query, fragment or separators; without a name, the segment alone.
QString SafeLogoFileName(const QString& name, const QString& address);
// Copies a picture into the logos folder as <ID><extension>; the new path, empty when the copy failed.
QString CopyIntoLogos(const QString& file, const CStation& station);
// The logo store's picture by the station's name, then by its ID, each as ".jpg" then ".gif", saved in the logos
// folder; the file, or empty when the store has none (the wait is the caller's).
QString DownloadLogo(const QString& storeBase, const CStation& station);

} // namespace stationlogos
