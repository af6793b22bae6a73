// The database tools run as programs, started by argument vector, against
// real databases: the schema tool, instance removal, statistics, the node
// tool, the stream tool and the copy tool.

#include "PDOM.h"
#include "PError.h"
#include "VSession.h"
#include "engine/admin.h"
#include "engine/store.h"
#include "intent_support.h"
#include "odb_admin.h"
#include "odb_fixture.h"
#include "tool_common.h"
#include "win_process.h"
#include "win_test_support.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

std::wstring widen(const std::string& s)
{
    return std::wstring(s.begin(), s.end());
}

int errorOfThrow(const std::function<void()>& f)
{
    try {
        f();
    } catch (const PError& e) {
        return e.get_error_number();
    }
    return 0;
}

struct RunResult {
    int exit = -1;
    std::string output;
};

class ToolTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string tmpl = (std::filesystem::temp_directory_path() / "odb_tools_XXXXXX").string();
        ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
        m_root = tmpl;
        // The tools find the installation where the system's programs do.
        ::setenv("VERSANT_DB", m_root.c_str(), 1);
        ::setenv("VERSANT_DBID", m_root.c_str(), 1);
        m_dom = std::make_unique<PDOM>(0, nullptr);
        m_dom->setdbpath(m_root.c_str());
        m_dom->setdbidpath(m_root.c_str());
        make("plant");
        m_schema = m_root + "/schema.txt";
        odb::writeSchemaFile(m_schema);
    }
    void TearDown() override
    {
        m_session.reset();
        m_dom.reset();
        std::error_code ec;
        std::filesystem::remove_all(m_root, ec);
    }

    void make(const std::string& name)
    {
        m_dom->utility(O_UTIL_MAKEDB, "-g -nofeprofile", name.c_str());
        m_dom->utility(O_UTIL_CREATEDB, "", name.c_str());
    }
    void open(const std::string& name)
    {
        m_session = std::make_unique<VSession>("DummyTr", name.c_str(), "VOSKARE", 0x800000, 0, nullptr);
    }
    void close() { m_session.reset(); }

    RunResult run(const std::string& tool, const std::vector<std::string>& args, uint32_t timeoutMs = 60000)
    {
        std::vector<std::wstring> argv{widen(std::string(ODB_TOOL_DIR) + "/" + tool)};
        for (const std::string& a : args)
            argv.push_back(widen(a));
        win::ProcessOptions options;
        options.captureOutput = true;
        options.captureErrors = true;
        win::Process p;
        RunResult r;
        if (!p.Start(argv, options)) {
            ADD_FAILURE() << tool << " did not start: " << p.StartError();
            return r;
        }
        if (!p.Wait(timeoutMs)) {
            ADD_FAILURE() << tool << " did not end";
            p.Kill();
            p.Wait(10000);
        }
        r.exit = p.ExitCode();
        r.output = p.Output();
        return r;
    }

    // Objects per class name, as the database file holds them.
    std::map<std::string, std::vector<odb::Loid>> stored(const std::string& db)
    {
        std::unique_ptr<odb::Store> s = odb::Store::open(m_root, db);
        std::map<std::string, std::vector<odb::Loid>> out;
        for (const odb::StoredClass& c : s->classes()) {
            auto& loids = out[c.name];
            s->scanClasses({c.id}, [&](odb::Loid l, int32_t, const void*, size_t) { loids.push_back(l); });
        }
        return out;
    }
    std::string layoutOf(const std::string& db, const std::string& cls)
    {
        for (const odb::StoredClass& c : odb::Store::open(m_root, db)->classes())
            if (c.name == cls)
                return c.layout;
        return std::string();
    }
    template <class T>
    T* objectAt(odb::Loid loid)
    {
        return static_cast<T*>(o_objectof(m_dom->getcod(odb::toUid(loid))));
    }

    // Two roots linked to each other and listing a derived object, a node
    // holding the first root, and a derived object with its own values.
    void fill(const std::string& db)
    {
        open(db);
        tst_Root* a = newPersistent<tst_Root>();
        a->p4 = 41;
        a->pName.set("first");
        tst_Root* b = newPersistent<tst_Root>();
        b->p4 = 42;
        tst_Derived* d = newPersistent<tst_Derived>();
        d->p4 = 43;
        d->pExtra = 7;
        d->pNote.set("note");
        a->pOther = b;
        b->pOther = a;
        a->pList.add(d);
        a->pList.add(b);
        a->pNumbers.add(5);
        tst_Node* n = newPersistent<tst_Node>();
        n->pLabel.set("node");
        n->pChildren.add(a);
        m_dom->commit();
        close();
    }
    std::string withClassChanged(const std::string& cls, const std::string& from, const std::string& to)
    {
        std::ifstream in(m_schema);
        std::string text((std::istreambuf_iterator<char>(in)), {});
        const std::size_t start = text.find("class " + cls + "\n");
        const std::size_t at = text.find(from, start);
        EXPECT_NE(at, std::string::npos);
        text.replace(at, from.size(), to);
        const std::string path = m_root + "/changed.txt";
        std::ofstream(path) << text;
        return path;
    }

    std::string m_root;
    std::string m_schema;
    std::unique_ptr<PDOM> m_dom;
    std::unique_ptr<VSession> m_session;
};

}  // namespace

