// What the owner-drawn list costs at 100,000 items: filling it, sorting by each column content type, grouping by
// text, ranges and months, filtering a model-backed list by value and by text, filtering a list's own rows,
// selecting all, opening the value filter's drop-down over 100,000 distinct values, and painting one page after a
// scroll (the list paints only the rows on screen). Every operation a person waits for is timed up to the first
// page on screen: the views' layout and the paint of the page that follows it are in the figure. Memory per item is the
// heap the first fill took (the general allocator's and the chunks of the records' own heap), divided by the items.
//
// Lists run on Qt's offscreen platform; each benchmark builds its list outside the timing and times only the
// operation. First passes (BM_First*) run on a fresh list; repeated ones follow an untimed first pass.
// BM_FreshProcessFill times the first fill in a process of its own (this bench started with "--fresh-fill"), where
// no memory was touched before: the figure a user sees when the program opens its first long list.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <malloc.h>
#include <memory>
#include <sys/resource.h>
#include <unistd.h>

#include <QtCore/QDate>
#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QScrollBar>

#include <benchmark/benchmark.h>

#include "bench/bench_support.h"
#include "core/threads/private_heap.h"
#include "tests/uiframework/lists/list_test_support.h"
#include "uiframework/lists/list_record_heap.h"
#include "uiframework/lists/ui_od_list_ctrl.h"
#include "uiframework/lists/ui_od_list_model.h"
#include "uiframework/lists/ui_od_list_tree_view.h"

