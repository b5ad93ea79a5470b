// The user's data saved to one zip archive and brought back (Backup... and Restore...), the map data files and
// the top-ten import, and a station file opened with the running program, as a person reaches them.
#include <map>

#include <QtCore/QDir>
#include <QtCore/QDirIterator>
#include <QtCore/QFile>
#include <QtCore/QPointer>
#include <QtCore/QProcess>
#include <QtCore/QRegularExpression>
#include <QtCore/QTemporaryDir>
#include <QtCore/QXmlStreamReader>
#include <QtTest/QTest>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QPushButton>

#include <gtest/gtest.h>

#include "core/lang/lang_manager.h"
#include "core/settings/app_folders.h"
#include "core/settings/app_settings.h"
#include "core/text/printf_text.h"
#include "kv_source_paths.h"
#include "mainwindow/main_frame_constants.h"
#include "mainwindow/stationdlg/import_stations_dlg.h"
#include "mainwindow/stations/backup_dlg.h"
#include "mainwindow/stations/import_dlg.h"
#include "platform/components/zip.h"
#include "stations/station_id.h"
#include "stations/stations_record_set.h"
#include "tests/support/event_loop.h"
#include "tests/support/local_http_server.h"
#include "tests/support/local_service_hosts.h"
#include "tests/support/running_program.h"
#include "uiframework/file_edit_ctrl.h"

