// One track of an album (table Tracks).
#pragma once

#include <QtCore/QString>

class CTrack
{
public:
    virtual ~CTrack() = default;

    QString m_trackTitle;
    QString m_trackFile;
    QString m_spareText;
    int m_trackNumber = 0;
    int m_albumID = 0;
    int m_trackID = 0;
};
