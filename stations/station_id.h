// Reproducible IDs: the same first URL gives the same station ID on every computer and in every list file.
#pragma once

#include <QtCore/QString>

class CStation;

// h = h * 33 + unit over the UTF-16 units from the last to the first, wrapping at 32 bits.
quint32 HashString(const QString& text);

// Upper-case hexadecimal hash of the station's first URL; empty when it has none.
QString MakeStationID(const CStation& station);

// A TV station's ID: upper-case hexadecimal hash of its whole URL list, separators included.
QString MakeTVStationID(const CStation& station);
