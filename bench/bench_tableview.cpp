// bench_tableview: the information layer's table view over every world
// object of a stored project of 10k, 100k and 1M objects (bench_info_world.h),
// drawn by the Qt presenter on Qt's screenless platform, as a user works
// with it: the rows read from the store, the view opened on them, sorted by
// a column through the context menu (by the names, all different, and by the
// descriptions, twenty texts), the filter list of the names opened (one
// entry per row), filtered through a column's filter button (its list
// filled, one line tag chosen) and summed by a column. Each step
// is timed with everything it does, the posted work of the presenter
// included, with the store reads it made (objects faulted in one by one,
// group reads and the objects they brought).
//
// References in the same run: the plain read of the rows (the project's
// objects collected from the store, cold), std::sort of the same names in
// the same natural order the table sorts by, and SQLite's full scan of as
// many rows of the project's file (bench_sqlite_scan.h); each step is
// printed beside the scan too.
// The figure per step is its time per n log2 n, and its growth from one
// size to the next beside the growth of n log n.
//
// Usage: bench_tableview [--sizes=10000,100000,1000000] [--data=<folder>] [--rebuild] [--headless]
// (the projects are kept in the data folder, bench_info_data beside the
// program by default;
// --headless: on the kit's core alone, nothing drawn).

#include "bench_info_world.h"
#include "bench_machine.h"
#include "bench_sqlite_scan.h"

#include "giu_StartUp.h"
#include "kit.h"
#include "ow_Property.h"
#include "owu_ExchangeStartUp.h"
#include "schema_registration.h"
#include "ui_Core.h"
#include "ui_QtPresenter.h"
#include "zel_SelectListButton.h"
#include "zel_Table.h"
#include "zel_TableModel.h"
#include "zel_TableView.h"
#include "zel_UcString.h"

#include <QApplication>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace benchinfo;

struct Figures {
    long rows = 0;
    Step read, open, sortName, sortDescription, nameList, filter, sum;
    double stdSortMs = 0;
    double scanMs = 0;  // SQLite's full scan of as many rows
    long filtered = 0;
    long nameEntries = 0;
    long groups = 0;
    bool ordered = true;
};

void settle()
{
    QApplication::processEvents();
}

std::wstring nameOf(zel_PropertyObject* object)
{
    return object != nullptr ? std::wstring(object->name().asWChar()) : std::wstring();
}

