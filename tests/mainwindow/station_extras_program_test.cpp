// The station catalogue's extras as a person reaches them in the running program: the online directory's lists
// and the check for new stations by their menu items (the directory is a loopback server speaking its forms), the
// usage report of a station that plays, the online favourites, and the station files the export commands write.
#include <atomic>

#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QLocale>
#include <QtCore/QTimer>
#include <QtCore/QUrl>
#include <QtTest/QTest>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDateTimeEdit>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>

#include <gtest/gtest.h>

#include "audio/stream.h"
#include "core/lang/lang_manager.h"
#include "core/settings/app_settings.h"
#include "core/text/printf_text.h"
#include "mainwindow/main_dlg.h"
#include "mainwindow/main_frame_constants.h"
#include "mainwindow/open_session_dlg.h"
#include "mainwindow/stationdlg/import_stations_dlg.h"
#include "mainwindow/stations/date_from_dlg.h"
#include "mainwindow/stations/favorites_upload_dlg.h"
#include "mainwindow/stations/stations_list_ctrl.h"
#include "media/service_hosts.h"
#include "stations/station_id.h"
#include "stations/station_list_file.h"
#include "stations/station_services.h"
#include "stations/stations_record_set.h"
#include "stations/stations_record_set1.h"
#include "stations/xml_stations.h"
#include "tests/support/event_loop.h"
#include "tests/support/local_http_server.h"
#include "tests/support/local_service_hosts.h"
#include "tests/support/qt_printers.h"
#include "tests/support/running_program.h"
#include "uiframework/widget_ids.h"

namespace {

constexpr int ID_CHECK_NEW_STATIONS = 32874;
constexpr int ID_BACKUP_FAVORITES = 32880;
constexpr int ID_IMPORT_FAVORITES = 32881;
constexpr int ID_EXPORT_CURRENT_LIST = 32887;
constexpr int ID_EXPORT_FAVORITES = 33015;
constexpr int ID_STATIONS_UPDATED_ONLINE = 33055;
constexpr int ID_POPULAR_STATIONS_ONLINE = 33056;
constexpr int ID_NEW_STATIONS = 33057;
constexpr int ID_SAVE_SESSION = 33069;
constexpr int ID_OPEN_SESSION = 33070;

QString Text(const char* key)
{
    return GetLangManager().GetString(QString::fromLatin1(key));
}

QStringList ShownNames(CStationsListCtrl& list)
{
    QStringList names;
    for (int row = 0; row < list.GetItemCount(); ++row) {
        if (const CStation* station = list.GetStationAt(row))
            names << station->m_name;
    }
    names.sort();
    return names;
}

class StationExtrasProgram : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(kvtest::PointServiceHostsAt(m_directory)); }

    kvtest::CLocalHttpServer m_directory;
};

// The IDs of the stations the next import dialog offers; the dialog is cancelled.
void CancelNextImport(QStringList& offered)
{
    kvtest::CRunningProgram::OnNextModal([&offered](QWidget* modal) {
        if (auto* picker = qobject_cast<CImportStationsDlg*>(modal)) {
            for (int i = 0; picker->m_stations && i < picker->m_stations->GetSize(); ++i)
                offered << picker->m_stations->GetAt(i)->GetID();
        }
        static_cast<QDialog*>(modal)->reject();
    });
}

} // namespace

