// How the program reads text files that may come from the Windows era: "ANSI" is Windows-1252, and whether a
// text is Unicode is decided by a byte-order mark, else by being valid UTF-8 with non-ASCII bytes.
#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QString>

QString DecodeAnsiText(const QByteArray& bytes);
// The text as Windows-1252 bytes, for forms and files that expect "ANSI".
QByteArray EncodeAnsiText(const QString& text);

// True when the bytes are valid UTF-8 (plain ASCII included).
bool IsValidUtf8(const QByteArray& bytes);

// A UTF-8 or UTF-16 byte-order mark decides (the mark is not text); else valid UTF-8 with non-ASCII bytes is UTF-8;
// else Windows-1252.
QString DecodeUnicodeOrAnsi(const QByteArray& bytes);

// Text as the registry and WM_COPYDATA carry it: UTF-16 units with a terminating NUL.
QByteArray Utf16WithZero(const QString& text);
// The UTF-16 units of `bytes` bytes at `data` (which need not be aligned), up to the first NUL.
QString Utf16UpToZero(const void* data, qsizetype bytes);
