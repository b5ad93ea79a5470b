// A station record that carries, for the time of one start, the artist, tag or user name a Last.fm station template
// is tuned to (the song lists' "Artist LastFM" offers the row's artist so). It travels in UM_START_STATION in place
// of the plain record; the main panel reads the text back with TuningTextOf and opens a stream of its own for it.
// Never stored: the catalogue keeps the template, not what it was tuned to.
#pragma once

#include <QtCore/QString>

#include "stations/station.h"

class CTunedStation : public CStation
{
public:
    CTunedStation(const CStation& station, const QString& tuningText);

    CStation* Clone() const override;
    const QString& GetTuningText() const { return m_tuningText; }

    // The text `station` is tuned to; empty for every other station record.
    static QString TuningTextOf(const CStation* station);

private:
    QString m_tuningText;
};
