// The general SAP exchange run over a stored project: the request file the
// objects give, the answer of a fake bridge program (or a file another party
// drops) written back into the objects, the export marks, the purge of
// cancelled objects, the catalogue pre-check, and the ways the run ends early.

#include "catalog_test_world.h"
#include "hostile_result_values.h"

#include "ErpInterface.h"
#include "owu_ObjectExport.h"

#include "QBRDatabaseMgr.h"
#include "ow_Database.h"
#include "ow_GlobalContext.h"
#include "zel_ErrorManager.h"
#include "zel_LangInterface.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <vector>

namespace catalogtest {
namespace {

namespace fs = std::filesystem;

const char kKey[] = "MENU_SAP_CMD_TEST";
const std::string kFake = FAKE_PROGRAM;

// Every wait text, message and question of a run, in order.
class RunRecorder : public zel_ErrorManager {
public:
    void beginWait(const wchar_t* text) override { events.push_back("begin " + narrow(text)); }
    void waitProgress(const wchar_t* text, int32_t step) override
    {
        events.push_back(std::to_string(step) + " " + narrow(text));
    }
    void waitText(const wchar_t* text) override { events.push_back("end " + narrow(text)); }
    void showMessage(const wchar_t* text) override { events.push_back("message " + narrow(text)); }
    bool askText(const vc_String& question, vc_String& answer, int32_t) override
    {
        events.push_back("ask " + std::string(question.asChar()));
        if (replies.empty())
            return false;
        answer = vc_String(replies.front());
        replies.erase(replies.begin());
        return true;
    }
    std::vector<std::string> events;
    std::vector<std::wstring> replies;
};

// A clock that moves half a second per sleep while real time passes a
// little, so that a started bridge gets the time it needs; a file another
// party drops arrives after the given time; the question for a file is
// answered as told.
class RunWaitHost : public ErpInterface::WaitHost {
public:
    uint32_t tickCount() override { return now; }
    void sleep(uint32_t milliseconds) override
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        now += milliseconds;
        if (!dropFile.empty() && now - 1000 >= dropAfter) {
            writeBytes(dropFile, dropBytes);
            dropFile.clear();
        }
    }
    bool chooseFile(const vc_String&, const vc_String&, const vc_String&, vc_String& path) override
    {
        ++questions;
        if (answer.empty())
            return false;
        path = vc_String(answer.c_str());
        return true;
    }
    uint32_t now = 1000;
    std::string dropFile;
    std::string dropBytes;
    uint32_t dropAfter = 0;
    int questions = 0;
    std::string answer;
};

class ErpRunTest : public CatalogTest {
protected:
    void SetUp() override
    {
        CatalogTest::SetUp();
        fs::create_directories(sapFolder());
        previousHost = ErpInterface::setWaitHost(&host);
        ow_GlobalContext::instance().setErrorManager(&recorder);
        A = make("ZEL-PIPE", L"A");
        B = make("ZEL-PIPE", L"B");
        C = make("ZEL-PIPE", L"C");
        set(A, "DESCRIPTION", L"Feed line");
        set(B, "DESCRIPTION", L"Return line");
        set(C, "DESCRIPTION", L"Drain");
        for (zel_WorldObject* o : {A, B, C}) {
            set(o, "MEDIUM", L"water");
            set(o, "STATE", L"new");
            set(o, "EXPORTED", L"0");
        }
        set(C, "MEDIUM", L"oil");
        command.key = vc_String(kKey);
    }
    void TearDown() override
    {
        ow_GlobalContext::instance().setErrorManager(nullptr);
        ErpInterface::setWaitHost(previousHost);
        ErpInterface::forgetCustomCommands();
        CatalogTest::TearDown();
    }
    std::string extraIni() const override
    {
        return CatalogTest::extraIni() + "SAP_BRIDGE_PROGRAM=" + bridgeProgram +
               "\n[SAP-INITIALISIERUNG]\nSAP_DEFAULT_PATH=" + sapFolder() + "\n" + kKey + "=run.par\n";
    }
    std::string sapFolder() const { return dir.file("sap"); }
    std::string sap(const std::string& name) const { return sapFolder() + "/" + name; }
    // The parameter file of the command; the fake bridge reads its FAKE_ keys.
    void parameters(const std::string& lines) { writeBytes(sap("run.par"), lines); }
    // The bridge's answer, with the LOIDs of the objects in place of <A>, <B>, <C>.
    void answer(const std::string& text) { writeBytes(sap("answer.txt"), withLoids(text)); }
    std::string fakeKeys(const std::string& sleepMs = "0") const
    {
        return "FAKE_RECORD=" + sap("record.txt") + "\nFAKE_ANSWER=" + sap("answer.txt") +
               "\nFAKE_RESULT_TO=" + sap("result.txt") + "\nFAKE_SLEEP_MS=" + sleepMs + "\n";
    }

