// The stations list's exchanges with the online station directory, each one request on the calling thread: the
// directory's popular stations, one station by its ID, the stations updated during the last seven days, and a
// favourite stored online. Station lists come back as station-list text (read as an import reads it, saved first as
// "stations.txt" in the temporary folder); a station listed from the directory carries the UserID "1".
//
// The directory answers a submission with a page; a refusal is the text after "Exception:" in it. A request that
// fails on the way keeps the HTTP client's error text as its reply. UI thread (it waits with a wait cursor).
#pragma once

#include <QtCore/QString>

#include "stations/base_stations.h"
#include "stations/station.h"

class CStationDirectoryClient
{
public:
    // `base`: the directory's address without a trailing "/", such as "https://host".
    explicit CStationDirectoryClient(QString base);

    bool FetchPopularStations(CBaseStations<CStation>& stations);
    // An empty ID lists the stations updated during the last seven days (those without a UserID get "1").
    bool FetchOnlineStations(const QString& id, CBaseStations<CStation>& stations);
    // Submits the station as the person's favourite (request 512); false when the request did not reach the
    // directory. The reply says whether the directory took it (ReplyError).
    bool StoreFavorite(const CStation& station);

    // The last reply, or the client's error text after a failed request.
    const QString& GetReply() const { return m_reply; }
    // The text after "Exception:" (case ignored) in a reply; empty when the reply holds none.
    static QString ReplyError(const QString& reply);

private:
    bool FetchList(const QString& query, CBaseStations<CStation>& stations);

    QString m_base;
    QString m_reply;
};
