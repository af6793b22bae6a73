// bench_filterlist: the value list of a table column's filter button for
// columns of 1k to 100k rows (every value different, and every value ten
// times), filled two ways in the same run:
//   one insert per value  the ordered list box's own road: the place of each
//                         value found by its binary search (findPosition),
//                         the value inserted there unless it is there already
//                         (insertText); the reference;
//   one sort              the texts gathered, sorted once in the same locale
//                         order and made unique, as the filter button fills
//                         its list.
// Both give the same list (checked). The figure that matters is how each
// grows with the rows: an insert moves the entries behind it, so the first
// road grows with the square of the distinct values.
//
// Usage: bench_filterlist [<rows> ...]   (default: 1000 10000 100000)

#include "bench_clock.h"
#include "bench_machine.h"
#include "bench_support.h"
#include "zel_OrderedListBox.h"

#include <algorithm>
#include <clocale>
#include <cstdio>
#include <cwchar>
#include <random>
#include <string>
#include <vector>

namespace bench_filterlist {

using bench::Clock;
using bench::msSince;

struct Figures {
    long rows = 0;
    int repeats = 1;
    double insertMs = 0;
    double sortMs = 0;
    std::size_t entries = 0;
    bool same = true;
};

// The column's texts: rows / repeats distinct values, each repeats times,
// in a shuffled order (a table sorted by another column).
std::vector<std::wstring> columnTexts(long rows, int repeats)
{
    std::vector<std::wstring> texts;
    texts.reserve(static_cast<std::size_t>(rows));
    for (long i = 0; i < rows; ++i)
        texts.push_back(L"Unit " + std::to_wstring(i / repeats) + L" - pump");
    std::mt19937 random(static_cast<unsigned>(rows + repeats));
    std::shuffle(texts.begin(), texts.end(), random);
    return texts;
}

Figures run(long rows, int repeats)
{
    const std::vector<std::wstring> texts = columnTexts(rows, repeats);
    Figures f;
    f.rows = rows;
    f.repeats = repeats;

    zel_OrderdListBox list;
    Clock::time_point start = Clock::now();
    for (const std::wstring& text : texts) {
        const int at = list.findPosition(text);
        if (static_cast<std::size_t>(at) < list.itemCount() && list.itemText(at) == text)
            continue;
        list.insertText(text, at);
    }
    f.insertMs = msSince(start);

    start = Clock::now();
    std::vector<std::wstring> sorted(texts);
    std::sort(sorted.begin(), sorted.end(),
              [](const std::wstring& a, const std::wstring& b) { return std::wcscoll(a.c_str(), b.c_str()) < 0; });
    sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
    f.sortMs = msSince(start);

    f.entries = sorted.size();
    f.same = list.itemCount() == sorted.size();
    for (std::size_t i = 0; f.same && i < sorted.size(); ++i)
        f.same = list.itemText(static_cast<int>(i)) == sorted[i];
    return f;
}

}  // namespace bench_filterlist

int main(int argc, char** argv)
{
    using namespace bench_filterlist;
    // The program's locale order, as the information program runs.
    std::setlocale(LC_ALL, "");
    std::vector<long> counts;
    if (!bench::readCounts(argc, argv, "bench_filterlist", {1000, 10000, 100000}, counts))
        return 2;
    bench::printMachine();
    std::printf("bench_filterlist (%s build): the filter button's value list of a column\n", BENCH_BUILD_TYPE);
    std::printf("ratio: one insert per value (the reference) over one sort; the reference's rate in rows per "
                "second\n");
    std::printf("%8s %8s %8s %14s %16s %14s %12s %6s\n", "rows", "repeats", "entries", "insert/sort", "insert rows/s",
                "insert ms", "sort ms", "same");
    bool same = true;
    for (long count : counts) {
        for (int repeats : {1, 10}) {
            const Figures f = run(count, repeats);
            std::printf("%8ld %8d %8zu %14.1f %16s %14.2f %12.2f %6s\n", f.rows, f.repeats, f.entries,
                        f.sortMs > 0 ? f.insertMs / f.sortMs : 0.0, bench::rateMs(double(f.rows), f.insertMs).c_str(),
                        f.insertMs, f.sortMs, f.same ? "yes" : "NO");
            std::fflush(stdout);
            same = same && f.same;
        }
    }
    return same ? 0 : 1;
}
