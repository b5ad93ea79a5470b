/*
 * Turns marked-up text into positioned atoms and paints them. CRunParser walks the text once and
 * yields runs, each carrying the font, alignment and link in force; CLayOut measures these runs on
 * the device, wraps them and yields atoms with rectangles; DrawAtoms paints the atoms where they
 * stand. CHTMLDrawer keeps the atoms of its last drawing, so hit tests and link opening work on
 * what DrawHtml laid out and find nothing before it has run. Parser and layout objects carry state
 * through one text and are made anew for each.
 */
#include "uiframework/browser/html_drawer.h"

#include <array>
#include <list>
#include <vector>

#include <QtGui/QDesktopServices>
#include <QtGui/QFontMetrics>
#include <QtGui/QPainter>

#include "core/system/message_box.h"
#include "core/system/shell_open.h"
#include "platform/win/message_target.h"
#include "uiframework/browser/browser_constants.h"
#include "uiframework/ui_functions.h"

namespace {

struct CColorName
{
    const char* name;
    const char* value;
};

// The HTML and CSS colour keywords the drawer knows; written with "grey" they are not known.
// clang-format off
constexpr std::array<CColorName, 140> kColorNames{{
    {"AliceBlue", "#F0F8FF"},       {"AntiqueWhite", "#FAEBD7"},     {"Aqua", "#00FFFF"},
    {"Aquamarine", "#7FFFD4"},      {"Azure", "#F0FFFF"},            {"Beige", "#F5F5DC"},
    {"Bisque", "#FFE4C4"},          {"Black", "#000000"},            {"BlanchedAlmond", "#FFEBCD"},
    {"Blue", "#0000FF"},            {"BlueViolet", "#8A2BE2"},       {"Brown", "#A52A2A"},
    {"BurlyWood", "#DEB887"},       {"CadetBlue", "#5F9EA0"},        {"Chartreuse", "#7FFF00"},
    {"Chocolate", "#D2691E"},       {"Coral", "#FF7F50"},            {"CornflowerBlue", "#6495ED"},
    {"CornSilk", "#FFF8DC"},        {"Crimson", "#DC143C"},          {"Cyan", "#00FFFF"},
    {"DarkBlue", "#00008B"},        {"DarkCyan", "#008B8B"},         {"DarkGoldenrod", "#B8860B"},
    {"DarkGray", "#A9A9A9"},        {"DarkGreen", "#006400"},        {"DarkKhaki", "#BDB76B"},
    {"DarkMagenta", "#8B008B"},     {"DarkOliveGreen", "#556B2F"},   {"DarkOrange", "#FF8C00"},
    {"DarkOrchid", "#9932CC"},      {"DarkRed", "#8B0000"},          {"DarkSalmon", "#E9967A"},
    {"DarkSeaGreen", "#8FBC8F"},    {"DarkSlateBlue", "#483D8B"},    {"DarkSlateGray", "#2F4F4F"},
    {"DarkTurquoise", "#00CED1"},   {"DarkViolet", "#9400D3"},       {"DeepPink", "#FF1493"},
    {"DeepSkyBlue", "#00BFFF"},     {"DimGray", "#696969"},          {"DodgerBlue", "#1E90FF"},
    {"FireBrick", "#B22222"},       {"FloralWhite", "#FFFAF0"},      {"ForestGreen", "#228B22"},
    {"Fuchsia", "#FF00FF"},         {"Gainsboro", "#DCDCDC"},        {"GhostWhite", "#F8F8FF"},
    {"Gold", "#FFD700"},            {"Goldenrod", "#DAA520"},        {"Gray", "#808080"},
    {"Green", "#008000"},           {"GreenYellow", "#ADFF2F"},      {"Honeydew", "#F0FFF0"},
    {"HotPink", "#FF69B4"},         {"IndianRed", "#CD5C5C"},        {"Indigo", "#4B0082"},
    {"Ivory", "#FFFFF0"},           {"Khaki", "#F0E68C"},            {"Lavender", "#E6E6FA"},
    {"LavenderBlush", "#FFF0F5"},   {"LawnGreen", "#7CFC00"},        {"LemonChiffon", "#FFFACD"},
    {"LightBlue", "#ADD8E6"},       {"LightCoral", "#F08080"},       {"LightCyan", "#E0FFFF"},
    {"LightGoldenrodYellow", "#FAFAD2"}, {"LightGray", "#D3D3D3"},   {"LightGreen", "#90EE90"},
    {"LightPink", "#FFB6C1"},       {"LightSalmon", "#FFA07A"},      {"LightSeaGreen", "#20B2AA"},
    {"LightSkyBlue", "#87CEFA"},    {"LightSlateGray", "#778899"},   {"LightSteelBlue", "#B0C4DE"},
    {"LightYellow", "#FFFFE0"},     {"Lime", "#00FF00"},             {"LimeGreen", "#32CD32"},
    {"Linen", "#FAF0E6"},           {"Magenta", "#FF00FF"},          {"Maroon", "#800000"},
    {"MediumAquamarine", "#66CDAA"}, {"MediumBlue", "#0000CD"},      {"MediumOrchid", "#BA55D3"},
    {"MediumPurple", "#9370DB"},    {"MediumSeaGreen", "#3CB371"},   {"MediumSlateBlue", "#7B68EE"},
    {"MediumSpringGreen", "#00FA9A"}, {"MediumTurquoise", "#48D1CC"}, {"MediumVioletRed", "#C71585"},
    {"MidnightBlue", "#191970"},    {"MintCream", "#F5FFFA"},        {"MistyRose", "#FFE4E1"},
    {"Moccasin", "#FFE4B5"},        {"NavajoWhite", "#FFDEAD"},      {"Navy", "#000080"},
    {"OldLace", "#FDF5E6"},         {"Olive", "#808000"},            {"OliveDrab", "#6B8E23"},
    {"Orange", "#FFA500"},          {"OrangeRed", "#FF4500"},        {"Orchid", "#DA70D6"},
    {"PaleGoldenrod", "#EEE8AA"},   {"PaleGreen", "#98FB98"},        {"PaleTurquoise", "#AFEEEE"},
    {"PaleVioletRed", "#DB7093"},   {"PapayaWhip", "#FFEFD5"},       {"PeachPuff", "#FFDAB9"},
    {"Peru", "#CD853F"},            {"Pink", "#FFC0CB"},             {"Plum", "#DDA0DD"},
    {"PowderBlue", "#B0E0E6"},      {"Purple", "#800080"},           {"Red", "#FF0000"},
    {"RosyBrown", "#BC8F8F"},       {"RoyalBlue", "#4169E1"},        {"SaddleBrown", "#8B4513"},
    {"Salmon", "#FA8072"},          {"SandyBrown", "#F4A460"},       {"SeaGreen", "#2E8B57"},
    {"SeaShell", "#FFF5EE"},        {"Sienna", "#A0522D"},           {"Silver", "#C0C0C0"},
    {"SkyBlue", "#87CEEB"},         {"SlateBlue", "#6A5ACD"},        {"SlateGray", "#708090"},
    {"Snow", "#FFFAFA"},            {"SpringGreen", "#00FF7F"},      {"SteelBlue", "#4682B4"},
    {"Tan", "#D2B48C"},             {"Teal", "#008080"},             {"Thistle", "#D8BFD8"},
    {"Tomato", "#FF6347"},          {"Turquoise", "#40E0D0"},        {"Violet", "#EE82EE"},
    {"Wheat", "#F5DEB3"},           {"White", "#FFFFFF"},            {"WhiteSmoke", "#F5F5F5"},
    {"Yellow", "#FFFF00"},          {"YellowGreen", "#9ACD32"},
}};
// clang-format on

const QString kLineBreak = QStringLiteral("\r\n");

// A piece of text in one font, alignment and link, as the tags leave them.
struct CRun
{
    QString text;
    CHTMLFont font;
    int alignment = kHtmlAlignLeft;
    QString link;
};

// Value of one hexadecimal digit in either case. Any other character counts as 0, so ParseColor
// reads "#12X456" as 12, 04, 56 instead of refusing it.
int HexDigit(QChar c)
{
    if (c >= u'0' && c <= u'9')
        return c.unicode() - u'0';
    if (c >= u'a' && c <= u'f')
        return c.unicode() - u'a' + 10;
    if (c >= u'A' && c <= u'F')
        return c.unicode() - u'A' + 10;
    return 0;
}

// A colour value: a colour name, or "#" and up to six hexadecimal digits (fewer are padded with zeros in front,
// so "#F00" is 000F00). Anything else leaves the colour as it is.
bool ParseColor(const QString& value, COLORREF& color)
{
    QString text = value;
    // A name is swapped for its "#" text, so both forms share the code below; a word that is no
    // known name lacks the "#" and is refused there.
    for (const CColorName& entry : kColorNames) {
        if (text.compare(QLatin1String(entry.name), Qt::CaseInsensitive) == 0) {
            text = QString::fromLatin1(entry.value);
            break;
        }
    }
    if (!text.startsWith(u'#'))
        return false;
    // Six digits must be there before component indexes them. "#F00" becomes red 0, green 15, blue
    // 0; digits after the sixth are not read.
    QString digits = text.mid(1);
    if (digits.size() < 6)
        digits = QString(6 - digits.size(), u'0') + digits;
    const auto component = [&digits](int at) { return HexDigit(digits[at]) * 16 + HexDigit(digits[at + 1]); };
    color = MakeColorRef(component(0), component(2), component(4));
    return true;
}

// An integer with nothing but blanks around it; anything else counts as 0.
int ParseInteger(const QString& text)
{
    // "12px", an empty text and a number too large for int all give 0; as a font size, 0 is then
    // scaled by 1.0 in SizeFactor.
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && (text[start] == u' ' || text[start] == u'\t'))
        ++start;
    while (end > start && (text[end - 1] == u' ' || text[end - 1] == u'\t'))
        --end;
    bool ok = false;
    const int value = text.mid(start, end - start).toInt(&ok);
    return ok ? value : 0;
}