TEST_F(ToolTest, EveryToolRefusesArgumentsItDoesNotTake)
{
    const struct {
        const char* tool;
        std::vector<std::string> args;
    } cases[] = {
        {"sch2db", {}},
        {"sch2db", {"-y", "-f", "-D", "plant"}},
        {"sch2db", {"-f", "-D", "plant", "schema.txt"}},
        {"sch2db", {"-y", "-e", "-f", "-D", "plant", "schema.txt"}},
        {"sch2db", {"-y", "-f", "-D", "-plant", "schema.txt"}},
        {"sch2db", {"-y", "-f", "-D", "plant", "-schema.txt"}},
        {"sch2db", {"-y", "-f", "-D", "plant", "schema.txt", "extra"}},
        {"sch2db", {"-y", "-x", "-D", "plant", "schema.txt"}},
        {"dropinst", {"-D", "plant"}},
        {"dropinst", {"-D", "plant", "tst_Root"}},
        {"dropinst", {"-D", "plant", "-y"}},
        {"dropinst", {"-D", "-rf", "-y", "tst_Root"}},
        {"dropinst", {"-D", "plant", "-y", "-x"}},
        {"vstats", {}},
        {"vstats", {"-database"}},
        {"vstats", {"-database", "-x"}},
        {"vstats", {"-database", "plant", "-bogus"}},
        {"vstats", {"-db", "plant"}},
        {"oscp", {}},
        {"oscp", {"-i"}},
        {"oscp", {"-n", "extra"}},
        {"vstream", {"-o", "-d", "plant"}},
        {"vstream", {"-x", "-d", "plant", "out.db"}},
        {"vstream", {"-o", "-d", "-plant", "out.db"}},
        {"vstream", {"-o", "-d", "plant", "-n", "out.db"}},
        {"vstream", {"-o", "-d", "plant", "-n", "abc", "out.db"}},
        {"vstream", {"-o", "-d", "plant", "-n", "-1", "out.db"}},
        {"vstream", {"-i", "-d", "plant", "-n", "5", "out.db"}},
        {"vstream", {"-o", "-D", "plant", "out.db"}},
        {"vcopydb", {"plant", "copy"}},
        {"vcopydb", {"-nocreate", "plant"}},
        {"vcopydb", {"-nocreate", "-plant", "copy"}},
        {"vcopydb", {"-nocreate", "plant", "--", "copy"}},
        {"vsettle", {}},
        {"vsettle", {"-d"}},
        {"vsettle", {"-d", "-plant"}},
        {"vsettle", {"-d", "plant", "-setaside", "id"}},
        {"vsettle", {"-d", "plant", "-drop", "id", "out.db"}},
        {"vsettle", {"-d", "plant", "-setaside", "-id", "out.db"}},
        {"vsettle", {"-d", "plant", "-setaside", "id", "-out.db"}},
        {"vsettle", {"-d", "plant", "-setaside", "id", "out.db", "extra"}},
    };
    for (const auto& c : cases) {
        const RunResult r = run(c.tool, c.args);
        std::string line = c.tool;
        for (const std::string& a : c.args)
            line += " " + a;
        EXPECT_EQ(r.exit, 1) << line << "\n" << r.output;
        EXPECT_NE(r.output.find(std::string(c.tool) + ": error: "), std::string::npos) << line << "\n" << r.output;
    }
    // Nothing was written anywhere.
    EXPECT_FALSE(std::filesystem::exists(m_root + "/out.db"));
    EXPECT_TRUE(odb::Store::open(m_root, "plant")->classes().empty());
}

