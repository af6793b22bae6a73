// The Movex exchange files: the parameter file a settings entry names, the
// request file written from records (byte for byte), the result file read
// back into records, and the pair look-up both share.

#include "movex_test_world.h"

#include "erp_pair_test_support.h"

#include "zel_String.h"
#include "zel_TokenString.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace movextest {
namespace {

using erppairs::recordOf;

std::vector<std::string> textsOfRecords(const ErpRecordList& records)
{
    return erppairs::displaysOf(records);
}

struct Parameters {
    vc_String file, fields, classes, request, result, assign, defaults, config, toErp, fromErp;
    zel_TokenString filter{"", ";"};
};

class MovexFilesTest : public MovexTest {
protected:
    bool read(Parameters& p, const wchar_t* key = L"MOVEX_KM_ITEM")
    {
        return movex.readMovexParameters(vc_String(key), p.file, p.fields, p.classes, p.request, p.result, p.assign,
                                         p.defaults, p.config, p.filter, p.toErp, p.fromErp);
    }
    // The name of the default folder as the interface completes it.
    std::string inSap(const std::string& name) const { return sapFolder() + "\\" + name; }
};

// --- the parameter file -----------------------------------------------------------------------------------

TEST_F(MovexFilesTest, ParameterFileGivesItsKeysWithFileNamesCompleted)
{
    writeSap("item.par", "FIELDS=P_loid;ITEMNO;UNIT\r\n"
                         "CAEFILE=out\\request.txt\r\n"
                         "ERPFILE=C:\\movex\\result.txt\r\n"
                         "ASSIGNFILE=assign.txt\r\n"
                         "DEFAULTFILE=default.txt\r\n"
                         "KONFIGFILE=config.txt\r\n"
                         "M_FIELDS_CLASSES=\r\n"
                         "M_FIELDS_CLASSES=ZEL-PUMP;POWER\r\n"
                         "M_FIELDS_CLASSES=ZEL-VALV;DN;PN\r\n"
                         "FILTER=MEDIUM:EQUAL:a=b;STATE:EQUAL:new\r\n"
                         "ERPFILE_TO_ERP=to\\erp\r\n"
                         "ERPFILE_FROM_ERP=from\r\n"
                         "SAPFILE=ignored.txt\r\n"
                         "fields=lower case is another key\r\n"
                         "FIELDS=P_loid;ITEMNO;UNIT;AFNAM\r\n");
    Parameters p;
    p.file = vc_String(L"stale");
    ASSERT_TRUE(read(p));

    EXPECT_EQ(narrow(p.file.wstr()), inSap("item.par"));
    EXPECT_EQ(narrow(p.fields.wstr()), "P_loid;ITEMNO;UNIT;AFNAM");  // the later line wins
    EXPECT_EQ(narrow(p.request.wstr()), inSap("out\\request.txt"));
    EXPECT_EQ(narrow(p.result.wstr()), "C:\\movex\\result.txt");  // a colon: taken as it is
    EXPECT_EQ(narrow(p.assign.wstr()), inSap("assign.txt"));
    EXPECT_EQ(narrow(p.defaults.wstr()), inSap("default.txt"));
    EXPECT_EQ(narrow(p.config.wstr()), inSap("config.txt"));
    // An empty first value adds nothing; later ones join with "|".
    EXPECT_EQ(narrow(p.classes.wstr()), "ZEL-PUMP;POWER|ZEL-VALV;DN;PN");
    // The filter keeps its "=" up to the end of the line.
    EXPECT_EQ(std::string(p.filter.asChar()), "MEDIUM:EQUAL:a=b;STATE:EQUAL:new");
    // The folders are not completed: the bridge reads them as they are.
    EXPECT_EQ(narrow(p.toErp.wstr()), "to\\erp");
    EXPECT_EQ(narrow(p.fromErp.wstr()), "from");
}

TEST_F(MovexFilesTest, KeysTheFileLacksKeepWhatWasPassedIn)
{
    writeSap("item.par", "FIELDS=A;B\n");
    Parameters p;
    p.request = vc_String(L"given request");
    p.result = vc_String(L"given result");
    p.toErp = vc_String(L"given folder");
    ASSERT_TRUE(read(p));
    EXPECT_EQ(narrow(p.fields.wstr()), "A;B");
    EXPECT_EQ(narrow(p.request.wstr()), "given request");
    EXPECT_EQ(narrow(p.result.wstr()), "given result");
    EXPECT_EQ(narrow(p.toErp.wstr()), "given folder");
    EXPECT_EQ(narrow(p.classes.wstr()), "");
}

TEST_F(MovexFilesTest, ParameterFileThatCannotBeHadGivesFalseAndNoPath)
{
    struct Case {
        const char* name;
        std::string entry;     // the item run's settings entry
        bool manager;          // an error manager to ask
        const wchar_t* reply;  // its answer; null declines
        bool expected;
        std::string expectedFile;
    };
    const std::string typed = sap("typed.par");
    writeSap("typed.par", "FIELDS=X\n");
    const std::vector<Case> cases = {
        {"missing file", "nosuch.par", true, nullptr, false, ""},
        {"empty entry, question declined", "", true, nullptr, false, ""},
        {"empty entry, nobody to ask", "", false, nullptr, false, ""},
        // The answer is used as typed, without the default folder.
        {"empty entry, answered", "", true, L"", true, typed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        itemEntry = c.entry;
        rewriteIni("");
        const std::wstring reply = c.reply ? std::wstring(vc_String(typed.c_str()).wstr()) : std::wstring();
        recorder.reply = c.reply ? reply.c_str() : nullptr;
        recorder.events.clear();
        ow_GlobalContext::instance().setErrorManager(c.manager ? &recorder : nullptr);
        Parameters p;
        p.file = vc_String(L"stale");
        EXPECT_EQ(read(p), c.expected);
        EXPECT_EQ(narrow(p.file.wstr()), c.expectedFile);
        const bool asked = c.manager && c.entry.empty();
        EXPECT_EQ(recorder.events, asked ? std::vector<std::string>{"ask " + lang("ASK_INSERTSAPPARAMFILE")}
                                         : std::vector<std::string>{});
        if (c.expected) {
            EXPECT_EQ(narrow(p.fields.wstr()), "X");
        }
    }
    ow_GlobalContext::instance().setErrorManager(&recorder);
}

// --- the request file -------------------------------------------------------------------------------------

TEST_F(MovexFilesTest, RequestFileHoldsTheColumnsAndOneLinePerRecord)
{
    // File field names differ from the names in the records where the assign
    // table says so; the configuration table decides what a column carries.
    writeSap("assign.txt", "KMST_ITEMID;ITEMNO\nQUANTITY;QTY\nPOWER;PWR\nDESCRIPTION;DESCR\n");
    writeSap("config.txt", "P_loid;RW\nITEMNO;W\nQTY;W\nUNIT;W\nDESCR;W\nPWR;W\nSECRET;R\nPLANT;D\nAFNAM;W\n");
    writeSap("default.txt", "PLANT;P100\n");
    movex.readAssignTable(sapPath("assign.txt"));
    movex.readConfigTable(sapPath("config.txt"));
    movex.readDefaultTable(sapPath("default.txt"));

    ErpOwnedRecords records;
    // A line break travels as "|"; only writable fields carry the record's
    // value, a default field its default; AFNAM always the user.
    records.append(recordOf({{L"L1", L"P_loid"},
                             {L"I-1", L"kmst_itemid"},
                             {L"5", L"QUANTITY", L"kg"},
                             {L"top", L"SECRET"},
                             {L"someone else", L"AFNAM"},
                             {L"7,5", L"POWER", L"kW"}}));
    records.append(recordOf({{L"L2", L"P_loid"}, {L"two\nlines", L"DESCRIPTION"}, {L"x,y", L"PLANT"}}));
    records.append(recordOf({}));
    // POWER comes from the class fields and is no FIELDS word, so it adds
    // its file column; P_loid is one and adds nothing. DESCRIPTION is no
    // FIELDS word either (its file name DESCR is): a second DESCR column.
    // A UNIT in first place, and one right after a UNIT column, are
    // ordinary columns.
    const vc_TokenString classes(vc_String(L"ZEL-PUMP;POWER;P_loid|ZEL-VALV;DESCRIPTION"), vc_String(L"|"));
    ASSERT_TRUE(movex.writeMovexRequest(sapPath("request.txt"),
                                        vc_String(L"UNIT;P_loid;ITEMNO;QTY;UNIT;UNIT;SECRET;PLANT;AFNAM;DESCR"),
                                        classes, records));

    EXPECT_EQ(readBytes(sap("request.txt")), golden("movex_request_columns.txt"));
}

TEST_F(MovexFilesTest, RequestThatCannotBeWrittenLeavesTheOldFile)
{
    fs::create_directories(sap("blocked"));
    ErpOwnedRecords records;
    records.append(recordOf({{L"L1", L"P_loid"}}));
    EXPECT_FALSE(movex.writeMovexRequest(sapPath("blocked"), vc_String(L"P_loid"), vc_TokenString(), records));
    EXPECT_TRUE(fs::is_directory(sap("blocked")));
    EXPECT_FALSE(
        movex.writeMovexRequest(sapPath("nosuch/request.txt"), vc_String(L"P_loid"), vc_TokenString(), records));
}

// --- the result file --------------------------------------------------------------------------------------

TEST_F(MovexFilesTest, ResultLinesBecomeRecordsOfTheReadableColumns)
{
    writeSap("assign.txt", "KMST_ITEMID;ITEMNO\nKMST_STATE;STATE\nWEIGHT;WT\n");
    writeSap("config.txt", "P_loid;R\nITEMNO;R\nSTATE;RW\nWT;R\nUNIT;R\nHIDDEN;W\n");
    movex.readAssignTable(sapPath("assign.txt"));
    movex.readConfigTable(sapPath("config.txt"));
    writeSap("result.txt", "P_loid;ITEMNO;HIDDEN;WT;UNIT;STATE;\r\n"
                           "L1;I-1;h;12;kg;;\r\n"
                           "# a comment line\r\n"
                           "; another\r\n"
                           "L2;a|b;h;3\xC2\xA6"
                           "5;t;E1;\r\n"
                           "L3;I-3;\r\n"
                           "\r\n");
    ErpOwnedRecords records;
    ASSERT_TRUE(movex.readMovexResults(nullptr, sapPath("result.txt"), records));
    EXPECT_EQ(textsOfRecords(records), (std::vector<std::string>{
                                           // HIDDEN is not readable: no pair; the unit joins the weight.
                                           "[L1 | P_loid][I-1 | KMST_ITEMID][12 | WEIGHT | kg][ | KMST_STATE]",
                                           // "¦" is a ";" of the value, which stays whole.
                                           "[L2 | P_loid][a\nb | KMST_ITEMID][3;5 | WEIGHT | t][E1 | KMST_STATE]",
                                           // A short line gives pairs for the columns it has; the last word closes it.
                                           "[L3 | P_loid][I-3 | KMST_ITEMID]",
                                           // An empty line is no comment: a record without pairs.
                                           "",
                                       }));
}

TEST_F(MovexFilesTest, ConditionalAssignmentHoldsValuesBackOnlyWhereTheProjectDisagrees)
{
    // The run project is whatever object the first input gives; plain
    // objects stand for it here.
    zel_WorldObject* north = make("ZEL-AREA", L"north");
    zel_WorldObject* south = make("ZEL-AREA", L"south");
    zel_WorldObject* bare = make("ZEL-AREA", L"bare");
    set(north, "REGION", L"north");
    set(south, "REGION", L"south");
    struct Case {
        const char* name;
        zel_PropertyObject* project;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"project shows the value", north, "[L1 | P_loid][12 | WEIGHT][x | COLOUR]"},
        {"project shows another value", south, "[L1 | P_loid][x | COLOUR]"},
        {"project lacks the property", bare, "[L1 | P_loid][12 | WEIGHT][x | COLOUR]"},
        {"no project", nullptr, "[L1 | P_loid][12 | WEIGHT][x | COLOUR]"},
    };
    writeSap("assign.txt", "WEIGHT;WT;REGION;north\nCOLOUR;COL\n");
    writeSap("result.txt", "P_loid;WT;COL;\nL1;12;x;\n");
    movex.readAssignTable(sapPath("assign.txt"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ErpOwnedRecords records;
        ASSERT_TRUE(movex.readMovexResults(c.project, sapPath("result.txt"), records));
        EXPECT_EQ(textsOfRecords(records), (std::vector<std::string>{c.expected}));
    }
}

TEST_F(MovexFilesTest, ResultFileMissingOrEmpty)
{
    ErpOwnedRecords records;
    records.append(recordOf({{L"kept", L"P_loid"}}));
    EXPECT_FALSE(movex.readMovexResults(nullptr, sapPath("nosuch.txt"), records));
    EXPECT_EQ(textsOfRecords(records), (std::vector<std::string>{"[kept | P_loid]"}));
    writeSap("empty.txt", "");
    EXPECT_TRUE(movex.readMovexResults(nullptr, sapPath("empty.txt"), records));
    EXPECT_EQ(records.count(), 1u);
}

TEST_F(MovexFilesTest, PairLookUpIgnoresCase)
{
    std::unique_ptr<ErpRecord, void (*)(ErpRecord*)> record(recordOf({{L"L1", L"P_loid"}, {L"E1", L"kmst_state"}}),
                                                            [](ErpRecord* r) {
                                                                r->clearAndDestroy();
                                                                delete r;
                                                            });
    const ErpPair* state = owu_KM_VSKRMOVEX::findPair(record.get(), vc_String(L"KMST_STATE"));
    ASSERT_NE(state, nullptr);
    EXPECT_EQ(std::string(state->value.asChar()), "E1");
    EXPECT_EQ(owu_KM_VSKRMOVEX::findPair(record.get(), vc_String(L"KMST_ITEMID")), nullptr);
    EXPECT_EQ(owu_KM_VSKRMOVEX::findPair(nullptr, vc_String(L"P_loid")), nullptr);
}

}  // namespace
}  // namespace movextest
