// Downloads one address on a thread of its own, into a given file or, without one, into the program's cache
// folder (the cache file's path then becomes the target file name).
#pragma once

#include <atomic>

#include <QtCore/QString>

#include "core/threads/thread_impl.h"

class CFileDownloadThread : public CThreadImpl
{
public:
    CFileDownloadThread() = default;
    ~CFileDownloadThread() override;

    void SetUrl(const QString& url) { m_url = url; }
    void SetFileName(const QString& fileName) { m_fileName = fileName; }
    // After the run: the target file, also the one picked in the cache.
    QString GetFileName() const { return m_fileName; }
    // 0 when the download succeeded, 1 when it failed.
    int GetResult() const { return m_result; }

    // Where an address without a target file goes: a name of its own in the cache folder, made from the address's
    // last path segment (never a path of its own).
    static QString CacheFilePath(const QString& url);

    int Run() override;

private:
    QString m_url;
    QString m_fileName;
    std::atomic<int> m_result{0};
};
