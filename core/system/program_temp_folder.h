// The program's temporary folder: a folder of the user's own that no other user can read, write or plant links in.
//
// A shared folder such as /tmp is no place for files of fixed names: another user can make the name first (the
// program then cannot write its pages), plant a link there (the program then writes or empties what it points to)
// or swap a file between its check and its use. So the folder is
//   $XDG_RUNTIME_DIR/WexlaRadio   when the runtime folder is the user's own (owned by them, mode 0700, no link),
//   $TMPDIR/WexlaRadio-XXXXXX     otherwise: made fresh by mkdtemp for this run and removed at its end.
// Either way the folder is checked at every call to be a real folder (no link), owned by the user, mode 0700; one
// that is not is never used (a fresh one is made instead), and one that disappeared is made again. Any thread.
#pragma once

#include <QtCore/QString>

// The folder with "/" at the end; empty when no private folder can be made.
QString GetProgramTempFolder();

// Removes a folder GetProgramTempFolder made for this run (the $TMPDIR form) with everything in it; a folder in
// the runtime folder stays for the next run. Links inside are removed as links.
void RemoveProgramTempFolder();

// Whether `path` is a folder the user may keep private files in: a real folder (not a link), owned by the user,
// with no access for group or others.
bool IsPrivateFolder(const QString& path);

// Writes a file whole: a fresh file (mode 0600) beside `path`, renamed over it once complete, so a link found at the
// name is replaced and never written through, and a reader never sees half a file. False, with the system's reason
// in `error` when given, and nothing changed at `path` on failure.
bool WriteFileInPlace(const QString& path, const QByteArray& bytes, QString* error = nullptr);
