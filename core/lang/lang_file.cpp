#include "core/lang/lang_file.h"

#include <QtCore/QRegularExpression>

#include "core/text/text_encoding.h"

namespace {

const QString kPopupKey = QStringLiteral("POPUP");

// The first line says the whole file is UTF-8: "Encoding" at its start and "UTF-8" anywhere in it, any case.
bool NamesUtf8(QStringView firstLine)
{
    return firstLine.startsWith(u"Encoding", Qt::CaseInsensitive) && firstLine.contains(u"UTF-8", Qt::CaseInsensitive);
}

QStringView FirstLine(QStringView text)
{
    qsizetype end = 0;
    while (end < text.size() && text[end] != u'\r' && text[end] != u'\n')
        ++end;
    return text.left(end);
}

QString ExpandEscapes(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'\\' && i + 1 < text.size() && (text[i + 1] == u'n' || text[i + 1] == u't')) {
            out += text[i + 1] == u'n' ? u'\n' : u'\t';
            ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

} // namespace

QString CLangFile::DecodeText(const QByteArray& bytes)
{
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
        const QString text = DecodeUnicodeOrAnsi(bytes);
        const qsizetype zero = text.indexOf(QChar(0));
        return zero < 0 ? text : text.left(zero);
    }
    QByteArray data = bytes;
    const qsizetype zero = data.indexOf('\0');
    if (zero >= 0)
        data.truncate(zero);
    // A UTF-8 mark is DecodeUnicodeOrAnsi's to read.
    if (NamesUtf8(FirstLine(QString::fromLatin1(data.left(256)))))
        return QString::fromUtf8(data);
    return DecodeUnicodeOrAnsi(data);
}

void CLangFile::Parse(const QString& text, bool checking, CLangTexts& texts)
{
    // Every run of CR and LF ends a line, so files with LF, CR LF or mixed line ends read alike.
    static const QRegularExpression lineEnds(QStringLiteral("[\r\n]+"));
    const QStringList lines = text.split(lineEnds, Qt::SkipEmptyParts);
    for (qsizetype number = 0; number < lines.size(); ++number) {
        const QString& line = lines[number];
        if (line.startsWith(u';') || line.startsWith(u'>'))
            continue;
        if (number == 0 && NamesUtf8(line))
            continue;
        if (line.contains(u'|')) {
            ParseEntry(line, checking, texts);
        } else if (line == u"L_START_COUNTRIES") {
            m_inCountries = true;
        } else if (line == u"L_END_COUNTRIES") {
            m_inCountries = false;
        } else if (line == u"L_START_REGIONS") {
            m_inRegions = true;
        } else if (line == u"L_END_REGIONS") {
            m_inRegions = false;
        } else {
            ++m_badLines;
            if (checking)
                m_lineErrors << QStringLiteral("Error Line %1\n%2").arg(number).arg(line);
        }
    }
    StorePending(texts);
}

bool CLangFile::ParseEntry(const QString& line, bool checking, CLangTexts& texts)
{
    // KEY, then a run of bars, the text up to the next bar, a run of bars, and the prompt (which may hold bars).
    const qsizetype length = line.size();
    qsizetype pos = line.indexOf(u'|');
    QString key = line.left(pos);
    while (pos < length && line[pos] == u'|')
        ++pos;
    qsizetype end = line.indexOf(u'|', pos);
    if (end < 0)
        end = length;
    QString text = line.mid(pos, end - pos);
    pos = end;
    while (pos < length && line[pos] == u'|')
        ++pos;
    const QString prompt = line.mid(pos);

    const bool continuation = key.isEmpty();
    if (continuation) {
        key = m_previousKey;
        if (key.isEmpty())
            return false; // nothing to continue
    } else {
        StorePending(texts);
    }
    if (!prompt.isEmpty())
        texts.prompts[key] = prompt;
    // A continuation of the POPUP line itself captions nothing: POPUP is no command.
    if (m_previousKey == kPopupKey && key != kPopupKey)
        texts.popupCaptions[key] = m_previousText;
    if (continuation) {
        m_previousText += text;
    } else {
        m_previousKey = key;
        m_previousText = text;
    }
    if (key == kPopupKey)
        return true;
    if (m_inCountries) {
        m_pending.countries = m_previousText.size();
    } else if (m_inRegions) {
        m_pending.regions = m_previousText.size();
    } else {
        // A continuation line extends its own entry; only a second entry of a key is a duplicate.
        if (checking && !continuation && texts.strings.contains(key))
            m_duplicates += QStringLiteral("Duplicate ID: %1\n").arg(key);
        m_pending.strings = m_previousText.size();
    }
    return true;
}

void CLangFile::StorePending(CLangTexts& texts)
{
    if (m_pending.strings >= 0)
        texts.strings[m_previousKey] = ExpandEscapes(m_previousText.left(m_pending.strings));
    if (m_pending.countries >= 0)
        texts.countries[m_previousKey] = m_previousText.left(m_pending.countries);
    if (m_pending.regions >= 0)
        texts.regions[m_previousKey] = m_previousText.left(m_pending.regions);
    m_pending = {};
}
