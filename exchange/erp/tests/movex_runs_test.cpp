// The four Movex runs over a stored project with a bridge program written
// by the test: what each run sends (the request byte for byte), the bridge's
// command line, the answer written back, the item run's error list, marks
// and new articles, and the ways a run ends early without changing objects.

#include "movex_test_world.h"

#include "ErpWaitDisplay.h"
#include "hostile_result_values.h"

#include "zel_WorldObject.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace movextest {
namespace {

const std::string kExistingQuestion =
    "question You have selected objects with existing 'Movex item ID'. These objects are\n"
    "not send to Movex again. You have to make sure that the existing Movex item ID\n"
    "is valid. Do you want to see these objects in a table?";

class MovexRunsTest : public MovexTest {
protected:
    void SetUp() override
    {
        MovexTest::SetUp();
        writeSap("assign.txt", "KMST_ITEMID;ITEMNO\nDESCRIPTION;DESCR\nKMST_STATE;STATE\nPOWER;PWR\n");
        writeSap("config.txt", "P_loid;RW\nITEMNO;RW\nDESCR;RW\nSTATE;R\nPWR;W\nAFNAM;W\n");
        writeSap("default.txt", "");
    }
    // The parameter file of a run, with the exchange files of the world.
    void parameters(const std::string& name, const std::string& fields, const std::string& more = "")
    {
        writeSap(name, "FIELDS=" + fields +
                           "\r\nCAEFILE=out\\request.txt\r\nERPFILE=result.txt\r\n"
                           "ASSIGNFILE=assign.txt\r\nKONFIGFILE=config.txt\r\nDEFAULTFILE=default.txt\r\n"
                           "ERPFILE_TO_ERP=" +
                           sap("to/erp") + "\r\nERPFILE_FROM_ERP=" + sap("from") + "\r\n" + more);
    }
    std::string request() const { return withMarks(readBytes(sap("out/request.txt"))); }

    // The pumps of the item run: linked to articles of catalogue "K1" that
    // have no item number yet (the objects show their article's).
    zel_WorldObject* pump(const wchar_t* name, const wchar_t* description)
    {
        zel_WorldObject* object = withArticle("ZEL-PUMP", name, {{"KMST_ITEMID", L""}});
        set(object, "CATALOG_ID", L"K1");
        set(object, "CATALOG_GUID", (std::wstring(L"g-") + name).c_str());
        set(object, "KMST_ITEMID", L"");
        set(object, "KMST_STATE", L"");
        set(object, "DESCRIPTION", description);
        mark(narrow(name), object);
        return object;
    }
    // The objects of the item run: two pumps to send, one object with an
    // item number, and a valve whose stored empty number counts as none.
    void itemWorld()
    {
        parameters("item.par", "P_loid;ITEMNO;DESCR;AFNAM", "M_FIELDS_CLASSES=ZEL-PUMP;POWER\r\n");
        A = pump(L"A", L"Feed pump");
        B = pump(L"B", L"Return pump");
        set(A, "POWER", L"5");
        X = make("ZEL-PUMP", L"X");
        set(X, "KMST_ITEMID", L"77");
        W = make("ZEL-VALV", L"W");
        set(W, "KMST_ITEMID", L"999999999");
        set(W, "KMST_STATE", L"");
        set(W, "DESCRIPTION", L"Valve");
        mark("X", X);
        mark("W", W);
        articleA = articleOf(A);
        articleB = articleOf(B);
    }
    bool sendItems()
    {
        vc_Collection<zel_PropertyObject> objects = listOf({A, X, nullptr, B, W});
        return movex.sendItems(objects, errors);
    }
    // The item run's objects as they were before it: nothing marked,
    // nothing written back, the old articles.
    void expectItemObjectsUnchanged()
    {
        for (zel_WorldObject* o : {A, B, W}) {
            SCOPED_TRACE(nameOfObject(o));
            EXPECT_EQ(value(o, "KMST_STATE"), "");
        }
        EXPECT_EQ(value(A, "KMST_ITEMID"), "");
        EXPECT_EQ(articleOf(A), articleA);
        EXPECT_EQ(articleOf(B), articleB);
        EXPECT_EQ(articleValue(A, "KMST_ITEMID"), "");
        EXPECT_TRUE(library.calls.empty());
    }
    std::vector<std::string> itemRunStart() const
    {
        return {"begin " + wait("WAIT_START_SAP_RESERVE"), "0 " + wait("WAIT_START_SAP_RESERVE"), kExistingQuestion,
                "2 " + wait("WAIT_EXPORT_TO_ERP")};
    }

