// The zip kit: one archive, written or read, over minizip. Every file added is announced to the progress window
// before it is added (0x401: data = {source path, entry name}), every entry extracted before it is extracted
// (0x402: wParam = entry index, data = {entry index text, target path}).
//
// Entry names are written as UTF-8 with the UTF-8 flag (bit 11) set; names are read by that flag, else as UTF-8 when
// they are valid UTF-8, else as Windows-1252. Extraction stays inside its folder: an entry whose name is absolute,
// names a drive, holds a ".." part (a backslash counts as a separator too) or a control character (a NUL would cut
// the name the system sees), or is a symbolic link is refused and nothing of it written; a target whose folder
// leads out of the extraction folder through a link is refused the same way. A file is written beside its target
// and renamed over it when it is complete, so a failed entry leaves the old file whole.
//
// What an archive may unpack to is bounded (CLimits): the number of entries (checked while the archive is opened,
// which stops listing at the first entry too many), each entry's size and the size of all entries extracted since
// the archive was opened, and optionally how far an entry may grow beyond its packed size. Sizes are counted on the
// bytes actually written, whatever the header says; an entry over its bound is refused and its partial file
// dropped, and the extraction stops once the whole bound is reached. Every refused entry is named, with its reason,
// in the error text. UI thread or a worker, one thread per object.
#pragma once

#include <functional>

#include <QtCore/QString>
#include <QtCore/QStringList>

class QFileDevice;

#include "platform/win/win_types.h"

class CZip
{
public:
    static constexpr win::UINT kMsgAdding = 0x401;
    static constexpr win::UINT kMsgExtracting = 0x402;
    // The texts that travel with 0x401 (source path, entry name) and 0x402 (entry index, target path).
    struct CProgressNote
    {
        QString first;
        QString second;
    };

    // The questions an extraction asks; the answer is kAnswerYes, kAnswerNo or kAnswerCancel of the caller's boxes
    // (6, 7, 2).
    enum class EQuestion {
        kOverwrite,         // an existing target (Yes/No/Cancel from ExtractAll, Yes/No from ExtractItem)
        kContinueAfterFail, // a failed entry (Yes/No); `detail` is the reason
    };
    using CAsk = std::function<int(EQuestion question, const QString& targetPath, const QString& detail)>;
    static constexpr int kYes = 6;
    static constexpr int kNo = 7;
    static constexpr int kCancel = 2;

    // Results beside minizip's own (0 = success, negative = minizip's errors).
    static constexpr int kErrorNotOpen = -1000;
    static constexpr int kErrorFile = -1001;
    static constexpr int kErrorUnsafeEntry = -1002;
    static constexpr int kErrorNoEntry = -1003;
    static constexpr int kErrorTooManyEntries = -1004;
    static constexpr int kErrorTooLarge = -1005;
    static constexpr int kErrorCancelled = -1006;

    struct CLimits
    {
        qsizetype maxEntries = 65535;                  // the most entries a zip without its 64-bit records holds
        qint64 maxEntryBytes = qint64(4) << 30;        // one entry, unpacked
        qint64 maxTotalBytes = qint64(16) << 30;       // every entry extracted since Open
        qint64 maxRatio = 0;                           // unpacked size per packed byte, 0 for no bound
        static constexpr qint64 kRatioFloor = 1 << 20; // an entry this small is never refused for its ratio
    };

    // Where progress goes instead of the progress window (a worker posts it on); `wParam` as the messages carry.
    using CProgressHandler = std::function<void(win::UINT message, win::WPARAM wParam, const CProgressNote& note)>;

    explicit CZip(win::HWND progressWindow = nullptr);
    virtual ~CZip();
    CZip(const CZip&) = delete;
    CZip& operator=(const CZip&) = delete;

    // Closes an open archive and creates a new one at `path` (an existing file is replaced).
    bool Create(const QString& path);
    // Opens an existing archive for reading; the entries are listed at once.
    bool Open(const QString& path);
    void Close();
    bool IsOpen() const { return m_writer || m_reader; }

