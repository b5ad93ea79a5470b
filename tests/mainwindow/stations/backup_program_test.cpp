// The user's data saved to one zip archive and brought back (Backup... and Restore...), the map data files and
// the top-ten import, and a station file opened with the running program, as a person reaches them.
#include <map>

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QPointer>
#include <QtCore/QProcess>
#include <QtCore/QRegularExpression>
#include <QtCore/QTemporaryDir>
#include <QtCore/QXmlStreamReader>
#include <QtTest/QTest>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

#include <gtest/gtest.h>

#include "core/lang/lang_manager.h"
#include "core/settings/app_folders.h"
#include "core/settings/app_settings.h"
#include "core/text/printf_text.h"
#include "kv_source_paths.h"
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

// The number of stations the next Import window adds, once it has done its work; that window then closes.
void CountNextImport(int& added)
{
    added = -1;
    kvtest::CRunningProgram::OnNextModal([&added](QWidget* modal) {
        auto* dialog = qobject_cast<CImportDlg*>(modal);
        ASSERT_NE(dialog, nullptr);
        QPointer<CImportDlg> window(dialog);
        auto* poll = new QTimer(dialog);
        QObject::connect(poll, &QTimer::timeout, dialog, [window, poll, &added] {
            if (window && !window->IsBusy() && window->GetAdded() > 0) {
                poll->stop();
                added = window->GetAdded();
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
