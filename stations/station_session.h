// Saved sessions: named sets of stations (the streams that were open), kept as a file "<name>.txt" in the Sessions
// folder (one "URL|ID" line a station, UTF-8) or, as earlier versions kept them, as a sub-key of the registry's
// "OpenStreams" with the values "Stream1" to "Stream20". Saving writes the file first and only then removes a
// registry session of the same name, so a failed write loses nothing. A station without ID is kept by its address
// alone, and reading a session keeps every item: an item whose station the catalogue no longer has is listed by
// its address. Session names become file names through the safe-file-name filter. UI thread.
#pragma once

#include <memory>
#include <vector>

#include <QtCore/QString>

#include "stations/base_stations.h"
#include "stations/station.h"

struct CStationSessionItem
{
    QString id;
    QString url;

    // "URL|ID"; a text without "|" is all address; an empty text changes nothing.
    void Parse(const QString& text);
    QString Text() const;
};

// The item text of a station: its first address, "|", its ID (the address alone without a real ID).
QString GetSessionItemText(const CStation& station);

class CStationSession
{
public:
    static constexpr int kMaxRegistryStreams = 20;

    bool m_isRegistry = false;
    QString m_name;
    std::vector<CStationSessionItem> m_items;
    CBaseStations<CStation> m_stations{true};
    bool m_itemsRead = false;

    // Reads the items and finds their stations in the catalogue (once; `force` again): one station per item, in
    // order, made from the item where the catalogue has none.
    bool LoadItems(const QString& registryKey, const QString& folder, bool force = false);
    // Writes the session's file from its stations, then removes a registry session of the same name.
    bool Save(const QString& registryKey, const QString& folder);
    // The session's file: the folder + the name made safe for a file name + ".txt".
    QString FilePath(const QString& folder) const;
};

class CStationSessions
{
public:
    // Registry sessions (sub-keys of `registryKey`) first, then the "*.txt" files of `folder`.
    void Load(const QString& registryKey, const QString& folder);
    const std::vector<std::unique_ptr<CStationSession>>& Sessions() const { return m_sessions; }
    // The first session of that name, case ignored; none when none.
    CStationSession* Find(const QString& name) const;

private:
    std::vector<std::unique_ptr<CStationSession>> m_sessions;
};
