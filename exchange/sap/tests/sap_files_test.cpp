// The material request file written from exchange items, kind by kind, and
// the result file the bridge leaves read back into items.

#include "sap_test_support.h"

#include "../../reports/lists/tests/list_test_world.h"

#include "zel_Project.h"

namespace sap_files_test {

using saptest::Entries;
using saptest::Items;
using saptest::text;

const wchar_t kFields[] = L"MATNR;DESC;QTY;MEINS;NOTE;LAENGE;LEINH;INTERN:COLOR;WERKS;POTX1;EIKTXD;EIKTXE;BMK;LTEXT";

class SapRequest : public saptest::SapTest {
protected:
    void SetUp() override
    {
        SapTest::SetUp();
        sap.readAssignTable(text(writeSap("assign.tab", "MATERIAL;MATNR\r\nDESCRIPTION;DESC\r\nQUANTITY;QTY\r\n"
                                                        "UNIT;MEINS\r\nREMARK;NOTE\r\nLENGTH;LAENGE\r\n"
                                                        "UNIT;LEINH\r\nPLANT;WERKS\r\nPLANT_BMK;BMK\r\n"
                                                        "SAP_ORDERTEXT;LTEXT\r\n")));
        // MEINS: the unit comes from the defaults only; NOTE is read-only.
        sap.readConfigTable(text(writeSap("config.tab", "QTY;RW\r\nMEINS;RD\r\nNOTE;R\r\nWERKS;RD\r\n")));
        sap.readDefaultTable(text(writeSap("default.tab", "DESC;n/a\r\nQTY;1\r\nMEINS;ST\r\nWERKS;1000\r\n"
                                                          "NOTE;never\r\n")));
        items.add({{L"4711", L"MATERIAL"},
                   {L"5", L"QUANTITY", L"pcs"},
                   {L"secret", L"REMARK"},
                   {L"1500", L"LENGTH", L"mm"},
                   {L"red", L"COLOR"},
                   {L"=A1,=A2", L"PLANT_BMK"},
                   {L"Pump", L"SAP_ORDERTEXT"}});
        // A value that holds a ";" is written with "¦" in its place.
        items.at(0)->append(new ErpPair(vc_String(L"two\nlines\r\nand a; b "), vc_String(L"DESCRIPTION")));
        items.add({{L"", L"MATERIAL"},
                   {L" 999999999 ", L"DESCRIPTION"},
                   {L"999999999", L"QUANTITY"},
                   {L"2", L"LENGTH", L" 999999999 "},
                   {L"=B1", L"PLANT_BMK"}});
        items.add({{L"4712", L"MATERIAL"},
                   {L"first", L"DESCRIPTION"},
                   {L"second", L"DESCRIPTION"},
                   {L"a|b\u00a6c", L"COLOR"},
                   {L"2000", L"PLANT"}});
        items.add({});
    }
    std::string request(int kind)
    {
        const std::string path = sapFile("request.txt");
        EXPECT_TRUE(sap.writeMaterialRequest(kind, nullptr, text(path), vc_String(kFields), items));
        return dbtest::readBytes(path);
    }
    Items items;
};

TEST_F(SapRequest, EveryKindWritesItsGoldenFile)
{
    for (int kind : {0, 1, 2, 8, 16, 64}) {
        const std::string name = "material_request_kind" + std::to_string(kind) + ".txt";
        EXPECT_EQ(request(kind), golden(name)) << name;
    }
}

TEST_F(SapRequest, ANumberedFieldWithAUnitColumnBehindItIsNotNumbered)
{
    items.clear();
    items.add({{L"x", L"POTX1", L"kg"}});
    items.add({{L"y", L"POTX1"}});
    const std::string path = sapFile("request.txt");
    ASSERT_TRUE(sap.writeMaterialRequest(16, nullptr, text(path), vc_String(L"POTX1;LEINH;EIKTXE"), items));
    EXPECT_EQ(dbtest::readBytes(path), "POTX1;LEINH;EIKTXE\r\nx;kg;1E\r\ny;;2E\r\n");
}

TEST_F(SapRequest, AnEmptyListGivesTheHeaderAloneAndAFileThatCannotBeMadeFails)
{
    items.clear();
    EXPECT_EQ(request(1), std::string("MATNR;DESC;QTY;MEINS;NOTE;LAENGE;LEINH;INTERN:COLOR;WERKS;POTX1;EIKTXD;"
                                      "EIKTXE;BMK;LTEXT\r\n"));
    EXPECT_FALSE(sap.writeMaterialRequest(0, nullptr, text(sapDir()), vc_String(kFields), items));
    EXPECT_FALSE(sap.writeMaterialRequest(0, nullptr, vc_String(), vc_String(kFields), items));
}

// The result file, with the list world's project as the reference object.
class SapResult : public listtest::ListTest {
protected:
    Items& read(const std::string& bytes, zel_PropertyObject* reference)
    {
        items.clear();
        const std::string path = writeFile(outFolder() + "/result.txt", bytes);
        EXPECT_TRUE(sap.readMaterialResult(0, reference, vc_String(path.c_str()), items));
        return items;
    }
    void assign(std::initializer_list<const wchar_t*> lines, std::initializer_list<const wchar_t*> access = {})
    {
        for (const wchar_t* line : lines)
            sap.assignTable.append(new vc_TokenString(vc_String(line)));
        for (const wchar_t* line : access)
            sap.configTable.append(new vc_TokenString(vc_String(line)));
    }
    SapMaterialExchange sap;
    Items items;
};

TEST_F(SapResult, DataLinesBecomeItemsWithUnitsUnescapedValuesAndReadableColumnsOnly)
{
    assign({L"MATERIAL;MATNR", L"DESCRIPTION;DESC", L"QUANTITY;QTY", L"UNIT;MEINS", L"REMARK;NOTE", L"LENGTH;LAENGE",
            L"UNIT;LEINH", L"WEIGHT;GEW", L"UNIT;GEWEI"},
           {L"NOTE;W", L"LEINH;WD", L"GEW;w", L"MEINS;xRx"});
    read("MATNR;DESC;QTY;MEINS;NOTE;LAENGE;LEINH;GEW;GEWEI\r\n"
         "4711;two|lines \xC2\xA6 here;5;ST;n;1500;mm;7;kg\r\n"
         "# a comment\r\n"
         "\r\n"
         "4712;;;;;;;;;extra\r\n"
         "4713;short\r\n",
         nullptr);
    ASSERT_EQ(items.count(), 4u);
    EXPECT_EQ(items.entries(0), (Entries{{L"4711", L"MATERIAL"},
                                         {L"two\r\nlines ; here", L"DESCRIPTION"},
                                         {L"5", L"QUANTITY", L"ST"},
                                         {L"1500", L"LENGTH"},
                                         {L"", L"", L"kg"}}));
    EXPECT_EQ(items.entries(1), Entries{}) << "a blank line is an item without entries";
    EXPECT_EQ(items.entries(2), (Entries{{L"4712", L"MATERIAL"},
                                         {L"", L"DESCRIPTION"},
                                         {L"", L"QUANTITY"},
                                         {L"", L"LENGTH"},
                                         {L"", L""},
                                         {L"extra", L""}}));
    EXPECT_EQ(items.entries(3), (Entries{{L"4713", L"MATERIAL"}, {L"short", L"DESCRIPTION"}}));
}

TEST_F(SapResult, AConditionalAssignmentTakesTheValueOnlyWhereTheReferenceShowsItsText)
{
    set(project, "PLANT", L"1000");
    const std::string file = "MATNR;MAKTX\r\n4711;Pump\r\n";
    struct Case {
        const wchar_t* assignLine;
        bool withReference;
        Entries expected;
    } cases[] = {
        {L"MATERIAL;MATNR;PLANT;1000", true, {{L"4711", L"MATERIAL"}, {L"Pump", L"MAKTX"}}},
        {L"MATERIAL;MATNR;PLANT;2000", true, {{L"Pump", L"MAKTX"}}},
        {L"MATERIAL;MATNR;PLANT;1000 ", true, {{L"Pump", L"MAKTX"}}},
        {L"MATERIAL;MATNR;NO_SUCH_PROPERTY;1000", true, {{L"4711", L"MATERIAL"}, {L"Pump", L"MAKTX"}}},
        {L"MATERIAL;MATNR;PLANT;2000", false, {{L"4711", L"MATERIAL"}, {L"Pump", L"MAKTX"}}},
    };
    for (const Case& c : cases) {
        sap.assignTable.clearAndDestroy();
        assign({c.assignLine});
        read(file, c.withReference ? project : nullptr);
        ASSERT_EQ(items.count(), 1u);
        EXPECT_EQ(items.entries(0), c.expected) << vc_String(c.assignLine).asChar() << " " << c.withReference;
    }
}

TEST_F(SapResult, AFileThatCannotBeOpenedAppendsNothingAndAHeaderAloneGivesNoItems)
{
    items.add({{L"kept", L"X"}});
    EXPECT_FALSE(sap.readMaterialResult(0, nullptr, vc_String((outFolder() + "/none.txt").c_str()), items));
    EXPECT_EQ(items.count(), 1u);
    EXPECT_EQ(read("MATNR;MAKTX\r\n", nullptr).count(), 0u);
}

}  // namespace sap_files_test
