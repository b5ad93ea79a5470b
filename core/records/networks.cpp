/*
 * Reads and writes the web-site list as text, leaving the format of a line to CNetwork, and gives
 * the sites their menu ids. Loading appends to the list and then renumbers all of it; a site added
 * in another way has no id until AssignMenuIds runs. Failures of both directions go to one
 * reporter shared by all lists, which SetFileErrorReporter replaces.
 */
#include "core/records/networks.h"

#include <cerrno>
#include <cstring>

#include <QtCore/QFile>
#include <QtCore/QSaveFile>

#include "core/lang/lang_manager.h"
#include "core/system/error_message.h"
#include "core/text/text_encoding.h"

namespace {

// The error box: what failed (in the user's language), the path, and the system's reason.
void ShowFileErrorBox(const char* langKey, const QString& path, int osError)
{
    ShowErrorMessageBox(osError, GetLangManager().GetString(QString::fromLatin1(langKey)) + u'\n' + path);
}

// The static is created on first use and holds the one reporter of the program.
CNetworks::CFileErrorReporter& FileErrorReporter()
{
    static CNetworks::CFileErrorReporter reporter = ShowFileErrorBox;
    return reporter;
}

void ReportFileError(const char* langKey, const QString& path, int osError)
{
    // A failure that left errno at 0, such as a short write, is reported as a general I/O error,
    // so the reporter always gets a reason.
    FileErrorReporter()(langKey, path, osError != 0 ? osError : EIO);
}

} // namespace

CNetwork* CNetworks::FindByUrl(const QString& url) const
{
    for (const auto& site : *this) {
        if (site->m_url == url)
            return site.get();
    }
    return nullptr;
}

// The range 2700 to 2800 has room for 101 sites. With 105 sites the answer is 101, and the last
// four keep the id they had, 0 for new ones.
int CNetworks::AssignMenuIds()
{
    int assigned = 0;
    std::uint32_t id = kFirstWebsiteMenuId;
    for (const auto& site : *this) {
        if (id > kLastWebsiteMenuId)
            break;
        site->m_menuId = id++;
        ++assigned;
    }
    return assigned;
}

bool CNetworks::SaveToFile(const QString& path) const
{
    QString text;
    for (const auto& site : *this)
        text += site->ToLine(true);
    const QByteArray bytes = text.toUtf8();
    // The list replaces the old file only once it is written completely.
    QSaveFile file(path);
    // Cleared so that an error left by an earlier call is not reported as the reason here.
    errno = 0;
    // The steps stop at the first failure; without a commit, QSaveFile drops its temporary file
    // and the old list stays.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        ReportFileError(kLangFailedSaveWebsites, path, errno);
        return false;
    }
    return true;
}

bool CNetworks::LoadFromFile(const QString& path)
{
    QFile file(path);
    errno = 0;
    if (!file.open(QIODevice::ReadOnly)) {
        ReportFileError(kLangFailedLoadWebsites, path, errno);
        return false;
    }
    const QByteArray bytes = file.readAll();
    const bool readError = file.error() != QFileDevice::NoError;
    // Taken at once, since decoding and adding sites below may change errno.
    const int osError = errno;
    // UTF-8 (with or without a byte-order mark), or Windows-1252 from an older file.
    QStringList lines = DecodeUnicodeOrAnsi(bytes).split(u'\n');
    // split() gives at least one piece, so last() is valid even for an empty file, which then adds
    // no site.
    if (lines.last().isEmpty())
        lines.removeLast(); // the line end of the last line starts no further line
    for (QString& line : lines) {
        if (line.endsWith(u'\r'))
            line.chop(1);
        auto site = std::make_unique<CNetwork>();
        site->FromLine(line);
        push_back(std::move(site));
    }
    AssignMenuIds();
    if (readError) {
        ReportFileError(kLangFailedLoadWebsites, path, osError);
        return false;
    }
    return true;
}

// Hands back the reporter in use so that the caller can restore it later. An empty function
// selects the error box again, so the stored reporter can be called without a test.
CNetworks::CFileErrorReporter CNetworks::SetFileErrorReporter(CFileErrorReporter reporter)
{
    CFileErrorReporter previous = std::move(FileErrorReporter());
    FileErrorReporter() = reporter ? std::move(reporter) : CFileErrorReporter(ShowFileErrorBox);
    return previous;
}
