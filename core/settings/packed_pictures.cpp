#include "core/settings/packed_pictures.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QtCore/QFile>
#include <QtCore/QFileInfo>

#include "core/settings/app_folders.h"
#include "core/settings/settings_report.h"
#include "core/system/error_message.h"
#include "core/system/program_temp_folder.h"

namespace {

constexpr char16_t kIconsPackFile[] = u"icons.rst";
constexpr char16_t kBitmapsPackFile[] = u"bitmaps.rst";

void ReportFileError(const QString& path, int errorCode)
{
    ReportSettingsError(QString(), FormatErrorText(path, errorCode));
}

// Opens a packed file for reading. QFile keeps no errno, so the file is opened here to tell the person the real
// reason (missing, not a folder on the way, a folder in its place...).
bool OpenForReading(const QString& path, QFile& file, int* errorCode)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        *errorCode = errno;
        return false;
    }
    struct stat status = {};
    if (::fstat(fd, &status) != 0 || S_ISDIR(status.st_mode)) {
        *errorCode = S_ISDIR(status.st_mode) ? EISDIR : errno;
        ::close(fd);
        return false;
    }
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        *errorCode = EIO;
        ::close(fd);
        return false;
    }
    return true;
}

} // namespace

CPackedPictures::CPackedPictures(const CAppFolders& folders)
    : m_folders(folders)
{
}

bool CPackedPictures::ExtractPackedIcon(QString& name)
{
    return ReadPackFile(m_folders.GetFlagsFolder(), name, QString::fromUtf16(kIconsPackFile), m_iconsIndex);
}

bool CPackedPictures::ExtractPackedBitmap(QString& name)
{
    return ReadPackFile(m_folders.GetFlagsFolder(), name, QString::fromUtf16(kBitmapsPackFile), m_bitmapsIndex);
}

bool CPackedPictures::ExtractFlagIcons(const QStringList& countryCodes)
{
    const QString path = m_folders.GetFlagsFolder() + QString::fromUtf16(kIconsPackFile);
    QFile file;
    if (int errorCode = 0; !OpenForReading(path, file, &errorCode)) {
        ReportFileError(path, errorCode);
        return false;
    }
    // The temporary folder is made and checked once for all the flags, not once a flag.
    const QString folder = m_folders.GetTempFolder();
    for (const QString& code : countryCodes) {
        QString name = code.toLower() + QStringLiteral(".ico");
        if (!ExtractEntry(file, name, path, m_iconsIndex, folder))
            return false;
    }
    return true;
}

bool CPackedPictures::ReadPackFile(const QString& folder, QString& name, const QString& packFileName, CPackIndex& index)
{
    name = name.toLower();
    const QString path = folder + packFileName;
    QFile file;
    if (int errorCode = 0; !OpenForReading(path, file, &errorCode)) {
        ReportFileError(path, errorCode);
        return false;
    }
    return ReadPackEntry(file, name, path, index);
}

bool CPackedPictures::ReadPackEntry(QFile& file, QString& name, const QString& packFilePath, CPackIndex& index)
{
    return ExtractEntry(file, name, packFilePath, index, m_folders.GetTempFolder());
}

bool CPackedPictures::ExtractEntry(QFile& file, QString& name, const QString& packFilePath, CPackIndex& index,
                                   const QString& folder)
{
    if (index.IsEmpty() && !index.Read(file)) {
        ReportFileError(packFilePath, EIO);
        return false;
    }
    const CPackEntry* entry = index.Find(name);
    if (entry == nullptr)
        return true;
    const QString target = folder + entry->m_name;
    // An extracted file is used as it is: only the first request writes it. A link at the name is no extracted
    // file: it is replaced, never written through.
    const QFileInfo extracted(target);
    if (!extracted.exists() || extracted.isSymLink()) {
        QByteArray data;
        if (file.seek(static_cast<qint64>(entry->m_offset)))
            data = file.read(entry->m_length);
        if (data.size() != static_cast<qsizetype>(entry->m_length)) {
            ReportFileError(packFilePath, EIO);
            return false;
        }
        // Written whole or not at all: a half-written file would be used from then on.
        QString error;
        if (!WriteFileInPlace(target, data, &error)) {
            ReportSettingsError(QString(), error);
            return false;
        }
    }
    name = target;
    return true;
}
