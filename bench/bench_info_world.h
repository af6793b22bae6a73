#pragma once
// What bench_tableview and bench_tree share: a stored project whose shape is
// fixed by its size, kept in a data folder between runs (a 1M project takes
// a minute to make), opened afresh in a new session so that every object a
// measured operation needs comes from the store, and the store's read
// counts around an operation.
//
// The project "Info" of about n world objects:
// - the plant "Site" at the project's top level, and below it the area
//   "Big" with 10,000 children filed below it by structure (pipes, pumps
//   and valves "B-<i>");
//   one child in ten has a child of its own ("G-<i>"), so the expand buttons
//   of the children differ;
// - the rest of the n objects in areas of 1,000 (ZEL-AREA, "A-<k>") at the
//   top level, each with its objects filed below it ("D-<k>").
// The objects are made as the demo generator makes its own (vskr_demodb,
// through the object model's batched road): every object but the areas
// has a description ("Unit <k % 20>") and a line tag ("Line <k % 50>"),
// and the stored values every new object gets (an empty comment, who made
// and last changed it); the database gets the demo's further property kinds
// (vskr_infodemo: a flow with a unit, a state, a service date, notes, a data
// sheet and a link to the plant or area above, each with a standard value).
// The database's table label "Default" shows the name, the description, the
// line tag and what the demo's label shows beside them: the comment (empty),
// the user and the date of the last change and the link to the plant or
// area.

#include "PClass.h"
#include "PDOM.h"
#include "PError.h"
#include "PLink.h"
#include "PQuery.h"
#include "QBRDatabaseMgr.h"
#include "VskrInfoDemo.h"
#include "bench_demo_environment.h"
#include "engine/session.h"
#include "giu_StartUp.h"
#include "kit.h"
#include "odb_admin.h"
#include "ow_Database.h"
#include "ow_GlobalContext.h"
#include "ow_GlobalElements.h"
#include "ow_Property.h"
#include "owu_ExchangeStartUp.h"
#include "schema_registration.h"
#include "tool_common.h"
#include "ui_Core.h"
#include "ui_QtPresenter.h"
#include "vc_Collection.h"
#include "vc_Environment.h"
#include "vc_String.h"
#include "zel_Project.h"
#include "zel_PropertyObject.h"
#include "zel_TableLabel.h"
#include "zel_TokenString.h"
#include "zel_UcString.h"
#include "zel_WorldObject.h"

#include <QApplication>

#include <memory>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <malloc.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace benchinfo {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr long kBigChildren = 10000;
constexpr long kAreaSize = 1000;
constexpr const char* kColumns = "P_name:P_DESCRIPTION:P_TAG:P_comment:P_updateuser:P_updatedate:DEMO_PLANT";
// The columns whose stored values the plain reads read straight (the name
// aside; the date is the object's own field, the link has none stored).
constexpr const char* kStoredColumns[] = {"P_DESCRIPTION", "P_TAG", "P_comment", "P_updateuser"};

// The plain read of a project's table rows, the benches' reference: every
// object below the project collected, then each one's name and the stored
// values of the label's columns; the characters read.
inline std::size_t readRowsPlain(zel_Project* project, vc_Collection<zel_PropertyObject>& objects)
{
    project->collectSubObjectsDeep(objects, ow_LinkKind::PROJECT | ow_LinkKind::STRUCTURE | ow_LinkKind::COMPOSITE,
                                   zel_TypeNumberList(), zel_TypeNumberList(), -1);
    std::size_t characters = 0;
    for (std::uint32_t i = 0; i < objects.count(); ++i) {
        zel_PropertyObject* object = objects.at(i);
        characters += object->name().length();
        for (const char* column : kStoredColumns)
            if (const ow_Property* value = object->storedValueInMemory(column))
                characters += value->ucValue().length();
    }
    return characters;
}

inline double msSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// The sizes of "--sizes=a,b,c", else the defaults; the data folder of
// "--data=", else bench_info_data beside the program; "--rebuild" makes
// the projects again;
// "--headless" leaves the Qt presenter out.
struct Options {
    std::vector<long> sizes{10000, 100000, 1000000};
    fs::path data;
    bool rebuild = false;
    // Without the Qt presenter: the core keeps the windows and nothing is
    // drawn (the table's rows are not copied into a grid).
    bool headless = false;
};

