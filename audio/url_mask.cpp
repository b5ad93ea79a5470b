#include "audio/url_mask.h"

#include "audio/stream_constants.h"

QString MaskUrlPassword(const QString& url)
{
    const qsizetype scheme = url.indexOf(QLatin1String("://"));
    if (scheme < 0)
        return url;
    const qsizetype hostStart = scheme + 3;
    qsizetype authorityEnd = url.indexOf(u'/', hostStart);
    if (authorityEnd < 0)
        authorityEnd = url.size();
    const qsizetype at = url.lastIndexOf(u'@', authorityEnd - 1);
    if (at < hostStart)
        return url;
    const qsizetype colon = url.indexOf(u':', hostStart);
    if (colon < 0 || colon > at)
        return url;
    return url.left(colon + 1) + streams::kPasswordMask + url.mid(at);
}
