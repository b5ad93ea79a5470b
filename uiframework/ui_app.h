// The application base of the framework: one instance per user, hand-off of a second start's arguments to the
// running one, the crash path, the profile key, status panes through the main frame, and the log entry point.
// It sits over the process's QApplication, which main creates first.
#pragma once

#include <memory>

#include <QtCore/QObject>
#include <QtCore/QStringList>

#include "core/system/user_prompts.h"
#include "platform/win/instance_mutex.h"
#include "platform/win/win_types.h"

class CLog;
class CUIFrameWnd;
class QWidget;

class CUIApp : public QObject
{
    Q_OBJECT
public:
    CUIApp();
    ~CUIApp() override;

    // Answers false when this instance is to end: its arguments went to the running instance (or that instance
    // does not answer).
    virtual bool InitInstance();
    virtual int ExitInstance() { return 0; }

    // The arguments after the program name; the process's own unless set.
    void SetCommandLine(const QStringList& arguments) { m_arguments = arguments; }
    const QStringList& GetCommandLine() const { return m_arguments; }

    // Each argument, in order, as WM_COPYDATA with dwData 1 and the text in UTF-16 with its NUL.
    void PassCommandLine(win::HWND target, const QStringList& arguments);
    win::LRESULT SendCopyData(win::HWND target, const QString& text);

    void SetRegistryProfile(const QString& registryKey, const QString& profileName);
    // The profile's recent-file list ("Recent File List", values "File1".."File<n>"), up to `maxRecentFiles`
    // entries; the empty ones are left out.
    void LoadStdProfileSettings(int maxRecentFiles);
    const QStringList& GetRecentFileList() const { return m_recentFiles; }

    virtual int DoMessageBox(const QString& text, win::UINT type, int helpId = 0);

    void SetMainWnd(CUIFrameWnd* frame);
    CUIFrameWnd* GetMainWnd() const { return m_mainWnd; }

    void SetStatusPaneText(int paneId, const QString& text, int iconId = 0);
    void AddStatusPaneIcon(int paneId, int iconId);
    void RemoveStatusPaneIcon(int paneId, int iconId);
    int SetPaneClickable(int paneId, bool on);

    // printf-style; dropped (not even formatted) without a log writer.
    void LogInfo(const char* format, ...);
    void AttachLog(std::unique_ptr<CLog> log);

    QString GetWindowsName();

    QString m_previousProfileName;
    QString m_previousRegistryKey;
    QString m_windowClassName;
    bool m_singleInstance = false;
    bool m_crashFilter = true;
    bool m_useMessageBoxKit = false;
    QString m_windowsName;
    // How long a second start waits for a first instance that holds the token but has no window yet.
    int m_firstInstanceWaitMs = 10000;

protected:
    std::unique_ptr<CLog> m_log;
    win::CInstanceMutex m_instanceMutex;

private:
    bool HandOffToFirstInstance();

    QStringList m_arguments;
    QStringList m_recentFiles;
    CUIFrameWnd* m_mainWnd = nullptr;
    // The prompts the headless layers used before this object installed its own; put back at its end.
    std::shared_ptr<IUserPrompts> m_previousPrompts;
};

// The one application object, or null before it is built.
CUIApp* GetUIApp();

// When this process was started for the terminating dialog (see crash_filter.h): shows it and answers the exit
// code; answers -1 for an ordinary start. Call after QApplication is built.
int RunFatalErrorDialogIfAsked(const QStringList& arguments);
