// Texts and boxes for system and file errors. Error codes are the system's (errno values); 0 stands for the
// calling thread's last error.
#pragma once

#include <QtCore/QString>

// The system's text for the code; 0 means the calling thread's last error.
QString GetSystemErrorText(int errorCode);

// With a prefix: the prefix, a line break, then the system's text; without one the system's text alone.
QString FormatErrorText(const QString& prefix, int errorCode);

// Like FormatErrorText, appended to `text`.
void FormatSystemError(QString& text, const QString& prefix, int errorCode);

// Shows FormatErrorText in a top-most error box without owner and with an empty caption; answers the box's result.
int ShowErrorMessageBox(int errorCode, const QString& prefix);
