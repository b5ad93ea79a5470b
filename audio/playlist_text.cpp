#include "audio/playlist_text.h"

#include <algorithm>

#include <QtCore/QRegularExpression>
#include <QtCore/QSet>

#include "core/text/text_scanner.h"

namespace {

constexpr char16_t kBlanks[] = u" \t";
constexpr char16_t kLineEnds[] = u"\r\n";

// Past blanks, an optional `mark`, blanks and an optional double quote: where a keyword's value begins.
void SkipToValue(CTextScanner& scanner, QChar mark)
{
    scanner.SkipAnyOf(kBlanks, true);
    if (scanner.GetChar() == mark)
        scanner.Next();
    scanner.SkipAnyOf(kBlanks, true);
    if (scanner.GetChar() == u'"')
        scanner.Next();
}

// Where `key` next begins (any case) from the cursor on, -1 when nowhere: one search of the rest, where a test for
// the key at every place made reading a long list slow.
qsizetype FindFromCursor(const CTextScanner& scanner, QStringView key)
{
    const qsizetype at = scanner.GetRest().indexOf(key, 0, Qt::CaseInsensitive);
    return at < 0 ? -1 : scanner.GetPos() + at;
}

} // namespace

bool ParseAsxText(const QString& text, QStringList& addresses, QString* logo)
{
    CTextScanner scanner(text);
    // Where each keyword next stands; a place is looked for again only once the cursor has passed it, so a list of
    // many entries of one kind is read in one pass instead of one search of the whole rest per entry.
    qsizetype ref = FindFromCursor(scanner, u"ref href");
    qsizetype mms = FindFromCursor(scanner, u"mms://");
    if (ref < 0 && mms < 0)
        return false;
    addresses.clear();
    for (;;) {
        if (ref >= 0 && ref < scanner.GetPos())
            ref = FindFromCursor(scanner, u"ref href");
        if (ref >= 0) {
            scanner.SetPos(ref + 8);
            SkipToValue(scanner, u'=');
            addresses << scanner.NextToken(u'"');
            continue;
        }
        if (mms >= 0 && mms < scanner.GetPos())
            mms = FindFromCursor(scanner, u"mms://");
        if (mms < 0)
            break;
        scanner.SetPos(mms);
        addresses << scanner.NextTokenAny(kLineEnds).trimmed();
    }
    if (logo) {
        CTextScanner logoScanner(text);
        if (logoScanner.SkipPastText(u"Logo href", true, false)) {
            SkipToValue(logoScanner, u'=');
            *logo = logoScanner.NextToken(u'"');
        }
    }
    return true;
}

bool ParsePlsText(const QString& text, QStringList& addresses, QString* title)
{
    CTextScanner scanner(text);
    if (FindFromCursor(scanner, u"File1") < 0)
        return false;
    if (title && FindFromCursor(scanner, u"Title1") >= 0) {
        CTextScanner titleScanner(text);
        titleScanner.SkipPastText(u"Title1", true, false);
        titleScanner.SkipAnyOf(kBlanks, true);
        if (titleScanner.GetChar() == u'=')
            titleScanner.Next();
        titleScanner.SkipAnyOf(kBlanks, true);
        *title = titleScanner.NextTokenAny(kLineEnds);
    }
    for (int n = 1;; ++n) {
        const QString key = QStringLiteral("File%1").arg(n);
        const qsizetype at = FindFromCursor(scanner, key);
        if (at < 0)
            break;
        scanner.SetPos(at + key.size());
        scanner.SkipAnyOf(kBlanks, true);
        if (scanner.GetChar() == u'=')
            scanner.Next();
        scanner.SkipAnyOf(kBlanks, true);
        addresses << scanner.NextTokenAny(kLineEnds).trimmed();
    }
    return true;
}

bool ParseUrlList(const QString& text, QStringList& addresses)
{
    // Secure addresses count as well as plain ones. An address ends at its line end, or where a character
    // follows that no address holds (a blank, a quote, a tag's bracket), so markup around it stays out.
    static const QRegularExpression address(QStringLiteral("https?://[^\\s\"'<>]+"),
                                            QRegularExpression::CaseInsensitiveOption);
    bool found = false;
    for (auto it = address.globalMatch(text); it.hasNext();) {
        addresses << it.next().captured();
        found = true;
    }
    return found;
}

bool ParseWplText(const QString& text, QStringList& addresses)
{
    CTextScanner scanner(text);
    if (!scanner.SkipPastText(u"media src=", true, false))
        return false;
    addresses.clear();
    SkipToValue(scanner, QChar());
    addresses << scanner.NextToken(u'"');
    return true;
}

bool ParseStationPlaylist(const QString& text, QStringList& addresses, QString* title)
{
    if (!ParseAsxText(text, addresses) && !ParsePlsText(text, addresses, title) && !ParseUrlList(text, addresses) &&
        !ParseWplText(text, addresses))
        return false;
    addresses.removeIf([](const QString& address) { return !IsNetworkAddress(address); });
    return true;
}

bool IsNetworkAddress(const QString& address)
{
    for (const char* scheme : {"http://", "https://", "mms://", "rtsp://"}) {
        if (address.startsWith(QLatin1String(scheme), Qt::CaseInsensitive))
            return true;
    }
    return false;
}

bool FindStreamLinks(const QString& page, QStringList& addresses)
{
    addresses.clear();
    for (const char16_t* text : {u".asx", u".pls", u".m3u", u".wma", u"mms://"})
        CollectLinks(page, text, addresses);
    return true;
}

void CollectLinks(const QString& page, QStringView text, QStringList& addresses)
{
    // A link is bounded by quotes, the tag's brackets or blanks; a bare attribute value loses its "name=".
    // Quoted values are read like bare ones, and a '=' inside an address (its query) stays part of it.
    static const QRegularExpression attributeName(QStringLiteral("^[A-Za-z_:-]+="));
    const auto isBound = [](QChar c) { return c == u'"' || c == u'\'' || c == u'<' || c == u'>' || c.isSpace(); };
    // A link is listed once whatever its case: the first spelling met stays.
    QSet<QString> known;
    for (const QString& address : addresses)
        known.insert(address.toCaseFolded());
    // A place inside the link just read belongs to that same link: the search goes on after it, so each character
    // of the page is looked at a bounded number of times.
    for (qsizetype at = page.indexOf(text, 0, Qt::CaseInsensitive); at >= 0;) {
        qsizetype begin = at;
        while (begin > 0 && !isBound(page[begin - 1]))
            --begin;
        qsizetype end = at + text.size();
        while (end < page.size() && !isBound(page[end]))
            ++end;
        QString link = page.mid(begin, end - begin);
        if (const auto name = attributeName.match(link); name.hasMatch() && name.capturedEnd() <= at - begin)
            link.remove(0, name.capturedEnd());
        if (!link.isEmpty() && !known.contains(link.toCaseFolded())) {
            known.insert(link.toCaseFolded());
            addresses << link;
        }
        at = page.indexOf(text, std::max(end, at + text.size()), Qt::CaseInsensitive);
    }
}

bool IsPlaylistFile(const QString& pathOrUrl)
{
    for (const char* extension : {".m3u", ".asx", ".wpl", ".pls"}) {
        if (pathOrUrl.contains(QLatin1String(extension), Qt::CaseInsensitive))
            return true;
    }
    return false;
}