TEST_F(StationExtrasProgram, TheDirectorysListsAndNewStationsComeByTheirMenuItems)
{
    const QLocale previous;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    m_directory.Route("/stations.aspx", [](const kvtest::CHttpRequestRecord& request) {
        if (request.target.contains("popular=1"))
            return kvtest::CHttpReply::Text("#ID|Name|URL|Played\nP1|Popular One|http://a.example/|9\n"
                                            "P2|Popular Two|http://b.example/|4\n");
        if (request.target.contains("updated="))
            return kvtest::CHttpReply::Text("#ID|Name|URL|UserID\nU1|Updated One|http://c.example/|\n");
        return kvtest::CHttpReply::Text("Found:\n#ID|Name|URL\nN1|New One|http://d.example/\n"
                                        "<!DOCTYPE html><html><body>|</body></html>");
    });
    kvtest::CRunningProgram program;
    ASSERT_TRUE(program.Start([](CAppSettings& settings) { settings.SetStationsUpdateDate(QDate(2026, 12, 1)); }));
    CStationsListCtrl& list = *program.Panel()->GetStationsList();

    ASSERT_TRUE(program.Choose(ID_POPULAR_STATIONS_ONLINE));
    EXPECT_EQ(ShownNames(list), QStringList({"Popular One", "Popular Two"}));
    for (int row = 0; row < list.GetItemCount(); ++row)
        EXPECT_EQ(list.GetStationAt(row)->GetUserID(), QStringLiteral("1"));

    // The date of the recent updates is written in the US form, whatever the user's language.
    ASSERT_TRUE(program.Choose(ID_STATIONS_UPDATED_ONLINE));
    EXPECT_EQ(ShownNames(list), QStringList({"Updated One"}));
    const QByteArray updated = m_directory.Requests().back().target;
    const QString since = QUrl::fromPercentEncoding(updated.mid(updated.indexOf("DateAdded=") + 10));
    EXPECT_TRUE(updated.startsWith("/stations.aspx?updated=7&DateAdded=")) << updated.toStdString();
    EXPECT_EQ(CStation::ParseUSDate(since).date(), QDate::currentDate().addDays(-7)) << since.toStdString();

    // New stations: the date proposed is yesterday, the catalogue's stations added since then are listed.
    QDateTime proposed;
    kvtest::CRunningProgram::OnNextModal([&](QWidget* modal) {
        if (auto* dialog = qobject_cast<CDateFromDlg*>(modal)) {
            proposed = dialog->GetDate();
            dialog->accept();
        }
    });
    ASSERT_TRUE(program.Choose(ID_NEW_STATIONS));
    EXPECT_EQ(proposed.date(), QDate::currentDate().addDays(-1));
    EXPECT_TRUE(ShownNames(list).contains(program.Station().m_name)) << ShownNames(list).join(", ").toStdString();

    // The check for new stations proposes four hours before the last update and asks from that day on; its list
    // (without the page the server adds) goes to the import's pick dialog.
    QStringList offered;
    kvtest::CRunningProgram::OnNextModal([&](QWidget* modal) {
        if (auto* dialog = qobject_cast<CDateFromDlg*>(modal)) {
            proposed = dialog->GetDate();
            CancelNextImport(offered);
            dialog->accept();
        }
    });
    program.Prompts().m_texts.clear();
    ASSERT_TRUE(program.Choose(ID_CHECK_NEW_STATIONS));
    EXPECT_EQ(proposed, QDateTime(QDate(2026, 11, 30), QTime(20, 0)));
    EXPECT_EQ(m_directory.Requests().back().target, "/stations.aspx?DateAdded=2026/11/30");
    ASSERT_TRUE(kvtest::RunEventsUntil([&] { return !offered.isEmpty(); }));
    EXPECT_EQ(offered, QStringList({"N1"}));
    QFile saved(stations::GetStationServices().tempFolder() + QStringLiteral("stations.txt"));
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.readAll(), "#ID|Name|URL\nN1|New One|http://d.example/\n");
    QLocale::setDefault(previous);
}

TEST_F(StationExtrasProgram, AReplyWithoutAListIsNotSavedAndSaysSo)
{
    m_directory.Route("/stations.aspx", kvtest::CHttpReply::Text("No stations found"));
    kvtest::CRunningProgram program;
    ASSERT_TRUE(program.Start());
    QFile::remove(stations::GetStationServices().tempFolder() + QStringLiteral("stations.txt"));
    kvtest::CRunningProgram::OnNextModal([](QWidget* modal) { static_cast<QDialog*>(modal)->accept(); });
    ASSERT_TRUE(program.Choose(ID_CHECK_NEW_STATIONS));
    EXPECT_EQ(program.Prompts().m_texts.last(), Text("L_MESS_NO_STATIONS_FOUND"));
    EXPECT_FALSE(QFile::exists(stations::GetStationServices().tempFolder() + QStringLiteral("stations.txt")));
}

