// Fetches one web page (http or https) or local file ("file:" address) into memory, optionally into a file too,
// and can pick the page's title out of the data as it arrives, stopping once it is found. A fetch runs on the
// caller's thread (Process, DownloadToFile) or on a thread of its own (Start with a completion id); while it runs
// a stop request from any thread ends it at the next piece. Progress, status and the end go to the notify window
// as posted messages whose texts travel as values (core_messages.h, UM_WEBPAGE_...).
#pragma once

#include <any>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include <QtCore/QByteArray>
#include <QtCore/QString>

#include "platform/win/win_types.h"

class CUFP_InternetSession;
class QFile;

namespace core {
// The fetch is over: wParam the completion id, lParam 0.
constexpr win::UINT UM_WEBPAGE_DONE = 0x85DD;
// The size is known: wParam 1, lParam the expected size in bytes.
constexpr win::UINT UM_WEBPAGE_SIZE = 0x85DF;
// A piece was read: wParam the expected size (0 unknown), lParam the bytes read so far.
constexpr win::UINT UM_WEBPAGE_PROGRESS = 0x85E0;
// A status text: wParam 0, lParam 0, the text as the message's value.
constexpr win::UINT UM_WEBPAGE_STATUS = 0x83F6;
} // namespace core

class CProcessWebPage
{
public:
    static constexpr qsizetype kReadPiece = 65535;
    // The most characters the title rule copies.
    static constexpr qsizetype kMaxTitle = 65535;

    explicit CProcessWebPage(int accessType = 0, bool silent = false);
    virtual ~CProcessWebPage();

    CProcessWebPage(const CProcessWebPage&) = delete;
    CProcessWebPage& operator=(const CProcessWebPage&) = delete;

    virtual bool DownloadToFile(const QString& address, const QString& filePath);
    // The bytes at the address, in binary; `size` grows by the bytes read. A failure is shown unless silent.
    virtual bool DownloadToMemory(const QString& address, QByteArray& data, qint64& size);
    // With a completion id: runs the fetch on a thread of its own and answers whether it started; with 0: runs it
    // now and answers its result.
    virtual bool Start(const QString& address, int completionId, bool reload = true);
    // After each piece; false stops the reading.
    virtual bool OnProgress(const QByteArray& piece, qint64 expectedSize, qint64 bytesSoFar);
    virtual bool Process();
    virtual void Notify(win::UINT message, win::WPARAM wParam, win::LPARAM lParam, std::any data = {});
    virtual void ShowStatus(const QString& text);

    void SetNotifyWindow(win::HWND window) { m_notifyWindow = window; }
    void SetAddress(const QString& address) { m_address = address; }
    QString GetAddress() const { return m_address; }
    // Search the data for the title; with `titleOnly` stop reading once it is found.
    void SetTitleMode(bool findTitle, bool titleOnly);
    void SetReportSize(bool on) { m_reportSize = on; }
    void SetSilent(bool on) { m_silent = on; }
    // A page or file larger than this is refused (its fetch fails with a message) as soon as its announced length
    // or the bytes read pass it; 0 for no bound. kDefaultMaxPageBytes by default.
    void SetMaxBytes(qint64 bytes) { m_maxBytes = bytes; }
    // Where the texts for the main window's status bar go; none by default.
    void SetMainStatusHandler(std::function<void(const QString&)> handler) { m_mainStatus = std::move(handler); }

    // Asks a running fetch to end; safe from any thread.
    void Stop() { m_stop = true; }
    bool IsBusy() const { return m_busy; }

    // The results of the last fetch; read them after it ended.
    QString GetErrorText() const;
    QString GetPageText() const;
    QByteArray GetPageData() const;
    QString GetTitle() const;
    int GetStatusCode() const { return m_statusCode; }

    // The title of a piece of page text: after the first "<title>" (any case) up to the next "<", read with the
    // entity rule; empty when there is none. `found` tells a missing title from an empty one.
    static QString FindTitle(const QString& text, bool* found = nullptr);
    // The entity rule: copies up to `endMarker` (or the end); "&quot;", "&gt;", "&lt;" and "&amp;" become their
    // characters, an "&" before a blank stays, any other "&" is dropped with the text after it up to the nearest
    // ";" (dropped too) or whitespace (kept).
    static QString ReadEntityText(const QString& text, QChar endMarker);

private:
    bool FetchHttp(const QString& address, bool secure);
    bool FetchFile(const QString& address);
    // Takes one piece: file, progress, page text, title. False ends the reading, also past the bound.
    bool TakePiece(const QByteArray& piece);
    void Fail(const QString& message, bool showBox);
    // Throws the fetch's failure when the reading ended past the bound.
    void CheckSize() const;

    int m_accessType;
    QString m_address;
    win::HWND m_notifyWindow = nullptr;
    std::atomic<bool> m_stop{false};
    bool m_findTitle = false;
    bool m_titleOnly = false;
    bool m_reload = true;
    std::atomic<bool> m_busy{false};
    bool m_silent;
    bool m_reportSize = false;
    qint64 m_maxBytes;
    bool m_tooLarge = false;
    QString m_saveTo;
    int m_completionId = 0;
    std::function<void(const QString&)> m_mainStatus;

    mutable std::mutex m_lock; // guards the results below against a reader on another thread
    QString m_errorText;
    QByteArray m_data;
    QString m_title;
    bool m_titleFound = false;
    qint64 m_expected = 0;
    std::atomic<int> m_statusCode{0};
    std::unique_ptr<QFile> m_saveFile;
    std::thread m_thread;
};
