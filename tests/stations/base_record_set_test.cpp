// The record-set base: which file a set opens, and the one form of every database error report.
#include "stations/base_record_set.h"
#include "stations/fav_folders_record_set.h"
#include "tests/stations/station_database_fixture.h"

using BaseRecordSet = StationDatabaseTest;

TEST_F(BaseRecordSet, AnExplicitPathWinsOverTheDatabaseIndex)
{
    CFavFoldersRecordSet set;
    set.m_nDatabaseIndex = 3; // no path is set for the TV database here
    EXPECT_THROW(set.Open(), dao::CDaoException);
    set.m_databasePath = m_path;
    set.Open();
    EXPECT_TRUE(set.IsEmpty());
    set.Close();
    EXPECT_FALSE(set.IsOpen());
}

TEST_F(BaseRecordSet, ErrorReportsHaveOneForm)
{
    CFavFoldersRecordSet set;
    QString out;
    EXPECT_FALSE(
        set.ReportError(dao::CDaoException(1, QStringLiteral("disk I/O error")), QStringLiteral("Failed"), &out));
    EXPECT_EQ(out, QStringLiteral("Failed\n\nReason: disk I/O error"));
    EXPECT_TRUE(m_shown.isEmpty()) << "an out text is filled, nothing is shown";

    set.ReportError(dao::CDaoException(), QStringLiteral("Failed"));
    set.ReportError(dao::CDaoException(1, QStringLiteral("locked")));
    set.m_bShowErrors = false;
    set.ReportError(dao::CDaoException(1, QStringLiteral("hidden")));
    EXPECT_EQ(m_shown, (QStringList{QStringLiteral("Unexpected Database Error Occurred"), QStringLiteral("locked")}));
}
