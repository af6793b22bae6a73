// bench_listgen: a CSV list of every object of demo projects of 25k to 100k
// world objects, from a main template whose one list field repeats a row
// template of three fields per object, beside the table dump of the same
// objects with the same three columns (the objects of the project, structure
// and composite links collected, a table model filled and every cell's text
// read, as vskr_tabledump prints it). Timed in the same run on the same
// stored project:
//   table dump  collecting the objects, the model, every cell read: the reference;
//   list        collecting the objects as the table does, and the list
//               generator's whole run: the rights filter, a row per object
//               written to the file;
//   summed list the same objects summed by type (ADD of the names, SUM) in
//               a row template sorted by type.
// The figure that matters is how each grows with the rows: in step with them
// (the same time per row at every size), as the table dump does.
//
// Usage: bench_listgen [<objects> ...]   (default: 25000 50000 100000)

#include "bench_database.h"
#include "bench_machine.h"
#include "bench_support.h"
#include "demo_project.h"
#include "vc_Collection.h"
#include "vc_Environment.h"
#include "vc_String.h"
#include "zel_ListProperty.h"
#include "zel_ListToRtf.h"
#include "zel_Project.h"
#include "zel_PropertyObject.h"
#include "zel_TableLine.h"
#include "zel_TableModel.h"
#include "zel_TokenString.h"
#include "zel_UcString.h"
#include "zel_UcTokenString.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace bench_listgen {

using bench::Clock;
using bench::msSince;

const char kColumns[] = "P_name;P_type;P_DESCRIPTION";
const char kTree[] = "P_objects";

struct Figures {
    long objects = 0;
    long rows = 0;     // of the table and of the list
    long sumRows = 0;  // of the summed list
    double dumpMs = 0;
    double listMs = 0;
    double sumMs = 0;
};

void writeText(const std::filesystem::path& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

// The lines that are not empty (the main template's last line end makes one
// more).
long linesOf(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    long lines = 0;
    for (std::string line; std::getline(in, line);)
        lines += line.empty() ? 0 : 1;
    return lines;
}

void collect(zel_Project* project, vc_Collection<zel_PropertyObject>& objects)
{
    project->collectSubObjectsDeep(objects, ow_LinkKind::PROJECT | ow_LinkKind::STRUCTURE | ow_LinkKind::COMPOSITE,
                                   zel_TypeNumberList(), zel_TypeNumberList(), -1);
}

long tableDump(zel_Project* project)
{
    vc_Collection<zel_PropertyObject> objects;
    collect(project, objects);
    zel_TableModel model;
    model.setObjects(&objects, true);
    model.setColumnProperties(zel_TokenString(kColumns, ";"));
    model.setColumnTitles(zel_UcTokenString(zel_UcString(kColumns), L";"), 0);
    std::size_t bytes = 0;
    for (int r = 0; r < model.rowCount(); ++r)
        for (int c = 0; c < model.columnCount(); ++c)
            bytes += model.cellText(r, c).length();
    return bytes > 0 ? model.rowCount() : 0;
}

// The list of the same objects: a line whose list value "P_objects" holds
// them (a list field of the project itself would recalculate every object
// it walks, which the table does not), filled from the main template.
void list(zel_Project* project, const std::filesystem::path& folder, const char* mainTemplate,
          const std::filesystem::path& output)
{
    vc_Collection<zel_PropertyObject> objects;
    collect(project, objects);
    zel_TableLine line(zel_UcString(L"objects"));
    auto* value = new zel_ListProperty("P_objects", L"", &line);
    value->setValueList(objects);
    line.setPropertyFrom(value);
    zel_ListToRtf generator;
    generator.setRecalcAnswer(0);
    generator.generate(&line, zel_UcString(mainTemplate), zel_UcString(folder.wstring().c_str()),
                       zel_UcString(output.wstring().c_str()));
}

Figures run(const std::filesystem::path& folder, long objects, int round)
{
    const std::string name = "L" + std::to_string(round);
    demo::ProjectShape shape;
    shape.objects = objects;
    const demo::BuildResult made = demo::buildProject(name, shape, {});

    Figures f;
    f.objects = made.objects;
    Clock::time_point start = Clock::now();
    f.rows = tableDump(made.project);
    f.dumpMs = msSince(start);

    const std::filesystem::path out = folder / ("list" + std::to_string(round) + ".csv");
    start = Clock::now();
    list(made.project, folder, "main.csv", out);
    f.listMs = msSince(start);
    const long listed = linesOf(out) - 1;

    const std::filesystem::path summed = folder / ("sum" + std::to_string(round) + ".csv");
    start = Clock::now();
    list(made.project, folder, "summain.csv", summed);
    f.sumMs = msSince(start);
    f.sumRows = linesOf(summed) - 1;
    if (listed != f.rows)
        std::fprintf(stderr, "%ld objects: the list has %ld rows, the table %ld\n", objects, listed, f.rows);
    return f;
}

}  // namespace bench_listgen

int main(int argc, char** argv)
{
    using namespace bench_listgen;
    std::vector<long> counts;
    if (!bench::readCounts(argc, argv, "bench_listgen", {25000, 50000, 100000}, counts))
        return 2;
    bench::printMachine();
    const std::filesystem::path workspace = bench::makeWorkspace("bench_listgen");
    if (workspace.empty())
        return 1;
    const std::filesystem::path folder = workspace / "templates";
    std::filesystem::create_directories(folder);
    writeText(folder / "main.csv", std::string("Name;Type;Description\n$") + kTree + "<row.csv>$");
    writeText(folder / "row.csv", "$P_name$;$P_type$;$P_DESCRIPTION$\n");
    writeText(folder / "summain.csv", std::string("Type;Names;Count\n$") + kTree + "<sum.csv>$");
    writeText(folder / "sum.csv", "$SORTHIDE(P_type,ASC)$$P_type$;$ADD(P_name,+)$;$SUM$\n");

    std::vector<Figures> figures;
    bench::inProjectDatabase("bench_listgen", "lists", [&](PDOM&) {
        int round = 0;
        for (long count : counts)
            figures.push_back(run(folder, count, round++));
    });
    std::filesystem::remove_all(workspace);

    std::printf("bench_listgen (%s build): a CSV list of every object of a project beside the table dump\n",
                BENCH_BUILD_TYPE);
    std::printf("ratios: time over the table dump's time (above 1: slower)\n");
    std::printf("%8s %8s %10s %10s %14s %12s %12s %12s %10s %10s %10s %8s\n", "objects", "rows", "list/dump",
                "sum/dump", "dump rows/s", "dump ms", "list ms", "summed ms", "dump us/r", "list us/r", "sum us/r",
                "sums");
    bool same = true;
    for (const Figures& f : figures) {
        const double rows = f.rows > 0 ? double(f.rows) : 1.0;
        std::printf("%8ld %8ld %10.1f %10.1f %14s %12.1f %12.1f %12.1f %10.2f %10.2f %10.2f %8ld\n", f.objects, f.rows,
                    f.dumpMs > 0 ? f.listMs / f.dumpMs : 0.0, f.dumpMs > 0 ? f.sumMs / f.dumpMs : 0.0,
                    bench::rateMs(rows, f.dumpMs).c_str(), f.dumpMs, f.listMs, f.sumMs, 1000 * f.dumpMs / rows,
                    1000 * f.listMs / rows, 1000 * f.sumMs / rows, f.sumRows);
        same = same && f.rows > 0;
    }
    return same ? 0 : 1;
}
