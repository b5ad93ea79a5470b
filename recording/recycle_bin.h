// Deleting recordings and their folders: into the user's trash (the freedesktop trash) when undo is allowed and
// Shift is not held, for good otherwise. Where no trash can take the file (a file system without one), the file
// stays and the answer is false with a reason: a delete meant to be undoable never becomes a silent removal.
// UI thread (the Shift key is read from the application's keyboard state).
#pragma once

#include <QtCore/QString>

// True when the file or folder is gone (to the trash or for good). `errorText`, when given, receives the reason
// of a failure.
bool DeleteToRecycleBin(const QString& path, bool allowUndo, QString* errorText = nullptr);
