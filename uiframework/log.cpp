/*
 * Formats log calls into single lines and passes them to a sink, here one that appends to a file.
 * Write drops levels above the maximum, then builds and hands over the line under one lock, so
 * lines from several threads do not mix.
 */
#include "uiframework/log.h"

#include <sys/syscall.h>
#include <unistd.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QTime>

CLog::CLog(ILogSink* sink, bool ownsSink)
    : m_sink(sink)
    , m_ownsSink(ownsSink)
{
}

CLog::~CLog()
{
    if (m_sink) {
        m_sink->Flush();
        if (m_ownsSink)
            delete m_sink;
    }
}

QString CLog::GetLevelName(int) const
{
    return " LOG NOT IMPLEMENTED CATEGORY : ";
}

int CLog::Write(int level, const QString& text)
{
    // Levels above Info reach the default case below only once m_maxLevel is raised.
    if (level > m_maxLevel || !m_sink)
        return 0;
    QString levelText;
    switch (level) {
    case Error: levelText = "LOG ERROR"; break;
    case Warning: levelText = "LOG WARNING"; break;
    case Info: levelText = "LOG INFO"; break;
    default: levelText = GetLevelName(level); break;
    }
    std::lock_guard lock(m_mutex);
    QString timeText;
    if (m_withTime) {
        const QTime now = QTime::currentTime();
        const QByteArray format = m_timeFormat.toUtf8();
        timeText = QString::asprintf(format.constData(), now.hour(), now.minute(), now.second(), now.msec());
        m_timeStamp = timeText;
    }
    // Each single arg fills the lowest-numbered marker left, so the format must keep %1 and %2 for
    // the ids. The last three go in together, so a "%1" inside the message stays as it is.
    QString line = m_lineFormat.arg(QCoreApplication::applicationPid())
                       .arg(qint64(::syscall(SYS_gettid)))
                       .arg(timeText, levelText, text);
    // Cutting before the line end is added means even an overlong message still ends its line.
    line.truncate(kLineLimit);
    line += "\r\n";
    m_sink->WriteLine(line);
    if (m_flushMode == 1)
        m_sink->Flush();
    return 0;
}

CFileLogSink::CFileLogSink(const QString& path, qint64 keepBytes)
    : m_file(path)
{
    const QFileInfo info(path);
    QDir().mkpath(info.absolutePath());
    if (info.exists() && info.size() > keepBytes) {
        const QString older = path + QStringLiteral(".1");
        // QFile::rename does not overwrite an existing file, so the older log has to go first.
        QFile::remove(older);
        QFile::rename(path, older);
    }
    // Readable by its owner only: lines name the files, stations and addresses a person listened to.
    if (m_file.open(QIODevice::WriteOnly | QIODevice::Append))
        m_file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

void CFileLogSink::WriteLine(const QString& line)
{
    if (m_file.isOpen())
        m_file.write(line.toUtf8());
}

void CFileLogSink::Flush()
{
    if (m_file.isOpen())
        m_file.flush();
}