// A directory that answers with hundreds of MB, announced or not: the reply is refused with a message once it passes
// the bound for the directory's lists, and nothing of it is listed.
TEST_F(StationExtrasProgram, AReplyOfHundredsOfMegabytesIsRefusedWithAMessage)
{
    QByteArray line = "#ID|Name|URL\n";
    while (line.size() < (1 << 20))
        line += "X1|Endless|http://x.example/\n";
    kvtest::CRunningProgram program;
    ASSERT_TRUE(program.Start());
    CStationsListCtrl& list = *program.Panel()->GetStationsList();
    const QStringList before = ShownNames(list);
    const QString refused = FormatPrintfText(Text("L_MESS_INET_REPLY_TOO_LARGE"), {QStringLiteral("64")});
    for (const bool announced : {true, false}) {
        SCOPED_TRACE(announced ? "with its length" : "chunked");
        kvtest::CHttpReply reply = kvtest::CHttpReply::Text(line, "text/plain");
        reply.repeatBody = 300;
        reply.chunked = !announced;
        m_directory.Route("/stations.aspx", reply);
        program.Prompts().m_texts.clear();
        ASSERT_TRUE(program.Choose(ID_POPULAR_STATIONS_ONLINE));
        EXPECT_EQ(program.Prompts().m_texts, QStringList(refused));
        EXPECT_EQ(ShownNames(list), before);
    }
}

// New stations from the directory whose addresses would run a script, read a file of this computer or read for
// ever are left out before the pick dialog, and the import's message counts them.
TEST_F(StationExtrasProgram, NewStationsWithAddressesTheProgramCannotPlayAreLeftOutAndCounted)
{
    m_directory.Route(
        "/stations.aspx",
        kvtest::CHttpReply::Text("#ID|Name|URL\nG1|Good|http://g.example/\nG2|Also Good|mms://m.example/a\n"
                                 "B1|Script|javascript:alert(1)\nB2|Passwords|file:///etc/passwd\n"
                                 "B3|Zeros|/dev/zero\nB4|Somebody's song|/home/x/song.mp3\n"));
    kvtest::CRunningProgram program;
    ASSERT_TRUE(program.Start());
    QStringList offered;
    kvtest::CRunningProgram::OnNextModal([&](QWidget* modal) {
        if (auto* dialog = qobject_cast<CDateFromDlg*>(modal)) {
            kvtest::CRunningProgram::OnNextModal([&offered](QWidget* next) {
                auto* picker = qobject_cast<CImportStationsDlg*>(next);
                ASSERT_NE(picker, nullptr);
                // OK counts once the list is filled; the fill handles events on its way, so it is waited for
                // from its own loop, never from inside it.
                auto* poll = new QTimer(picker);
                QObject::connect(poll, &QTimer::timeout, picker, [picker, poll, &offered] {
                    if (picker->IsFilling())
                        return;
                    poll->stop();
                    for (int i = 0; picker->m_stations && i < picker->m_stations->GetSize(); ++i)
                        offered << picker->m_stations->GetAt(i)->GetID();
                    picker->accept();
                });
                poll->start(50);
            });
            dialog->accept();
        }
    });
    program.Prompts().m_texts.clear();
    ASSERT_TRUE(program.Choose(ID_CHECK_NEW_STATIONS));
    ASSERT_TRUE(kvtest::RunEventsUntil([&] { return !program.Prompts().m_texts.isEmpty(); }, 60000));
    EXPECT_EQ(offered, QStringList({"G1", "G2"}));
    const QString told = program.Prompts().m_texts.last();
    EXPECT_TRUE(told.endsWith(u'\n' + FormatPrintfText(Text("L_MESS_STATIONS_REFUSED_ADDRESS"), {QStringLiteral("4")})))
        << told.toStdString();
    for (const char* id : {"B1", "B2", "B3", "B4"}) {
        CBaseStations<CStation> found(true);
        program.App().m_dbStations.GetStationsByID(found, QString::fromLatin1(id));
        EXPECT_EQ(found.GetSize(), 0) << id;
    }
}

