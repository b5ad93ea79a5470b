// The columns of the TV database's table Stations, named once: each column's name, its type in a new file, the TV
// station member it holds and the writes it takes part in. The schema of a new TV file, the TV record sets' field
// exchange and their INSERT and UPDATE statements are made from this one list, in field-exchange order. The URL
// column holds the URL list in its scrambled stored form (CStation::ScrambleURL with the row's ID): it is written
// and read through StoredURL / the record set, never as the member's plain text. Every value is bound.
#pragma once

#include <span>
#include <variant>

#include <QtCore/QDateTime>
#include <QtCore/QString>

#include "platform/dao/dao_types.h"

class CTVStation;

namespace dao {
class CDaoFieldExchange;
}

class CTVStationsTable
{
public:
    enum Write : unsigned {
        kInsert = 0x1, // a new TV station: every column
        kUpdate = 0x2, // the TV station dialog's update: all but the ID and the external-website flag
    };

    enum class Kind { Text, Long, YesNo, DateTime, StoredURL };

    struct CColumn
    {
        const char* name;
        const char* sqlType;
        Kind kind;
        std::variant<QString CTVStation::*, int CTVStation::*, QDateTime CTVStation::*> member;
        unsigned writes;
    };

    static std::span<const CColumn> Columns();

    // CREATE TABLE IF NOT EXISTS of a new TV file.
    static QString CreateStatement();
    // Copies the fetched row into `station`; the URL list comes back unscrambled with the row's ID.
    static void Exchange(dao::CDaoFieldExchange& fx, CTVStation& station);
    static dao::CDaoSql InsertStatement(const CTVStation& station);
    // UPDATE of the row with the station's ID.
    static dao::CDaoSql UpdateStatement(const CTVStation& station);
    // The URL list as the table stores it for the station's ID.
    static QString StoredURL(const CTVStation& station);
};
