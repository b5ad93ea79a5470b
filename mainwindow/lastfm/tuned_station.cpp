/*
 * Extends a copy of a station record with a text, which TuningTextOf recovers from a base pointer
 * by dynamic cast.
 */
#include "mainwindow/lastfm/tuned_station.h"

CTunedStation::CTunedStation(const CStation& station, const QString& tuningText)
    : CStation(station)
    , m_tuningText(tuningText)
{
}

CStation* CTunedStation::Clone() const
{
    // Copying the whole object keeps the tuning text when cloned through a CStation pointer.
    return new CTunedStation(*this);
}

QString CTunedStation::TuningTextOf(const CStation* station)
{
    const auto* tuned = dynamic_cast<const CTunedStation*>(station);
    return tuned ? tuned->m_tuningText : QString();
}