inline bool readOptions(int argc, char** argv, Options& options)
{
    options.data = fs::path(argv[0]).parent_path() / "bench_info_data";
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a.rfind("--sizes=", 0) == 0) {
            options.sizes.clear();
            const std::string list = a.substr(8);
            for (std::size_t p = 0; p <= list.size();) {
                const std::size_t q = std::min(list.find(',', p), list.size());
                const long n = std::atol(list.substr(p, q - p).c_str());
                if (n < 1 || n > 5000000)
                    return false;
                options.sizes.push_back(n);
                p = q + 1;
            }
        } else if (a.rfind("--data=", 0) == 0) {
            options.data = a.substr(7);
        } else if (a == "--rebuild") {
            options.rebuild = true;
        } else if (a == "--headless") {
            options.headless = true;
        } else {
            return false;
        }
    }
    options.data = fs::absolute(options.data);
    return !options.sizes.empty();
}

using bench_demo::makeDatabase;
using bench_demo::setUpEnvironment;

inline fs::path& dataFolder()
{
    static fs::path folder;
    return folder;
}

inline void prepare(const fs::path& data)
{
    dataFolder() = data;
    setUpEnvironment(data);
}

// After start-up: the definition, article and system databases.
inline void makeSystemDatabases()
{
    ow_Database& database = *getDatabaseMgr()->getDatabase();
    database.initDatabaseEnvironment();
    for (const char* name : {"plant.def", "parts.art", "net.sys"})
        makeDatabase(name);
}

inline std::string dbNameFor(long n)
{
    // Named apart from the projects of the earlier shape (objects that all
    // carried stored texts and a label of three columns).
    return "infodemo" + std::to_string(n);
}

inline fs::path madeMark(const fs::path& data, long n)
{
    return data / (dbNameFor(n) + ".made");
}

// The world objects the project of size n holds (as its making counted
// them), and the site's LOID.
inline long madeObjects(long n)
{
    long made = 0;
    std::ifstream(madeMark(dataFolder(), n)) >> made;
    return made;
}

inline std::uint64_t siteLoid(long n)
{
    long made = 0;
    std::uint64_t site = 0;
    std::ifstream(madeMark(dataFolder(), n)) >> made >> site;
    return site;
}

inline std::wstring numbered(const wchar_t* head, long k)
{
    return head + std::to_wstring(k);
}

// The project's objects, made through the object model's batched road.
inline long makeObjects(long n, std::uint64_t& site)
{
    using NewObject = zel_WorldObject::NewObject;
    const char* types[] = {"ZEL-PIPE", "ZEL-PUMP", "ZEL-VALV"};
    const auto describe = [&](NewObject& one, const char* type, std::wstring name, long k) {
        one.type = type;
        one.kind = 2;
        one.name = std::move(name);
        one.texts = {{L"P_DESCRIPTION", numbered(L"Unit ", k % 20)}, {L"P_TAG", numbered(L"Line ", k % 50)}};
    };
    long made = 0;
    std::vector<zel_WorldObject*> all;
    // The site, the big area below it, the area's children and their children.
    {
        std::vector<NewObject> part;
        part.emplace_back();
        part.back().type = "ZEL-PLNT";
        part.back().name = L"Site";
        part.emplace_back();
        part.back().type = "ZEL-AREA";
        part.back().name = L"Big";
        part.back().filings.push_back({nullptr, 0, ow_LinkKind::STRUCTURE});
        for (long i = 0; i < kBigChildren; ++i) {
            part.emplace_back();
            describe(part.back(), types[i % 3], numbered(L"B-", i), i);
            part.back().filings.push_back({nullptr, 1, ow_LinkKind::STRUCTURE});
        }
        for (long i = 0; i < kBigChildren; i += 10) {
            part.emplace_back();
            describe(part.back(), types[(i / 10) % 3], numbered(L"G-", i), i);
            part.back().filings.push_back({nullptr, 2 + i, ow_LinkKind::STRUCTURE});
        }
        zel_WorldObject::makeWorldObjects(part, all);
        site = PLink(all.at(0)).loid();
        made += long(part.size());
        dom->checkpointcommit();
    }
    // The rest in areas, a commit every 200,000 objects.
    std::vector<NewObject> part;
    long k = 0;
    while (made + long(part.size()) < n) {
        if (k % kAreaSize == 0) {
            part.emplace_back();
            part.back().type = "ZEL-AREA";
            part.back().name = numbered(L"A-", k / kAreaSize);
            ++k;
            continue;
        }
        const std::int64_t area = std::int64_t(part.size()) - std::int64_t((k - 1) % kAreaSize) - 1;
        part.emplace_back();
        describe(part.back(), types[k % 3], numbered(L"D-", k), k);
        part.back().filings.push_back({nullptr, area, ow_LinkKind::STRUCTURE});
        ++k;
        // A part ends after a whole area.
        if (part.size() >= 200000 && k % kAreaSize == 0) {
            all.clear();
            zel_WorldObject::makeWorldObjects(part, all);
            made += long(part.size());
            part.clear();
            dom->checkpointcommit();
        }
    }
    if (!part.empty()) {
        all.clear();
        zel_WorldObject::makeWorldObjects(part, all);
        made += long(part.size());
    }
    return made;
}

