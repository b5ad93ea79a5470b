/*
 * Reads the rich text once from left to right and writes HTML spans as it goes. A stack of formats
 * mirrors the brace groups: an opening brace saves the current format and a closing one restores
 * it, so formatting and hidden destinations end with their group. Visible characters go through
 * Put, which opens a new span just when the look differs from that of the open one. Colour table
 * entries are gathered aside and looked up when a span is opened, so the table has to come before
 * the text that uses it.
 */
#include "uiframework/browser/rich_text_reader.h"

#include <algorithm>
#include <vector>

#include <QtCore/QStringList>
#include <QtGui/QColor>

#include "core/text/text_encoding.h"

namespace {

// The character state that a group saves and restores. It mixes what shows in the output with two
// reading rules, hidden and skipAfterUnicode, which have to follow the group as well.
struct CFormat
{
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strike = false;
    int colour = 0;     // index into the colour table; 0 is the default colour
    int halfPoints = 0; // 0: the popup's own size
    int skipAfterUnicode = 1;
    bool hidden = false; // inside a destination that is not text

    // Leaves out hidden and skipAfterUnicode, because they do not change the style. Comparing them
    // would split the text into needless spans.
    bool SameLook(const CFormat& other) const
    {
        return bold == other.bold && italic == other.italic && underline == other.underline && strike == other.strike &&
            colour == other.colour && halfPoints == other.halfPoints;
    }
};

class CReader
{
public:
    explicit CReader(const QString& rtf)
        : m_rtf(rtf)
    {
    }

    QString Read()
    {
        // Holds the format in force before each open group, so its size is also the current
        // nesting depth.
        std::vector<CFormat> groups;
        CFormat format;
        int skipChars = 0;
        qsizetype i = 0;
        while (i < m_rtf.size()) {
            const QChar c = m_rtf[i];
            if (c == u'{') {
                groups.push_back(format);
                ++i;
                // "{\*\name ...}": a destination the reader may not know; it is never text.
                if (m_rtf.mid(i, 2) == QStringLiteral("\\*"))
                    format.hidden = true;
                continue;
            }
            if (c == u'}') {
                // Compared before the pop: the depth was taken inside the table's own group, so
                // just that group's brace ends the table, not one nested in it.
                if (m_inColourTable && groups.size() == m_colourTableDepth)
                    m_inColourTable = false;
                // A closing brace with no open group ends the reading; what was written so far is
                // kept.
                if (groups.empty())
                    break;
                format = groups.back();
                groups.pop_back();
                ++i;
                continue;
            }
            // Raw line ends in the source are mere layout; breaks in the text come from "\par" and
            // "\line".
            if (c == u'\r' || c == u'\n') {
                ++i;
                continue;
            }
            if (c != u'\\') {
                // Inside the table, plain characters are never text. A semicolon completes an
                // entry and the rest is dropped.
                if (m_inColourTable) {
                    if (c == u';')
                        EndColour();
                } else if (skipChars > 0) {
                    --skipChars;
                } else if (!format.hidden) {
                    Put(format, c);
                }
                ++i;
                continue;
            }
            // A control symbol or word.
            ++i;
            if (i >= m_rtf.size())
                break;
            const QChar symbol = m_rtf[i];
            if (!symbol.isLetter()) {
                ++i;
                if (symbol == u'\'') {
                    // Two hex digits make one byte: "\'e9" gives 233, which is decoded as a single
                    // ANSI character.
                    const int value = m_rtf.mid(i, 2).toInt(nullptr, 16);
                    i += 2;
                    if (skipChars > 0)
                        --skipChars;
                    else if (!format.hidden && !m_inColourTable)
                        Put(format, DecodeAnsiText(QByteArray(1, char(value))).front());
                } else if (symbol == u'\\' || symbol == u'{' || symbol == u'}') {
                    if (skipChars > 0)
                        --skipChars;
                    else if (!format.hidden)
                        Put(format, symbol);
                } else if (symbol == u'~' && !format.hidden) {
                    // "\~" is the non-breaking space, U+00A0.
                    Put(format, QChar(0xa0));
                } else if (symbol == u'*') {
                    format.hidden = true;
                }
                continue;
            }
            const qsizetype start = i;
            while (i < m_rtf.size() && m_rtf[i].isLetter())
                ++i;
            const QString word = m_rtf.mid(start, i - start);
            bool hasNumber = false;
            int number = 0;
            const qsizetype numberStart = i;
            if (i < m_rtf.size() && (m_rtf[i] == u'-' || m_rtf[i].isDigit())) {
                ++i;
                while (i < m_rtf.size() && m_rtf[i].isDigit())
                    ++i;
                // On a lone minus or a number too big for int, hasNumber stays false and number is
                // 0, so the word is treated as one without a number.
                number = m_rtf.mid(numberStart, i - numberStart).toInt(&hasNumber);
            }
            if (i < m_rtf.size() && m_rtf[i] == u' ')
                ++i; // the delimiter belongs to the word
            // A toggle word without a number switches on: "\b" and "\b1" start bold, "\b0" ends
            // it.
            const bool on = !hasNumber || number != 0;
            if (word == u"u" && hasNumber) {
                // The format writes N as a signed 16-bit number, so code units above 32767 arrive
                // negative: -3913 + 65536 = 61623, which is U+F0B7.
                if (!format.hidden && !m_inColourTable)
                    Put(format, QChar(char16_t(number < 0 ? number + 65536 : number)));
                skipChars = format.skipAfterUnicode;
            } else if (word == u"uc") {
                format.skipAfterUnicode = std::max(number, 0);
            } else if (word == u"par" || word == u"line") {
                if (!format.hidden)
                    Put(format, QChar(u'\n'));
            } else if (word == u"tab") {
                if (!format.hidden)
                    Put(format, QChar(u'\t'));
            } else if (word == u"b") {
                format.bold = on;
            } else if (word == u"i") {
                format.italic = on;
            } else if (word == u"ul") {
                format.underline = on;
            } else if (word == u"ulnone") {
                format.underline = false;
            } else if (word == u"strike") {
                format.strike = on;
            } else if (word == u"cf") {
                format.colour = std::max(number, 0);
            } else if (word == u"fs") {
                format.halfPoints = std::max(number, 0);
            } else if (word == u"plain") {
                const CFormat kept = format;
                format = CFormat();
                format.hidden = kept.hidden;
                format.skipAfterUnicode = kept.skipAfterUnicode;
            } else if (word == u"colortbl") {
                m_inColourTable = true;
                m_colourTableDepth = groups.size();
                // A new table replaces the earlier one. Spans already written keep their colours,
                // as these were put out by value.
                m_colours.clear();
                m_pending = QColor(0, 0, 0);
                m_pendingSet = false;
            } else if (m_inColourTable && (word == u"red" || word == u"green" || word == u"blue")) {
                // Marks the entry as a real colour. Without it, "\red0\green0\blue0;" could not be
                // told from an empty entry.
                m_pendingSet = true;
                if (word == u"red")
                    m_pending.setRed(std::clamp(number, 0, 255));
                else if (word == u"green")
                    m_pending.setGreen(std::clamp(number, 0, 255));
                else
                    m_pending.setBlue(std::clamp(number, 0, 255));
            } else if (word == u"fonttbl" || word == u"stylesheet" || word == u"info" || word == u"pict" ||
                       word == u"object" || word == u"header" || word == u"footer" || word == u"fldinst") {
                // Set on the current format, so it lasts until the enclosing group closes, and
                // groups nested in it inherit it.
                format.hidden = true;
            }
        }
        // The last span is still open if any text was written.
        Close();
        // The pre-wrap style keeps tabs and runs of spaces, which HTML would otherwise fold into
        // one space.
        return QStringLiteral("<div style=\"white-space:pre-wrap\">") + m_html + QStringLiteral("</div>");
    }

private:
    // Entries are stored in order, so "{\colortbl;\red255\green0\blue0;}" gives an invalid colour
    // at 0 and red at 1, and "\cf1" picks red.
    void EndColour()
    {
        // An entry without colour words (usually the first) is the default colour.
        m_colours.push_back(m_pendingSet ? m_pending : QColor());
        m_pending = QColor(0, 0, 0);
        m_pendingSet = false;
    }

