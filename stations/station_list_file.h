// Station-list files: one station a line, fields separated by "|". The exchange format of user imports, the
// directory's answers and the exports. A first line starting with "*" or "#" or the word "Format" names the
// columns; without one every line is "country|name|network|genre|URLs".
#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include "stations/base_stations.h"
#include "stations/station.h"

class CStationListFile
{
public:
    enum class Encoding { Utf16LE, Utf16BE, Utf8, Windows1252 };

    // Reads the file into `stations` (emptied only when the whole file was read; on failure it is left as it
    // was). `userImported` names an empty network of a five-field line "User Imported"; `forceUtf8` reads the
    // bytes as UTF-8 whatever they look like.
    bool Load(const QString& path, CBaseStations<CStation>& stations, bool userImported, bool forceUtf8);
    // Why the last Load failed: the reader's text, else the system's.
    QString GetErrorText() const;

    // The encoding of a file's bytes: a byte-order mark; else UTF-16 when zero bytes fill one half of the code
    // units (ASCII-heavy text without a mark); else UTF-8 when the bytes are valid UTF-8; else Windows-1252.
    static Encoding DetectEncoding(const QByteArray& bytes, bool forceUtf8);
    static QString Decode(const QByteArray& bytes, Encoding encoding);

private:
    bool Parse(const QString& text, CBaseStations<CStation>& stations, bool userImported);

    QString m_errorText;
    QString m_systemError;
};
