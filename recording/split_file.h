// One song of a recording as the track splitter and the track-list readers see it: its artist and title, where it
// starts and ends (time, and the MPEG frame there once known), and its state in the splitter.
#pragma once

#include <cstdint>

#include <QtCore/QString>

// An MPEG audio frame: its byte offset in the file (0: none found) and its time in seconds.
struct CMP3QuickInfo
{
    std::int64_t m_framePosition = 0;
    float m_time = 0.0f;
};

class CSplitFile
{
public:
    CSplitFile();
    virtual ~CSplitFile() = default;
    CSplitFile(const CSplitFile&) = default;
    CSplitFile& operator=(const CSplitFile&) = default;

    // Not ready, status "undefined"; artist, title, times and positions stay.
    void Reset();
    bool HasFramePositions() const { return m_start.m_framePosition != 0 || m_end.m_framePosition != 0; }
    // On, with both frame positions known, makes the status "Ready".
    void SetReady(bool on);
    bool IsReady() const { return m_ready; }

    QString GetNameText() const { return m_artist + QStringLiteral(" - ") + m_title; }
    // "hh:mm:ss" of whole seconds (truncated), hours counted modulo 24.
    QString GetStartTimeText() const { return FormatSeconds(m_start.m_time); }
    QString GetEndTimeText() const { return FormatSeconds(m_end.m_time); }
    QString GetLengthText() const { return FormatSeconds(m_end.m_time - m_start.m_time); }
    static QString FormatSeconds(double seconds);
    // Seconds truncated toward zero; a time past what a long holds (a track list's sum of huge lengths) is held
    // at the largest whole number it can take, and "not a number" counts as 0.
    static long WholeSeconds(double seconds);

    QString m_statusText;
    QString m_artist;
    QString m_title;
    CMP3QuickInfo m_whole; // its time is the entry's length
    CMP3QuickInfo m_start;
    CMP3QuickInfo m_end;

private:
    bool m_ready = false;
};