TEST_F(ToolTest, SchemaToolDefinesTheProgramsClasses)
{
    const RunResult r = run("sch2db", {"-y", "-f", "-D", "plant", m_schema});
    ASSERT_EQ(r.exit, 0) << r.output;
    const std::map<std::string, std::vector<odb::Loid>> classes = stored("plant");
    for (const char* cls : {"tst_Persistent", "tst_String", "tst_Root", "tst_Derived", "tst_Node", "tst_Holder"})
        EXPECT_TRUE(classes.count(cls)) << cls;

    // The program's objects store under the loaded layouts.
    fill("plant");
    EXPECT_EQ(stored("plant").at("tst_Root").size(), 2u);
    // Loading again changes nothing.
    const RunResult again = run("sch2db", {"-y", "-e", "-D", "plant", m_schema});
    EXPECT_EQ(again.exit, 0) << again.output;
    EXPECT_NE(again.output.find("0 classes defined, 0 evolved"), std::string::npos) << again.output;

    // A schema file that is not one, or a database that is only made.
    std::ofstream(m_root + "/junk.txt") << "class x\n";
    EXPECT_EQ(run("sch2db", {"-y", "-f", "-D", "plant", m_root + "/junk.txt"}).exit, 1);
    m_dom->utility(O_UTIL_MAKEDB, "-g -nofeprofile", "half");
    EXPECT_EQ(run("sch2db", {"-y", "-f", "-D", "half", m_schema}).exit, 1);
    EXPECT_EQ(run("sch2db", {"-y", "-f", "-D", "nothere", m_schema}).exit, 1);
}

TEST_F(ToolTest, SchemaToolEvolvesLayoutsAndConvertsObjects)
{
    ASSERT_EQ(run("sch2db", {"-y", "-f", "-D", "plant", m_schema}).exit, 0);
    fill("plant");
    const std::string original = layoutOf("plant", "tst_Derived");
    const std::string added = withClassChanged("tst_Derived", "end\n", "attr\ttst_Derived::pAdded\to_4b\t4\t1\nend\n");

    // A fresh load refuses a changed layout and leaves everything as it was.
    const RunResult fresh = run("sch2db", {"-y", "-f", "-D", "plant", added});
    EXPECT_EQ(fresh.exit, 1) << fresh.output;
    EXPECT_EQ(layoutOf("plant", "tst_Derived"), original);

    const RunResult evolved = run("sch2db", {"-y", "-e", "-D", "plant", added});
    ASSERT_EQ(evolved.exit, 0) << evolved.output;
    EXPECT_NE(evolved.output.find("(1 objects converted)"), std::string::npos) << evolved.output;
    EXPECT_NE(layoutOf("plant", "tst_Derived").find("tst_Derived::pAdded"), std::string::npos);
    // The program no longer matches the stored layout.
    open("plant");
    const odb::Loid derived = stored("plant").at("tst_Derived").at(0);
    EXPECT_EQ(errorOfThrow([&] { objectAt<tst_Derived>(derived); }), PError::SchemaMismatch);
    close();

    // A kept attribute that changes its type cannot be converted.
    const std::string retyped =
        withClassChanged("tst_Derived", "tst_Derived::pExtra\to_4b\t4\t1", "tst_Derived::pExtra\to_2b\t2\t1");
    EXPECT_EQ(run("sch2db", {"-y", "-e", "-D", "plant", retyped}).exit, 1);

    // Back to the program's layout: the values came through both conversions.
    ASSERT_EQ(run("sch2db", {"-y", "-e", "-D", "plant", m_schema}).exit, 0);
    EXPECT_EQ(layoutOf("plant", "tst_Derived"), original);
    open("plant");
    tst_Derived* d = objectAt<tst_Derived>(derived);
    EXPECT_EQ(d->pExtra, 7);
    EXPECT_EQ(d->p4, 43);
    EXPECT_STREQ(d->pNote.text(), "note");
}