    std::string loidOf(zel_PropertyObject* object) const { return theDatabase().loidText(object).asChar(); }
    std::string withLoids(std::string text) const
    {
        for (const auto& [mark, object] : {std::pair{"<A>", A}, {"<B>", B}, {"<C>", C}})
            for (auto at = text.find(mark); at != std::string::npos; at = text.find(mark))
                text.replace(at, 3, loidOf(object));
        return text;
    }
    std::string withMarks(std::string text) const
    {
        for (const auto& [mark, object] : {std::pair{"<A>", A}, {"<B>", B}, {"<C>", C}}) {
            const std::string loid = loidOf(object);
            for (auto at = text.find(loid); at != std::string::npos; at = text.find(loid))
                text.replace(at, loid.size(), mark);
        }
        return text;
    }
    static std::string golden(const char* name)
    {
        return readBytes((fs::path(__FILE__).parent_path() / "fixtures" / name).string());
    }

    bool run(std::initializer_list<zel_PropertyObject*> list)
    {
        vc_Collection<zel_PropertyObject> objects;
        for (zel_PropertyObject* o : list)
            objects.append(o);
        const bool result = erp.runSapExchange(objects, 0, &command);
        EXPECT_EQ(erp.currentCommand, nullptr);
        return result;
    }
    static std::string value(zel_PropertyObject* o, const char* name) { return narrow(valueOf(o, name)); }
    std::vector<std::string> states() const { return {value(A, "STATE"), value(B, "STATE"), value(C, "STATE")}; }
    std::vector<std::string> exported() const
    {
        return {value(A, "EXPORTED"), value(B, "EXPORTED"), value(C, "EXPORTED")};
    }
    // The record the fake bridge left, once it is there (a bridge not awaited
    // writes it while the test goes on).
    std::string bridgeRecord() const
    {
        for (int i = 0; i < 200 && !fs::exists(sap("record.txt")); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        return readBytes(sap("record.txt"));
    }
    // The lines of a text.
    static std::vector<std::string> linesOf(const std::string& text)
    {
        std::vector<std::string> lines;
        std::string::size_type start = 0;
        for (auto end = text.find('\n'); end != std::string::npos; end = text.find('\n', start)) {
            lines.push_back(text.substr(start, end - start));
            start = end + 1;
        }
        return lines;
    }
    static std::string wait(const char* key)
    {
        std::string text = lang(key);
        return text.size() < 40 ? lang(text.c_str()) : text;
    }
    // Files left in the user's temporary folder whose names start so.
    std::vector<std::string> tempFiles(const std::string& prefix) const
    {
        std::vector<std::string> found;
        for (const auto& entry : fs::directory_iterator(dir.file("tmp")))
            if (entry.path().filename().string().rfind(prefix, 0) == 0)
                found.push_back(entry.path().string());
        return found;
    }
    bool alive(zel_PropertyObject* object) { return theDatabase().isValidObject(object, true) && !object->isDeleted(); }

    std::string bridgeProgram = kFake;
    ErpInterface erp;
    CustomSAPCommand command;
    RunRecorder recorder;
    RunWaitHost host;
    ErpInterface::WaitHost* previousHost = nullptr;
    zel_WorldObject* A = nullptr;
    zel_WorldObject* B = nullptr;
    zel_WorldObject* C = nullptr;
};

// --- a whole run through the bridge -------------------------------------------------------------------------

TEST_F(ErpRunTest, TheBridgeGetsTheRequestAndItsAnswerGoesBackIntoTheObjects)
{
    // The stored password is the scrambled form of "SECRET" for the login "ab".
    rewriteIni("SAP_LOGIN=ab\nSAP_PWD=2$\"3$5\n");
    parameters("FIELDS=P_loid;DESCRIPTION;STATE\nCAEFILE=request.txt\nSAPFILE=result.txt\nABAPFUNKTION=Z_ORDER\n"
               "FILTER=MEDIUM:EQUAL:water\n" +
               fakeKeys());
    answer("P_loid;STATE\r\n<A>;ordered\r\n<B>;delivered\r\n");
    command.exportFlagSet = true;
    command.exportFlags = vc_TokenString(vc_String(L"EXPORTED:1;NOSUCHFLAG:x"));

    ASSERT_TRUE(run({A, nullptr, B, C}));

    EXPECT_EQ(withMarks(readBytes(sap("request.txt"))), golden("erp_run_request.txt"));
    EXPECT_EQ(states(), (std::vector<std::string>{"ordered", "delivered", "new"}));
    EXPECT_EQ(exported(), (std::vector<std::string>{"1", "1", "0"}));  // C did not pass the filter
    EXPECT_EQ(value(A, "NOSUCHFLAG"), "");
    // In bridge mode the answer stays where the bridge left it.
    EXPECT_TRUE(fs::exists(sap("result.txt")));
    EXPECT_FALSE(fs::exists(sap("result.txt.bak")));
    EXPECT_EQ(recorder.events,
              (std::vector<std::string>{"begin " + wait("WAIT_EXPORT_TO_SAP"), "0 " + wait("WAIT_EXPORT_TO_SAP"),
                                        "2 " + wait("WAIT_EXPORT_TO_SAP"), "3 " + wait("WAIT_FOR_ERP"),
                                        "8 " + wait("WAIT_READ_FROM_SAP"), "9 " + wait("WAIT_SAP_ACTUAL_PRJ_DATA"),
                                        "end " + wait("WAIT_READY")}));

    // The bridge's command line: the files by native path, the user, and the
    // password only in a file of the user's own that is gone after the run.
    const std::vector<std::string> record = linesOf(bridgeRecord());
    ASSERT_GE(record.size(), 4u);
    EXPECT_EQ(record[0], "[INIFILE=" + sap("run.par") + "]");
    EXPECT_EQ(record[1], "[DEFPATH=" + sapFolder() + "]");
    EXPECT_EQ(record[2], "[USER=ab]");
    ASSERT_EQ(record[3].rfind("[PASSFILE=" + dir.file("tmp") + "/", 0), 0u) << record[3];
    const std::string passFile = record[3].substr(10, record[3].size() - 11);
    EXPECT_FALSE(fs::exists(passFile));
    EXPECT_TRUE(tempFiles("sapbridge-").empty());
    int passwordLines = 0;
    for (const std::string& line : record) {
        if (line.rfind("PASSWORD ", 0) == 0) {
            ++passwordLines;
            EXPECT_EQ(line, "PASSWORD [SECRET]");
        } else {
            EXPECT_EQ(line.find("SECRET"), std::string::npos) << line;
            EXPECT_EQ(line.find("2$\"3$5"), std::string::npos) << line;
        }
    }
    EXPECT_EQ(passwordLines, 1);
    EXPECT_NE(std::find(record.begin(), record.end(), "MODE 600"), record.end());
}

TEST_F(ErpRunTest, ALoginAskedForIsPassedTheSameWayAndADeclinedOneStopsTheRun)
{
    command.askLogin = true;
    parameters("FIELDS=P_loid;STATE\nCAEFILE=request.txt\nSAPFILE=result.txt\nABAPFUNKTION=Z_ORDER\n" + fakeKeys());
    answer("P_loid;STATE\r\n<A>;ordered\r\n");
    recorder.replies = {L"asked user", L"typed pass"};
    ASSERT_TRUE(run({A}));
    EXPECT_EQ(value(A, "STATE"), "ordered");
    const std::string record = bridgeRecord();
    EXPECT_NE(record.find("[USER=asked user]\n"), std::string::npos);
    EXPECT_NE(record.find("PASSWORD [typed pass]\n"), std::string::npos);
    EXPECT_EQ(record.find("typed pass"), record.find("PASSWORD [typed pass]") + 10);
    EXPECT_EQ(recorder.events[3], "ask " + lang("ASK_SAP_LOGIN_USER"));
    EXPECT_EQ(recorder.events[4], "ask " + lang("ASK_SAP_LOGIN_PASSWORD"));

    // An empty password: no file at all.
    fs::remove(sap("record.txt"));
    recorder.replies = {L"asked user", L""};
    ASSERT_TRUE(run({A}));
    EXPECT_EQ(bridgeRecord().find("PASSFILE"), std::string::npos);

    // Declined: no bridge, nothing written back.
    fs::remove(sap("record.txt"));
    set(A, "STATE", L"new");
    recorder.events.clear();
    recorder.replies = {L"only the user"};
    EXPECT_FALSE(run({A}));
    EXPECT_EQ(recorder.events.back(), "end " + wait("WAIT_READY"));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_FALSE(fs::exists(sap("record.txt")));
    EXPECT_EQ(value(A, "STATE"), "new");
    EXPECT_TRUE(tempFiles("sapbridge-").empty());
}

TEST_F(ErpRunTest, SummedObjectsGoAsOneRowAndTheAnswerReachesEachOfThem)
{
    command.sum = true;
    parameters("FIELDS=MEDIUM;STATE\nCAEFILE=request.txt\nSAPFILE=result.txt\nABAPFUNKTION=Z_ORDER\n" + fakeKeys());
    answer("SUMLOIDS;SUM;MEDIUM;STATE\r\n<A>,<B>;2;water;ordered\r\n<C>;1;oil;refused\r\n");
    set(A, "STATE", L"same");
    set(B, "STATE", L"same");
    ASSERT_TRUE(run({A, B, C}));
    EXPECT_EQ(withMarks(readBytes(sap("request.txt"))),
              "SUMLOIDS;SUM;MEDIUM;STATE\r\n<A>,<B>;2;water;same\r\n<C>;1;oil;new\r\n");
    EXPECT_EQ(states(), (std::vector<std::string>{"ordered", "ordered", "refused"}));
    EXPECT_EQ(recorder.events[2], "1 " + wait("WAIT_SAP_SUM_OBJECTS"));
}

// --- result values that hold ";" -----------------------------------------------------------------------------

TEST_F(ErpRunTest, AResultValueLandsWholeInItsOwnPropertyAndNoOtherPropertyChanges)
{
    parameters("FIELDS=P_loid;DESCRIPTION\nCAEFILE=request.txt\nSAPFILE=result.txt\nABAPFUNKTION=Z_ORDER\n" +
               fakeKeys());
    for (const hostile::Cell& c : hostile::cells("MEDIUM")) {
        SCOPED_TRACE(c.cell);
        for (zel_WorldObject* o : {A, B}) {
            set(o, "DESCRIPTION", L"before");
            set(o, "MEDIUM", L"water");
            set(o, "STATE", L"new");
        }
        answer("P_loid;DESCRIPTION\r\n<A>;" + c.cell + "\r\n<B>;plain\r\n");
        ASSERT_TRUE(run({A, B}));
        EXPECT_EQ(value(A, "DESCRIPTION"), c.stored);
        EXPECT_EQ(value(A, "MEDIUM"), "water");
        EXPECT_EQ(value(A, "STATE"), "new");
        EXPECT_EQ(value(B, "DESCRIPTION"), "plain");
        EXPECT_EQ(value(B, "MEDIUM"), "water");
    }
}

TEST_F(ErpRunTest, TheCatalogueUpdateTakesAResultValueWholeForItsOwnProperty)
{
    RecordingLibrary library;
    InstalledLibrary installed(&library);
    parameters("FIELDS=P_loid;DN\nCAEFILE=request.txt\nSAPFILE=result.txt\nABAPFUNKTION=Z_ORDER\n" + fakeKeys());
    command.catalogueUpdateProperties = vc_TokenString(vc_String(L"DN;PN"));
    for (const hostile::Cell& c : hostile::cells("PN")) {
        SCOPED_TRACE(c.cell);
        zel_WorldObject* pump = withArticle("ZEL-PUMP", L"P",
                                            {{"CATALOG_ID", L"K1"},
                                             {"CATALOG_GUID", L"g-1"},
                                             {"CATALOG_TIMESTAMP", L"T1"},
                                             {"DN", L"50"},
                                             {"PN", L"16"}});
        writeBytes(sap("answer.txt"), "P_loid;DN\r\n" + loidOf(pump) + ";" + c.cell + "\r\n");
        library.calls.clear();
        EXPECT_TRUE(run({pump}));
        ASSERT_EQ(library.calls.size(), 1u);
        EXPECT_EQ(articleValue(pump, "DN"), c.stored);
        EXPECT_EQ(articleValue(pump, "PN"), "16");
    }
}

// --- the bridge that does not answer ------------------------------------------------------------------------

TEST_F(ErpRunTest, ABridgeThatCannotStartOrDoesNotAnswerEndsTheRunWithFalse)
{
    const struct {
        const char* label;
        const char* program;  // the bridge setting
        bool noWait;
        bool expected;
        bool message;
    } cases[] = {
        {"no such program", "/nonexistent/ZeduZuvE.exe", false, false, true},
        {"no such program, not awaited", "/nonexistent/ZeduZuvE.exe", true, false, true},
        {"a bridge that answers too late", nullptr, false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        bridgeProgram = c.program ? c.program : kFake;
        rewriteIni("");
        parameters("FIELDS=P_loid;STATE\nCAEFILE=request.txt\nSAPFILE=result.txt\nABAPFUNKTION=Z_ORDER\n"
                   "RESULT_WAIT_TIME=1\n" +
                   fakeKeys("3000"));
        answer("P_loid;STATE\r\n<A>;late\r\n");
        command.noWait = c.noWait;
        command.continueOnNoResult = true;
        command.exportFlagSet = true;
        command.exportFlags = vc_TokenString(vc_String(L"EXPORTED:1"));
        set(A, "EXPORTED", L"0");
        recorder.events.clear();
        host.questions = 0;

        EXPECT_EQ(run({A}), c.expected);
        EXPECT_EQ(value(A, "STATE"), "new");
        // The request stays for a later look.
        EXPECT_EQ(withMarks(readBytes(sap("request.txt"))), "P_loid;STATE\r\n<A>;new\r\n");
        EXPECT_EQ(value(A, "EXPORTED"), c.message ? "0" : "1");
        EXPECT_EQ(host.questions, 0);
        ASSERT_GE(recorder.events.size(), 2u);
        if (c.message) {
            EXPECT_EQ(recorder.events[recorder.events.size() - 2], "end " + wait("WAIT_READY"));
            EXPECT_EQ(recorder.events.back(), "message " + lang("INFO_ERROR_ON_PROGRAM"));
        } else {
            EXPECT_EQ(recorder.events.back(), "end " + wait("WAIT_READY"));
        }
        EXPECT_TRUE(tempFiles("sapbridge-").empty());
    }
}

TEST_F(ErpRunTest, ABridgeNotAwaitedLeavesTheObjectsButMarksAndPurgesThem)
{
    rewriteIni(std::string("CANCELLATION_AUTO_PURGE=") + kKey + "\nCANCELLATION_CONFIRMED=STATE:EQUAL:cancelled\n");
    parameters("FIELDS=P_loid;STATE\nCAEFILE=request.txt\nSAPFILE=result.txt\nABAPFUNKTION=Z_ORDER\n" + fakeKeys());
    answer("P_loid;STATE\r\n<A>;ordered\r\n");
    command.noWait = true;
    command.exportFlagSet = true;
    command.exportFlags = vc_TokenString(vc_String(L"EXPORTED:1"));
    set(B, "STATE", L"cancelled");
    EXPECT_TRUE(run({A, B}));
    EXPECT_EQ(value(A, "STATE"), "new");
    EXPECT_EQ(value(A, "EXPORTED"), "1");
    EXPECT_TRUE(alive(A));
    EXPECT_FALSE(alive(B));
    EXPECT_EQ(recorder.events.back(), "end " + wait("WAIT_READY"));
    for (const std::string& event : recorder.events)
        EXPECT_EQ(event.find(wait("WAIT_READ_FROM_SAP")), std::string::npos) << event;
    // The bridge was started all the same.
    EXPECT_NE(bridgeRecord().find("[USER="), std::string::npos);
}

// --- the answer file another party drops ----------------------------------------------------------------------

TEST_F(ErpRunTest, WithoutABridgeTheNewAnswerFileIsAwaitedAndBackedUp)
{
    parameters("FIELDS=P_loid;STATE\nCAEFILE=request.txt\nSAPFILE=result.txt\nRESULT_WAIT_TIME=5\nLOGPATH=" +
               dir.file("log") + "\n");
    // An answer of an earlier run is not taken for this one's.
    writeBytes(sap("result.txt"), withLoids("P_loid;STATE\r\n<A>;stale\r\n"));
    host.dropFile = sap("result.txt");
    host.dropBytes = withLoids("P_loid;STATE\r\n<A>;fresh\r\n");
    host.dropAfter = 2500;
    ASSERT_TRUE(run({A}));
    EXPECT_EQ(value(A, "STATE"), "fresh");
    EXPECT_FALSE(fs::exists(sap("result.txt")));
    EXPECT_EQ(readBytes(dir.file("log/result.txt.bak")), host.dropBytes);
    EXPECT_TRUE(fs::exists(sap("request.txt")));
    EXPECT_EQ(host.questions, 0);
    EXPECT_EQ(recorder.events,
              (std::vector<std::string>{"begin " + wait("WAIT_EXPORT_TO_SAP"), "0 " + wait("WAIT_EXPORT_TO_SAP"),
                                        "2 " + wait("WAIT_EXPORT_TO_SAP"), "8 " + wait("WAIT_READ_FROM_SAP"),
                                        "9 " + wait("WAIT_SAP_ACTUAL_PRJ_DATA"), "end " + wait("WAIT_READY")}));
}

TEST_F(ErpRunTest, WhenNoAnswerComesTheUserMayPickOneUnlessTheCommandGoesOnWithout)
{
    const struct {
        const char* label;
        bool continueOnNoResult;
        bool picked;  // the user picks a file
        bool expected;
        int questions;
        const char* state;
    } cases[] = {
        {"continue on no result: nobody is asked", true, true, false, 0, "new"},
        {"the user declines", false, false, false, 1, "new"},
        {"the user picks a file", false, true, true, 1, "picked"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        parameters("FIELDS=P_loid;STATE\nCAEFILE=request.txt\nSAPFILE=result.txt\nRESULT_WAIT_TIME=2\n");
        writeBytes(dir.file("picked.txt"), withLoids("P_loid;STATE\r\n<A>;picked\r\n"));
        host.answer = c.picked ? dir.file("picked.txt") : "";
        host.questions = 0;
        command.continueOnNoResult = c.continueOnNoResult;
        command.exportFlagSet = true;
        command.exportFlags = vc_TokenString(vc_String(L"EXPORTED:1"));
        set(A, "STATE", L"new");
        set(A, "EXPORTED", L"0");
        EXPECT_EQ(run({A}), c.expected);
        EXPECT_EQ(host.questions, c.questions);
        EXPECT_EQ(value(A, "STATE"), c.state);
        // The marks are set whether an answer came or not.
        EXPECT_EQ(value(A, "EXPORTED"), "1");
        EXPECT_EQ(recorder.events.back(), "end " + wait("WAIT_READY"));
    }
}

// --- the purge of cancelled objects ------------------------------------------------------------------------

TEST_F(ErpRunTest, ThePurgeDeletesOnlySelectedObjectsTheAnswerCancelledWhenItNamesThisCommand)
{
    const struct {
        const char* label;
        std::string purgeCommand;
        bool aGone, bGone, cGone;
    } cases[] = {
        {"another command", "MENU_SAP_CMD_OTHER", false, false, false},
        {"this command, any letter case", "menu_sap_cmd_test", true, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        A = make("ZEL-PIPE", L"A");
        B = make("ZEL-PIPE", L"B");
        C = make("ZEL-PIPE", L"C");
        for (zel_WorldObject* o : {A, B, C})
            set(o, "STATE", L"new");
        set(C, "STATE", L"cancelled");  // not selected: stays
        rewriteIni("CANCELLATION_AUTO_PURGE=" + c.purgeCommand + "\nCANCELLATION_CONFIRMED=STATE:EQUAL:cancelled\n");
        parameters("FIELDS=P_loid;STATE\nCAEFILE=request.txt\nSAPFILE=result.txt\nABAPFUNKTION=Z_ORDER\n" + fakeKeys());
        answer("P_loid;STATE\r\n<A>;cancelled\r\n<B>;ordered\r\n");
        EXPECT_TRUE(run({A, B}));
        EXPECT_EQ(alive(A), !c.aGone);
        EXPECT_EQ(alive(B), !c.bGone);
        EXPECT_EQ(alive(C), !c.cGone);
    }
}

// --- the catalogue pre-check ------------------------------------------------------------------------------

TEST_F(ErpRunTest, OutdatedCatalogueObjectsAreLeftOutAndTheUserIsTold)
{
    writeCheckConfig("ZEL-PIPE\n");
    {
        SqliteCatalog file(catalogueFile(), SqliteCatalog::Mode::Create);
        ASSERT_TRUE(file.isOpen()) << file.openError();
        ASSERT_NE(file.addEntry(L"K1", L"ZEL-PIPE", {{L"CATALOG_GUID", L"g-1"}, {L"CATALOG_TIMESTAMP", L"T1"}}), 0);
        ASSERT_NE(file.addEntry(L"K1", L"ZEL-PIPE", {{L"CATALOG_GUID", L"g-2"}, {L"CATALOG_TIMESTAMP", L"T2"}}), 0);
    }
    SqliteCatalog catalog(catalogueFile());
    SqliteSelectorLibrary library(catalog);
    InstalledLibrary installed(&library);
    auto pipe = [&](const wchar_t* name, const wchar_t* guid) {
        zel_WorldObject* o = withArticle("ZEL-PIPE", name,
                                         {{"CATALOG_ID", L"K1"}, {"CATALOG_GUID", guid}, {"CATALOG_TIMESTAMP", L"T1"}});
        set(o, "STATE", L"new");
        return o;
    };
    zel_WorldObject* actual = pipe(L"ACTUAL", L"g-1");
    zel_WorldObject* outdated = pipe(L"OUTDATED", L"g-2");
    command.cccSkipOld = true;
    parameters("FIELDS=P_name;STATE\nCAEFILE=request.txt\nSAPFILE=result.txt\nABAPFUNKTION=Z_ORDER\n" + fakeKeys());
    answer("P_name;STATE\r\n");

    ASSERT_TRUE(run({actual, outdated}));
    EXPECT_EQ(readBytes(sap("request.txt")), "P_name;STATE\r\nACTUAL;new\r\n");
    ASSERT_GE(recorder.events.size(), 2u);
    EXPECT_EQ(recorder.events[recorder.events.size() - 2], "message " + lang("ERPCATUPDERR_OBJECTSIGNORED"));
    EXPECT_EQ(recorder.events.back(), "end " + wait("WAIT_READY"));

    // Nothing left to send: no file is touched, and the run counts as done.
    fs::remove(sap("request.txt"));
    writeBytes(sap("result.txt"), "kept");
    recorder.events.clear();
    EXPECT_TRUE(run({outdated}));
    EXPECT_FALSE(fs::exists(sap("request.txt")));
    EXPECT_EQ(readBytes(sap("result.txt")), "kept");
    EXPECT_EQ(recorder.events, (std::vector<std::string>{"begin " + wait("WAIT_EXPORT_TO_SAP"),
                                                         "0 " + wait("WAIT_EXPORT_TO_SAP"), "end " + wait("WAIT_READY"),
                                                         "message " + lang("ERPCATUPDERR_OBJECTSIGNORED")}));
}

TEST_F(ErpRunTest, TheAnswerUpdatesTheCatalogueWhenTheCommandAsksAndResultsAreRead)
{
    RecordingLibrary library;
    InstalledLibrary installed(&library);
    for (const bool noWait : {false, true}) {
        SCOPED_TRACE(noWait ? "not awaited" : "awaited");
        library.calls.clear();
        zel_WorldObject* pump =
            withArticle("ZEL-PUMP", L"P",
                        {{"CATALOG_ID", L"K1"}, {"CATALOG_GUID", L"g-1"}, {"CATALOG_TIMESTAMP", L"T1"}, {"DN", L"50"}});
        parameters("FIELDS=P_loid;DN\nCAEFILE=request.txt\nSAPFILE=result.txt\nABAPFUNKTION=Z_ORDER\n" + fakeKeys());
        writeBytes(sap("answer.txt"), "P_loid;DN\r\n" + loidOf(pump) + ";80\r\n");
        command.noWait = noWait;
        command.catalogueUpdateProperties = vc_TokenString(vc_String(L"DN"));
        EXPECT_TRUE(run({pump}));
        if (noWait) {
            EXPECT_TRUE(library.calls.empty());
        } else {
            ASSERT_EQ(library.calls.size(), 1u);
            EXPECT_EQ(library.calls[0].catalogId, "K1");
        }
        bridgeRecord();
        fs::remove(sap("record.txt"));
    }
}

// --- early ends ------------------------------------------------------------------------------------------

TEST_F(ErpRunTest, TheRunEndsEarlyWithoutCommandParametersObjectsOrProject)
{
    parameters("FIELDS=P_loid;STATE\nCAEFILE=request.txt\nSAPFILE=result.txt\nFILTER=MEDIUM:EQUAL:steam\n");
    writeBytes(sap("result.txt"), "kept");
    zel_WorldObject* loose = worldIn(nullptr, "ZEL-PIPE");
    set(loose, "MEDIUM", L"steam");

    vc_Collection<zel_PropertyObject> none;
    vc_Collection<zel_PropertyObject> looseOnly;
    looseOnly.append(loose);
    vc_Collection<zel_PropertyObject> filteredOut;
    filteredOut.append(A);
    filteredOut.append(nullptr);
    CustomSAPCommand noParameters;
    noParameters.key = vc_String(L"MENU_SAP_CMD_UNSET");

    const std::vector<std::string> readyOnly = {"begin " + wait("WAIT_EXPORT_TO_SAP"),
                                                "0 " + wait("WAIT_EXPORT_TO_SAP"), "end " + wait("WAIT_READY")};
    const struct {
        const char* label;
        vc_Collection<zel_PropertyObject>* objects;
        int32_t number;
        CustomSAPCommand* command;
        bool expected;
        std::vector<std::string> events;
    } cases[] = {
        {"no command of that number", &filteredOut, 4711, nullptr, false, {}},
        {"no parameter file (the question declined)",
         &filteredOut,
         0,
         &noParameters,
         false,
         {"ask " + lang("ASK_INSERTSAPPARAMFILE")}},
        {"no objects", &none, 0, &command, true, readyOnly},
        {"no object passes the filter", &filteredOut, 0, &command, true, readyOnly},
        {"no selected object in a project", &looseOnly, 0, &command, false, readyOnly},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        recorder.events.clear();
        EXPECT_EQ(erp.runSapExchange(*c.objects, c.number, c.command), c.expected);
        EXPECT_EQ(erp.currentCommand, nullptr);
        EXPECT_EQ(recorder.events, c.events);
        EXPECT_FALSE(fs::exists(sap("request.txt")));
        EXPECT_EQ(readBytes(sap("result.txt")), "kept");
    }
}

TEST_F(ErpRunTest, ACommandIsFoundByItsNumberInTheCommandList)
{
    parameters("FIELDS=P_loid;STATE\nCAEFILE=request.txt\nSAPFILE=result.txt\nABAPFUNKTION=Z_ORDER\n" + fakeKeys());
    answer("P_loid;STATE\r\n<A>;ordered\r\n");
    const vc_Collection<CustomSAPCommand>& commands = erp.customCommands();
    const CustomSAPCommand* listed = nullptr;
    for (uint32_t i = 0; i < commands.count(); ++i)
        if (commands.at(i)->key == vc_String(kKey))
            listed = commands.at(i);
    ASSERT_NE(listed, nullptr);
    vc_Collection<zel_PropertyObject> objects;
    objects.append(A);
    EXPECT_TRUE(erp.runSapExchange(objects, listed->number, nullptr));
    EXPECT_EQ(erp.currentCommand, nullptr);
    EXPECT_EQ(value(A, "STATE"), "ordered");
}

// A report whose definition names an ERP command runs it, with SAP on, for
// its object and what lies below it before the report is written.
TEST_F(ErpRunTest, AReportRunsTheErpCommandItsDefinitionNamesForItsObjectTree)
{
    parameters("FIELDS=P_loid;STATE\nCAEFILE=request.txt\nSAPFILE=result.txt\nABAPFUNKTION=Z_ORDER\n" + fakeKeys());
    answer("P_loid;STATE\r\n<A>;ordered\r\n<B>;ordered\r\n");
    link(A, B);
    const std::string definition = dir.file("report/start.tpl");
    fs::create_directories(fs::path(definition).parent_path());
    writeBytes(definition, std::string("[EXTRA]\nERP_EXECUTE=") + kKey + "\n");

    struct Case {
        const char* settings;
        std::vector<std::string> states;
    } cases[] = {
        {"", {"new", "new", "new"}},  // SAP off: no exchange
        {"SAP=ON\n", {"ordered", "ordered", "new"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.settings);
        rewriteIni(c.settings);
        ErpInterface::forgetCustomCommands();
        for (zel_WorldObject* o : {A, B, C})
            set(o, "STATE", L"new");
        owu_ObjectExport report;
        report.templateFile = vc_String(definition.c_str());
        report.documentExtension = vc_String(L"rtf");
        report.runReport(A, nullptr, 0);
        EXPECT_EQ(states(), c.states);
    }
}

}  // namespace
}  // namespace catalogtest