// name=value pairs: the name trimmed, blanks after "=" skipped, a quoted value to the next quote, any other to
// the next blank.
template <typename Handler>
void ForEachAttribute(const QString& text, Handler handle)
{
    qsizetype pos = 0;
    while (true) {
        // Everything from the end of the last value to the "=" is the name, so the walk ends when
        // no further "=" follows. In color="#FF0000" size=5 the second round starts just past the
        // closing quote and finds size.
        const qsizetype equal = text.indexOf(u'=', pos);
        if (equal < 0)
            return;
        const QString name = text.mid(pos, equal - pos).trimmed().toLower();
        qsizetype start = equal + 1;
        while (start < text.size() && text[start] == u' ')
            ++start;
        QString value;
        if (start < text.size() && text[start] == u'"') {
            qsizetype end = text.indexOf(u'"', start + 1);
            if (end < 0)
                end = text.size();
            value = text.mid(start + 1, end - start - 1);
            pos = end + 1;
        } else {
            qsizetype end = text.indexOf(u' ', start);
            if (end < 0)
                end = text.size();
            value = text.mid(start, end - start);
            pos = end;
        }
        handle(name, value);
        if (pos >= text.size())
            return;
    }
}

// Replaces the character references in one pass from left to right; an "&" that starts no known reference stays
// as it is, and so does the text after it.
QString ReplaceEntities(const QString& text)
{
    if (!text.contains(u'&'))
        return text;
    static const std::array<std::pair<const char*, char16_t>, 6> kNamed{
        {{"quot", u'"'}, {"lt", u'<'}, {"gt", u'>'}, {"amp", u'&'}, {"apos", u'\''}, {"nbsp", u'\u00A0'}}};
    QString out;
    out.reserve(text.size());
    qsizetype pos = 0;
    while (pos < text.size()) {
        const QChar c = text[pos];
        const qsizetype semicolon = c == u'&' ? text.indexOf(u';', pos + 1) : -1;
        // At most nine characters may stand between "&" and ";", so an "&" in plain text does not
        // reach for a semicolon far behind it. "&#x10FFFF;", the highest code point, has eight and
        // fits.
        if (semicolon < 0 || semicolon - pos > 10) {
            out += c;
            ++pos;
            continue;
        }
        const QString name = text.mid(pos + 1, semicolon - pos - 1);
        bool known = false;
        for (const auto& [entity, replacement] : kNamed) {
            if (name == QLatin1String(entity)) {
                out += QChar(replacement);
                known = true;
                break;
            }
        }
        if (!known && name.startsWith(u'#')) {
            bool ok = false;
            const uint code =
                name.startsWith(u"#x", Qt::CaseInsensitive) ? name.mid(2).toUInt(&ok, 16) : name.mid(1).toUInt(&ok, 10);
            // Zero and values above the Unicode range are refused and stay as text. fromUcs4 makes
            // two UTF-16 units of a code point above U+FFFF, which a single QChar could not hold.
            if (ok && code > 0 && code <= 0x10FFFF) {
                const char32_t point = code;
                out += QString::fromUcs4(&point, 1);
                known = true;
            }
        }
        if (known) {
            // Goes on behind the reference, so its replacement is not read again: "&amp;lt;" gives
            // "&lt;", not "<".
            pos = semicolon + 1;
        } else {
            // Only the "&" is copied and the scan goes on with the next character. In "&foo&lt;"
            // the first "&" fails with the name "foo&lt", the second is then recognised, and the
            // result is "&foo<".
            out += c;
            ++pos;
        }
    }
    return out;
}

