// The frame's favourites menus over a generated catalogue of 100,000 radio stations with 250 favourites in 20
// folders (the root and 19 of the person's): the favourites menu and a folder's sub-menu, first read from SQLite,
// then built again from the frame's cache as a person opens them a second time. Goal: the first opening under
// 100 ms, the reopening under a tenth of that.
#include <QtCore/QTemporaryDir>
#include <QtWidgets/QApplication>
#include <QtWidgets/QMenu>

#include <benchmark/benchmark.h>

#include "mainwindow/main_frame.h"
#include "mainwindow/main_frame_constants.h"
#include "platform/dao/dao_database.h"
#include "stations/fav_folders_record_set.h"
#include "stations/station.h"
#include "stations/station_constants.h"
#include "stations/station_database_schema.h"
#include "stations/station_services.h"
#include "stations/stations_table.h"
#include "uiframework/widget_ids.h"

namespace {

constexpr int kStations = 100000;
constexpr int kFavorites = 250;
constexpr int kFolders = 20; // the root among them

QString g_radio;
CMainFrame* g_frame = nullptr;

void Generate()
{
    std::vector<int> folders{stations::kRootFavoriteValue};
    CFavFoldersRecordSet set;
    for (int i = 1; i < kFolders; ++i) {
        const QString name = QStringLiteral("Folder %1").arg(i);
        set.AddFolder(name);
        folders.push_back(int(set.GetFolderID(name, true)));
    }
    dao::CDaoDatabase db;
    db.Open(g_radio);
    db.Execute(dao::CDaoSql("BEGIN"));
    for (int i = 0; i < kStations; ++i) {
        CStation s;
        s.m_name = QStringLiteral("Station %1").arg(i);
        s.m_url = QStringLiteral("http://stream%1.example/%2").arg(i % 97).arg(i);
        s.m_id = QString::number(i, 16).toUpper();
        s.m_genre = QStringLiteral("Pop");
        // Favourites spread over the whole catalogue and all the folders.
        if (i % (kStations / kFavorites) == 0)
            s.m_favorite = folders[size_t((i / (kStations / kFavorites)) % kFolders)];
        db.Execute(CStationsTable::InsertStatement(s, false));
    }
    db.Execute(dao::CDaoSql("COMMIT"));
}

// A popup as the menu resources carry it: only the placeholder its builder knows it by.
void Placeholder(QMenu& popup, int commandId)
{
    popup.clear();
    SetActionCommandId(popup.addAction(QStringLiteral("placeholder")), win::UINT(commandId));
}

void FavoritesMenu(benchmark::State& state, bool cached)
{
    QMenu popup;
    int items = 0;
    for (auto _ : state) {
        state.PauseTiming();
        if (!cached)
            g_frame->ClearFavoriteMenus();
        Placeholder(popup, frame::ID_FIRST_FAVORITE);
        if (cached)
            g_frame->PrepareMenu(&popup, false); // the cache is there before the measured opening
        Placeholder(popup, frame::ID_FIRST_FAVORITE);
        state.ResumeTiming();
        g_frame->PrepareMenu(&popup, false);
        items = int(popup.actions().size());
    }
    state.counters["items"] = items;
}

void FolderMenu(benchmark::State& state, bool cached)
{
    QMenu folders;
    int items = 0;
    for (auto _ : state) {
        state.PauseTiming();
        if (!cached)
            g_frame->ClearFavoriteMenus();
        // The sub-menus of the last opening go, as the event loop would take them.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        Placeholder(folders, frame::ID_FAVORITE_FOLDERS);
        g_frame->PrepareMenu(&folders, false);
        // The third entry: the first folder of the person's own (after the root and the presets).
        QMenu* subMenu =
            g_frame->GetFavoriteMenuFolders().size() > 2 ? g_frame->GetFavoriteMenuFolders()[2].subMenu : nullptr;
        if (!subMenu) {
            state.SkipWithError("no folder");
            return;
        }
        if (cached)
            g_frame->PrepareMenu(subMenu, false);
        state.ResumeTiming();
        g_frame->PrepareMenu(subMenu, false);
        items = int(subMenu->actions().size());
    }
    state.counters["items"] = items;
}

} // namespace

int main(int argc, char** argv)
{
    QTemporaryDir home;
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", (home.path() + "/.config").toUtf8());
    qputenv("XDG_DATA_HOME", (home.path() + "/.local/share").toUtf8());
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    const QString folder = home.path() + "/";
    g_radio = folder + "radio_stations2.mdb";
    stations::GetStationServices().databaseFile = [folder](int index) {
        return index == 0 ? folder + "radio_stations2.mdb" : index == 3 ? folder + "tv_stations.mdb" : QString();
    };
    CStationDatabaseSchema::Create(g_radio, false);
    CStationDatabaseSchema::CreateTV(folder + "tv_stations.mdb");
    Generate();
    CMainFrame frame(nullptr);
    g_frame = &frame;

    benchmark::RegisterBenchmark("Favorites menu from SQLite", [](benchmark::State& s) { FavoritesMenu(s, false); })
        ->Unit(benchmark::kMillisecond)
        ->Iterations(30);
    benchmark::RegisterBenchmark("Favorites menu from the cache", [](benchmark::State& s) { FavoritesMenu(s, true); })
        ->Unit(benchmark::kMillisecond)
        ->Iterations(30);
    benchmark::RegisterBenchmark("Folder sub-menu from SQLite", [](benchmark::State& s) { FolderMenu(s, false); })
        ->Unit(benchmark::kMillisecond)
        ->Iterations(30);
    benchmark::RegisterBenchmark("Folder sub-menu from the cache", [](benchmark::State& s) { FolderMenu(s, true); })
        ->Unit(benchmark::kMillisecond)
        ->Iterations(30);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_frame = nullptr;
    return 0;
}
