/*
 * Fetches album covers, track lists and lyrics on a worker thread. The requester's side collects a
 * request in plain members, and Wake copies them into one job in the shared record, replacing a
 * waiting job and cancelling a running one. Run takes the job, lets Fetch search, download the
 * chosen picture and read the lyrics, then publishes the outcome under the lock and posts a
 * message to the requester's window. The getters read what was published last. A run that was
 * cancelled or overtaken by a newer job publishes nothing.
 */
#include "media/album_cover_thread.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QCryptographicHash>
#include <QtCore/QDir>
#include <QtCore/QStandardPaths>
#include <QtCore/QUrl>

#include "core/lang/lang_manager.h"
#include "core/settings/app_folders.h"
#include "core/settings/app_settings.h"
#include "core/system/status_text.h"
#include "media/album_cover_inet.h"
#include "media/cover_fetch.h"
#include "media/service_hosts.h"
#include "media/song.h"
#include "platform/win/message_target.h"

namespace {

constexpr win::UINT UM_ALBUM_COVER_READY = 0x807C;
// Upper bounds for the numbered disc and track tags tried in ParseCatalogueResults; its loops end
// sooner, at the first number that is missing.
constexpr int kMaxDiscs = 9;
constexpr int kMaxTracks = 49;

QString Encode(const QString& text)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(text));
}

// The paths appended to a host begin with a slash, so one at its end would be doubled.
QString WithoutSlash(const QString& host)
{
    return host.endsWith(u'/') ? host.chopped(1) : host;
}

// The text between <name> and </name> from `from` on, tags found ignoring case; `end` receives where the end tag
// ends. Null when either tag is missing.
QString ElementText(const QString& text, const QString& startTag, const QString& endTag, qsizetype from,
                    qsizetype* end = nullptr)
{
    const qsizetype start = text.indexOf(startTag, from, Qt::CaseInsensitive);
    if (start < 0)
        return {};
    const qsizetype body = start + startTag.size();
    const qsizetype stop = text.indexOf(endTag, body, Qt::CaseInsensitive);
    if (stop < 0)
        return {};
    if (end)
        *end = stop + endTag.size();
    QString inner = text.mid(body, stop - body);
    qsizetype lead = 0;
    while (lead < inner.size() && (inner[lead] == u' ' || inner[lead] == u'\t'))
        ++lead;
    return inner.mid(lead);
}

// Finds only a bare start tag, the first in the text. A tag with attributes does not match, which
// is why discs and tracks are looked up by their full "<Disc Number=...>" text instead.
QString Element(const QString& text, const QString& name)
{
    return ElementText(text, u'<' + name + u'>', QStringLiteral("</") + name + u'>', 0);
}

qsizetype SkipBlanks(const QString& text, qsizetype at)
{
    while (at < text.size() && (text[at] == u' ' || text[at] == u'\t'))
        ++at;
    return at;
}

// Reads an attribute value and leaves `at` on the blank or '>' that ended it, ready for the next
// attribute. One pair of equal quotes is taken off: "130" in quotes gives 130. A quoted value with
// a blank inside ends at that blank.
QString UpToBlank(const QString& text, qsizetype& at)
{
    const qsizetype start = at;
    while (at < text.size() && text[at] != u' ' && text[at] != u'\t' && text[at] != u'>')
        ++at;
    QString value = text.mid(start, at - start);
    if (value.size() >= 2 && (value.front() == u'"' || value.front() == u'\'') && value.back() == value.front())
        value = value.mid(1, value.size() - 2);
    return value;
}

} // namespace

// ---- Records. ----

AlbumDisc& AlbumInfo::AddDisc(int number)
{
    AlbumDisc disc;
    disc.m_name = number == 1 ? QStringLiteral("Disc") : QStringLiteral("Disc %1").arg(number);
    m_discs.push_back(std::move(disc));
    // The reference holds only until the next disc is added, since the vector may then move its
    // elements.
    return m_discs.back();
}

QString AlbumInfo::GetImageUrl(int coverSize) const
{
    // Falls back to another size when the wanted one has no address: with size 1 and only a large
    // picture known, the large one is returned. Any value but 1 and 3 counts as medium.
    const QString* order[3];
    if (coverSize == 1)
        order[0] = &m_smallImageUrl, order[1] = &m_mediumImageUrl, order[2] = &m_largeImageUrl;
    else if (coverSize == 3)
        order[0] = &m_largeImageUrl, order[1] = &m_mediumImageUrl, order[2] = &m_smallImageUrl;
    else
        order[0] = &m_mediumImageUrl, order[1] = &m_largeImageUrl, order[2] = &m_smallImageUrl;
    for (const QString* url : order)
        if (!url->isEmpty())
            return *url;
    return {};
}

