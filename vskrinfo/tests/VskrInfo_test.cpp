// The information program on Qt's screenless platform over a small demo
// database: the whole road (start dialog, main view, tree, object dialog,
// exit), also on a host whose name no name service knows, the start dialog
// cancelled or ended by a quit signal, and the program without a display.

#include "PClass.h"
#include "PLink.h"
#include "PQuery.h"
#include "VskrInfo_road.h"
#include "ow_Database.h"
#include "ow_User.h"
#include "ow_UserManager.h"
#include "ow_UserWalks.h"
#include "vc_Text.h"
#include "zel_LangInterface.h"
#include "zel_Project.h"
#include "zel_WorldObject.h"

#include "giu_GuiContext.h"
#include "ow_GlobalContext.h"
#include "vc_Collection.h"
#include "win_process.h"
#include "win_test_support.h"
#include "zel_TableModel.h"
#include "zel_TablePrint.h"
#include "zel_TableView.h"
#include "zel_UcTokenString.h"

#include <QTimer>

#include <fcntl.h>
#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace vskrinfo_offscreen_test {

using vskrinfo_test::InfoProgramTest;
using vskrinfo_test::RoadWalker;

TEST_F(InfoProgramTest, TheRoadFromTheStartDialogToAnObjectDialog)
{
    makeDemo(40);
    RoadWalker walker("offscreen");
    const int result = runOn("offscreen", walker);
    expectRoadWalked(walker.report, result);
    EXPECT_NE(walker.report.frameTitle.find(L"Kovel"), std::wstring::npos) << "the frame's title";
}

// A minimal installation: a host name that is in no hosts file and that no
// name server knows. The test runs itself again in a UTS namespace of its
// own (and a user namespace, so that no privilege is needed) whose host name
// is such a one, and there the program starts as main starts it, with the
// system's own host check: the start dialog must list the project at once,
// not after the name service gave up.
constexpr char kUnknownHost[] = "VSKR_TEST_UNKNOWN_HOST";
constexpr char kWalkedFile[] = "VSKR_TEST_WALKED_FILE";
constexpr int kNoNamespace = 77;