    NumberRecorder library;
    InstalledLibrary installed{&library};
    vc_Collection<zel_PropertyObject> errors;
    zel_WorldObject* A = nullptr;
    zel_WorldObject* B = nullptr;
    zel_WorldObject* X = nullptr;
    zel_WorldObject* W = nullptr;
    ow_Article* articleA = nullptr;
    ow_Article* articleB = nullptr;
};

// --- the item run -----------------------------------------------------------------------------------------

TEST_F(MovexRunsTest, ItemRunSendsObjectsWithoutNumberAndTakesTheAnswerBack)
{
    itemWorld();
    recorder.yes = true;
    answer("P_loid;ITEMNO;STATE;\r\n<A>;N1;;\r\n<B>;;E-12 no such item;\r\n");

    ASSERT_TRUE(sendItems());

    EXPECT_EQ(request(), golden("movex_item_request.txt"));
    EXPECT_EQ(readBytes(sap("argv.txt")), "[INIFILE=" + sap("item.par") + "]\n[DEFPATH=" + sapFolder() + "]\n");
    std::vector<std::string> events = itemRunStart();
    events.insert(events.begin() + 3, "table Objects with existing Movex itemID: X");
    events.push_back("8 " + wait("WAIT_READ_FROM_SAP"));
    events.push_back("9 " + wait("WAIT_SAP_ACTUAL_PRJ_DATA"));
    events.push_back("end " + wait("WAIT_READY"));
    EXPECT_EQ(recorder.events, events);

    // A came back with a number, B with an error; W got no line and keeps the mark.
    EXPECT_EQ(value(A, "KMST_ITEMID"), "N1");
    EXPECT_EQ(value(A, "KMST_STATE"), "");
    EXPECT_EQ(value(B, "KMST_STATE"), "E-12 no such item");
    EXPECT_EQ(value(W, "KMST_STATE"), "Send to Movex");
    EXPECT_EQ(value(X, "KMST_ITEMID"), "77");
    EXPECT_EQ(namesOf(errors), (std::vector<std::string>{"B", "W"}));

    // A's article is a new copy with the number; B, answered without one, keeps its own.
    EXPECT_NE(articleOf(A), articleA);
    EXPECT_EQ(articleValue(A, "KMST_ITEMID"), "N1");
    EXPECT_EQ(narrow(valueOf(articleA, "KMST_ITEMID")), "");
    EXPECT_EQ(articleOf(B), articleB);
    ASSERT_EQ(library.calls.size(), 1u);
    EXPECT_EQ(library.calls[0].catalogId, "K1");
    EXPECT_EQ(library.calls[0].ids, (std::vector<std::string>{"g-A"}));
    EXPECT_EQ(library.numbers[0], (std::vector<std::string>{"N1"}));

    // The bridge's exchange folders are made for it.
    EXPECT_TRUE(fs::is_directory(sap("to/erp")));
    EXPECT_TRUE(fs::is_directory(sap("from")));
}

TEST_F(MovexRunsTest, ItemRunWithoutAnAnswerChangesNoObject)
{
    struct Case {
        const char* name;
        const char* answer;  // what the bridge leaves; null: nothing at all
    };
    const std::vector<Case> cases = {
        {"no result file", nullptr},
        {"header only", "P_loid;ITEMNO;STATE;\r\n"},
        {"comment lines only", "P_loid;ITEMNO;STATE;\r\n# nothing for you\r\n"},
    };
    itemWorld();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(sap("answer.txt"));
        if (c.answer)
            answer(c.answer);
        // An earlier run's answer must not count for this one.
        writeSap("result.txt", withLoids("P_loid;ITEMNO;STATE;\r\n<A>;STALE;;\r\n"));
        recorder.events.clear();
        errors.clear();

        EXPECT_FALSE(sendItems());

        expectItemObjectsUnchanged();
        // Every object sent stands in the error list.
        EXPECT_EQ(namesOf(errors), (std::vector<std::string>{"A", "B", "W"}));
        std::vector<std::string> events = itemRunStart();
        events.push_back("8 " + wait("WAIT_READ_FROM_SAP"));
        events.push_back("end " + wait("WAIT_READY"));
        events.push_back("message " + lang("MOVEX_NO_ANSWER"));
        EXPECT_EQ(recorder.events, events);
        EXPECT_EQ(request(), golden("movex_item_request.txt"));
    }
}

