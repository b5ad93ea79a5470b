// The readers of station playlists: the text of an ASX, PLS, plain address list or WPL/SMIL file becomes the
// stream addresses it names, in order; and the scan of a web page for links to streams and playlists. Keywords
// match without regard to case. Addresses are kept as written: a percent escape ("%2F", "%26", "%3F") keeps its
// meaning inside the address, so nothing is decoded here. Each reader answers false, leaving the list alone, for
// a text that is not its format. (Local song playlists are read in playlist_file.h.)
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
// one of them took the text. Only network addresses are kept (IsNetworkAddress): a downloaded list that names
// "file:" addresses or plain paths must not make the program open local files.
bool ParseStationPlaylist(const QString& text, QStringList& addresses, QString* title = nullptr);
// http, https, mms or rtsp, in any case.
bool IsNetworkAddress(const QString& address);

// Empties the list and collects the links of the page that hold ".asx", ".pls", ".m3u", ".wma" or "mms://", in
// this order of kinds. True.
bool FindStreamLinks(const QString& page, QStringList& addresses);
// Appends every link of the page that holds `text` (any case) and is not listed yet in any case. A link is the
// quoted or bare attribute value, or the bare word, around the occurrence.
void CollectLinks(const QString& page, QStringView text, QStringList& addresses);

// The address names a playlist file: ".m3u", ".asx", ".wpl" or ".pls" anywhere in it, in any case.
bool IsPlaylistFile(const QString& pathOrUrl);
