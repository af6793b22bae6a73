// The check-out run on two real databases, tick by tick: the worker in this
// thread, an outside worker program that talks through the message and
// status files, and runs that fail or die, whose count-down takes the
// session and the marks back.

#include "checkout_world.h"

#include "gi_CheckOut.h"
#include "gi_CheckOut_run.h"
#include "kit.h"
#include "ow_CheckPrjManager.h"
#include "ow_KernelState.h"
#include "ow_OutSession.h"
#include "vc_Environment.h"
#include "win_path.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace checkout_run_test_cpp {

using cotest::CheckOutRunWorld;
using cotest::kServerProjectDb;
using cotest::kWorkDb;
namespace opt = gi_CheckOutOption;

class CheckoutRunTest : public CheckOutRunWorld {
protected:
    void SetUp() override
    {
        CheckOutRunWorld::SetUp();
        stampablePlant();
        dialog.loadDialog(vc_String(L"igendlgf.vrf"), vc_String(L"CheckOut"));
        ASSERT_NE(dialog.findControl(vc_String(L"protocol")), nullptr);
        if (auto* box = dynamic_cast<VCheckBox*>(dialog.findControl(vc_String(L"lockobj"))))
            box->setChecked(true);
        dialog.options = opt::MajorObjects | opt::LockObjects | opt::Connections;
        dialog.objects.append(pump);
        dialog.clientDbName = vc_String(kWorkDb);
    }

    // Ticks until the run ends (at most limit ticks); before the tick of
    // step 6, outside chooses the worker program.
    int runTicks(bool outside = false, int limit = 200)
    {
        int ticks = 0;
        dialog.onStart();
        while (dialog.stepCounter != 0 && ticks < limit) {
            if (outside && dialog.stepCounter == 6 && !dialog.abortRequested)
                dialog.useExternalWorker = true;
            dialog.onTick();
            ++ticks;
        }
        return ticks;
    }
    std::wstring protocol() { return dialog.protocol().wstr(); }
    bool says(const wchar_t* key)
    {
        return protocol().find(zel_LangInterface::langStr(vc_String(key)).wstr()) != std::wstring::npos;
    }
    ow_CheckPrjManager* manager() { return project->getCheckPrjManager(); }

    // A worker program written by the test: its arguments go into a file,
    // then it runs the body with the message and status files of the run.
    void workerProgram(const std::string& body)
    {
        const std::string path = dir.file("fake_checkout");
        argsFile = dir.file("fake_checkout.args");
        dbtest::writeBytes(path, "#!/bin/sh\n"
                                 "printf '%s\\n' \"$@\" > '" +
                                     argsFile +
                                     "'\n"
                                     // The parameter file's lines end in CR LF.
                                     "msg=$(sed -n 's/^MSG_FILE=//p' \"$1\" | tr -d '\\r')\n"
                                     "status=$(sed -n 's/^STATUS_FILE=//p' \"$1\" | tr -d '\\r')\n" +
                                     body);
        ::chmod(path.c_str(), 0700);
        program = std::make_unique<wintest::ScopedEnv>("CHECKOUT_PROGRAM", path);
    }

    gi_CheckOut dialog;
    std::unique_ptr<wintest::ScopedEnv> program;
    std::string argsFile;
};

