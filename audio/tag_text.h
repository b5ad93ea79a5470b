// Text helpers of the stream tag parsers: decoding the bytes stations send, and percent escapes.
#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QString>

// Decodes `utf8` (zero-terminated, may be null: a BOM, else valid UTF-8, else Windows-1252) and appends it to
// `target`, emptying `target` first when `clear` is set. Answers false only when there is nothing to decode (null).
bool AppendUtf8(const char* utf8, QString& target, bool clear);

// Replaces %XX escapes. Consecutive escapes are one byte sequence: UTF-8 when it is valid UTF-8, else
// Windows-1252, so "Caf%C3%A9" and "Caf%E9" both give "Café". A '%' not followed by two hex digits stays as it
// is ("100% Rock" keeps its text).
QString DecodePercentEscapes(const QString& text);

// Replaces numeric character references ("&#1055;", "&#x41F;"), which Icecast puts in an ICY title for every
// character the mount's character set cannot hold. Only a reference to a character that XML allows is replaced;
// anything else ("&#0;", "&#xD800;", "&#12", "&amp;") stays as it is.
QString DecodeNumericCharRefs(const QString& text);
