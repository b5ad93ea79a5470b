// The base of every table's record set: knows its database file by index (or an explicit path), opens it on
// demand, runs single statements on a database of their own, and reports database errors in one way:
// "<context>\n\nReason: <engine text>". No database error leaves the station library.
#pragma once

#include "platform/dao/dao_exception.h"
#include "platform/dao/dao_recordset.h"

class CBaseRecordSet : public dao::CDaoRecordset
{
public:
    explicit CBaseRecordSet(dao::CDaoDatabase* database = nullptr);

    void Open(int openType = dao::AFX_DAO_USE_DEFAULT_TYPE, const dao::CDaoSql* sql = nullptr,
              int options = 0) override;
    void EnsureDatabase();
    virtual QString GetDefaultDBName();
    QString GetDefaultConnect() const;
    // Open and without rows.
    bool IsEmpty() const;

    // Reports the error when the show flag is set (or into `out`, then nothing is shown); always false.
    virtual bool ReportError(const dao::CDaoException& error, const QString& context = {}, QString* out = nullptr);

    enum class OnError { Silent, Report };
    // The statement routine: opens the set's database file for this one statement (or uses `database`), runs it,
    // and answers whether it ran; `affected` receives the rows it changed. A failure is reported with `context`
    // when asked, else dropped.
    bool RunStatement(const dao::CDaoSql& sql, long* affected = nullptr, OnError onError = OnError::Silent,
                      const QString& context = {}, dao::CDaoDatabase* database = nullptr);

    bool m_bShowErrors = true;
    // A complete statement a derived set runs as its next query instead of building one.
    dao::CDaoSql m_statement;
    QString m_databasePath;
    int m_nExactMatch = 0;
    int m_nDatabaseIndex = 0;
};

// The one error report of the station library: builds the message, stores it in `out` or shows it when `show`
// is set. Always false. Without error information the message is "Unexpected Database Error Occurred".
bool ReportDaoException(const dao::CDaoException& error, const QString& context, QString* out, bool show);