TEST_F(CheckoutRunTest, TheWorkerInThisThreadBuildsTheWorkCopyAndTheRunStampsTheObjects)
{
    runTicks();
    EXPECT_EQ(dialog.stepCounter, 0);
    EXPECT_FALSE(dialog.abortRequested) << vc_String(protocol()).asAsciiChar();
    EXPECT_TRUE(says(L"CHECK_END_EXT"));
    EXPECT_TRUE(says(L"CHECK_END_TIME"));

    // The out session holds the objects, which are marked and stamped with its time.
    ASSERT_EQ(manager()->sourceSessionCount(), 1u);
    ow_OutSession* session = manager()->sourceSessionAt(0);
    EXPECT_TRUE(session->containsCheckObject(pump));
    EXPECT_TRUE(pump->hasCheckOutMark());
    zel_String created;
    session->getCreationDateTimeText(created);
    EXPECT_EQ(pump->getPropertyValue(L"CHECKOUT_TIME").wstr(), vc_String(created.asChar()).wstr());

    // The work copy holds the copies; the exit value names its project.
    if (!db->isConnected(vc_String(kWorkDb))) {
        ASSERT_TRUE(db->connectDatabase(vc_String(kWorkDb)));
    }
    std::vector<zel_Project*> projects = allIn<zel_Project>(kWorkDb);
    ASSERT_EQ(projects.size(), 1u);
    EXPECT_EQ(dialog.exitValue.wstr(), vc_String(db->loidText(projects[0]).asChar()).wstr());
    bool copied = false;
    for (zel_WorldObject* object : allIn<zel_WorldObject>(kWorkDb))
        copied = copied || object->loidWords() == pump->getloid();
    EXPECT_TRUE(copied);
}

// The worker takes the server's database only when this client registered
// there alone: the flag the registration left decides, not a look at who has
// it open now. A server database this client holds no registration in (no
// client record is there now) stops the run at the server's line: nothing is
// copied, and the session and the marks go back.
TEST_F(CheckoutRunTest, AServerDatabaseNotRegisteredAloneStopsTheWorker)
{
    const vc_String server(kServerProjectDb);
    ASSERT_TRUE(db->isShared(server));
    db->unregisterClient(server, false);
    db->commit();
    ASSERT_FALSE(db->isShared(server));
    runTicks();
    db->registerClient(server);
    EXPECT_EQ(dialog.stepCounter, 0);
    EXPECT_TRUE(dialog.abortRequested);
    const std::wstring text = protocol();
    const std::wstring refused = zel_LangInterface::langStr(vc_String(L"CHECKEXT_SERVER")).wstr() +
                                 db->projectDbName().wstr() +
                                 zel_LangInterface::langStr(vc_String(L"CHECKEXT_CONNECT_CANNOTLOCK")).wstr();
    EXPECT_NE(text.find(refused), std::wstring::npos) << vc_String(text).asAsciiChar();
    EXPECT_NE(text.find(zel_LangInterface::langStr(vc_String(L"CHECKEXT_CONNECT")).wstr()), std::wstring::npos)
        << "the work copy's database was taken first";
    EXPECT_FALSE(says(L"CHECK_END_EXT"));
    EXPECT_EQ(manager()->sourceSessionCount(), 0u);
    EXPECT_FALSE(pump->hasCheckOutMark());
    if (!db->isConnected(vc_String(kWorkDb))) {
        ASSERT_TRUE(db->connectDatabase(vc_String(kWorkDb)));
    }
    EXPECT_TRUE(allIn<zel_WorldObject>(kWorkDb).empty());
}

// A document checked out before into the same work copy and checked out
// again for editing leaves the older session for the new one; what the
// older session holds besides stays with it.
TEST_F(CheckoutRunTest, ADocumentCheckedOutAgainLeavesItsOlderSession)
{
    auto* doc = document<ow_Document>("ZEL-DOCU", L"DOC-A", pump);
    doc->setPropertyText(vc_String(L"DOC_HASNOFILE"), vc_String(L"1"), false);
    zel_WorldObject* other = named("ZEL-PUMP", L"P-9");
    ow_OutSession* earlier =
        manager()->createOutSession(zel_String("earlier"), zel_UcString(L"tester"), zel_String(kWorkDb));
    ASSERT_NE(earlier, nullptr);
    earlier->addCheckObject(doc);
    earlier->addCheckObject(other);
    db->commit();
    for (const wchar_t* name : {L"subobj", L"docuedit"})
        if (auto* box = dynamic_cast<VCheckBox*>(dialog.findControl(vc_String(name))))
            box->setChecked(true);
    runTicks();
    ASSERT_EQ(dialog.stepCounter, 0);
    ASSERT_FALSE(dialog.abortRequested) << vc_String(protocol()).asAsciiChar();
    ASSERT_EQ(names(dialog.recheckObjects()), std::set<std::string>{"DOC-A"});
    ASSERT_EQ(manager()->sourceSessionCount(), 2u);
    ow_OutSession* fresh = manager()->sourceSessionAt(1);
    ASSERT_NE(fresh, earlier);
    EXPECT_TRUE(fresh->containsCheckObject(doc));
    EXPECT_FALSE(earlier->containsCheckObject(doc));
    EXPECT_TRUE(earlier->containsCheckObject(other));
}

