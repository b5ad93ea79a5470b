// The columns of table Stations, named once for both of its forms: each column's name, its type in a new file,
// whether the older 24-column form has it, the station member it holds and the writes it takes part in. The schema
// of a new file, the record sets' field exchange and their INSERT and UPDATE statements are all made from this one
// list, so a column added here reaches each of them. The list is in field-exchange order, which is also the order
// of the columns in a new file. Every value is bound, never written into a statement's text.
#pragma once

#include <functional>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>
#include <vector>

#include <QtCore/QDateTime>
#include <QtCore/QHash>
#include <QtCore/QString>

#include "platform/dao/dao_types.h"

class CStation;
struct sqlite3_stmt;

namespace dao {
class CDaoFieldExchange;
}

// Looks texts up by their stored bytes, so that a look-up makes no string.
struct CTextHash
{
    using is_transparent = void;
    size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
};

class CStationsTable
{
public:
    // The writes a column takes part in, one bit each.
    enum Write : unsigned {
        kInsert = 0x1,      // a new station
        kUpdateFull = 0x2,  // every property the station's own dialog edits
        kUpdateBasic = 0x4, // names, places and addresses
        kUpdateShort = 0x8, // what a station list's "modify" line carries
    };

    // How the field exchange reads a column: text, 32-bit number, yes/no (0 or 1) or date and time.
    enum class Kind { Text, Long, YesNo, DateTime };

    struct CColumn
    {
        const char* name;
        const char* sqlType;
        bool inOlderForm;
        Kind kind;
        std::variant<QString CStation::*, int CStation::*, QDateTime CStation::*> member;
        unsigned writes;
    };

    static std::span<const CColumn> Columns();

    // CREATE TABLE IF NOT EXISTS for a new file of the given form.
    static QString CreateStatement(bool olderForm);
    // Copies the fetched row into `station`, every column of the form.
    static void Exchange(dao::CDaoFieldExchange& fx, CStation& station, bool olderForm);
    // What one read of the shown columns keeps from row to row. The rows of a result share few dates, and each
    // date made anew costs a time-zone look-up; and the columns whose values repeat (genre, country, network,
    // comment, DSP plug-in) give equal values one shared text, made once, instead of one text per row.
    using CTextDates = std::unordered_map<std::string, QDateTime, CTextHash, std::equal_to<>>;
    // The dates one read made, for all its parts when it is split: a part that meets a date for the first time
    // asks here before it makes the date anew. So each date costs its look-up once a read, not once a part, and
    // the parts do not queue for the system's time-zone lock.
    struct CSharedDates
    {
        std::mutex mutex;
        CTextDates textDates;
        QHash<double, QDateTime> numberDates;
    };
    struct CReadCache
    {
        CTextDates textDates;
        QHash<double, QDateTime> numberDates;
        std::vector<std::unordered_map<std::string, QString, CTextHash, std::equal_to<>>> texts;
        CSharedDates* shared = nullptr; // none: this cache makes its dates itself
        // The dates as the wall-clock values they name, in UTC form (dao::WallClockFromText): each made by
        // itself, with no look-up of the zone and so nothing kept.
        bool wallClockDates = false;
    };
    // The columns of the form that a station list shows or needs for its row icons and colours, joined for a
    // SELECT, and the copy of one row of such a SELECT (its current row) into `station`.
    static QString ShownColumnList(bool olderForm);
    static void ReadShownColumns(sqlite3_stmt* stmt, CStation& station, bool olderForm, CReadCache& cache);
    static dao::CDaoSql InsertStatement(const CStation& station, bool olderForm);
    // UPDATE of the columns that take part in `write` (one of kUpdateFull, kUpdateBasic, kUpdateShort), for the
    // row with the station's ID.
    static dao::CDaoSql UpdateStatement(Write write, const CStation& station, bool olderForm);
};
