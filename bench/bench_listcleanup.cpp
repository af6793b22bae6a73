// bench_listcleanup: the list run's last clean-up of a document, the removal
// of the fields with a reference ("$...<...>$") that no list filled, on
// document bodies of 10,000 to 100,000 characters, beside a reference
// measured in the same run: a plain scan of the same text that looks at
// every character once (counts the "$" and "<" signs).
//
// The body is a list as the run leaves it: a "$" of the text itself early
// on (a price), then rows that hold "<" signs, and the leftover fields of
// lists that had no rows at the end. A search that tries every "*" text anew at every "<" grows
// with the square of the stretch between two "$" signs; the clean-up should
// grow like the text. Printed per size: the time per character of both and,
// from the smallest size to the largest, the growth exponent of each (1
// linear, 2 quadratic).
//
// Each timing is the median of five runs; a run opens the document afresh
// (not timed) and times the clean-up alone.
//
// Usage: bench_listcleanup [<characters> ...]   (default: 10000 20000 50000 100000)

#include "bench_growth.h"
#include "bench_machine.h"
#include "bench_support.h"
#include "rtfDocumentEngine.h"
#include "zel_ListToRtf.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace bench_listcleanup {

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

const char kHeader[] = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\n";
const char kLeftover[] = "$P_treeobjects.x;SUB;STRUCTURE<row.rtf>$";
constexpr int kRuns = 5;

// A body of about `characters` characters: the price, rows with "<" signs
// and, at the end, the leftover fields of the lists that had no rows.
std::string bodyOf(long characters, int& fields)
{
    std::string body = "\\pard Price $ 12.50\\par\n";
    for (long row = 0; long(body.size()) < characters; ++row)
        body += "PIPE-" + std::to_string(row) + ": pressure < 16 bar, size < DN50\\par\n";
    fields = 3;
    for (int i = 0; i < fields; ++i)
        body += std::string(kLeftover) + "\\par\n";
    return body + "}";
}

struct Figures {
    long characters = 0;
    double scanMs = 0;
    double cleanupMs = 0;
};

Figures run(const std::filesystem::path& folder, long characters)
{
    int fields = 0;
    const std::string body = bodyOf(characters, fields);
    const std::filesystem::path file = folder / ("list" + std::to_string(characters) + ".rtf");
    std::ofstream(file, std::ios::binary) << kHeader << body;
    const std::wstring name = file.wstring();

    Figures f;
    f.characters = long(body.size());
    std::vector<double> scans;
    std::vector<double> cleanups;
    for (int r = 0; r < kRuns; ++r) {
        rtfDocumentEngine engine;
        if (engine.openRtfFile(name, false, true) != 0) {
            std::fprintf(stderr, "bench_listcleanup: %s cannot be opened\n", file.c_str());
            std::exit(1);
        }
        // The reference: every character of the same text looked at once.
        const std::wstring text = engine.sourceOf(name);
        auto start = Clock::now();
        long signs = 0;
        for (wchar_t c : text)
            signs += c == L'$' || c == L'<';
        scans.push_back(msSince(start));

        start = Clock::now();
        const int removed = zel_ListToRtf::removeLeftoverFields(engine);
        cleanups.push_back(msSince(start));
        if (removed != fields || signs == 0) {
            std::fprintf(stderr, "bench_listcleanup: %d of %d leftover fields removed\n", removed, fields);
            std::exit(1);
        }
    }
    f.scanMs = bench::median(scans);
    f.cleanupMs = bench::median(cleanups);
    return f;
}

}  // namespace bench_listcleanup

int main(int argc, char** argv)
{
    using namespace bench_listcleanup;
    std::vector<long> sizes;
    if (!bench::readCounts(argc, argv, "bench_listcleanup", {10000, 20000, 50000, 100000}, sizes))
        return 2;
    bench::printMachine();
    std::string pattern = (std::filesystem::temp_directory_path() / "bench_listcleanup-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) {
        std::fprintf(stderr, "bench_listcleanup: no folder for the documents\n");
        return 1;
    }
    const std::filesystem::path folder(pattern);
    std::vector<Figures> figures;
    for (long size : sizes)
        figures.push_back(run(folder, size));
    std::filesystem::remove_all(folder);

    std::printf("bench_listcleanup (%s build): the list run's clean-up of leftover fields beside a plain scan\n",
                BENCH_BUILD_TYPE);
    std::printf("%12s %14s %14s %12s %12s %14s %16s\n", "characters", "clean-up/scan", "scan chars/s", "scan ms",
                "clean-up ms", "scan ns/char", "clean-up ns/char");
    for (const Figures& f : figures)
        std::printf("%12ld %14.1f %14s %12.3f %12.3f %14.2f %16.2f\n", f.characters,
                    f.scanMs > 0 ? f.cleanupMs / f.scanMs : 0.0, bench::rateMs(double(f.characters), f.scanMs).c_str(),
                    f.scanMs, f.cleanupMs, 1e6 * f.scanMs / double(f.characters),
                    1e6 * f.cleanupMs / double(f.characters));
    if (figures.size() >= 2) {
        const Figures& a = figures.front();
        const Figures& b = figures.back();
        std::printf("growth from %ld to %ld characters (time exponent: 1 linear, 2 quadratic):\n", a.characters,
                    b.characters);
        const struct {
            const char* name;
            double Figures::*ms;
        } parts[] = {{"scan (reference)", &Figures::scanMs}, {"clean-up", &Figures::cleanupMs}};
        for (const auto& part : parts) {
            const double e = bench::growthExponent(double(a.characters), a.*part.ms, double(b.characters), b.*part.ms);
            std::printf("  %-18s per character x%6.2f  exponent %.2f  %s\n", part.name,
                        (b.*part.ms / double(b.characters)) / (a.*part.ms / double(a.characters)), e,
                        bench::growthVerdict(e));
        }
    }
    return 0;
}