// A station that plays tells the directory its stream type, its ID and code in the body, when usage data is sent.
TEST_F(StationExtrasProgram, APlayingStationReportsItsStreamTypeToTheDirectory)
{
    m_directory.Route("/addstation.aspx", kvtest::CHttpReply::Text("OK"));
    kvtest::CRunningProgram program;
    ASSERT_TRUE(program.Start([](CAppSettings& settings) { settings.SetSendUsageData(true); }));
    ASSERT_TRUE(program.StartStation());
    ASSERT_NE(program.Play(), nullptr);
    ASSERT_TRUE(kvtest::RunEventsUntil([&] { return m_directory.RequestCount("/addstation.aspx") > 0; }, 20000));
    kvtest::CHttpRequestRecord sent;
    for (const kvtest::CHttpRequestRecord& request : m_directory.Requests()) {
        if (request.path == "/addstation.aspx")
            sent = request;
    }
    EXPECT_EQ(sent.method, "POST");
    EXPECT_TRUE(sent.body.startsWith("station_id=" + program.Station().m_id.toLatin1() + "&action=48&"))
        << sent.body.toStdString();
    EXPECT_TRUE(sent.body.contains("&station_type=1&")) << sent.body.toStdString();
}

// Usage data goes to the directory only once the person says yes: on a first start a station that plays reports
// nothing. The play is noted in the catalogue by the same step that would report it.
TEST_F(StationExtrasProgram, AFirstStartSendsTheDirectoryNoUsageData)
{
    kvtest::CRunningProgram program;
    ASSERT_TRUE(program.Start());
    EXPECT_FALSE(program.App().m_settings.IsSendUsageData());
    ASSERT_TRUE(program.StartStation());
    CStream* stream = program.Play();
    ASSERT_NE(stream, nullptr);
    ASSERT_TRUE(kvtest::RunEventsUntil([&] {
        CBaseStations<CStation> found;
        return program.App().m_dbStations.GetStationsByID(found, program.Station().m_id) && found.GetSize() == 1 &&
            found[0]->m_dateLastPlayed.isValid();
    }));
    EXPECT_FALSE(stream->IsStreamTypeReported());
    EXPECT_EQ(m_directory.RequestCount("/addstation.aspx"), 0);
}

TEST_F(StationExtrasProgram, OnlineFavouritesNeedAnEmailAddressAndThePickDialog)
{
    m_directory.Route("/stations.aspx", kvtest::CHttpReply::Text("#ID|Name\nF1|Kept Online\n"));
    kvtest::CRunningProgram program;
    ASSERT_TRUE(program.Start());
    ASSERT_TRUE(media::SetServiceSetting(media::kUserEmail, QString()));
    program.Prompts().m_texts.clear();
    ASSERT_TRUE(program.Choose(ID_IMPORT_FAVORITES));
    EXPECT_EQ(program.Prompts().m_texts, QStringList(Text("L_MESS_NO_USER_EMAIL")));
    EXPECT_EQ(m_directory.RequestCount("/stations.aspx"), 0);

    ASSERT_TRUE(media::SetServiceSetting(media::kUserEmail, QStringLiteral("me@example.org")));
    program.Prompts().m_texts.clear();
    QStringList offered;
    CancelNextImport(offered);
    ASSERT_TRUE(program.Choose(ID_IMPORT_FAVORITES));
    ASSERT_EQ(m_directory.RequestCount("/stations.aspx"), 1);
    EXPECT_EQ(m_directory.Requests().back().body, "Favorites=me%40example%2Eorg");
    // The reply's header says where the ID stands.
    EXPECT_EQ(offered, QStringList({"F1"}));
    EXPECT_TRUE(program.Prompts().m_texts.isEmpty()) << program.Prompts().m_texts.join('\n').toStdString();
}