// With the work-copy details on, the worker in this thread writes its time-stamped lines through the dialog:
// each on a row of its own, the language text, a blank, the 24 characters of the stamp and CR LF.
TEST_F(CheckoutRunTest, TheWorkersStampedLinesReachTheDialogsProtocol)
{
    wintest::ScopedEnv details("WORKCOPY_DETAILS", "ON");
    runTicks();
    ASSERT_EQ(dialog.stepCounter, 0);
    ASSERT_FALSE(dialog.abortRequested) << vc_String(protocol()).asAsciiChar();
    const std::wstring text = protocol();
    for (const wchar_t* key : {L"CHECKEXT_UPDDATEPROPDEFS", L"CHECKEXT_CHECKDOCSANDDRAWINGS"}) {
        const std::wstring row = L"\r\n" + zel_LangInterface::langStr(vc_String(key)).wstr() + L" ";
        const auto at = text.find(row);
        ASSERT_NE(at, std::wstring::npos) << vc_String(key).asAsciiChar();
        EXPECT_EQ(text.substr(at + row.size() + 24, 4), L"\r\n\r\n") << "the stamp, CR LF, then the next row";
    }
}

// The objects the run was started for carry the check-run mark from the first step until the run has stamped
// them; the objects the selection adds (the motor) never do.
TEST_F(CheckoutRunTest, TheObjectsOfTheRunCarryTheCheckRunMarkWhileItWorks)
{
    EXPECT_FALSE(pump->isActiveCheckOut());
    dialog.onStart();
    std::vector<int> markedAt;
    for (int ticks = 0; dialog.stepCounter != 0 && ticks < 200; ++ticks) {
        dialog.onTick();
        if (pump->isActiveCheckOut())
            markedAt.push_back(dialog.stepCounter);
        EXPECT_FALSE(motor->isActiveCheckOut());
    }
    EXPECT_FALSE(dialog.abortRequested) << vc_String(protocol()).asAsciiChar();
    // Marked after step 1 and through the worker's step, no longer once step 7 has ended.
    EXPECT_EQ(markedAt, (std::vector<int>{2, 3, 4, 5, 6, 7}));
    EXPECT_FALSE(pump->isActiveCheckOut());
    EXPECT_TRUE(pump->hasCheckOutMark());
}

TEST_F(CheckoutRunTest, AnOutsideWorkerProgramTalksThroughTheMessageAndStatusFiles)
{
    // The program is told the default domain, whichever domain this session works in.
    const vc_String section = vc_Environment::actualSection();
    vc_Environment::setEnvSection(vc_String(L"PLANT2"));
    const std::string domainFile = dir.file("fake_checkout.domain");
    workerProgram("sed -n 's/^CLIENT_DOMAIN=//p' \"$1\" | tr -d '\\r' > '" + domainFile +
                  "'\n"
                  "printf 'copying' > \"$msg\"\n"
                  // The dialog takes the message; then the exit line.
                  "n=0; while [ -e \"$msg\" ] && [ $n -lt 100 ]; do sleep 0.05; n=$((n+1)); done\n"
                  "printf 'EXIT 1.2.3 4.5.6' 1<> \"$status\"\n");
    runTicks(true);
    EXPECT_FALSE(dialog.abortRequested) << vc_String(protocol()).asAsciiChar();
    EXPECT_NE(protocol().find(L"\r\ncopying"), std::wstring::npos);
    EXPECT_EQ(dialog.exitValue.wstr(), L"4.5.6");
    EXPECT_TRUE(says(L"CHECK_END_EXT"));
    // The program got the parameter file as its one argument, which names the run's files.
    std::ifstream args(argsFile);
    std::string first, rest;
    std::getline(args, first);
    EXPECT_FALSE(std::getline(args, rest));
    EXPECT_NE(first.find("CHECK_PARAM"), std::string::npos);
    EXPECT_EQ(manager()->sourceSessionCount(), 1u);
    vc_Environment::setEnvSection(section);
    std::ifstream domain(domainFile);
    std::string told;
    std::getline(domain, told);
    EXPECT_EQ(told, "DEFAULT");
}