namespace {

// The allocator set up as the program's main() sets it up, before anything runs.
const bool kAllocatorAsInTheProgram = (KeepFreedMemoryForReuse(), true);

using namespace lists;

constexpr int kItems = 100000;
const char* const kGenres[] = {"Jazz", "Rock", "Pop", "Blues", "Classical", "Hard Rock", "Ambient"};

enum Column { kName, kGenre, kPlays, kBitrate, kRating, kAdded, kAt, kLastPlayed, kColumnCount };

// The application lives to the process's end: deleted among the static destructors it would tear Qt down after
// Qt's own thread storage is gone, and the bench would crash on its way out.
void EnsureApplication()
{
    static QApplication* app = nullptr;
    if (app)
        return;
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static int argc = 1;
    static char name[] = "list_ctrl_bench";
    static char* argv[] = {name, nullptr};
    app = new QApplication(argc, argv);
}

// What follows an operation before the person sees it: the views lay their rows out again (posted, so the events
// run) and the first page is painted.
void LayOutAndPaint(CUIODListCtrl& list)
{
    QApplication::processEvents();
    QWidget* viewport = list.GetTreeView()->viewport();
    static QImage page;
    if (page.size() != viewport->size())
        page = QImage(viewport->size(), QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&page);
    viewport->render(&painter);
}

std::vector<QStringList> MakeRows()
{
    std::vector<QStringList> rows;
    rows.reserve(kItems);
    const QLocale locale = QLocale::system();
    for (int i = 0; i < kItems; ++i) {
        const int k = int((std::int64_t(i) * 7919) % kItems);
        const QDate day = QDate(2015, 1, 1).addDays(k % 3000);
        const QTime time(k % 24, (k * 7) % 60);
        rows.push_back({QString("Station %1").arg(k, 6, 10, QChar('0')), kGenres[k % 7],
                        QString::number((k * 37) % 5000 - 100), QString("%1 kbit").arg(32 * (1 + k % 10)),
                        QString::number((k % 50) / 10.0), locale.toString(day, QLocale::ShortFormat),
                        time.toString("H:mm"),
                        locale.toString(day, QLocale::ShortFormat) + " " + time.toString("H:mm")});
    }
    return rows;
}

const std::vector<QStringList>& Rows()
{
    static const std::vector<QStringList> rows = MakeRows();
    return rows;
}

// A list that filters its own rows, as the lists without a model of their own do: the base list's Refresh.
class COwnRowsList : public kvtest::CModelRowsList
{
public:
    void Refresh() override { CUIODListCtrl::Refresh(); }
};

template <class TList = kvtest::CModelRowsList>
std::unique_ptr<TList> MakeList(bool fill = true)
{
    EnsureApplication();
    auto list = std::make_unique<TList>();
    list->resize(900, 700);
    list->InitControl();
    list->SetColumnsNoIcons("Name|Genre|Plays|Bitrate|Rating|Added|At|Last played");
    const int types[] = {kColumnText, kColumnText, kColumnInteger, kColumnIntegerInText,
                         kColumnReal, kColumnDate, kColumnTime,    kColumnDateTime};
    for (int c = 0; c < kColumnCount; ++c)
        list->SetColumnType(c, types[c]);
    list->SetColumnGroupRanges(kPlays, 0, 1000, 4000);
    list->m_data = Rows();
    if (fill)
        list->Fill();
    list->show();
    QApplication::processEvents();
    return list;
}

// A list that one case keeps between its runs lives, like the application, to the end of the process: destroyed
// among the static objects at exit, after Qt's own, its window would crash the process.
template <class TList>
TList* Kept(std::unique_ptr<TList> list)
{
    return list.release();
}

// Heap in use, small blocks and mapped ones, and the chunks of the records' own heap.
size_t HeapInUse()
{
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd + CListRecordHeap::Records().BytesMapped();
}

// A refill, as a filter or a refresh does it: the items deleted, then 100,000 added. Memory per item is the heap
// the first fill of the list took.
void BM_Fill(benchmark::State& state)
{
    auto list = MakeList(false);
    const size_t before = HeapInUse();
    list->Fill();
    const double bytesPerItem = double(HeapInUse() - before) / kItems;
    for (auto _ : state) {
        state.PauseTiming();
        list->DeleteAllItems();
        state.ResumeTiming();
        list->Fill();
        LayOutAndPaint(*list);
    }
    state.counters["bytes_per_item"] = bytesPerItem;
}
BENCHMARK(BM_Fill)->Unit(benchmark::kMillisecond)->Iterations(3);

// The first fill of a new list: every record is written to memory the process has not touched yet, and on a
// machine where a page fault is dear that is most of the cost.
void BM_FirstFill(benchmark::State& state)
{
    auto list = MakeList(false);
    for (auto _ : state) {
        list->Fill();
        LayOutAndPaint(*list);
    }
}
BENCHMARK(BM_FirstFill)->Unit(benchmark::kMillisecond)->Iterations(1);

constexpr char kFreshFill[] = "--fresh-fill";

long MinorFaults()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

double WallMs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

// The child of BM_FreshProcessFill: makes the list and its rows, then fills it once and prints the fill's wall and
// CPU milliseconds and page faults. It leaves at once: tearing the list down is no part of the figure.
int FreshFill()
{
    auto list = MakeList(false);
    const long faults = MinorFaults();
    const double cpu = kvbench::ThreadCpuMs();
    const double wall = WallMs();
    list->Fill();
    const double wallTaken = WallMs() - wall;
    const double cpuTaken = kvbench::ThreadCpuMs() - cpu;
    std::printf("%.3f %.3f %ld\n", wallTaken, cpuTaken, MinorFaults() - faults);
    std::fflush(stdout);
    ::_exit(list->GetItemCount() == kItems ? 0 : 1);
}

// The first fill of a process that has just started: the time is the child's own, from just before its fill.
void BM_FreshProcessFill(benchmark::State& state)
{
    EnsureApplication();
    const QString self = QFile::symLinkTarget("/proc/self/exe");
    double cpu = 0;
    double faults = 0;
    for (auto _ : state) {
        QProcess child;
        child.start(self, {QString::fromLatin1(kFreshFill)});
        double wall = 0;
        double childCpu = 0;
        long childFaults = 0;
        if (!child.waitForFinished(120000) || child.exitCode() != 0 ||
            std::sscanf(child.readAllStandardOutput().constData(), "%lf %lf %ld", &wall, &childCpu, &childFaults) !=
                3) {
            state.SkipWithError("the child process did not fill its list");
            return;
        }
        state.SetIterationTime(wall / 1e3);
        cpu += childCpu;
        faults += double(childFaults);
    }
    state.counters["cpu_ms"] = benchmark::Counter(cpu, benchmark::Counter::kAvgIterations);
    state.counters["page_faults"] = benchmark::Counter(faults, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_FreshProcessFill)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

// A column of each content type.
void SortColumns(benchmark::internal::Benchmark* bench)
{
    for (const int column : {kName, kPlays, kBitrate, kRating, kAdded, kAt, kLastPlayed})
        bench->Arg(column);
}

// Sorts after the first by one column: the keys kept with the cells are read, not made. The first sort of each
// column is made before the timing (see BM_FirstSortBy).
void BM_SortBy(benchmark::State& state)
{
    static auto* list = Kept(MakeList());
    const int column = int(state.range(0));
    list->OnColumnClick(column);
    LayOutAndPaint(*list);
    for (auto _ : state) {
        list->OnColumnClick(column); // each pass sorts the other way round
        LayOutAndPaint(*list);
    }
    state.SetLabel(list->GetModel()->GetHeading(column).toStdString());
}
BENCHMARK(BM_SortBy)->Apply(SortColumns)->Unit(benchmark::kMillisecond)->Iterations(5);

// The first sort of a fresh list by each column: no keys kept with the cells yet. The list is made outside the
// timing.
void BM_FirstSortBy(benchmark::State& state)
{
    const int column = int(state.range(0));
    auto list = MakeList();
    for (auto _ : state) {
        list->OnColumnClick(column);
        LayOutAndPaint(*list);
    }
    state.SetLabel(list->GetModel()->GetHeading(column).toStdString());
}
BENCHMARK(BM_FirstSortBy)->Apply(SortColumns)->Unit(benchmark::kMillisecond)->Iterations(1);

// Both passes: sorted by the group column and cut into groups, then sorted by the sort column inside them. Groupings
// after the first by one column (each pass reverses the groups); the first is made before the timing (see
// BM_FirstGroupBy).
void BM_GroupBy(benchmark::State& state)
{
    static auto* list = Kept(MakeList());
    const int column = int(state.range(0));
    list->SetSortColumn(kName);
    list->GroupByColumn(column);
    LayOutAndPaint(*list);
    for (auto _ : state) {
        list->GroupByColumn(column);
        LayOutAndPaint(*list);
    }
    state.SetLabel(list->GetModel()->GetHeading(column).toStdString());
    state.counters["groups"] = [&] {
        int groups = 0;
        for (int i = 0; i < list->GetItemCount(); ++i)
            groups += list->IsGroupRow(i);
        return groups;
    }();
    list->EnableGroupView(false);
}
BENCHMARK(BM_GroupBy)->Arg(kGenre)->Arg(kPlays)->Arg(kAdded)->Unit(benchmark::kMillisecond)->Iterations(5);

// The first grouping of a fresh list by each column, sorted by name inside the groups: no keys kept yet. The list
// is made outside the timing.
void BM_FirstGroupBy(benchmark::State& state)
{
    const int column = int(state.range(0));
    auto list = MakeList();
    list->SetSortColumn(kName);
    for (auto _ : state) {
        list->GroupByColumn(column);
        LayOutAndPaint(*list);
    }
    state.SetLabel(list->GetModel()->GetHeading(column).toStdString());
    list->EnableGroupView(false);
}
BENCHMARK(BM_FirstGroupBy)->Arg(kGenre)->Arg(kPlays)->Arg(kAdded)->Unit(benchmark::kMillisecond)->Iterations(1);

// The list refills from its 100,000-row model, keeping the rows that pass.
void BM_Filter(benchmark::State& state)
{
    static auto* list = Kept(MakeList());
    const int mode = int(state.range(0));
    int pass = 0;
    for (auto _ : state) {
        const QString value = mode == 0 ? (pass++ % 2 ? "Rock" : "Jazz") : (pass++ % 2 ? "rock" : "JAZZ");
        list->FilterByValues(kGenre, {value}, mode);
        LayOutAndPaint(*list);
    }
    state.SetLabel(mode == 0 ? "by value" : "by text");
    state.counters["rows_shown"] = list->GetItemCount();
    list->ClearFilter();
    list->Refresh();
}
BENCHMARK(BM_Filter)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(6);

// A list with no model of its own (the playlist, the wish lists): the filter hides its rows and brings them back.
void BM_FilterOwnRows(benchmark::State& state)
{
    static auto* list = Kept(MakeList<COwnRowsList>());
    int pass = 0;
    for (auto _ : state) {
        list->FilterByValues(kGenre, {pass++ % 2 ? "Rock" : "Jazz"}, 0);
        LayOutAndPaint(*list);
    }
    state.counters["rows_shown"] = list->GetItemCount();
    list->FilterByValues(kGenre, {}, 0);
}
BENCHMARK(BM_FilterOwnRows)->Unit(benchmark::kMillisecond)->Iterations(6);

// Ctrl+A in the view: one selection notice, whatever the count, and the page painted selected.
void BM_SelectAll(benchmark::State& state)
{
    static auto* list = Kept(MakeList());
    for (auto _ : state) {
        state.PauseTiming();
        list->GetTreeView()->clearSelection();
        QApplication::processEvents();
        state.ResumeTiming();
        list->GetTreeView()->selectAll();
        LayOutAndPaint(*list);
    }
}
BENCHMARK(BM_SelectAll)->Unit(benchmark::kMillisecond)->Iterations(5);

// "Filter By Value" on a column of 100,000 distinct values: collected, sorted, and the drop-down open and painted.
void BM_OpenFilterDropDown(benchmark::State& state)
{
    static auto* list = Kept(MakeList());
    for (auto _ : state) {
        list->SetHeaderContextColumn(kName);
        list->OnCommand(ID_FILTER_BY_VALUE);
        QWidget* dropDown = list->GetFilterDropDown();
        QApplication::processEvents();
        if (auto* box = qobject_cast<QComboBox*>(dropDown)) {
            QImage popup(box->view()->viewport()->size(), QImage::Format_ARGB32_Premultiplied);
            QPainter painter(&popup);
            box->view()->viewport()->render(&painter);
        }
        state.PauseTiming();
        if (auto* box = qobject_cast<QComboBox*>(dropDown))
            box->hidePopup();
        QApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenFilterDropDown)->Unit(benchmark::kMillisecond)->Iterations(5);

// One page down and the page painted, as a scroll does.
void BM_ScrollPage(benchmark::State& state)
{
    static auto* list = Kept(MakeList());
    QWidget* viewport = list->GetTreeView()->viewport();
    QScrollBar* bar = list->GetTreeView()->verticalScrollBar();
    QImage page(viewport->size(), QImage::Format_ARGB32_Premultiplied);
    bar->setValue(kItems / 2);
    for (auto _ : state) {
        bar->setValue(bar->value() + list->GetCountPerPage());
        QPainter painter(&page);
        viewport->render(&painter);
    }
    state.counters["rows_per_page"] = list->GetCountPerPage();
}
BENCHMARK(BM_ScrollPage)->Unit(benchmark::kMillisecond)->Iterations(50);

} // namespace

int main(int argc, char** argv)
{
    if (argc > 1 && std::strcmp(argv[1], kFreshFill) == 0)
        return FreshFill();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
