// The main window's document. It holds no data: it gives the window its title (the current stream's name, else
// the idle text) and decides whether the main window may close. A close request is answered in this order: hidden
// to the tray instead (tray icon shown, CloseToTray on, no exit asked for, Ctrl not held); the one-time "no
// questions" flag taken; then, unless that flag was set, refused while a stream records and the person does not
// confirm, or while a stream connects. UI thread only.
#pragma once

#include <QtCore/QString>

class CKvStreamerView;
class CMainFrame;

class CKvStreamerDoc
{
public:
    explicit CKvStreamerDoc(const QString& appTitle);

    bool OnNewDocument();
    // A station file opened with the program (through the desktop or named on its command line): the import window
    // with the file preset. False, showing nothing, when the file is not there.
    bool OnOpenDocument(const QString& path);
    // Whether an argument names a station file the program imports: an existing "stations.txt" (with "url.txt"
    // beside it) or "presets.xml".
    static bool IsStationFile(const QString& path);
    // Title = the current stream's name, or the text of "L_TITLE_IDLE"; the frame shows it.
    void UpdateTitle();
    const QString& GetTitle() const { return m_title; }
    void SetTitle(const QString& title);

    // `ctrlHeld`: the Ctrl key was down when the close was asked for.
    bool CanCloseFrame(bool ctrlHeld);

    bool IsModified() const { return m_modified; }
    void SetModifiedFlag(bool modified = true) { m_modified = modified; }

    void SetView(CKvStreamerView* view) { m_view = view; }
    void SetFrame(CMainFrame* frame) { m_frame = frame; }
    CKvStreamerView* GetView() const { return m_view; }
    CMainFrame* GetFrame() const { return m_frame; }

private:
    QString m_appTitle;
    QString m_title;
    bool m_modified = false;
    CKvStreamerView* m_view = nullptr;
    CMainFrame* m_frame = nullptr;
};
