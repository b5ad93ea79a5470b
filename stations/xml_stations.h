// Station-list XML files: root "Stations" (after the stylesheet instruction and the comment "Internet Radio
// Stations"), first one "FavFolder" per favourite folder ("COL_FAV_ID", "COL_FAV_FOLDER_NAME"), then one "Station"
// per station with a child per column ("COL_ID" .. "COL_FOLDER"). Every column round-trips: the country as its key,
// numbers as numbers, dates in the US English form whatever the user's language, texts as they are (a blank stays
// a blank). Files of the older program, whose children hold display texts, still read.
//
// Written and read as a stream, never as a whole document model: a catalogue of a hundred thousand stations would
// need gigabytes as one. The reader loads no external entity (nothing outside the file is ever fetched) and the
// parser bounds the expansion of internal ones.
//
// The text form ("#ID|Name|Country|Network|Genre|Logo|Type|Bitrate|Website|URL", UTF-8 with a byte-order mark,
// CR LF) keeps its columns whole: a "|" or line break inside a field becomes a blank, and several addresses go
// comma-separated, as the reader of that header splits them.
#pragma once

#include <QtCore/QString>

#include "stations/base_stations.h"
#include "stations/fav_folders.h"
#include "stations/station.h"

class CXmlStations
{
public:
    CXmlStations() = default;
    virtual ~CXmlStations() = default;

    // Writes the whole file; false (and the file error box when `showErrors`) when it cannot be written.
    static bool Write(const QString& path, const CBaseStations<CStation>& stations, const CFavFolders* folders,
                      bool showErrors);
    // The station-list text form.
    static bool WriteText(const QString& path, const CBaseStations<CStation>& stations, bool showErrors);

    // Keeps the path and checks that the file parses; false with the error box when `report`.
    bool Open(const QString& path, bool report);
    // Reads the root's children in order ("Station", "FavFolder", others skipped) into the two lists; stops after
    // `limit` children when not 0. False when the file has no "Stations" root or does not parse.
    bool ReadAll(CBaseStations<CStation>& stations, CFavFolders& folders, int limit);
    QString GetErrorText() const { return m_error; }

    // The stored text of a column as the file keeps it.
    static QString ColumnText(const CStation& station, int column);

private:
    QString m_path;
    QString m_error;
};

// Writes the stations to `path`, XML when its final extension is ".xml" (case ignored), else the text form; then
// "L_MESS_STATIONS_SAVED" with the count and the path. False after a file error (shown).
bool ExportStations(const QString& path, const CBaseStations<CStation>& stations, const CFavFolders* folders);
