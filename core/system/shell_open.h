// Opening things with the user's programs. Text from outside (station web sites, stream headers, panel links) must
// never start a program: only http(s) addresses go to the web browser, and only local files and folders of known
// document kinds (pictures, sound, video, text, HTML, PDF) go to the program the desktop opens them with. Nothing
// is ever executed.
#pragma once

#include <QtCore/QString>
#include <QtCore/QUrl>

#include "platform/win/win_types.h"

enum class EShellOpenKind { Refused, WebAddress, LocalFile };

struct CShellOpenTarget
{
    EShellOpenKind kind = EShellOpenKind::Refused;
    QUrl url;
    int errorCode = 0; // why it was refused (a system error code)
};

// Decides what ShellOpenEx would open for `file`; a relative path is taken below `directory`.
CShellOpenTarget ClassifyShellOpen(const QString& file, const QString& directory = QString());

// Opens `file` as ClassifyShellOpen decides, under the wait cursor. Parameters cannot be passed to a document's
// program and are not used; the show command, owner and mask are accepted for the callers' sake. Answers false
// (with errno set) when the target is refused or the desktop cannot open it.
bool ShellOpenEx(const QString& file, const QString& parameters = QString(), const QString& directory = QString(),
                 int showCommand = 1, win::HWND owner = nullptr, unsigned mask = 0);
