#include "core/settings/storage_problems.h"

#include <mutex>
#include <vector>

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QSet>
#include <QtCore/QTemporaryFile>

#include "core/lang/lang_manager.h"
#include "core/settings/app_settings.h"
#include "core/system/user_prompts.h"
#include "platform/registry/reg_api.h"

namespace {

constexpr char L_MESS_DATA_FOLDERS_NOT_WRITABLE[] = "L_MESS_DATA_FOLDERS_NOT_WRITABLE";
constexpr char L_MESS_REGISTRY_SET_ASIDE[] = "L_MESS_REGISTRY_SET_ASIDE";
constexpr char L_MESS_REGISTRY_NOT_READ[] = "L_MESS_REGISTRY_NOT_READ";
constexpr char L_MESS_REGISTRY_NOT_WRITTEN[] = "L_MESS_REGISTRY_NOT_WRITTEN";

// Folders already told unwritable at start: a registry write failing there says nothing new.
std::mutex g_toldLock;
QSet<QString> g_toldFolders;

QString FolderOf(const QString& file)
{
    return QDir::cleanPath(QFileInfo(file).absolutePath());
}

QString RegistryProblemText(const win::RegFileProblem& problem)
{
    using EKind = win::RegFileProblem::EKind;
    switch (problem.kind) {
    case EKind::SetAside:
        return GetLangManager().GetString(L_MESS_REGISTRY_SET_ASIDE).arg(problem.path, problem.reason, problem.aside);
    case EKind::NotRead: return GetLangManager().GetString(L_MESS_REGISTRY_NOT_READ).arg(problem.path, problem.reason);
    case EKind::NotWritten: break;
    }
    return GetLangManager().GetString(L_MESS_REGISTRY_NOT_WRITTEN).arg(problem.path, problem.reason);
}

void TellRegistryProblem(const win::RegFileProblem& problem)
{
    if (problem.kind == win::RegFileProblem::EKind::NotWritten) {
        std::lock_guard lock(g_toldLock);
        if (g_toldFolders.contains(FolderOf(problem.path)))
            return;
    }
    const QString text = RegistryProblemText(problem);
    ShowUserMessageBox(QString(), text, EMessageBoxIcon::Warning);
}

} // namespace

QString FolderWriteProblem(const QString& folder)
{
    const QFileInfo info(folder);
    if (info.exists() && !info.isDir())
        return QStringLiteral("a file stands where the folder should be");
    if (!info.exists() && !QDir().mkpath(folder))
        return QStringLiteral("the folder cannot be made");
    // Made and removed at once: permission bits say nothing to the system's own user, nor of a read-only disk.
    QTemporaryFile probe(QDir(folder).filePath(QStringLiteral(".write-check-XXXXXX")));
    if (probe.open())
        return QString();
    return probe.errorString();
}

QString FileWriteProblem(const QString& file)
{
    if (!QFileInfo::exists(file))
        return QString();
    // Opened for writing and closed unchanged (no truncation, nothing written): the system answers as it would
    // the first write, for root too (an immutable file, a read-only disk).
    QFile probe(file);
    if (probe.open(QIODevice::ReadWrite | QIODevice::ExistingOnly))
        return QString();
    return probe.errorString();
}

namespace {

struct CUnwritable
{
    QString place; // a folder, or a database file in a folder that can be written
    QString problem;
    bool file = false;
};

std::vector<CUnwritable> UnwritablePlaces(const CAppSettings& settings)
{
    QStringList folders{QDir::cleanPath(settings.GetDataFolder())};
    QStringList databases;
    settings.GetDatabasePaths(databases);
    QStringList files = databases;
    files << win::RegistryFilePath();
    for (const QString& file : files)
        if (!file.isEmpty() && !folders.contains(FolderOf(file)))
            folders << FolderOf(file);
    std::vector<CUnwritable> unwritable;
    QStringList unwritableFolders;
    for (const QString& folder : folders)
        if (QString problem = FolderWriteProblem(folder); !problem.isEmpty()) {
            unwritable.push_back({folder, problem});
            unwritableFolders << folder;
        }
    // A database file is named on its own only where its folder is fine: otherwise the folder says it all.
    for (const QString& database : databases) {
        if (database.isEmpty() || unwritableFolders.contains(FolderOf(database)))
            continue;
        if (QString problem = FileWriteProblem(database); !problem.isEmpty())
            unwritable.push_back({QDir::cleanPath(QFileInfo(database).absoluteFilePath()), problem, true});
    }
    return unwritable;
}

} // namespace

void TellStorageProblems(const CAppSettings& settings)
{
    const std::vector<CUnwritable> unwritable = UnwritablePlaces(settings);
    if (!unwritable.empty()) {
        QString text = GetLangManager().GetString(L_MESS_DATA_FOLDERS_NOT_WRITABLE);
        {
            std::lock_guard lock(g_toldLock);
            for (const CUnwritable& found : unwritable) {
                if (!found.file)
                    g_toldFolders.insert(found.place);
                text += QStringLiteral("\n%1 (%2)").arg(QDir::toNativeSeparators(found.place), found.problem);
            }
        }
        ShowUserMessageBox(QString(), text, EMessageBoxIcon::Warning);
    }
    win::RegSetProblemHandler([](const win::RegFileProblem& problem) {
        // Met inside a registry call, perhaps on a worker or inside a dialog: told from the loop, after it.
        QCoreApplication* app = QCoreApplication::instance();
        if (!app)
            return;
        QMetaObject::invokeMethod(
            app, [problem] { TellRegistryProblem(problem); }, Qt::QueuedConnection);
    });
}

void StopTellingStorageProblems()
{
    win::RegSetProblemHandler({});
}
