// The folders recordings go to: names made from station and artist names, and the folder path made on disk.
#pragma once

#include <QtCore/QString>

// Keeps letters, digits, blanks, '-' and '_' (so no '.', '/' or '\' survives: a name never leads out of the
// recordings folder), then trims blanks at both ends.
QString CleanFolderName(const QString& text);

// Makes every missing folder of `path`. False with the system's reason and the folder that failed in `error`;
// an empty path fails with "CDiskObject internal error".
bool CreateFolderPath(QString& error, const QString& path);
