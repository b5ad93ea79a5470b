// What a stream's headers say about the station.
#pragma once

#include <QtCore/QString>

struct HeaderInfo
{
    QString Text; // every header line, each followed by "\n"
    QString Name;
    QString Url;
    QString Genre;
    QString Bitrate; // kbit/s as text
    QString Duration;
    QString Author;
    QString Copyright;
    QString Title;
    QString Seekable;
    QString Stridable;
    QString Broadcast;
    QString IsTrusted;
    QString IsProtected;
};