TEST_F(ToolTest, DropinstRemovesInstancesOfClassesAndTheirSubclasses)
{
    ASSERT_EQ(run("sch2db", {"-y", "-f", "-D", "plant", m_schema}).exit, 0);
    fill("plant");
    const RunResult roots = run("dropinst", {"-D", "plant", "-y", "tst_Root"});
    ASSERT_EQ(roots.exit, 0) << roots.output;
    auto left = stored("plant");
    EXPECT_TRUE(left.at("tst_Root").empty());
    EXPECT_TRUE(left.at("tst_Derived").empty());
    EXPECT_EQ(left.at("tst_Node").size(), 1u);

    // The system empties a database this way: the root class takes all.
    const RunResult all = run("dropinst", {"-D", "plant", "-y", "tst_Persistent", "no_SuchClass"});
    ASSERT_EQ(all.exit, 0) << all.output;
    EXPECT_NE(all.output.find("class no_SuchClass has no instances"), std::string::npos) << all.output;
    EXPECT_EQ(odb::databaseStatistics("plant", false).objects, 0u);

    // A database whose classes the session defined on its own (no schema
    // tool, so no class tree stored): descent shows in the attributes.
    make("loose");
    fill("loose");
    ASSERT_EQ(run("dropinst", {"-D", "loose", "-y", "tst_Persistent"}).exit, 0);
    EXPECT_EQ(odb::databaseStatistics("loose", false).objects, 0u);
}

TEST_F(ToolTest, VstatsAndOscpReport)
{
    fill("plant");
    const RunResult s = run("vstats", {"-database", "plant", "-transactions"});
    ASSERT_EQ(s.exit, 0) << s.output;
    for (const char* line :
         {"database plant\n", "state created\n", "objects 4\n", "class tst_Root 2\n", "class tst_Derived 1\n",
          "class tst_Node 1\n", "volume system 2096128K\n", "write transactions 0\n"})
        EXPECT_NE(s.output.find(line), std::string::npos) << line << s.output;
    EXPECT_EQ(run("vstats", {"-database", "nothere"}).exit, 1);

    const RunResult n = run("oscp", {"-n"});
    ASSERT_EQ(n.exit, 0) << n.output;
    EXPECT_EQ(n.output, odb::localHostName() + "\n");
}

