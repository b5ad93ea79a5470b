// The import of the station files that ship with the program into the radio table: a pair "stations.txt" and
// "url.txt" of SQL-style value tuples, or a "presets.xml" of stations grouped by genre, network and region. This is
// the work of the import dialog; the dialog (or the first start, without one) gives it a view to report to.
//
// The files are UTF-16 little-endian text (8-bit text is read as well) and are read whole, never written. Each
// station is one INSERT with every value bound; a row the database refuses is listed with its reason and the
// import goes on. Without a database of the caller's, the whole import is one transaction of its own, committed
// also when the import is cancelled, so the stations written so far stay.
#pragma once

#include <QtCore/QString>

class CStation;

namespace dao {
class CDaoDatabase;
}

// What the import tells, and asks, the window that runs it.
class IStationFilesImportView
{
public:
    virtual ~IStationFilesImportView() = default;
    virtual void SetProgressRange(int lower, int upper) = 0;
    virtual void SetProgressPos(int position) = 0;
    // "%u stations found..." as the tuples are read.
    virtual void SetCountText(const QString& text) = 0;
    // The name of the station being read.
    virtual void SetStationName(const QString& name) = 0;
    // "<ID or name> - <database's reason>" for each row that failed.
    virtual void AddFailedRow(const QString& line) = 0;
    // Whether Cancel was pressed since the last call; pending window messages are handled first.
    virtual bool TakeCancelRequest() = 0;
};

class CStationFilesImport
{
public:
    enum class Result {
        kDone,      // the summary applies (also after a cancel or a database error)
        kFileError, // a data file could not be read: told in an error box, no summary
    };

    // The most tuples one "stations.txt" gives.
    static constexpr int kMaxTuples = 100000;

    explicit CStationFilesImport(IStationFilesImportView* view = nullptr);

    // Imports a path naming "stations.txt" (with "url.txt" beside it) and/or "presets.xml", in that order (the
    // names as written, case counting); a path naming neither imports nothing. Into `database` when given (its
    // transaction is the caller's), else into the radio database of the settings.
    Result Import(const QString& path, dao::CDaoDatabase* database = nullptr);

    int GetAdded() const { return m_added; }
    int GetFailed() const { return m_failed; }
    // The language text "L_MESS_STATIONS_ADDED" filled with the stations added and the rows that failed.
    QString GetSummaryText() const;

private:
    Result ImportTuples(const QString& path, dao::CDaoDatabase& db);
    Result ImportPresets(const QString& path, dao::CDaoDatabase& db);
    // Inserts the station; a refused row is listed as "<label> - <reason>" and counted as failed.
    void Insert(dao::CDaoDatabase& db, const CStation& station, const QString& label);
    bool CancelRequested();

    IStationFilesImportView* m_view;
    bool m_olderForm = false;
    int m_added = 0;
    int m_failed = 0;
};