// The favourites backup and the two exports write files whose every column reads back.
TEST_F(StationExtrasProgram, FavouritesAndListsAreWrittenAsTextAndXmlThatReadBack)
{
    kvtest::CRunningProgram program;
    ASSERT_TRUE(program.Start());
    CStation favourite = program.Station();
    favourite.m_genre = QStringLiteral("Jazz | Blues");
    favourite.m_country = QStringLiteral("DE");
    favourite.m_network = QStringLiteral("Loop Net");
    favourite.m_webSite = QStringLiteral("http://loop.example/");
    favourite.m_url += QStringLiteral("|http://loop.example/second");
    favourite.m_bitrate = 192;
    ASSERT_TRUE(CStationsRecordSet().UpdateStation(favourite, true));
    favourite.m_favorite = -1;
    ASSERT_TRUE(CStationsRecordSet().AddToFavorites(favourite, false));

    // A name without a dot gets ".txt"; the backup re-imports with the same IDs and texts.
    const QString backup = QDir::home().filePath(QStringLiteral("favourites"));
    kvtest::CRunningProgram::ChooseNextFile(backup);
    ASSERT_TRUE(program.Choose(ID_BACKUP_FAVORITES));
    CBaseStations<CStation> read(true);
    CStationListFile reader;
    ASSERT_TRUE(reader.Load(backup + QStringLiteral(".txt"), read, false, false))
        << reader.GetErrorText().toStdString();
    ASSERT_EQ(read.GetSize(), 1);
    EXPECT_EQ(read[0]->m_id, favourite.m_id);
    EXPECT_EQ(read[0]->m_actionText, QStringLiteral("insert"));
    EXPECT_EQ(read[0]->m_genre, QStringLiteral("Jazz   Blues"));
    EXPECT_EQ(read[0]->m_network, favourite.m_network);
    EXPECT_EQ(read[0]->GetURLs(), favourite.GetURLs());
    EXPECT_EQ(program.Prompts().m_texts.last(),
              FormatPrintfText(Text("L_MESS_FAVORITES_SAVED"), {QStringLiteral("1"), backup + QStringLiteral(".txt")}));

    // Export Favorites as XML: every column of the catalogue row comes back.
    const QString xml = QDir::home().filePath(QStringLiteral("favourites.xml"));
    kvtest::CRunningProgram::ChooseNextFile(xml, QStringLiteral("XML"));
    ASSERT_TRUE(program.Choose(ID_EXPORT_FAVORITES));
    CBaseStations<CStation> stored(true);
    ASSERT_TRUE(program.App().m_dbStations.GetStationsByID(stored, favourite.m_id));
    CXmlStations xmlReader;
    CBaseStations<CStation> fromXml(true);
    CFavFolders folders(true);
    ASSERT_TRUE(xmlReader.Open(xml, false));
    ASSERT_TRUE(xmlReader.ReadAll(fromXml, folders, 0));
    ASSERT_EQ(fromXml.GetSize(), 1);
    for (int column = 0; column < CStation::ColumnCount; ++column)
        EXPECT_EQ(CXmlStations::ColumnText(*fromXml[0], column), CXmlStations::ColumnText(*stored[0], column))
            << CStation::GetColumnCaption(column, true).toStdString();

    // Export Current List as text: the addresses travel comma-separated and read back whole.
    program.Panel()->GetStationsList()->ShowStationByID(favourite.m_id);
    const QString text = QDir::home().filePath(QStringLiteral("shown.txt"));
    kvtest::CRunningProgram::ChooseNextFile(text, QStringLiteral("Text"));
    ASSERT_TRUE(program.Choose(ID_EXPORT_CURRENT_LIST));
    CBaseStations<CStation> fromText(true);
    ASSERT_TRUE(reader.Load(text, fromText, false, false));
    ASSERT_EQ(fromText.GetSize(), 1);
    EXPECT_EQ(fromText[0]->m_id, favourite.m_id);
    EXPECT_EQ(fromText[0]->GetURLs(), favourite.GetURLs());
    EXPECT_EQ(fromText[0]->m_bitrate, 192);
    EXPECT_EQ(program.Prompts().m_texts.last(),
              FormatPrintfText(Text("L_MESS_STATIONS_SAVED"), {QStringLiteral("1"), text}));
}

