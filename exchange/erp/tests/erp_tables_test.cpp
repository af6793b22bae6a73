// The exchange tables read from small table files with edge lines, the
// look-ups over them, the pairs of a line record and the value conversions
// between the objects and the exchange lines.

#include "ErpInterface.h"
#include "ErpLineTable.h"
#include "erp_pair_test_support.h"

#include "db_test_support.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace erp_tables_test {

using dbtest::writeBytes;
using erppairs::Words;

class ErpTables : public dbtest::DbTest {
protected:
    // Writes the table file and gives its path.
    vc_String table(const std::string& name, const std::string& bytes)
    {
        writeBytes(dir.file(name), bytes);
        return vc_String(dir.file(name).c_str());
    }
    void readAll()
    {
        erp.readAssignTable(table("assign.txt", "; the assign table\r\n"
                                                "PLANT_BMK;BMK\r\n"
                                                "\r\n"
                                                "   # indented comment\r\n"
                                                "DESCRIPTION;TEXT;TYPE;ZEL-PIPE\r\n"
                                                "LONGTEXT;TEXT\r\n"
                                                "P_loid;LOID;\r\n"
                                                "WEIGHT;GEWICHT\r\n"
                                                " NAME ;NAME\r\n"));
        erp.readConfigTable(table("config.txt", "TEXT;rw\n"
                                                "GEWICHT;R\n"
                                                "MENGE;D\n"
                                                "EINHEIT;WD\n"
                                                "LEER\n"));
        erp.readDefaultTable(table("default.txt", "MENGE;1\n"
                                                  "EINHEIT;ST\n"
                                                  "TEXT;no text\n"
                                                  "MENGE;2\n"));
    }

    ErpInterface erp;
};

TEST_F(ErpTables, ReadingSkipsEmptyAndCommentLinesAndKeepsBlanks)
{
    readAll();
    ASSERT_EQ(erp.count(), 6u);
    EXPECT_EQ(erp.at(0)->wstr(), L"PLANT_BMK;BMK");
    EXPECT_EQ(erp.at(5)->wstr(), L" NAME ;NAME");
    EXPECT_EQ(erp.at(0)->token().wstr(), L";");
    EXPECT_EQ(erp.configTable.count(), 5u);
    EXPECT_EQ(erp.defaultTable.count(), 4u);
}

