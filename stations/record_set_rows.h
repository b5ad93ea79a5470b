// Reading every row of a record set into a list: the set opens as a snapshot with its default statement, and a
// copy of its current-row record is appended per row. A database error is reported with `context`; false.
#pragma once

#include <QtCore/QList>

#include "stations/base_record_set.h"

template <class Row>
bool ReadRecordSetRows(CBaseRecordSet& set, const Row& current, QList<Row>& rows, const QString& context)
{
    try {
        set.Open(dao::dbOpenSnapshot);
        for (; !set.IsEOF(); set.MoveNext())
            rows.append(current);
        set.Close();
        return true;
    } catch (const dao::CDaoException& error) {
        if (set.IsOpen())
            set.Close();
        return set.ReportError(error, context);
    }
}
