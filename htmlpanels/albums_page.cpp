/*
 * Builds the album overview as one HTML string and hands it to the view. Each album yields a cover
 * cell and a title cell, which the page builder places in alternating table rows. Values from the
 * album are percent-encoded first where they go into a link, and HTML-escaped last, when they
 * enter the markup.
 */
#include "htmlpanels/albums_page.h"

#include <QtCore/QFileInfo>
#include <QtCore/QUrl>

#include "htmlpanels/html_panel_constants.h"
#include "media/album.h"
#include "uiframework/browser/html_text.h"
#include "uiframework/browser/ui_html_view.h"
#include "uiframework/ui_functions.h"

namespace albumspage {

namespace {

// Keeps "/" and ":" so that paths stay readable: "C:/My Music/a.jpg" becomes
// "C:/My%20Music/a.jpg". The result is pure ASCII, so the Latin-1 conversion loses nothing.
QString Encoded(const QString& text)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(text, "/:"));
}

// Falls back to the default skin's picture both when the album names no cover and when the named
// file no longer exists.
QString CoverSource(const CAlbum& album)
{
    const QString file = !album.m_cover.isEmpty() && QFileInfo::exists(album.m_cover)
        ? album.m_cover
        : GetSkinFolder(QString::fromUtf16(kDefaultSkinName)) + QStringLiteral("/RadioStation.png");
    return QUrl::fromLocalFile(file).toString();
}

QString CoverCell(const CAlbum& album)
{
    const QString text = AlbumText(album);
    // The number is filled in first, and both encoded texts go into one arg call. Chained calls
    // would take a "%20" from the artist for a place marker and replace it.
    const QString link =
        QStringLiteral("(%1)(%2)%3").arg(album.m_albumID).arg(Encoded(album.m_artist), Encoded(album.m_cover));
    // The link carries the encoded form and the id the plain one: album 7 by "A B" with cover
    // "/m/a.jpg" gives "(7)(A%20B)/m/a.jpg" and "(7)(A B)/m/a.jpg". All four values go in with a
    // single arg call, for the same reason as above.
    return QStringLiteral("<td><a href=\"%1\"><img style=\"border: 2px solid ; width: 120px; height: 120px;\" "
                          "alt=\"%2\" id=\"%3\" src=\"%4\"></a></td>")
        .arg(EscapeHtml(link), EscapeHtml(album.m_artist + QStringLiteral(" - ") + album.m_title), EscapeHtml(text),
             EscapeHtml(CoverSource(album)));
}

QString TitleCell(const CAlbum& album)
{
    return QStringLiteral("<td class=\"albumtitle\"><font color=\"0000FF\">%1</font><br>%2</br></td>")
        .arg(EscapeHtml(album.m_artist), EscapeHtml(album.m_title));
}

} // namespace

QString IndexLink(const QString& letter)
{
    return QString::fromUtf16(htmlpanels::kLinkMarker) + QStringLiteral("albums_") +
        (letter.isEmpty() ? QStringLiteral("all") : letter);
}

QString AlbumText(const CAlbum& album)
{
    return QStringLiteral("(%1)(%2)%3").arg(album.m_albumID).arg(album.m_artist, album.m_cover);
}

QString BuildAlbumsPageText(const std::vector<CAlbum>& albums)
{
    QString page =
        QStringLiteral("<!DOCTYPE html PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\">\n"
                       "<style>\n.imagetitle { font-family: Verdana, Arial, Helvetica, sans-serif; font-size: "
                       "10pt; color: #FFFFFF; }\n.albumtitle { font-family: Verdana, Arial, Helvetica, "
                       "sans-serif; font-size: 8pt; color: #000000; }\n</style>\n<html>\n<head>\n<meta "
                       "http-equiv=\"Content-Type\" content=\"text/html; charset=UTF-8\">\n<title>Albums</title>\n"
                       "</head>\n<body scroll=\"auto\" bgcolor=\"%1\">\n<center>\n")
            .arg(QString::number(0xFFFFFF, 16).toUpper());
    page += QStringLiteral("<span id=\"idImageTitle1\" class=\"imagetitle\"><a href=\"%1\">All Albums</a></span>\n")
                .arg(IndexLink(QString()));
    // Ids continue after the "All Albums" entry, which has number 1: A gets idImageTitle2 and Z,
    // with letter 25, gets idImageTitle27.
    for (int letter = 0; letter < 26; ++letter) {
        const QString text(QChar(u'A' + letter));
        page += QStringLiteral("<span id=\"idImageTitle%1\" class=\"imagetitle\"><a href=\"%2\">%3</a></span>\n")
                    .arg(letter + 2)
                    .arg(IndexLink(text), text);
    }
    page += QStringLiteral("</center>\n<table border=\"0\" cellpadding=\"2\" cellspacing=\"5\"><tbody>\n<tr>\n");
    // Ten albums give rows starting at 0, 4 and 8; the minimum cuts the last one to albums 8 and
    // 9. Both inner loops use the same range, so each title stands under its cover.
    for (size_t first = 0; first < albums.size(); first += kAlbumsPerRow) {
        const size_t end = std::min(albums.size(), first + kAlbumsPerRow);
        for (size_t i = first; i < end; ++i)
            page += CoverCell(albums[i]);
        // Closes the current row and opens the next, so a row is always open when cells are added.
        // The one left open at the end, or the sole row of an empty list, is closed by the page's
        // tail.
        page += QStringLiteral("</tr><tr>\n");
        for (size_t i = first; i < end; ++i)
            page += TitleCell(albums[i]);
        page += QStringLiteral("</tr><tr>\n");
    }
    page += QStringLiteral("</tr></tbody></table>\n</body></html>\n");
    return page;
}

} // namespace albumspage

bool BuildAlbumsPage(CUIHtmlView& view, const std::vector<CAlbum>& albums)
{
    return view.LoadHtml(albumspage::BuildAlbumsPageText(albums), QString::fromUtf16(albumspage::kFileName));
}
