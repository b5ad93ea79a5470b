/*
 * Writes one base address into the service settings listed here, so that requests to them go to a
 * local server. Thumbnails and artist pages get a path of their own below it.
 */
#include "tests/support/local_service_hosts.h"

#include "media/service_hosts.h"
#include "tests/support/local_http_server.h"

namespace kvtest {

bool PointServiceHostsAt(const QString& base)
{
    bool ok = true;
    // The call stands before "&& ok", so one failed setting does not keep the rest from being
    // written.
    for (const media::CServiceSetting& site : media::kCatalogueSites)
        ok = media::SetServiceSetting(site, base) && ok;
    for (const media::CServiceSetting& host : {media::kImageSearchHost, media::kLyricsHost, media::kMakerSite,
                                               media::kDirectoryHost, media::kLogoStoreHost, media::kTopTenHost})
        ok = media::SetServiceSetting(host, base) && ok;
    ok = media::SetServiceSetting(media::kImageThumbnailHost, base + QStringLiteral("/thumbs")) && ok;
    ok = media::SetServiceSetting(media::kArtistInfoHost, base + QStringLiteral("/music")) && ok;
    return ok;
}

bool PointServiceHostsAt(const CLocalHttpServer& server)
{
    return PointServiceHostsAt(server.Url(QString()));
}

} // namespace kvtest
