// One row of table StationExtra of the external database: a station's custom tag format (where artist and title
// stand in the station's titles), with the station's name as it was when the row was made. Plain value.
#pragma once

#include <QtCore/QString>

class CStationExtra
{
public:
    QString m_stationID;
    QString m_stationName;
    QString m_tagFormat;
};
