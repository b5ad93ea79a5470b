/*
 * Writes a shell script that stores its arguments in a file beside itself, and reads that file
 * back. Script and reader share two conventions: the ".args" suffix and a NUL after each argument.
 */
#include "tests/support/argv_recorder.h"

#include <QtCore/QDir>
#include <QtCore/QFile>

namespace testsupport {

namespace {

QString RecordFile(const QString& recorder)
{
    return recorder + QStringLiteral(".args");
}

} // namespace

QString WriteArgvRecorder(const QString& folder)
{
    QDir().mkpath(folder);
    // The blank in the name makes a command line that forgets to quote the path fail.
    const QString path = QDir(folder).filePath(QStringLiteral("argv recorder"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return {};
    // Each argument followed by a NUL byte, which no argument can hold.
    file.write("#!/bin/sh\nprintf '%s\\0' \"$@\" > \"$0.args\"\n");
    // Closed first, because a file still open for writing may be refused for execution.
    file.close();
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return path;
}

bool ReadRecordedArgv(const QString& recorder, QStringList& arguments)
{
    QFile file(RecordFile(recorder));
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray content = file.readAll();
    arguments.clear();
    qsizetype start = 0;
    // "a\0b c\0" gives "a" and "b c". Bytes after the last NUL are dropped.
    for (qsizetype end = content.indexOf('\0'); end >= 0; end = content.indexOf('\0', start)) {
        arguments.append(QString::fromUtf8(content.mid(start, end - start)));
        start = end + 1;
    }
    return true;
}

void ClearRecordedArgv(const QString& recorder)
{
    QFile::remove(RecordFile(recorder));
}

} // namespace testsupport