// A commit over several databases whose deciding database is no database
// name can never be settled: vsettle lists it with the reason, and sets it
// aside into a new file (never over an existing one, never one that is not
// held), after which the object it held can be written again.
TEST_F(ToolTest, VsettleListsAndSetsAsideACommitThatCannotBeSettled)
{
    fill("plant");
    const odb::Loid root = stored("plant")["tst_Root"].front();
    const odb::Store::Intent held = odbtest::goneIntent("../elsewhere\nforged line");
    {
        std::unique_ptr<odb::Store> store = odb::Store::open(m_root, "plant");
        odbtest::noteIntent(*store, held, {odbtest::storedRow(*store, root)});
    }
    const RunResult list = run("vsettle", {"-d", "plant"});
    ASSERT_EQ(list.exit, 0) << list.output;
    EXPECT_NE(list.output.find("commit " + held.id + " rows 1 writer " + std::to_string(held.owner.pid) + "@" +
                               held.owner.host),
              std::string::npos)
        << list.output;
    EXPECT_NE(list.output.find("is no database name"), std::string::npos) << list.output;
    EXPECT_EQ(list.output.find("\nforged line"), std::string::npos) << "a value of the database on a line of its own";
    EXPECT_NE(list.output.find("commits held 1\n"), std::string::npos) << list.output;

    const std::string existing = m_root + "/existing.txt";
    std::ofstream(existing) << "mine";
    const std::string kept = m_root + "/kept.txt";
    const struct {
        const char* what;
        std::string id;
        std::string file;
    } refused[] = {
        {"onto an existing file", held.id, existing},
        {"a commit the database does not hold", odb::Store::newCommitId(), kept},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.what);
        const RunResult r = run("vsettle", {"-d", "plant", "-setaside", c.id, c.file});
        EXPECT_EQ(r.exit, 1) << r.output;
        EXPECT_NE(r.output.find("vsettle: error: "), std::string::npos) << r.output;
        EXPECT_EQ(odb::Store::open(m_root, "plant")->intents().size(), 1u);
    }
    EXPECT_EQ(wintest::readBytes(existing), "mine");
    EXPECT_FALSE(std::filesystem::exists(kept));

    const RunResult aside = run("vsettle", {"-d", "plant", "-setaside", held.id, kept});
    ASSERT_EQ(aside.exit, 0) << aside.output;
    EXPECT_TRUE(odb::Store::open(m_root, "plant")->intents().empty());
    const std::string file = wintest::readBytes(kept);
    EXPECT_NE(file.find("commit " + held.id + "\n"), std::string::npos) << file;
    EXPECT_NE(file.find("deciding-database ../elsewhere\\x0aforged line\n"), std::string::npos) << file;
    EXPECT_NE(file.find("row " + odb::loidText(root) + " class tst_Root bytes "), std::string::npos) << file;
    EXPECT_EQ(std::filesystem::status(kept).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    EXPECT_NE(run("vsettle", {"-d", "plant"}).output.find("commits held 0\n"), std::string::npos);

    // The object it held is written again.
    open("plant");
    tst_Root* r = objectAt<tst_Root>(root);
    r->dirty();
    r->p4 = 99;
    EXPECT_EQ(errorOfThrow([&] { m_dom->commit(); }), 0);
}

