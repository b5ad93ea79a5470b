// The main panel: the owner of the open streams, with the navigation tree and the station list. What the
// application object and the main window's view need of it is in place: it is a program dialog with its
// navigation tree, it takes the start-up, settings and language messages, and it answers the questions about
// its streams. The streams themselves are not built yet: until they are, no stream is open, so none is current,
// recording or busy, and closing all streams has nothing to close.
#pragma once

#include "stations/base_stations.h"
#include "uiframework/base_dlg.h"

class CGenreTreeCtrl;
class CShutdownTimer;
class CStation;
class CStream;

class CMainDlg : public CBaseDlg
{
    Q_OBJECT
public:
    explicit CMainDlg(QWidget* parent = nullptr);
    ~CMainDlg() override;

    bool OnInitDialog() override;

    CGenreTreeCtrl* GetGenreTree() const { return m_genreTree; }

    CStream* GetCurrentStream() const { return nullptr; }
    // The current stream's name, for the window title; empty without a current stream.
    QString GetCurrentStreamName() const { return {}; }
    bool IsStreamOpen(const CStream*) const { return false; }
    CStream* FindStreamOfStation(const CStation*) const { return nullptr; }
    int GetRecordingCount() const { return 0; }
    // A stream connects or fades out.
    bool IsBusy() const { return false; }
    void CloseAllStreams() { }
    // Copies of the open streams' stations with their run-time status bits.
    void AppendOpenStreamStations(CBaseStations<CStation>&) const { }
    // The sleep timer runs in the main panel, which ends the streams when it is up. Not built yet: answers false.
    bool StartShutdownTimer(const CShutdownTimer& timer);

protected:
    win::LRESULT WindowProc(const win::Message& msg) override;

private:
    CGenreTreeCtrl* m_genreTree;
};