// The table label the views of the benches show.
inline void addLabel(zel_PropertyObject* any)
{
    ow_GlobalElements* elements = any != nullptr ? any->globalElements() : nullptr;
    if (elements == nullptr || elements->tableLabel(zel_UcString("Default")) != nullptr)
        return;
    auto* label = new (PClassObject<zel_TableLabel>::Pointer()) zel_TableLabel();
    label->setName(zel_UcString("Default"));
    label->setTableProperties(zel_TokenString(kColumns, ":"));
    label->setColWidths(zel_TokenString("120;120;120;120;120;120;120", ";"));
    elements->addTableLabel(label);
}

// Makes the project of size n in a child process unless it is there.
inline void buildWorld(const fs::path& data, long n, bool rebuild)
{
    ow_Database& database = *getDatabaseMgr()->getDatabase();
    const std::string name = dbNameFor(n);
    const vc_String wide(name.c_str());
    if (database.databaseExists(wide) && fs::exists(madeMark(data, n)) && !rebuild)
        return;
    std::fflush(stdout);
    const pid_t child = ::fork();
    if (child == 0) {
        int status = 0;
        try {
            if (database.databaseExists(wide))
                dom->utility(O_UTIL_REMOVEDB, "-rmdir", name.c_str());
            dom->utility(O_UTIL_MAKEDB, "-g -nofeprofile", name.c_str());
            dom->utility(O_UTIL_CREATEDB, "", name.c_str());
            database.openSession();
            if (!database.connectDatabase(wide) || !database.setDefaultDatabase(wide))
                throw PError(PError::NotConnected, "the new database " + name + " cannot be connected");
            const auto t0 = Clock::now();
            auto* project = new (PClassObject<zel_Project>::Pointer()) zel_Project;
            project->setName(zel_UcString(L"Info"));
            database.commit();
            ow_GlobalContext::instance().setCurrentProject(project, false);
            std::uint64_t site = 0;
            const long made = makeObjects(n, site);
            addLabel(project);
            database.commit();
            if (vskrinfo::giveProjectDemoValueKinds(wide) < 0)
                throw PError(PError::NotConnected, "the demo's property kinds could not be given to " + name);
            ow_GlobalContext::instance().setCurrentProject(nullptr, false);
            database.disconnectDatabase(wide);
            std::fprintf(stderr, "%s: %ld world objects made in %.1f s\n", name.c_str(), made, msSince(t0) / 1000);
            database.closeSession(true);
            std::ofstream(madeMark(data, n)) << made << " " << site << "\n";
        } catch (const PError& e) {
            std::fprintf(stderr, "making %s failed: error %d %s\n", name.c_str(), int(e.get_error_number()), e.what());
            status = 1;
        }
        std::fflush(stderr);
        std::_Exit(status);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "the project of %ld objects could not be made\n", n);
        std::exit(1);
    }
}