// Writes text into the file of /proc/self; only calls a forked child may make.
bool writeProcFile(const char* path, const char* text, std::size_t length)
{
    const int fd = ::open(path, O_WRONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool written = ::write(fd, text, length) == ssize_t(length);
    return ::close(fd) == 0 && written;
}

// In a forked child: a UTS namespace with the host name, through a user
// namespace of its own user (uid and gid mapped to themselves) unless the
// process may make one without; false when neither can be had.
bool enterHostNamespace(const std::string& host, const std::string& uidMap, const std::string& gidMap)
{
    if (::unshare(CLONE_NEWUSER | CLONE_NEWUTS) == 0) {
        if (!writeProcFile("/proc/self/setgroups", "deny", 4) ||
            !writeProcFile("/proc/self/uid_map", uidMap.data(), uidMap.size()) ||
            !writeProcFile("/proc/self/gid_map", gidMap.data(), gidMap.size()))
            return false;
    } else if (::unshare(CLONE_NEWUTS) != 0) {
        return false;
    }
    return ::sethostname(host.data(), host.size()) == 0;
}

TEST_F(InfoProgramTest, OnAHostNoNameServiceKnowsTheStartDialogListsTheProjectAtOnce)
{
    if (const char* host = std::getenv(kUnknownHost)) {
        // The run in the namespace.
        char name[256] = {};
        ASSERT_EQ(::gethostname(name, sizeof name - 1), 0);
        ASSERT_STREQ(name, host);
        gi_SelectStartObjectDialog::setHostProbe(nullptr);  // the system's, as main has it
        makeDemo(10);
        RoadWalker walker("unknown_host", std::chrono::seconds(10));
        const int result = runOn("offscreen", walker);
        expectRoadWalked(walker.report, result);
        if (const char* walked = std::getenv(kWalkedFile); walked != nullptr && !HasFailure())
            dbtest::writeBytes(walked, "walked\n");
        return;
    }
    // The host name: one no name service knows, within the limit of 64.
    const std::string host = "vskr-unknown-host-" + std::to_string(::getpid());
    const std::string walked = dir.file("walked");
    const std::string uidMap = std::to_string(::getuid()) + " " + std::to_string(::getuid()) + " 1\n";
    const std::string gidMap = std::to_string(::getgid()) + " " + std::to_string(::getgid()) + " 1\n";
    // Everything the child needs is made before the fork: after it, only
    // calls that are safe in the copy of a process with threads.
    std::vector<std::string> environment;
    for (char** at = environ; *at != nullptr; ++at) {
        const std::string entry = *at;
        // The whole child runs the one test, whatever shard the parent is.
        if (entry.rfind("GTEST_", 0) != 0 && entry.rfind(kUnknownHost, 0) != 0 && entry.rfind(kWalkedFile, 0) != 0)
            environment.push_back(entry);
    }
    environment.push_back(std::string(kUnknownHost) + "=" + host);
    environment.push_back(std::string(kWalkedFile) + "=" + walked);
    std::vector<char*> envp;
    for (std::string& entry : environment)
        envp.push_back(entry.data());
    envp.push_back(nullptr);
    std::string program = "/proc/self/exe";
    std::string filter = "--gtest_filter=InfoProgramTest.OnAHostNoNameServiceKnowsTheStartDialogListsTheProjectAtOnce";
    char* argv[] = {program.data(), filter.data(), nullptr};

    std::fflush(nullptr);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (!enterHostNamespace(host, uidMap, gidMap))
            ::_exit(kNoNamespace);
        ::execve(argv[0], argv, envp.data());
        ::_exit(127);
    }
    // Bounded: a child that hangs is killed, and the test fails.
    int status = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(90);
    pid_t ended = 0;
    while ((ended = ::waitpid(child, &status, WNOHANG)) == 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    if (ended == 0) {
        ::kill(child, SIGKILL);
        ::waitpid(child, &status, 0);
        FAIL() << "the road on the unknown host did not end within 90 s";
    }
    ASSERT_EQ(ended, child);
    ASSERT_TRUE(WIFEXITED(status)) << "the run in the namespace ended by signal " << WTERMSIG(status);
    if (WEXITSTATUS(status) == kNoNamespace)
        GTEST_SKIP() << "no UTS namespace to be had here (unprivileged user namespaces are off, and the test is "
                        "not run as root): the host name cannot be set for the test";
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the run in the namespace failed (its output is above)";
    EXPECT_EQ(dbtest::readBytes(walked), "walked\n") << "the run in the namespace walked the road";
}

// The demo without its user: the account the program runs under is no user
// of the system database, so OK on the project is refused with a message
// and the dialog stays for another choice (here: Cancel).
TEST_F(InfoProgramTest, AnAccountThatIsNoUserIsToldItIsNoMemberOfTheProject)
{
    makeDemo(10, /*member=*/false);
    RoadWalker walker("refused");
    const int result = runOn("offscreen", walker);
    SCOPED_TRACE(InfoProgramTest::traceOf(walker.report));
    EXPECT_EQ(result, 0);
    EXPECT_FALSE(walker.report.late);
    EXPECT_TRUE(walker.report.projectPicked);
    EXPECT_EQ(walker.report.refusal, L"You are not a member of this project.");
    EXPECT_TRUE(walker.report.dialogStayed);
    EXPECT_FALSE(walker.report.mainViewShown);
}

// The demo's user holds a role in the project, and the network's role of
// that name knows no rights for the project's state: opening the project
// tells the user so in a box (the user then reads only), and the main view
// opens on the project all the same.
TEST_F(InfoProgramTest, ARoleWithoutRightsForTheProjectsStateIsToldInABoxAtTheOpening)
{
    makeDemo(10);
    db->openSession();
    const vc_String system = db->systemDbName();
    ASSERT_TRUE(db->connectDatabase(system));
    ASSERT_TRUE(db->setDefaultDatabase(system));
    zel_WorldObject* directory =
        db->userManagerObject() != nullptr ? db->userManagerObject() : db->findUserManagerObject();
    ASSERT_NE(directory, nullptr);
    const vc_String account = ow_OsAccount::current().processAccountName();
    ow_User* user = nullptr;
    for (zel_PropertyObject* object : owusr::subObjects(directory, nullptr))
        if (auto* candidate = dynamic_cast<ow_User*>(object);
            candidate != nullptr && vc_upper(vc_String(candidate->name().asWChar())) == vc_upper(account))
            user = candidate;
    ASSERT_NE(user, nullptr);
    const vc_String uid = user->uid();
    const zel_UcString name = user->name();
    // The role holds the user, and rights for the state "A" only.
    auto* role = new (PClassObject<zel_WorldObject>::Pointer()) zel_WorldObject();
    role->setType("VCS-ROLE");
    role->setName(zel_UcString(L"Reviewer"));
    role->addSubObject(user, ow_LinkKind::STRUCTURE);
    auto* stateA = new (PClassObject<zel_WorldObject>::Pointer()) zel_WorldObject();
    stateA->setType("VCS-PSTA");
    stateA->setName(zel_UcString(L"A"));
    role->addSubObject(stateA, ow_LinkKind::STRUCTURE);
    directory->addSubObject(role, ow_LinkKind::STRUCTURE);
    db->commit();
    ASSERT_TRUE(db->disconnectDatabase(system));

    const vc_String demo(L"demo.prj");
    ASSERT_TRUE(db->connectDatabase(demo));
    ASSERT_TRUE(db->setDefaultDatabase(demo));
    PLinkVstr projects = PClassObject<zel_Project>::Pointer()->select(demo.asChar(), 1, PPredicate());
    ASSERT_EQ(projects.size(), 1u);
    auto* project = static_cast<zel_Project*>(projects[0].get());
    project->setPropertyText(vc_String(L"P_prjstate"), vc_String(L"B"), false);
    auto* roleLink = new (PClassObject<zel_WorldObject>::Pointer()) zel_WorldObject();
    roleLink->setType("VCS-RLNK");
    roleLink->setName(zel_UcString(L"Reviewer"));
    auto* member = new (PClassObject<zel_WorldObject>::Pointer()) zel_WorldObject();
    member->setType("VCS-ULNK");
    member->setName(name);
    member->setPropertyText(vc_String(L"P_uid"), uid, false);
    roleLink->addSubObject(member, ow_LinkKind::STRUCTURE);
    project->addSubObject(roleLink, ow_LinkKind::STRUCTURE);
    db->commit();
    ASSERT_TRUE(db->disconnectDatabase(demo));
    db->closeSession(true);

    RoadWalker walker("role_without_state");
    const int result = runOn("offscreen", walker);
    SCOPED_TRACE(InfoProgramTest::traceOf(walker.report));
    EXPECT_EQ(result, 0);
    EXPECT_FALSE(walker.report.late);
    EXPECT_EQ(walker.report.refusal, zel_LangInterface::langStr(vc_String(L"INFO_PRJSTATE_NOTIN_ROLE")).wstr());
    EXPECT_EQ(walker.report.refusal, L"The project state may not be changed with your role.");
    EXPECT_TRUE(walker.report.mainViewShown);
    // Nothing of the role's read-only rights stays for the tests after this one.
    ow_UserManager::instance()->restoreDefaultRights();
}

// Ends the start dialog once it shows, by its cancel button or by a quit
// signal to the process; notes whether a main view came.
struct StartDialogEnding {
    bool bySignal = false;
    bool dialogShown = false;
    bool mainViewShown = false;

    vskrinfo::Observer observer()
    {
        vskrinfo::Observer watch;
        watch.started = [this] {
            auto* timer = new QTimer(qApp);
            QObject::connect(timer, &QTimer::timeout, [this, timer] {
                auto* dialog = dynamic_cast<gi_SelectStartObjectDialog*>(VNotifier::instance().modalTop());
                if (dialog == nullptr || vskrinfo_test::widgetOf(dialog->loadedDialog()) == nullptr)
                    return;
                dialogShown = true;
                timer->stop();
                if (bySignal)
                    std::raise(SIGTERM);
                else
                    ui::Core::instance().click(dialog->cancelButton()->handle());
            });
            timer->start(30);
        };
        watch.mainViewShown = [this](zel_VoskareView&) {
            mainViewShown = true;
            vskrinfo::requestQuit();
        };
        return watch;
    }
};

TEST_F(InfoProgramTest, TheStartDialogEndedByCancelOrAQuitSignalEndsTheProgram)
{
    makeDemo(10);
    for (const bool bySignal : {false, true}) {
        SCOPED_TRACE(bySignal ? "SIGTERM" : "Cancel");
        StartDialogEnding ending;
        ending.bySignal = bySignal;
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
        int argc = 1;
        char name[] = "vskr_info";
        char* argv[] = {name, nullptr};
        const int result = vskrinfo::runProgram(argc, argv, ending.observer());
        ui::Core::instance().reset();
        EXPECT_EQ(result, 0);
        EXPECT_TRUE(ending.dialogShown);
        EXPECT_FALSE(ending.mainViewShown);
    }
    // The program's own handlers are gone again: SIGTERM is the default's.
    struct sigaction now = {};
    ASSERT_EQ(::sigaction(SIGTERM, nullptr, &now), 0);
    EXPECT_EQ(now.sa_handler, SIG_DFL);
}

// The start-up reads the installation's tree formats; an installation
// without any offers the program's own two trees. The program ends at the
// start dialog.
TEST_F(InfoProgramTest, TheStartUpReadsTheInstallationsTreeDefinitions)
{
    makeDemo(5);
    const std::string config = dir.file("cfg");
    std::filesystem::create_directories(config);
    const struct {
        const char* what;
        const char* format;  // null: no tree-format file
        std::vector<std::wstring> names;
    } cases[] = {
        {"installed", "Plant structure\nSTRUCTURE,COMPOSITE\nProject\n\n\n", {L"Plant structure"}},
        {"none installed", nullptr, {L"TREE_STRUCTURE", L"TREE_CONNECTED"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove(config + "/plant.tdf");
        if (c.format != nullptr)
            wintest::writeBytes(config + "/plant.tdf", c.format);
        rewriteIni("CONFIG_PATH=" + config + "\nGLOBAL_CFG_PATH=" + config + "\n");
        giu_GuiContext::instance().clearTreeDefinitions();
        std::vector<std::wstring> names;
        bool managed = false;
        bool linkTable = false;
        vskrinfo::Observer watch;
        watch.started = [&] {
            const vc_Collection<zel_UcTokenString>& definitions = giu_GuiContext::instance().treeDefinitions();
            for (std::uint32_t i = 0; i < definitions.count(); ++i)
                names.push_back(definitions.at(i)->word(0).asWChar());
            managed = ow_GlobalContext::instance().objectManager() != nullptr;
            linkTable = ow_GlobalContext::instance().linkDependencies() != nullptr;
            vskrinfo::requestQuit();
        };
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
        int argc = 1;
        char name[] = "vskr_info";
        char* argv[] = {name, nullptr};
        EXPECT_EQ(vskrinfo::runProgram(argc, argv, watch), 0);
        ui::Core::instance().reset();
        EXPECT_EQ(names, c.names);
        // The object manager is registered when a window needs it, not at
        // start: then there is no link table either, also none left by an
        // earlier run of the program in this process.
        EXPECT_EQ(linkTable, managed);
    }
}

// The program and the demo's filing tool started as programs: a job that
// fails ends with a failure (the INI file names no usable definition
// database, the database does not exist), so that scripts/run-info stops
// there instead of going on; the filing of the demo ends with success.
TEST_F(InfoProgramTest, AProgramWhoseJobFailsEndsWithAFailure)
{
    makeDemo(10);
    const std::string good = "DEF_DB=plant\nART_DB=parts\nSYS_DB=net\n";
    const std::string empty = "DEF_DB=\nART_DB=\nSYS_DB=\n";
    const std::string missing = "DEF_DB=nowhere\nART_DB=parts\nSYS_DB=net\n";
    const struct {
        const char* job;
        const char* program;
        std::vector<std::string> args;
        std::string names;  // the INI file's database names
        int status;
        const char* said;
    } cases[] = {
        {"infodemo: the demo filed", VSKR_INFODEMO, {"demo.prj"}, good, 0, "filed 0 project(s)"},
        {"infodemo: empty database names", VSKR_INFODEMO, {"demo.prj"}, empty, 1, "is not a database name"},
        {"infodemo: no such database", VSKR_INFODEMO, {"nosuch.prj"}, good, 1, "cannot file the projects"},
        {"info: empty database names", VSKR_INFO, {}, empty, 1, "is not a database name"},
        {"info: no definition database", VSKR_INFO, {}, missing, 1, "nowhere.def"},
    };
    const std::string ini = dir.file("case.ini");
    const wintest::ScopedEnv caseIni{"VOSKARE_INI", ini};
    const wintest::ScopedEnv platform{"QT_QPA_PLATFORM", std::string("offscreen")};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.job);
        dbtest::writeBytes(ini, "[GLOBAL]\nPRJ_PATH=" + dir.file("prj") + "\n" + c.names);
        std::vector<std::wstring> argv{vc_String(c.program).wstr()};
        for (const std::string& arg : c.args)
            argv.push_back(vc_String(arg.c_str()).wstr());
        win::ProcessOptions options;
        options.captureOutput = true;
        options.captureErrors = true;
        win::Process program;
        ASSERT_TRUE(program.Start(argv, options)) << program.StartError();
        if (!program.Wait(60000)) {
            ADD_FAILURE() << "the program did not end";
            program.Kill();
            program.Wait(10000);
        }
        EXPECT_EQ(program.ExitCode(), c.status) << program.Output();
        EXPECT_NE(program.Output().find(c.said), std::string::npos) << program.Output();
    }
}

// The program itself, started without any display: it says so and ends
// with exit code 2 before it starts anything.
TEST(InfoProgramWithoutDisplay, SaysSoAndEndsWithExitCode2)
{
    const std::string command =
        std::string("env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM ") + VSKR_INFO + " 2>&1";
    FILE* out = ::popen(command.c_str(), "r");
    ASSERT_NE(out, nullptr);
    std::string text;
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, out) != nullptr)
        text += buffer;
    const int status = ::pclose(out);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 2);
    EXPECT_EQ(text, vskrinfo::noDisplayMessage() + "\n");
    EXPECT_NE(text.find("no display"), std::string::npos);
}

