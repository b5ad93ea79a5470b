// Makes the station databases ready when the program starts: a database file that is missing (a first start, or a
// file the person removed) is made with the tables and indexes the queries need, an existing file of ours gets
// the indexes it lacks, and an empty radio catalogue is filled from the shipped station files once: the radio
// file remembers that it was filled, so a catalogue the person emptied later stays empty.
//
// A file that is not a database or is damaged is set aside under a new name beside it, never overwritten or
// deleted; a new file takes its place, holding every row still readable in the old one, and the person is told
// what was rescued. The catalogue is filled from the shipped files only when no station was rescued. Every page of
// a file is read for damage unless the last run closed it and nothing changed it since (MarkClosed). A file that
// cannot be opened for another reason (locked, no permission) is reported and left as it is.
#pragma once

#include <QtCore/QString>
#include <QtCore/QStringList>

#include "stations/station_database_rescue.h"

class CStationDatabaseSetup
{
public:
    struct CReport
    {
        QStringList created;  // database files made now
        QStringList setAside; // damaged files, by the names they were moved to
        QList<CStationDatabaseRescue::CTableCount> rescued; // rows copied out of them, per table
        bool filled = false;  // the radio catalogue was filled from the shipped files now
        int imported = 0;     // stations written by that fill
        int failed = 0;       // rows of the shipped files the database refused
        QStringList errors;   // what went wrong, as told to the person
    };

    // The version the radio file carries once its catalogue was filled from the shipped files.
    static constexpr int kCatalogueFilled = 1;

    // The one entry point at start-up: the radio database (database 0) with the wish list, the TV database
    // (database 3) and the external database with the schedules and the exclude list, as the settings' database
    // table names them, the shipped files read from `shippedFolder` (the program's lists folder). True when all
    // three are ready (the fill's own failures are reported, and leave the catalogue to be filled
    // at the next start).
    static bool Prepare(const QString& shippedFolder, CReport* report = nullptr);

    // At the end of a run, when nothing writes to the files any more: a mark beside each file says the program
    // closed it. The next start reads every page of a file only without its mark or when the file changed since;
    // Prepare uses each mark up.
    static void MarkClosed();
};
