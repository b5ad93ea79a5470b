// The stations list on real catalogues: what the rows show, the show operations, in-place edits, and the
// commands that start stations, file favourites and presets, change logos, open web sites and drag stations.
#include <set>

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QLocale>
#include <QtCore/QMimeData>
#include <QtGui/QImage>
#include <QtTest/QTest>
#include <QtWidgets/QMenu>

#include "core/records/encoder.h"
#include "mainwindow/main_dlg_messages.h"
#include "mainwindow/stations/stations_list_constants.h"
#include "mainwindow/stations/stations_list_ctrl.h"
#include "media/service_hosts.h"
#include "platform/dao/dao_database.h"
#include "stations/stations_table.h"
#include "stations/tv_station.h"
#include "tests/mainwindow/stations/stations_list_test_support.h"
#include "tests/stations/station_database_fixture.h"
#include "tests/support/local_http_server.h"
#include "tests/support/time_zone.h"
#include "uiframework/dragdrop/dragdrop_constants.h"
#include "uiframework/lists/ui_od_list_column.h"
#include "uiframework/lists/ui_od_list_model.h"
#include "uiframework/lists/ui_od_list_tree_view.h"
#include "uiframework/menus/menu_resources.h"
#include "uiframework/widget_ids.h"

using namespace stationlist;
using stationlisttest::StationListTest;

namespace {

class StationsList : public StationListTest
{
protected:
    void SetUp() override
    {
        StationListTest::SetUp();
        m_list = std::make_unique<CStationsListCtrl>();
        m_list->resize(800, 400);
        m_list->InitControl();
        m_list->SetMainPanel(m_panel.GetSafeHwnd());
    }
    void TearDown() override
    {
        m_list.reset();
        StationListTest::TearDown();
    }

    // The stations given, as the array the list fills from, with bitrates.
    void FillWith(const std::vector<int>& bitrates, int bitrateLimit = 0)
    {
        m_array.RemoveAll();
        for (size_t i = 0; i < bitrates.size(); ++i) {
            auto* station = new CStation;
            station->m_id = QString::number(i + 1);
            station->m_name = QStringLiteral("S%1").arg(i);
            station->m_bitrate = bitrates[i];
            station->SetURL(QStringLiteral("http://127.0.0.1:1/%1").arg(i));
            m_array.Add(station);
        }
        m_list->FillStations(m_array, bitrateLimit, 0, true);
    }

    int RowOf(const QString& id) const
    {
        for (int row = 0; row < m_list->GetItemCount(); ++row) {
            if (const CStation* station = m_list->GetStationAt(row); station && station->GetID() == id)
                return row;
        }
        return -1;
    }

    void Select(const QString& id) { m_list->SelectItem(RowOf(id)); }

    // Posted messages reach the stand-in panel once the queue runs.
    void Pump()
    {
        QCoreApplication::processEvents();
        win::PumpPendingMessages();
    }

