/*
 * Derives station IDs from URL text through one hash.
 */
#include "stations/station_id.h"

#include "stations/station.h"

quint32 HashString(const QString& text)
{
    // For "AB" (units 65, 66) h becomes 66, then 66 * 33 + 65 = 2243, written as 8C3.
    quint32 h = 0;
    const ushort* units = text.utf16();
    for (qsizetype i = text.size(); i-- > 0;)
        h = h * 33u + units[i];
    return h;
}

QString MakeStationID(const CStation& station)
{
    const QString url = station.GetFirstURL();
    if (url.isEmpty())
        return {};
    return QString::number(HashString(url), 16).toUpper();
}

QString MakeTVStationID(const CStation& station)
{
    return QString::number(HashString(station.m_url), 16).toUpper();
}