TEST_F(ToolTest, StreamOutAndInMovesObjectsWithTheirLinks)
{
    fill("plant");
    const std::string file = m_root + "/plant export.db";  // a blank in the path
    const RunResult out = run("vstream", {"-o", "-d", "plant", "-n", "0", file});
    ASSERT_EQ(out.exit, 0) << out.output;
    EXPECT_NE(out.output.find("4 class instance streamed"), std::string::npos) << out.output;
    EXPECT_EQ(out.output.find(" error"), std::string::npos);

    make("plant2");
    make("other");
    fill("other");  // the target has objects of its own already: numbers must not meet
    const RunResult in = run("vstream", {"-i", "-d", "other", file});
    ASSERT_EQ(in.exit, 0) << in.output;
    EXPECT_NE(in.output.find("class instance streamed"), std::string::npos);

    const auto objects = stored("other");
    ASSERT_EQ(objects.at("tst_Root").size(), 4u);
    const uint16_t otherId = odb::Store::open(m_root, "other")->dbid();
    open("other");
    int checked = 0;
    for (odb::Loid l : objects.at("tst_Root")) {
        EXPECT_EQ(odb::loidDbid(l), otherId);
        tst_Root* r = objectAt<tst_Root>(l);
        if (r->p4 != 41)
            continue;
        // The imported copy of "first" and everything it links to.
        ++checked;
        EXPECT_STREQ(r->pName.text(), "first");
        ASSERT_EQ(r->pList.size(), 2u);
        tst_Derived* d = static_cast<tst_Derived*>(r->pList[0].get());
        EXPECT_EQ(d->pExtra, 7);
        EXPECT_EQ(r->pOther->p4, 42);
        EXPECT_EQ(r->pOther->pOther.get(), r);
        EXPECT_EQ(r->pList[1].get(), r->pOther.get());
        EXPECT_EQ(r->pNumbers.size(), 1u);
        EXPECT_EQ(odb::loidDbid(odb::fromUid(r->pOther.get_loid())), otherId);
    }
    EXPECT_EQ(checked, 2);  // one filled in place, one streamed in
    close();

    // A cut stream file is refused and nothing arrives.
    std::ifstream whole(file, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(whole)), {});
    std::ofstream(m_root + "/cut.db", std::ios::binary).write(bytes.data(), std::streamsize(bytes.size() - 9));
    const RunResult cut = run("vstream", {"-i", "-d", "plant2", m_root + "/cut.db"});
    EXPECT_EQ(cut.exit, 1);
    EXPECT_NE(cut.output.find(" error"), std::string::npos) << cut.output;
    EXPECT_EQ(odb::databaseStatistics("plant2", false).objects, 0u);
    EXPECT_TRUE(odb::Store::open(m_root, "plant2")->classes().empty());
}

TEST_F(ToolTest, CopyToolCopiesIntoACreatedDatabase)
{
    fill("plant");
    make("copy");
    const RunResult r = run("vcopydb", {"-nocreate", "plant", "copy"});
    ASSERT_EQ(r.exit, 0) << r.output;
    EXPECT_EQ(r.output.find(" error"), std::string::npos);
    EXPECT_EQ(odb::databaseStatistics("copy", false).objects, 4u);

    open("copy");
    const odb::Loid node = stored("copy").at("tst_Node").at(0);
    tst_Node* n = objectAt<tst_Node>(node);
    EXPECT_STREQ(n->pLabel.text(), "node");
    ASSERT_EQ(n->pChildren.size(), 1u);
    EXPECT_STREQ(n->pChildren(0)->pName.text(), "first");
    close();

    EXPECT_EQ(run("vcopydb", {"-nocreate", "plant", "plant"}).exit, 1);
    EXPECT_EQ(run("vcopydb", {"-nocreate", "plant", "nothere"}).exit, 1);
}

