// bench_xmlimport: the XML database import's reading of files of 64 KB to
// 1 MB of attributes, every value full of character references and
// predefined entities, beside libxml2's plain parse of the same bytes in the
// same run (the reference). Timed at each size, the median of the rounds:
//   parse    xmlReadMemory of the bytes and the tree freed: the reference;
//   import   owu_DbXmlImport::loadText, the import's reading: the parse with
//            the suite's rules (vc_XmlParser), the tree of elements with
//            every attribute value and text, the database name checked.
// The figure that matters is how the import grows with the file: in step
// with it (the same time per KB at every size, growth exponent near 1), as
// the plain parse does.
//
// Usage: bench_xmlimport [<KB> ...] [--rounds=N]   (default: 64 128 256 512 1024, 5 rounds)

#include "bench_growth.h"
#include "bench_machine.h"
#include "owu_DbXmlImport.h"
#include "vc_String.h"

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace bench_xmlimport {

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// A database file of about the size asked: objects of eight attributes each,
// every value a run of character references and predefined entities.
std::string document(std::size_t bytes)
{
    std::string text = "<?xml version=\"1.0\"?>\n<DATABASE name=\"Bench &amp; &#x41;ttributes\">\n"
                       "<PROJECT name=\"P\" mainpath=\"/p\">\n";
    const std::string value = "&#x41;&#66;&amp;&lt;&#x263A;&quot;&#x1F600;&apos;";
    for (long object = 0; text.size() < bytes; ++object) {
        text += "<OBJECT type=\"ZEL-PIPE\" xmlid=\"o" + std::to_string(object) + "\"";
        for (int a = 0; a < 8; ++a)
            text += " a" + std::to_string(a) + "=\"" + value + std::to_string(object) + "\"";
        text += "/>\n";
    }
    return text + "</PROJECT>\n</DATABASE>\n";
}

struct Figures {
    std::size_t kilobytes = 0;
    double parseMs = 0;  // medians of the rounds
    double importMs = 0;
};

}  // namespace bench_xmlimport

int main(int argc, char** argv)
{
    using namespace bench_xmlimport;
    std::vector<std::size_t> sizes;
    int rounds = 5;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--rounds=", 9) == 0) {
            rounds = std::atoi(argv[i] + 9);
            continue;
        }
        char* end = nullptr;
        const long kb = std::strtol(argv[i], &end, 10);
        if (end == argv[i] || *end != '\0' || kb < 1 || kb > 1024 * 1024) {
            std::fprintf(stderr, "usage: bench_xmlimport [<KB> ...] [--rounds=N]\n");
            return 2;
        }
        sizes.push_back(std::size_t(kb));
    }
    if (sizes.empty())
        sizes = {64, 128, 256, 512, 1024};
    if (rounds < 1)
        rounds = 1;
    bench::printMachine();

    bool complete = true;
    std::vector<Figures> figures;
    for (std::size_t kb : sizes) {
        const std::string bytes = document(kb * 1024);
        Figures f;
        f.kilobytes = bytes.size() / 1024;
        std::vector<double> parse, import;
        for (int round = 0; round < rounds; ++round) {
            Clock::time_point start = Clock::now();
            xmlDoc* doc = xmlReadMemory(bytes.data(), int(bytes.size()), nullptr, nullptr,
                                        XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
            xmlFreeDoc(doc);
            parse.push_back(msSince(start));
            if (!doc)
                complete = false;

            start = Clock::now();
            {
                owu_DbXmlImport reader;
                if (!reader.loadText(bytes) || reader.databaseName().wstr().rfind(L"Bench_&_Attributes", 0) != 0) {
                    std::fprintf(stderr, "%zu KB: the import did not read the file: %s\n", kb, reader.error().asChar());
                    complete = false;
                }
            }
            import.push_back(msSince(start));
        }
        f.parseMs = bench::median(parse);
        f.importMs = bench::median(import);
        figures.push_back(f);
    }

    std::printf("bench_xmlimport (%s build), median of %d rounds: the XML database import's reading beside "
                "libxml2's plain parse of the same bytes\n",
                BENCH_BUILD_TYPE, rounds);
    std::printf("ratio: import time / parse time (above 1: slower)\n");
    std::printf("%8s %8s %12s %12s %12s %14s %14s\n", "KB", "ratio", "parse KB/s", "parse ms", "import ms",
                "parse us/KB", "import us/KB");
    for (const Figures& f : figures) {
        const double n = double(f.kilobytes ? f.kilobytes : 1);
        std::printf("%8zu %8.2f %12s %12.2f %12.2f %14.2f %14.2f\n", f.kilobytes,
                    f.parseMs > 0 ? f.importMs / f.parseMs : 0.0, bench::rateMs(n, f.parseMs).c_str(), f.parseMs,
                    f.importMs, 1000 * f.parseMs / n, 1000 * f.importMs / n);
    }
    auto growth = [](const Figures& a, const Figures& b) {
        const double na = double(a.kilobytes), nb = double(b.kilobytes);
        const double parse = bench::growthExponent(na, a.parseMs, nb, b.parseMs);
        const double import = bench::growthExponent(na, a.importMs, nb, b.importMs);
        std::printf("%zu to %zu KB, time per KB: import x%.2f (exponent %.2f, %s), parse x%.2f (exponent %.2f, %s)\n",
                    a.kilobytes, b.kilobytes, (b.importMs / nb) / (a.importMs / na), import,
                    bench::growthVerdict(import), (b.parseMs / nb) / (a.parseMs / na), parse,
                    bench::growthVerdict(parse));
    };
    for (std::size_t i = 1; i < figures.size(); ++i)
        growth(figures[i - 1], figures[i]);
    if (figures.size() > 2)
        growth(figures.front(), figures.back());
    return complete ? 0 : 1;
}
