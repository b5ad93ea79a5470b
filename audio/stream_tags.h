// Parsers of the tag blocks a stream channel gives: ICY/HTTP response headers, ICY "StreamTitle" metadata, Ogg
// comments, WMA header tags and the mid-stream texts of Windows Media and web radios.
//
// Tag lists come in the engine's raw form: zero-terminated strings one after another, ended by an empty string.
// Every parser answers false and changes nothing when it is given no data (null).
#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QList>

struct HeaderInfo;
struct MetaInfo;

namespace StreamTags {

// The strings of a raw tag list, up to the empty string that ends it.
QList<QByteArray> SplitTagList(const char* list);

// "key: value" lines; fills Name, Title, Url, Genre and Bitrate from the icy- headers.
bool ParseHttpHeaders(const char* list, HeaderInfo& header);
// "key=value" lines (or "key: value" where a line has no '='); "Bitrate" is stored in kbit/s of 1024 bits.
bool ParseWmaTags(const char* list, HeaderInfo& header);
// "KEY=value" Ogg comments; TITLE names the station.
bool ParseOggComments(const char* list, HeaderInfo& header);

// "ARTIST=" and "TITLE=" comments become the title "ARTIST - TITLE".
bool ParseTitleArtist(const char* list, MetaInfo& meta);
bool ParseTitleArtist(const QList<QByteArray>& lines, MetaInfo& meta);

// "StreamTitle='...';StreamUrl='...';"; answers false when the text has no StreamTitle.
bool ParseShoutcastMeta(const char* text, MetaInfo& meta);

// Other mid-stream texts ("TUNER=", "text :", "igimptext :", "artist=", "key: value" ...); answers false for a
// text it cannot read.
bool ParseOtherMetaText(const char* text, MetaInfo& meta);

} // namespace StreamTags
