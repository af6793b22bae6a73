// bench_defobj: a library of default-object files read as the database
// initialisation reads it (one registering read command per file, each
// object a copy of its type's template with its values, a keyed structure
// sub-object and a graphic entry), beside the plain line reading of the same
// files in the same run (the base line reader, every line split into its
// words: the reference). Timed at each size:
//   lines   reading and splitting every line of every file: the reference;
//   read    the read commands, every object made and registered.
// The figure that matters is how the read grows with the library: in step
// with it (the same time per object at every size), as the line reading does.
//
// Usage: bench_defobj [<objects> ...]   (default: 1000 10000)

#include "bench_database.h"
#include "bench_machine.h"
#include "bench_support.h"
#include "ow_GlobalContext.h"
#include "ow_PropertyDefinition.h"
#include "ow_PropertyManager.h"
#include "ow_accessData.h"
#include "vc_Environment.h"
#include "vc_String.h"
#include "zel_DefaultObjectFormat.h"
#include "zel_DefaultObjectReadCmd.h"
#include "zel_ObjectManager.h"
#include "zel_String.h"
#include "zel_TokenString.h"
#include "zel_UcString.h"
#include "zel_WorldObject.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace bench_defobj {

using bench::Clock;
using bench::msSince;

struct Figures {
    long objects = 0;
    long lines = 0;
    double linesMs = 0;
    double readMs = 0;
    int registered = 0;
};

std::vector<std::filesystem::path> writeLibrary(const std::filesystem::path& folder, long objects)
{
    std::vector<std::filesystem::path> files;
    std::filesystem::create_directories(folder / "PIPES");
    std::ofstream(folder / "PIPES" / "P.DWG") << "block";
    for (long i = 0; i < objects; ++i) {
        const std::filesystem::path file = folder / "PIPES" / ("P" + std::to_string(i) + ".DEF");
        std::ofstream out(file, std::ios::binary);
        out << "OBJECT;ZEL-PLNT;;LIB;Insertcmd;1.0." << i << "\r\n"
            << "GRAPHIC;\\PIPES\\P.DWG;3D;DIN;1:1;N;PLANT;1;1;1;BLOCK;\r\n"
            << "GRAPHICPROP;DN,DN,0\r\n"
            << "ATTRIBUTE;DESCRIPTION;plant " << i << "\\nsecond line;\r\n"
            << "ATTRIBUTE;COUNT;" << i << ";\r\n"
            << "STRUCTURE;ZEL-PIPE;PIPE-" << i << ";;Insertcmd;2.0." << i << "\r\n"
            << "ATTRIBUTE;DESCRIPTION;pipe\\;" << i << ";\r\n"
            << "ATTRIBUTE;COUNT;3;0\r\n"
            << "ENDSTRUCTURE;\r\n";
        files.push_back(file);
    }
    return files;
}

void define(ow_PropertyManager* manager, const char* name, const char* type, int dataType)
{
    auto* definition = bench::make<ow_PropertyDefinition>(zel_String(name), zel_String(type));
    definition->setDataType(dataType);
    manager->addDefinition(definition);
}

Figures run(const std::filesystem::path& workspace, long objects, int round, zel_ObjectManager* manager)
{
    Figures f;
    f.objects = objects;
    const std::vector<std::filesystem::path> files = writeLibrary(workspace / ("lib" + std::to_string(round)), objects);

    Clock::time_point start = Clock::now();
    long words = 0;
    for (const std::filesystem::path& file : files) {
        zel_DefaultObjectFileReader reader;
        reader.open(vc_String(file.wstring()));
        zel_DefaultObjectLine line;
        while (reader.next(line)) {
            ++f.lines;
            for (int w = 0; w < line.wordCount(); ++w)
                words += long(line.value(w).size());
        }
    }
    f.linesMs = msSince(start);
    if (words == 0)
        std::fprintf(stderr, "no words read\n");

    const int before = manager->defaultObjectCount();
    start = Clock::now();
    for (const std::filesystem::path& file : files) {
        zel_DefaultObjectReadCmd command(vc_String(file.wstring()), true, true);
        command.run();
    }
    f.readMs = msSince(start);
    f.registered = manager->defaultObjectCount() - before;
    return f;
}

}  // namespace bench_defobj

int main(int argc, char** argv)
{
    using namespace bench_defobj;
    std::vector<long> counts;
    if (!bench::readCounts(argc, argv, "bench_defobj", {1000, 10000}, counts))
        return 2;
    bench::printMachine();
    const std::filesystem::path workspace = bench::makeWorkspace("bench_defobj");
    if (workspace.empty())
        return 1;
    {
        std::ofstream ini(workspace / "voskare.ini", std::ios::app);
        ini << "BIB_PATH=" << workspace.string() << "\n";
    }
    vc_Environment::reload();

    std::vector<Figures> figures;
    bench::inProjectDatabase("bench_defobj", "defobj", [&](PDOM&) {
        ow_Database* db = getDatabaseMgr()->getDatabase();
        ow_PropertyManager* properties = db->accessData(db->projectDbName())->propertyManager;
        auto* manager = bench::make<zel_ObjectManager>();
        ow_GlobalContext::instance().setObjectManager(manager);
        for (const char* type : {"ZEL-PLNT", "ZEL-PIPE"}) {
            define(properties, "DESCRIPTION", type, 0);
            define(properties, "COUNT", type, 1);
            manager->addDefinitionObject(bench::make<zel_WorldObject>(zel_String(type), 3));
        }
        manager->addLinkType(zel_TokenString("ZEL-PLNT;ZEL-PIPE;1:n;STRUCTURE;", ";"));
        int round = 0;
        for (long count : counts)
            figures.push_back(run(workspace, count, round++, manager));
        ow_GlobalContext::instance().setObjectManager(nullptr);
    });
    std::filesystem::remove_all(workspace);

    std::printf("bench_defobj (%s build): default-object files read and registered beside their plain line reading\n",
                BENCH_BUILD_TYPE);
    std::printf("ratio: read time / line reading time (above 1: slower)\n");
    std::printf("%8s %8s %14s %8s %12s %12s %12s %12s\n", "objects", "ratio", "lines obj/s", "lines", "lines ms",
                "read ms", "lines us/o", "read us/o");
    bool complete = true;
    for (const Figures& f : figures) {
        const double n = f.objects > 0 ? double(f.objects) : 1.0;
        std::printf("%8ld %8.1f %14s %8ld %12.1f %12.1f %12.2f %12.2f\n", f.objects,
                    f.linesMs > 0 ? f.readMs / f.linesMs : 0.0, bench::rateMs(double(f.objects), f.linesMs).c_str(),
                    f.lines, f.linesMs, f.readMs, 1000 * f.linesMs / n, 1000 * f.readMs / n);
        complete = complete && f.registered == f.objects;
        if (f.registered != f.objects)
            std::fprintf(stderr, "%ld files: %d objects registered\n", f.objects, f.registered);
    }
    return complete ? 0 : 1;
}