// Keeps the style in force while it reads the text and stamps a copy of it on each run. Parse
// hands its runs away and leaves the style as the last tag set it, so one object serves one text.
class CRunParser
{
public:
    CRunParser(const CHTMLFont& baseFont, int defaultAlign)
        : m_font(baseFont)
        , m_defaultAlign(defaultAlign)
        , m_align(defaultAlign)
    {
    }

    std::list<CRun> Parse(const QString& text)
    {
        qsizetype pos = 0;
        while (pos < text.size()) {
            const qsizetype open = text.indexOf(u'<', pos);
            const qsizetype close = open < 0 ? -1 : text.indexOf(u'>', open);
            if (close < 0) {
                AddRun(text.mid(pos));
                break;
            }
            // The text before a tag is added first, so it still gets the style from before that
            // tag; the break a tag asks for comes after it.
            AddRun(text.mid(pos, open - pos));
            if (ApplyTag(text.mid(open + 1, close - open - 1)))
                AddRun(kLineBreak);
            pos = close + 1;
        }
        return std::move(m_runs);
    }

private:
    void AddRun(const QString& text)
    {
        // Adjacent tags leave empty pieces between them; skipping these keeps m_atLineStart true
        // from a /p to the p behind it.
        if (text.isEmpty())
            return;
        // A source line end standing alone between two tags equals kLineBreak too and counts like
        // a break from a tag.
        const bool lineBreak = text == kLineBreak;
        m_runs.push_back({lineBreak ? text : ReplaceEntities(text), m_font, m_align, m_link});
        m_atLineStart = lineBreak;
    }