// The open stations are saved as a named session and opened again; unticked stations stay closed.
TEST_F(StationExtrasProgram, ASavedSessionOpensItsTickedStationsAgain)
{
    kvtest::CRunningProgram program;
    ASSERT_TRUE(program.Start());
    program.Prompts().m_texts.clear();
    ASSERT_TRUE(program.Choose(ID_SAVE_SESSION));
    EXPECT_EQ(program.Prompts().m_texts, QStringList(Text("L_MESS_SAVE_SESSION")));

    ASSERT_TRUE(program.StartStation());
    ASSERT_NE(program.Play(), nullptr);
    kvtest::CRunningProgram::OnNextModal([](QWidget* modal) {
        auto* dialog = qobject_cast<CSaveSessionDlg*>(modal);
        ASSERT_NE(dialog, nullptr);
        ASSERT_EQ(dialog->GetStationsList()->count(), 1);
        dialog->GetSessionsBox()->setEditText(QStringLiteral("Evening/Late"));
        dialog->accept();
    });
    ASSERT_TRUE(program.Choose(ID_SAVE_SESSION));
    QFile saved(QDir(program.App().m_settings.GetDataFolder()).filePath("Sessions/EveningLate.txt"));
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.readAll(), (program.Station().m_url + u'|' + program.Station().m_id + u'\n').toUtf8());

    program.Panel()->CloseAllStreams();
    ASSERT_TRUE(kvtest::RunEventsUntil([&] { return program.Panel()->CountActiveStreams() == 0; }));
    // Every tick cleared: nothing opens.
    kvtest::CRunningProgram::OnNextModal([](QWidget* modal) {
        auto* dialog = qobject_cast<COpenSessionDlg*>(modal);
        ASSERT_NE(dialog, nullptr);
        ASSERT_EQ(dialog->GetSessionsBox()->currentText(), QStringLiteral("EveningLate"));
        ASSERT_EQ(dialog->GetStationsList()->count(), 1);
        dialog->GetStationsList()->item(0)->setCheckState(Qt::Unchecked);
        dialog->accept();
    });
    ASSERT_TRUE(program.Choose(ID_OPEN_SESSION));
    kvtest::RunEventsUntil([] { return false; }, 300);
    EXPECT_EQ(program.Panel()->GetCurrentStream(), nullptr);
    // Ticked, the station plays again.
    kvtest::CRunningProgram::OnNextModal([](QWidget* modal) { static_cast<QDialog*>(modal)->accept(); });
    ASSERT_TRUE(program.Choose(ID_OPEN_SESSION));
    ASSERT_TRUE(kvtest::RunEventsUntil(
        [&] {
            CStream* stream = program.Panel()->GetCurrentStream();
            return stream && stream->GetStation().GetFirstURL() == program.Station().m_url;
        },
        60000));
}