namespace {

constexpr int ID_IMPORT_TOP_TEN = 33012;
constexpr int ID_UPDATE_MAP_DATA = 33028;
constexpr int ID_FILE_BACKUP = 33062;
constexpr int ID_FILE_RESTORE = 33063;

QString Text(const char* key)
{
    return GetLangManager().GetString(QString::fromLatin1(key));
}

// Runs python3 on the script with the arguments; its output, or the failure as text.
QString Python(const QString& script, const QStringList& arguments = {})
{
    QProcess process;
    process.start(QStringLiteral("python3"), QStringList{QStringLiteral("-c"), script} + arguments);
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return QStringLiteral("python3 failed: ") + QString::fromUtf8(process.readAllStandardError());
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

// The names of an archive and of each inner archive, as python3's zipfile reads them ("inner:entry" lines).
QString ArchiveListing(const QString& path)
{
    return Python(QStringLiteral(R"(import io, sys, zipfile
outer = zipfile.ZipFile(sys.argv[1])
assert outer.testzip() is None
for name in outer.namelist():
    print(name)
    inner = zipfile.ZipFile(io.BytesIO(outer.read(name)))
    assert inner.testzip() is None
    for entry in sorted(inner.namelist()):
        print(name + ':' + entry)
)"),
                  {path});
}

// The next backup dialog: `prepare` sets it up, then OK runs it and a second OK (the run done: a restore unpacks
// on its worker meanwhile) closes it.
void RunNextBackupDialog(const std::function<void(CBackupDlg&)>& prepare)
{
    kvtest::CRunningProgram::OnNextModal([prepare](QWidget* modal) {
        auto* dialog = qobject_cast<CBackupDlg*>(modal);
        ASSERT_NE(dialog, nullptr);
        prepare(*dialog);
        dialog->GetOkButton()->click();
        EXPECT_TRUE(kvtest::RunEventsUntil([dialog] { return dialog->IsFinished(); }, 60000));
        dialog->GetOkButton()->click();
    });
}

QString StationName(kvtest::CRunningProgram& program)
{
    CBaseStations<CStation> found(true);
    program.App().m_dbStations.GetStationsByID(found, program.Station().m_id);
    return found.GetSize() > 0 ? found[0]->m_name : QString();
}

QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

TEST(BackupNames, PatternTokensAndUnsafeEntryNames)
{
    const QDateTime when(QDate(2027, 1, 3), QTime(9, 5));
    EXPECT_EQ(CBackupDlg::ApplyNamePattern(QStringLiteral("APPNAME_Backup_YYYY-MM-DD-hhmm"), when),
              QStringLiteral("DulvoRadio_Backup_2027-01-03-0905"));
    EXPECT_EQ(CBackupDlg::ApplyNamePattern(QStringLiteral("hh.mm DD/MM"), when), QStringLiteral("09.05 03/01"));

    const std::pair<const char*, bool> names[] = {
        {"logo.png", true}, {"sub/logo.png", true}, {"sub\\logo.png", true}, {"./a", true},
        {"../x", false},    {"/x", false},          {"..\\x", false},        {"a/../../x", false},
        {"C:\\x", false},   {"c:x", false},         {"\\x", false},          {"", false},
    };
    for (const auto& [name, safe] : names)
        EXPECT_EQ(CZip::IsSafeEntryName(QString::fromLatin1(name)), safe) << name;
}

// Everything ticked: the archive python reads, then rows and a logo changed after it come back. Cancel at the
// overwrite question first restores nothing and still reports.
TEST(BackupProgram, ARestoreBringsBackWhatChangedAfterTheBackup)
{
    kvtest::CRunningProgram program;
    ASSERT_TRUE(program.Start());
    CAppSettings& settings = program.App().m_settings;
    ASSERT_TRUE(settings.SaveWebsites());
    ASSERT_TRUE(settings.Save());
    const QString logo = settings.GetImageFolder(2) + QStringLiteral("grabbed.png");
    ASSERT_TRUE(QDir().mkpath(settings.GetImageFolder(2)));
    ASSERT_TRUE(program.ScreenShot().save(logo, "PNG"));
    const QByteArray logoBytes = ReadAll(logo);
    const QString folder = QDir::home().filePath(QStringLiteral("Backups"));
    ASSERT_TRUE(QDir().mkpath(folder));

    QString archive;
    RunNextBackupDialog([&](CBackupDlg& dialog) {
        EXPECT_TRUE(dialog.GetFileNameEdit()->text().startsWith(QStringLiteral("DulvoRadio_Backup_")));
        EXPECT_TRUE(dialog.GetFileNameEdit()->text().endsWith(QStringLiteral(".zip")));
        dialog.GetPathEdit()->SetText(folder);
        archive = QDir(folder).filePath(dialog.GetFileNameEdit()->text());
    });
    program.Prompts().m_texts.clear();
    ASSERT_TRUE(program.Choose(ID_FILE_BACKUP));
    ASSERT_TRUE(QFile::exists(archive));
    EXPECT_EQ(settings.GetBackupFolder(), folder);
    ASSERT_FALSE(program.Prompts().m_texts.isEmpty());
    EXPECT_TRUE(program.Prompts().m_texts.last().endsWith(Text("L_MESS_BACKED_UP")))
        << program.Prompts().m_texts.join('\n').toStdString();
    const QStringList listing = ArchiveListing(archive).split(u'\n');
    const QString databaseName = QFileInfo(settings.GetDatabasePath(0)).fileName();
    const QString settingsName = QFileInfo(settings.GetSettingsFilePath()).fileName();
    for (const QString& entry :
         {QStringLiteral("websites.zip"), QStringLiteral("logos.zip:grabbed.png"),
          QStringLiteral("databases.zip:") + databaseName, QStringLiteral("settings.zip:") + settingsName})
        EXPECT_TRUE(listing.contains(entry)) << entry.toStdString() << "\n" << listing.join('\n').toStdString();
    EXPECT_EQ(listing.filter(QRegularExpression(QStringLiteral("^[a-z]+\\.zip$"))),
              QStringList({"websites.zip", "logos.zip", "databases.zip", "settings.zip"}));
    EXPECT_FALSE(QFile::exists(QDir(CKvStreamerApp::GetTempFolderPath(QString())).filePath("backup/logos.zip")));

    // Changed after the backup: the station's name and the logo.
    CStation changed = program.Station();
    changed.m_name = QStringLiteral("Renamed Later");
    ASSERT_TRUE(CStationsRecordSet().UpdateStation(changed, true));
    ASSERT_TRUE(QFile::remove(logo));
    ASSERT_EQ(StationName(program), QStringLiteral("Renamed Later"));

    const auto restoreFrom = [&](int answer) {
        program.Prompts().m_answer = answer;
        program.Prompts().m_texts.clear();
        RunNextBackupDialog([&](CBackupDlg& dialog) {
            EXPECT_TRUE(dialog.GetFileNameEdit()->isHidden());
            dialog.GetPathEdit()->SetText(archive);
            // Logos and web sites restore without asking; only the databases and settings ask.
            dialog.GetOptionBox(CBackupDlg::kLogosId)->setChecked(answer == kAnswerYes);
        });
        ASSERT_TRUE(program.Choose(ID_FILE_RESTORE));
    };
    restoreFrom(kAnswerCancel);
    EXPECT_EQ(StationName(program), QStringLiteral("Renamed Later"));
    ASSERT_FALSE(program.Prompts().m_texts.isEmpty());
    EXPECT_EQ(program.Prompts().m_texts.last(), QStringLiteral("0 ") + Text("L_MESS_RESTORED"));

    restoreFrom(kAnswerYes);
    EXPECT_EQ(StationName(program), program.Station().m_name);
    EXPECT_EQ(ReadAll(logo), logoBytes);
    ASSERT_FALSE(program.Prompts().m_texts.isEmpty());
    EXPECT_TRUE(program.Prompts().m_texts.last().endsWith(Text("L_MESS_RESTORED")))
        << program.Prompts().m_texts.join('\n').toStdString();
    // The databases and the settings replaced stay beside the new ones as dated copies, without old journals.
    const QDir databases(settings.GetDataFilePath());
    EXPECT_FALSE(databases.entryList({databaseName + QStringLiteral(".*.old")}).isEmpty());
    EXPECT_TRUE(databases.entryList({databaseName + QStringLiteral("-journal")}).isEmpty());
    EXPECT_FALSE(QDir(settings.GetDataFolder()).entryList({settingsName + QStringLiteral(".*.old")}).isEmpty());
}

// Only Logos ticked: the archive holds only "logos.zip", the count is the logo files; choosing it in the restore
// dialog ticks what it holds.
TEST(BackupProgram, ALogosOnlyArchiveHoldsAndTicksOnlyLogos)
{
    kvtest::CRunningProgram program;
    ASSERT_TRUE(program.Start());
    CAppSettings& settings = program.App().m_settings;
    const QString logos = settings.GetImageFolder(2);
    ASSERT_TRUE(QDir().mkpath(logos + QStringLiteral("sub")));
    for (const QString& name : {QStringLiteral("a.png"), QStringLiteral("sub/b.jpg")}) {
        QFile file(logos + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("picture");
    }
    const QString folder = QDir::home().filePath(QStringLiteral("LogosOnly"));
    QDir().mkpath(folder);
    RunNextBackupDialog([&](CBackupDlg& dialog) {
        dialog.GetPathEdit()->SetText(folder);
        dialog.GetFileNameEdit()->setText(QStringLiteral("logos-only.zip"));
        for (const int id : {CBackupDlg::kDatabaseId, CBackupDlg::kSettingsId, CBackupDlg::kWebsitesId})
            dialog.GetOptionBox(id)->setChecked(false);
    });
    ASSERT_TRUE(program.Choose(ID_FILE_BACKUP));
    const QString archive = QDir(folder).filePath(QStringLiteral("logos-only.zip"));
    const QStringList listing = ArchiveListing(archive).split(u'\n');
    EXPECT_EQ(listing.filter(QRegularExpression(QStringLiteral("^[a-z]+\\.zip$"))), QStringList({"logos.zip"}));
    EXPECT_TRUE(listing.contains(QStringLiteral("logos.zip:sub/b.jpg"))) << listing.join('\n').toStdString();
    const int files = int(listing.filter(QRegularExpression(QStringLiteral("^logos\\.zip:.*[^/]$"))).size());
    EXPECT_EQ(program.Prompts().m_texts.last(), QString::number(files) + u' ' + Text("L_MESS_BACKED_UP"));

    kvtest::CRunningProgram::OnNextModal([&](QWidget* modal) {
        auto* dialog = qobject_cast<CBackupDlg*>(modal);
        ASSERT_NE(dialog, nullptr);
        dialog->GetOptionBox(CBackupDlg::kWebsitesId)->setChecked(false);
        QLineEdit* edit = dialog->GetPathEdit()->GetEdit();
        edit->clear();
        QTest::keyClicks(edit, archive);
        EXPECT_FALSE(dialog->GetOptionBox(CBackupDlg::kDatabaseId)->isChecked());
        EXPECT_FALSE(dialog->GetOptionBox(CBackupDlg::kSettingsId)->isChecked());
        EXPECT_TRUE(dialog->GetOptionBox(CBackupDlg::kLogosId)->isChecked());
        EXPECT_FALSE(dialog->GetOptionBox(CBackupDlg::kWebsitesId)->isChecked()) << "left as it was";
        dialog->reject();
    });
    ASSERT_TRUE(program.Choose(ID_FILE_RESTORE));
}

// An archive made elsewhere: entries that lead out of their folder write nothing, a damaged database is refused
// and the one in use kept; what is sound is still restored.
TEST(BackupProgram, ARestoreRefusesEntriesOutsideAndADamagedDatabase)
{
    kvtest::CRunningProgram program;
    ASSERT_TRUE(program.Start());
    CAppSettings& settings = program.App().m_settings;
    const QString databaseName = QFileInfo(settings.GetDatabasePath(0)).fileName();
    const QString archive = QDir::home().filePath(QStringLiteral("hostile.zip"));
    const QString made = Python(QStringLiteral(R"(import io, sys, zipfile
def inner(entries):
    data = io.BytesIO()
    with zipfile.ZipFile(data, 'w') as z:
        for name, body in entries:
            z.writestr(zipfile.ZipInfo(name), body)
    return data.getvalue()
with zipfile.ZipFile(sys.argv[1], 'w') as z:
    z.writestr('logos.zip', inner([('../x', 'a'), ('/tmp/kv-zip-slip-x', 'b'), ('..\\x', 'c'), ('ok.png', 'd')]))
    z.writestr('databases.zip', inner([(sys.argv[2], 'SQLite format 3\x00 but nothing after it')]))
print('made')
)"),
                                {archive, databaseName});
    ASSERT_EQ(made, QStringLiteral("made"));
    const QByteArray liveBefore = ReadAll(settings.GetDatabasePath(0));

    program.Prompts().m_answer = kAnswerYes;
    program.Prompts().m_texts.clear();
    RunNextBackupDialog([&](CBackupDlg& dialog) {
        dialog.GetPathEdit()->SetText(archive);
        dialog.GetOptionBox(CBackupDlg::kSettingsId)->setChecked(false);
        dialog.GetOptionBox(CBackupDlg::kWebsitesId)->setChecked(false);
    });
    ASSERT_TRUE(program.Choose(ID_FILE_RESTORE));
    const QString logos = settings.GetImageFolder(2);
    EXPECT_EQ(ReadAll(logos + QStringLiteral("ok.png")), "d");
    EXPECT_FALSE(QFile::exists(QDir(logos).filePath(QStringLiteral("../x"))));
    EXPECT_FALSE(QFile::exists(QStringLiteral("/tmp/kv-zip-slip-x")));
    EXPECT_FALSE(QFile::exists(logos + QStringLiteral("..\\x")));
    EXPECT_EQ(ReadAll(settings.GetDatabasePath(0)), liveBefore);
    EXPECT_EQ(StationName(program), program.Station().m_name);
    const QString said = program.Prompts().m_texts.join('\n');
    EXPECT_TRUE(said.contains(Text("L_MESS_DATABASE_NOT_RESTORED"))) << said.toStdString();
    EXPECT_TRUE(said.contains(QStringLiteral("../x"))) << said.toStdString();
    EXPECT_TRUE(program.Prompts().m_texts.last().startsWith(QStringLiteral("1 ") + Text("L_MESS_RESTORED")))
        << said.toStdString();
}

namespace {

// Writes an outer archive of the inner archives python builds from `entries` (inner name -> python list of
// (name, body) pairs: a text body is stored, a number is that many MiB of zeros packed, "cutXhere.png" gets its
// X turned into a NUL and "GOODDATA" into "BADDDATA" after packing, so that entry's check sum fails).
QString MakeHostileArchive(const QString& archive, const QString& entries)
{
    return Python(QStringLiteral(R"(import io, sys, zipfile
def inner(entries):
    data = io.BytesIO()
    with zipfile.ZipFile(data, 'w') as z:
        for name, body in entries:
            info = zipfile.ZipInfo(name)
            if isinstance(body, int):
                info.compress_type = zipfile.ZIP_DEFLATED
                with z.open(info, 'w') as f:
                    piece = bytes(1 << 20)
                    for _ in range(body):
                        f.write(piece)
            else:
                z.writestr(info, body)
    return data.getvalue().replace(b'cutXhere.png', b'cut\x00here.png').replace(b'GOODDATA', b'BADDDATA')
with zipfile.ZipFile(sys.argv[1], 'w') as z:
    for name, entries in eval(sys.argv[2]).items():
        z.writestr(name, inner(entries))
print('made')
)"),
                  {archive, entries});
}

// Restores the archive with only Logos ticked; the texts the program showed.
QStringList RestoreLogosFrom(kvtest::CRunningProgram& program, const QString& archive)
{
    program.Prompts().m_texts.clear();
    RunNextBackupDialog([&](CBackupDlg& dialog) {
        dialog.GetPathEdit()->SetText(archive);
        for (const int id : {CBackupDlg::kDatabaseId, CBackupDlg::kSettingsId, CBackupDlg::kWebsitesId})
            dialog.GetOptionBox(id)->setChecked(false);
    });
    EXPECT_TRUE(program.Choose(ID_FILE_RESTORE));
    return program.Prompts().m_texts;
}

// Backs up everything by the menu into "Backups" of the HOME; the archive's path.
QString BackUpEverything(kvtest::CRunningProgram& program)
{
    const QString folder = QDir::home().filePath(QStringLiteral("Backups"));
    QDir().mkpath(folder);
    QString archive;
    RunNextBackupDialog([&](CBackupDlg& dialog) {
        dialog.GetPathEdit()->SetText(folder);
        archive = QDir(folder).filePath(dialog.GetFileNameEdit()->text());
    });
    EXPECT_TRUE(program.Choose(ID_FILE_BACKUP));
    return archive;
}

} // namespace

// A logo that unpacks to 256 MB from a few hundred KB is stopped at the bound for one logo and nothing of it
// stays; names with a NUL or a line break are refused, not cut; a damaged entry fails; the message names every
// entry left out, and the sound ones are restored. A logos archive of 100,000 entries is refused as it is opened.
TEST(BackupProgram, ARestoreStopsABombAndTooManyEntriesAndNamesEveryEntryLeftOut)
{
    kvtest::CRunningProgram program;
    ASSERT_TRUE(program.Start());
    const QString logos = program.App().m_settings.GetImageFolder(2);
    const QString bomb = QDir::home().filePath(QStringLiteral("bomb.zip"));
    ASSERT_EQ(MakeHostileArchive(bomb,
                                 QStringLiteral("{'logos.zip': [('ok.png', 'fine'), ('big.png', 256), "
                                                "('cutXhere.png', 'x'), ('two\\nlines.png', 'y'), "
                                                "('../up.png', 'z'), ('after.png', 'after'), "
                                                "('bad.png', 'GOODDATA')]}")),
              QStringLiteral("made"));
    ASSERT_LT(QFileInfo(bomb).size(), 2 << 20);

    const QString said = RestoreLogosFrom(program, bomb).join(u'\n');
    EXPECT_EQ(ReadAll(logos + QStringLiteral("ok.png")), "fine");
    EXPECT_EQ(ReadAll(logos + QStringLiteral("after.png")), "after");
    EXPECT_EQ(QDir(logos).entryList(QDir::Files | QDir::Hidden | QDir::System), QStringList({"after.png", "ok.png"}))
        << "no part of the large logo, no name cut at its NUL, no damaged file";
    EXPECT_FALSE(QFile::exists(QDir(logos).filePath(QStringLiteral("../up.png"))));
    for (const QString& name :
         {QStringLiteral("big.png"), QStringLiteral("cut\u2400here.png"), QStringLiteral("two\u240Alines.png"),
          QStringLiteral("../up.png"), QStringLiteral("bad.png")})
        EXPECT_TRUE(said.contains(name + QStringLiteral(": "))) << name.toStdString() << "\n" << said.toStdString();
    EXPECT_TRUE(program.Prompts().m_texts.last().startsWith(QStringLiteral("2 ") + Text("L_MESS_RESTORED")))
        << said.toStdString();

    const QString many = QDir::home().filePath(QStringLiteral("many.zip"));
    ASSERT_EQ(MakeHostileArchive(many, QStringLiteral("{'logos.zip': [('f%d.png' % i, '') for i in range(100000)]}")),
              QStringLiteral("made"));
    const QString refused = RestoreLogosFrom(program, many).join(u'\n');
    EXPECT_TRUE(refused.contains(QStringLiteral("more than 65535 entries"))) << refused.toStdString();
    EXPECT_FALSE(QFile::exists(logos + QStringLiteral("f0.png")));
    EXPECT_TRUE(program.Prompts().m_texts.last().startsWith(QStringLiteral("0 ") + Text("L_MESS_RESTORED")))
        << refused.toStdString();
}

// The restore unpacks while the window stays live, with a progress bar; Cancel stops it, closes the window and
// puts nothing in place: no question is asked and the database in use stays.
TEST(BackupProgram, CancelStopsARestoreBeforeAnythingIsPutInPlace)
{
    kvtest::CRunningProgram program;
    ASSERT_TRUE(program.Start());
    const QString archive = BackUpEverything(program);
    ASSERT_TRUE(QFile::exists(archive));
    CStation changed = program.Station();
    changed.m_name = QStringLiteral("Renamed Later");
    ASSERT_TRUE(CStationsRecordSet().UpdateStation(changed, true));

    program.Prompts().m_answer = kAnswerYes;
    program.Prompts().m_texts.clear();
    QPointer<CBackupDlg> shown;
    kvtest::CRunningProgram::OnNextModal([&](QWidget* modal) {
        auto* dialog = qobject_cast<CBackupDlg*>(modal);
        ASSERT_NE(dialog, nullptr);
        shown = dialog;
        dialog->GetPathEdit()->SetText(archive);
        dialog->GetOkButton()->click();
        EXPECT_TRUE(dialog->IsRestoring());
        EXPECT_TRUE(dialog->GetProgressBar()->isVisible());
        EXPECT_FALSE(dialog->GetOkButton()->isEnabled());
        dialog->GetCancelButton()->click();
        EXPECT_TRUE(kvtest::RunEventsUntil([&] { return !shown || !shown->isVisible(); }, 60000));
    });
    ASSERT_TRUE(program.Choose(ID_FILE_RESTORE));
    EXPECT_EQ(StationName(program), QStringLiteral("Renamed Later"));
    const QString said = program.Prompts().m_texts.join(u'\n');
    EXPECT_FALSE(said.contains(Text("L_MESS_FILE_EXISTS"))) << said.toStdString();
    ASSERT_FALSE(program.Prompts().m_texts.isEmpty());
    EXPECT_EQ(program.Prompts().m_texts.last(), QStringLiteral("0 ") + Text("L_MESS_RESTORED"));
}

// Links planted where the temporary folder was (a fixed name in the shared temporary folder, and in the runtime
// folder) and where a backup and a restore used to stage: a backup and a restore go through without writing
// into, emptying or following them.
TEST(BackupProgram, LinksWhereTheTemporaryFolderWasAreNeitherFollowedNorEmptied)
{
    const QDir home = QDir::home();
    const QString victim = home.filePath(QStringLiteral("victim"));
    for (const QString& sub : {QString(), QStringLiteral("/restore"), QStringLiteral("/backup")}) {
        ASSERT_TRUE(QDir().mkpath(victim + sub));
        QFile canary(victim + sub + QStringLiteral("/canary"));
        ASSERT_TRUE(canary.open(QIODevice::WriteOnly));
        canary.write("kept");
    }
    ASSERT_TRUE(QFile::link(victim, QDir::tempPath() + QStringLiteral("/WexlaRadio")));
    ASSERT_TRUE(QFile::link(victim, qEnvironmentVariable("XDG_RUNTIME_DIR") + QStringLiteral("/WexlaRadio")));
    const auto listing = [&] {
        QStringList files;
        QDirIterator it(victim, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            files << path + u'=' + QString::fromLatin1(ReadAll(path));
        }
        files.sort();
        return files;
    };
    const QStringList before = listing();

    kvtest::CRunningProgram program;
    ASSERT_TRUE(program.Start());
    ASSERT_TRUE(program.App().m_settings.SaveWebsites());
    ASSERT_TRUE(program.App().m_settings.Save());
    const QString archive = BackUpEverything(program);
    ASSERT_TRUE(QFile::exists(archive));
    const QString temp = CKvStreamerApp::GetTempFolderPath(QString());
    EXPECT_FALSE(QFileInfo(QDir::cleanPath(temp)).isSymLink()) << temp.toStdString();
    EXPECT_FALSE(QFileInfo(temp).canonicalFilePath().startsWith(victim)) << temp.toStdString();

    program.Prompts().m_answer = kAnswerYes;
    program.Prompts().m_texts.clear();
    RunNextBackupDialog([&](CBackupDlg& dialog) { dialog.GetPathEdit()->SetText(archive); });
    ASSERT_TRUE(program.Choose(ID_FILE_RESTORE));
    ASSERT_FALSE(program.Prompts().m_texts.isEmpty());
    EXPECT_TRUE(program.Prompts().m_texts.last().endsWith(Text("L_MESS_RESTORED")))
        << program.Prompts().m_texts.join('\n').toStdString();
    program.Stop();

    EXPECT_EQ(listing(), before);
    EXPECT_TRUE(QFileInfo(QDir::tempPath() + QStringLiteral("/WexlaRadio")).isSymLink());
    EXPECT_TRUE(QFileInfo(qEnvironmentVariable("XDG_RUNTIME_DIR") + QStringLiteral("/WexlaRadio")).isSymLink());
    EXPECT_FALSE(QFileInfo::exists(QDir::cleanPath(temp))) << "the folder of the run goes with it";
}

// The map files parse as XML with an "&" in a country name; the top-ten page's stations are offered with
// addresses on the page's server.
TEST(MapDataProgram, MapFilesParseAndTheTopTenPageIsOffered)
{
    kvtest::CLocalHttpServer server;
    ASSERT_TRUE(kvtest::PointServiceHostsAt(server));
    server.Route(
        "/directory/",
        kvtest::CHttpReply::Text("<table><tr><td><a href=\"/sbin/shoutcast-playlist.pls?rn=1&amp;file=a.pls\">"
                                 "Tune</a></td><td><font size=\"1\"><b>Jazz</b></font></td><td><a "
                                 "href=\"http://a.example/\" target=\"_scurl\">Alpha FM</a></td><td><font "
                                 "color=\"#FFFFFF\">Now A</font></td><td><font color=\"#FFFFFF\">128</font></td>"
                                 "<td><font color=\"#FFFFFF\">5</font></td></tr>"
                                 "<tr><td><a href=\"/sbin/shoutcast-playlist.pls?rn=2\">Tune</a></td>"
                                 "<td><a target=\"_scurl\">Beta</a></td></tr></table>"));
    kvtest::CRunningProgram program;
    ASSERT_TRUE(program.Start([](CAppSettings& settings) {
        settings.SetUseFlashMap(1);
        // The user's copy of the country list, with a country whose name holds "&".
        QFile shipped(settings.FindListFile(QStringLiteral("countries.txt")));
        QFile mine(settings.GetDataFilePath(QStringLiteral("countries.txt")));
        if (shipped.open(QIODevice::ReadOnly) && mine.open(QIODevice::WriteOnly))
            mine.write("998|tn|Tonga & Nowhere|Oceania\n" + shipped.readAll());
    }));
    CStation island = program.Station();
    island.m_country = QStringLiteral("Tonga & Nowhere");
    ASSERT_TRUE(CStationsRecordSet().UpdateStation(island, true));

    program.Prompts().m_answer = kAnswerYes;
    ASSERT_TRUE(program.Choose(ID_UPDATE_MAP_DATA));
    const CAppSettings& settings = program.App().m_settings;
    for (const QString& path : {settings.GetHtmlFolder(kHtmlWorldMap) + QStringLiteral("dv_radio_stations.xml"),
                                settings.GetHtmlFolder(kHtmlWorldMap) + QStringLiteral("dv_tv_stations.xml"),
                                settings.GetHtmlFolder(kHtmlUsaMap) + QStringLiteral("dv_radio_stations_us.xml"),
                                settings.GetHtmlFolder(kHtmlCanadaMap) + QStringLiteral("dv_tv_stations_canada.xml")}) {
        QXmlStreamReader reader(ReadAll(path));
        int entries = 0;
        // The island's entry: each child element's text by its name.
        std::map<QString, QString> island;
        QString currentId;
        while (!reader.atEnd()) {
            if (reader.readNext() != QXmlStreamReader::StartElement)
                continue;
            if (reader.name() == QLatin1String("state")) {
                currentId = reader.attributes().value(QStringLiteral("id")).toString();
                ++entries;
            } else if (currentId == QLatin1String("998")) {
                const QString name = reader.name().toString();
                island[name] = reader.readElementText();
            }
        }
        EXPECT_FALSE(reader.hasError()) << path.toStdString() << ": " << reader.errorString().toStdString();
        EXPECT_GT(entries, 12) << path.toStdString();
        if (path.endsWith(QLatin1String("dv_radio_stations.xml"))) {
            EXPECT_EQ(island["name"], QStringLiteral("Tonga & Nowhere"));
            EXPECT_EQ(island["data"], QStringLiteral("1"));
            EXPECT_EQ(island["hover"], QStringLiteral("1 ") + Text("L_TITLE_RADIO_STATIONS"));
            EXPECT_EQ(island["url"], QStringLiteral("wexla:Tonga & Nowhere"));
        }
    }

    QStringList offered;
    kvtest::CRunningProgram::OnNextModal([&offered](QWidget* modal) {
        if (auto* picker = qobject_cast<CImportStationsDlg*>(modal)) {
            for (int i = 0; picker->m_stations && i < picker->m_stations->GetSize(); ++i) {
                const CStation& station = *picker->m_stations->GetAt(i);
                offered << station.m_name + u'|' + station.m_genre + u'|' + station.m_url + u'|' +
                        QString::number(station.m_bitrate);
            }
        }
        static_cast<QDialog*>(modal)->reject();
    });
    program.Frame()->show();
    program.Frame()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(program.Frame()));
    program.Frame()->UpdateCommandStates();
    QTest::keyClick(program.Frame(), Qt::Key_U, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_TRUE(kvtest::RunEventsUntil([&] { return !offered.isEmpty(); }));
    const QString base = QStringLiteral("http://127.0.0.1:%1").arg(server.Port());
    EXPECT_EQ(offered,
              QStringList({"Alpha FM|Jazz|" + base + "/sbin/shoutcast-playlist.pls?rn=1&file=a.pls|128",
                           "Beta||" + base + "/sbin/shoutcast-playlist.pls?rn=2|0"}));
    EXPECT_EQ(server.RequestCount("/directory/"), 1);
}

// The number of stations the next Import window adds, once it has done its work, and the rows it lists as
// failed; that window then closes.
void CountNextImport(int& added, QStringList* failedRows = nullptr)
{
    added = -1;
    kvtest::CRunningProgram::OnNextDialog<CImportDlg>([&added, failedRows](CImportDlg* dialog) {
        QPointer<CImportDlg> window(dialog);
        auto* poll = new QTimer(dialog);
        QObject::connect(poll, &QTimer::timeout, dialog, [window, poll, &added, failedRows] {
            if (window && !window->IsBusy() && window->GetAdded() > 0) {
                poll->stop();
                added = window->GetAdded();
                for (int row = 0; failedRows && row < window->GetFailedList()->count(); ++row)
                    *failedRows << window->GetFailedList()->item(row)->text();
                window->GetCancelButton()->click();
            }
        });
        poll->start(50);
    });
}

// A shipped presets file handed to the running program (a second start with its path) imports in the Import
// window, which reports the stations added.
TEST(StationFileProgram, APresetsFileOpenedWithTheProgramImports)
{
    kvtest::CRunningProgram program;
    ASSERT_TRUE(program.Start());
    int added = -1;
    CountNextImport(added);
    program.Prompts().m_texts.clear();
    ASSERT_TRUE(kvtest::RunSecondStart({QStringLiteral(KV_TEST_DATA_DIR "/stations/presets_utf16le/presets.xml")}));
    ASSERT_TRUE(kvtest::RunEventsUntil([&] { return added >= 0; }, 60000));
    EXPECT_EQ(added, 4);
    CBaseStations<CStation> found(true);
    EXPECT_TRUE(program.App().m_dbStations.GetStationsByID(
        found, QString::number(HashString(QStringLiteral("http://everywhere.example/a")), 16).toUpper()));
    EXPECT_EQ(found.GetSize(), 1);
    EXPECT_TRUE(program.Prompts().m_texts.contains(FormatPrintfText(Text("L_MESS_STATIONS_ADDED"), {"4", "0"})))
        << program.Prompts().m_texts.join('\n').toStdString();
}

// File > Import... with a shipped presets file chosen imports it in the Import window as opening it does.
TEST(StationFileProgram, APresetsFileChosenInFileImportImports)
{
    kvtest::CRunningProgram program;
    ASSERT_TRUE(program.Start());
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString presets = folder.filePath(QStringLiteral("presets.xml"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(KV_TEST_DATA_DIR "/stations/presets_utf16le/presets.xml"), presets));
    int added = -1;
    kvtest::CRunningProgram::ChooseNextFile(presets);
    CountNextImport(added);
    ASSERT_TRUE(program.Choose(frame::ID_FILE_IMPORT_STATION_FILE));
    ASSERT_TRUE(kvtest::RunEventsUntil([&] { return added >= 0; }, 60000));
    EXPECT_EQ(added, 4);
}

// A second start given the file by a relative path, in another folder than the running program's: the file of the
// second start's folder is imported.
TEST(StationFileProgram, ARelativePathNamesTheFileInTheSecondStartsFolder)
{
    kvtest::CRunningProgram program;
    ASSERT_TRUE(program.Start());
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    ASSERT_TRUE(QFile::copy(QStringLiteral(KV_TEST_DATA_DIR "/stations/presets_utf16le/presets.xml"),
                            folder.filePath(QStringLiteral("presets.xml"))));
    ASSERT_FALSE(QFileInfo::exists(QStringLiteral("presets.xml"))) << "the running program's folder has none";
    int added = -1;
    CountNextImport(added);
    ASSERT_TRUE(kvtest::RunSecondStart({QStringLiteral("presets.xml")}, QProcessEnvironment::systemEnvironment(),
                                       folder.path()));
    ASSERT_TRUE(kvtest::RunEventsUntil([&] { return added >= 0; }, 60000));
    EXPECT_EQ(added, 4);
    const QStringList received = program.Frame()->GetReceivedArguments();
    ASSERT_EQ(received.size(), 1);
    EXPECT_TRUE(QFileInfo(received[0]).isAbsolute()) << received[0].toStdString();
    EXPECT_EQ(QFileInfo(received[0]).canonicalFilePath(),
              QFileInfo(folder.filePath(QStringLiteral("presets.xml"))).canonicalFilePath());
}

// A presets file the person opens with the program may name files of this computer; a device or a script is
// still no station: those rows fail, each with its reason, and the summary counts them.
TEST(StationFileProgram, APersonsOwnListMayNameLocalFilesButNoDeviceOrScript)
{
    kvtest::CRunningProgram program;
    ASSERT_TRUE(program.Start());
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString song = folder.filePath(QStringLiteral("song.mp3"));
    QFile(song).open(QIODevice::WriteOnly);
    QFile presets(folder.filePath(QStringLiteral("presets.xml")));
    ASSERT_TRUE(presets.open(QIODevice::WriteOnly));
    presets.write(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Presets>\n<Group title=\"By Genre\">\n"
                                 "<Group title=\"Mine\">\n"
                                 "<Station title=\"Web\" url=\"http://web.example\"><Source>http://web.example/s"
                                 "</Source></Station>\n"
                                 "<Station title=\"Local\" url=\"%1\"><Source>%1</Source></Station>\n"
                                 "<Station title=\"Zeros\" url=\"/dev/zero\"><Source>/dev/zero</Source></Station>\n"
                                 "<Station title=\"Script\" url=\"javascript:x\"><Source>javascript:x</Source>"
                                 "</Station>\n</Group>\n</Group>\n</Presets>\n")
                      .arg(song)
                      .toUtf8());
    presets.close();
    int added = -1;
    QStringList failedRows;
    CountNextImport(added, &failedRows);
    program.Prompts().m_texts.clear();
    ASSERT_TRUE(kvtest::RunSecondStart({presets.fileName()}));
    ASSERT_TRUE(kvtest::RunEventsUntil([&] { return added >= 0; }, 60000));
    EXPECT_EQ(added, 2);
    // In the order of their names, as the presets are imported.
    EXPECT_EQ(failedRows,
              QStringList({"Script - " + FormatPrintfText(Text("L_MESS_ADDRESS_NOT_PLAYABLE"), {"javascript:x"}),
                           "Zeros - " + FormatPrintfText(Text("L_MESS_ADDRESS_NOT_PLAYABLE"), {"/dev/zero"})}));
    EXPECT_TRUE(program.Prompts().m_texts.contains(FormatPrintfText(Text("L_MESS_STATIONS_ADDED"), {"2", "2"})))
        << program.Prompts().m_texts.join('\n').toStdString();
}
