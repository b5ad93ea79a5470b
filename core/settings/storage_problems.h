// Where the program keeps what a person changes, checked at start and watched while it runs, so that the person
// learns once, in words, that changes will not be kept: a data, database or registry folder that cannot be written
// (a read-only disk, a folder the system refuses even to its owner), a database file that cannot be written, and the
// registry file found damaged, unreadable or unwritable. Without this the first sign is a failed write long after
// the start.
#pragma once

#include <QtCore/QString>

class CAppSettings;

// Empty when a file can be made in `folder` now; otherwise the system's reason.
QString FolderWriteProblem(const QString& folder);
// Empty when `file` can be written now or does not exist yet; otherwise the system's reason. Changes nothing.
QString FileWriteProblem(const QString& file);

// Tells the person of the folders the program writes its settings, databases and registry file to that cannot be
// written now, and of database files that cannot be written in a folder that can (one box, at once), and starts
// telling registry problems: those met so far at once, later ones from the user-interface thread's loop (never
// inside the write that met them). A folder told here is not told again by a failed registry write.
void TellStorageProblems(const CAppSettings& settings);
// Registry problems are kept again, untold, until the next TellStorageProblems.
void StopTellingStorageProblems();
