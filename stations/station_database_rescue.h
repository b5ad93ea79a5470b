// Copies every row that can still be read out of a damaged station database into a fresh one made with the same
// tables, so that a damaged page costs the rows on it and not the person's whole station list and wish list.
//
// Each table the fresh file has is read from the damaged file row after row in the order of its row ids, and the
// columns both have are copied. Where a read meets a damaged page the walk steps over it (further and further,
// until a row can be read again), so one bad page loses only the rows it held. A file whose header is damaged (its
// schema cannot be read) is read from a copy in memory under a header made anew, with the page size its pages show.
// Rows the fresh table refuses (a clash with a row it holds already) are left out. Every value is bound.
#pragma once

#include <QtCore/QList>
#include <QtCore/QString>

class CStationDatabaseRescue
{
public:
    struct CTableCount
    {
        QString table;
        int rows = 0;
    };

    // The rows rescued per table (only tables with rows), empty when nothing could be read. False when the fresh
    // file could not be written to.
    static bool Rescue(const QString& damagedPath, const QString& freshPath, QList<CTableCount>& rescued);
};
