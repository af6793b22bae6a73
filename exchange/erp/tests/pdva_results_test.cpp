// What PDV-A answers: the state of the result file, its file list and the
// data files read into exchange sets with PDVA_STATE, the states that fail,
// names that would lead out of the exchange folder, the project condition of
// assign lines; and the error objects, the sent mark and the wait for a
// rewritten file.

#include "pdva_test_world.h"

#include "erp_pair_test_support.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

namespace pdvatest {
namespace pdva_results_test_cpp {

class PdvaResultsTest : public PdvaTest {
protected:
    void SetUp() override
    {
        PdvaTest::SetUp();
        pdva("config.txt", "LOID;RW\r\nTEXT;RW\r\nHIDDEN;W\r\n");
        pdvaObject.readAssignTable(vc_String(pdvaPath("assign.txt").c_str()));
        pdvaObject.readConfigTable(vc_String(pdvaPath("config.txt").c_str()));
        pdvaObject.filePrefix = vc_String(kPrefix.c_str());
    }
    // Reads the result file; the sets as texts, a record the displays of its pairs.
    bool read(std::vector<std::vector<std::string>>& texts, zel_PropertyObject* reference = nullptr,
              const std::string& name = "result.txt")
    {
        PdvaExchangeSets sets;
        const bool ok = pdvaObject.readPdvaResults(reference, vc_String((pdvaFolder() + "\\" + name).c_str()), sets);
        texts.clear();
        for (uint32_t s = 0; s < sets.count(); ++s) {
            std::vector<std::string> records;
            for (uint32_t r = 0; r < sets.at(s)->count(); ++r) {
                std::string joined;
                ErpRecord* record = sets.at(s)->at(r);
                for (uint32_t p = 0; p < record->count(); ++p)
                    joined += withMarks(erppairs::displayOf(*record->at(p)));
                records.push_back(joined);
            }
            texts.push_back(records);
        }
        return ok;
    }
    void result(const std::string& text) { pdva("result.txt", withLoids(text)); }
};

using Sets = std::vector<std::vector<std::string>>;

TEST_F(PdvaResultsTest, TheDataFilesOfTheListBecomeSetsThatCarryTheState)
{
    result("first line\r\nsecond line\r\n; a comment is not counted\r\nERFOLGREICH_GELESEN;all fine\r\nanswer.lst\r\n"
           "later lines are not read\r\n");
    pdva("answer.lst", "# the files\r\nanswer.dat\r\n\r\nsecond.dat\r\n");
    pdva("answer.dat", withLoids("LOID;TEXT;LENGTH;LENGTH_NAME_UNIT;HIDDEN;PDVA_STATE\r\n"
                                 "<P1>;New|text;1.5;m;secret;OWN\r\n"
                                 "<P2>;Other;2;mm;x;\r\n"
                                 "\r\n"
                                 "# not an object\r\n"
                                 "<E>;Short\r\n"));
    pdva("second.dat", withLoids("LOID\r\n<PL>\r\n"));
    Sets sets;
    ASSERT_TRUE(read(sets));
    EXPECT_EQ(pdvaObject.resultState.asChar(), std::string("ERFOLGREICH_GELESEN"));
    // HIDDEN may not be read; a unit joins the value before it; a state of
    // the line's own stays, an empty one and a missing one become the file's.
    EXPECT_EQ(sets, (Sets{{"[<P1> | P_loid][New\ntext | DESCRIPTION][1.5 | LENGTH | m][OWN | PDVA_STATE]",
                           "[<P2> | P_loid][Other | DESCRIPTION][2 | LENGTH | mm][ERFOLGREICH_GELESEN | PDVA_STATE]",
                           "[<E> | P_loid][Short | DESCRIPTION][ERFOLGREICH_GELESEN | PDVA_STATE]"},
                          {"[<PL> | P_loid][ERFOLGREICH_GELESEN | PDVA_STATE]"}}));
    EXPECT_TRUE(recorder.events.empty());
}

TEST_F(PdvaResultsTest, WithoutAFourthLineTheListIsTheRunsOwn)
{
    result("a\r\nb\r\nERFOLGREICH_IMPORTIERT\r\n");
    pdva(kPrefix + "Dateilist.lst", "own.dat\r\n");
    pdva("own.dat", withLoids("LOID;TEXT\r\n<P1>;x\r\n"));
    Sets sets;
    ASSERT_TRUE(read(sets));
    EXPECT_EQ(sets, (Sets{{"[<P1> | P_loid][x | DESCRIPTION][ERFOLGREICH_IMPORTIERT | PDVA_STATE]"}}));

    // The state word is compared without regard to letter case.
    result("a\r\nb\r\nerfolgreich_gelesen\r\n");
    ASSERT_TRUE(read(sets));
    EXPECT_EQ(sets, (Sets{{"[<P1> | P_loid][x | DESCRIPTION][erfolgreich_gelesen | PDVA_STATE]"}}));
}

TEST_F(PdvaResultsTest, AnUnsuccessfulStateOrAMissingFileGivesNoSets)
{
    struct Case {
        const char* what;
        const char* resultFile;  // null: none
        bool withList;
        std::string state;
        std::vector<std::string> events;
    };
    const Case cases[] = {
        {"no result file", nullptr, true, "<before>", {}},
        {"an empty result file, as the run made it", "", true, "", {"message " + lang("\n")}},
        {"two lines only", "a\r\nb\r\n", true, "", {"message " + lang("\n")}},
        {"a failure state",
         "a\r\nb\r\nFEHLER;Object unknown\r\nlist.lst\r\n",
         true,
         "FEHLER",
         {"message " + lang("FEHLER\nObject unknown")}},
        {"a state with a blank before it",
         "a\r\nb\r\n ERFOLGREICH_GELESEN;ok\r\nlist.lst\r\n",
         true,
         " ERFOLGREICH_GELESEN",
         {"message " + lang(" ERFOLGREICH_GELESEN\nok")}},
        {"a success without its list",
         "a\r\nb\r\nERFOLGREICH_GELESEN;ok\r\nmissing.lst\r\n",
         false,
         "ERFOLGREICH_GELESEN",
         {}},
    };
    pdva("list.lst", "answer.dat\r\n");
    pdva("answer.dat", withLoids("LOID\r\n<P1>\r\n"));
    for (const Case& c : cases) {
        fs::remove(pdvaPath("result.txt"));
        if (c.resultFile)
            result(c.resultFile);
        pdvaObject.resultState = vc_String(L"<before>");
        recorder.events.clear();
        Sets sets;
        EXPECT_FALSE(read(sets)) << c.what;
        EXPECT_TRUE(sets.empty()) << c.what;
        EXPECT_EQ(pdvaObject.resultState.asChar(), c.state) << c.what;
        EXPECT_EQ(recorder.events, c.events) << c.what;
    }
}

TEST_F(PdvaResultsTest, UnreadableDataFilesAndNamesOutsideTheFolderAreSkippedWithAMessage)
{
    writeFile(dir.file("outside.dat"), withLoids("LOID\r\n<P2>\r\n"));
    fs::create_symlink(dir.file("outside.dat"), pdvaPath("linked.dat"));
    result("a\r\nb\r\nERFOLGREICH_GELESEN;ok\r\nlist.lst\r\n");
    pdva("list.lst", "missing.dat\r\n../outside.dat\r\nlinked.dat\r\nanswer.dat\r\n");
    pdva("answer.dat", withLoids("LOID\r\n<P1>\r\n"));
    Sets sets;
    ASSERT_TRUE(read(sets));
    EXPECT_EQ(sets, (Sets{{"[<P1> | P_loid][ERFOLGREICH_GELESEN | PDVA_STATE]"}}));
    const std::vector<std::string> skipped = {"end " + wait("WAIT_ERROR"), "message " + lang("INFO_ERROR_ON_FILEOPEN")};
    EXPECT_EQ(recorder.events,
              (std::vector<std::string>{skipped[0], skipped[1], skipped[0], skipped[1], skipped[0], skipped[1]}));

    // A list named outside the folder is not read either.
    result("a\r\nb\r\nERFOLGREICH_GELESEN;ok\r\n../list.lst\r\n");
    writeFile(dir.file("list.lst"), "answer.dat\r\n");
    EXPECT_FALSE(read(sets));
}

TEST_F(PdvaResultsTest, AnAssignLineWithAProjectConditionTakesTheValueOnlyWhenItHolds)
{
    result("a\r\nb\r\nERFOLGREICH_GELESEN;ok\r\nlist.lst\r\n");
    pdva("list.lst", "answer.dat\r\n");
    pdva("answer.dat", withLoids("LOID;TEXT\r\n<P1>;x\r\n"));
    struct Case {
        const char* what;
        const char* assignTable;
        bool withProject;
        const char* expected;
    };
    const Case cases[] = {
        {"the project shows the value", "P_loid;LOID\r\nDESCRIPTION;TEXT;PROJECT_NO;4711\r\n", true,
         "[<P1> | P_loid][x | DESCRIPTION][ERFOLGREICH_GELESEN | PDVA_STATE]"},
        {"the project shows another value", "P_loid;LOID\r\nDESCRIPTION;TEXT;PROJECT_NO;9999\r\n", true,
         "[<P1> | P_loid][ERFOLGREICH_GELESEN | PDVA_STATE]"},
        {"the project lacks the property", "P_loid;LOID\r\nDESCRIPTION;TEXT;NO_SUCH_PROPERTY;9999\r\n", true,
         "[<P1> | P_loid][x | DESCRIPTION][ERFOLGREICH_GELESEN | PDVA_STATE]"},
        {"no project", "P_loid;LOID\r\nDESCRIPTION;TEXT;PROJECT_NO;9999\r\n", false,
         "[<P1> | P_loid][x | DESCRIPTION][ERFOLGREICH_GELESEN | PDVA_STATE]"},
    };
    for (const Case& c : cases) {
        pdva("assign.txt", c.assignTable);
        pdvaObject.readAssignTable(vc_String(pdvaPath("assign.txt").c_str()));
        Sets sets;
        ASSERT_TRUE(read(sets, c.withProject ? project : nullptr)) << c.what;
        EXPECT_EQ(sets, (Sets{{c.expected}})) << c.what;
    }
}

TEST_F(PdvaResultsTest, ErrorObjectsAreTheGivenOnesWithAnErrorAndThoseTheAnswerReports)
{
    set(P1, "SAP_ERRMSG", L"L");
    set(P2, "SAP_ERRMSG", L"broken");
    PdvaExchangeSets owner;
    auto* answerSet = new ErpRecordList();
    owner.append(answerSet);
    const std::vector<std::vector<std::pair<std::string, const char*>>> records = {
        {{"<PL>", "P_loid"}, {"went wrong", "PDVA_ERRMSG"}},
        {{"<P2>", "P_loid"}, {"again", "PDVA_ERRMSG"}},
        {{"<E>", "P_loid"}, {"", "PDVA_ERRMSG"}},
        {{"no object", "PDVA_ERRMSG"}},
        {{"<E>", "P_loid"}},
    };
    for (const auto& pairs : records) {
        auto* record = new ErpRecord();
        for (const auto& [value, field] : pairs)
            record->append(new ErpPair(vc_String(withLoids(value).c_str()), vc_String(field)));
        answerSet->append(record);
    }
    vc_Collection<zel_PropertyObject> objects;
    for (zel_PropertyObject* o : {static_cast<zel_PropertyObject*>(P1), static_cast<zel_PropertyObject*>(nullptr),
                                  static_cast<zel_PropertyObject*>(P2), static_cast<zel_PropertyObject*>(E)})
        objects.append(o);
    pdvaObject.collectErrorObjects(*answerSet, objects);
    // P1 confirmed ("L"), E without an error: gone; the empty place stays;
    // PL is added, P2 only once.
    ASSERT_EQ(objects.count(), 3u);
    EXPECT_EQ(objects.at(0), nullptr);
    EXPECT_EQ(objects.at(1), P2);
    EXPECT_EQ(objects.at(2), PL);

    vc_Collection<zel_PropertyObject> none;
    ErpRecordList empty;
    pdvaObject.collectErrorObjects(empty, none);
    EXPECT_EQ(none.count(), 0u);
}

TEST_F(PdvaResultsTest, SentObjectsAreMarkedWhereTheyHaveTheErrorProperty)
{
    set(P1, "PDVA_ERRMSG", L"old error");
    set(PL, "PDVA_ERRMSG", L"");
    vc_Collection<zel_PropertyObject>& objects = list({P1, nullptr, E, PL});
    pdvaObject.markSentObjects(objects);
    EXPECT_EQ(value(P1, "PDVA_ERRMSG"), "Send to PDV-A");
    EXPECT_EQ(value(PL, "PDVA_ERRMSG"), "Send to PDV-A");
    EXPECT_EQ(value(E, "PDVA_ERRMSG"), "");
}

// A clock that moves by the time slept and rewrites the watched file once
// it has passed touchAt.
class TouchingHost : public ErpInterface::WaitHost {
public:
    uint32_t tickCount() override { return now; }
    void sleep(uint32_t milliseconds) override
    {
        now += milliseconds;
        ++sleeps;
        if (!file.empty() && now - start >= touchAt) {
            fs::last_write_time(file, fs::last_write_time(file) + std::chrono::seconds(10));
            file.clear();
        }
    }
    uint32_t start = 5000;
    uint32_t now = 5000;
    uint32_t touchAt = 0;
    std::string file;
    int sleeps = 0;
};

TEST_F(PdvaResultsTest, TheWaitSeesARewrittenFileWithinItsTime)
{
    struct Case {
        const char* what;
        const char* waitTime;  // the WAITTIME entry; null: none
        const char* watched;   // the path asked for, in the exchange folder
        int touchAfterMs;      // -1: never
        bool expected;
    };
    const Case cases[] = {
        {"rewritten within the time", "5000", "watched.txt", 2000, true},
        {"found by a wildcard", "5000", "watch*.txt", 2000, true},
        {"rewritten too late", "3000", "watched.txt", 4000, false},
        {"never rewritten", "3000", "watched.txt", -1, false},
        {"the default second allows no check", nullptr, "watched.txt", 0, false},
        {"zero is the default", "0", "watched.txt", 0, false},
        {"leading digits count", "4000ms", "watched.txt", 2000, true},
        {"no such file", "5000", "missing.txt", 0, false},
    };
    for (const Case& c : cases) {
        moreSettings = c.waitTime ? std::string("WAITTIME=") + c.waitTime + "\n" : std::string();
        rewriteIni("");
        pdva("watched.txt", "x");
        TouchingHost host;
        host.file = c.touchAfterMs >= 0 ? pdvaPath("watched.txt") : std::string();
        host.touchAt = uint32_t(c.touchAfterMs < 0 ? 0 : c.touchAfterMs);
        ErpInterface::WaitHost* previous = ErpInterface::setWaitHost(&host);
        const bool changed = pdvaObject.waitForFileChange(vc_String((pdvaFolder() + "\\" + c.watched).c_str()));
        ErpInterface::setWaitHost(previous);
        EXPECT_EQ(changed, c.expected) << c.what;
        EXPECT_LE(host.sleeps, 40) << c.what;
    }
}

}  // namespace pdva_results_test_cpp
}  // namespace pdvatest