// Print on the tree window's table, in the running program: the printer its
// start-up installs opens the print dialog, which writes the shown table
// as a PDF file (read back with Ghostscript) and says so in a box.
class TablePrintWalk {
public:
    explicit TablePrintWalk(std::string file) : m_file(std::move(file)) {}
    bool step(zel_MdiTreeDialog& window)
    {
        zel_TableView* table = window.tableView();
        switch (m_state) {
        case 0:
            if (table == nullptr || table->tableModel() == nullptr)
                return ++m_waited < 100;
            installed = dynamic_cast<zel_TablePrintService*>(zel_TableView::tablePrinter()) != nullptr;
            for (int c = 0; c < table->tableModel()->columnCount(); ++c) {
                shown.push_back(table->tableModel()->columnTitle(c).asWChar());
                if (table->rowCount() > 0)
                    shown.push_back(table->tableModel()->cellText(0, c).asWChar());
            }
            ++m_state;
            // The menu's command, after this step: it runs the dialog modally.
            QTimer::singleShot(0, [table] { table->onPrint(); });
            return true;
        case 1: {
            auto* dialog = dynamic_cast<zel_InfoObject*>(VNotifier::instance().modalTop());
            if (dialog == nullptr || dialog->findControl(vc_String(L"printers")) == nullptr ||
                vskrinfo_test::widgetOf(dialog->loadedDialog()) == nullptr)
                return ++m_waited < 300;
            dialogShown = true;
            if (auto* file = kit_cast<VEditLine>(dialog->findControl(vc_String(L"pdffile"))))
                file->setText(std::wstring(m_file.begin(), m_file.end()));
            ++m_state;
            ui::Core::instance().click(dialog->findControl(vc_String(L"okbutton"))->handle());
            return true;
        }
        default:
            if (QMessageBox* box = vskrinfo_test::openQuestion()) {
                told = box->text().toStdString();
                box->accept();
                return false;
            }
            return ++m_waited < 300;
        }
    }
    bool installed = false;
    bool dialogShown = false;
    std::vector<std::wstring> shown;
    std::string told;

private:
    std::string m_file;
    int m_state = 0;
    int m_waited = 0;
};