    // Applies one tag; answers whether it breaks the line.
    bool ApplyTag(const QString& tagText)
    {
        // Tag names are compared in lower case, but attributes are read from this text, since a
        // face name or link target must keep its case.
        const QString tag = tagText.trimmed();
        const QString lower = tag.toLower();
        if (lower == u"b" || lower == u"strong") {
            m_font.m_bold = true;
        } else if (lower == u"/b" || lower == u"/strong") {
            m_font.m_bold = false;
        } else if (lower == u"i" || lower == u"em") {
            m_font.m_italic = true;
        } else if (lower == u"/i" || lower == u"/em") {
            m_font.m_italic = false;
        } else if (lower == u"u") {
            m_font.m_underline = true;
        } else if (lower == u"/u") {
            m_font.m_underline = false;
        } else if (lower == u"br") {
            return true;
        } else if (lower == u"/p" || lower == u"/center") {
            m_align = m_defaultAlign;
            // Breaks only when something stands on the line. Two paragraphs a and b, each closed,
            // give a, break, b, break: the second p adds none. A br breaks in either case, so two
            // of them give an empty line.
            return !m_atLineStart;
        } else if (lower == u"center") {
            m_align = kHtmlAlignCenter;
            return !m_atLineStart;
        } else if (lower.startsWith(u'p')) {
            // mid(2) skips the letter and the blank behind it. A p without align, or with an
            // unknown value, keeps the alignment in force.
            ForEachAttribute(tag.mid(2), [this](const QString& name, const QString& value) {
                if (name != u"align")
                    return;
                if (value.compare(u"left", Qt::CaseInsensitive) == 0)
                    m_align = kHtmlAlignLeft;
                else if (value.compare(u"center", Qt::CaseInsensitive) == 0)
                    m_align = kHtmlAlignCenter;
                else if (value.compare(u"right", Qt::CaseInsensitive) == 0)
                    m_align = kHtmlAlignRight;
            });
            return !m_atLineStart;
        } else if (lower.startsWith(u"/a")) {
            m_link.clear();
        } else if (lower.startsWith(u"/font")) {
            // A /font without an open font changes nothing. Otherwise the whole font comes back,
            // so bold, italic and underline set since the font tag are undone as well.
            if (!m_fontStack.empty()) {
                m_font = m_fontStack.back();
                m_fontStack.pop_back();
            }
        } else if (lower.startsWith(u"font")) {
            // Saved even when the tag has no attributes, because each /font takes one entry back.
            m_fontStack.push_back(m_font);
            ForEachAttribute(tag.mid(4), [this](const QString& name, const QString& value) { ApplyFont(name, value); });
        } else if (lower.startsWith(u'a')) {
            ForEachAttribute(tag.mid(2), [this](const QString& name, const QString& value) {
                if (name == u"href")
                    m_link = value;
            });
        }
        return false;
    }

