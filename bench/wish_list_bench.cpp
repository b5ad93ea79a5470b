// The recording wish list with 10,000 wishes: reading them from the station database, and filling the list
// dialog with them (rows made, sorted by artist, columns sized). The menu's "Recording Watch List..." does both
// before the dialog shows: goal under 100 ms each.
#include <cstdlib>

#include <QtCore/QTemporaryDir>
#include <QtWidgets/QApplication>

#include <benchmark/benchmark.h>

#include "mainwindow/scheduling/recording_wish_list_dlg.h"
#include "platform/dao/dao_database.h"
#include "stations/db_stations.h"
#include "stations/recording_wish_list_record_set.h"
#include "stations/station_services.h"

namespace {

constexpr int kWishes = 10000;
// Wish i takes prefix i % 5, so one artist in five has none.
const char* const kBlocks[] = {"<CR>", "<YA>", "<XV>", "<H>", ""};

void Generate(const QString& file)
{
    CRecordingWishListRecordSet::CreateTable(file);
    dao::CDaoDatabase db;
    db.Open(file);
    // One transaction holds all 10,000 inserts, so they are not committed one by one.
    db.Execute(dao::CDaoSql("BEGIN"));
    for (int i = 0; i < kWishes; ++i) {
        // 7919 shares no factor with 10,000, so each artist number comes up exactly once but out
        // of order (0, 7919, 5838, ...), which leaves the sort real work; the largest product,
        // about 79 million, fits an int.
        const QString artist = QString::fromLatin1(kBlocks[i % 5]) + QStringLiteral("Artist %1").arg((i * 7919) % kWishes);
        // Every third wish, from the first on, has a null title.
        const QString title = i % 3 ? QStringLiteral("Song title number %1").arg(i) : QString();
        db.Execute(dao::CDaoSql(QStringLiteral("INSERT INTO RecWishList (Artist,SongTitle) VALUES(?,?)"), {artist, title}));
    }
    db.Execute(dao::CDaoSql("COMMIT"));
}

void BM_ReadWishes(benchmark::State& state)
{
    qsizetype read = 0;
    for (auto _ : state) {
        // Made anew in each pass so that every read starts from an empty list; freeing the wishes
        // is therefore timed too.
        CBaseWishList<CRecordingWish> wishes;
        CDBStations().GetRecordingWishes(wishes);
        read = wishes.size();
    }
    state.counters["wishes"] = double(read);
}
BENCHMARK(BM_ReadWishes)->Unit(benchmark::kMillisecond);

void BM_FillWishListDlg(benchmark::State& state)
{
    // Owns the wishes; the dialog and `entries` only point at them, so it is declared first and
    // destroyed last.
    CBaseWishList<CRecordingWish> wishes;
    CDBStations().GetRecordingWishes(wishes);
    CRecordingWishListDlg dlg;
    dlg.m_wishes = &wishes;
    // Called directly, as the dialog is never shown; its cost stays outside the timed loop.
    dlg.OnInitDialog();
    std::vector<CRecordingWish*> entries;
    for (const auto& wish : wishes)
        entries.push_back(wish.get());
    for (auto _ : state)
        dlg.GetWishList()->Fill(entries);
    state.counters["rows"] = double(dlg.GetWishList()->GetItemCount());
}
BENCHMARK(BM_FillWishListDlg)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // Must exist before any widget, and takes Qt's own arguments out of argv before the benchmark
    // library reads the rest.
    QApplication app(argc, argv);
    QTemporaryDir dir;
    const QString file = dir.path() + QStringLiteral("/radio_stations2.mdb");
    stations::GetStationServices().databaseFile = [file](int index) { return index == 0 ? file : QString(); };
    Generate(file);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