// The stream tool writes its file through a temporary file renamed over the
// target: only a regular file it may write is ever replaced. A device, a
// FIFO, a folder, a link to nothing or a write-protected file stays as it is
// (as root, "vstream -o ... /dev/null" would otherwise replace the machine's
// /dev/null).
TEST_F(ToolTest, StreamOutputReplacesOnlyRegularFilesItMayWrite)
{
    fill("plant");
    const std::string fifo = m_root + "/fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string folder = m_root + "/folder";
    ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
    const std::string dangling = m_root + "/dangling";
    ASSERT_EQ(::symlink((m_root + "/nothing/here").c_str(), dangling.c_str()), 0);
    const std::string toFifo = m_root + "/to-fifo";
    ASSERT_EQ(::symlink(fifo.c_str(), toFifo.c_str()), 0);
    const std::string locked = m_root + "/locked";
    std::ofstream(locked) << "keep";
    ASSERT_EQ(::chmod(locked.c_str(), 0), 0);
    std::vector<std::string> refused = {fifo, folder, dangling, toFifo, locked};
    // A device node of our own (the same device as /dev/null), where we may
    // make one.
    const std::string device = m_root + "/null";
    if (::mknod(device.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0)
        refused.push_back(device);

    auto typeOf = [](const std::string& path) {
        struct stat st {};
        return ::lstat(path.c_str(), &st) == 0 ? (st.st_mode & (S_IFMT | 07777)) : 0u;
    };
    for (const std::string& target : refused) {
        SCOPED_TRACE(target);
        const unsigned before = typeOf(target);
        const RunResult r = run("vstream", {"-o", "-d", "plant", target});
        EXPECT_EQ(r.exit, 1) << r.output;
        EXPECT_NE(r.output.find("vstream: error: the stream file " + target), std::string::npos) << r.output;
        EXPECT_NE(r.output.find("it is not replaced"), std::string::npos) << r.output;
        EXPECT_EQ(typeOf(target), before);
    }
    ::chmod(locked.c_str(), 0600);
    std::ifstream kept(locked);
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(kept)), {}), "keep");
    // No temporary file is left behind.
    for (const auto& e : std::filesystem::directory_iterator(m_root))
        EXPECT_EQ(e.path().filename().string().find(".partial-"), std::string::npos) << e.path();

    // A link to a regular file is written through: the link stays, the file
    // gets the stream and keeps its permission bits.
    const std::string file = m_root + "/export.db";
    std::ofstream(file) << "old";
    ASSERT_EQ(::chmod(file.c_str(), 0640), 0);
    const std::string link = m_root + "/export-link";
    ASSERT_EQ(::symlink(file.c_str(), link.c_str()), 0);
    const RunResult ok = run("vstream", {"-o", "-d", "plant", link});
    ASSERT_EQ(ok.exit, 0) << ok.output;
    EXPECT_EQ(typeOf(link) & S_IFMT, unsigned(S_IFLNK));
    EXPECT_EQ(typeOf(file), unsigned(S_IFREG | 0640));
    std::ifstream in(file, std::ios::binary);
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(in)), {}).substr(0, 8), "VKSTREAM");
}

// The readers take regular files only, and no more than a limit: a FIFO
// would block them for ever, a device like /dev/zero never ends.
TEST_F(ToolTest, ReadersRefuseSpecialAndOversizedFiles)
{
    const std::string fifo = m_root + "/fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string huge = m_root + "/huge.txt";
    {
        std::ofstream(huge) << "voskare schema 1\n";
        std::filesystem::resize_file(huge, (64u << 20) + 1);  // sparse: takes no room
    }
    const struct {
        const char* tool;
        std::vector<std::string> args;
        const char* says;
    } cases[] = {
        {"sch2db", {"-y", "-f", "-D", "plant", fifo}, "is a pipe"},
        {"sch2db", {"-y", "-f", "-D", "plant", "/dev/zero"}, "is a device"},
        {"sch2db", {"-y", "-f", "-D", "plant", m_root}, "is a folder"},
        {"sch2db", {"-y", "-f", "-D", "plant", huge}, "is larger than 67108864 bytes"},
        {"vstream", {"-i", "-d", "plant", fifo}, "is a pipe"},
        {"vstream", {"-i", "-d", "plant", "/dev/zero"}, "is a device"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.tool) + " " + c.args.back());
        const RunResult r = run(c.tool, c.args, 20000);
        EXPECT_EQ(r.exit, 1) << r.output;
        EXPECT_NE(r.output.find(c.says), std::string::npos) << r.output;
    }
    EXPECT_TRUE(odb::Store::open(m_root, "plant")->classes().empty());
}