bool AlbumInfo::HasImageUrl() const
{
    return !m_smallImageUrl.isEmpty() || !m_mediumImageUrl.isEmpty() || !m_largeImageUrl.isEmpty();
}

CAlbumCoverServices CAlbumCoverServices::FromSettings(const CAppSettings& settings)
{
    // Everything is copied by value, so a run can use it on the worker thread without going back
    // to the settings or the language manager.
    CAlbumCoverServices s;
    for (int i = 0; i < 6; ++i)
        s.catalogueSites[i] = media::ServiceSetting(media::kCatalogueSites[i]);
    s.catalogueKey = media::ServiceSetting(media::kCatalogueKey);
    s.imageSearchHost = media::ServiceSetting(media::kImageSearchHost);
    s.imageThumbnailHost = media::ServiceSetting(media::kImageThumbnailHost);
    s.lyricsHost = media::ServiceSetting(media::kLyricsHost);
    s.downloadLyrics = settings.IsDownloadLyrics();
    s.coverSize = int(settings.GetAlbumCoverSize());
    s.cacheFolder = QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QStringLiteral("/covers");
    s.appDataFolder = GetUserDataFolder();
    s.lyricsStatusText = GetLangManager().GetString(QStringLiteral("L_STATUS_DOWNLOADING_LYRICS"));
    return s;
}

// ---- What a run works on and what it hands back. ----

struct CAlbumCoverThread::CJob
{
    int source = 0;
    QString artist;
    QString title;
    std::int32_t songId = 0;
    int flags = 0;
    int chosenIndex = 0;
    std::uint32_t owner = 0;
    bool lyricsWanted = true;
    CAlbumCoverServices services;
    std::vector<AlbumInfo> results; // of the last run, for a choice among them
    win::HWND notify = nullptr;
};

struct CAlbumCoverThread::COutcome
{
    int status = kChosen;
    QString errorText;
    std::vector<AlbumInfo> results;
    int chosenIndex = 0;
    bool hasChosen = false;
    QString lyrics;
    bool lyricsFound = false;
    // Set by the run when it had to stop for a newer request.
    bool cancelled = false;
};

struct CAlbumCoverThread::CShared
{
    // Held for each access to the fields that change. `client` points at a local of Run and is
    // valid only while it is set, so a cancel through it must happen under this lock.
    std::mutex lock;
    std::condition_variable wake;
    bool quit = false;
    std::optional<CJob> pending;
    bool running = false;           // a run works on a job
    CAlbumCoverINet* client = nullptr; // the running job's client, for a cancel
    bool lyricsWanted = true;       // only a request with kLyrics changes it
    std::uintptr_t self = 0;        // the worker's value for the done message

    // Published by the last run that was not cancelled.
    std::vector<AlbumInfo> results;
    int chosenIndex = 0;
    bool hasChosen = false;
    int status = kChosen;
    QString errorText;
    QString lyrics;
    bool lyricsFound = false;
    std::int32_t songId = 0;
};

// ---- The pieces of a run. ----

QString CAlbumCoverThread::NormaliseName(const QString& name)
{
    // For comparing only, not for display. The order matters: hyphens become blanks and "&"
    // becomes "and" before " and " is removed, so "Salt & Pepper", "Salt-and-Pepper" and "Salt and
    // Pepper" all end as "saltpepper".
    QString n = name.toLower();
    n.remove(u',');
    n.remove(u'.');
    n.replace(u'-', u' ');
    n.remove(u'\'');
    n.replace(QStringLiteral(" & "), QStringLiteral(" and "));
    n.remove(QStringLiteral(" the "));
    n.remove(QStringLiteral(" and "));
    n.remove(QStringLiteral(" with "));
    return n.trimmed();
}

// `keywords` must be percent-encoded already. The arg call with two values fills both places in
// one pass, so a "%20" inside a value is not mistaken for a placeholder. A source other than 1 to
// 6 and 8 gives an empty text, which Fetch reports as an error.
QString CAlbumCoverThread::BuildRequestUrl(const CAlbumCoverServices& services, int source, const QString& keywords)
{
    if (source >= 1 && source <= 6)
        return WithoutSlash(services.catalogueSites[source - 1]) +
            QStringLiteral("/onca/xml?Service=AWSECommerceService&AWSAccessKeyId=%1&Operation=ItemSearch"
                           "&SearchIndex=Music&Keywords=%2&ItemPage=1"
                           "&ResponseGroup=ItemAttributes,Small,Tracks,Images")
                .arg(Encode(services.catalogueKey), keywords);
    if (source == 8)
        return WithoutSlash(services.imageSearchHost) +
            QStringLiteral("/images?q=%1&hl=en&lr=&start=&sa=N&safe=on&filter=0").arg(keywords);
    return {};
}

