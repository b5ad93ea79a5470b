/*
 * Keeps the StationExtra rows in memory so that look-ups need not query the table each time; Load,
 * GetForStation and Reset take the lock, and LoadLocked relies on it being held.
 */
#include "stations/station_extras.h"

#include "stations/station.h"
#include "stations/station_extra_record_set.h"

CStationExtras& CStationExtras::App()
{
    static CStationExtras extras;
    return extras;
}

bool CStationExtras::Load()
{
    std::lock_guard lock(m_lock);
    return LoadLocked();
}

bool CStationExtras::LoadLocked()
{
    QList<CStationExtra> rows;
    CStationExtraRecordSet set;
    // A missing or broken file must not open a box on a stream's thread: the list is simply empty.
    set.m_bShowErrors = false;
    const bool read = set.GetExtras(QString(), rows);
    m_extras = read ? rows : QList<CStationExtra>();
    // Set after a failed read too: look-ups then find an empty list instead of retrying until Load
    // or Reset is called.
    m_loaded = true;
    return read;
}

bool CStationExtras::GetForStation(const CStation& station, CStationExtra& extra)
{
    std::lock_guard lock(m_lock);
    if (!m_loaded)
        LoadLocked();
    const QString id = station.GetID();
    if (id.isEmpty())
        return false;
    for (const CStationExtra& row : m_extras) {
        // Ignores case as the StationID column does; of several rows with one ID, the first in the
        // list wins.
        if (row.m_stationID.compare(id, Qt::CaseInsensitive) == 0) {
            extra = row;
            return true;
        }
    }
    return false;
}

void CStationExtras::Reset()
{
    std::lock_guard lock(m_lock);
    m_extras.clear();
    m_loaded = false;
}