TEST_F(CheckoutRunTest, ARunThatDiesOrFailsTakesItsSessionAndMarksBack)
{
    struct Case {
        const char* what;
        const char* program;  // the worker's body; null: no program to start
        const wchar_t* key;
    };
    const Case cases[] = {
        {"the worker dies without an exit line", "exit 3\n", L"ABORT_CHECK"},
        {"the worker program cannot be started", nullptr, L"CHECK_OBJ_FAILED_START"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.program)
            workerProgram(c.program);
        else
            program = std::make_unique<wintest::ScopedEnv>("CHECKOUT_PROGRAM", dir.file("no_such_program"));
        dialog.protocolText = vc_String();
        runTicks(true);
        EXPECT_EQ(dialog.stepCounter, 0);
        EXPECT_TRUE(dialog.abortRequested);
        EXPECT_TRUE(says(c.key));
        EXPECT_TRUE(says(L"CHECK_DELETE_SESS"));
        EXPECT_EQ(manager()->sourceSessionCount(), 0u);
        EXPECT_EQ(dialog.outSession, nullptr);
        EXPECT_FALSE(pump->hasCheckOutMark());
        EXPECT_FALSE(motor->hasCheckOutMark());
    }
}

// A run that fails gives the documents it locked their files' write right
// back: a project's document, whose stored path is built with "\\", included.
TEST_F(CheckoutRunTest, ARunThatFailsGivesTheFilesOfItsLockedDocumentsTheirWriteRightBack)
{
    auto* letter = document<ow_Document>("ZEL-DOCU", L"DOC-9", pump);
    letter->setFileName(zel_UcString(L"letter.txt"));
    zel_UcString stored;
    letter->getFilePath(stored);
    const std::wstring path = stored.asWChar();
    ASSERT_NE(path.find(L'\\'), std::wstring::npos) << "the fixture's path is a project's";
    const std::string file = win::ToOsPath(path);
    std::filesystem::create_directories(std::filesystem::path(file).parent_path());
    dbtest::writeBytes(file, "x");
    ::chmod(file.c_str(), 0444);
    db->commit();
    program = std::make_unique<wintest::ScopedEnv>("CHECKOUT_PROGRAM", dir.file("no_such_program"));
    dialog.onStart();
    for (int ticks = 0; dialog.stepCounter != 3 && ticks < 20; ++ticks)
        dialog.onTick();
    ASSERT_EQ(dialog.stepCounter, 3);
    // Locked with the run's objects, as a document for editing is.
    dialog.lockSet.insert(letter);
    for (int ticks = 0; dialog.stepCounter != 0 && ticks < 200; ++ticks) {
        if (dialog.stepCounter == 6 && !dialog.abortRequested)
            dialog.useExternalWorker = true;
        dialog.onTick();
    }
    EXPECT_TRUE(dialog.abortRequested);
    EXPECT_FALSE(letter->hasCheckOutMark());
    struct stat info {};
    ASSERT_EQ(::stat(file.c_str(), &info), 0);
    EXPECT_NE(info.st_mode & S_IWUSR, 0u);
}