QString CAlbumCoverThread::DecodeEntities(const QString& text)
{
    if (!text.contains(u'&'))
        return text;
    static const std::pair<QString, QString> entities[] = {
        {QStringLiteral("&amp;"), QStringLiteral("&")},  {QStringLiteral("&quot;"), QStringLiteral("\"")},
        {QStringLiteral("&lt;"), QStringLiteral("<")},   {QStringLiteral("&gt;"), QStringLiteral(">")},
        {QStringLiteral("&nbsp;"), QStringLiteral(" ")}, {QStringLiteral("&apos;"), QStringLiteral("'")},
    };
    QString out;
    out.reserve(text.size());
    // One pass from left to right, never over its own output: "&amp;lt;" becomes "&lt;" and not
    // "<". An entity missing from the table is copied as it stands.
    for (qsizetype i = 0; i < text.size();) {
        bool replaced = false;
        if (text[i] == u'&') {
            for (const auto& [entity, plain] : entities) {
                if (QStringView(text).mid(i).startsWith(entity, Qt::CaseInsensitive)) {
                    out += plain;
                    i += entity.size();
                    replaced = true;
                    break;
                }
            }
        }
        if (!replaced)
            out += text[i++];
    }
    return out;
}

QString CAlbumCoverThread::LyricsFromPage(const QString& page)
{
    const QString open = QStringLiteral("<div id=\"lyrics\">");
    const qsizetype start = page.indexOf(open, 0, Qt::CaseInsensitive);
    if (start < 0)
        return {};
    const qsizetype body = start + open.size();
    qsizetype stop = page.indexOf(QStringLiteral("</div>"), body, Qt::CaseInsensitive);
    // Without an end tag the block runs to the end of the page.
    if (stop < 0)
        stop = page.size();
    const QString block = page.mid(body, stop - body);
    // Tags dropped, line breaks kept; script and style bodies are not lyrics.
    QString text;
    for (qsizetype i = 0; i < block.size();) {
        if (block[i] != u'<') {
            // A line end in the page source is mere white space in HTML; only the br and p tags
            // below make new lines.
            text += block[i++] == u'\n' ? QChar(u' ') : block[i - 1];
            continue;
        }
        const qsizetype close = block.indexOf(u'>', i);
        if (close < 0)
            break;
        const QString tag = block.mid(i + 1, close - i - 1).trimmed().toLower();
        i = close + 1;
        if (tag.startsWith(QStringLiteral("br")) || tag == QStringLiteral("p") || tag == QStringLiteral("/p"))
            text += u'\n';
        for (const QString& skipped : {QStringLiteral("script"), QStringLiteral("style")}) {
            if (tag == skipped || tag.startsWith(skipped + u' ')) {
                const qsizetype end = block.indexOf(QStringLiteral("</") + skipped, i, Qt::CaseInsensitive);
                // With no '>' after the end tag, indexOf gives -1 and the sum 0, which would start
                // the block over and never finish; the check below jumps to the end instead.
                i = end < 0 ? block.size() : block.indexOf(u'>', end) + 1;
                if (i <= 0)
                    i = block.size();
            }
        }
    }
    // Decoded only after the tags are gone, so that a "<" written as an entity in the lyrics is
    // not taken for a tag. Blank lines at both ends are dropped, those between verses stay.
    QStringList lines = DecodeEntities(text).split(u'\n');
    for (QString& line : lines)
        line = line.trimmed();
    while (!lines.isEmpty() && lines.front().isEmpty())
        lines.removeFirst();
    while (!lines.isEmpty() && lines.back().isEmpty())
        lines.removeLast();
    return lines.join(u'\n');
}

QString CAlbumCoverThread::CoverFileName(std::uint32_t owner, int index, const QString& imageUrl)
{
    const QString extension = CCoverFetch::ImageExtension(imageUrl);
    if (extension.isEmpty())
        return {};
    // Owner 255, index 2 and a jpg address give "kv_FF(2).jpg". An address without a picture
    // extension gives no name at all.
    return QStringLiteral("kv_%1(%2).%3").arg(QString::number(owner, 16).toUpper()).arg(index).arg(extension);
}

namespace {

void ParseCatalogueResults(const QString& page, const QString& artist, const QString& title, int flags,
                           const std::function<bool()>& cancelled, CAlbumCoverThread::COutcome& out);

} // namespace

