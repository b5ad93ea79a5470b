// The downloads from the online station directory: the popular stations, the user's online favourites, the
// stations added since a date and one station by its ID (or the recent updates). Each runs under the progress
// window with Cancel; a station list comes back as station-list text, saved first as "stations.txt" (favourites:
// "favorites.txt") in the temporary folder and read as an import reads it. A list reply is saved only when it holds
// "|", from its first "#" on and cut before a web page the server adds ("<!DOCTYPE"). A failed download shows the
// client's error; a cancelled one shows nothing. Dates on the wire take fixed forms, never the user's locale.
//
// The user's online favourites are asked for by e-mail address alone (the directory asks for no log-in): without
// an address nothing is asked and a message says so. UI thread only.
#pragma once

#include <functional>

#include <QtCore/QByteArray>
#include <QtCore/QDateTime>
#include <QtCore/QString>

#include "stations/base_stations.h"
#include "stations/station.h"

class QWidget;

namespace onlinedir {

// Posted to the main frame with the path of a downloaded list (value: QString), lParam the import mode.
constexpr unsigned UM_IMPORT_STATION_FILE = 0x8043;

inline constexpr char kStationsPage[] = "/stations.aspx";
inline constexpr char kPopularQuery[] = "/stations.aspx?popular=1";
inline constexpr char kStationQuery[] = "/stations.aspx?station_id=";
inline constexpr char kDocTypeMarker[] = "<!DOCTYPE";
// The largest reply the directory's lists may send: the whole catalogue as station-list text is a few MB.
inline constexpr qint64 kMaxDirectoryReplyBytes = qint64(64) << 20;

struct CDirectoryPage
{
    bool ok = false;
    bool cancelled = false;
    QByteArray body;
    QString error;
};

// A GET (empty form) or form POST of a directory page under the progress window; `raw` keeps the reply's bytes as
// they came. Nothing is shown.
CDirectoryPage FetchDirectoryPage(const QString& pathAndQuery, const QByteArray& form, QWidget* parent,
                                  bool raw = false);
// Points the station library's directory form poster at FetchDirectoryPage (the program does so at start).
void InstallDirectoryFormPoster();

// The list part of a reply as it is saved: from the first "#" on, before "<!DOCTYPE"; empty without any "|".
QByteArray ListPartOfReply(const QByteArray& reply);
// The since-date proposal: seven days before `now`, or the stored update date (US form) less four hours.
QDateTime ProposedSinceDate(const QString& storedUpdateDate, const QDateTime& now);
// The recent-updates query: "updated=<number>&DateAdded=<now less seven days, US English>".
QString RecentUpdatesQuery(int number, const QDateTime& now);

bool DownloadPopularStations(CBaseStations<CStation>& target, QWidget* parent);
bool DownloadOnlineFavorites(bool sendToMainWindow, QString& outPath, QWidget* parent);
// False also when the user cancels the date.
bool DownloadStationsSince(bool sendToMainWindow, QWidget* parent);
// With an ID the one station, else the recent updates (`number` as the directory's "updated").
bool DownloadStationUpdates(const QString& id, CBaseStations<CStation>& target, int number, QWidget* parent);

// Fetches the station from the directory and, when it differs, lets `review` edit a copy beside the directory's
// version; on its yes the station takes the copy and a stored one is written. False when nothing was taken.
using CUpdateReview = std::function<bool(CStation& edited, const CStation& online)>;
bool CheckOnlineForUpdate(CStation& station, const CUpdateReview& review, QWidget* parent);

} // namespace onlinedir
