// CAppSettings: picture folders, the packed picture files and the web-site list file.
#include <cerrno>

#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QSaveFile>

#include "core/settings/app_settings.h"
#include "core/system/error_message.h"
#include "core/settings/settings_report.h"

namespace {

// Turns a kind of picture into the folder that holds it, unpacks single icons and bitmaps from
// pack files into the temp folder, and keeps the list of web sites in step with its text file. An
// extraction goes from a public Extract method to ReadPackEntry, which fills the pack's index on
// first use and swaps the requested name for the path of the unpacked file. The site methods share
// m_networks and a loaded flag, which decides whether a save may replace an existing file.
constexpr char16_t kIconsPackFile[] = u"icons.rst";
constexpr char16_t kBitmapsPackFile[] = u"bitmaps.rst";
constexpr char16_t kWebsitesFileName[] = u"websites.txt";
// The most web sites the list holds.
constexpr int kMaxWebsites = 100;

// The first argument, a language key in other calls, stays empty because the text is already
// complete.
void ReportFileError(const QString& path, int errorCode)
{
    ReportSettingsError(QString(), FormatErrorText(path, errorCode));
}

int ErrnoOf(const QFile& file)
{
    // QFile keeps no errno; a file that is simply not there is the case worth telling apart.
    return file.error() == QFileDevice::OpenError && !file.exists() ? ENOENT : EIO;
}

} // namespace

// Kind 1 depends on the settings: for "/music/a.mp3" the result is "/music/", unless
// AutoSaveAlbumCoversFolder is 2 or no file is given; then the user's cover folder is used, or the
// default one while that is empty.
QString CAppSettings::GetImageFolder(int kind, const QString& file) const
{
    switch (kind) {
    case 1:
        if (!file.isEmpty() && GetAutoSaveAlbumCoversFolder() != 2)
            return QFileInfo(file).absolutePath() + u'/';
        if (const QString folder = GetCoverArtFolder(); !folder.isEmpty())
            return folder;
        return m_folders.GetDefaultCoverArtFolder();
    case 2: return m_folders.GetImagesFolder() + QStringLiteral("Logos/");
    case 3:
    case 4: return m_folders.GetFlagsFolder();
    case 6: return m_folders.GetImagesFolder() + QStringLiteral("Favicons/");
    default: return m_folders.GetImagesFolder();
    }
}

// With an empty subFolder the name stays as it came in, without a folder.
void CAppSettings::GetFlagFilePath(QString& fileName, const QString& subFolder) const
{
    if (!subFolder.isEmpty())
        fileName = m_folders.GetFlagsFolder() + subFolder + u'/' + fileName;
}

bool CAppSettings::ReadPackFile(const QString& folder, QString& name, const QString& packFileName, CPackIndex& index)
{
    name = name.toLower();
    const QString path = folder + packFileName;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        ReportFileError(path, ErrnoOf(file));
        return false;
    }
    return ReadPackEntry(file, name, path, index);
}

// True does not mean the picture was found: a name absent from the pack also gives true and leaves
// name without a path. Only a found entry turns name into a full path.
bool CAppSettings::ReadPackEntry(QFile& file, QString& name, const QString& packFilePath, CPackIndex& index)
{
    if (index.IsEmpty() && !index.Read(file)) {
        ReportFileError(packFilePath, EIO);
        return false;
    }
    const CPackEntry* entry = index.Find(name);
    if (entry == nullptr)
        return true;
    const QString target = m_folders.GetTempFolder() + entry->m_name;
    // An extracted file is used as it is: only the first request writes it.
    if (!QFileInfo::exists(target)) {
        QByteArray data;
        if (file.seek(static_cast<qint64>(entry->m_offset)))
            data = file.read(entry->m_length);
        // A failed seek leaves data empty, so for an entry with content this one test catches both
        // that and a short read.
        if (data.size() != static_cast<qsizetype>(entry->m_length)) {
            ReportFileError(packFilePath, EIO);
            return false;
        }
        // Written whole or not at all: a half-written file would be used from then on.
        QSaveFile out(target);
        if (!out.open(QIODevice::WriteOnly) || out.write(data) != data.size() || !out.commit()) {
            ReportFileError(target, EIO);
            return false;
        }
    }
    name = target;
    return true;
}

