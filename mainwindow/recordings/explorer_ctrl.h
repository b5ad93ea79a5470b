// The main panel's file-explorer view of the recording folder: a small bar (Up, the address box, Go and the
// recording-folder button) over the folder view. It browses like a file manager and hands the selected file to
// the panel as a song (GetSelectedSong); the item menu leads with the panel's Play (command 1063, sent to the
// panel). The address box follows the folder shown (UM_FOLDER_CHANGED from the view). Keys reach the view's list,
// which has the focus; what it leaves goes up to the panel. UI thread.
#pragma once

#include <QtWidgets/QWidget>

#include "media/media_tags.h"
#include "media/song.h"
#include "platform/win/message_target.h"
#include "uiframework/base_dlg.h"
#include "uiframework/shell/ie_shell_explorer_list_view.h"

class QLineEdit;
class QToolButton;

// The explorer's folder view: the shell view embedded in the control.
class CExplorerView : public CIEShellExplorerListView
{
    Q_OBJECT
public:
    explicit CExplorerView(QWidget* parent = nullptr);
};

// The bar above the view (dialog 348). Its buttons' commands go to the parent as the same commands.
class CExplorerBar : public CBaseDlg
{
    Q_OBJECT
public:
    static constexpr int kTemplateId = 348;
    static constexpr int ID_UP = 1452;
    static constexpr int ID_ADDRESS = 1843;
    static constexpr int ID_GO = 1466;
    static constexpr int ID_RECORDING_FOLDER = 1467;

    explicit CExplorerBar(QWidget* parent = nullptr);

    QString GetAddressText() const;
    void SetAddressText(const QString& text);
    void ApplyLanguage() override;

private:
    void SendCommand(int id);

    QToolButton* m_up;
    QLineEdit* m_address;
    QToolButton* m_go;
    QToolButton* m_recordingFolder;
};

class CExplorerCtrl : public QWidget, public win::CMessageTarget
{
    Q_OBJECT
public:
    static constexpr int kBarHeight = 24;

    // `panel` receives the Play command of the item menu.
    explicit CExplorerCtrl(QWidget* parent = nullptr, win::HWND panel = nullptr);
    ~CExplorerCtrl() override;

    // The song of the selected file (tags and picture read), or null for none or a folder. The song stays the
    // control's and is refilled by the next call: callers copy it.
    CSong* GetSelectedSong();
    CExplorerView* GetView() const { return m_view; }
    CExplorerBar* GetBar() const { return m_bar; }

protected:
    win::LRESULT WindowProc(const win::Message& msg) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void OnCommand(int id);

    CExplorerView* m_view;
    CExplorerBar* m_bar;
    CSong m_song;
    CMediaTags m_tags;
    win::HWND m_panel;
};
