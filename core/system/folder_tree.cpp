/*
 * Walks and deletes whole folder trees with std::filesystem, using the calls that fill an error
 * code instead of throwing. QString paths are converted on the way in and back on the way out, and
 * every system failure goes through Failed, which writes the text and answers false.
 */
#include "core/system/folder_tree.h"

#include <filesystem>
#include <system_error>

#include <QtCore/QFile>

#include "core/system/disk_object.h"

namespace fs = std::filesystem;

namespace {

constexpr char kInternalError[] = "CDiskObject internal error";

fs::path ToPath(const QString& path)
{
    return fs::path(QFile::encodeName(path).toStdString());
}

QString FromPath(const fs::path& path)
{
    return QFile::decodeName(QByteArray::fromStdString(path.string()));
}

bool Failed(QString& error, const std::error_code& code, const QString& path)
{
    error = CDiskObject::SystemErrorText(code.value(), path);
    return false;
}

} // namespace

bool EnumerateSubfolders(QString& error, const QString& folder, QStringList& folders)
{
    error.clear();
    std::error_code code;
    // Without options the iterator does not enter linked folders, and a folder it may not read is
    // an error, not skipped.
    fs::recursive_directory_iterator it(ToPath(folder), code);
    if (code)
        return Failed(error, code, folder);
    for (const fs::recursive_directory_iterator end; it != end; it.increment(code)) {
        if (code)
            return Failed(error, code, folder);
        // The entry's own kind: a link to a folder is not a folder here, and the walk does not enter it.
        if (it->is_directory(code) && !it->is_symlink(code))
            folders.append(FromPath(it->path()));
    }
    // A failed increment turns the iterator into the end one, so the loop just stops and the error
    // shows only here. Without this check a listing cut short would pass as complete.
    if (code)
        return Failed(error, code, folder);
    return true;
}

bool DeleteFolderTree(QString& error, const QString& folder)
{
    error.clear();
    if (folder.isEmpty()) {
        error = QString::fromLatin1(kInternalError);
        return false;
    }
    const fs::path root = ToPath(folder);
    std::error_code code;
    // remove_all counts a missing path as nothing to remove, without an error, and would delete a
    // plain file. Checking the root first makes both cases fail.
    const fs::file_status status = fs::symlink_status(root, code);
    if (code)
        return Failed(error, code, folder);
    if (!fs::is_directory(status))
        return Failed(error, std::make_error_code(std::errc::not_a_directory), folder);
    // remove_all goes depth first and removes links as links.
    fs::remove_all(root, code);
    if (code)
        return Failed(error, code, folder);
    return true;
}
