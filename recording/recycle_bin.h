// Deleting recordings and their folders: into the user's trash (the freedesktop trash) when undo is allowed, for
// good only when the caller says so (after the person agreed to it). Where no trash can take the file (a file system
// without one), the file stays and the answer is false with a reason: a delete meant to be undoable never becomes a
// removal. The keyboard plays no part: a Shift held while a menu item is chosen decides nothing here.
#pragma once

#include <QtCore/QString>

// True when the file or folder is gone (to the trash or for good). `errorText`, when given, receives the reason
// of a failure.
bool DeleteToRecycleBin(const QString& path, bool allowUndo, QString* errorText = nullptr);
