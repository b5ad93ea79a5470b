// The zip kit: one archive, written or read, over minizip. Every file added is announced to the progress window
// before it is added (0x401: data = {source path, entry name}), every entry extracted before it is extracted
// (0x402: wParam = entry index, data = {entry index text, target path}).
//
// Entry names are written as UTF-8 with the UTF-8 flag (bit 11) set; names are read by that flag, else as UTF-8 when
// they are valid UTF-8, else as Windows-1252. Extraction stays inside its folder: an entry whose name is absolute,
// names a drive, holds a ".." part (a backslash counts as a separator too) or is a symbolic link is refused and
// nothing of it written; a target whose folder leads out of the extraction folder through a link is refused the
// same way. A file is written beside its target and renamed over it when it is complete, so a failed entry leaves
// the old file whole. UI thread or a worker, one thread per object.
#pragma once

#include <functional>

#include <QtCore/QString>
#include <QtCore/QStringList>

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
    // whether the last entry's extraction succeeded and nothing was refused.
    bool ExtractAll(const QString& folder, bool ask);
    // The entries refused by the last extraction as outside their folder.
    const QStringList& GetRefusedEntries() const { return m_refused; }
    // The target paths the last extraction wrote.
    const QStringList& GetExtractedPaths() const { return m_extracted; }

    void SetAsk(CAsk ask) { m_ask = std::move(ask); }

    int GetLastResult() const { return m_lastResult; }
    bool HasError() const { return m_lastResult != 0; }
    // The message of the last failure; empty after a success.
    QString GetLastErrorText() const { return m_lastResult == 0 ? QString() : m_errorText; }

    // Whether the entry name stays inside the folder it is extracted into; `relative` gets it with "/" separators.
    static bool IsSafeEntryName(const QString& name, QString* relative = nullptr);

private:
    bool Fail(int result, const QString& text);
    bool Succeed();
    bool AddFolderEntries(const QString& base, const QString& relative);
    bool AddDirectoryEntry(const QString& entryName);
    bool ExtractCurrent(int index, const QString& target);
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
    QStringList m_extracted;
    QString m_root; // the folder the running extraction writes into
    CAsk m_ask;
    int m_lastResult = 0;
    QString m_errorText;
};