TEST_F(InfoProgramTest, PrintOnATableWritesTheShownTableThroughTheInstalledPrinter)
{
    makeDemo(8);
    const wintest::TempDir out;
    const std::string file = out.file("table.pdf");
    RoadWalker walker("print");
    TablePrintWalk walk(file);
    walker.afterPick = [&walk](zel_VoskareView&, zel_MdiTreeDialog& window) { return walk.step(window); };
    const int result = runOn("offscreen", walker);
    SCOPED_TRACE(traceOf(walker.report));
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(walk.installed) << "the start-up installs the print dialog's printer";
    EXPECT_EQ(zel_TableView::tablePrinter(), nullptr) << "and takes it away with the main view";
    EXPECT_TRUE(walk.dialogShown);
    // The message box shows a path of 64 characters or more as its first 30
    // characters, "..." and its last 30, as it shows every long text argument.
    const std::string shownFile = file.size() >= 64 ? file.substr(0, 30) + "..." + file.substr(file.size() - 30) : file;
    EXPECT_EQ(walk.told, "The table was printed to the file " + shownFile + ".");
    const std::string bytes = wintest::readBytes(file);
    ASSERT_EQ(bytes.substr(0, 5), "%PDF-");
    win::Process gs;
    win::ProcessOptions options;
    options.captureOutput = true;
    ASSERT_TRUE(gs.Start({L"gs", L"-q", L"-dNOPAUSE", L"-dBATCH", L"-dSAFER", L"-sDEVICE=txtwrite", L"-sOutputFile=-",
                          std::wstring(file.begin(), file.end())},
                         options));
    ASSERT_TRUE(gs.Wait(20000));
    std::string text;
    for (char c : gs.Output())
        if (c != ' ' && c != '\t' && c != '\n')
            text += c;
    ASSERT_FALSE(walk.shown.empty());
    for (const std::wstring& cell : walk.shown) {
        std::string packed;
        for (wchar_t c : cell)
            if (c != L' ' && c < 0x80)
                packed += static_cast<char>(c);
        EXPECT_NE(text.find(packed), std::string::npos) << packed << " in " << text;
    }
}

}  // namespace vskrinfo_offscreen_test