// Works in three steps, each with its own condition: search, fetch the chosen picture, read the
// lyrics. It touches only its arguments, not the shared record, so no lock is held during the slow
// network calls. `out` arrives filled with the last published state, and what a step does not
// overwrite is published again.
void CAlbumCoverThread::Fetch(const CJob& job, COutcome& out, CAlbumCoverINet& client)
{
    auto cancelled = [&client] { return client.IsCancelled() || CThreadImpl::StopRequested(); };
    const CAlbumCoverServices& services = job.services;
    if (job.flags & (kSearchWithTracks | kSearchOnly)) {
        out.results.clear();
        out.hasChosen = false;
        out.chosenIndex = 0;
        out.errorText.clear();
        // The catalogue is searched by artist alone, and the title is matched later against the
        // track lists; the image search gets both.
        QString keywords = job.artist;
        if (job.source == 8)
            keywords += QStringLiteral(" - ") + job.title;
        const QString url = BuildRequestUrl(services, job.source, Encode(keywords));
        // Stands until the page has arrived, so the two error branches below need to set only
        // their text.
        out.status = kRunFailed;
        client.SetConnectTimeout(CAlbumCoverINet::kConnectTimeoutMs);
        if (url.isEmpty()) {
            out.errorText = QStringLiteral("There is no cover service number %1").arg(job.source);
        } else if (!client.GetPage(url)) {
            out.errorText = client.GetLastErrorText();
        } else {
            out.status = kPageFetched;
            const QString page = client.GetPageText();
            if (job.source == 8) {
                // A hit reads "tbn:KEY:ADDRESS width=130 height=98". The scan jumps from the
                // prefix over the key to the next colon and takes the address up to the blank.
                // That one address serves for all three sizes.
                const QString thumbnail = QStringLiteral("img src=") + WithoutSlash(services.imageThumbnailHost) +
                    QStringLiteral("/images?q=tbn:");
                for (qsizetype at = 0; !cancelled();) {
                    const qsizetype found = page.indexOf(thumbnail, at, Qt::CaseInsensitive);
                    if (found < 0)
                        break;
                    at = page.indexOf(u':', found + thumbnail.size());
                    if (at < 0)
                        break;
                    while (at < page.size() && page[at] == u':')
                        ++at;
                    AlbumInfo info;
                    const QString image = UpToBlank(page, at);
                    info.m_smallImageUrl = info.m_mediumImageUrl = info.m_largeImageUrl = image;
                    // Two rounds accept the two attributes in either order: with height first,
                    // round one finds the height and round two the width.
                    for (int i = 0; i < 2; ++i) {
                        at = SkipBlanks(page, at);
                        for (const char* key : {"width", "height"}) {
                            const QString name = QString::fromLatin1(key);
                            if (QStringView(page).mid(at).startsWith(name, Qt::CaseInsensitive)) {
                                const qsizetype equals = page.indexOf(u'=', at);
                                if (equals < 0)
                                    break;
                                at = equals + 1;
                                (name == u"width" ? info.m_width : info.m_height) = UpToBlank(page, at).toInt();
                            }
                        }
                    }
                    if (out.results.size() < std::size_t(kMaxResults))
                        out.results.push_back(std::move(info));
                }
            } else {
                // The catalogue answers a bad request with a page too, so an Error element has to
                // be looked for before the items.
                const QString refused = Element(page, QStringLiteral("Error"));
                if (!refused.isNull()) {
                    out.status = kRunFailed;
                    out.errorText = QStringLiteral("The catalogue refused the request: %1")
                                        .arg(DecodeEntities(Element(refused, QStringLiteral("Message"))));
                } else {
                    ParseCatalogueResults(page, job.artist, job.title, job.flags, cancelled, out);
                }
            }
        }
    }

    // A run with neither of these flags leaves hasChosen false. The index is checked again here
    // because the results may have changed between SelectResult's check and the copy made in Wake.
    if ((job.flags & (kChoose | kSearchOnly)) && !cancelled() && out.chosenIndex >= 0 &&
        std::size_t(out.chosenIndex) < out.results.size()) {
        out.status = kChosen;
        out.hasChosen = true;
        AlbumInfo& chosen = out.results[std::size_t(out.chosenIndex)];
        // A picture fetched by an earlier run is used again, so going back to a result costs no
        // download.
        if (chosen.m_localImageFile.isEmpty()) {
            const QString url = chosen.GetImageUrl(services.coverSize);
            const QString extension = CCoverFetch::ImageExtension(url);
            QString error;
            if (extension.isEmpty()) {
                error = QStringLiteral("%1 is not the address of a picture").arg(url);
            } else {
                // The hash turns an address of any length into a fixed file name, so the same
                // address always maps to the same cache file. If the download to the cache fails,
                // it is tried once more into the data folder under the owner's own name.
                const QString cached = QDir(services.cacheFolder)
                                           .filePath(QString::fromLatin1(QCryptographicHash::hash(
                                                         url.toUtf8(), QCryptographicHash::Md5)
                                                                             .toHex()) +
                                                     u'.' + extension);
                if (CCoverFetch::DownloadImage(client, url, cached, &error)) {
                    chosen.m_localImageFile = cached;
                } else if (!cancelled()) {
                    const QString target = QDir(services.appDataFolder)
                                               .filePath(CoverFileName(job.owner, out.chosenIndex + 1, url));
                    if (CCoverFetch::DownloadImage(client, url, target, &error))
                        chosen.m_localImageFile = target;
                }
            }
            // hasChosen stays true even now: the album's title and discs remain usable without a
            // picture, and only the status tells of the failure.
            if (chosen.m_localImageFile.isEmpty()) {
                out.status = kRunFailed;
                out.errorText += error;
            }
        }
    }

    // Runs whatever became of the picture, and a failure here leaves status and error text alone.
    if (job.lyricsWanted && !job.artist.isEmpty() && !job.title.isEmpty() && !cancelled()) {
        client.SetConnectTimeout(CAlbumCoverINet::kLyricsConnectTimeoutMs);
        // The status bar belongs to the UI thread: the text goes there as a value.
        if (QCoreApplication* app = QCoreApplication::instance(); app && !services.lyricsStatusText.isEmpty())
            QMetaObject::invokeMethod(
                app, [text = services.lyricsStatusText] { SetMainStatusText(text, 0); }, Qt::QueuedConnection);
        const QString url = WithoutSlash(services.lyricsHost) +
            QStringLiteral("/plugin/?artist=%1&title=%2").arg(Encode(job.artist), Encode(job.title));
        // Only the heading loses the bracket, "Song (Live)" becoming "Song"; the request above
        // carries the full title.
        QString shownTitle = job.title;
        const qsizetype bracket = shownTitle.indexOf(u'(');
        if (bracket >= 0)
            shownTitle = shownTitle.left(bracket);
        while (!shownTitle.isEmpty() && shownTitle.back().isSpace())
            shownTitle.chop(1);
        // The heading is stored even if no lyrics follow, so lyricsFound, not an empty text, tells
        // whether there are any. Names are escaped because the text is HTML.
        out.lyrics = QStringLiteral("<u><b>%1 - %2</b></u><br>").arg(job.artist.toHtmlEscaped(), shownTitle.toHtmlEscaped());
        out.lyricsFound = false;
        if (client.GetPage(url)) {
            const QString text = LyricsFromPage(client.GetPageText());
            if (!text.isEmpty()) {
                out.lyricsFound = true;
                // Each line keeps a line end after its break, so the plain form written to tags keeps the lines.
                out.lyrics += text.toHtmlEscaped().replace(u'\n', QStringLiteral("<br>\n"));
            }
        }
    }
    // Asked last, so that a cancel during any of the steps makes Run drop the whole outcome.
    out.cancelled = cancelled();
}

