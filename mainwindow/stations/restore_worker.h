// The unpacking half of a restore, on a thread of its own, so that an archive of many or large entries neither
// freezes the window nor waits for the person: the backup dialog plans which inner archives go where (on the UI
// thread, from the settings), the worker opens the backup archive, takes each planned inner archive out of it and
// extracts that into its target folder, within the bounds planned for its kind, and asks nothing on the way (an
// entry that fails is reported with the others at the end). It posts its progress (0x402: wParam the entry's
// index, lParam the entries of the inner archive, the note as CZip's) and its end (kMsgDone) to the dialog's
// window as values; the results are the caller's to read once kMsgDone came. A stop request ends it at the next
// piece of an entry.
#pragma once

#include <memory>
#include <vector>

#include <QtCore/QString>
#include <QtCore/QStringList>

#include "core/threads/thread_impl.h"
#include "platform/components/zip.h"
#include "platform/win/win_types.h"

struct CRestorePart
{
    QString innerName; // the inner archive's entry in the backup archive ("databases.zip"...)
    QString targetFolder;
    QString onlyEntry; // when not empty, this one entry of the inner archive and nothing else
    CZip::CLimits limits;
};

struct CRestorePartResult
{
    bool found = false; // the backup archive holds the inner archive
    bool ok = false;
    QString error; // the zip's text: every refused entry, then the failure that ended the part
    QStringList extracted;
};

struct CRestoreResults
{
    bool opened = false;
    QString openError;
    bool cancelled = false;
    std::vector<CRestorePartResult> parts; // in the order of the plan
};

class CRestoreWorker : public CThreadImpl
{
public:
    static constexpr win::UINT kMsgDone = 0x403;

    // Bounds of the backup archive itself (it holds four inner archives) and of each kind of inner archive.
    static CZip::CLimits OuterLimits();
    static CZip::CLimits DatabasesLimits();
    static CZip::CLimits SettingsLimits();
    static CZip::CLimits LogosLimits();
    static CZip::CLimits WebsitesLimits();

    CRestoreWorker() = default;
    ~CRestoreWorker() override;

    // Starts a run over `parts` of the archive at `archivePath`; each inner archive is first taken out into
    // `stagingFolder`. False when a run is still under way.
    bool Start(const QString& archivePath, const QString& stagingFolder, std::vector<CRestorePart> parts,
               win::HWND notify);
    // The results of the last run; complete once kMsgDone arrived.
    std::shared_ptr<const CRestoreResults> Results() const { return m_results; }

    int Run() override;

private:
    using CThreadImpl::Start;

    QString m_archivePath;
    QString m_stagingFolder;
    std::vector<CRestorePart> m_parts;
    win::HWND m_notify = nullptr;
    std::shared_ptr<CRestoreResults> m_results;
};
