#include "stations/station_database_setup.h"

#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>

#include <sqlite3.h>

#include "core/settings/app_folders.h"
#include "platform/dao/dao_database.h"
#include "platform/dao/dao_exception.h"
#include "platform/dao/dao_recordset.h"
#include "stations/exclude_list_record_set.h"
#include "stations/recording_wish_list_record_set.h"
#include "stations/schedule_tables.h"
#include "stations/station_database_rescue.h"
#include "stations/station_database_schema.h"
#include "stations/station_files_import.h"
#include "stations/station_list_file.h"
#include "stations/station_services.h"
#include "stations/tv_station.h"
#include "stations/tv_stations_record_set.h"

namespace {

// The first value of a one-row statement such as a PRAGMA.
class CFirstValue : public dao::CDaoRecordset
{
public:
    CFirstValue(dao::CDaoDatabase* db, const char* sql)
        : dao::CDaoRecordset(db)
        , m_sql(sql)
    {
    }
    QVariant Read()
    {
        Open();
        const QVariant value = m_value;
        Close();
        return value;
    }

protected:
    dao::CDaoSql GetDefaultSQL() override { return m_sql; }
    void DoFieldExchange(dao::CDaoFieldExchange& fx) override { m_value = fx.Value(QStringLiteral("[Expr1000]")); }

private:
    dao::CDaoSql m_sql;
    QVariant m_value;
};

enum class Health { kGood, kDamaged, kUnreadable };

bool IsDamageCode(int code)
{
    const int primary = code & 0xFF;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

// The mark beside a database file that the program closed it: the file's size and time of change then.
QString ClosedMarkPath(const QString& path)
{
    return path + QStringLiteral(".closed");
}

QByteArray ClosedMarkOf(const QFileInfo& file)
{
    return QByteArray::number(file.size()) + ' ' + QByteArray::number(file.lastModified().toMSecsSinceEpoch());
}

// True when the program closed the file at the end of its last run and nothing changed it since. The mark is used
// up: a run that ends without closing (a crash, a power cut) leaves none, and the next start reads every page.
bool TakeClosedMark(const QString& path)
{
    QFile mark(ClosedMarkPath(path));
    if (!mark.exists())
        return false;
    QByteArray text;
    if (mark.open(QIODevice::ReadOnly))
        text = mark.read(64).trimmed();
    mark.close();
    mark.remove();
    return !text.isEmpty() && text == ClosedMarkOf(QFileInfo(path));
}

// Every page is read (a quick check of the whole file) unless the file is as the program closed it: then its
// schema is read, which finds a file that is not a database or whose first pages are gone.
Health CheckHealth(const QString& path, QString& reason, bool everyPage)
{
    try {
        dao::CDaoDatabase db;
        db.Open(path, false, true);
        if (!everyPage) {
            CFirstValue(&db, "SELECT COUNT(*) FROM sqlite_master").Read();
            return Health::kGood;
        }
        const QString verdict = CFirstValue(&db, "PRAGMA quick_check(1)").Read().toString();
        if (verdict.compare(QLatin1String("ok"), Qt::CaseInsensitive) == 0)
            return Health::kGood;
        reason = verdict;
        return Health::kDamaged;
    } catch (const dao::CDaoException& error) {
        reason = error.GetDescription();
        return IsDamageCode(error.GetErrorCode()) ? Health::kDamaged : Health::kUnreadable;
    }
}

// A name beside the file that no file has yet: "<file>.damaged-<date and time>", numbered when needed.
QString SetAsideName(const QString& path)
{
    const QString base =
        path + QStringLiteral(".damaged-") + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString name = base;
    for (int n = 2; QFileInfo::exists(name); ++n)
        name = base + u'-' + QString::number(n);
    return name;
}

void Tell(CStationDatabaseSetup::CReport& report, const QString& message)
{
    report.errors << message;
    stations::GetStationServices().showMessage(message);
}

// What was rescued out of a damaged file, for the person: "1205 rows of Stations, 3 rows of RecordingWishList".
QString RescuedText(const QList<CStationDatabaseRescue::CTableCount>& rescued)
{
    QStringList parts;
    for (const auto& table : rescued)
        parts << QStringLiteral("%1 %2 of %3")
                     .arg(table.rows)
                     .arg(table.rows == 1 ? QStringLiteral("row") : QStringLiteral("rows"), table.table);
    return parts.join(QStringLiteral(", "));
}

// Makes `path` ready with `makeSchema`; answers false when it cannot be. A damaged file is set aside, and every row
// still readable in it is copied into the new one before anything else fills it.
template <class MakeSchema>
bool PrepareFile(const QString& path, CStationDatabaseSetup::CReport& report, MakeSchema makeSchema)
{
    if (path.isEmpty()) {
        Tell(report, QStringLiteral("The settings name no file for a station database."));
        return false;
    }
    QString aside;
    QString damage;
    if (QFileInfo::exists(path)) {
        switch (CheckHealth(path, damage, !TakeClosedMark(path))) {
        case Health::kGood: break;
        case Health::kUnreadable:
            Tell(report, QStringLiteral("The station database \"%1\" cannot be opened: %2").arg(path, damage));
            return false;
        case Health::kDamaged:
            aside = SetAsideName(path);
            if (!QFile::rename(path, aside)) {
                Tell(report,
                     QStringLiteral("The station database \"%1\" is damaged (%2) and could not be set aside; "
                                    "it was left as it is.")
                         .arg(path, damage));
                return false;
            }
            report.setAside << aside;
            break;
        }
    }
    const bool existed = QFileInfo::exists(path);
    QDir().mkpath(QFileInfo(path).absolutePath());
    QString error;
    if (!makeSchema(path, &error)) {
        if (!aside.isEmpty())
            Tell(report,
                 QStringLiteral("The station database \"%1\" is damaged (%2). It was kept as \"%3\".")
                     .arg(path, damage, aside));
        Tell(report, QStringLiteral("The station database \"%1\" could not be prepared: %2").arg(path, error));
        return false;
    }
    if (!existed)
        report.created << path;
    if (!aside.isEmpty()) {
        QList<CStationDatabaseRescue::CTableCount> rescued;
        const bool written = CStationDatabaseRescue::Rescue(aside, path, rescued);
        report.rescued += rescued;
        QString what;
        if (!rescued.isEmpty())
            what = QStringLiteral("Everything that could still be read was copied into a new database in its place: "
                                  "%1.")
                       .arg(RescuedText(rescued));
        else if (written)
            what = QStringLiteral("Nothing could be read from it any more; a new database was made in its place.");
        else
            what = QStringLiteral("A new database was made in its place, but nothing could be copied into it.");
        Tell(report,
             QStringLiteral("The station database \"%1\" is damaged (%2). It was kept as \"%3\". %4")
                 .arg(path, damage, aside, what));
    }
    return true;
}

// A catalogue is filled from the shipped files only while it is empty and was never filled before.
bool NeedsFill(dao::CDaoDatabase& db)
{
    return CFirstValue(&db, "PRAGMA user_version").Read().toInt() < CStationDatabaseSetup::kCatalogueFilled &&
        CFirstValue(&db, "SELECT COUNT(*) FROM Stations").Read().toLongLong() == 0;
}

// Fills an empty, never filled radio catalogue from the shipped files, all in one transaction with the mark.
void FillCatalogue(const QString& path, const QString& shippedFolder, CStationDatabaseSetup::CReport& report)
{
    try {
        dao::CDaoDatabase db;
        db.Open(path);
        if (!NeedsFill(db))
            return;
        db.Execute(dao::CDaoSql("BEGIN"));
        CStationFilesImport import;
        int imported = 0;
        int failed = 0;
        for (const char* name : {"stations.txt", "presets.xml"}) {
            const QString file = shippedFolder + QString::fromLatin1(name);
            if (import.Import(file, &db) != CStationFilesImport::Result::kDone) {
                db.Execute(dao::CDaoSql("ROLLBACK"));
                report.errors << QStringLiteral("The shipped station file \"%1\" could not be read.").arg(file);
                return;
            }
            imported += import.GetAdded();
            failed += import.GetFailed();
        }
        db.Execute(dao::CDaoSql("INSERT OR IGNORE INTO Networks (Network) SELECT DISTINCT Network FROM Stations "
                                "WHERE Network IS NOT NULL AND Network <> ''"));
        db.Execute(
            dao::CDaoSql(QStringLiteral("PRAGMA user_version = %1").arg(CStationDatabaseSetup::kCatalogueFilled)));
        db.Execute(dao::CDaoSql("COMMIT"));
        report.filled = true;
        report.imported = imported;
        report.failed = failed;
        stations::GetStationServices().logInfo(
            QStringLiteral("Station catalogue filled from the shipped files: %1 stations, %2 rows refused")
                .arg(imported)
                .arg(failed));
    } catch (const dao::CDaoException& error) {
        Tell(report,
             QStringLiteral("The station catalogue could not be filled from the shipped files: %1")
                 .arg(error.GetDescription()));
    }
}

// The TV catalogue gets the shipped TV list once, as the radio catalogue gets its files: an empty TV database that
// was never filled. A missing list leaves it empty.
void FillTVCatalogue(const QString& path, const QString& shippedFolder, CStationDatabaseSetup::CReport& report)
{
    const QString file = shippedFolder + QStringLiteral("tvstations.txt");
    if (!QFileInfo::exists(file))
        return;
    try {
        dao::CDaoDatabase db;
        db.Open(path);
        if (!NeedsFill(db))
            return;
        CBaseStations<CStation> list;
        CStationListFile reader;
        if (!reader.Load(file, list, false, false)) {
            report.errors << QStringLiteral("The shipped TV station list \"%1\" could not be read: %2")
                                 .arg(file, reader.GetErrorText());
            return;
        }
        db.Execute(dao::CDaoSql("BEGIN"));
        int added = 0;
        for (CStation* item : list) {
            auto* tv = dynamic_cast<CTVStation*>(item);
            if (tv && CTVStationsRecordSet(&db).AddTVStation(tv, &db))
                ++added;
        }
        db.Execute(
            dao::CDaoSql(QStringLiteral("PRAGMA user_version = %1").arg(CStationDatabaseSetup::kCatalogueFilled)));
        db.Execute(dao::CDaoSql("COMMIT"));
        stations::GetStationServices().logInfo(
            QStringLiteral("TV catalogue filled from the shipped list: %1 stations").arg(added));
    } catch (const dao::CDaoException& error) {
        Tell(report,
             QStringLiteral("The TV catalogue could not be filled from the shipped list: %1")
                 .arg(error.GetDescription()));
    }
}

} // namespace

bool CStationDatabaseSetup::Prepare(const QString& shippedFolder, CReport* report)
{
    CReport own;
    CReport& r = report ? *report : own;
    auto& services = stations::GetStationServices();
    const bool olderForm = services.olderDatabase();
    const QString radio = services.databaseFile(kDatabaseStations);
    // The recording wishes live beside the catalogue; schedules, their rules, the log and the exclusions in the
    // external file.
    const bool radioReady = PrepareFile(radio, r, [olderForm](const QString& path, QString* error) {
        return CStationDatabaseSchema::Create(path, olderForm, error) &&
            CRecordingWishListRecordSet::CreateTable(path, error);
    });
    if (radioReady)
        FillCatalogue(radio, shippedFolder, r);
    const QString tv = services.databaseFile(kDatabaseTV);
    const bool tvReady = PrepareFile(
        tv, r, [](const QString& path, QString* error) { return CStationDatabaseSchema::CreateTV(path, error); });
    if (tvReady)
        FillTVCatalogue(tv, shippedFolder, r);
    const bool externalReady =
        PrepareFile(services.databaseFile(kDatabaseExternal), r, [](const QString& path, QString* error) {
            return CScheduleTables::Create(path, error) && CExcludeListRecordSet::CreateTable(path, error);
        });
    return radioReady && tvReady && externalReady;
}

void CStationDatabaseSetup::MarkClosed()
{
    auto& services = stations::GetStationServices();
    for (const int index : {kDatabaseStations, kDatabaseTV, kDatabaseExternal}) {
        const QString path = services.databaseFile(index);
        const QFileInfo file(path);
        if (path.isEmpty() || !file.isFile())
            continue;
        QFile mark(ClosedMarkPath(path));
        if (mark.open(QIODevice::WriteOnly | QIODevice::Truncate))
            mark.write(ClosedMarkOf(file) + '\n');
    }
}