    void ApplyFont(const QString& name, const QString& value)
    {
        if (name == u"face") {
            m_font.m_faceName = value;
        } else if (name == u"size") {
            // The scaling below needs the size before the change. A sign makes the value relative,
            // so +2 at size 3 gives 5.
            const int oldSize = m_font.m_htmlSize;
            if (value.startsWith(u'+'))
                m_font.m_htmlSize += ParseInteger(value.mid(1));
            else if (value.startsWith(u'-'))
                m_font.m_htmlSize -= ParseInteger(value.mid(1));
            else
                m_font.m_htmlSize = ParseInteger(value);
            // Dividing by the old factor first keeps several changes from piling up: 10 points at
            // size 3 become 10 / 1.0 * 1.5 = 15 at size 5, then 15 / 1.5 * 0.8 = 8 at size 2.
            // SizeFactor does not return 0, so the division holds.
            m_font.m_pointSize =
                m_font.m_pointSize / CHTMLFont::SizeFactor(oldSize) * CHTMLFont::SizeFactor(m_font.m_htmlSize);
        } else if (name == u"color") {
            ParseColor(value, m_font.m_color);
        }
    }

    CHTMLFont m_font;
    const int m_defaultAlign;
    int m_align;
    QString m_link;
    // True at the start too, so an opening p or center makes no empty first line.
    bool m_atLineStart = true;
    std::vector<CHTMLFont> m_fontStack;
    std::list<CRun> m_runs;
};

