#include "mainwindow/stations/restore_worker.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>

#include "platform/win/message_target.h"

namespace {

constexpr qint64 kMiB = qint64(1) << 20;
constexpr qint64 kGiB = qint64(1) << 30;
// Progress is posted at most this often: the status line cannot be read faster, and a hundred thousand posts
// would keep the window busy long after the work.
constexpr qint64 kProgressEveryMs = 50;

CZip::CLimits Limits(qsizetype entries, qint64 entryBytes, qint64 totalBytes, qint64 ratio = 0)
{
    CZip::CLimits limits;
    limits.maxEntries = entries;
    limits.maxEntryBytes = entryBytes;
    limits.maxTotalBytes = totalBytes;
    limits.maxRatio = ratio;
    return limits;
}

} // namespace

// A backup holds four inner archives, each already packed: packing them again gains next to nothing, so an entry
// that unpacks to a hundred times its size is no inner archive of ours.
CZip::CLimits CRestoreWorker::OuterLimits()
{
    return Limits(64, 2 * kGiB, 4 * kGiB, 100);
}

// The station, album, external and TV databases.
CZip::CLimits CRestoreWorker::DatabasesLimits()
{
    return Limits(64, kGiB, 2 * kGiB);
}

CZip::CLimits CRestoreWorker::SettingsLimits()
{
    return Limits(64, 64 * kMiB, 64 * kMiB);
}

// One picture per station of the catalogue at most, none of them larger than a photograph.
CZip::CLimits CRestoreWorker::LogosLimits()
{
    return Limits(65535, 16 * kMiB, kGiB);
}

CZip::CLimits CRestoreWorker::WebsitesLimits()
{
    return Limits(64, 16 * kMiB, 16 * kMiB);
}

CRestoreWorker::~CRestoreWorker()
{
    Stop(kDestroyWaitMs);
}

bool CRestoreWorker::Start(const QString& archivePath, const QString& stagingFolder, std::vector<CRestorePart> parts,
                           win::HWND notify)
{
    if (IsRunning())
        return false;
    // The handle of a run that ended is closed before the next one starts.
    Stop(0);
    m_archivePath = archivePath;
    m_stagingFolder = stagingFolder;
    m_parts = std::move(parts);
    m_notify = notify;
    m_results = std::make_shared<CRestoreResults>();
    return CThreadImpl::Start();
}

int CRestoreWorker::Run()
{
    // Copied at the start: a run given up at the dialog's end reads nothing of this object afterwards.
    const QString archivePath = m_archivePath;
    const QString staging = m_stagingFolder;
    const std::vector<CRestorePart> parts = m_parts;
    const win::HWND notify = m_notify;
    const std::shared_ptr<CRestoreResults> results = m_results;
    const auto stopped = [] { return CThreadImpl::StopRequested(); };

    CZip outer;
    outer.SetLimits(OuterLimits());
    outer.SetCancelCheck(stopped);
    results->opened = outer.Open(archivePath);
    results->openError = outer.GetLastErrorText();
    for (const CRestorePart& part : parts) {
        if (!results->opened || stopped())
            break;
        CRestorePartResult& result = results->parts.emplace_back();
        result.found = outer.Contains(part.innerName);
        if (!result.found)
            continue;
        QString innerPath;
        if (!outer.ExtractItem(part.innerName, staging, &innerPath, false)) {
            result.error = outer.GetLastErrorText();
            continue;
        }
        CZip inner;
        inner.SetLimits(part.limits);
        inner.SetCancelCheck(stopped);
        // Nobody is asked on the way: an entry that fails is named with the others when the part ends.
        inner.SetAsk([](CZip::EQuestion, const QString&, const QString&) { return CZip::kYes; });
        QElapsedTimer sincePost;
        const qsizetype* entries = nullptr;
        inner.SetProgressHandler([&](win::UINT message, win::WPARAM index, const CZip::CProgressNote& note) {
            if (sincePost.isValid() && sincePost.elapsed() < kProgressEveryMs)
                return;
            sincePost.start();
            win::PostMessage(notify, message, index, win::LPARAM(entries ? *entries : 0), note);
        });
        if (!inner.Open(innerPath)) {
            result.error = inner.GetLastErrorText();
            QFile::remove(innerPath);
            continue;
        }
        const qsizetype count = inner.GetEntryNames().size();
        entries = &count;
        result.ok = part.onlyEntry.isEmpty() ? inner.ExtractAll(part.targetFolder, false)
                                             : inner.ExtractItem(part.onlyEntry, part.targetFolder, nullptr, false);
        if (!result.ok || inner.HasError())
            result.error = inner.GetLastErrorText();
        result.extracted = inner.GetExtractedPaths();
        inner.Close();
        QFile::remove(innerPath);
    }
    results->cancelled = stopped();
    win::PostMessage(notify, kMsgDone, 0, 0);
    return 0;
}
