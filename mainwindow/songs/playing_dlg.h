// The open streams with their current songs, to switch between them: a click selects a stream (UM_SELECT_STREAM
// to the main panel), a double click selects it and closes the dialog with OK.
#pragma once

#include <functional>
#include <vector>

#include "mainwindow/songs/song_playing_list_ctrl.h"
#include "uiframework/base_dlg.h"

class CMainDlg;

// The playing list inside CPlayingDlg: no menu, duration and status hidden, selection tells the main panel.
class CPlayingListCtrl : public CSongPlayingListCtrl
{
    Q_OBJECT
public:
    explicit CPlayingListCtrl(QWidget* parent = nullptr);

    // The list of the streams has no item menu.
    void SetUp() override
    {
        CSongPlayingListCtrl::SetUp();
        SetItemMenu(0, 0);
    }
    void CreateColumns() override;
    // Where selections go (the main panel's target); none: nowhere.
    void SetPanel(win::HWND panel) { m_panel = panel; }
    // Called after a double click selected a stream.
    void SetOnActivated(std::function<void()> onActivated) { m_onActivated = std::move(onActivated); }

protected:
    void OnSelChanged(int item) override;
    void OnItemActivate(int item) override;
    void ShowContextMenu(int, int, const QPoint&) override { }

private:
    win::HWND m_panel = nullptr;
    std::function<void()> m_onActivated;
};

class CPlayingDlg : public CBaseDlg
{
    Q_OBJECT
public:
    static constexpr int kTemplateId = 233;
    static constexpr int kListId = 1184;

    // `streams` are the panel's open streams; `panel` hears the selections.
    CPlayingDlg(const std::vector<CStream*>& streams, win::HWND panel, QWidget* parent = nullptr);
    explicit CPlayingDlg(CMainDlg& panel, QWidget* parent = nullptr);

    bool OnInitDialog() override;
    void ApplyLanguage() override;
    CPlayingListCtrl& GetList() { return *m_list; }

private:
    std::vector<CStream*> m_streams;
    CPlayingListCtrl* m_list;
};
