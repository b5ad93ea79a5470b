// Copies of the SQLite databases made while they may be open elsewhere in the program: through SQLite's online
// backup, so a copy is never half a write. A restore checks the incoming copy first, keeps the old database as a
// dated copy beside it, and then writes the incoming one into place through the same backup, so connections the
// program holds see the restored rows and no journal of the old file is left behind.
#pragma once

#include <QtCore/QDateTime>
#include <QtCore/QString>

namespace dbbackup {

// Copies the database `source` into the file `target` (replaced). False with the reason in `error`.
bool CopyDatabase(const QString& source, const QString& target, QString* error);
// Whether the file is an SQLite database that passes the integrity check.
bool CheckDatabase(const QString& path, QString* error);
// The name the old copy of `path` keeps at a restore made at `when`: "<path>.<yyyyMMdd-HHmmss>.old".
QString DatedCopyPath(const QString& path, const QDateTime& when);
// Puts the checked database `incoming` in the place of `live`; an existing `live` is first copied to `datedCopy`.
// Nothing of `live` changes when the incoming file fails the check or the dated copy cannot be made.
bool RestoreDatabase(const QString& incoming, const QString& live, const QString& datedCopy, QString* error);

} // namespace dbbackup
