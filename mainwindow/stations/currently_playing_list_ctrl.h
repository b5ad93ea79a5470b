// The list of the stations whose streams are open (playing, connecting or recording), shown for the navigation
// tree's Currently Playing List node and refilled by the main panel whenever the open streams change. It is a
// stations list without groups, with one row selected at a time, no dragging, and its own menu, tooltip and
// state in the profile ("UIODListControl\CCurrentlyPlayingListCtrl").
//
// The rows hold copies of the streams' stations (a stream without a station record of its own is named after
// its playing song), so a stream closed before the next refill leaves no row pointing at freed memory; the
// stream of a row is looked up again through the main panel whenever one is needed. UI thread only.
#pragma once

#include <vector>

#include "mainwindow/stations/stations_list_ctrl.h"

class CMainDlg;
class CStream;

class CCurrentlyPlayingListCtrl : public CStationsListCtrl
{
    Q_OBJECT
public:
    explicit CCurrentlyPlayingListCtrl(QWidget* parent = nullptr);
    ~CCurrentlyPlayingListCtrl() override;

    void InitControl() override;
    // Rebuilds the rows from the active streams, in the order given.
    void FillFromStreams(const std::vector<CStream*>& streams);

    bool OnCommand(int id) override;
    // 133 for a station with an ID or an address, else 172 (Stop Playing).
    int GetItemMenuResource(int row) const override;
    void InitMenuPopup(QMenu& menu) override;
    // With Ctrl held the station-information item is added to a menu that lacks it.
    void AddInformationItem(QMenu& menu, bool ctrlHeld);
    // "Recording to: <file>" (and " (<kbit/s>)" for an encoder with a bitrate) for a station being recorded.
    bool GetCellToolTip(int item, int column, QString& text) const override;

protected:
    win::LRESULT WindowProc(const win::Message& msg) override;

private:
    CMainDlg* Panel() const;
};