// Only these letters hold together as a word when a line is shortened; digits, punctuation and
// letters beyond ASCII are cut off one at a time.
bool IsAsciiLetter(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

// One step shorter: without its trailing letters, or without its last character when that is no letter.
QString ShortenedPiece(const QString& text)
{
    // "one two" becomes "one ", then "one", then empty, so the caller tries the line with and
    // without the blank at its end.
    qsizetype end = text.size();
    if (end > 0 && IsAsciiLetter(text[end - 1])) {
        while (end > 0 && IsAsciiLetter(text[end - 1]))
            --end;
    } else if (end > 0) {
        --end;
    }
    return text.left(end);
}

// Places runs from left to right at m_x and m_y. The atoms from m_lineStart on form the open line;
// closing it moves them to their baseline and starts the next. The rectangle limits only the
// width: lines go on below its bottom.
class CLayOut
{
public:
    CLayOut(const QPaintDevice* device, const QRect& rect)
        : m_device(device)
        , m_rect(rect)
        , m_x(rect.left())
        , m_y(rect.top())
    {
    }

    // The list is taken by value because it grows while it is walked: text after a line break goes
    // in as a run of its own behind the current one. Inserting into a std::list leaves the
    // iterator valid.
    std::vector<std::unique_ptr<CHTMLAtom>> Run(std::list<CRun> runs)
    {
        for (auto run = runs.begin(); run != runs.end(); ++run) {
            QString text = run->text;
            bool hardBreak = false;
            // A run that is just a break has nothing on either side, so it places no atom and only
            // closes the line. A line end inside source text is cut here as well: "a\r\nb" places
            // a, breaks, and leaves b to the next round.
            const qsizetype cut = text.indexOf(kLineBreak);
            if (cut >= 0) {
                const QString rest = text.mid(cut + kLineBreak.size());
                if (!rest.isEmpty())
                    runs.insert(std::next(run), CRun{rest, run->font, run->alignment, run->link});
                text = text.left(cut);
                hardBreak = true;
            }
            // Painting uses the same CreateFont, so the widths measured here have to come from it
            // too.
            m_metrics = QFontMetrics(run->font.CreateFont(m_device), m_device);
            while (!text.isEmpty()) {
                QString piece = text;
                bool softWrap = false;
                // right() + 1 is the left edge plus the width. In a rectangle from 0 with width
                // 100, a piece ending at 99 stays whole and one ending at 100 is shortened.
                if (m_x + Width(piece) >= m_rect.right() + 1) {
                    softWrap = true;
                    while (!piece.isEmpty() && m_x + Width(piece) >= m_rect.right() + 1)
                        piece = ShortenedPiece(piece);
                    // On a line that holds atoms, an empty piece means that the word moves whole
                    // to the next line. On an empty line moving on would not help, so the word is
                    // cut; without this the loop would never end.
                    if (piece.isEmpty() && LineIsEmpty())
                        piece = LongestFittingPrefix(text);
                }
                if (!piece.isEmpty()) {
                    Place(*run, piece);
                    text.remove(0, piece.size());
                }
                if (softWrap) {
                    CloseLine();
                    // The blanks at which the line was wrapped are dropped, so the next line does
                    // not start with them.
                    while (!text.isEmpty() && text[0].isSpace())
                        text.remove(0, 1);
                }
            }
            if (hardBreak) {
                CloseLine();
                // A wrapped line keeps the reference height of the line before it; only a break
                // from the text starts afresh, so a large font no longer moves the lines behind
                // the break down.
                m_referenceHeight = 0;
            }
        }
        // Atoms placed since the last CloseLine have not been aligned yet; when there are none,
        // this does nothing.
        AlignBaselines();
        return std::move(m_atoms);
    }

private:
    int Width(const QString& text) const { return m_metrics.horizontalAdvance(text); }
    bool LineIsEmpty() const { return m_atoms.size() == m_lineStart; }

    // At least one character, however narrow the rectangle.
    QString LongestFittingPrefix(const QString& text) const
    {
        // Starts at one unmeasured character, so Run gets something to place and its loop moves
        // on.
        qsizetype length = 1;
        while (length < text.size() && m_x + Width(text.left(length + 1)) <= m_rect.right() + 1)
            ++length;
        return text.left(length);
    }

    void Place(const CRun& run, const QString& piece)
    {
        auto atom = std::make_unique<CHTMLAtom>();
        atom->m_text = piece;
        atom->m_font = run.font;
        const int width = Width(piece);
        atom->m_rect = QRect(m_x, m_y, width, m_metrics.height());
        atom->m_ascent = m_metrics.ascent();
        atom->m_alignment = run.alignment;
        atom->m_line = m_line;
        atom->m_link = run.link;
        atom->m_isLink = !run.link.isEmpty();
        if (atom->m_ascent > m_referenceHeight)
            m_referenceHeight = m_metrics.height();
        m_x += width;
        m_atoms.push_back(std::move(atom));
    }

    // Moves each atom of the open line so that its baseline lies m_referenceHeight below m_y: with
    // a reference of 25, ascents of 12 and 20 move by 13 and 5. The shift is relative, so a line
    // must pass through here only once; CloseLine sees to that by moving m_lineStart on.
    void AlignBaselines()
    {
        for (size_t i = m_lineStart; i < m_atoms.size(); ++i) {
            CHTMLAtom& atom = *m_atoms[i];
            if (atom.m_ascent != m_referenceHeight)
                atom.m_rect.translate(0, m_referenceHeight - atom.m_ascent);
        }
    }

    void CloseLine()
    {
        // Aligned first, because the bottom is taken from the moved rectangles. The lowest atom
        // decides, and one pixel row stays free beneath it: with its bottom() at 17, the next line
        // starts at 19.
        AlignBaselines();
        if (!LineIsEmpty()) {
            int bottom = m_y;
            for (size_t i = m_lineStart; i < m_atoms.size(); ++i)
                bottom = std::max(bottom, m_atoms[i]->m_rect.bottom() + 1);
            m_y = bottom + 1;
        } else {
            // An empty line is one blank high.
            auto blank = std::make_unique<CHTMLAtom>();
            // Only a hard break can close an empty line, as a wrapped one has at least one atom.
            // The blank takes its height from the font of the current run.
            blank->m_text = QStringLiteral(" ");
            blank->m_rect = QRect(m_rect.left(), m_y, Width(blank->m_text), m_metrics.height());
            blank->m_ascent = m_metrics.ascent();
            blank->m_line = m_line;
            m_y += m_metrics.height() + 1;
            m_atoms.push_back(std::move(blank));
        }
        m_lineStart = m_atoms.size();
        m_x = m_rect.left();
        ++m_line;
    }

    const QPaintDevice* m_device;
    const QRect m_rect;
    // QFontMetrics has no default constructor; Run replaces this value before it measures.
    QFontMetrics m_metrics{QFont()};
    int m_x;
    int m_y;
    int m_line = 0;
    int m_referenceHeight = 0;
    // Index of the first atom of the open line; equal to the number of atoms while that line is
    // empty.
    size_t m_lineStart = 0;
    std::vector<std::unique_ptr<CHTMLAtom>> m_atoms;
};

void DrawAtoms(QPainter& painter, const std::vector<std::unique_ptr<CHTMLAtom>>& atoms, const QColor& linkColor,
               bool underlineLinks)
{
    painter.save();
    painter.setBackgroundMode(Qt::TransparentMode);
    for (const auto& atom : atoms) {
        CHTMLFont font = atom->m_font;
        QColor color = ColorRefToQColor(font.m_color);
        // Links take colour and underline from the caller, whatever the u and font tags around
        // them say. The change is made to a copy, so the atom keeps its font.
        if (atom->m_isLink) {
            font.m_underline = underlineLinks;
            color = linkColor;
        }
        painter.setFont(font.CreateFont(painter.device()));
        painter.setPen(color);
        painter.drawText(atom->m_rect, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, atom->m_text);
    }
    painter.restore();
}

} // namespace

