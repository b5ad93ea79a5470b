// Which station addresses an import takes. A station list from the directory, a web page or a file names the
// addresses the program will open when the person plays the station, so only what the program can play gets in:
// the network schemes of its streams (http, https, mms, mmsh, mmst, rtsp) and a bare "host[:port]/path" (played
// as http). A local file is taken only from a list on this computer that the person opened, and even then never a
// device, a pipe or a folder (a station on /dev/zero would read for ever). Everything else ("javascript:",
// "data:", "file:" from the network, a path from the network) is refused. Any thread.
#pragma once

#include <QtCore/QString>

#include "stations/base_stations.h"
#include "stations/station.h"

class CStationAddressCheck
{
public:
    // An empty address passes: a station known by its ID alone plays what the catalogue holds for it.
    static bool IsPlayable(const QString& address, bool localFiles);
    // Every address of the station's list and its alternative address.
    static bool IsPlayable(const CStation& station, bool localFiles);
    // The station's first address that is not playable; empty when all are.
    static QString FirstRefused(const CStation& station, bool localFiles);
    // Removes (and deletes, when the list owns them) the stations with an address that is not playable; answers
    // how many went.
    static int RemoveUnplayable(CBaseStations<CStation>& stations, bool localFiles);
};
