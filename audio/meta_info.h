// What the station announces as playing now.
#pragma once

#include <cstdint>

#include <QtCore/QString>

struct MetaInfo
{
    static constexpr std::uint64_t kUnknownPosition = UINT64_MAX;

    QString Title;              // the stream title after parsing ("Artist - Song")
    QString Url;                // the URL announced with ICY metadata, may be empty
    QString Text;               // the whole metadata text of the last parse
    std::uint32_t Duration = 0; // length of the coming song where a stream kind knows it; the song change takes it
    // Where the title begins, as the metadata sync that brought it tells (kUnknownPosition otherwise): bytes of the
    // channel's decoded sound, as its position counts them (where a recording of that sound splits), and bytes of
    // the download before it, as the download callback counts them (ICY metadata only: where a recording of the
    // downloaded bytes splits).
    std::uint64_t SoundPosition = kUnknownPosition;
    std::uint64_t DownloadPosition = kUnknownPosition;

    void SetText(const QString& text) { Text = text; }
};
