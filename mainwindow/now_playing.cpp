/*
 * Stores the current stream's fields as plain text and composes the display lines; kinds count
 * from 1 and the array from 0, so kind 11 is slot 10.
 */
#include "mainwindow/now_playing.h"

QString CNowPlaying::Field(int kind) const
{
    if (kind < 1 || kind > kFieldCount)
        return QString();
    return m_fields[size_t(kind - 1)];
}

QString CNowPlaying::FieldHtml(int kind) const
{
    // Escaped on each read, so the stored field stays plain.
    return Field(kind).toHtmlEscaped();
}

bool CNowPlaying::SetField(int kind, const QString& text)
{
    if (kind < 1 || kind > kFieldCount)
        return false;
    m_fields[size_t(kind - 1)] = text;
    return true;
}

void CNowPlaying::ClearFields()
{
    for (QString& field : m_fields)
        field.clear();
}

QString CNowPlaying::DisplayName(const QString& stationName, const QString& headerName, bool showTagName)
{
    QString name = showTagName ? headerName : stationName;
    if (name.isEmpty())
        name = stationName;
    return name.left(kMaxDisplayName);
}

QString CNowPlaying::BitrateLine(const QString& headerBitrate, int stationBitrate)
{
    // A station bitrate of 0 or less counts as unknown. A header of "128" with a station bitrate
    // of 64 gives "128 - 64 kbps".
    const QString station = stationBitrate > 0 ? QStringLiteral("%1 kbps").arg(stationBitrate) : QString();
    if (!headerBitrate.isEmpty() && !station.isEmpty())
        return headerBitrate + QStringLiteral(" - ") + station;
    return headerBitrate.isEmpty() ? station : headerBitrate;
}

QString CNowPlaying::SampleRateText(unsigned rate)
{
    return rate == 0 ? QString() : QStringLiteral("%1Hz").arg(rate);
}

CNowPlaying::CSongRow* CNowPlaying::LastSongOf(std::uint32_t streamId)
{
    // The newest row is last, so the search runs from the end. The returned pointer holds only
    // until rows are added to or removed from m_songs.
    for (auto it = m_songs.rbegin(); it != m_songs.rend(); ++it) {
        if (it->streamId == streamId)
            return &*it;
    }
    return nullptr;
}
