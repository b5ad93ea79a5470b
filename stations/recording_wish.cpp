/*
 * Splits and rebuilds the option block in front of a wish's artist. ParseArtist also sets the
 * letters, GetArtist only reads, and RebuildArtistText joins parsing and writing into one normal
 * form: "<RAC>Air" becomes "<CR>Air".
 */
#include "stations/recording_wish.h"

namespace {

// The letter of `block` that ranks highest in `ranking` (last wins), or null.
QChar StrongestLetter(const QString& block, const QString& ranking)
{
    QChar best;
    qsizetype bestRank = -1;
    for (const QChar c : block) {
        const qsizetype rank = ranking.indexOf(c);
        // A letter missing from the ranking has rank -1 and so never wins.
        if (rank > bestRank) {
            bestRank = rank;
            best = c;
        }
    }
    return best;
}

// The artist of a stored text whose option block closes at `close`: further ">" and then blanks and tabs are
// skipped.
QString ArtistAfterBlock(const QString& stored, qsizetype close)
{
    qsizetype start = close + 1;
    // "<CR>> Air" therefore gives "Air".
    while (start < stored.size() && stored[start] == u'>')
        ++start;
    while (start < stored.size() && (stored[start] == u' ' || stored[start] == u'\t'))
        ++start;
    return stored.mid(start);
}

} // namespace

QString CRecordingWish::ParseArtist()
{
    if (!m_artist.startsWith(u'<'))
        return m_artist;
    m_action = QChar();
    m_compareMode = QChar();
    const qsizetype close = m_artist.indexOf(u'>');
    const QString block = close < 0 ? m_artist.mid(1) : m_artist.mid(1, close - 1);
    m_action = StrongestLetter(block, QStringLiteral("ARV"));
    m_compareMode = StrongestLetter(block, QStringLiteral("YCHX"));
    // An unclosed block such as "<CR" still sets the letters but has no artist.
    if (close < 0)
        return {};
    return ArtistAfterBlock(m_artist, close);
}

QString CRecordingWish::GetArtist() const
{
    if (!m_artist.startsWith(u'<'))
        return m_artist;
    const qsizetype close = m_artist.indexOf(u'>');
    return close < 0 ? QString() : ArtistAfterBlock(m_artist, close);
}

void CRecordingWish::SetArtistWithOptions(const QString& artist)
{
    // The block is written even without letters: "<>" keeps an artist that itself begins with "<"
    // from being read as options.
    QString text = QStringLiteral("<");
    if (!m_compareMode.isNull())
        text += m_compareMode;
    if (!m_action.isNull())
        text += m_action;
    m_artist = text + u'>' + artist;
}

void CRecordingWish::RebuildArtistText()
{
    SetArtistWithOptions(ParseArtist());
}