// A stream file whose links lead to objects of another class than their
// attributes name (from a damaged database, or forged) is refused whole.
TEST_F(ToolTest, StreamInputChecksTheClassesOfLinkTargets)
{
    open("plant");
    tst_Root* root = newPersistent<tst_Root>();
    tst_Node* node = newPersistent<tst_Node>();
    tst_Derived* derived = newPersistent<tst_Derived>();
    root->pList.add(derived);  // a subclass object: fine
    root->pOther = Link<tst_Root>(PLink(node));
    const odb::Loid damaged = PLink(root).loid();
    m_dom->commit();
    close();
    const std::string file = m_root + "/damaged.db";
    ASSERT_EQ(run("vstream", {"-o", "-d", "plant", file}).exit, 0);
    make("target");
    const RunResult r = run("vstream", {"-i", "-d", "target", file});
    EXPECT_EQ(r.exit, 1) << r.output;
    EXPECT_NE(r.output.find("attribute tst_Root::pOther) to object"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("of class tst_Node, which is no tst_Root"), std::string::npos) << r.output;
    EXPECT_EQ(odb::databaseStatistics("target", false).objects, 0u);

    // Mended, the same objects come in.
    open("plant");
    tst_Root* mended = objectAt<tst_Root>(damaged);
    mended->dirty();
    mended->pOther = nullptr;
    m_dom->commit();
    close();
    ASSERT_EQ(run("vstream", {"-o", "-d", "plant", file}).exit, 0);
    const RunResult again = run("vstream", {"-i", "-d", "target", file});
    EXPECT_EQ(again.exit, 0) << again.output;
    EXPECT_EQ(odb::databaseStatistics("target", false).objects, 3u);
}

// "name@node" is served only when the node is this machine.
TEST_F(ToolTest, AnotherMachinesDatabaseIsNotServedByTheLocalOne)
{
    fill("plant");
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"dropinst", "-D", "plant@nosuchhost", "-y", "tst_Root"},
          std::vector<std::string>{"vstats", "-database", "plant@nosuchhost"},
          std::vector<std::string>{"vstream", "-o", "-d", "plant@192.0.2.7", m_root + "/out.db"},
          std::vector<std::string>{"vcopydb", "-nocreate", "plant", "copy@nosuchhost"}}) {
        SCOPED_TRACE(args[0] + " " + args[2]);
        const RunResult r = run(args[0], std::vector<std::string>(args.begin() + 1, args.end()));
        EXPECT_EQ(r.exit, 1) << r.output;
        EXPECT_NE(r.output.find("is not served here"), std::string::npos) << r.output;
    }
    EXPECT_EQ(odb::databaseStatistics("plant", false).objects, 4u);
    EXPECT_FALSE(std::filesystem::exists(m_root + "/out.db"));
    const RunResult local = run("dropinst", {"-D", "plant@localhost", "-y", "tst_Root"});
    EXPECT_EQ(local.exit, 0) << local.output;
    EXPECT_EQ(odb::databaseStatistics("plant", false).objects, 1u);
}

// Password files of the bench programs: random, private from the moment they
// exist (a loose umask changes nothing), never written over or through.
TEST(SecretFile, IsRandomPrivateAndNeverReplaced)
{
    std::string tmpl = (std::filesystem::temp_directory_path() / "odb_secret_XXXXXX").string();
    ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
    const std::string dir = tmpl;
    const mode_t old = ::umask(0);
    const bool madeA = tools::makeSecretFile(dir + "/a");
    const bool madeB = tools::makeSecretFile(dir + "/b");
    ::umask(old);
    ASSERT_TRUE(madeA);
    ASSERT_TRUE(madeB);
    auto text = [](const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), {});
    };
    struct stat st {};
    ASSERT_EQ(::stat((dir + "/a").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u);
    const std::string a = text(dir + "/a");
    ASSERT_EQ(a.size(), 25u);
    EXPECT_EQ(a.back(), '\n');
    EXPECT_NE(a, text(dir + "/b"));
    // An existing file, or a link, is left alone.
    EXPECT_FALSE(tools::makeSecretFile(dir + "/a"));
    EXPECT_EQ(text(dir + "/a"), a);
    ASSERT_EQ(::symlink((dir + "/elsewhere").c_str(), (dir + "/link").c_str()), 0);
    EXPECT_FALSE(tools::makeSecretFile(dir + "/link"));
    EXPECT_FALSE(std::filesystem::exists(dir + "/elsewhere"));
    std::filesystem::remove_all(dir);
}
