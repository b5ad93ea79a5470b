// Whether the maker's site offers a newer version than the running one: the update page is fetched, the version
// between "<version>" and "</version>" read and compared as major.minor.build with the running "2.24".
//
// A page that cannot be fetched, or that holds no version, is a failed check: it never reports "up to date".
// Nothing is downloaded or run; a newer version is only reported. CheckNow blocks on the network: call it off the
// user-interface thread.
#pragma once

#include <compare>

#include <QtCore/QString>

struct UpdateVersion
{
    int major = 0;
    int minor = 0;
    int build = 0;

    // "a.b.c": the first three parts as decimal numbers, a missing or non-numeric part 0.
    static UpdateVersion Parse(const QString& text);
    auto operator<=>(const UpdateVersion&) const = default;
};

class CUpdateCheck
{
public:
    enum class EResult { Failed, UpToDate, Newer };

    static constexpr char16_t kProductName[] = u"DulvoRadio";
    static constexpr char16_t kCurrentVersion[] = u"2.24";
    static constexpr char16_t kUpdatePath[] = u"/downloads.aspx?version=dulvoradio";
    static constexpr char16_t kWhatsNewPath[] = u"/dulvoradio_whatsnew.aspx";

    // The maker's site of the settings by default.
    explicit CUpdateCheck(QString makerSite = {});

    EResult CheckNow();
    EResult GetResult() const { return m_result; }
    QString GetLatestVersion() const { return m_latestVersion; }
    QString GetErrorText() const { return m_errorText; }
    QString GetUpdateUrl() const;
    QString GetWhatsNewUrl() const;
    QString GetMakerSite() const { return m_makerSite; }

private:
    QString m_makerSite;
    EResult m_result = EResult::Failed;
    QString m_latestVersion;
    QString m_errorText;
};
