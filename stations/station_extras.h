// The application's list of custom tag formats: every StationExtra row, read on first use and read again after
// each change of the table (CStationExtraRecordSet calls Load). Streams look a station's format up here when they
// connect, possibly on a worker thread: every operation takes the list's lock.
#pragma once

#include <mutex>

#include <QtCore/QList>

#include "stations/station_extra.h"

class CStation;

class CStationExtras
{
public:
    // The one list of the process.
    static CStationExtras& App();

    // Reads every row again; false (the list emptied) when the table cannot be read.
    bool Load();
    // The row of the station's ID (loading the list on first use); false when there is none.
    bool GetForStation(const CStation& station, CStationExtra& extra);
    // Forgets the rows: the next look-up reads the table again (a test switches databases).
    void Reset();

private:
    bool LoadLocked();

    std::mutex m_lock;
    QList<CStationExtra> m_extras;
    bool m_loaded = false;
};