Figures run(long n)
{
    Figures f;
    zel_Project* project = openProject(n);
    addLabel(project);

    vc_Collection<zel_PropertyObject> objects;
    f.read = measure([&] {
        const std::size_t characters = readRowsPlain(project, objects);
        if (characters == 0)
            std::exit(1);
    });
    f.rows = long(objects.count());

    // The reference sort: the same names, std::sort.
    {
        std::vector<std::wstring> names;
        names.reserve(objects.count());
        for (std::uint32_t i = 0; i < objects.count(); ++i)
            names.push_back(nameOf(objects.at(i)));
        const auto start = Clock::now();
        std::sort(names.begin(), names.end(), [](const std::wstring& a, const std::wstring& b) {
            return compareNatural(a.c_str(), b.c_str()) < 0;
        });
        f.stdSortMs = msSince(start);
    }

    auto host = std::make_unique<VDialog>(VFrame{0, 0, 1100, 700}, nullptr, std::wstring(L"Objects"));
    host->show();
    settle();
    zel_TableView* view = nullptr;
    f.open = measure([&] {
        view = new zel_TableView(VFrame{0, 0, 1000, 600}, host.get(), 0, nullptr);
        view->setObjects(&objects, 1, true);
        // The rows handed to the presenter, as the project tree window does.
        view->publishRows();
        settle();
    });

    // Sorted by the names (the first column) through the context menu.
    f.sortName = measure([&] {
        view->setCurrentCell(0, 0, false);
        view->onSortUp();
        settle();
    });
    for (int row = 1; row < view->rowCount() && f.ordered; ++row)
        f.ordered = compareNatural(nameOf(view->rowObject(row - 1)).c_str(), nameOf(view->rowObject(row)).c_str()) <= 0;
    // The names' key off again; then by the descriptions.
    view->setCurrentCell(0, 0, false);
    view->onSortUp();
    settle();
    f.sortDescription = measure([&] {
        view->setCurrentCell(0, 1, false);
        view->onSortUp();
        settle();
    });
    view->setCurrentCell(0, 1, false);
    view->onSortUp();
    settle();

    // Filtered by a line tag: the button's list filled, the tag chosen.
    zel_TableView::FilterButtons& buttons = view->filterButtons();
    zel_SelectListButton* button = nullptr;
    zel_SelectListButton* names = nullptr;
    for (zel_SelectListButton* b : buttons) {
        if (b != nullptr && b->propertyName() == zel_String("P_TAG"))
            button = b;
        if (b != nullptr && b->propertyName() == zel_String("P_name"))
            names = b;
    }
    if (button == nullptr || names == nullptr) {
        std::fprintf(stderr, "bench_tableview: no filter button of P_TAG or P_name\n");
        std::exit(1);
    }
    // The list of the names' button: every row's name, all different.
    f.nameList = measure([&] {
        names->openList();
        settle();
    });
    f.nameEntries = long(names->entries().size());
    names->listBox()->hide();
    settle();
    f.filter = measure([&] {
        button->openList();
        const std::vector<std::wstring>& entries = button->entries();
        const auto at = std::find(entries.begin(), entries.end(), std::wstring(L"Line 7"));
        if (at == entries.end()) {
            std::fprintf(stderr, "bench_tableview: no entry \"Line 7\" among %zu\n", entries.size());
            std::exit(1);
        }
        button->chooseEntry(int(at - entries.begin()));
        settle();
    });
    f.filtered = view->rowCount();
    // All rows again.
    button->openList();
    button->chooseEntry(0);
    settle();

    // Summed by the line tags.
    f.sum = measure([&] {
        view->setCurrentCell(0, 2, false);
        view->onSum();
        settle();
    });
    f.groups = view->rowCount();

    host.reset();
    settle();
    ow_GlobalContext::instance().setCurrentProject(nullptr, false);
    // The file as the steps left it, in the same run.
    const bench::SqliteScan scan = bench::sqliteScan(dataFolder() / "db" / dbNameFor(n) / "db.sqlite", f.rows);
    if (!scan.ok) {
        std::fprintf(stderr, "bench_tableview: the full scan read %ld rows of %ld\n", scan.rows, f.rows);
        std::exit(1);
    }
    f.scanMs = scan.ms;
    return f;
}

double perNLogN(double ms, long n)
{
    return ms * 1e6 / nLogN(double(n));
}

void printStep(const char* what, const std::vector<Figures>& figures, const Step Figures::*step)
{
    std::printf("%-28s", what);
    for (const Figures& f : figures) {
        const Step& s = f.*step;
        std::printf(" | %9.1f ms %6.1f ns/nlogn %9llu reads", s.ms, perNLogN(s.ms, f.rows),
                    static_cast<unsigned long long>(s.reads.total()));
    }
    std::printf("\n");
}

}  // namespace

