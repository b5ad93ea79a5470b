// What the shell views do to files, with the rules every one of them keeps: nothing is overwritten (a rename,
// paste or drop onto a taken name is refused, new items take the next free name and are created exclusively), a
// file the program records into is neither renamed, moved nor trashed, a move across file systems removes the
// source only after the whole copy succeeded, and every refusal tells the person why in a box. UI thread.
#pragma once

#include <QtCore/QString>
#include <QtCore/QStringList>

namespace shellui {

// The text of a language key.
QString LangText(const char* key);

// Whether `name` may name an item of a folder: not empty, not "." or "..", no "/" and no control character (a NUL
// would cut the name the system sees, a line break splits every list it goes into).
bool IsAcceptableItemName(const QString& name);

// Renames the item at `path` to `newName` in the same folder. With `keepExtension` (the person does not see
// extensions) the old extension stays and `newName` replaces only the name. Answers the new path, empty when
// refused or failed (after the box).
QString RenameShellItem(const QString& path, const QString& newName, bool keepExtension);

// Moves the items to the trash, or with `forGood` deletes them after the person agreed. Items that stay are named
// in one box with their reasons. Answers the number of items gone.
int DeleteShellItems(const QStringList& paths, bool forGood);

// Opens a document with the desktop's program; a program or script is refused and the box says why.
bool OpenShellItem(const QString& path);

// Copies (DROPEFFECT_COPY), moves (DROPEFFECT_MOVE) or links (DROPEFFECT_LINK: symbolic links) the items into
// `folder`. Answers the number of items done; the ones refused are named in one box. The bytes of copies and of
// moves across file systems are copied on a worker, with a progress window and Cancel (shell_file_transfer.h);
// items a Cancel left undone are neither counted nor named.
int TransferShellItems(const QStringList& paths, const QString& folder, unsigned effect);

// Creates "New File" (or a folder) in `folder` under the first free name of "base", "base2", "base3"... Answers
// the new path, empty (with `error` set) on failure.
QString CreateNewShellItem(const QString& folder, const QString& base, bool isFolder, QString* error = nullptr);

// The drop effect that the keys choose: Ctrl+Shift link, Ctrl copy, Shift move, none every effect.
unsigned DropEffectForKeys(bool control, bool shift);

// The effect a drop of `paths` onto `folder` takes from the offered effects: link or copy as chosen, else a
// move on one file system and a copy across them.
unsigned ChooseDropEffect(const QStringList& paths, const QString& folder, unsigned offered);

} // namespace shellui
