// The entries to the scheduling and list dialogs for the menus, the station list and the song lists: each loads
// what its dialog shows, runs it modally on `parent` and stores through the dialog. The frame's menu and the
// station list map their command ids (named here) to these calls.
#pragma once

#include <QtCore/QList>
#include <QtCore/QString>

class CStation;
class QWidget;

namespace scheduling {

// Menu and list command ids ("Schedule..." is the tool bar's ID_SCHEDULE).
constexpr int ID_REC_WISH_LIST = 32799;
constexpr int ID_SCHEDULE_STATIONS = 32800;
constexpr int ID_EDIT_SCHEDULES = 32814;
constexpr int ID_EDIT_EXCLUDEDTAGSLIST = 32886;

// "Recording Watch List..." and "Excluded Tags List...": the stored list in its list dialog. True on OK.
bool ShowRecordingWishList(QWidget* parent);
bool ShowExcludedTagsList(QWidget* parent);
// "Scheduled Radio Stations...": the program's crontab jobs in the schedule list.
bool ShowScheduledStations(QWidget* parent);
// "Edit Schedules..." of the station list: the station's stored schedules in the schedule list.
bool EditStationSchedules(QWidget* parent, const CStation& station);
// "Schedule Station..." of the station list: the schedule dialog for the selected stations; nothing without one.
bool ScheduleStations(QWidget* parent, QList<CStation*>& stations);
bool ShowScheduleHistory(QWidget* parent);

// A song (artist, title) offered for the wish list or the exclude list: the entry dialog filled with it; on OK
// "L_RECWISH_FOUND" when the list already holds it (the wish list exactly, the exclude list by each entry's own
// comparison), else the entry is stored at once. True when it was stored.
bool AddSongToWishList(QWidget* parent, const QString& artist, const QString& title);
bool AddSongToExcludeList(QWidget* parent, const QString& artist, const QString& title);

} // namespace scheduling