// A fresh session on the project's database (the heap of the last one given
// back); the project "Info" in it, made current.
inline zel_Project* openProject(long n)
{
    ow_Database& database = *getDatabaseMgr()->getDatabase();
    ow_GlobalContext::instance().setCurrentProject(nullptr, false);
    if (database.isSessionOpen())
        database.closeSession(false);
    ::malloc_trim(0);
    database.openSession();
    const std::string name = dbNameFor(n);
    if (!database.connectDatabase(vc_String(name.c_str())) || !database.setDefaultDatabase(vc_String(name.c_str()))) {
        std::fprintf(stderr, "cannot connect %s\n", name.c_str());
        std::exit(1);
    }
    PLinkVstr projects = PClassObject<zel_Project>::Pointer()->select(name.c_str(), 1, PPredicate());
    for (std::size_t i = 0; i < projects.size(); ++i) {
        auto* project = static_cast<zel_Project*>(projects[i].get());
        if (project != nullptr && vc_String(project->name().asWChar()) == vc_String("Info")) {
            ow_GlobalContext::instance().setCurrentProject(project, true);
            return project;
        }
    }
    std::fprintf(stderr, "no project Info in %s\n", name.c_str());
    std::exit(1);
}

// What the store was asked for: objects faulted in one by one, group reads
// and the objects they brought.
struct Reads {
    std::uint64_t faults = 0;
    std::uint64_t groups = 0;
    std::uint64_t objects = 0;
    std::uint64_t total() const { return faults + objects; }
};

inline Reads readsNow()
{
    const odb::Session* session = odb::Session::current();
    if (session == nullptr)
        return {};
    const odb::Session::ReadCounts& c = session->readCounts();
    return {c.faults, c.groupReads, c.groupObjects};
}

inline Reads readsSince(const Reads& before)
{
    const Reads now = readsNow();
    return {now.faults - before.faults, now.groups - before.groups, now.objects - before.objects};
}

// One measured operation: its time and its reads.
struct Step {
    double ms = 0;
    Reads reads;
};

template <class Body>
Step measure(Body&& body)
{
    const Reads before = readsNow();
    const auto start = Clock::now();
    body();
    Step step;
    step.ms = msSince(start);
    step.reads = readsSince(before);
    return step;
}

// The peak resident memory of the process so far, in MB.
inline double peakMegabytes()
{
    struct rusage usage {};
    ::getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}

inline double nLogN(double n)
{
    return n * std::log2(std::max(n, 2.0));
}

// The verdict on the growth of a time from n0 to n1: the time ratio beside
// the n log n ratio (1.5 times it and more is worse than n log n).
inline const char* verdict(double ms0, double ms1, double n0, double n1)
{
    const double expected = nLogN(n1) / nLogN(n0);
    const double ratio = ms1 / std::max(ms0, 1e-6);
    return ratio <= 1.5 * expected ? "n log n or better" : "WORSE than n log n";
}

// The layer started on the stored worlds of the sizes asked for (made when
// missing), then each size run on Qt's screenless platform through the Qt
// presenter, or on the headless core: the figures of each, in order. The
// application is handed out so that it outlives the figures' printing.
template <class Figures, class Run>
std::vector<Figures> runOnWorlds(const Options& options, int& qtArgc, char** qtArgv,
                                 std::unique_ptr<QApplication>& application, Run run)
{
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    prepare(options.data);
    zel_startUp();
    zel_startUpExchange();
    zel_startUpInfo();
    makeSystemDatabases();
    for (long n : options.sizes)
        buildWorld(options.data, n, options.rebuild);

    application = std::make_unique<QApplication>(qtArgc, qtArgv);
    ui::Core& core = ui::Core::instance();
    // The layer's bitmaps, as the program finds them.
    VNotifier::instance().setResourceFolder(vc_String(INFO_LAYER_BITMAPS).wstr());
    std::unique_ptr<ui::QtPresenter> presenter;
    if (!options.headless) {
        presenter = std::make_unique<ui::QtPresenter>(core);
        core.setPresenter(presenter.get());
    }
    std::vector<Figures> figures;
    for (long n : options.sizes)
        figures.push_back(run(n));
    core.setPresenter(nullptr);
    presenter.reset();
    return figures;
}

}  // namespace benchinfo
