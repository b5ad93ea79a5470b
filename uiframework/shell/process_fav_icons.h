// The favourites updater: for each shortcut below a folder (or one shortcut) it fetches the site's icon into the
// folder's hidden "_icons" folder and points the shortcut at it, and/or fetches the page's title and renames the
// shortcut after it, collecting a short HTML report per favourite.
//
// It works on a thread of its own and touches no widget: what the tree must show (bold, icon, new name, report as
// tooltip, status text) is posted to the tree's window as values (UM_FAVICON_UPDATE) and the tree finds its item
// by path. The thread holds the updater through a shared pointer, so a tree that gives a stuck updater up (a forced
// stop after a bounded wait) can drop it: the thread ends on its own and frees it; posts to a tree that is gone
// are dropped.
#pragma once

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>

#include <QtCore/QString>

#include "core/net/process_web_page.h"

namespace shell {
// An item of the tree changes: wParam the kind (EFavIconUpdate), lParam the updater's run number, the
// CFavIconUpdate as the message's value.
constexpr win::UINT UM_FAVICON_UPDATE = 0x85E8;
} // namespace shell

enum class EFavIconUpdate {
    Bold,    // text: "1" shown bold, "0" normal again
    Icon,    // text: the icon file
    Renamed, // text: the new path
    Report,  // text: the report (HTML), the item's tooltip
    Status,  // text: a status text
    Ended,   // the run is over
};

struct CFavIconUpdate
{
    QString path;
    QString text;
};

class CProcessFavIcons : public CProcessWebPage, public std::enable_shared_from_this<CProcessFavIcons>
{
public:
    enum EMode { kIcons = 1, kTitles = 2, kBoth = 3 };

    // The report texts, each with one argument.
    static constexpr const char* kIconFound = "Icon found for %1";
    static constexpr const char* kChecking = "Checking %1";
    static constexpr const char* kUnidentifiedProblem = "Unidentified problem on %1";
    static constexpr const char* kNotFound = "%1 not found";
    static constexpr const char* kStopping = "Stopping icon updater...";
    static constexpr const char* kFinished = "Finished upating icons";
    static constexpr const char* kStopped = "Stopped icon updater";
    static constexpr const char* kFileError = "File Error: %1";
    static constexpr const char* kInternetError = "Internet Error: %1";
    static constexpr const char* kTitleFound = "Title found - %1";
    static constexpr const char* kIconsFolder = "_icons";
    static constexpr int kStopWaitMs = 3000;

    // Made through Create: the thread holds it by a shared pointer.
    static std::shared_ptr<CProcessFavIcons> Create();
    ~CProcessFavIcons() override;

    // Starts the run over `path` (a shortcut, or a folder whose shortcuts and subfolders are handled in order);
    // reports go to `tree` (a window). False when a run is under way or the thread cannot start.
    bool StartIcons(win::HWND tree, const QString& path, int runNumber);
    bool StartTitles(win::HWND tree, const QString& path, int runNumber);
    bool StartBoth(win::HWND tree, const QString& path, int runNumber);

    bool IsRunning() const { return m_running; }
    bool IsStopRequested() const { return m_stopRequest; }
    // Without `force`: the run ends after the favourite in hand. With `force`: also aborts the transfer in hand
    // and waits up to kStopWaitMs for the thread; true when it ended in that time (else it ends on its own).
    bool StopUpdating(bool force);
    int GetMode() const { return m_mode; }
    void SetAskBeforeRename(bool on) { m_askBeforeRename = on; }

    // The icon for one address without a tree: fetched into `iconFolder` as `name`.ico and checked.
    bool CheckUrl(const QString& address, const QString& name, const QString& iconFolder, QString& iconPath);

    // A file's bytes are an icon (ICO) or a bitmap (BMP) the tree can show.
    static bool IsIconData(const QByteArray& data);
    // A page title as a favourite's name: "," becomes a blank, "-" becomes "_", line ends, tabs and
    // . ' " : | \ [ ] & go; then the safe-file-name filter (no "/", never "." or "..").
    static QString CleanTitle(const QString& title);
    // "http://" + the address's host (and its port when it names one) + "/favicon.ico"; empty for no host.
    static QString IconAddress(const QString& address);

private:
    CProcessFavIcons();

    bool StartRun(win::HWND tree, const QString& path, int mode, int runNumber);
    void Run(const QString& path);
    void ProcessTreeItem(const QString& path);
    void ProcessItem(const QString& path);
    bool UpdateIcon();
    bool UpdateTitle();
    // Formats a report text; shows it as status and, with `toReport`, adds it to the favourite's report.
    void Report(const char* text, const QString& argument, bool toReport);
    void Post(EFavIconUpdate kind, const QString& path, const QString& text = QString());
    QString GetIconPath() const;

    win::HWND m_tree = nullptr;
    int m_runNumber = 0;
    std::atomic<int> m_mode{kBoth};
    std::atomic<bool> m_running{false};
    std::atomic<bool> m_stopRequest{false};
    bool m_askBeforeRename = false;
    bool m_recurse = true;
    bool m_withTree = true;

    // The favourite in hand (the thread's own).
    QString m_favorite;
    QString m_name;
    QString m_iconsFolder;
    QString m_iconAddress;
    QString m_lastIcon;
    QString m_report;

    std::mutex m_endLock;
    std::condition_variable m_ended;
};
