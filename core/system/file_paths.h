// File names and paths: the separator at the end of a folder, the temporary folder, the resolved form of a path
// and names made safe to use as file names.
#pragma once

#include <QtCore/QString>

// Appends "/" unless the path already ends with a separator ("/" or, in text from Windows, "\"); an empty path
// becomes "/". The name is the one the program's code knows it by.
void AddTrailingBackslash(QString& path);

// The program's private temporary folder (program_temp_folder.h), resolved, and `name` below it; empty when there
// is no such folder. Never a fixed name in a folder other users share.
QString GetTempFilePath(const QString& name);

// The path with links and "." and ".." resolved into `resolved`; answers its length, 0 (and an empty text) when
// the path does not exist.
int ResolveShellPath(const QString& path, QString& resolved);

// The most bytes a file name may have on the file systems recordings go to.
constexpr qsizetype kMaxFileNameBytes = 255;
// Room kept for the "(n)" a name gets when it is made unique ("(9999)" at most).
constexpr qsizetype kUniqueNumberBytes = 6;

// Whether the text holds a control character (U+0000-U+001F, U+007F-U+009F): in a file name a NUL cuts the name
// where the system reads it, a line break splits every list and log line the name goes into.
bool HasControlCharacters(const QString& text);
// The text with each control character shown as its picture (U+2400 for NUL, U+240A for a line feed, U+2421 for
// DEL) and the C1 ones as U+FFFD, so that a message can name what it refused.
QString ShowControlCharacters(const QString& text);

// Keeps letters and digits (of any script), blanks, "-", "." and "_", drops every other character, then trims the
// blanks at both ends. A name that would come out empty, "." or ".." becomes "_", so it can never stand for no
// file or for a folder above. The name is then cut (between two characters, never inside one) so that its UTF-8
// bytes, `reservedBytes` (an extension the caller appends) and a unique number fit kMaxFileNameBytes; an
// extension the name itself ends in is kept.
void MakeSafeFileName(QString& name, qsizetype reservedBytes = 0);
