// The addresses of the outside services the songs' covers, lyrics, the update check and the station directory use, each a setting with
// one default (https where the service offers it), kept as text values of the registry key
// "Software\WexlaSoft\WexlaRadioPro\Services". Tests and users point them elsewhere by setting the values; the
// catalogue's access key is a setting of the same key.
#pragma once

#include <QtCore/QString>

namespace media {

inline constexpr char16_t kServicesRegistryKey[] = u"Software\\WexlaSoft\\WexlaRadioPro\\Services";

struct CServiceSetting
{
    const char16_t* name;
    const char16_t* defaultValue;
};

// Sources 1 to 6 of the cover search: USA, United Kingdom, Germany, France, Japan, Canada.
inline constexpr CServiceSetting kCatalogueSites[6] = {
    {u"CoverCatalogueHostUS", u"https://ecs.amazonaws.com"}, {u"CoverCatalogueHostUK", u"https://ecs.amazonaws.co.uk"},
    {u"CoverCatalogueHostDE", u"https://ecs.amazonaws.de"},  {u"CoverCatalogueHostFR", u"https://ecs.amazonaws.fr"},
    {u"CoverCatalogueHostJP", u"https://ecs.amazonaws.jp"},  {u"CoverCatalogueHostCA", u"https://ecs.amazonaws.ca"},
};
inline constexpr CServiceSetting kCatalogueKey = {u"CoverCatalogueKey", u"4QHPK9TWMN2DLRJ5GUY6"};
inline constexpr CServiceSetting kImageSearchHost = {u"ImageSearchHost", u"https://images.google.com"};
inline constexpr CServiceSetting kImageThumbnailHost = {u"ImageThumbnailHost", u"https://tbn0.google.com"};
inline constexpr CServiceSetting kLyricsHost = {u"LyricsHost", u"https://lyricwiki.org"};
inline constexpr CServiceSetting kMakerSite = {u"MakerSite", u"https://www.wexlasoft.com"};
// The online station directory, the station logo store ("/images/logos/") and the top-ten page.
inline constexpr CServiceSetting kDirectoryHost = {u"DirectoryHost", u"https://www.wexlasoft.com"};
inline constexpr CServiceSetting kLogoStoreHost = {u"LogoStoreHost", u"https://www.wexlasoft.com"};
inline constexpr CServiceSetting kTopTenHost = {u"TopTenHost", u"https://www.wexlasoft.com"};
// The TV directory site: TV stations whose address lies there are offered unticked when stations are imported.
inline constexpr CServiceSetting kTVDirectoryHost = {u"TVDirectoryHost", u"https://tv.wexlasoft.com"};
// The user's e-mail address, by which the directory keeps the online favourites; none by default.
inline constexpr CServiceSetting kUserEmail = {u"UserEmail", u""};
// The sites the web-browser panel knows: the station-hosting site whose play links it turns into its relay's
// play lists, the web tuner whose play links it reads, and the other radio site whose pop-ups it trusts.
inline constexpr CServiceSetting kStationHostSite = {u"StationHostSite", u"https://www.live365.com"};
inline constexpr CServiceSetting kStationRelayHost = {u"StationRelayHost", u"https://www.live365.com"};
inline constexpr CServiceSetting kWebTunerHost = {u"WebTunerHost", u"https://www.windowsmedia.com"};
inline constexpr CServiceSetting kTrustedRadioSite = {u"TrustedRadioSite", u"https://www.shoutcast.com"};
// The LAME encoder's home page, which the encoders page's button opens.
inline constexpr CServiceSetting kLamePage = {u"LamePage", u"https://lame.sourceforge.io/"};
// The artist pages the song lists open ("/artist/<name>").
inline constexpr CServiceSetting kArtistInfoHost = {u"ArtistInfoHost", u"https://www.last.fm/music"};

// The stored value, or the default when none (or an empty one) is stored.
QString ServiceSetting(const CServiceSetting& setting);
// Stores a value; false when the store refuses it.
bool SetServiceSetting(const CServiceSetting& setting, const QString& value);

} // namespace media
