// A station database of the older program: a Jet file (".mdb", the older product's "radio_stations.mdb") read
// through mdbtools' libmdb, which opens it read-only; nothing here ever writes to it. The rows come out in this
// program's classes: the favourite stations of its Stations table (older 24-column form), its favourite folders
// and its recording wish list. UI thread or any one thread at a time.
#pragma once

#include <functional>
#include <memory>

#include <QtCore/QHash>
#include <QtCore/QString>

#include "recording/base_wish_list.h"
#include "stations/base_stations.h"
#include "stations/fav_folders.h"
#include "stations/recording_wish.h"
#include "stations/station.h"

class COlderStationDatabase
{
public:
    COlderStationDatabase();
    COlderStationDatabase(const COlderStationDatabase&) = delete;
    COlderStationDatabase& operator=(const COlderStationDatabase&) = delete;
    ~COlderStationDatabase();

    // True when the file begins as a Jet database does ("Standard Jet DB" or "Standard ACE DB" on page 0).
    static bool IsJetFile(const QString& path);

    // False, with the reason in GetErrorText, when the file is missing, not a Jet database or unreadable.
    bool Open(const QString& path);
    // Each read appends to its list and answers false (the reason in GetErrorText) when the table is missing or
    // cannot be read; rows read before a failure stay appended.
    //
    // The stations whose Favorite is not 0, as stations of the current form: the older Rating column's low 16
    // bits become the stream type, its high 16 bits the rating.
    bool ReadFavoriteStations(CBaseStations<CStation>& stations);
    bool ReadFavFolders(CFavFolders& folders);
    bool ReadWishes(CBaseWishList<CRecordingWish>& wishes);

    // The message for the person: the file's path and the reason.
    QString GetErrorText() const;
    QString GetReason() const { return m_reason; }

private:
    using CRow = QHash<QString, QString>;
    // Calls `row` for every row of the table with the column names as keys; values as text (numbers in decimal,
    // yes/no as 1/0, dates as "yyyy-MM-dd HH:mm:ss", NULL as empty).
    bool ReadTable(const char* table, const std::function<void(const CRow&)>& row);
    bool Fail(const QString& reason);

    // The open libmdb handle.
    struct CFile;
    std::unique_ptr<CFile> m_file;
    QString m_path;
    QString m_reason;
};
