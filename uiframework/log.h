// The log writer an application may attach: one line per call with process, thread, time and level.
#pragma once

#include <memory>
#include <mutex>

#include <QtCore/QFile>
#include <QtCore/QString>

class ILogSink
{
public:
    virtual ~ILogSink() = default;
    virtual void WriteLine(const QString& line) = 0;
    virtual void Flush() = 0;
};

class CLog
{
public:
    enum Level { Error = 0, Warning = 1, Info = 2 };

    CLog(ILogSink* sink, bool ownsSink);
    virtual ~CLog();

    virtual QString GetLevelName(int level) const;
    int Write(int level, const QString& text);

    int m_maxLevel = Info;
    int m_flushMode = 0; // 1: flush after every line
    // Hour, minute, second, millisecond as printf integers.
    QString m_timeFormat = "%02d:%02d:%02d.%03d";
    // %1 process id, %2 thread id, %3 time, %4 level, %5 message.
    QString m_lineFormat = "%1 %2 %3 %4: %5";
    bool m_withTime = true;
    QString m_timeStamp;

    static constexpr int kLineLimit = 16380;

private:
    ILogSink* m_sink;
    bool m_ownsSink;
    std::mutex m_mutex; // a writer may be used from several threads
};

// A sink that appends the lines, in UTF-8, to a file of the user's. A file that grew past `keepBytes` in earlier
// runs moves aside to "<name>.1" (replacing the one before) when the sink opens it, so the log never grows without
// end and the last run before this one can still be read.
class CFileLogSink : public ILogSink
{
public:
    static constexpr qint64 kDefaultKeepBytes = 1024 * 1024;

    explicit CFileLogSink(const QString& path, qint64 keepBytes = kDefaultKeepBytes);

    // False when the file could not be opened for appending; lines are then dropped.
    bool IsOpen() const { return m_file.isOpen(); }
    QString GetError() const { return m_file.errorString(); }

    void WriteLine(const QString& line) override;
    void Flush() override;

private:
    QFile m_file;
};