namespace {

// Walks the items in page order, adding one result per round, so n is also the item's index in
// out.results, which Fetch has emptied. The first item by a matching artist is chosen. With
// kSearchWithTracks, the first track equal to the title moves the choice to its album.
void ParseCatalogueResults(const QString& page, const QString& artist, const QString& title, int flags,
                           const std::function<bool()>& cancelled, CAlbumCoverThread::COutcome& out)
{
    const QString wanted = CAlbumCoverThread::NormaliseName(artist);
    bool anyMatch = false;
    bool trackMatched = false;
    qsizetype at = 0;
    for (int n = 0; at < page.size() && n < CAlbumCoverThread::kMaxResults && !cancelled(); ++n) {
        qsizetype end = 0;
        const QString item = ElementText(page, QStringLiteral("<Item>"), QStringLiteral("</Item>"), at, &end);
        if (item.isNull() || !item.contains(QStringLiteral("<DetailPageURL>"), Qt::CaseInsensitive))
            break;
        at = end;
        AlbumInfo info;
        info.m_detailPageUrl = Element(item, QStringLiteral("DetailPageURL"));
        info.m_smallImageUrl = Element(Element(item, QStringLiteral("SmallImage")), QStringLiteral("URL"));
        info.m_mediumImageUrl = Element(Element(item, QStringLiteral("MediumImage")), QStringLiteral("URL"));
        info.m_largeImageUrl = Element(Element(item, QStringLiteral("LargeImage")), QStringLiteral("URL"));
        info.m_artist = CAlbumCoverThread::DecodeEntities(Element(item, QStringLiteral("Artist")));
        info.m_title = CAlbumCoverThread::DecodeEntities(Element(item, QStringLiteral("Title")));
        out.results.push_back(info);
        AlbumInfo& added = out.results.back();
        out.status = CAlbumCoverThread::kChosen;

        const QString name = CAlbumCoverThread::NormaliseName(added.m_artist);
        // Either name may contain the other, so "saltpepper" matches "saltpepper orchestra" and
        // the reverse. An item without a name or a picture never matches, though it stays in the
        // list.
        const bool matches = added.HasImageUrl() && !name.isEmpty() && (name.contains(wanted) || wanted.contains(name));
        if (!matches)
            continue;
        if (!anyMatch) {
            anyMatch = true;
            out.chosenIndex = n;
            // With no title there is no track to look for, so the list ends at this item.
            if (title.isEmpty())
                break;
        }
        if (!(flags & CAlbumCoverThread::kSearchWithTracks))
            continue;
        const QString tracks = Element(item, QStringLiteral("Tracks"));
        // Numbers must run on from 1: if disc 2 is missing, disc 3 is not looked for. The same
        // goes for the tracks below.
        for (int d = 1; d <= kMaxDiscs && !cancelled(); ++d) {
            const QString discTag = QStringLiteral("<Disc Number=\"%1\">").arg(d);
            const qsizetype discAt = tracks.indexOf(discTag, 0, Qt::CaseInsensitive);
            if (discAt < 0)
                break;
            qsizetype discEnd = tracks.indexOf(QStringLiteral("</Disc>"), discAt, Qt::CaseInsensitive);
            if (discEnd < 0)
                discEnd = tracks.size();
            const QString disc = tracks.mid(discAt, discEnd - discAt);
            AlbumDisc& albumDisc = added.AddDisc(d);
            for (int t = 1; t <= kMaxTracks && !cancelled(); ++t) {
                const QString text = CAlbumCoverThread::DecodeEntities(
                    ElementText(disc, QStringLiteral("<Track Number=\"%1\">").arg(t), QStringLiteral("</Track>"), 0)
                        .trimmed());
                if (text.isEmpty())
                    break;
                // Only the first equal title counts, so a later compilation with the same track
                // does not take the choice away.
                if (!trackMatched && text.compare(title, Qt::CaseInsensitive) == 0) {
                    trackMatched = true;
                    albumDisc.m_matchedTrack = t;
                    added.m_matchedTrack = t;
                    out.chosenIndex = n;
                }
                albumDisc.m_tracks.push_back({text, t});
            }
        }
    }
}

} // namespace