TEST_F(MovexRunsTest, BridgeOnlyFromAnAbsolutePathInTheSettings)
{
    itemWorld();
    answer("P_loid;ITEMNO;STATE;\r\n<A>;N1;;\r\n");
    const std::string script = bridgeSetting;
    // A program of the bare name in the current folder and the search path
    // would run if the name were looked up.
    const std::string planted = dir.file("planted");
    fs::create_directories(planted);
    writeBytes(planted + "/bridge.sh", "#!/bin/sh\ntouch '" + sap("planted-ran") + "'\n");
    fs::permissions(planted + "/bridge.sh", fs::perms::owner_all);
    const std::string oldPath = getenv("PATH") ? getenv("PATH") : "";
    wintest::ScopedEnv path{"PATH", planted + ":" + oldPath};
    struct WorkingFolder {
        fs::path old = fs::current_path();
        explicit WorkingFolder(const std::string& folder) { fs::current_path(folder); }
        ~WorkingFolder() { fs::current_path(old); }
    } inPlanted(planted);

    for (const std::string& setting : {std::string(), std::string("bridge.sh"), sap("nosuch.sh")}) {
        SCOPED_TRACE(setting);
        bridgeSetting = setting;
        rewriteIni("");
        recorder.events.clear();
        errors.clear();
        EXPECT_FALSE(sendItems());
        EXPECT_FALSE(fs::exists(sap("argv.txt")));
        EXPECT_FALSE(fs::exists(sap("planted-ran")));
        ASSERT_GE(recorder.events.size(), 2u);
        EXPECT_EQ(recorder.events[recorder.events.size() - 2], "end " + wait("WAIT_READY"));
        EXPECT_EQ(recorder.events.back(), "message " + lang("INFO_ERROR_ON_PROGRAM"));
        // The request was written; no object changed.
        EXPECT_EQ(request(), golden("movex_item_request.txt"));
        expectItemObjectsUnchanged();
        EXPECT_EQ(namesOf(errors), (std::vector<std::string>{"A", "B", "W"}));
    }
}