// Save Favorites Online sends the favourites from a thread of its own while its window shows how far it is and
// stays live: a favourite the directory refuses counts as failed. Cancel stops the rest at once.
TEST_F(StationExtrasProgram, SaveFavoritesOnlineRunsBesideItsWindowAndStopsOnCancel)
{
    constexpr int kFavorites = 5;
    kvtest::CRunningProgram program;
    ASSERT_TRUE(program.Start());
    ASSERT_TRUE(media::SetServiceSetting(media::kUserEmail, QStringLiteral("me@example.org")));
    QStringList ids;
    for (int i = 0; i < kFavorites; ++i) {
        CStation station;
        station.m_name = QStringLiteral("Kept %1").arg(i);
        station.m_url = QStringLiteral("http://127.0.0.1:9/kept%1").arg(i);
        station.m_id = MakeStationID(station);
        station.m_favorite = -1;
        ASSERT_TRUE(CStationsRecordSet().AddStation(station, false, false));
        ASSERT_GT(CStationsRecordSet().AddToFavorites(station, false), 0);
        ids << station.m_id;
    }
    auto pauseMs = std::make_shared<std::atomic<int>>(300);
    const QByteArray refused = "station_id=" + ids.at(2).toLatin1();
    m_directory.Route("/addstation.aspx", [pauseMs, refused](const kvtest::CHttpRequestRecord& request) {
        kvtest::CHttpReply reply = kvtest::CHttpReply::Text(
            request.body.startsWith(refused + '&') ? "Exception: refused" : "OK", "text/plain");
        reply.delayMs = *pauseMs;
        return reply;
    });
    const QString uploading = Text("L_MESS_UPLOADING");
    // The pick dialog is taken as it comes; then the upload window is watched (and, when asked, cancelled once the
    // first station is on its way).
    const auto pickThenWatch = [](bool cancel, QString* seen, int* requestsAtCancel,
                                  const kvtest::CLocalHttpServer* server) {
        kvtest::CRunningProgram::OnNextPicker([=](CImportStationsDlg* picker) {
            kvtest::CRunningProgram::OnNextModal([=](QWidget* shown) {
                auto* upload = qobject_cast<CFavoritesUploadDlg*>(shown);
                ASSERT_NE(upload, nullptr) << shown->metaObject()->className();
                if (cancel) {
                    // `requestsAtCancel` comes in as the count before the command.
                    const int before = *requestsAtCancel;
                    ASSERT_TRUE(kvtest::RunEventsUntil(
                        [&] { return server->RequestCount("/addstation.aspx") > before; }, 30000));
                    *requestsAtCancel = server->RequestCount("/addstation.aspx");
                    upload->reject();
                    return;
                }
                // The window is live while the thread works: it shows the second station going out.
                const QString second = FormatPrintfText(QStringLiteral("%s: %d of %d"),
                                                        {Text("L_MESS_UPLOADING"), "2", QString::number(5)});
                if (kvtest::RunEventsUntil([&] { return upload->GetStatusText() == second; }, 30000))
                    *seen = upload->GetStatusText();
            });
            picker->accept();
        });
    };

    QString seen;
    int requestsAtCancel = -1;
    program.Prompts().m_texts.clear();
    pickThenWatch(false, &seen, &requestsAtCancel, &m_directory);
    ASSERT_TRUE(program.Choose(33052));
    EXPECT_TRUE(seen.startsWith(uploading)) << seen.toStdString();
    EXPECT_EQ(m_directory.RequestCount("/addstation.aspx"), kFavorites);
    EXPECT_EQ(program.Prompts().m_texts.value(program.Prompts().m_texts.size() - 1),
              FormatPrintfText(Text("L_MESS_FAVS_UPLOADED"), {QStringLiteral("4"), QStringLiteral("1")}));

    // A slow directory: Cancel while the first station is on its way ends the upload there.
    *pauseMs = 20000;
    const int before = m_directory.RequestCount("/addstation.aspx");
    requestsAtCancel = before;
    program.Prompts().m_texts.clear();
    QElapsedTimer clock;
    clock.start();
    pickThenWatch(true, &seen, &requestsAtCancel, &m_directory);
    ASSERT_TRUE(program.Choose(33052));
    EXPECT_LT(clock.elapsed(), 15000) << "the transfer under way was aborted";
    EXPECT_EQ(requestsAtCancel, before + 1);
    EXPECT_EQ(m_directory.RequestCount("/addstation.aspx"), before + 1) << "nothing went out after Cancel";
    EXPECT_EQ(program.Prompts().m_texts.value(program.Prompts().m_texts.size() - 1),
              FormatPrintfText(Text("L_MESS_FAVS_UPLOADED"), {QStringLiteral("0"), QStringLiteral("0")}));
}

// File > Import... offers every station of the chosen file, however many, and takes only the ticked ones: of
// 16,000 offered, 10 ticked are 10 imported.
TEST_F(StationExtrasProgram, FileImportOffersEveryStationAndTakesOnlyTheTicked)
{
    constexpr int kOffered = 16000;
    constexpr int kTicked = 10;
    const QString path = QDir::home().filePath(QStringLiteral("many stations.txt"));
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        QByteArray text = "#ID|Name|URL|Country|Genre|Bitrate\n";
        for (int i = 0; i < kOffered; ++i)
            text += QStringLiteral("|Offered %1|http://127.0.0.1:9/offered/%1|Spain|Pop|128\n").arg(i).toUtf8();
        ASSERT_EQ(file.write(text), text.size());
    }
    kvtest::CRunningProgram program;
    ASSERT_TRUE(program.Start());
    QStringList ticked;
    int offered = 0;
    kvtest::CRunningProgram::ChooseNextFile(path);
    kvtest::CRunningProgram::OnNextPicker([&](CImportStationsDlg* picker) {
        CStationsListCtrl* list = picker->GetList();
        offered = list->GetItemCount();
        auto* toggle = qobject_cast<QAbstractButton*>(GetDlgItem(picker, CImportStationsDlg::kToggleId));
        // The first click ticks every row, the second unticks every row.
        QTest::mouseClick(toggle, Qt::LeftButton);
        QTest::mouseClick(toggle, Qt::LeftButton);
        for (int row = 0; row < list->GetItemCount(); row += list->GetItemCount() / kTicked) {
            list->SetItemCheck(row, true);
            ticked << list->GetStationAt(row)->m_name;
        }
        QTest::mouseClick(qobject_cast<QAbstractButton*>(GetDlgItem(picker, CBaseDlg::kOkId)), Qt::LeftButton);
    });
    program.Prompts().m_texts.clear();
    ASSERT_TRUE(program.Choose(frame::ID_FILE_IMPORT_STATION_FILE));
    EXPECT_EQ(offered, kOffered) << "every station is offered";
    ASSERT_EQ(ticked.size(), kTicked);
    EXPECT_EQ(program.Prompts().m_texts, QStringList(FormatPrintfText(Text("L_MESS_STATIONS_IMPORTED"), {"10"})));
    CBaseStations<CStation> stored(true);
    program.App().m_dbStations.GetStationsByName(stored, 1, QStringLiteral("Offered"), kOffered, 0);
    QStringList imported;
    for (const CStation* station : stored)
        imported << station->m_name;
    ASSERT_EQ(imported.size(), kTicked) << "only the ticked stations";
    imported.sort();
    ticked.sort();
    EXPECT_EQ(imported, ticked);
}