// ---- The thread and the requester's side. ----

CAlbumCoverThread::CAlbumCoverThread(win::HWND notify, std::function<CAlbumCoverServices()> services)
    : m_shared(std::make_shared<CShared>())
    , m_services(std::move(services))
    , m_notify(notify)
{
    // Sent along with the done message as a plain number; nothing here turns it back into a
    // pointer.
    m_shared->self = reinterpret_cast<std::uintptr_t>(this);
}

CAlbumCoverThread::~CAlbumCoverThread()
{
    {
        // Set under the lock, so the worker cannot miss it between testing its wait condition and
        // falling asleep.
        std::lock_guard lock(m_shared->lock);
        m_shared->quit = true;
        m_shared->pending.reset();
        if (m_shared->client)
            m_shared->client->Cancel();
    }
    m_shared->wake.notify_all();
    // A run still in a request after the wait is given up; it only touches the shared record.
    CThreadImpl::Stop(kStopWaitMs);
}

void CAlbumCoverThread::SetNotifyWindow(win::HWND notify)
{
    m_notify = notify;
}

void CAlbumCoverThread::SetOwnerValue(std::uint32_t value)
{
    m_owner = value;
}

void CAlbumCoverThread::SetSource(int source)
{
    m_source = source;
}

void CAlbumCoverThread::SetSong(int source, const CSong& song)
{
    SetSong(source, song.GetArtist(), song.GetTitle(), song.GetSongID());
}

void CAlbumCoverThread::SetSong(int source, const QString& artist, const QString& title, std::int32_t songId)
{
    // Like the other setters, this fills the requester's side only; the worker sees nothing of it
    // until Wake copies the members.
    m_source = source;
    m_artist = artist;
    m_title = title;
    m_songId = songId;
}

