// What the main panel shows of the current stream: the eleven fields of the information page, the display name
// that titles the window, the now-playing line, the picture and which transport controls are shown. The panel
// rebuilds it on every now-playing refresh; the information page, the frame's title and the tray read it.
//
// Every text is kept as plain text. Most of them come from outside (stream headers, titles sent by the station),
// so whoever puts a field into a page takes FieldHtml, never the plain text.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include <QtCore/QString>

#include "media/song.h"

// A song notification as the frame shows it (tray balloon or sliding panel).
struct CSongNotification
{
    QString heading;
    QString body;
    QString picture;
    // Shown whatever the notification settings say (the current stream's song).
    bool forced = false;
    // The stream the song plays on (CStream::GetStreamId; 0 none): a click on the notification makes it current
    // again. An id, not the stream: the stream may close while the notification shows.
    std::uint32_t streamId = 0;
};

class CNowPlaying
{
public:
    // The fields of the information page, numbered as the page numbers its elements.
    enum EField {
        kFieldStatusLine = 1, // the album-art element: the stream's status line
        kFieldInfo = 2,
        kFieldStation = 3,
        kFieldChannels = 4,
        kFieldType = 5,
        kFieldFirstLink = 6,
        kFieldSecondLink = 7,
        kFieldGenre = 8,
        kFieldBitrate = 9,
        kFieldArtist = 10,
        kFieldSampleRate = 11,
    };
    static constexpr int kFieldCount = 11;
    // A display name longer than this is cut.
    static constexpr int kMaxDisplayName = 100;

    // Empty for a kind outside 1..11.
    QString Field(int kind) const;
    // The field escaped for an HTML page.
    QString FieldHtml(int kind) const;
    // False for a kind outside 1..11.
    bool SetField(int kind, const QString& text);
    void ClearFields();

    // The server's name when `showTagName` and it has one, else the station's name; at most kMaxDisplayName.
    static QString DisplayName(const QString& stationName, const QString& headerName, bool showTagName);
    // "<header> - <station> kbps" when both are known, the one that is known, else empty.
    static QString BitrateLine(const QString& headerBitrate, int stationBitrate);
    // "44100Hz"; empty for 0.
    static QString SampleRateText(unsigned rate);

    QString m_displayName;
    QString m_nowPlayingText;
    // The frame's title line and its saved status text (fields 3 and 2 when they were not empty).
    QString m_frameTitle;
    QString m_frameStatusText;
    QString m_pictureFile;
    bool m_levelMetersShown = false;
    bool m_positionSliderShown = false;
    bool m_skipShown = false;
    bool m_pauseShown = false;
    bool m_lyricsShown = false;
    // The pause button's tooltip.
    QString m_pauseTip;
    // The record button offers to stop (the current stream records).
    bool m_recordingShown = false;

    // The playing-songs list: one row per song heard, newest last, with the stream that played it.
    struct CSongRow
    {
        std::uint32_t streamId = 0;
        CSong song;
    };
    std::vector<CSongRow> m_songs;
    // The newest row of that stream; null when it has none.
    CSongRow* LastSongOf(std::uint32_t streamId);

private:
    std::array<QString, kFieldCount> m_fields;
};
