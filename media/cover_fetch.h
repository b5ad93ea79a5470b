// Fetches a cover picture named by a web address into a cache folder, for the tag writer to embed.
//
// Runs on the caller's thread with an HTTP client of its own that shows no boxes. A reply is kept only when it is
// at most media::kMaxCoverBytes long and Qt reads it as an image: a web page served under "cover.jpg" must not end
// up inside a music file.
#pragma once

#include <QtCore/QString>

class CCoverFetch
{
public:
    // True for an "http://" or "https://" address, in any case.
    static bool IsWebAddress(const QString& location);

    explicit CCoverFetch(QString cacheFolder);

    // The path of the fetched picture, or empty with the reason in GetErrorText.
    QString Fetch(const QString& url);
    QString GetErrorText() const { return m_errorText; }

private:
    QString m_cacheFolder;
    QString m_errorText;
};
