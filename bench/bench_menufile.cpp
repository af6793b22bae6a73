// bench_menufile: the menu description files of the object popups, a site
// file that hides n entry keys and shows them again (one HIDE line and one
// SHOW line of n keys each, as a site's generated file may hold), for n of
// 3,000 to 100,000, timed in the same run as:
//   the lines alone    the file read line by line and split into its words,
//                      nothing looked up: the floor of any reading; the
//                      reference;
//   the reading        giu_MenuFile::readFile, which looks each key up in
//                      the hide list;
//   a popup, first     giu_MenuDescriptionSteps::apply on a menu of seven
//                      entries as a right click runs it, the file new;
//   a popup, kept      the same once the file was read (the lines kept).
// The figures that matter: how the reading grows with n (1 is linear, 2
// quadratic), and a kept popup's time beside the reference.
//
// Usage: bench_menufile [<keys> ...]   (default: 3000 12000 100000)

#include "bench_clock.h"
#include "bench_growth.h"
#include "bench_machine.h"
#include "bench_support.h"

#include "giu_MenuDescriptionSteps.h"
#include "giu_MenuFile.h"
#include "kit_Menu.h"
#include "vc_FileReader.h"
#include "vc_Split.h"

#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace bench_menufile {

using bench::Clock;
using bench::msSince;

struct Figures {
    long keys = 0;
    double linesMs = 0;
    double readMs = 0;
    double firstMs = 0;
    double keptMs = 0;
    std::size_t entries = 0;  // of the menu after the popup: all seven stay
};

// The site file, its time of change an hour back as a file left alone has.
std::string writeFile(const std::filesystem::path& folder, long keys)
{
    const std::string path = (folder / ("site" + std::to_string(keys) + ".mnu")).string();
    std::string hide = "Default;Default;HIDE";
    std::string show = "Default;Default;SHOW";
    for (long i = 0; i < keys; ++i) {
        const std::string key = ";MENU_K" + std::to_string(100000 + i);
        hide += key;
        show += key;
    }
    std::ofstream(path, std::ios::binary) << hide << "\n" << show << "\n";
    const timespec hourAgo{std::time(nullptr) - 3600, 0};
    const timespec times[2] = {hourAgo, hourAgo};
    ::utimensat(AT_FDCWD, path.c_str(), times, 0);
    return path;
}

void fill(VMenu& menu)
{
    for (const wchar_t* label : {L"Open", L"Copy", L"Paste", L"Cut", L"Properties", L"Print", L"Delete"})
        menu.addItem(label, nullptr);
}

Figures run(const std::filesystem::path& folder, long keys)
{
    Figures f;
    f.keys = keys;
    const vc_String path(writeFile(folder, keys).c_str());

    Clock::time_point start = Clock::now();
    std::size_t words = 0;
    {
        vc_FileReader reader;
        reader.open(path);
        while (!reader.eof())
            words += vc_split(reader.getLine().wstr(), L';', vc_Pieces::allOrNone).size();
    }
    f.linesMs = msSince(start);

    start = Clock::now();
    giu_MenuFile lines(vc_String(L"HLV"), vc_String(L"ZEL-PIPE"), false);
    lines.readFile(path);
    f.readMs = msSince(start);

    const std::vector<vc_String> files{path};
    start = Clock::now();
    {
        VPopupMenu menu;
        fill(menu);
        giu_MenuDescriptionSteps::apply(menu, vc_String(L"ZEL-PIPE"), 1, vc_String(L"HLV"), false, files);
    }
    f.firstMs = msSince(start);

    constexpr int kRepeats = 20;
    start = Clock::now();
    for (int i = 0; i < kRepeats; ++i) {
        VPopupMenu menu;
        fill(menu);
        giu_MenuDescriptionSteps::apply(menu, vc_String(L"ZEL-PIPE"), 1, vc_String(L"HLV"), false, files);
        f.entries = menu.count();
    }
    f.keptMs = msSince(start) / kRepeats;
    (void)words;
    return f;
}

}  // namespace bench_menufile

int main(int argc, char** argv)
{
    using namespace bench_menufile;
    std::vector<long> counts;
    if (!bench::readCounts(argc, argv, "bench_menufile", {3000, 12000, 100000}, counts))
        return 2;
    const std::filesystem::path folder = bench::makeWorkspace("bench_menufile");
    bench::printMachine();
    std::printf("bench_menufile (%s build): a site menu file that hides n keys and shows them again\n",
                BENCH_BUILD_TYPE);
    std::printf("reference: the file's lines read and split alone; ratios over it\n");
    std::printf("%8s %10s %10s %8s %12s %8s %12s %8s %8s\n", "keys", "lines ms", "read ms", "read/ref", "popup 1st ms",
                "1st/ref", "popup kept ms", "kept/ref", "entries");
    std::vector<Figures> all;
    bool whole = true;
    for (long count : counts) {
        const Figures f = run(folder, count);
        auto ratio = [&](double ms) { return f.linesMs > 0 ? ms / f.linesMs : 0.0; };
        std::printf("%8ld %10.2f %10.2f %8.2f %12.2f %8.2f %12.3f %8.3f %8zu\n", f.keys, f.linesMs, f.readMs,
                    ratio(f.readMs), f.firstMs, ratio(f.firstMs), f.keptMs, ratio(f.keptMs), f.entries);
        std::fflush(stdout);
        whole = whole && f.entries == 7;
        all.push_back(f);
    }
    for (std::size_t i = 1; i < all.size(); ++i) {
        const double exponent =
            bench::growthExponent(double(all[i - 1].keys), all[i - 1].readMs, double(all[i].keys), all[i].readMs);
        std::printf("reading from %ld to %ld keys grows with exponent %.2f: %s\n", all[i - 1].keys, all[i].keys,
                    exponent, bench::growthVerdict(exponent));
    }
    std::filesystem::remove_all(folder);
    return whole ? 0 : 1;
}