bool CAppSettings::ExtractPackedIcon(QString& name)
{
    EnsureFolders();
    return ReadPackFile(m_folders.GetFlagsFolder(), name, QString::fromUtf16(kIconsPackFile), m_iconsIndex);
}

bool CAppSettings::ExtractPackedBitmap(QString& name)
{
    EnsureFolders();
    return ReadPackFile(m_folders.GetFlagsFolder(), name, QString::fromUtf16(kBitmapsPackFile), m_bitmapsIndex);
}

bool CAppSettings::ExtractFlagIcons(const QStringList& countryCodes)
{
    EnsureFolders();
    const QString path = m_folders.GetFlagsFolder() + QString::fromUtf16(kIconsPackFile);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        ReportFileError(path, ErrnoOf(file));
        return false;
    }
    // One open file serves all codes, since each entry is reached by its absolute offset. "DE"
    // asks for "de.ico"; a code without an icon is passed over, while a read or write error ends
    // the loop.
    for (const QString& code : countryCodes) {
        QString name = code.toLower() + QStringLiteral(".ico");
        if (!ReadPackEntry(file, name, path, m_iconsIndex))
            return false;
    }
    return true;
}

QString CAppSettings::GetWebsitesFilePath() const
{
    return m_folders.GetDataFolder() + QString::fromUtf16(kWebsitesFileName);
}

// A missing file counts as success and gives an empty list, which SaveWebsites may then write.
bool CAppSettings::LoadWebsites()
{
    EnsureFolders();
    m_networks.clear();
    m_websitesLoaded = true;
    const QString path = GetWebsitesFilePath();
    return !QFileInfo::exists(path) || m_networks.LoadFromFile(path);
}

bool CAppSettings::SaveWebsites()
{
    EnsureFolders();
    const QString path = GetWebsitesFilePath();
    // A list that was never read must not replace the user's file.
    if (!m_websitesLoaded && QFileInfo::exists(path))
        return false;
    return m_networks.SaveToFile(path);
}

bool CAppSettings::AddWebsite(const QString& name, const QString& url, bool save)
{
    if (name.isEmpty() || url.isEmpty())
        return false;
    // Loading first lets the duplicate and limit checks see the stored sites, and keeps the save
    // from dropping them.
    if (!m_websitesLoaded)
        LoadWebsites();
    if (m_networks.FindByUrl(url) != nullptr)
        return false;
    // With 99 sites one more is accepted; with 100 the call is refused.
    if (static_cast<int>(m_networks.size()) >= kMaxWebsites) {
        ReportSettingsError(lk::L_MESS_MAXIMUM_WEBSITES, QString());
        return false;
    }
    m_networks.push_back(std::make_unique<CNetwork>(name, url, 1));
    m_networks.AssignMenuIds();
    if (save)
        SaveWebsites();
    return true;
}

// The site is matched by its address in memory, not by name or URL. Erasing destroys the object,
// so the caller's pointer must not be used afterwards.
bool CAppSettings::RemoveWebsite(const CNetwork* site, bool save)
{
    bool removed = false;
    for (auto it = m_networks.begin(); it != m_networks.end(); ++it) {
        if (it->get() == site) {
            m_networks.erase(it);
            removed = true;
            break;
        }
    }
    m_networks.AssignMenuIds();
    if (save)
        SaveWebsites();
    SetNetworkDeleted(true);
    return removed;
}

// The search finishes before anything is erased, because removing inside the loop would invalidate
// its iterator.
bool CAppSettings::RemoveWebsiteById(std::uint32_t menuId, bool save)
{
    const CNetwork* found = nullptr;
    for (const auto& site : m_networks) {
        if (site->m_menuId == menuId)
            found = site.get();
    }
    return found != nullptr && RemoveWebsite(found, save);
}
