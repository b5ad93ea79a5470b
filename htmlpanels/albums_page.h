// The album overview page: an index line (all albums, then A to Z) and the albums' covers four to a row, each row
// of covers followed by a row of their artists and titles. Album texts are outside text: escaped in the page,
// percent-encoded in the links. The index links are pseudo-addresses the album view compares; they are never
// fetched.
#pragma once

#include <vector>

#include <QtCore/QString>

class CAlbum;
class CUIHtmlView;

namespace albumspage {

inline constexpr char16_t kFileName[] = u"kv_albums.html";
inline constexpr int kAlbumsPerRow = 4;

// The link of the index entry: "" for all albums, else the letter.
QString IndexLink(const QString& letter);
// What a cover's link and id carry: "(number)(artist)cover".
QString AlbumText(const CAlbum& album);
QString BuildAlbumsPageText(const std::vector<CAlbum>& albums);

} // namespace albumspage

// Writes the overview of `albums` into the view (as "kv_albums.html"); false when the view cannot show it.
bool BuildAlbumsPage(CUIHtmlView& view, const std::vector<CAlbum>& albums);
