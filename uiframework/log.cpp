#include "uiframework/log.h"

#include <sys/syscall.h>
#include <unistd.h>

#include <QtCore/QCoreApplication>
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
    QString line = m_lineFormat.arg(QCoreApplication::applicationPid())
                       .arg(qint64(::syscall(SYS_gettid)))
                       .arg(timeText, levelText, text);
    line.truncate(kLineLimit);
    line += "\r\n";
    m_sink->WriteLine(line);
    if (m_flushMode == 1)
        m_sink->Flush();
    return 0;
}