// A bridge that has not ended within BRIDGE_WAIT_TIME, or whose wait the user cancels, is ended; the run
// fails and says why, and the answer it already left is not read: no object changes.
TEST_F(MovexRunsTest, ABridgeThatRunsTooLongOrIsCancelledIsEndedAndItsAnswerNotRead)
{
    struct Case {
        const char* what;
        std::string settings;
        bool cancel;
        const char* message;
    };
    const std::vector<Case> cases = {
        {"past the limit", "BRIDGE_WAIT_TIME=200\n", false, "INFO_ERP_BRIDGE_TIMEOUT"},
        {"cancelled", "", true, "INFO_ERP_BRIDGE_CANCELLED"},
        {"cancelled within a limit", "BRIDGE_WAIT_TIME=60000\n", true, "INFO_ERP_BRIDGE_CANCELLED"},
    };
    itemWorld();
    answer("P_loid;ITEMNO;STATE;\r\n<A>;N1;;\r\n");
    writeSap("linger", "");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        rewriteIni(c.settings);
        recorder.events.clear();
        recorder.cancel = c.cancel;
        recorder.cancelAsks = 0;
        errors.clear();

        const auto begun = std::chrono::steady_clock::now();
        EXPECT_FALSE(sendItems());
        const auto tookMs =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - begun).count();
        EXPECT_LT(tookMs, 5000) << "the bridge was awaited to its end";

        EXPECT_NE(readBytes(sap("result.txt")).find(";N1;"), std::string::npos) << "the bridge had answered";
        expectItemObjectsUnchanged();
        EXPECT_EQ(namesOf(errors), (std::vector<std::string>{"A", "B", "W"}));
        std::vector<std::string> events = itemRunStart();
        events.push_back("end " + wait("WAIT_READY"));
        events.push_back("message " + lang(c.message));
        EXPECT_EQ(recorder.events, events);
        EXPECT_GT(recorder.cancelAsks, 0) << "the wait display was not asked";
    }
}

// The limit's setting: milliseconds; ten minutes when it is unset or gives none.
TEST(MovexBridgeWait, TheLimitIsTheSettingsMillisecondsElseTenMinutes)
{
    const std::vector<std::pair<const wchar_t*, uint32_t>> cases = {
        {L"", 600000},
        {L"0", 600000},
        {L"soon", 600000},
        {L"250", 250},
        {L"1500 ms", 1500},
        {L"-5", 600000},
        {L"99999999999", 0xFFFFFFFEu},
    };
    for (const auto& [text, limit] : cases)
        EXPECT_EQ(ErpWaitDisplay::bridgeWaitLimit(vc_String(text)), limit) << narrow(text);
}

// --- every run --------------------------------------------------------------------------------------------

struct RunCase {
    const char* name;
    const char* parameterFile;
    std::function<bool(owu_KM_VSKRMOVEX&, vc_Collection<zel_PropertyObject>&, vc_Collection<zel_PropertyObject>&)> run;
    const char* startText;
    bool exportStep;
    const char* readText;
    const char* nothingSent;
    bool filesFirst;  // the exchange files are made before anything is selected
};

const std::vector<RunCase>& runCases()
{
    static const std::vector<RunCase> cases = {
        {"project structure", "pjst.par",
         [](owu_KM_VSKRMOVEX& m, auto& objects, auto&) { return m.sendProjectStructure(objects); },
         "WAIT_START_ERP_INTERFACE", false, "WAIT_READ_FROM_ERP", "No object found with value for property 'KMST_TAG'.",
         false},
        {"items", "item.par",
         [](owu_KM_VSKRMOVEX& m, auto& objects, auto& errors) { return m.sendItems(objects, errors); },
         "WAIT_START_SAP_RESERVE", true, "WAIT_READ_FROM_SAP", "No object found for Movex.", true},
        {"execution", "exec.par", [](owu_KM_VSKRMOVEX& m, auto& objects, auto&) { return m.sendExecution(objects); },
         "WAIT_START_SAP_RESERVE", true, "WAIT_READ_FROM_ERP", "No object found with value for property 'KMST_ITEMID'.",
         true},
        {"production", "prod.par", [](owu_KM_VSKRMOVEX& m, auto& objects, auto&) { return m.sendProduction(objects); },
         "WAIT_START_ERP_INTERFACE", false, "WAIT_READ_FROM_ERP", "No object of type 'QBR-PROD' found.", false},
    };
    return cases;
}

