// File names and paths: the separator at the end of a folder, the temporary folder, the resolved form of a path
// and names made safe to use as file names.
#pragma once

#include <QtCore/QString>

// Appends "/" unless the path already ends with a separator ("/" or, in text from Windows, "\"); an empty path
// becomes "/". The name is the one the program's code knows it by.
void AddTrailingBackslash(QString& path);

// The system's temporary folder (resolved), a "/" and `name`; empty when the folder cannot be resolved.
QString GetTempFilePath(const QString& name);

// The path with links and "." and ".." resolved into `resolved`; answers its length, 0 (and an empty text) when
// the path does not exist.
int ResolveShellPath(const QString& path, QString& resolved);

// Keeps letters and digits (of any script), blanks, "-", "." and "_", drops every other character, then trims the
// blanks at both ends. A name that would come out empty, "." or ".." becomes "_", so it can never stand for no
// file or for a folder above.
void MakeSafeFileName(QString& name);