void CAlbumCoverThread::SetRequestFlags(int flags)
{
    m_flags = flags;
}

void CAlbumCoverThread::SetChosenIndex(int index)
{
    m_chosenIndex = index;
}

void CAlbumCoverThread::Wake()
{
    CJob job;
    job.source = m_source;
    job.artist = m_artist;
    job.title = m_title;
    job.songId = m_songId;
    job.flags = m_flags;
    job.chosenIndex = m_chosenIndex;
    job.owner = m_owner;
    job.notify = m_notify;
    // Called on the requester's thread and before the lock is taken, so a slow or locking callback
    // does not hold up the worker.
    job.services = m_services ? m_services() : CAlbumCoverServices();
    {
        std::lock_guard lock(m_shared->lock);
        // The answer is kept in the shared record, so later requests without kLyrics follow the
        // last one that had it.
        if (job.flags & kLyrics)
            m_shared->lyricsWanted = job.services.downloadLyrics;
        job.lyricsWanted = m_shared->lyricsWanted;
        // A search starts with an empty list; other jobs need the published results to choose
        // from.
        if (!(job.flags & (kSearchWithTracks | kSearchOnly)))
            job.results = m_shared->results;
        // The running job is given up and a waiting one overwritten: only the newest request
        // counts, and no queue builds up.
        if (m_shared->client)
            m_shared->client->Cancel();
        m_shared->pending = std::move(job);
    }
    m_shared->wake.notify_all();
    // The thread starts with the first request. A notify sent before it waits is not lost, because
    // the wait condition finds the pending job.
    if (!IsRunning())
        Start();
}

void CAlbumCoverThread::ResetWork()
{
    // Neither the lyrics nor a pending or running job is touched.
    std::lock_guard lock(m_shared->lock);
    m_shared->results.clear();
    m_shared->hasChosen = false;
    m_shared->chosenIndex = 0;
    m_shared->status = kChosen;
    m_shared->errorText.clear();
    m_flags = 0;
    m_chosenIndex = 0;
}

void CAlbumCoverThread::PutChosenResult(const AlbumInfo& info)
{
    std::lock_guard lock(m_shared->lock);
    // Publishes a result that needs no run: GetChosenResult returns it at once, and no message is
    // posted.
    m_shared->results = {info};
    m_shared->chosenIndex = 0;
    m_shared->hasChosen = true;
}

bool CAlbumCoverThread::SelectResult(int index)
{
    {
        std::lock_guard lock(m_shared->lock);
        if (index < 0 || std::size_t(index) >= m_shared->results.size())
            return false;
    }
    // The lock is released by now, as it must be: Wake takes the same mutex, which is not
    // recursive.
    m_flags = kChoose;
    m_chosenIndex = index;
    Wake();
    return true;
}

bool CAlbumCoverThread::NextResult()
{
    int next = 0;
    {
        std::lock_guard lock(m_shared->lock);
        if (m_shared->results.empty())
            return false;
        // Wraps around: with three results, index 2 is followed by 0.
        next = (m_shared->chosenIndex + 1) % int(m_shared->results.size());
    }
    return SelectResult(next);
}

int CAlbumCoverThread::Run()
{
    // A reference of the worker's own keeps the record alive if the destructor stops waiting
    // before the run ends.
    const std::shared_ptr<CShared> shared = m_shared;
    for (;;) {
        CJob job;
        // New for each job, because a cancelled client fails everything it is asked afterwards.
        CAlbumCoverINet client;
        {
            std::unique_lock lock(shared->lock);
            shared->wake.wait(lock, [&] { return shared->quit || shared->pending || StopRequested(); });
            if (shared->quit || StopRequested())
                return 0;
            job = std::move(*shared->pending);
            shared->pending.reset();
            shared->running = true;
            // Registered under the same lock that takes the job, so a Wake or Stop from now on
            // finds a client to cancel.
            shared->client = &client;
        }
        COutcome out;
        {
            std::lock_guard lock(shared->lock);
            // The run starts from the published state, so a job that only picks a picture or only
            // reads lyrics does not wipe out the rest.
            out.results = job.results;
            out.chosenIndex = job.chosenIndex;
            out.status = shared->status;
            out.errorText = shared->errorText;
            out.lyrics = shared->lyrics;
            out.lyricsFound = shared->lyricsFound;
            if (job.flags & kChoose)
                out.errorText.clear();
        }
        try {
            Fetch(job, out, client);
        } catch (...) {
            // An exception ends this job but not the thread, and the requester is told like after
            // any other failure.
            out.status = kInternalError;
            out.errorText = QStringLiteral("Internal Error");
        }
        bool post = false;
        {
            std::lock_guard lock(shared->lock);
            // Must be cleared before the round ends and destroys the client, or a later cancel
            // would follow a dangling pointer.
            shared->client = nullptr;
            shared->running = false;
            // `pending` is checked besides `cancelled` because a new request can arrive after
            // Fetch last looked; the old outcome must not be shown for the new song.
            if (!shared->quit && !shared->pending && !out.cancelled) {
                shared->results = std::move(out.results);
                shared->chosenIndex = out.chosenIndex;
                shared->hasChosen = out.hasChosen;
                shared->status = out.status;
                shared->errorText = out.errorText;
                shared->lyrics = out.lyrics;
                shared->lyricsFound = out.lyricsFound;
                shared->songId = job.songId;
                post = job.notify != nullptr;
            }
        }
        // Posted after the lock is released and the results are stored, so the receiver can call
        // the getters straight away.
        if (post)
            win::PostMessage(job.notify, UM_ALBUM_COVER_READY, win::WPARAM(job.owner), win::LPARAM(shared->self));
    }
}