TEST_F(MovexRunsTest, EachRunSendsItsKindOfObjectAndWritesTheAnswerBack)
{
    // Objects of every kind, a null entry first (no run project then), and a
    // filter that keeps the oil-filled plant out.
    zel_WorldObject* P1 = make("ZEL-PLNT", L"P1");
    zel_WorldObject* Poil = make("ZEL-PLNT", L"Poil");
    zel_WorldObject* Pempty = make("ZEL-PLNT", L"Pempty");
    zel_WorldObject* Pnone = make("ZEL-PLNT", L"Pnone");
    zel_WorldObject* Q = make("ZEL-PUMP", L"Q");
    zel_WorldObject* R = make("QBR-PROD", L"R");
    zel_WorldObject* I = make("ZEL-PUMP", L"I");
    zel_WorldObject* Iempty = make("ZEL-PUMP", L"Iempty");
    set(P1, "KMST_TAG", L"T1");
    set(Poil, "KMST_TAG", L"T2");
    set(Pempty, "KMST_TAG", L"");
    set(Q, "KMST_TAG", L"T9");
    set(I, "KMST_ITEMID", L"I-1");
    set(Iempty, "KMST_ITEMID", L"");
    const std::vector<zel_WorldObject*> all = {P1, Poil, Pempty, Pnone, Q, R, I, Iempty};
    for (zel_WorldObject* o : all) {
        set(o, "MEDIUM", L"water");
        set(o, "DESCRIPTION", L"before");
        mark(nameOfObject(o), o);
    }
    set(Poil, "MEDIUM", L"oil");

    struct Expected {
        const char* sent;  // the request lines after the header
        zel_WorldObject* answered;
    };
    const std::vector<Expected> expected = {
        {"<P1>;\r\n", P1},
        // Every object without an item number goes, whatever its type.
        {"<P1>;\r\n<Pempty>;\r\n<Pnone>;\r\n<Q>;\r\n<R>;\r\n<Iempty>;\r\n", Q},
        {"<I>;\r\n", I},
        {"<R>;\r\n", R},
    };
    for (size_t k = 0; k < runCases().size(); ++k) {
        const RunCase& c = runCases()[k];
        SCOPED_TRACE(c.name);
        parameters(c.parameterFile, "P_loid", "FILTER=MEDIUM:EQUAL:water\r\n");
        answer("P_loid;DESCR;\r\n<" + nameOfObject(expected[k].answered) + ">;answered;\r\n");
        for (zel_WorldObject* o : all)
            set(o, "DESCRIPTION", L"before");
        recorder.events.clear();
        errors.clear();
        vc_Collection<zel_PropertyObject> objects = listOf({nullptr, P1, Poil, Pempty, Pnone, Q, R, I, Iempty});

        EXPECT_TRUE(c.run(movex, objects, errors));

        EXPECT_EQ(request(), std::string("P_loid;\r\n") + expected[k].sent);
        for (zel_WorldObject* o : all)
            EXPECT_EQ(value(o, "DESCRIPTION"), o == expected[k].answered ? "answered" : "before") << nameOfObject(o);
        std::vector<std::string> events = {"begin " + wait(c.startText), "0 " + wait(c.startText)};
        // I has an item number: the item run asks whether to show it (no).
        if (std::string(c.parameterFile) == "item.par")
            events.push_back(kExistingQuestion);
        if (c.exportStep)
            events.push_back("2 " + wait("WAIT_EXPORT_TO_ERP"));
        events.push_back("8 " + wait(c.readText));
        events.push_back("9 " + wait("WAIT_SAP_ACTUAL_PRJ_DATA"));
        events.push_back("end " + wait("WAIT_READY"));
        EXPECT_EQ(recorder.events, events);
    }
}

