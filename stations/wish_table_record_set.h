// The common part of the record sets of the wish list (RecWishList, station database) and the exclude list
// (ExcludeList, external database): rows of ID, stored artist (with its option block) and song title, written one
// statement at a time with every value bound. The ID is the database's own; a statement keyed by an ID that no
// row carries changes nothing and still succeeds.
#pragma once

#include "recording/base_wish_list.h"
#include "stations/base_record_set.h"
#include "stations/recording_wish.h"

class CWishTableRecordSet : public CBaseRecordSet
{
public:
    // Makes the table in the database file `path` (and the file) when missing; false with `error` filled.
    static bool CreateTable(const QString& path, const QString& table, QString* error = nullptr);

    // The first stored entry that a song with the entry's artist and title matches (exact: equal texts); the
    // entry itself, when one matches, in `match`. False when none does or the table cannot be read.
    bool FindStoredMatch(const CRecordingWish& entry, bool exact, CRecordingWish* match = nullptr);

protected:
    // `row` is the derived set's current-row record, bound by DoFieldExchange; it must outlive the set.
    CWishTableRecordSet(const QString& table, int databaseIndex, CRecordingWish& row, dao::CDaoDatabase* database);

    dao::CDaoSql GetDefaultSQL() override;
    void DoFieldExchange(dao::CDaoFieldExchange& fx) override;

    bool InsertRow(const CRecordingWish& entry, const QString& context);
    bool UpdateRow(const CRecordingWish& entry, const QString& context);
    bool DeleteRow(const CRecordingWish& entry, const QString& context);

    // Empties the list, then one new entry per row the default statement selects; a failure is reported with
    // `context` (when the set shows errors) and leaves the rows read so far.
    template <class Entry>
    bool ReadRows(CBaseWishList<Entry>& list, const QString& context)
    {
        list.RemoveAll();
        try {
            Open(dao::dbOpenSnapshot);
            for (; !IsEOF(); MoveNext())
                list.Add(new Entry(static_cast<const Entry&>(m_row)));
            Close();
            return true;
        } catch (const dao::CDaoException& error) {
            if (IsOpen())
                Close();
            return ReportError(error, context);
        }
    }

    QString m_table;
    CRecordingWish& m_row;
};
