// The readers of station playlists: the text of an ASX, PLS, plain address list or WPL/SMIL file becomes the
// stream addresses it names, in order. Keywords match without regard to case; every address read goes through
// DecodePercentEscapes. Each reader answers false, leaving the list alone, for a text that is not its format.
// (Local song playlists and the link scan of web pages are not read here.)
#pragma once

#include <QtCore/QString>
#include <QtCore/QStringList>

// Every "ref href" value and every "mms://" address outside such a value; the "Logo href" value to `logo`.
bool ParseAsxText(const QString& text, QStringList& addresses, QString* logo = nullptr);
// "File1", "File2", ... while present; "Title1" to `title`. Appends.
bool ParsePlsText(const QString& text, QStringList& addresses, QString* title = nullptr);
// Every "http://" or "https://" address, each to its line end. Appends.
bool ParseUrlList(const QString& text, QStringList& addresses);
// The first "media src=" value only.
bool ParseWplText(const QString& text, QStringList& addresses);

// The playlist readers in the order a station playlist is tried (ASX, PLS, address list, WPL); answers whether
// one of them took the text.
bool ParseStationPlaylist(const QString& text, QStringList& addresses);

// The address names a playlist file: ".m3u", ".asx", ".wpl" or ".pls" anywhere in it, in any case.
bool IsPlaylistFile(const QString& pathOrUrl);