    // Callers test hidden themselves; whatever arrives here is shown. Breaks go inside the span,
    // so a paragraph end does not force a new one.
    void Put(const CFormat& format, QChar c)
    {
        if (!m_open || !format.SameLook(m_current)) {
            Close();
            Open(format);
        }
        if (c == u'\n')
            m_html += QStringLiteral("<br>");
        else
            m_html += QString(c).toHtmlEscaped();
    }

    void Open(const CFormat& format)
    {
        QStringList style;
        if (format.bold)
            style << QStringLiteral("font-weight:bold");
        if (format.italic)
            style << QStringLiteral("font-style:italic");
        if (format.underline || format.strike) {
            style << QStringLiteral("text-decoration:%1%2")
                         .arg(format.underline ? QStringLiteral("underline") : QString(),
                              format.strike ? QStringLiteral(" line-through") : QString());
        }
        // An index beyond the table, or an entry without a colour, writes no colour at all, so the
        // text keeps the one around it.
        if (format.colour < int(m_colours.size()) && m_colours[size_t(format.colour)].isValid())
            style << QStringLiteral("color:%1").arg(m_colours[size_t(format.colour)].name());
        // The size is given in half points: "\fs19" becomes 9.5pt.
        if (format.halfPoints > 0)
            style << QStringLiteral("font-size:%1pt").arg(format.halfPoints / 2.0);
        m_html += QStringLiteral("<span style=\"%1\">").arg(style.join(u';'));
        m_current = format;
        m_open = true;
    }

    // May be called with no span open, as Put does before the first one.
    void Close()
    {
        if (m_open)
            m_html += QStringLiteral("</span>");
        m_open = false;
    }

    // A reference, not a copy: the string has to outlive the reader, as it does in RichTextToHtml,
    // where the reader is a temporary.
    const QString& m_rtf;
    QString m_html;
    CFormat m_current;
    bool m_open = false;
    bool m_inColourTable = false;
    size_t m_colourTableDepth = 0;
    std::vector<QColor> m_colours;
    QColor m_pending{0, 0, 0};
    bool m_pendingSet = false;
};

} // namespace

QString RichTextToHtml(const QString& rtf)
{
    return CReader(rtf).Read();
}
