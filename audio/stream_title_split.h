// How a stream title ("Artist - Title", "Station - Artist - Title", "Now On: ... Next: ...", or a station's own
// tag format such as "<Artist> - <Song>") splits into the artist and the title of a song.
#pragma once

#include <QtCore/QString>

struct CStreamTitleParts
{
    QString artist;
    QString title;
};

// `tagFormat` is the station's custom tag format; empty for the usual rules.
CStreamTitleParts SplitStreamTitle(const QString& streamTitle, const QString& tagFormat);
