/*
 * Fetches station lists from an online directory and submits favourites to it, one request per
 * call. Both list methods go through FetchList, which empties the caller's list, requests the
 * page, saves its list part to a file and lets the station-list reader fill the list from it.
 * GetReply then shows what the last exchange left in m_reply: the page's text, or the error of the
 * step that failed.
 */
#include "mainwindow/stations/station_directory_client.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QUrl>

#include "core/net/inet.h"
#include "mainwindow/stations/stations_list_constants.h"
#include "stations/station_list_file.h"
#include "stations/station_services.h"

using namespace stationlist;

CStationDirectoryClient::CStationDirectoryClient(QString base)
    : m_base(std::move(base))
{
}

// Takes what follows the first marker, so "Exception: Bad ID " gives "Bad ID". A marker with
// nothing after it gives an empty text too, which callers can't tell from a reply without one.
QString CStationDirectoryClient::ReplyError(const QString& reply)
{
    static const QString marker = QStringLiteral("Exception:");
    const qsizetype at = reply.indexOf(marker, 0, Qt::CaseInsensitive);
    return at < 0 ? QString() : reply.mid(at + marker.size()).trimmed();
}

bool CStationDirectoryClient::FetchPopularStations(CBaseStations<CStation>& stations)
{
    if (!FetchList(QString::fromLatin1(kDirectoryPopularQuery), stations))
        return false;
    // Overwrites whatever UserID the list carried, unlike FetchOnlineStations, which fills in only
    // the empty ones.
    for (CStation* station : stations)
        station->m_userID = QStringLiteral("1");
    return true;
}

bool CStationDirectoryClient::FetchOnlineStations(const QString& id, CBaseStations<CStation>& stations)
{
    const QString query = id.isEmpty() ? QString::fromLatin1(kDirectoryUpdatedQuery)
                                       : QString::fromLatin1(kDirectoryStationQuery)
                                             + QString::fromLatin1(QUrl::toPercentEncoding(id));
    if (!FetchList(query, stations))
        return false;
    if (id.isEmpty()) {
        for (CStation* station : stations) {
            if (station->m_userID.isEmpty())
                station->m_userID = QStringLiteral("1");
        }
    }
    return true;
}

// The reply goes through a file so that the list is read exactly as an imported station list: the web page some
// servers add after the list is cut off.
bool CStationDirectoryClient::FetchList(const QString& query, CBaseStations<CStation>& stations)
{
    // Emptied before the request, so that a failed request leaves no stations of an earlier call
    // behind.
    stations.RemoveAll();
    CINet inet;
    inet.Options().repliesAreUtf8 = true;
    if (!inet.GetPage(m_base + query)) {
        m_reply = inet.GetLastErrorText();
        return false;
    }
    m_reply = inet.GetPageText();
    QByteArray reply = m_reply.toUtf8();
    if (const qsizetype page = reply.indexOf("<!DOCTYPE"); page >= 0)
        reply.truncate(page);
    // Fields are separated by "|": a reply without one holds no station and counts as a success
    // with an empty list, and m_reply still holds its text.
    if (!reply.contains('|'))
        return true; // the directory lists nothing
    const QString folder = stations::GetStationServices().tempFolder();
    QDir().mkpath(folder);
    const QString path = folder + QStringLiteral("stations.txt");
    QFile file(path);
    // The three bytes are the UTF-8 byte order mark, put in front because the text was encoded
    // with toUtf8.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write("\xEF\xBB\xBF" + reply) < 0) {
        m_reply = file.errorString() + u'\n' + path;
        return false;
    }
    // Closed before the reader opens the same path, so that buffered bytes have reached the file.
    file.close();
    CStationListFile reader;
    if (!reader.Load(path, stations, false, true)) {
        m_reply = reader.GetErrorText();
        return false;
    }
    return true;
}

bool CStationDirectoryClient::StoreFavorite(const CStation& station)
{
    const QString body = QStringLiteral("station_id=%1&action=%2")
                             .arg(QString::fromLatin1(QUrl::toPercentEncoding(station.GetID())))
                             .arg(kDirectoryFavoriteRequest);
    CINet inet;
    inet.Options().repliesAreUtf8 = true;
    // The list tells a failed submission itself, with the directory's own words when it answered.
    inet.Options().errorBox = false;
    if (!inet.GetPage(m_base + QString::fromLatin1(kDirectorySubmitPage), body)) {
        m_reply = inet.GetLastErrorText();
        return false;
    }
    m_reply = inet.GetPageText();
    return true;
}