// The favourites backup comes back through File > Import..., whatever name it was saved under: a station the
// catalogue still holds becomes a favourite again, one that was deleted comes back as a favourite.
TEST_F(StationExtrasProgram, TheFavouritesBackupComesBackThroughFileImport)
{
    kvtest::CRunningProgram program;
    ASSERT_TRUE(program.Start());
    CStation kept = program.Station();
    kept.m_favorite = -1;
    ASSERT_GT(CStationsRecordSet().AddToFavorites(kept, false), 0);
    CStation gone;
    gone.m_name = QStringLiteral("Gone Radio");
    gone.m_url = QStringLiteral("http://127.0.0.1:9/gone");
    gone.m_genre = QStringLiteral("Talk");
    gone.m_id = MakeStationID(gone);
    gone.m_favorite = -1;
    ASSERT_TRUE(CStationsRecordSet().AddStation(gone, false, false));
    ASSERT_GT(CStationsRecordSet().AddToFavorites(gone, false), 0);

    // Saved as ".xml": the backup is a text list all the same.
    const QString backup = QDir::home().filePath(QStringLiteral("favourites.xml"));
    kvtest::CRunningProgram::ChooseNextFile(backup, QStringLiteral("XML"));
    ASSERT_TRUE(program.Choose(32880));
    ASSERT_TRUE(QFileInfo::exists(backup));
    ASSERT_TRUE(CStationsRecordSet1().RemoveFromFavorites(kept));
    ASSERT_TRUE(CStationsRecordSet().DeleteStation(gone));
    const auto favourite = [&](const QString& id) {
        CBaseStations<CStation> found;
        program.App().m_dbStations.GetStationsByID(found, id);
        return found.IsEmpty() ? 0 : found.GetAt(0)->m_favorite;
    };
    ASSERT_EQ(favourite(kept.m_id), 0);
    ASSERT_EQ(favourite(gone.m_id), 0);

    int offeredTicked = -1;
    kvtest::CRunningProgram::ChooseNextFile(backup);
    kvtest::CRunningProgram::OnNextPicker([&](CImportStationsDlg* picker) {
        CStationsListCtrl* list = picker->GetList();
        offeredTicked = 0;
        for (int row = 0; row < list->GetItemCount(); ++row)
            offeredTicked += list->GetItemCheck(row) ? 1 : 0;
        QTest::mouseClick(qobject_cast<QAbstractButton*>(GetDlgItem(picker, CBaseDlg::kOkId)), Qt::LeftButton);
    });
    ASSERT_TRUE(program.Choose(frame::ID_FILE_IMPORT_STATION_FILE));
    EXPECT_EQ(offeredTicked, 2) << "a favourite the catalogue holds is no duplicate to leave out";
    EXPECT_NE(favourite(kept.m_id), 0);
    EXPECT_NE(favourite(gone.m_id), 0);
    CBaseStations<CStation> back;
    program.App().m_dbStations.GetStationsByID(back, gone.m_id);
    ASSERT_EQ(back.GetSize(), 1);
    EXPECT_EQ(back.GetAt(0)->m_name, gone.m_name);
    EXPECT_EQ(back.GetAt(0)->m_genre, gone.m_genre);
}
