/*
 * Decides whether a text may be opened and, if so, hands it to the desktop as a URL.
 * ClassifyShellOpen sorts it into a web address, a local file or folder, or a refusal with an
 * error code; ShellOpenEx acts on that result and reports failure through errno. For files the
 * MIME type decides, with program kinds ruled out before the permitted kinds are looked at.
 */
#include "core/system/shell_open.h"

#include <cerrno>

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QMimeDatabase>
#include <QtGui/QDesktopServices>

#include "core/system/wait_cursor.h"

namespace {

// Ancestors count too, so a type derived from a refused program kind is refused with it.
bool Inherits(const QMimeType& type, const char* name)
{
    return type.name() == QLatin1String(name) || type.allAncestors().contains(QLatin1String(name));
}

// Document kinds the desktop may open. Scripts and programs are refused even where they also count as text.
bool IsOpenableDocument(const QMimeType& type)
{
    for (const char* program : {"application/x-executable", "application/x-sharedlib", "application/x-desktop",
                                "application/x-shellscript", "application/x-ms-dos-executable",
                                "application/x-msdownload", "application/x-msi", "application/x-pie-executable"})
        if (Inherits(type, program))
            return false;
    const QString name = type.name();
    for (const char* media : {"image/", "audio/", "video/"})
        if (name.startsWith(QLatin1String(media)))
            return true;
    // Compared by exact name, unlike the refusals above: text/markdown does not pass merely
    // because it descends from text/plain.
    for (const char* document : {"text/plain", "text/html", "application/xhtml+xml", "application/pdf",
                                 "application/xml", "text/csv", "application/json"})
        if (name == QLatin1String(document))
            return true;
    return false;
}

bool IsWebAddress(const QString& text)
{
    return text.startsWith(QLatin1String("http://"), Qt::CaseInsensitive) ||
        text.startsWith(QLatin1String("https://"), Qt::CaseInsensitive);
}

} // namespace

CShellOpenTarget ClassifyShellOpen(const QString& file, const QString& directory)
{
    CShellOpenTarget target;
    const QString text = file.trimmed();
    if (IsWebAddress(text)) {
        const QUrl url(text, QUrl::TolerantMode);
        if (url.isValid() && !url.host().isEmpty()) {
            target.kind = EShellOpenKind::WebAddress;
            target.url = url;
        } else {
            target.errorCode = EINVAL;
        }
        return target;
    }
    QString path = text;
    // A colon past index 1 with no slash before it marks a foreign scheme: "mailto:a" (colon at 6)
    // is refused, while "a/b:c" and "C:x" go on as paths.
    if (text.startsWith(QLatin1String("file:"), Qt::CaseInsensitive)) {
        path = QUrl(text).toLocalFile();
    } else if (const qsizetype colon = text.indexOf(u':'); colon > 1 && !text.left(colon).contains(u'/')) {
        target.errorCode = EACCES; // another scheme (mailto:, javascript:, a program's own...)
        return target;
    }
    if (path.isEmpty()) {
        target.errorCode = ENOENT;
        return target;
    }
    // An absolute path ignores the directory. exists() follows links, so a link to nothing is
    // ENOENT.
    const QFileInfo info(directory.isEmpty() ? QDir::current() : QDir(directory), path);
    if (!info.exists()) {
        target.errorCode = ENOENT;
        return target;
    }
    // Folders need no type check.
    if (!info.isDir() && !IsOpenableDocument(QMimeDatabase().mimeTypeForFile(info))) {
        target.errorCode = EACCES;
        return target;
    }
    target.kind = EShellOpenKind::LocalFile;
    // Made absolute so that the opening program's current folder does not matter.
    target.url = QUrl::fromLocalFile(info.absoluteFilePath());
    return target;
}

bool ShellOpenEx(const QString& file, const QString&, const QString& directory, int, win::HWND, unsigned)
{
    CWaitCursor wait;
    const CShellOpenTarget target = ClassifyShellOpen(file, directory);
    if (target.kind == EShellOpenKind::Refused) {
        errno = target.errorCode;
        return false;
    }
    if (!QDesktopServices::openUrl(target.url)) {
        // openUrl tells only success or failure, so this one code stands for any failed hand-over.
        errno = ENOEXEC;
        return false;
    }
    return true;
}
