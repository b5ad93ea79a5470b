// Local song playlists: M3U and WPL files read into songs (each carrying only its file path) and written from
// them, and the whole-file reading that station playlists share.
//
// Reading: a file is read whole up to kMaxPlaylistFileBytes (a larger one is refused with a message, never cut
// short), decoded by its byte-order mark, else as UTF-8, else as Windows-1252. Entries that are network addresses
// are kept as written; file entries are local paths: "file:" addresses and percent escapes are decoded, "\" and
// "/" both separate, and a relative entry resolves against the playlist's own folder. Writing: M3U in UTF-8 with
// "\n" line ends; WPL as XML with escaped paths; both replace the file only once it is written whole.
//
// Failures show a box naming the file and answer false; songs read before stay in the list.
#pragma once

#include <QtCore/QString>

class CSongs;

// Past this size a playlist file is refused: a song list of a hundred thousand entries is far smaller.
constexpr qint64 kMaxPlaylistFileBytes = 32 * 1024 * 1024;

// The decoded text of a playlist file; false (with the reason in `error`) when it cannot be read or is too large.
bool ReadPlaylistText(const QString& path, QString& text, QString* error = nullptr);

bool ReadM3uFile(const QString& path, CSongs& songs);
bool ReadWplFile(const QString& path, CSongs& songs);
bool WriteM3uFile(const QString& path, const CSongs& songs);
bool WriteWplFile(const QString& path, const CSongs& songs);
// Reads or writes by the final extension (".wpl" a WPL file, anything else M3U), case-blind.
bool ReadSongPlaylist(const QString& path, CSongs& songs);
bool WriteSongPlaylist(const QString& path, const CSongs& songs);

// The relative path's components ("\" or "/" separated; ".." removes one) appended to the base folder's; an empty
// base stands for the current folder. An absolute path is answered as it is (with "/" separators).
QString ResolveRelativePath(const QString& relative, const QString& baseFolder);
// What one playlist entry names, read against the folder of its playlist.
QString PlaylistEntryPath(const QString& entry, const QString& playlistFolder);
