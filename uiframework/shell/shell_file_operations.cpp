/*
 * Renames, deletes, opens, transfers and creates items for the shell views and tells the user what
 * was refused. Names already taken are checked for first, and renaming and creating also guard
 * against a target that appears after the check. Deleting and transferring go on past a refused
 * item, gather the reasons into one message at the end and return the number of items done. A
 * transfer makes links and plain moves at once and leaves copies and moves across file systems to
 * CShellFileTransfer.
 */
#include "uiframework/shell/shell_file_operations.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>

#include <QtCore/QDir>
#include <QtCore/QDirIterator>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QStorageInfo>

#include "core/lang/lang_manager.h"
#include "core/system/file_paths.h"
#include "core/system/shell_open.h"
#include "core/system/user_prompts.h"
#include "core/text/printf_text.h"
#include "platform/shell/shell_types.h"
#include "recording/recording_files.h"
#include "recording/recycle_bin.h"
#include "uiframework/shell/shell_constants.h"
#include "uiframework/shell/shell_file_transfer.h"

namespace shellui {

namespace {

bool Exists(const QString& path)
{
    // exists() follows links and is false for a dangling one, yet such a link still occupies the
    // name.
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

QString JoinPath(const QString& folder, const QString& name)
{
    // The root already ends in a slash: "/" and "a" give "/a", not "//a".
    return folder.endsWith(u'/') ? folder + name : folder + u'/' + name;
}

void Tell(const char* key, std::initializer_list<QString> values, EMessageBoxIcon icon = EMessageBoxIcon::Warning)
{
    ShowUserMessageBox(QString(), FormatPrintfText(LangText(key), values), icon);
}

// rename(2) that never replaces an existing target; where the file system cannot promise that, the check just
// before is all there is.
bool RenameNoReplace(const QString& from, const QString& to, int* error)
{
    const QByteArray source = QFile::encodeName(from);
    const QByteArray target = QFile::encodeName(to);
    if (::renameat2(AT_FDCWD, source.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE) == 0)
        return true;
    *error = errno;
    // EINVAL means the file system does not support the flag, ENOSYS that the kernel lacks the
    // call. Any other error is final and goes to the caller, which needs EXDEV to switch a move to
    // copying.
    if (*error != EINVAL && *error != ENOSYS)
        return false;
    // Plain rename silently replaces an existing file, hence this look first.
    if (Exists(to)) {
        *error = EEXIST;
        return false;
    }
    if (std::rename(source.constData(), target.constData()) == 0)
        return true;
    *error = errno;
    return false;
}

bool SameFileSystem(const QString& a, const QString& b)
{
    struct stat first
    {
    };
    struct stat second
    {
    };
    // The item is examined with lstat because moving a link moves the link itself; the folder with
    // stat because items land where it leads. If either call fails, the answer is false.
    return ::lstat(QFile::encodeName(a).constData(), &first) == 0 &&
        ::stat(QFile::encodeName(b).constData(), &second) == 0 && first.st_dev == second.st_dev;
}

QString ErrorText(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

} // namespace

QString LangText(const char* key)
{
    return GetLangManager().GetString(QString::fromLatin1(key));
}

bool IsAcceptableItemName(const QString& name)
{
    return !name.isEmpty() && !name.contains(u'/') && name != u"." && name != u".." && !HasControlCharacters(name);
}

// Answers the new full path, or an empty string once the user has been told why not.
QString RenameShellItem(const QString& path, const QString& newName, bool keepExtension)
{
    const QFileInfo old(path);
    QString name = newName.trimmed();
    // The new name is expected without its extension, and only the last suffix is put back:
    // "a.tar.gz" renamed to "b" becomes "b.gz".
    if (keepExtension && !old.isDir() && !old.suffix().isEmpty())
        name += u'.' + old.suffix();
    if (!IsAcceptableItemName(name)) {
        Tell(L_MESS_SHELL_BAD_NAME, {ShowControlCharacters(newName)});
        return {};
    }
    const QString target = JoinPath(old.absolutePath(), name);
    // An unchanged name counts as success; further down, the item itself would be found and
    // reported as a name already taken.
    if (target == old.absoluteFilePath())
        return target;
    if (IsRecordingIntoPath(path)) {
        Tell(L_MESS_SHELL_FILE_RECORDING, {old.fileName()});
        return {};
    }
    int error = 0;
    if (Exists(target)) {
        Tell(L_MESS_SHELL_NAME_TAKEN, {name});
        return {};
    }
    if (!RenameNoReplace(path, target, &error)) {
        // The name can be taken between the check and the rename, so this error gets the same
        // message as the check.
        if (error == EEXIST)
            Tell(L_MESS_SHELL_NAME_TAKEN, {name});
        else
            Tell(L_MESS_SHELL_RENAME_FAILED, {old.fileName(), ErrorText(error)});
        return {};
    }
    return target;
}

int DeleteShellItems(const QStringList& paths, bool forGood)
{
    if (paths.isEmpty())
        return 0;
    QStringList refused;
    QStringList names;
    for (const QString& path : paths)
        names.append(QFileInfo(path).fileName());
    // Only deleting for good asks. Any answer but Yes returns 0 with nothing touched.
    if (forGood &&
        AskUser(QString(), FormatPrintfText(LangText(L_MESS_SHELL_DELETE_FOR_GOOD), {names.join(QStringLiteral(", "))}),
                EQuestionButtons::YesNo) != kAnswerYes)
        return 0;
    int done = 0;
    for (const QString& path : paths) {
        const QString name = QFileInfo(path).fileName();
        // A refused item is noted and the loop goes on with the others.
        if (IsRecordingIntoPath(path)) {
            refused.append(FormatPrintfText(LangText(L_MESS_SHELL_FILE_RECORDING), {name}));
            continue;
        }
        QString why;
        if (DeleteToRecycleBin(path, !forGood, &why))
            ++done;
        else
            refused.append(FormatPrintfText(LangText(L_MESS_SHELL_DELETE_FAILED), {name, why}));
    }
    if (!refused.isEmpty())
        ShowUserMessageBox(QString(), refused.join(u'\n'), EMessageBoxIcon::Warning);
    return done;
}

bool OpenShellItem(const QString& path)
{
    const QString name = QFileInfo(path).fileName();
    // A refused kind gets its own message, and no attempt to open it is made.
    if (ClassifyShellOpen(path).kind == EShellOpenKind::Refused) {
        Tell(L_MESS_SHELL_OPEN_REFUSED, {name});
        return false;
    }
    if (!ShellOpenEx(path)) {
        Tell(L_MESS_SHELL_OPEN_FAILED, {name});
        return false;
    }
    return true;
}

int TransferShellItems(const QStringList& paths, const QString& folder, unsigned effect)
{
    QStringList refused;
    int done = 0;
    // The copies, and the moves across file systems, go to the worker once every item was looked at.
    std::vector<CShellFileTransfer::CJob> jobs;
    for (const QString& path : paths) {
        const QFileInfo source(path);
        const QString name = source.fileName();
        const QString target = JoinPath(folder, name);
        // An item that has vanished is passed over, neither counted nor reported.
        if (!Exists(path))
            continue;
        // Without this a move into the item's own folder would be reported as a name already
        // taken. A copy there does get that message.
        if (effect == shell::DROPEFFECT_MOVE && QDir::cleanPath(source.absolutePath()) == QDir::cleanPath(folder))
            continue; // already there
        if (Exists(target)) {
            refused.append(FormatPrintfText(LangText(L_MESS_SHELL_NAME_TAKEN), {name}));
            continue;
        }
        // A folder cannot go into itself or below. The added slashes keep siblings apart: "/a/b"
        // into "/a/b/c" is refused, into "/a/bc" it is not.
        if (source.isDir() && (QDir::cleanPath(folder) + u'/').startsWith(QDir::cleanPath(path) + u'/')) {
            refused.append(FormatPrintfText(LangText(L_MESS_SHELL_COPY_FAILED), {name, ErrorText(EINVAL)}));
            continue;
        }
        bool ok = false;
        int error = 0;
        // The link holds the absolute path, so it resolves from any folder. No error number is set
        // here, so a failure is reported as EIO.
        if (effect == shell::DROPEFFECT_LINK) {
            ok = QFile::link(source.absoluteFilePath(), target);
        } else if (effect == shell::DROPEFFECT_MOVE) {
            // Only a move takes the source away, so copies and links skip this check.
            if (IsRecordingIntoPath(path)) {
                refused.append(FormatPrintfText(LangText(L_MESS_SHELL_FILE_RECORDING), {name}));
                continue;
            }
            ok = RenameNoReplace(path, target, &error);
            if (!ok && error == EXDEV) {
                // Across file systems: copied on the worker, the source removed once the whole copy is there.
                jobs.push_back({path, target, true});
                continue;
            }
        } else {
            // Everything that is not exactly link or move is copied, a combination of flags
            // included; false keeps the source.
            jobs.push_back({path, target, false});
            continue;
        }
        if (ok)
            ++done;
        else
            refused.append(
                FormatPrintfText(LangText(L_MESS_SHELL_COPY_FAILED), {name, ErrorText(error ? error : EIO)}));
    }
    if (!jobs.empty()) {
        CShellFileTransfer transfer(jobs);
        // Read by index below, so result i has to belong to job i.
        const std::vector<CShellFileTransfer::CResult> results = transfer.Run();
        for (std::size_t i = 0; i < jobs.size(); ++i) {
            const CShellFileTransfer::CResult& result = results[i];
            const QString name = QFileInfo(jobs[i].source).fileName();
            // A cancelled job is neither counted nor, unless its error is EEXIST, reported.
            if (result.done)
                ++done;
            else if (result.error == EEXIST)
                refused.append(FormatPrintfText(LangText(L_MESS_SHELL_NAME_TAKEN), {name}));
            else if (!result.cancelled)
                refused.append(FormatPrintfText(LangText(L_MESS_SHELL_COPY_FAILED), {name, ErrorText(result.error)}));
        }
    }
    if (!refused.isEmpty())
        ShowUserMessageBox(QString(), refused.join(u'\n'), EMessageBoxIcon::Warning);
    return done;
}

QString CreateNewShellItem(const QString& folder, const QString& base, bool isFolder, QString* error)
{
    // The names tried are base, base2, base3 and so on up to base9999.
    for (int n = 1; n < 10000; ++n) {
        const QString name = n == 1 ? base : base + QString::number(n);
        const QString path = JoinPath(folder, name);
        if (Exists(path))
            continue;
        int failure = 0;
        if (isFolder) {
            // mkdir fails with EEXIST on a taken name, so it is as exclusive as the open below.
            // The umask narrows both modes.
            if (::mkdir(QFile::encodeName(path).constData(), 0777) == 0)
                return path;
            failure = errno;
        } else {
            // Exclusive: a file made by someone else meanwhile is never truncated; the next name is tried.
            const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            if (fd >= 0) {
                ::close(fd);
                return path;
            }
            failure = errno;
        }
        // Only a taken name is worth another try; an error such as a missing permission would come
        // back for each name.
        if (failure != EEXIST) {
            if (error)
                *error = ErrorText(failure);
            return {};
        }
    }
    if (error)
        *error = ErrorText(EEXIST);
    return {};
}

unsigned DropEffectForKeys(bool control, bool shift)
{
    // Both keys are tested first, since either single test would match them too.
    if (control && shift)
        return shell::DROPEFFECT_LINK;
    if (control)
        return shell::DROPEFFECT_COPY;
    if (shift)
        return shell::DROPEFFECT_MOVE;
    // With no key held all three effects are offered, which leaves the decision to
    // ChooseDropEffect.
    return shell::DROPEFFECT_COPY | shell::DROPEFFECT_MOVE | shell::DROPEFFECT_LINK;
}

unsigned ChooseDropEffect(const QStringList& paths, const QString& folder, unsigned offered)
{
    // A single effect is already a decision and is returned without looking at the file systems.
    if (offered == shell::DROPEFFECT_LINK || offered == shell::DROPEFFECT_COPY || offered == shell::DROPEFFECT_MOVE)
        return offered;
    // One item on another file system is enough to rule out the move: with all three effects
    // offered, the whole drop becomes a copy.
    const bool oneFileSystem =
        std::all_of(paths.begin(), paths.end(), [&](const QString& path) { return SameFileSystem(path, folder); });
    if (oneFileSystem && (offered & shell::DROPEFFECT_MOVE))
        return shell::DROPEFFECT_MOVE;
    if (offered & shell::DROPEFFECT_COPY)
        return shell::DROPEFFECT_COPY;
    // With neither move nor copy chosen, this gives link if it was offered, otherwise 0.
    return offered & shell::DROPEFFECT_LINK;
}

} // namespace shellui
