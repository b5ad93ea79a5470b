/*
 * Fetches the update page, cuts the version out of its text and compares it with the built-in one.
 * CheckNow sets the result, version and error text that the getters answer afterwards.
 */
#include "media/update_check.h"

#include <QtCore/QStringList>

#include "media/album_cover_inet.h"
#include "media/service_hosts.h"

UpdateVersion UpdateVersion::Parse(const QString& text)
{
    // Numbers are compared, not texts: "2.3" is older than "2.24", and "2.24" equals "2.24.0".
    const QStringList parts = text.trimmed().split(u'.');
    int values[3] = {0, 0, 0};
    for (int i = 0; i < 3 && i < parts.size(); ++i) {
        bool ok = false;
        const int value = parts[i].trimmed().toInt(&ok, 10);
        values[i] = ok ? value : 0;
    }
    return {values[0], values[1], values[2]};
}

CUpdateCheck::CUpdateCheck(QString makerSite)
    : m_makerSite(makerSite.isEmpty() ? media::ServiceSetting(media::kMakerSite) : std::move(makerSite))
{
    // The paths begin with a slash, so one at the end of the site is dropped.
    if (m_makerSite.endsWith(u'/'))
        m_makerSite.chop(1);
}

QString CUpdateCheck::GetUpdateUrl() const
{
    return m_makerSite + QString::fromUtf16(kUpdatePath);
}

QString CUpdateCheck::GetWhatsNewUrl() const
{
    return m_makerSite + QString::fromUtf16(kWhatsNewPath);
}

CUpdateCheck::EResult CUpdateCheck::CheckNow()
{
    // Cleared first, so a failed check does not show the answer of an earlier one.
    m_latestVersion.clear();
    m_errorText.clear();
    m_result = EResult::Failed;
    CAlbumCoverINet client;
    if (!client.GetPage(GetUpdateUrl())) {
        m_errorText = client.GetLastErrorText();
        return m_result;
    }
    const QString page = client.GetPageText();
    const QString open = QStringLiteral("<version>");
    const qsizetype start = page.indexOf(open);
    const qsizetype end = start < 0 ? -1 : page.indexOf(QStringLiteral("</version>"), start + open.size());
    if (end < 0) {
        m_errorText = QStringLiteral("The update page holds no version");
        return m_result;
    }
    m_latestVersion = page.mid(start + open.size(), end - start - open.size()).trimmed();
    const UpdateVersion latest = UpdateVersion::Parse(m_latestVersion);
    // 0.0.0 is what unreadable text parses to, so it counts as no version.
    if (latest == UpdateVersion()) {
        m_errorText = QStringLiteral("The update page holds no version");
        return m_result;
    }
    m_result = latest > UpdateVersion::Parse(QString::fromUtf16(kCurrentVersion)) ? EResult::Newer : EResult::UpToDate;
    return m_result;
}