TEST_F(CheckoutRunTest, AnAbortCountsDownWithoutPollingAgain)
{
    workerProgram("sleep 3\n");
    dialog.onStart();
    while (dialog.stepCounter != 7) {
        if (dialog.stepCounter == 6)
            dialog.useExternalWorker = true;
        dialog.onTick();
    }
    ASSERT_TRUE(dialog.workerProcessRunning());
    EXPECT_TRUE(pump->isActiveCheckOut());
    dialog.onAbort();
    EXPECT_FALSE(std::ifstream(dialog.statusFile.asAsciiChar()).good());
    int ticks = 0;
    while (dialog.stepCounter != 0 && ticks < 20) {
        dialog.onTick();
        ++ticks;
    }
    // Seven steps back, one per tick.
    EXPECT_EQ(ticks, 7);
    const std::wstring text = protocol();
    const std::wstring abort = zel_LangInterface::langStr(vc_String(L"ABORT_CHECK")).wstr();
    EXPECT_EQ(text.find(abort), text.rfind(abort));
    EXPECT_EQ(manager()->sourceSessionCount(), 0u);
    EXPECT_FALSE(pump->hasCheckOutMark());
    EXPECT_FALSE(pump->isActiveCheckOut()) << "the count-down takes the check-run mark back at step 1";
}

TEST_F(CheckoutRunTest, TheServerProbeDecidesWhetherItsDatabasesAreAsked)
{
    struct FakeProbe : gi_HostProbe {
        bool answer = false;
        std::vector<std::string> asked;
        bool reachable(const vc_String& host, int) override
        {
            asked.push_back(host.asAsciiChar());
            return answer;
        }
    } probe;
    gi_HostProbe* previous = gi_HostProbe::setCurrent(&probe);
    wintest::ScopedEnv server("CHECKOUT_SERVER", "far-host");
    dialog.serverIsRemote = true;
    dialog.clientDbName = vc_String(L"elsewhere.prj");
    dialog.useExternalWorker = true;
    dialog.chooseWorker();
    EXPECT_FALSE(dialog.useExternalWorker);
    EXPECT_EQ(probe.asked, std::vector<std::string>{"far-host"});
    gi_HostProbe::setCurrent(previous);
}

// A step of the run holds the kernel state's keep-creation-data bit and a
// raised nesting count, so that copies keep their sources' creation data;
// a copy run asked to reset the creator holds neither. The probe of the
// server, asked within step 2, sees the state of the step; after the tick
// both are as before.
TEST_F(CheckoutRunTest, AStepKeepsTheCreationDataOfCopiesUnlessTheCopyResetsTheCreator)
{
    struct StateProbe : gi_HostProbe {
        std::vector<std::pair<bool, bool>> seen;
        bool reachable(const vc_String&, int) override
        {
            ow_KernelState& state = ow_KernelState::instance();
            seen.emplace_back(state.isCopying(), state.isNested());
            return false;
        }
    } probe;
    struct Case {
        bool copyMode;
        bool resetCreator;
        bool kept;
    };
    const Case cases[] = {{false, false, true}, {false, true, true}, {true, false, true}, {true, true, false}};
    gi_HostProbe* previous = gi_HostProbe::setCurrent(&probe);
    wintest::ScopedEnv server("CHECKOUT_SERVER", "far-host");
    ow_KernelState& state = ow_KernelState::instance();
    for (const Case& c : cases) {
        probe.seen.clear();
        dialog.copyMode = c.copyMode;
        // The run reads its options from the dialog's boxes.
        auto* box = dynamic_cast<VCheckBox*>(dialog.findControl(vc_String(L"resetcreator")));
        ASSERT_NE(box, nullptr);
        box->setChecked(c.resetCreator);
        dialog.serverIsRemote = true;
        dialog.clientDbName = vc_String(L"elsewhere.prj");
        dialog.onStart();
        for (int ticks = 0; dialog.stepCounter != 0 && probe.seen.empty() && ticks < 20; ++ticks)
            dialog.onTick();
        ASSERT_EQ(probe.seen.size(), 1u) << c.copyMode << c.resetCreator;
        EXPECT_EQ(probe.seen[0], std::make_pair(c.kept, c.kept)) << c.copyMode << c.resetCreator;
        EXPECT_FALSE(state.isCopying());
        EXPECT_FALSE(state.isNested());
        dialog.onAbort();
        for (int ticks = 0; dialog.stepCounter != 0 && ticks < 20; ++ticks)
            dialog.onTick();
    }
    gi_HostProbe::setCurrent(previous);
}

}  // namespace checkout_run_test_cpp
