// A program for tests of command lines that other programs (cron, a shell) start: it records the arguments it
// gets, unchanged, beside itself. Written as a /bin/sh script, so it needs nothing but the shell.
#pragma once

#include <QtCore/QString>
#include <QtCore/QStringList>

namespace testsupport {

// Writes the recorder into `folder` (made when missing) and answers its path.
QString WriteArgvRecorder(const QString& folder);
// The arguments of the recorder's last run; false when it has not run since the last ClearRecordedArgv.
bool ReadRecordedArgv(const QString& recorder, QStringList& arguments);
void ClearRecordedArgv(const QString& recorder);

} // namespace testsupport