int main(int argc, char** argv)
{
    Options options;
    if (!readOptions(argc, argv, options)) {
        std::fprintf(stderr, "usage: bench_tableview [--sizes=a,b,...] [--data=<folder>] [--rebuild] [--headless]\n");
        return 2;
    }
    bench::printMachine();
    // Qt's application lives until the figures are printed, as before.
    static int qtArgc = 1;
    static char qtName[] = "bench_tableview";
    static char* qtArgv[] = {qtName, nullptr};
    std::unique_ptr<QApplication> application;
    const std::vector<Figures> figures = runOnWorlds<Figures>(options, qtArgc, qtArgv, application, run);

    std::printf("bench_tableview (%s build): the table view over every object of a stored project, %s, "
                "peak %.0f MB\n",
                BENCH_BUILD_TYPE, options.headless ? "headless core" : "Qt offscreen", peakMegabytes());
    std::printf("%-28s", "rows");
    for (const Figures& f : figures)
        std::printf(" | %51ld", f.rows);
    std::printf("\n");
    printStep("read the rows (reference)", figures, &Figures::read);
    std::printf("%-28s", "std::sort names (reference)");
    for (const Figures& f : figures)
        std::printf(" | %9.1f ms %6.1f ns/nlogn %15s", f.stdSortMs, perNLogN(f.stdSortMs, f.rows), "");
    std::printf("\n");
    std::printf("%-28s", "SQLite scan (reference)");
    for (const Figures& f : figures)
        std::printf(" | %9.1f ms %6.1f ns/nlogn %15s", f.scanMs, perNLogN(f.scanMs, f.rows), "");
    std::printf("\n");
    printStep("open", figures, &Figures::open);
    printStep("sort by name", figures, &Figures::sortName);
    printStep("sort by description (ties)", figures, &Figures::sortDescription);
    printStep("filter list of the names", figures, &Figures::nameList);
    printStep("filter by a line tag", figures, &Figures::filter);
    printStep("sum by line tag", figures, &Figures::sum);
    std::printf("%-28s", "rows filtered / groups");
    for (const Figures& f : figures)
        std::printf(" | %25ld %25ld", f.filtered, f.groups);
    std::printf("\n");
    std::printf("\nratios to the references of the same run (time / the reference's time), the reference's rate\n");
    for (const Figures& f : figures) {
        const double rows = double(f.rows);
        std::printf("  %8ld rows: open %.1f x the plain read (%s rows/s); sort by name %.1f x, by description "
                    "%.1f x std::sort of the names (%s rows/s)\n",
                    f.rows, f.open.ms / std::max(f.read.ms, 1e-6), bench::rateMs(rows, f.read.ms).c_str(),
                    f.sortName.ms / std::max(f.stdSortMs, 1e-6), f.sortDescription.ms / std::max(f.stdSortMs, 1e-6),
                    bench::rateMs(rows, f.stdSortMs).c_str());
        const double scan = std::max(f.scanMs, 1e-6);
        std::printf("  %8ld rows beside SQLite's full scan of as many rows (%.1f ms, %s rows/s): read %.1f x, open "
                    "%.1f x, sort by name %.1f x, by description %.1f x, filter list %.1f x, filter %.1f x, sum %.1f "
                    "x\n",
                    f.rows, f.scanMs, bench::rateMs(rows, f.scanMs).c_str(), f.read.ms / scan, f.open.ms / scan,
                    f.sortName.ms / scan, f.sortDescription.ms / scan, f.nameList.ms / scan, f.filter.ms / scan,
                    f.sum.ms / scan);
    }

    bool ok = true;
    for (const Figures& f : figures)
        ok = ok && f.ordered && f.filtered > 0 && f.groups > 0 && f.nameEntries > f.rows / 2;
    if (figures.size() >= 2) {
        std::printf("\ngrowth (time ratio beside the n log n ratio; the reads count objects)\n");
        for (std::size_t i = 1; i < figures.size(); ++i) {
            const Figures& a = figures[i - 1];
            const Figures& b = figures[i];
            const double expected = nLogN(double(b.rows)) / nLogN(double(a.rows));
            std::printf("%ld -> %ld rows: n log n ratio %.1f\n", a.rows, b.rows, expected);
            const struct {
                const char* what;
                double ms0, ms1;
            } steps[] = {
                {"read the rows (reference)", a.read.ms, b.read.ms},
                {"std::sort names (reference)", a.stdSortMs, b.stdSortMs},
                {"open", a.open.ms, b.open.ms},
                {"sort by name", a.sortName.ms, b.sortName.ms},
                {"sort by description (ties)", a.sortDescription.ms, b.sortDescription.ms},
                {"filter list of the names", a.nameList.ms, b.nameList.ms},
                {"filter by a line tag", a.filter.ms, b.filter.ms},
                {"sum by line tag", a.sum.ms, b.sum.ms},
            };
            for (const auto& s : steps)
                std::printf("  %-28s %7.1f  %s\n", s.what, s.ms1 / std::max(s.ms0, 1e-6),
                            verdict(s.ms0, s.ms1, double(a.rows), double(b.rows)));
        }
    }
    if (!ok)
        std::fprintf(stderr, "bench_tableview: a sort left rows out of order, or a filter or sum showed no rows\n");
    return ok ? 0 : 1;
}
