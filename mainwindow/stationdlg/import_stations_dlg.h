// The stations an operation is about to take over (read from a list file, found by a search, chosen for the
// directory): the person ticks the ones to keep, plays one to try it, sees which the catalogue holds already, and
// re-reads a file as UTF-8. The caller owns the list; after OK in modes 0, 1 and 4 it holds only the ticked
// stations.
//
// The fill runs after the dialog shows, one station at a time with the dialog's events handled between them, so
// the window stays live; closing it stops the fill. A radio duplicate has the same whole address (one indexed
// look-up per station); a TV duplicate has the TV ID of its address list. The check runs for at most
// kMaxDuplicateCheck stations and stops when the person holds Ctrl. TV stations of the TV directory site are
// offered unticked. The UTF-8 box shows between fills, when there is a list file (m_filePath) to read again.
// UI thread only.
#pragma once

#include <functional>

#include "stations/base_stations.h"
#include "stations/station.h"
#include "uiframework/base_dlg.h"

class QCheckBox;
class QLabel;
class QProgressBar;
class QPushButton;
class CStationsListCtrl;

class CImportStationsDlg : public CBaseDlg
{
    Q_OBJECT
public:
    static constexpr int kTemplateId = 257;
    static constexpr int kListId = 1205;
    static constexpr int kUtf8Id = 1813;
    static constexpr int kToggleId = 1206;
    static constexpr int kProgressId = 1857;
    static constexpr int kStatusId = 1042;
    static constexpr int kPlayId = 1401;
    static constexpr int kMaxDuplicateCheck = 500;
    static constexpr win::UINT UM_FILL_LIST = 0x8038;

    explicit CImportStationsDlg(QWidget* parent = nullptr);
    ~CImportStationsDlg() override;

    bool OnInitDialog() override;
    void ApplyLanguage() override;
    void accept() override;

    // The duplicate check of one station: the catalogue holds its whole address (a TV station: its TV ID).
    static bool IsDuplicate(CStation& station);
    // A TV station whose first address lies on the TV directory site (a service setting): offered unticked.
    static bool PointsIntoTVDirectory(const CStation& station);

    CStationsListCtrl* GetList() const { return m_list; }
    QString GetStatusText() const;
    bool IsFilling() const { return m_filling; }
    // A fill has run to its end: the list shows what the dialog offers.
    bool IsFilled() const { return m_filled; }
    int GetDuplicateCount() const { return m_duplicates; }

    QString m_title;
    CBaseStations<CStation>* m_stations = nullptr;
    int m_mode = 0;
    bool m_checkDuplicates = true;
    bool m_removeUnticked = true;
    bool m_utf8 = false;
    QString m_filePath;
    bool m_hideUtf8 = false;

protected:
    win::LRESULT WindowProc(const win::Message& msg) override;

private:
    void FillWithDuplicateCheck(bool check);
    void FillStoredMatches();
    void FillStoredComparison();
    // The UTF-8 box is offered when there is a list file to read again and the caller did not hide it.
    bool CanReRead() const;
    // A fill starts: false when there is nothing to fill or a fill runs already. EndFill ends a complete one.
    bool BeginFill();
    void EndFill();
    // Runs `each` on every station of the caller's list (index, station), the progress shown and the dialog's
    // events handled before each; false (the fill ended) once the dialog was closed on the way.
    bool ForEachStation(const std::function<void(int, CStation&)>& each);
    // The rows of the shown stations, all ticked, and their count.
    void ShowShownTicked();
    void ShowFoundCount();
    void OnToggle();
    void OnPlay();
    void OnUtf8();

    CStationsListCtrl* m_list = nullptr;
    QCheckBox* m_utf8Box = nullptr;
    QPushButton* m_toggle = nullptr;
    QPushButton* m_play = nullptr;
    QProgressBar* m_progress = nullptr;
    QLabel* m_status = nullptr;
    CBaseStations<CStation> m_shown{false};
    CBaseStations<CStation> m_stored{true};
    bool m_toggleState = true;
    bool m_filling = false;
    bool m_filled = false;
    int m_duplicates = 0;
    QString m_ofText;
};