    CBaseStations<CStation> m_array{true};
    std::unique_ptr<CStationsListCtrl> m_list;
};

// ---- Fill

TEST_F(StationsList, FillCapsRowsAndLeavesOutFasterStationsButCountsTheArray)
{
    struct Case
    {
        const char* what;
        int cap;
        std::vector<int> bitrates;
        int bitrateLimit;
        int rows;
        const char* countText;
    };
    const std::vector<int> eighty(80, 128);
    const Case cases[] = {
        {"empty array", 1000, {}, 0, 0, "0 stations found"},
        {"MaxStationsList cuts the rows, the text names the array", 50, eighty, 0, 50, "80 stations found"},
        // Bitrate 0 is unknown, not fast: it stays.
        {"bitrate limit 64", 1000, {128, 0, 64, 32}, 64, 3, "4 stations found"},
        {"cap 0 is no cap", 0, eighty, 0, 80, "80 stations found"},
        {"one station is named in the singular", 1000, {128}, 0, 1, "1 station found"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_settings.SetMaxStationsList(std::uint32_t(c.cap));
        m_status.clear();
        FillWith(c.bitrates, c.bitrateLimit);
        EXPECT_EQ(m_list->GetItemCount(), c.rows);
        ASSERT_FALSE(m_status.isEmpty());
        EXPECT_EQ(m_status.last(), QString::fromLatin1(c.countText));
    }
}

// The row records are kept in blocks from one fill to the next: every row of each fill, smaller or larger than the
// last, shows and acts on its own station.
TEST_F(StationsList, EachFillsRowsAreTheirOwnStationsWhateverTheLastFillHeld)
{
    m_settings.SetMaxStationsList(0);
    for (const int count : {2500, 1100, 3000}) {
        SCOPED_TRACE(count);
        FillWith(std::vector<int>(size_t(count), 128));
        ASSERT_EQ(m_list->GetItemCount(), count);
        std::set<QString> names;
        for (int row = 0; row < count; ++row) {
            const CStation* station = m_list->GetStationAt(row);
            ASSERT_NE(station, nullptr);
            const QString name = m_list->GetItemText(row, m_list->GetNameColumn());
            EXPECT_EQ(station->m_name, name);
            EXPECT_EQ(station->m_id, QString::number(name.mid(1).toInt() + 1));
            names.insert(name);
        }
        EXPECT_EQ(names.size(), size_t(count));
    }
}

// A new list shows without waiting for the last one's records to be emptied: they are emptied once the events run,
// or when the list after it comes, whichever is first. The rows shown keep theirs.
TEST_F(StationsList, TheLastListsRecordsLetGoOnceTheEventsRunOrTheNextListComes)
{
    m_settings.SetMaxStationsList(0);
    const QString first = QStringLiteral("First");
    const QString second = QStringLiteral("Second");
    StoreManyStations(m_path, first, 30);
    StoreManyStations(m_path, second, 20);
    const auto show = [&](const QString& genre) { m_list->ShowGenre(CDBStations::kRadioDatabase, genre, 0, 0); };
    const auto firstRowName = [&] { return m_list->GetItemText(0, m_list->GetNameColumn()); };

    show(first);
    QString name = firstRowName();
    ASSERT_TRUE(name.startsWith(first));
    EXPECT_FALSE(name.isDetached()); // the row's record holds the text too
    show(second);
    EXPECT_FALSE(name.isDetached());
    QCoreApplication::processEvents();
    EXPECT_TRUE(name.isDetached());
    ASSERT_EQ(m_list->GetItemCount(), 20);
    for (int row = 0; row < m_list->GetItemCount(); ++row)
        EXPECT_TRUE(m_list->GetItemText(row, m_list->GetNameColumn()).startsWith(second)) << row;

    show(first);
    name = firstRowName();
    show(second);
    show(first);
    EXPECT_TRUE(name.isDetached());
    EXPECT_EQ(m_list->GetItemCount(), 30);
    EXPECT_TRUE(firstRowName().startsWith(first));
}

TEST_F(StationsList, RowsAreColouredAndIconedByWhatTheStationIs)
{
    m_array.RemoveAll();
    auto add = [this](const char* id, const char* userID, quint32 flags, int state) {
        auto* s = new CStation;
        s->m_id = QString::fromLatin1(id);
        s->m_userID = QString::fromLatin1(userID);
        s->m_name = QStringLiteral("N") + s->m_id;
        s->SetURL(QStringLiteral("http://127.0.0.1:1/x.mp3"));
        s->m_statusFlags = flags;
        s->m_state = state;
        m_array.Add(s);
    };
    add("0", "", 0, 0);                                                  // unsaved: red
    add("A", "1", 0, 0);                                                 // listed from the directory: blue
    add("B", "", CStation::kStatusPlaying | CStation::kStatusRecording, 0); // open and recording
    add("C", "", 0, 1);                                                  // offline
    m_list->FillStations(m_array, 0, 0, false);
    // A refresh makes the rows again from what they keep: the same colours and icons.
    for (const char* pass : {"filled", "refreshed"}) {
        SCOPED_TRACE(pass);
        if (pass[0] == 'r')
            m_list->Refresh();
        ASSERT_EQ(m_list->GetItemCount(), 4);
        EXPECT_EQ(m_list->GetCellTextColor(RowOf("0"), 0), kUnsavedColor);
        EXPECT_EQ(m_list->GetCellTextColor(RowOf("A"), 0), kDirectoryColor);
        EXPECT_NE(m_list->GetCellTextColor(RowOf("C"), 0), kDirectoryColor);
        EXPECT_EQ(m_list->GetItemImage(RowOf("B")), m_list->GetIconIndex(kIconRecording));
        EXPECT_EQ(m_list->GetItemImage(RowOf("C")), m_list->GetIconIndex(kIconOffline));
    }

    // The recording stops: the row shows the open station again.
    CStation stopped(*m_list->GetStationAt(RowOf("B")));
    stopped.m_statusFlags = CStation::kStatusPlaying;
    m_list->RefreshStationRow(stopped, false);
    EXPECT_EQ(m_list->GetItemImage(RowOf("B")), m_list->GetIconIndex(kIconOpen));
}

TEST_F(StationsList, StreamTypeIconsFollowTypeThenAddress)
{
    struct Case
    {
        int type;
        const char* url;
        int icon;
    };
    const Case cases[] = {
        {CStation::TypeWMA, "http://h/a", kIconWMA},   {CStation::TypeMP3, "http://h/a.asx", kIconMP3},
        {CStation::TypeAAC, "http://h/a", kIconAAC},   {CStation::TypeNone, "mms://h/a", kIconWMA},
        {CStation::TypeOGG, "http://h/a", kIconOGG},   {CStation::TypeNone, "http://h/a.ram", kIconReal},
        {CStation::TypeNone, "http://h/a", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        CStation station;
        station.SetStreamType(c.type);
        station.SetURL(QString::fromLatin1(c.url));
        EXPECT_EQ(CStationsListCtrl::GetStreamTypeIcon(station), c.icon);
    }
}

TEST_F(StationsList, PlayedGroupsKeepTheirNamesAfterALanguageChange)
{
    const int played = m_list->GetPlayedColumn();
    m_list->UpdateLanguage();
    const CUIODListColumn* column = m_list->GetColumnRecord(played);
    ASSERT_NE(column, nullptr);
    EXPECT_EQ(column->m_lowName, QStringLiteral("Rarely"));
    EXPECT_EQ(column->m_mediumName, QStringLiteral("Often"));
    EXPECT_EQ(column->m_highName, QStringLiteral("Popular"));
}

// ---- Show operations on the catalogue

TEST_F(StationsList, ShowGenreListsTheGenresStationsFromTheCatalogue)
{
    AddStation("Jazz One", "Jazz");
    AddStation("Rock One", "Rock");
    AddStation("Jazz Two", "Jazz");
    m_list->ShowGenre(CDBStations::kRadioDatabase, QStringLiteral("Jazz"), 0, 0);
    QStringList names;
    for (int row = 0; row < m_list->GetItemCount(); ++row)
        names << m_list->GetItemText(row, m_list->GetNameColumn());
    names.sort();
    EXPECT_EQ(names, (QStringList{"Jazz One", "Jazz Two"}));
    EXPECT_EQ(m_list->GetListMode(), kModePlain);
}

// The cap is read from the catalogue as the query's own limit; the count text still names every match, and a
// query limit below the cap is what the text names. The rows show by name however they were read.
TEST_F(StationsList, CappedShowReadsTheFirstRowsByNameAndCountsTheRest)
{
    for (const char* name : {"Echo", "Alpha", "Delta", "Bravo", "Charlie"})
        AddStation(name, "Jazz");
    AddStation("Foxtrot", "Rock");
    struct Case
    {
        const char* what;
        int cap;
        int queryLimit;
        QStringList names;
        const char* countText;
    };
    const Case cases[] = {
        {"the cap cuts", 2, 0, {"Alpha", "Bravo"}, "5 stations found"},
        {"a query limit above the cap", 3, 4, {"Alpha", "Bravo", "Charlie"}, "4 stations found"},
        {"a query limit below the cap", 3, 2, {"Alpha", "Bravo"}, "2 stations found"},
        {"the cap above the matches", 10, 0, {"Alpha", "Bravo", "Charlie", "Delta", "Echo"}, "5 stations found"},
        // Read in the catalogue's own order, as the list sorts them anyway.
        {"no cap", 0, 0, {"Alpha", "Bravo", "Charlie", "Delta", "Echo"}, "5 stations found"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_settings.SetMaxStationsList(std::uint32_t(c.cap));
        m_status.clear();
        m_list->ShowGenre(CDBStations::kRadioDatabase, QStringLiteral("Jazz"), c.queryLimit, 0);
        QStringList names;
        for (int row = 0; row < m_list->GetItemCount(); ++row)
            names << m_list->GetItemText(row, m_list->GetNameColumn());
        // Sorted by genre, which all share, so by name.
        EXPECT_EQ(names, c.names);
        ASSERT_FALSE(m_status.isEmpty());
        EXPECT_EQ(m_status.last(), QString::fromLatin1(c.countText));
        // A refill from the rows read, and a refresh (a language change), keep naming the whole count.
        for (const bool refresh : {false, true}) {
            m_status.clear();
            if (refresh)
                m_list->Refresh();
            else
                m_list->RefillWithBitrate(0);
            EXPECT_EQ(m_list->GetItemCount(), c.names.size());
            ASSERT_FALSE(m_status.isEmpty());
            EXPECT_EQ(m_status.last(), QString::fromLatin1(c.countText));
        }
    }
    // A list filled from another array names that array's size.
    m_settings.SetMaxStationsList(2);
    m_list->ShowGenre(CDBStations::kRadioDatabase, QStringLiteral("Jazz"), 0, 0);
    m_status.clear();
    m_list->ShowFavoritesFolder(0, 0, QString());
    ASSERT_FALSE(m_status.isEmpty());
    EXPECT_EQ(m_status.last(), QStringLiteral("0 stations found"));
}

TEST_F(StationsList, FavouritesFolderIsRememberedByNameAndRefreshFillsOnce)
{
    const quint32 folder = AddFolder(QStringLiteral("Evening"));
    CStation a = AddStation("In Folder");
    CStation b = AddStation("In Root");
    a.m_favorite = int(folder);
    b.m_favorite = -1;
    CStationsRecordSet set;
    ASSERT_GT(set.AddToFavorites(a, false), 0);
    ASSERT_GT(set.AddToFavorites(b, false), 0);

    m_list->ShowFavoritesFolder(0, 0, QStringLiteral("2"));
    EXPECT_TRUE(m_list->GetFavoritesFolderText().isEmpty());

    m_list->ShowFavoritesFolder(0, 0, QStringLiteral("Evening"));
    EXPECT_EQ(m_list->GetFavoritesFolderText(), QStringLiteral("Evening"));
    ASSERT_EQ(m_list->GetItemCount(), 1);
    EXPECT_EQ(m_list->GetStationAt(0)->GetID(), a.GetID());

    m_status.clear();
    m_list->Refresh();
    EXPECT_EQ(m_status.count(QStringLiteral("Filling the list, please wait...")), 1);
    EXPECT_EQ(m_list->GetListMode(), kModeFavorites);
    ASSERT_EQ(m_list->GetItemCount(), 1);
    EXPECT_EQ(m_list->GetStationAt(0)->GetID(), a.GetID());
}

TEST_F(StationsList, EditedCellsAreStoredAndRefusedColumnsLeftAlone)
{
    const CStation station = AddStation("Old Name");
    m_list->ShowStationByID(station.GetID());
    ASSERT_EQ(m_list->GetItemCount(), 1);
    m_got.clear();
    EXPECT_TRUE(m_list->OnCellEdited(0, m_list->GetNameColumn(), QStringLiteral("New Name")));
    EXPECT_EQ(Stored(station.GetID()).m_name, QStringLiteral("New Name"));
    EXPECT_EQ(m_list->GetItemText(0, m_list->GetNameColumn()), QStringLiteral("New Name"));
    ASSERT_EQ(m_got.size(), 1u);
    EXPECT_EQ(m_got[0].message, PanelMsg::UM_STATION_LOGO_CHANGED);

    EXPECT_TRUE(m_list->OnCellEdited(0, m_list->GetPlayedColumn(), QStringLiteral("42")));
    EXPECT_EQ(Stored(station.GetID()).m_played, 42);

    EXPECT_FALSE(m_list->OnCellEdited(0, m_list->GetBitrateColumn(), QStringLiteral("999")));
    EXPECT_EQ(Stored(station.GetID()).m_bitrate, 128);
}

// The text cells show the row's station as it is now: an edited name shows at once, and a sort by the name puts
// the row where its new name belongs, not where the last sort left the old one.
TEST_F(StationsList, EditedRowsShowTheirNewTextsAndSortByThem)
{
    AddStation(QStringLiteral("Bravo"));
    AddStation(QStringLiteral("Charlie"));
    const CStation delta = AddStation(QStringLiteral("Delta"));
    m_list->ShowGenre(CDBStations::kRadioDatabase, QStringLiteral("Jazz"), 0, 0);
    const int name = m_list->GetNameColumn();
    m_list->SetSortColumn(name);
    m_list->Resort();
    auto names = [&] {
        QStringList shown;
        for (int row = 0; row < m_list->GetItemCount(); ++row)
            shown << m_list->GetItemText(row, name);
        return shown.join(u',');
    };
    ASSERT_EQ(names(), QStringLiteral("Bravo,Charlie,Delta"));
    m_list->Resort(); // the cells now keep their places in this order
    ASSERT_EQ(m_list->GetStationAt(2)->GetID(), delta.GetID());
    ASSERT_TRUE(m_list->OnCellEdited(2, name, QStringLiteral("Alpha")));
    EXPECT_EQ(m_list->GetItemText(2, name), QStringLiteral("Alpha"));
    m_list->Resort();
    EXPECT_EQ(names(), QStringLiteral("Alpha,Bravo,Charlie"));
}

// A show operation reads its stations with the listed columns only; every command still gets the whole station:
// an in-place edit stores it without losing the columns the list does not show, and a start carries the whole
// station with the play bit the row was given meanwhile. A catalogue row without a real ID is still red.
TEST_F(StationsList, CommandsOnAShownListActOnTheWholeStation)
{
    CStation whole = AddStation("Whole", "Jazz");
    whole.m_webSite = QStringLiteral("http://whole.example");
    whole.m_region = QStringLiteral("Europe");
    whole.m_logo = QStringLiteral("whole.jpg");
    whole.m_delaySeconds = 7;
    whole.SetCredentials(QStringLiteral("user"), QStringLiteral("secret"));
    ASSERT_TRUE(CStationsRecordSet().UpdateStation(whole, true));
    {
        dao::CDaoDatabase db;
        db.Open(m_path);
        CStation unsaved;
        unsaved.m_id = QStringLiteral("0");
        unsaved.m_name = QStringLiteral("Unsaved");
        unsaved.m_genre = QStringLiteral("Jazz");
        unsaved.SetURL(QStringLiteral("http://127.0.0.1:1/unsaved"));
        db.Execute(CStationsTable::InsertStatement(unsaved, false));
    }
    const auto rowNamed = [this](const QString& name) {
        for (int row = 0; row < m_list->GetItemCount(); ++row) {
            if (m_list->GetItemText(row, m_list->GetNameColumn()) == name)
                return row;
        }
        return -1;
    };
    const auto expectWhole = [&whole](const CStation& station) {
        EXPECT_FALSE(station.m_shownColumnsOnly);
        EXPECT_EQ(station.m_webSite, whole.m_webSite);
        EXPECT_EQ(station.m_region, whole.m_region);
        EXPECT_EQ(station.m_logo, whole.m_logo);
        EXPECT_EQ(station.m_delaySeconds, 7);
        EXPECT_EQ(station.GetPassword(), QStringLiteral("secret"));
    };

    m_list->ShowGenre(CDBStations::kRadioDatabase, QStringLiteral("Jazz"), 0, 0);
    ASSERT_EQ(m_list->GetItemCount(), 2);
    EXPECT_EQ(m_list->GetCellTextColor(rowNamed(QStringLiteral("Unsaved")), 0), kUnsavedColor);
    int row = rowNamed(QStringLiteral("Whole"));
    ASSERT_GE(row, 0);
    ASSERT_TRUE(m_list->GetListedStationAt(row)->m_shownColumnsOnly);
    // The row's log-in icon is known without the full read.
    EXPECT_FALSE(m_list->GetListedStationAt(row)->HasNoLogin());
    EXPECT_TRUE(m_list->OnCellEdited(row, m_list->GetNameColumn(), QStringLiteral("Renamed")));
    {
        SCOPED_TRACE("stored after the edit");
        const CStation stored = Stored(whole.GetID());
        EXPECT_EQ(stored.m_name, QStringLiteral("Renamed"));
        expectWhole(stored);
    }

    m_list->ShowGenre(CDBStations::kRadioDatabase, QStringLiteral("Jazz"), 0, 0);
    row = rowNamed(QStringLiteral("Renamed"));
    ASSERT_TRUE(m_list->GetListedStationAt(row)->m_shownColumnsOnly);
    CStation playing;
    playing.m_id = whole.GetID();
    playing.m_statusFlags = CStation::kStatusPlaying;
    m_list->RefreshStationRow(playing, false);
    m_got.clear();
    m_list->OnItemActivate(row);
    Pump();
    ASSERT_EQ(m_got.size(), 1u);
    EXPECT_EQ(m_got[0].message, PanelMsg::UM_STOP_STATION);
    ASSERT_TRUE(m_got[0].station);
    SCOPED_TRACE("carried by the message");
    expectWhole(*m_got[0].station);
}

// A large node is read on threads of their own (the table spans enough row numbers for a read in parts) and
// its records handed over in reused batches, the row each read fills reused too: each station shows once, each
// row its own station's columns and nothing of an earlier row's.
TEST_F(StationsList, RowsOfALargeNodeShowTheirOwnColumnsAndNothingOfAnEarlierRow)
{
    constexpr int kStations = 1000;
    const CTimeZoneForTest zone("America/New_York");
    const QString large = QStringLiteral("Large");
    StoreManyStations(m_path, large, kStations);
    SpreadRowNumbers(m_path, large);
    const QDateTime kAdded(QDate(2020, 1, 1), QTime(12, 0)); // as StoreManyStations stores it
    const QLocale locale = QLocale::system();
    const QString addedText = locale.toString(kAdded.date(), QLocale::ShortFormat) + u' ' +
        locale.toString(kAdded.time(), QLocale::ShortFormat);
    m_settings.SetMaxStationsList(0);
    m_list->ShowGenre(CDBStations::kRadioDatabase, large, 0, 0);
    ASSERT_EQ(m_list->GetItemCount(), kStations);
    std::set<QString> ids;
    for (int row = 0; row < kStations; ++row) {
        const CStation* station = m_list->GetListedStationAt(row);
        ASSERT_NE(station, nullptr);
        EXPECT_TRUE(ids.insert(station->m_id).second) << station->m_id.toStdString();
        const int i = station->m_id.mid(large.size()).toInt();
        const bool early = i < kEarlyStations;
        EXPECT_EQ(m_list->GetItemText(row, m_list->GetNameColumn()), ManyStationName(large, kStations, i));
        EXPECT_EQ(m_list->GetItemText(row, m_list->GetCommentColumn()),
                  early ? QStringLiteral("note %1").arg(i) : QString()) << i;
        EXPECT_EQ(station->GetUserName(), early ? QStringLiteral("user%1").arg(i) : QString()) << i;
        EXPECT_EQ(station->m_network, early ? QStringLiteral("Net") : QString()) << i;
        // The date shows as stored, whatever the zone; a station made of the row holds it as a local date.
        EXPECT_EQ(station->m_dateAdded, early ? kAdded : QDateTime()) << i;
        EXPECT_EQ(station->m_dateAdded.timeSpec(), Qt::LocalTime) << i;
        EXPECT_EQ(m_list->GetItemText(row, m_list->GetDateAddedColumn()), early ? addedText : QString()) << i;
    }
}

// A selection of a shown list is read whole, several hundred stations at a time: every station in the order of
// its row, with the play and record bits its row was given meanwhile. A station the catalogue no longer holds
// keeps what the row shows.
TEST_F(StationsList, ASelectionOfAShownListIsReadWholeInRowOrderWithItsPlayAndRecordBits)
{
    constexpr int kStations = 305; // more than one query's worth of IDs
    {
        dao::CDaoDatabase db;
        db.Open(m_path);
        db.Execute(dao::CDaoSql("BEGIN"));
        for (int i = 0; i < kStations; ++i) {
            CStation s;
            s.m_id = QStringLiteral("W%1").arg(i, 3, 10, QLatin1Char('0'));
            s.m_name = QStringLiteral("Station %1").arg(i, 3, 10, QLatin1Char('0'));
            s.m_genre = QStringLiteral("Jazz");
            s.m_webSite = QStringLiteral("http://site%1.example").arg(i);
            s.SetURL(QStringLiteral("http://127.0.0.1:1/%1").arg(i));
            db.Execute(CStationsTable::InsertStatement(s, false));
        }
        db.Execute(dao::CDaoSql("COMMIT"));
    }
    m_settings.SetMaxStationsList(0);
    m_list->SetSortColumn(m_list->GetNameColumn());
    m_list->SetSortAscending(false); // the rows' order is not the catalogue's
    m_list->ShowGenre(CDBStations::kRadioDatabase, QStringLiteral("Jazz"), 0, 0);
    ASSERT_EQ(m_list->GetItemCount(), kStations);
    // Nothing is read whole before the selection is asked for.
    for (int row = 0; row < m_list->GetItemCount(); ++row)
        ASSERT_TRUE(m_list->GetListedStationAt(row)->m_shownColumnsOnly);

    CStation playing;
    playing.m_id = QStringLiteral("W007");
    playing.m_statusFlags = CStation::kStatusPlaying;
    m_list->RefreshStationRow(playing, false);
    CStation recording;
    recording.m_id = QStringLiteral("W301");
    recording.m_statusFlags = CStation::kStatusPlaying | CStation::kStatusRecording;
    m_list->RefreshStationRow(recording, false);
    {
        dao::CDaoDatabase db;
        db.Open(m_path);
        db.Execute(dao::CDaoSql(QStringLiteral("DELETE FROM Stations WHERE ID=?"), {QStringLiteral("W100")}));
    }
    QStringList rowNames;
    for (int row = 0; row < m_list->GetItemCount(); ++row) {
        m_list->GetTreeView()->selectionModel()->select(m_list->GetModel()->index(row, 0),
                                                          QItemSelectionModel::Select | QItemSelectionModel::Rows);
        rowNames << m_list->GetItemText(row, m_list->GetNameColumn());
    }

    CBaseStations<CStation> selected(false);
    m_list->GetSelectedStations(selected);
    ASSERT_EQ(selected.GetSize(), kStations);
    QStringList names;
    for (const CStation* station : selected) {
        names << station->m_name;
        SCOPED_TRACE(station->GetID().toStdString());
        EXPECT_FALSE(station->m_shownColumnsOnly);
        const int number = station->GetID().mid(1).toInt();
        if (station->GetID() == QLatin1String("W100"))
            EXPECT_TRUE(station->m_webSite.isEmpty());
        else
            EXPECT_EQ(station->m_webSite, QStringLiteral("http://site%1.example").arg(number));
        quint32 flags = 0;
        if (number == 7)
            flags = CStation::kStatusPlaying;
        else if (number == 301)
            flags = CStation::kStatusPlaying | CStation::kStatusRecording;
        EXPECT_EQ(station->m_statusFlags, flags);
    }
    EXPECT_EQ(names, rowNames);
}

// ---- Activation

TEST_F(StationsList, ActivationPostsOneStartWithACopyOrTheOpenNotice)
{
    m_array.RemoveAll();
    auto* closed = new CStation;
    closed->m_id = QStringLiteral("1");
    closed->SetURL(QStringLiteral("http://127.0.0.1:1/a"));
    auto* open = new CStation(*closed);
    open->m_id = QStringLiteral("2");
    open->m_statusFlags = CStation::kStatusPlaying;
    auto* tv = new CTVStation;
    tv->m_id = QStringLiteral("3");
    tv->SetURL(QStringLiteral("http://127.0.0.1:1/tv"));
    m_array.Add(closed);
    m_array.Add(open);
    m_array.Add(tv);
    m_list->FillStations(m_array, 0, 0, false);

    struct Case
    {
        const char* id;
        win::UINT message;
    };
    for (const Case& c : {Case{"1", PanelMsg::UM_START_STATION}, Case{"2", PanelMsg::UM_STOP_STATION},
                          Case{"3", PanelMsg::UM_START_STATION}}) {
        SCOPED_TRACE(c.id);
        m_got.clear();
        m_list->OnItemActivate(RowOf(QString::fromLatin1(c.id)));
        Pump();
        ASSERT_EQ(m_got.size(), 1u);
        EXPECT_EQ(m_got[0].message, c.message);
        ASSERT_TRUE(m_got[0].station);
        EXPECT_EQ(m_got[0].station->GetID(), QString::fromLatin1(c.id));
    }
    // The message carries a copy: a refill before the panel runs changes nothing for it.
    m_got.clear();
    m_list->OnItemActivate(RowOf("1"));
    m_array.RemoveAll();
    m_list->FillStations(m_array, 0, 0, false);
    Pump();
    ASSERT_EQ(m_got.size(), 1u);
    EXPECT_EQ(m_got[0].station->GetURL(), QStringLiteral("http://127.0.0.1:1/a"));
}

TEST_F(StationsList, PlayStationStartsEverySelectedStationInOrder)
{
    FillWith({128, 128, 128});
    for (int row = 0; row < 3; ++row)
        m_list->GetTreeView()->selectionModel()->select(m_list->GetModel()->index(row, 0),
                                                          QItemSelectionModel::Select | QItemSelectionModel::Rows);
    m_got.clear();
    m_list->OnCommand(ID_STATION_PLAY);
    Pump();
    QStringList ids;
    for (const auto& got : m_got) {
        if (got.message == PanelMsg::UM_START_STATION)
            ids << got.station->GetID();
    }
    EXPECT_EQ(ids, (QStringList{"1", "2", "3"}));
}

TEST_F(StationsList, CtrlEnterOpensThePropertiesInsteadOfStarting)
{
    FillWith({128});
    m_list->SelectItem(0);
    QStringList edited;
    m_list->Hooks().editProperties = [&edited](CStation& station, const CStation*) {
        edited << station.GetID();
        return false;
    };
    Pump(); // the selection's own notice
    m_got.clear();
    QTest::keyClick(m_list->GetTreeView(), Qt::Key_Return, Qt::ControlModifier);
    Pump();
    EXPECT_EQ(edited, QStringList{"1"});
    EXPECT_TRUE(m_got.empty());

    QTest::keyClick(m_list->GetTreeView(), Qt::Key_Return);
    Pump();
    ASSERT_EQ(m_got.size(), 1u);
    EXPECT_EQ(m_got[0].message, PanelMsg::UM_START_STATION);
}

// A row listed from the directory is edited as the catalogue holds it; the directory's own version (any UserID
// but "1") is handed to the dialog to compare; a row the catalogue lacks becomes a new station.
TEST_F(StationsList, PropertiesOfADirectoryRowEditTheCatalogueRow)
{
    struct CCase
    {
        const char* userID;
        bool inCatalogue;
    };
    for (const CCase c : {CCase{"1", true}, CCase{"7", true}, CCase{"1", false}}) {
        SCOPED_TRACE(std::string(c.userID) + (c.inCatalogue ? " stored" : " unknown"));
        CStation stored = AddStation(QStringLiteral("Catalogue Name"), QStringLiteral("Jazz"));
        m_array.RemoveAll();
        auto* listed = new CStation(stored);
        listed->m_name = QStringLiteral("Directory Name");
        listed->m_userID = QString::fromLatin1(c.userID);
        if (!c.inCatalogue)
            listed->m_id = QStringLiteral("NOT-STORED");
        m_array.Add(listed);
        m_list->FillStations(m_array, 0, 0, false);
        m_list->SelectItem(0);
        QString dialogName;
        const CStation* dialogListed = nullptr;
        m_list->Hooks().editProperties = [&](CStation& edited, const CStation* version) {
            dialogName = edited.m_name;
            dialogListed = version;
            edited.m_genre = QStringLiteral("Blues");
            return true;
        };
        bool newStationAsked = false;
        m_list->Hooks().editNewStation = [&newStationAsked](CStation&, bool&) {
            newStationAsked = true;
            return false;
        };
        m_prompts->m_texts.clear();
        m_got.clear();
        m_list->OnCommand(ID_STATION_PROPERTIES);
        Pump();
        if (!c.inCatalogue) {
            EXPECT_TRUE(newStationAsked);
            EXPECT_TRUE(dialogName.isEmpty());
            EXPECT_EQ(m_prompts->m_texts, QStringList{QStringLiteral("No stations were found.")});
            continue;
        }
        EXPECT_FALSE(newStationAsked);
        EXPECT_EQ(dialogName, QStringLiteral("Catalogue Name"));
        EXPECT_EQ(dialogListed, c.userID == std::string("1") ? nullptr : m_list->GetStationAt(0));
        EXPECT_EQ(Stored(stored.GetID()).m_genre, QStringLiteral("Blues"));
        EXPECT_EQ(m_list->GetItemText(0, m_list->GetGenreColumn()), QStringLiteral("Blues"));
        EXPECT_TRUE(std::any_of(m_got.begin(), m_got.end(), [](const auto& got) {
            return got.message == PanelMsg::UM_STATION_LOGO_CHANGED && got.station->m_genre == "Blues";
        }));
    }
}

// ---- Menus and favourites

TEST_F(StationsList, StationMenuIsGreyedForUnsavedAndOpenStations)
{
    m_array.RemoveAll();
    auto* unsaved = new CStation;
    unsaved->SetURL(QStringLiteral("http://127.0.0.1:1/a"));
    m_array.Add(unsaved);
    m_list->FillStations(m_array, 0, 0, false);
    m_list->SelectItem(0);
    QMenu bar;
    ASSERT_TRUE(LoadMenuResource(kStationMenu, bar));
    QMenu* menu = GetSubMenu(bar, 0);
    ASSERT_NE(menu, nullptr);
    m_list->InitStationMenu(*menu);
    for (const int id : {ID_ADD_PRESET, ID_ADD_TO_FAVS, ID_STATION_ADD_LOGO, ID_DELETE_STATION})
        EXPECT_FALSE(FindMenuCommand(*menu, id)->isEnabled()) << id;
    EXPECT_TRUE(FindMenuCommand(*menu, ID_STATION_PLAY)->isEnabled());
    EXPECT_EQ(FindMenuCommand(*menu, ID_STATION_PROPERTIES)->text(), QStringLiteral("&Add Station..."));
}

// Folder IDs are hashes far outside 2000-2100: every folder is still reachable through its menu position.
TEST_F(StationsList, EveryFavouritesFolderOfTheMenuFilesTheStationThere)
{
    const quint32 first = AddFolder(QStringLiteral("Morning"));
    const quint32 second = AddFolder(QStringLiteral("Evening"));
    ASSERT_GT(first, 100u);
    ASSERT_GT(second, 100u);
    const CStation station = AddStation("Filed");
    m_list->ShowStationByID(station.GetID());
    m_list->SelectItem(0);

    QMenu menu;
    SetActionCommandId(menu.addAction(QStringLiteral("Add")), ID_ADD_TO_FAVS);
    m_list->BuildFavoritesMenu(menu);
    const std::vector<int> ids = m_list->GetFolderMenuIDs();
    ASSERT_EQ(ids.size(), 2u);
    const int evening = ids[0] == int(second) ? 0 : 1;
    QAction* item = FindMenuCommand(menu, kFolderCommandFirst + evening);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->text(), QStringLiteral("Add to Evening"));

    m_list->OnCommand(kFolderCommandFirst + evening);
    EXPECT_EQ(Stored(station.GetID()).m_favorite, int(second));
    EXPECT_EQ(m_list->GetStationAt(0)->m_favorite, int(second));
}

TEST_F(StationsList, AddToFavouritesTellsAnExistingFavouriteAndFilesANewOne)
{
    const CStation station = AddStation("Fav");
    m_list->ShowStationByID(station.GetID());
    m_list->SelectItem(0);
    // The person files it without a folder.
    m_list->Hooks().chooseFavoriteFolder = [](const CStation&) { return 0; };
    m_list->OnCommand(ID_ADD_TO_FAVS);
    EXPECT_NE(Stored(station.GetID()).m_favorite, 0);
    ASSERT_FALSE(m_prompts->m_texts.isEmpty());
    EXPECT_EQ(m_prompts->m_texts.last(), QStringLiteral("The station \"Fav\" was added to your favorites."));

    const int stored = Stored(station.GetID()).m_favorite;
    m_list->OnCommand(ID_ADD_TO_FAVS);
    EXPECT_EQ(m_prompts->m_texts.last(), QStringLiteral("This station is already one of your favorites."));
    EXPECT_EQ(Stored(station.GetID()).m_favorite, stored);
}

TEST_F(StationsList, AStationDroppedOnAFolderIsFiledThere)
{
    const quint32 folder = AddFolder(QStringLiteral("Dropped"));
    const CStation station = AddStation("Dragged");
    m_list->ShowStationByID(station.GetID());
    win::SendMessage(m_list->GetSafeHwnd(), UM_FOLDER_DROP, 0, 0,
                     QStringList{QStringLiteral("Dropped"), station.GetID()});
    EXPECT_EQ(Stored(station.GetID()).m_favorite, int(folder));
}

TEST_F(StationsList, PresetsToggleAndStopAtTen)
{
    for (int n = 1; n <= 9; ++n) {
        CStation taken = AddStation(QStringLiteral("P%1").arg(n));
        taken.m_preset = n;
        CStationsRecordSet().SetPreset(taken);
    }
    const CStation station = AddStation("Tenth");
    const CStation eleventh = AddStation("Eleventh");
    m_list->ShowStationByID(station.GetID());
    m_list->SelectItem(0);
    m_list->OnCommand(ID_ADD_PRESET);
    EXPECT_EQ(Stored(station.GetID()).m_preset, 10);

    // Add To Presets on a preset removes it.
    m_list->OnCommand(ID_ADD_PRESET);
    EXPECT_EQ(Stored(station.GetID()).m_preset, 0);
    m_list->OnCommand(ID_ADD_PRESET);

    m_list->ShowStationByID(eleventh.GetID());
    m_list->SelectItem(0);
    m_list->OnCommand(ID_ADD_PRESET);
    EXPECT_EQ(Stored(eleventh.GetID()).m_preset, 0);
    EXPECT_EQ(m_prompts->m_texts.last(), QStringLiteral("All ten presets are taken. Delete a preset first."));
}

// The password goes to the secret store, never into the stored comment.
TEST_F(StationsList, AuthenticateStoresTheLogInWithThePasswordKeptSecret)
{
    const CStation station = AddStation("Members Only");
    m_list->ShowStationByID(station.GetID());
    m_list->SelectItem(0);
    m_list->Hooks().editLogin = [](const CStation&, QString& user, QString& password) {
        user = QStringLiteral("listener");
        password = QStringLiteral("s3cret");
        return true;
    };
    m_list->OnCommand(ID_STATION_AUTHENTICATE);
    const CStation stored = Stored(station.GetID());
    EXPECT_EQ(stored.GetUserName(), QStringLiteral("listener"));
    EXPECT_EQ(stored.GetPassword(), QStringLiteral("s3cret"));
    const QString comment = ReadFirstText(m_path, "SELECT Comment FROM Stations WHERE ID='ID1'", "Comment");
    EXPECT_TRUE(comment.contains(QStringLiteral("listener"))) << comment.toStdString();
    EXPECT_FALSE(comment.contains(QStringLiteral("s3cret")));
}

// ---- Web site, logos, drag data

TEST_F(StationsList, GoToWebsiteOpensOnlyWebAddresses)
{
    struct Case
    {
        const char* site;
        const char* name;
        const char* country;
        const char* opened; // empty: refused
    };
    const Case cases[] = {
        {"https://radio.example/", "R", "", "https://radio.example/"},
        {"", "Jazz & Blues", "Germany", "https://www.google.com/search?hl=en&q=Jazz%20%26%20Blues+Germany"},
        {"file:///etc/passwd", "R", "", ""},
        {"/usr/bin/xterm", "R", "", ""},
        {"javascript:alert(1)", "R", "", ""},
    };
    QStringList opened;
    m_list->Hooks().openAddress = [&opened](const QString& address) { opened << address; };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.site);
        opened.clear();
        CStation station;
        station.m_webSite = QString::fromLatin1(c.site);
        station.m_name = QString::fromLatin1(c.name);
        station.m_country = QString::fromLatin1(c.country);
        m_list->GoToWebsite(station);
        EXPECT_EQ(opened, *c.opened ? QStringList{QString::fromLatin1(c.opened)} : QStringList{});
    }
}

// The pictures in the logos folder. A download the list started for a row's logo may be under way meanwhile: its
// ".part" file comes and goes by itself and is no logo.
QStringList LogoFiles()
{
    QStringList files = QDir(CStation::LogosFolder()).entryList(QDir::Files);
    files.removeIf([](const QString& name) { return name.endsWith(QLatin1String(".part")); });
    return files;
}

TEST_F(StationsList, AFoundLogoReplacesTheOldOneOnlyWhenAccepted)
{
    kvtest::CLocalHttpServer server;
    ASSERT_TRUE(media::SetServiceSetting(media::kLogoStoreHost, server.Url(QString())));
    const kvtest::CHttpReply picture = kvtest::CHttpReply::Png("image/jpeg");
    server.Route("/images/logos/ID1.jpg", picture);
    CStation station = AddStation("With Logo");
    station.m_logo = QStringLiteral("old.png");
    ASSERT_TRUE(CDBStations().SetStationLogo(station));
    m_list->ShowStationByID(station.GetID());
    m_list->SelectItem(0);

    const QStringList logos = LogoFiles();
    QString shown;
    m_list->Hooks().confirmLogo = [&shown](const CStation&, const QString& file) {
        shown = file;
        return false;
    };
    m_list->OnCommand(ID_STATION_ADD_LOGO);
    EXPECT_EQ(Stored(station.GetID()).m_logo, QStringLiteral("old.png"));
    EXPECT_EQ(m_list->GetStationAt(0)->m_logo, QStringLiteral("old.png"));
    ASSERT_FALSE(shown.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(shown)) << "the refused picture is gone";
    EXPECT_EQ(LogoFiles(), logos) << "nothing reached the logos";

    m_list->Hooks().confirmLogo = [](const CStation&, const QString&) { return true; };
    m_list->OnCommand(ID_STATION_ADD_LOGO);
    // The station keeps a name in the logos folder, not a path.
    EXPECT_EQ(Stored(station.GetID()).m_logo, QStringLiteral("ID1.jpg"));
    QFile file(CStation::LogosFolder() + QStringLiteral("ID1.jpg"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), picture.body);

    // A store that answers with a page instead of a picture has nothing.
    CStation other = AddStation("No Logo");
    server.Route("/images/logos/" + other.GetID().toLatin1() + ".jpg", kvtest::CHttpReply::Text("<html>none</html>"));
    m_list->ShowStationByID(other.GetID());
    m_list->SelectItem(0);
    m_list->OnCommand(ID_STATION_ADD_LOGO);
    EXPECT_EQ(m_prompts->m_texts.last(), QStringLiteral("Nothing found"));
    EXPECT_TRUE(Stored(other.GetID()).m_logo.isEmpty());
}

// The station name and the address both come from outside: the downloaded file stays in the logos folder, under
// the station's own name, and only a picture is taken.
TEST_F(StationsList, PastedLogoAddressesLandInsideTheLogosFolder)
{
    kvtest::CLocalHttpServer server;
    server.Route("/a/..%2F..%2Fevil.png", kvtest::CHttpReply::Png());
    server.Route("/a/logo.png", kvtest::CHttpReply::Png());
    server.Route("/a/page.png", kvtest::CHttpReply::Text("<html>a page</html>", "image/png"));
    CStation station = AddStation("../../up");
    m_list->ShowStationByID(station.GetID());
    m_list->SelectItem(0);

    EXPECT_FALSE(m_list->PasteLogoFromText(QStringLiteral("just some words")));
    EXPECT_EQ(m_prompts->m_texts.last(), QStringLiteral("The logo could not be copied."));

    for (const char* path : {"/a/logo.png", "/a/..%2F..%2Fevil.png"}) {
        SCOPED_TRACE(path);
        ASSERT_TRUE(m_list->PasteLogoFromText(server.Url(QString::fromLatin1(path))));
        const QString logo = Stored(station.GetID()).m_logo;
        EXPECT_FALSE(logo.contains(u'/')) << logo.toStdString();
        EXPECT_TRUE(QFileInfo::exists(CStation::LogosFolder() + logo));
    }
    const QStringList logos = LogoFiles();
    EXPECT_FALSE(m_list->PasteLogoFromText(server.Url(QStringLiteral("/a/page.png"))));
    EXPECT_EQ(m_prompts->m_texts.last(), QStringLiteral("The logo could not be copied."));
    EXPECT_EQ(LogoFiles(), logos) << "a page is no logo";
}

TEST_F(StationsList, DraggedRowsCarryOneRecordPerStation)
{
    m_array.RemoveAll();
    for (const char* id : {"7", "8"}) {
        auto* s = new CStation;
        s->m_id = QString::fromLatin1(id);
        s->m_country = QStringLiteral("Spain");
        s->m_name = QStringLiteral("Name") + s->m_id;
        s->SetURL(QStringLiteral("http://h/%1|http://h/second").arg(id));
        m_array.Add(s);
    }
    m_list->FillStations(m_array, 0, 0, false);
    EXPECT_EQ(m_list->PrepareDragText({RowOf("7"), RowOf("8")}),
              QStringLiteral("{7|Spain|Name7|http://h/7|}{8|Spain|Name8|http://h/8|}"));

    QMimeData data;
    const int items[] = {RowOf("8"), -1};
    EXPECT_NE(win::SendMessage(m_list->GetSafeHwnd(), dragdrop::UM_DD_BEGINDRAG, win::WPARAM(items),
                               win::LPARAM(&data)),
              0);
    EXPECT_EQ(data.text(), QStringLiteral("{8|Spain|Name8|http://h/8|}"));
}

TEST_F(StationsList, PictureOfTheListIsSaved)
{
    for (int i = 0; i < 12; ++i)
        AddStation(QStringLiteral("Station %1").arg(i), i % 2 ? QStringLiteral("Jazz") : QStringLiteral("Rock"),
                   32 * (i + 1));
    m_list->ShowStationsByName(CDBStations::kRadioDatabase, QStringLiteral("Station"), 0, 0);
    m_list->show();
    const QString png = QCoreApplication::applicationDirPath() + QStringLiteral("/stations_list.png");
    ASSERT_TRUE(m_list->grab().save(png));
    EXPECT_TRUE(QFileInfo::exists(png));
}

} // namespace

// The Record Type column names the encoder a person knows on this system, not the name the settings keep.
TEST_F(StationsList, RecordTypeNamesTheEncoderProgram)
{
    m_settings.Load(); // a first start: lame.exe (the default) and OggEnc2.exe
    m_list->OnSettingsChanged();
    auto ogg = std::make_shared<CEncoder>();
    ogg->SetName(QStringLiteral("OggEnc2.exe"));
    CStation own;
    own.SetEncoder(ogg);
    const CStation plain;
    QString caption;
    m_list->GetRecordTypeIcon(own, &caption);
    EXPECT_EQ(caption, QStringLiteral("oggenc"));
    m_list->GetRecordTypeIcon(plain, &caption);
    EXPECT_EQ(caption, QStringLiteral("lame"));
}