TEST_F(MovexRunsTest, AResultValueLandsWholeInItsOwnPropertyAndNoOtherPropertyChanges)
{
    zel_WorldObject* I = make("ZEL-PUMP", L"I");
    mark("I", I);
    parameters("exec.par", "P_loid");
    for (const hostile::Cell& c : hostile::cells("KMST_ITEMID")) {
        SCOPED_TRACE(c.cell);
        set(I, "KMST_ITEMID", L"I-1");
        set(I, "DESCRIPTION", L"before");
        answer("P_loid;DESCR;\r\n<I>;" + c.cell + ";\r\n");
        vc_Collection<zel_PropertyObject> objects = listOf({I});
        EXPECT_TRUE(movex.sendExecution(objects));
        EXPECT_EQ(value(I, "DESCRIPTION"), c.stored);
        EXPECT_EQ(value(I, "KMST_ITEMID"), "I-1");
    }
}

TEST_F(MovexRunsTest, NothingToSendEndsTheRunWithItsMessage)
{
    for (const RunCase& c : runCases()) {
        SCOPED_TRACE(c.name);
        parameters(c.parameterFile, "P_loid");
        fs::remove_all(sap("out"));
        fs::remove(sap("result.txt"));
        recorder.events.clear();
        vc_Collection<zel_PropertyObject> objects;

        EXPECT_TRUE(c.run(movex, objects, errors));

        EXPECT_EQ(recorder.events,
                  (std::vector<std::string>{"begin " + wait(c.startText), "0 " + wait(c.startText),
                                            "end " + wait("WAIT_READY"), "message " + lang(c.nothingSent)}));
        EXPECT_EQ(fs::exists(sap("out/request.txt")), c.filesFirst);
        EXPECT_EQ(fs::exists(sap("result.txt")), c.filesFirst);
        if (c.filesFirst) {
            EXPECT_EQ(readBytes(sap("out/request.txt")), "");
            EXPECT_EQ(readBytes(sap("result.txt")), "");
        }
        EXPECT_FALSE(fs::exists(sap("argv.txt")));
        EXPECT_EQ(errors.count(), 0u);
    }
}

TEST_F(MovexRunsTest, ExchangeFilesThatCannotBeMadeEndTheRun)
{
    zel_WorldObject* I = make("ZEL-PUMP", L"I");
    set(I, "KMST_ITEMID", L"I-1");
    fs::create_directories(sap("busy"));
    struct Case {
        const char* name;
        const char* files;  // CAEFILE and ERPFILE lines
        std::string message;
    };
    const std::vector<Case> cases = {
        {"result file", "CAEFILE=request.txt\r\nERPFILE=busy\r\n",
         "message Failed to access ERP file '%s'.\nConfiguration setting is ERPFILE=. <" + sapFolder() + "\\busy>"},
        {"request file", "CAEFILE=busy\r\nERPFILE=result.txt\r\n",
         "message Failed to access CAE file '%s'.Configuration setting is CAEFILE=. <" + sapFolder() + "\\busy>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeSap("exec.par", std::string("FIELDS=P_loid\r\n") + c.files);
        recorder.events.clear();
        vc_Collection<zel_PropertyObject> objects = listOf({I});
        EXPECT_FALSE(movex.sendExecution(objects));
        EXPECT_EQ(recorder.events, (std::vector<std::string>{"begin " + wait("WAIT_START_SAP_RESERVE"),
                                                             "0 " + wait("WAIT_START_SAP_RESERVE"),
                                                             "end " + wait("WAIT_ERROR"), c.message}));
        EXPECT_FALSE(fs::exists(sap("argv.txt")));
    }
}

TEST_F(MovexRunsTest, ParameterFileThatCannotBeReadEndsTheRunUnseen)
{
    itemWorld();
    itemEntry = "nosuch.par";
    rewriteIni("");
    EXPECT_FALSE(sendItems());
    EXPECT_TRUE(recorder.events.empty());
    EXPECT_EQ(errors.count(), 0u);
    EXPECT_FALSE(fs::exists(sap("out/request.txt")));
    expectItemObjectsUnchanged();
}

}  // namespace
}  // namespace movextest