CHTMLDrawer::~CHTMLDrawer() = default;

std::vector<std::unique_ptr<CHTMLAtom>> CHTMLDrawer::LayOut(const QPaintDevice* device, const QString& text,
                                                            const CHTMLFont& baseFont, const QRect& rect,
                                                            int defaultAlign)
{
    return CLayOut(device, rect).Run(CRunParser(baseFont, defaultAlign).Parse(text));
}

void CHTMLDrawer::DrawHtml(QPainter& painter, const QString& text, const CHTMLFont& baseFont, const QRect& rect,
                           COLORREF linkColor, int defaultAlign)
{
    // m_links points into m_atoms, whose old atoms are freed by the next assignment, so it is
    // emptied first.
    m_links.clear();
    m_atoms = LayOut(painter.device(), text, baseFont, rect, defaultAlign);
    for (const auto& atom : m_atoms) {
        if (atom->m_isLink)
            m_links.push_back(atom.get());
    }
    const COLORREF color = linkColor == kAutomaticColor ? MakeColorRef(0, 0, 255) : linkColor;
    DrawAtoms(painter, m_atoms, ColorRefToQColor(color), true);
}

const CHTMLAtom* CHTMLDrawer::HitTestLink(const QPoint& point) const
{
    // A link that wraps or changes its style is several atoms, each tested on its own and all with
    // the same target.
    for (const CHTMLAtom* link : m_links) {
        if (link->m_rect.contains(point))
            return link;
    }
    return nullptr;
}