    // Adds the file under its file name.
    bool AddFile(const QString& sourcePath);
    bool AddFile(const QString& sourcePath, const QString& entryName);
    // Adds everything below the folder, paths relative to it, with a folder entry for each sub-folder; stops at the
    // first file that fails.
    bool AddFolder(const QString& folder);

    bool Contains(const QString& entryName) const;
    const QStringList& GetEntryNames() const { return m_entries; }

    // Extracts the entry of exactly that name into `folder` (its own path below it); `outPath` gets the target.
    bool ExtractItem(const QString& entryName, const QString& folder, QString* outPath, bool ask);
    // Extracts every entry in archive order. Cancel at the overwrite question ends it as a success; the answer is
    // whether every entry tried was extracted. The error text names every entry that was not.
    bool ExtractAll(const QString& folder, bool ask);
    // The entries the last extraction refused or failed to write (outside their folder, a link, over a size bound,
    // damaged), and why.
    const QStringList& GetRefusedEntries() const { return m_refused; }
    const QStringList& GetRefusalReasons() const { return m_refusalReasons; }
    // The target paths the last extraction wrote.
    const QStringList& GetExtractedPaths() const { return m_extracted; }

    void SetAsk(CAsk ask) { m_ask = std::move(ask); }
    // Bounds for the archives opened from now on and their extractions.
    void SetLimits(const CLimits& limits) { m_limits = limits; }
    const CLimits& GetLimits() const { return m_limits; }
    // Asked between pieces of every entry; true ends the running extraction with kErrorCancelled.
    void SetCancelCheck(std::function<bool()> cancelled) { m_cancelled = std::move(cancelled); }
    void SetProgressHandler(CProgressHandler handler) { m_progressHandler = std::move(handler); }

    int GetLastResult() const { return m_lastResult; }
    bool HasError() const { return m_lastResult != 0; }
    // The message of the last failure; empty after a success.
    QString GetLastErrorText() const { return m_lastResult == 0 ? QString() : m_errorText; }

    // Whether the entry name stays inside the folder it is extracted into and holds no control character;
    // `relative` gets it with "/" separators.
    static bool IsSafeEntryName(const QString& name, QString* relative = nullptr);

private:
    bool Fail(int result, const QString& text);
    bool Succeed();
    bool AddFolderEntries(const QString& base, const QString& relative);
    bool AddDirectoryEntry(const QString& entryName);
    bool ExtractCurrent(int index, const QString& target);
    // Copies the open entry into `out`, counting what it unpacks to against the bounds.
    bool CopyCurrent(int index, const QString& target, QFileDevice& out);
    void Refuse(const QString& entryName, const QString& reason);
    // The refusals first, one line each, then the failure that ended the extraction when there was one.
    void FinishExtraction();
    void Progress(win::UINT message, win::WPARAM wParam, const CProgressNote& note) const;
    bool IsCancelled() const { return m_cancelled && m_cancelled(); }
    int Ask(EQuestion question, const QString& target, const QString& detail) const;
    // The target path of an entry below `folder`; empty when it would leave the folder.
    QString TargetOf(const QString& entryName, const QString& folder, QString* reason) const;
    bool GoToEntry(int index);

    win::HWND m_progress;
    void* m_writer = nullptr;
    void* m_reader = nullptr;
    QStringList m_entries;
    QList<bool> m_entryIsLink;
    QStringList m_refused;
    QStringList m_refusalReasons;
    QStringList m_extracted;
    QString m_root; // the folder the running extraction writes into
    CAsk m_ask;
    CLimits m_limits;
    qint64 m_totalWritten = 0; // unpacked bytes written since Open
    std::function<bool()> m_cancelled;
    CProgressHandler m_progressHandler;
    int m_lastResult = 0;
    QString m_errorText;
};
