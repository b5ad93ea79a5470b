// What the station announces as playing now.
#pragma once

#include <cstdint>

#include <QtCore/QString>

struct MetaInfo
{
    QString Title;          // the stream title after parsing ("Artist - Song")
    QString Url;            // the URL announced with ICY metadata, may be empty
    QString Text;           // the whole metadata text of the last parse
    std::uint32_t Duration = 0; // length of the coming song where a stream kind knows it; the song change takes it

    void SetText(const QString& text) { Text = text; }
};