bool CHTMLDrawer::OnMouseOverLink(const QPoint& point) const
{
    const CHTMLAtom* link = HitTestLink(point);
    // The message carries the address of this local text, so the receiver must not keep the
    // pointer once the call has returned.
    const QString target = link ? link->m_link : QString();
    if (win::HWND mainWindow = GetMainWindowHwnd())
        win::SendMessage(mainWindow, browser::WM_UIHTML_LINKSTATUS, 0, reinterpret_cast<win::LPARAM>(&target));
    return link != nullptr;
}

bool CHTMLDrawer::OpenLink(const QPoint& point, QString* target) const
{
    const CHTMLAtom* link = HitTestLink(point);
    if (!link)
        return false;
    if (target) {
        *target = link->m_link;
        return true;
    }
    if (!OpenUrl(link->m_link))
        ShowTopMostMessageBox(QStringLiteral("Unable to open hyperlink:\n%1").arg(link->m_link), EMessageBoxIcon::None);
    // True also when opening failed: the answer tells that a link was hit.
    return true;
}

QCursor CHTMLDrawer::GetLinkCursor()
{
    return QCursor(Qt::PointingHandCursor);
}

void DrawHtmlText(QPainter& painter, const QString& text, const CHTMLFont& font, const QRect& rect, int defaultAlign)
{
    DrawAtoms(painter, CHTMLDrawer::LayOut(painter.device(), text, font, rect, defaultAlign), Qt::black, false);
}

bool OpenUrl(const QString& target)
{
    const CShellOpenTarget open = ClassifyShellOpen(target);
    // The kind is tested first, so openUrl is not called for any other kind of target; the answer
    // is then false, as it is when openUrl fails.
    return open.kind == EShellOpenKind::WebAddress && QDesktopServices::openUrl(open.url);
}