TEST_F(ErpTables, LookUpsTakeTheFirstFittingLine)
{
    readAll();
    const struct {
        const wchar_t* name;
        const wchar_t* internal;
        const wchar_t* internals;
        const wchar_t* assign;
    } cases[] = {
        {L"BMK", L"PLANT_BMK", L"PLANT_BMK", L""},
        {L"TEXT", L"DESCRIPTION", L"DESCRIPTION,LONGTEXT", L"DESCRIPTION;TEXT;TYPE;ZEL-PIPE"},
        {L"LOID", L"P_loid", L"P_loid", L"P_loid;LOID;"},
        {L"NAME", L" NAME ", L" NAME ", L""},
        {L"bmk", L"bmk", L"bmk", L""},
        {L"INTERN:SAP_QUANTITY", L"SAP_QUANTITY", L"SAP_QUANTITY", L""},
        {L"INTERN:A:B", L"A", L"A", L""},
        {L"intern:A", L"intern:A", L"intern:A", L""},
        {L"UNKNOWN", L"UNKNOWN", L"UNKNOWN", L""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(vc_String(c.name).asChar());
        const vc_String name(c.name);
        EXPECT_EQ(erp.internalFieldName(name).wstr(), c.internal);
        EXPECT_EQ(erp.internalFieldNames(name, vc_String(L",")).wstr(), c.internals);
        EXPECT_EQ(erp.assignLine(name).wstr(), c.assign);
    }
    EXPECT_EQ(erp.externalFieldName(vc_String(L"DESCRIPTION")).wstr(), L"TEXT");
    EXPECT_EQ(erp.externalFieldName(vc_String(L"WEIGHT")).wstr(), L"GEWICHT");
    EXPECT_EQ(erp.externalFieldName(vc_String(L"NAME")).wstr(), L"NAME");
    EXPECT_EQ(erp.externalFieldName(vc_String(L"description")).wstr(), L"description");
}

TEST_F(ErpTables, APrefixedNameWithItsOwnAssignLineIsFound)
{
    erp.readAssignTable(table("assign.txt", "MAPPED;INTERN:X\n"));
    EXPECT_EQ(erp.internalFieldName(vc_String(L"INTERN:X")).wstr(), L"MAPPED");
    EXPECT_EQ(erp.internalFieldName(vc_String(L"INTERN:Y")).wstr(), L"Y");
}

TEST_F(ErpTables, AccessLettersInEitherCaseAndDefaults)
{
    readAll();
    const struct {
        const wchar_t* field;
        const wchar_t* access;
        bool read, write, defaulted;
        const wchar_t* defaultValue;
    } cases[] = {
        {L"TEXT", L"rw", true, true, false, L"no text"}, {L"GEWICHT", L"R", true, false, false, L""},
        {L"MENGE", L"D", false, false, true, L"1"},      {L"EINHEIT", L"WD", false, true, true, L"ST"},
        {L"LEER", L"", false, false, false, L""},        {L"OTHER", L"RWD", true, true, true, L""},
        {L"text", L"RWD", true, true, true, L""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(vc_String(c.field).asChar());
        const vc_String field(c.field);
        EXPECT_EQ(erp.fieldAccess(field).wstr(), c.access);
        EXPECT_EQ(erp.isReadField(field), c.read);
        EXPECT_EQ(erp.isWriteField(field), c.write);
        EXPECT_EQ(erp.hasDefault(field), c.defaulted);
        EXPECT_EQ(erp.defaultValue(field).wstr(), c.defaultValue);
    }
}

TEST_F(ErpTables, RereadingReplacesAndAMissingOrEmptyPathEmpties)
{
    readAll();
    erp.readAssignTable(table("assign2.txt", "ONLY;ONE\n"));
    ASSERT_EQ(erp.count(), 1u);
    EXPECT_EQ(erp.internalFieldName(vc_String(L"BMK")).wstr(), L"BMK");
    EXPECT_EQ(erp.internalFieldName(vc_String(L"ONE")).wstr(), L"ONLY");

    erp.readConfigTable(vc_String(dir.file("missing.txt").c_str()));
    EXPECT_EQ(erp.configTable.count(), 0u);
    EXPECT_EQ(erp.fieldAccess(vc_String(L"GEWICHT")).wstr(), L"RWD");

    erp.readDefaultTable(vc_String());
    EXPECT_EQ(erp.defaultTable.count(), 0u);
    erp.readAssignTable(vc_String(dir.path().c_str()));  // a folder is no table
    EXPECT_EQ(erp.count(), 0u);
}

TEST_F(ErpTables, ExportValuesFollowTheAccessLetters)
{
    readAll();
    const struct {
        const wchar_t* text;
        const wchar_t* field;
        const wchar_t* expected;
    } cases[] = {
        {L"first\nsecond", L"TEXT", L"first|second"},
        {L"a\n\nb", L"TEXT", L"a||b"},
        {L"a;b;c", L"TEXT", L"a,b,c"},
        {L"  padded\t", L"TEXT", L"padded"},
        {L"first\r\nsecond", L"TEXT", L"first\r|second"},
        {L"999999999", L"TEXT", L""},
        {L" 999999999 ", L"TEXT", L""},
        {L"9999999990", L"TEXT", L"9999999990"},
        {L"999999999", L"EINHEIT", L"ST"},
        {L"", L"EINHEIT", L"ST"},
        {L"KG", L"EINHEIT", L"KG"},
        {L"12.5", L"GEWICHT", L""},
        {L"7", L"MENGE", L"1"},
        {L"", L"MENGE", L"1"},
        {L"x;y", L"OTHER", L"x,y"},
        {L"", L"OTHER", L""},
        {L"x", L"LEER", L""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(vc_String(c.field).asChar());
        SCOPED_TRACE(vc_String(c.text).asChar());
        EXPECT_EQ(erp.exportValue(vc_String(c.text), vc_String(c.field)).wstr(), c.expected);
    }
}

TEST(ErpValues, CleanAndImportConvertBothWays)
{
    const struct {
        const wchar_t* text;
        const wchar_t* cleaned;
    } cleanCases[] = {
        {L"first\r\nsecond", L"first|second"},
        {L"first\nsecond", L"first\nsecond"},
        {L"\r\n\r\nx", L"||x"},
        {L"a;b", L"a,b"},
        {L"  999999999\r\n", L"999999999|"},
        {L" 999999999 ", L""},
        {L"\t\r\n", L"|"},
        {L"", L""},
    };
    for (const auto& c : cleanCases) {
        SCOPED_TRACE(vc_String(c.text).asChar());
        vc_String text(c.text);
        ErpInterface::cleanValue(text);
        EXPECT_EQ(text.wstr(), c.cleaned);
    }

    const struct {
        const wchar_t* text;
        const wchar_t* imported;
    } importCases[] = {
        {L"one|two", L"one\ntwo"},        {L"||", L"\n\n"}, {L"a\u00A6b", L"a;b"}, {L"a,b", L"a,b"},
        {L" 999999999 ", L" 999999999 "}, {L"", L""},
    };
    for (const auto& c : importCases) {
        SCOPED_TRACE(vc_String(c.text).asChar());
        EXPECT_EQ(ErpInterface::importValue(vc_String(c.text)).wstr(), c.imported);
    }
}

TEST(ErpValues, RecordPairsByName)
{
    std::unique_ptr<ErpRecord, void (*)(ErpRecord*)> held(
        erppairs::recordOf({{L"P-100", L"BMK"}, {L"12", L"MENGE", L"ST"}, {L"13", L"MENGE"}, {L"lower", L"bmk"}}),
        [](ErpRecord* record) {
            record->clearAndDestroy();
            delete record;
        });
    ErpRecord& record = *held;

    EXPECT_EQ(ErpInterface::resultValue(&record, vc_String(L"MENGE")).wstr(), L"12");
    EXPECT_EQ(ErpInterface::resultValue(&record, vc_String(L"bmk")).wstr(), L"lower");
    EXPECT_EQ(ErpInterface::resultValue(&record, vc_String(L"Menge")).wstr(), L"");

    ErpInterface::setResultValue(&record, vc_String(L"MENGE"), vc_String(L"20"));
    EXPECT_EQ(erppairs::wordsOf(*record.at(1)), (Words{L"20", L"MENGE", L"ST"}));
    EXPECT_EQ(erppairs::wordsOf(*record.at(2)), (Words{L"13", L"MENGE"}));
    ErpInterface::setResultValue(&record, vc_String(L"NONE"), vc_String(L"x"));
    ErpInterface::setResultValue(&record, vc_String(L"Bmk"), vc_String(L"x"));
    EXPECT_EQ(erppairs::wordsOf(*record.at(0)), (Words{L"P-100", L"BMK"}));
    EXPECT_EQ(erppairs::wordsOf(*record.at(3)), (Words{L"lower", L"bmk"}));

    // A value with ";" in it is set and read back whole; the pair keeps its field and unit.
    for (const wchar_t* value : {L"a;b", L";MENGE", L"20;;ST", L";"}) {
        SCOPED_TRACE(vc_String(value).asChar());
        ErpInterface::setResultValue(&record, vc_String(L"MENGE"), vc_String(value));
        EXPECT_EQ(ErpInterface::resultValue(&record, vc_String(L"MENGE")).wstr(), value);
        EXPECT_EQ(erppairs::wordsOf(*record.at(1)), (Words{value, L"MENGE", L"ST"}));
        EXPECT_EQ(erppairs::pairsOf(&record).size(), 4u);
    }

    EXPECT_EQ(ErpInterface::findPairByName(&record, vc_String(L"Bmk")), record.at(0));
    EXPECT_EQ(ErpInterface::findPairByName(&record, vc_String(L"menge")), record.at(1));
    EXPECT_EQ(ErpInterface::findPairByName(&record, vc_String(L"ST")), nullptr);

    EXPECT_EQ(ErpInterface::resultValue(nullptr, vc_String(L"MENGE")).wstr(), L"");
    ErpInterface::setResultValue(nullptr, vc_String(L"MENGE"), vc_String(L"1"));
    EXPECT_EQ(ErpInterface::findPairByName(nullptr, vc_String(L"MENGE")), nullptr);
}

// The entries handed to the catalogue selector library, which reads them
// word by word: each word comes back whole, whatever it holds.
TEST(ErpValues, PeerEntriesGiveBackEveryWordWhole)
{
    struct Case {
        std::vector<std::wstring> words;
        std::wstring separator;  // the entry's separator
    } cases[] = {
        {{L"80", L"DN"}, L";"},       {{L"", L"DN"}, L";"},     {{L"80", L"DN", L"", L"mm"}, L";"},
        {{L"8;0", L"DN"}, L"\u001F"}, {{L";", L""}, L"\u001F"}, {{L"a;\u001F", L"DN", L"", L"\u001E"}, L"\u001D"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.words));
        std::vector<vc_String> words(c.words.begin(), c.words.end());
        std::unique_ptr<vc_TokenString> entry(ErpLineTable::peerEntry(words));
        EXPECT_EQ(entry->token().wstr(), c.separator);
        ASSERT_EQ(entry->wordNumber(), int(c.words.size()));
        for (size_t w = 0; w < c.words.size(); ++w)
            EXPECT_EQ(entry->word(int(w)).wstr(), c.words[w]);
    }

    // Every character from U+0001 to U+001F and ";" in use: the private-use area gives one.
    std::wstring crowded(L";");
    for (wchar_t c = 1; c <= 0x1F; ++c)
        crowded += c;
    std::unique_ptr<vc_TokenString> entry(ErpLineTable::peerEntry({vc_String(crowded), vc_String(L"F")}));
    EXPECT_EQ(entry->token().wstr(), L"\uE000");
    EXPECT_EQ(entry->word(0).wstr(), crowded);
    EXPECT_EQ(entry->word(1).wstr(), L"F");

    // A pair and back: value, field and unit as they were.
    const ErpPair pair(vc_String(L"Pump;COUNT"), vc_String(L"DESCRIPTION"), vc_String(L"m"));
    std::unique_ptr<vc_TokenString> peer(ErpLineTable::peerEntryOfPair(pair));
    std::unique_ptr<ErpPair> back(ErpLineTable::pairOfPeerEntry(*peer));
    EXPECT_EQ(erppairs::wordsOf(*back), (Words{L"Pump;COUNT", L"DESCRIPTION", L"m"}));
    std::unique_ptr<ErpPair> plain(ErpLineTable::pairOfPeerEntry(vc_TokenString(vc_String(L"M-1;SAP_MATNO"))));
    EXPECT_EQ(erppairs::wordsOf(*plain), (Words{L"M-1", L"SAP_MATNO"}));
}

}  // namespace erp_tables_test
