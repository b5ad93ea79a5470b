// Fetches a cover picture named by a web address into a folder: for the tag writer to embed, and for the cover
// worker to show.
//
// Runs on the caller's thread with the cover client (media/album_cover_inet.h), which shows no boxes. A reply is
// kept only when it is at most media::kMaxCoverBytes long and Qt reads it as an image: a web page served under
// "cover.jpg" must not end up inside a music file or beside the covers.
#pragma once

#include <QtCore/QString>

class CAlbumCoverINet;

class CCoverFetch
{
public:
    // True for an "http://" or "https://" address, in any case.
    static bool IsWebAddress(const QString& location);
    // The lower-case extension after the last "." of the address's path when it names a picture kind we keep
    // ("jpg", "jpeg", "png", "gif", "bmp", "webp"); empty otherwise.
    static QString ImageExtension(const QString& url);
    // Downloads `url` to `target` and keeps the file only when it is a picture; false (and no file) otherwise, with
    // the reason in `error`.
    static bool DownloadImage(CAlbumCoverINet& client, const QString& url, const QString& target, QString* error);

    explicit CCoverFetch(QString cacheFolder);

    // The path of the fetched picture, or empty with the reason in GetErrorText.
    QString Fetch(const QString& url);
    QString GetErrorText() const { return m_errorText; }

private:
    QString m_cacheFolder;
    QString m_errorText;
};
