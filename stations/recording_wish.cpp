#include "stations/recording_wish.h"

namespace {

// The letter of `block` that ranks highest in `ranking` (last wins), or null.
QChar StrongestLetter(const QString& block, const QString& ranking)
{
    QChar best;
    qsizetype bestRank = -1;
    for (const QChar c : block) {
        const qsizetype rank = ranking.indexOf(c);
        if (rank > bestRank) {
            bestRank = rank;
            best = c;
        }
    }
    return best;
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
    if (close < 0)
        return {};
    qsizetype start = close + 1;
    while (start < m_artist.size() && (m_artist[start] == u' ' || m_artist[start] == u'\t'))
        ++start;
    return m_artist.mid(start);
}
