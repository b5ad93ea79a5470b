// The station catalogue's extras as a person reaches them in the running program: the online directory's lists
// and the check for new stations by their menu items (the directory is a loopback server speaking its forms), the
// usage report of a station that plays, the online favourites, and the station files the export commands write.
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QLocale>
#include <QtCore/QTimer>
#include <QtCore/QUrl>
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
#include "mainwindow/open_session_dlg.h"
#include "mainwindow/stationdlg/import_stations_dlg.h"
#include "mainwindow/stations/date_from_dlg.h"
#include "mainwindow/stations/stations_list_ctrl.h"
#include "media/service_hosts.h"
#include "stations/station_list_file.h"
#include "stations/station_services.h"
#include "stations/stations_record_set.h"
#include "stations/xml_stations.h"
#include "tests/support/event_loop.h"
#include "tests/support/local_http_server.h"
#include "tests/support/local_service_hosts.h"
#include "tests/support/running_program.h"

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

// Saves through the program's save dialog under `path`, with the filter whose text starts with `filter`. The
// dialog may still be reading its folder when it shows, and then empties the name: the name is typed and OK
// pressed until it closes.
void SaveNextFileAs(const QString& path, const QString& filter = QString())
{
    auto* poll = new QTimer;
    const QDeadlineTimer deadline(60000);
    auto seen = std::make_shared<QPointer<QFileDialog>>();
    auto started = std::make_shared<bool>(false);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, path, filter, deadline, seen, started] {
        auto* chooser = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!*started && chooser && chooser->isVisible()) {
            *seen = chooser;
            *started = true;
            for (const QString& offered : chooser->nameFilters()) {
                if (!filter.isEmpty() && offered.startsWith(filter))
                    chooser->selectNameFilter(offered);
            }
            chooser->setDirectory(QFileInfo(path).absolutePath());
        }
        QFileDialog* mine = *seen;
        if (mine && mine->isVisible()) {
            // The name typed as a person types it: the dialog empties its box while it reads the folder.
            if (auto* name = mine->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
                name->setText(QFileInfo(path).fileName());
            static_cast<QDialog*>(mine)->accept();
        } else if (*started || deadline.hasExpired()) {
            poll->stop();
            poll->deleteLater();
        }
    });
    poll->start(50);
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
    SaveNextFileAs(backup);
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
    SaveNextFileAs(xml, QStringLiteral("XML"));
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
    SaveNextFileAs(text, QStringLiteral("Text"));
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
