/*
 * Opens recordsets and runs statements on a station database, opening that database on demand, and
 * turns DAO exceptions into messages and a false result.
 */
#include "stations/base_record_set.h"

#include "core/settings/app_folders.h"
#include "stations/base_database.h"
#include "stations/station_constants.h"
#include "stations/station_services.h"

bool ReportDaoException(const dao::CDaoException& error, const QString& context, QString* out, bool show)
{
    QString message;
    if (error.HasErrorInfo()) {
        if (!context.isEmpty())
            message = context + stations::kReasonSeparator;
        message += error.GetDescription();
    } else {
        // The context is dropped here, as there is no description to put after it.
        message = stations::kUnexpectedDatabaseError;
    }
    // A caller that passes `out` gets the text there and no message is shown, even with `show`.
    if (out)
        *out = message;
    else if (show)
        stations::GetStationServices().showMessage(message);
    // The constant false lets a catch block report and return in one statement.
    return false;
}

CBaseRecordSet::CBaseRecordSet(dao::CDaoDatabase* database)
    : dao::CDaoRecordset(database)
{
    m_nDefaultType = dao::dbOpenDynaset;
}

void CBaseRecordSet::Open(int openType, const dao::CDaoSql* sql, int options)
{
    EnsureDatabase();
    dao::CDaoRecordset::Open(openType, sql, options);
}

void CBaseRecordSet::EnsureDatabase()
{
    // A database given by the caller is kept, and opened only if it is closed.
    if (!m_pDatabase)
        SetImplicitDatabase(std::make_unique<CBaseDatabase>());
    if (!m_pDatabase->IsOpen())
        m_pDatabase->Open(GetDefaultDBName(), false, false);
}

QString CBaseRecordSet::GetDefaultDBName()
{
    // An explicit path wins over the database index.
    if (!m_databasePath.isEmpty())
        return m_databasePath;
    return stations::GetStationServices().databaseFile(m_nDatabaseIndex);
}

QString CBaseRecordSet::GetDefaultConnect() const
{
    return m_nDatabaseIndex == kDatabaseStations ? QStringLiteral("ODBC;DSN=Stations;") : QString();
}

bool CBaseRecordSet::IsEmpty() const
{
    return IsBOF() && IsEOF();
}

bool CBaseRecordSet::ReportError(const dao::CDaoException& error, const QString& context, QString* out)
{
    return ReportDaoException(error, context, out, m_bShowErrors);
}

bool CBaseRecordSet::RunStatement(const dao::CDaoSql& sql, long* affected, OnError onError, const QString& context,
                                  dao::CDaoDatabase* database)
{
    // Zeroed first, so a failed statement leaves no old count behind.
    if (affected)
        *affected = 0;
    try {
        // Inside the try, so a failure to open is handled like a failed statement.
        CBaseDatabase own;
        dao::CDaoDatabase* db = database;
        if (!db) {
            own.Open(GetDefaultDBName(), false, false);
            db = &own;
        }
        // Without dbFailOnError, DAO could pass over rows it cannot change without raising an
        // error.
        db->Execute(sql, dao::dbFailOnError);
        if (affected)
            *affected = db->GetRecordsAffected();
        return true;
    } catch (const dao::CDaoException& error) {
        if (onError == OnError::Report)
            ReportError(error, context);
        return false;
    }
}