// ---- What the requester reads. ----

std::vector<AlbumInfo> CAlbumCoverThread::GetResults() const
{
    std::lock_guard lock(m_shared->lock);
    return m_shared->results;
}

int CAlbumCoverThread::GetChosenIndex() const
{
    std::lock_guard lock(m_shared->lock);
    return m_shared->hasChosen ? m_shared->chosenIndex : -1;
}

QString CAlbumCoverThread::GetLyrics() const
{
    std::lock_guard lock(m_shared->lock);
    return m_shared->lyrics;
}

bool CAlbumCoverThread::HasLyrics() const
{
    std::lock_guard lock(m_shared->lock);
    return m_shared->lyricsFound;
}

bool CAlbumCoverThread::Request(const CAlbumCoverRequest& request)
{
    SetSong(request.source, request.artist, request.title, request.songId);
    m_flags = request.flags;
    Wake();
    return true;
}

bool CAlbumCoverThread::Choose(int index)
{
    return SelectResult(index);
}

void CAlbumCoverThread::Stop()
{
    std::lock_guard lock(m_shared->lock);
    // Drops the waiting job and cancels the running one, whose outcome is then neither published
    // nor announced. The thread itself lives on and waits for the next Wake; it is the base
    // class's Stop, called in the destructor, that ends it.
    m_shared->pending.reset();
    if (m_shared->client)
        m_shared->client->Cancel();
}

bool CAlbumCoverThread::IsBusy() const
{
    std::lock_guard lock(m_shared->lock);
    // A job still waiting to be taken counts as well, so there is no idle gap between Wake and the
    // start of the run.
    return m_shared->running || m_shared->pending.has_value();
}

int CAlbumCoverThread::GetStatus() const
{
    std::lock_guard lock(m_shared->lock);
    return m_shared->status;
}

std::int32_t CAlbumCoverThread::GetRequestSongId() const
{
    std::lock_guard lock(m_shared->lock);
    return m_shared->songId;
}

std::optional<CAlbumCoverResult> CAlbumCoverThread::GetChosenResult() const
{
    std::lock_guard lock(m_shared->lock);
    // The index is checked as well as the flag, so an empty list or a stale index gives no result
    // instead of a read past the end.
    if (!m_shared->hasChosen || m_shared->chosenIndex < 0 ||
        std::size_t(m_shared->chosenIndex) >= m_shared->results.size())
        return std::nullopt;
    const AlbumInfo& info = m_shared->results[std::size_t(m_shared->chosenIndex)];
    CAlbumCoverResult result;
    result.albumTitle = info.m_title;
    result.imageFile = info.m_localImageFile;
    // A negative value, meaning no matched track, is passed on as 0.
    result.trackNumber = std::max(info.m_matchedTrack, 0);
    result.discs = info.m_discs;
    return result;
}

int CAlbumCoverThread::GetResultCount() const
{
    std::lock_guard lock(m_shared->lock);
    return int(m_shared->results.size());
}

QString CAlbumCoverThread::GetErrorText() const
{
    std::lock_guard lock(m_shared->lock);
    return m_shared->errorText;
}

void InstallAlbumCoverThreads(std::function<CAlbumCoverServices()> services)
{
    // Each worker gets its own copy of the callback and calls it at each Wake, so a changed
    // setting can take effect with the next request.
    SetAlbumCoverWorkerFactory([services](win::HWND notify) -> std::unique_ptr<IAlbumCoverWorker> {
        return std::make_unique<CAlbumCoverThread>(notify, services);
    });
}
