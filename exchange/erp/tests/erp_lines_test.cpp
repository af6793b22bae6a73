// The ERP request and result lines over the list test world: records built
// from the pipes, the request file written from records, the result file a
// bridge writes read back into records, and the values written into the
// objects their LOIDs name.

#include "ErpInterface.h"
#include "erp_pair_test_support.h"
#include "hostile_result_values.h"

#include "../../reports/lists/tests/list_test_world.h"

#include "ow_Database.h"
#include "ow_UserManager.h"
#include "vc_Collection.h"
#include "vc_TokenString.h"
#include "zel_Project.h"
#include "zel_WorldObject.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace erp_lines_test {

using erppairs::Pairs;
using erppairs::Words;

// A record list that destroys its records and their pairs.
struct Records : ErpRecordList {
    ~Records() override { clear(); }
    void clear()
    {
        for (uint32_t i = 0; i < count(); ++i)
            if (ErpRecord* record = at(i))
                record->clearAndDestroy();
        clearAndDestroy();
    }
    Pairs pairs(uint32_t index) { return erppairs::pairsOf(at(index)); }
    // Appends a record of the given pairs.
    void add(const Pairs& pairs) { append(erppairs::recordOf(pairs)); }
};

using Lines = std::vector<Pairs>;

// The logged-in user's name for the time of a test (the requester column of
// a request).
class ScopedUser {
public:
    explicit ScopedUser(const wchar_t* name)
    {
        ow_UserManager* users = ow_UserManager::instance();
        loid_ = users->currentUserLoid().asChar() ? users->currentUserLoid().asChar() : "";
        name_ = users->currentUserName().asWChar() ? users->currentUserName().asWChar() : L"";
        uid_ = users->currentUserUid() ? users->currentUserUid() : L"";
        users->setCurrentUser(zel_String(""), zel_UcString(name), L"{ERPUSER}");
    }
    ~ScopedUser()
    {
        ow_UserManager::instance()->setCurrentUser(zel_String(loid_.c_str()), zel_UcString(name_.c_str()),
                                                   uid_.c_str());
    }

private:
    std::string loid_;
    std::wstring name_;
    std::wstring uid_;
};

class ErpLines : public listtest::ListTest {
protected:
    // The objects of a run.
    static vc_Collection<zel_PropertyObject>& objects(std::initializer_list<zel_PropertyObject*> list)
    {
        static vc_Collection<zel_PropertyObject> held;
        held.clear();
        for (zel_PropertyObject* object : list)
            held.append(object);
        return held;
    }
    // A command record of the test, made the current command of erp.
    CustomSAPCommand& command()
    {
        erp.currentCommand = &command_;
        return command_;
    }
    enum class Mode { plain, descriptive, formatted };
    // The pairs of the records built for the objects (records emptied first).
    std::vector<Pairs> request(std::initializer_list<zel_PropertyObject*> list, const wchar_t* fields,
                               Mode mode = Mode::plain, const vc_TokenString* typeFields = nullptr,
                               bool withProject = true)
    {
        records.clear();
        erp.buildRequestLines(withProject ? project : nullptr, objects(list), vc_TokenString(vc_String(fields)),
                              records, mode == Mode::descriptive, typeFields, mode == Mode::formatted);
        std::vector<Pairs> lines;
        for (uint32_t i = 0; i < records.count(); ++i)
            lines.push_back(records.pairs(i));
        return lines;
    }
    std::wstring loidOf(zel_PropertyObject* object) { return vc_String(db->loidText(object).asChar()).wstr(); }
    std::string file(const char* name) { return outFolder() + "/" + name; }
    // A golden file of this folder's fixtures.
    static std::string golden(const char* name)
    {
        return readFile((std::filesystem::path(__FILE__).parent_path() / "fixtures" / name).string());
    }

    ErpInterface erp;
    Records records;

private:
    CustomSAPCommand command_;
};

// --- request lines --------------------------------------------------------------------------------------

TEST_F(ErpLines, RequestRecordsHoldOnePairPerFieldTheObjectHasWithTheUnitAfterAMagnitude)
{
    // A "UNIT" after a field is the field's unit, never a property of its own.
    set(P1, "UNIT", L"pcs");
    EXPECT_EQ(
        request({P1, P2}, L"DESCRIPTION;NOSUCHFIELD;COUNT;LENGTH;UNIT;WEIGHT"),
        (Lines{
            {{L"Feed line", L"DESCRIPTION"}, {L"3", L"COUNT"}, {L"1500", L"LENGTH", L"mm"}, {L"12.5", L"WEIGHT"}},
            {{L"Return line", L"DESCRIPTION"}, {L"5", L"COUNT"}, {L"2250", L"LENGTH", L"mm"}, {L"7.25", L"WEIGHT"}}}));
}

TEST_F(ErpLines, AnEmptyValueIsSentEmptyOrAsNullToPdvA)
{
    struct Case {
        const wchar_t* interfaceType;  // null: no current command
        const wchar_t* expected;       // the value sent
    } cases[] = {
        {nullptr, L""},
        {L"", L""},
        {L"KQD-SAP", L""},
        {L"PDV-A", L"NULL"},
    };
    set(E, "DESCRIPTION", L"999999999");
    for (const Case& c : cases) {
        erp.currentCommand = nullptr;
        if (c.interfaceType)
            command().interfaceType = c.interfaceType;
        EXPECT_EQ(request({E}, L"DESCRIPTION"), (Lines{{{c.expected, L"DESCRIPTION"}}}))
            << (c.interfaceType ? vc_String(c.interfaceType).asChar() : "(none)");
    }
}

TEST_F(ErpLines, ValuesAreCleanedForTheExchangeLine)
{
    set(P1, "DESCRIPTION", L"  first\r\nsecond; third  ");
    EXPECT_EQ(request({P1}, L"DESCRIPTION"), (Lines{{{L"first|second, third", L"DESCRIPTION"}}}));
}

TEST_F(ErpLines, AUnitAskedForConvertsTheValueIntoItsViewUnit)
{
    // 1500 mm shown in metres goes out in metres; a view unit equal to the
    // definition's unit changes nothing.
    set(P1, "LENGTH", L"1500$VIEWUNIT=m$");
    set(P2, "LENGTH", L"2250$VIEWUNIT=mm$");
    EXPECT_EQ(request({P1, P2}, L"LENGTH;UNIT;COUNT"),
              (Lines{{{L"1.5", L"LENGTH", L"m"}, {L"3", L"COUNT"}}, {{L"2250", L"LENGTH", L"mm"}, {L"5", L"COUNT"}}}));
}

TEST_F(ErpLines, DescriptiveAndFormattedRecordsDropTheEmptyMark)
{
    for (const char* name : {"DESCRIPTION", "LENGTH", "WEIGHT", "COUNT"})
        set(E, name, L"999999999");
    // Descriptive records begin with the type and give every property a unit
    // word; "UNIT" there is no unit request (the pipe has no such property).
    EXPECT_EQ(request({P1, E}, L"DESCRIPTION;LENGTH;UNIT;WEIGHT", Mode::descriptive),
              (Lines{{{L"ZEL-PIPE", L"<VSKR_OBJTYPE_FULL>"},
                      {L"ZEL-PIPE", L"<VSKR_OBJTYPE_INT>"},
                      {L"Feed line", L"DESCRIPTION"},
                      {L"1500", L"LENGTH", L"mm"},
                      {L"12.5", L"WEIGHT"}},
                     {{L"ZEL-PIPE", L"<VSKR_OBJTYPE_FULL>"},
                      {L"ZEL-PIPE", L"<VSKR_OBJTYPE_INT>"},
                      {L"", L"DESCRIPTION"},
                      {L"", L"LENGTH", L"mm"},
                      {L"", L"WEIGHT"}}}));
    EXPECT_EQ(request({P1, E}, L"COUNT;DESCRIPTION", Mode::formatted),
              (Lines{{{L"3", L"COUNT"}, {L"Feed line", L"DESCRIPTION"}}, {{L"", L"COUNT"}, {L"", L"DESCRIPTION"}}}));
}

TEST_F(ErpLines, ATypeOfItsOwnAddsItsFieldsAfterTheGeneralOnes)
{
    set(PL, "COUNT", L"8");
    const vc_TokenString typeFields(vc_String(L"ZEL-PLNT;COUNT|ZEL-PIPE;WEIGHT;COUNT|ZEL-PIPE;ZERO"), vc_String(L"|"));
    EXPECT_EQ(request({P1, PL}, L"DESCRIPTION", Mode::plain, &typeFields),
              (Lines{{{L"Feed line", L"DESCRIPTION"}, {L"12.5", L"WEIGHT"}, {L"3", L"COUNT"}},
                     {{L"Water plant", L"DESCRIPTION"}, {L"8", L"COUNT"}}}));
}

TEST_F(ErpLines, SapDeliveryNamesAPropertyOfTheProjectWhoseValueIsSent)
{
    set(P1, "SAP_DELIVERY", L"DELIVERY_POINT");
    set(P2, "SAP_DELIVERY", L"NO_SUCH_POINT");
    set(project, "DELIVERY_POINT", L"Dock 4");
    EXPECT_EQ(request({P1, P2}, L"SAP_DELIVERY"),
              (Lines{{{L"Dock 4", L"SAP_DELIVERY"}}, {{L"NO_SUCH_POINT", L"SAP_DELIVERY"}}}));
    // Without a project the object's own value goes.
    EXPECT_EQ(request({P1}, L"SAP_DELIVERY", Mode::plain, nullptr, false),
              (Lines{{{L"DELIVERY_POINT", L"SAP_DELIVERY"}}}));
}

TEST_F(ErpLines, TheAttributeExchangeRenamesAndHidesFields)
{
    erp.attributeTable.append(new vc_TokenString(vc_String(L"SAP;*;ZEL-PIPE;TEXT;DESCRIPTION")));
    erp.attributeTable.append(new vc_TokenString(vc_String(L"SAP;*;*;COUNT;COUNT;HIDE")));
    // The pair keeps the field's name; its value is the renamed property's.
    EXPECT_EQ(request({P1}, L"TEXT;COUNT;WEIGHT"), (Lines{{{L"Feed line", L"TEXT"}, {L"12.5", L"WEIGHT"}}}));
}

// --- request file ---------------------------------------------------------------------------------------

TEST_F(ErpLines, TheRequestFileOfSummedLinesIsWrittenAsTheBridgeReadsIt)
{
    ScopedUser user(L"erpuser");
    CustomSAPCommand& sum = command();
    sum.sum = true;
    sum.sumPrefix = L"Sum: ";
    sum.sumAddTo = L"TEXT";
    // A column that is never sent, and one with a default when empty.
    erp.configTable.append(new vc_TokenString(vc_String(L"SECRET;R")));
    erp.configTable.append(new vc_TokenString(vc_String(L"PLANT;WD")));
    erp.defaultTable.append(new vc_TokenString(vc_String(L"PLANT;1000")));
    records.add({{L"0.1.5,0.1.6", L"SUMLOIDS"},
                 {L"2", L"SUM"},
                 {L"A-1,A-2", L"PLANT_BMK"},
                 {L"Pumps", L"TEXT"},
                 {L"3000", L"LENGTH", L"mm"},
                 {L"x", L"SECRET"}});
    records.add({{L"0.1.7", L"SUMLOIDS"},
                 {L"1", L"SUM"},
                 {L"B-1", L"PLANT_BMK"},
                 {L"2.5", L"LENGTH", L"m"},
                 {L"Valve", L"PLANT"},
                 {L"old", L"AFNAM"}});
    const std::string path = file("request.txt");
    writeFile(path, "an older request\r\n");
    ASSERT_TRUE(erp.writeRequestFile(project, vc_String(path.c_str()),
                                     vc_String(L"SUMLOIDS;SUM;PLANT_BMK;TEXT;LENGTH;UNIT;SECRET;PLANT;AFNAM"),
                                     records));
    EXPECT_EQ(readFile(path), golden("erp_request_summed.txt"));
}

TEST_F(ErpLines, SummedPlantsJoinTheColumnTheCommandNames)
{
    struct Case {
        bool sum;
        const wchar_t* sumAddTo;
        const wchar_t* plants;
        const wchar_t* text;
        const char* row;
    } cases[] = {
        {true, L"TEXT", L"A-1,A-2", L"Pumps", "A-1, A-2;Pumps||S:A-1, A-2\r\n"},
        {true, L"TEXT", L"A-1", L"", "A-1;S:A-1\r\n"},
        // The names are compared in upper case: a lower-case setting never fits.
        {true, L"text", L"A-1,A-2", L"Pumps", "A-1, A-2;Pumps\r\n"},
        {true, L"", L"A-1,A-2", L"Pumps", "A-1, A-2;Pumps\r\n"},
        {false, L"TEXT", L"A-1,A-2", L"Pumps", "A-1,A-2;Pumps\r\n"},
    };
    for (const Case& c : cases) {
        CustomSAPCommand& sum = command();
        sum.sum = c.sum;
        sum.sumPrefix = L"S:";
        sum.sumAddTo = c.sumAddTo;
        records.clear();
        records.add({{c.plants, L"PLANT_BMK"}, {c.text, L"TEXT"}});
        const std::string path = file("sum.txt");
        ASSERT_TRUE(erp.writeRequestFile(project, vc_String(path.c_str()), vc_String(L"PLANT_BMK;Text"), records));
        EXPECT_EQ(readFile(path), std::string("PLANT_BMK;Text\r\n") + c.row)
            << c.sum << " " << vc_String(c.sumAddTo).asChar() << " " << vc_String(c.text).asChar();
    }
}

TEST_F(ErpLines, AUnicodeExchangeWritesTheRequestAsMarkedUtf16)
{
    erp.unicodeExchange = true;
    records.add({{L"\u00c4", L"TEXT"}});
    const std::string path = file("unicode.txt");
    ASSERT_TRUE(erp.writeRequestFile(project, vc_String(path.c_str()), vc_String(L"TEXT"), records));
    EXPECT_EQ(readFile(path), std::string("\xFF\xFET\0E\0X\0T\0\r\0\n\0\xC4\0\r\0\n\0", 20));
}

TEST_F(ErpLines, ARequestFileThatCannotBeWrittenGivesFalseAndLeavesTheOldOne)
{
    records.add({{L"1", L"TEXT"}});
    EXPECT_FALSE(erp.writeRequestFile(project, vc_String(file("missing/folder/request.txt").c_str()),
                                      vc_String(L"TEXT"), records));
    // A folder in the file's place stays a folder.
    std::filesystem::create_directories(file("taken"));
    EXPECT_FALSE(erp.writeRequestFile(project, vc_String(file("taken").c_str()), vc_String(L"TEXT"), records));
    EXPECT_TRUE(std::filesystem::is_directory(file("taken")));
}

// --- result file ----------------------------------------------------------------------------------------

TEST_F(ErpLines, ResultRowsBecomeRecordsWithUnitsAndImportedValues)
{
    const std::string path = writeFile(file("result.txt"), "P_LOID;DESCRIPTION;LENGTH;UNIT;STATE\r\n"
                                                           "# a comment\r\n"
                                                           "\r\n"
                                                           "0.1.5;two|lines \xC2\xA6 here;2;m;open\r\n"
                                                           "  ; another comment\r\n"
                                                           "0.1.6,0.1.7;;3;;\r\n"
                                                           "0.1.8;short\r\n");
    ASSERT_TRUE(erp.readResultFile(project, vc_String(path.c_str()), records));
    ASSERT_EQ(records.count(), 3u);
    // The "¦" of the cell is a ";" of the value, which stays the value of DESCRIPTION.
    EXPECT_EQ(records.pairs(0), (Pairs{{L"0.1.5", L"P_LOID"},
                                       {L"two\nlines ; here", L"DESCRIPTION"},
                                       {L"2", L"LENGTH", L"m"},
                                       {L"open", L"STATE"}}));
    EXPECT_EQ(records.pairs(1),
              (Pairs{{L"0.1.6,0.1.7", L"P_LOID"}, {L"", L"DESCRIPTION"}, {L"3", L"LENGTH"}, {L"", L"STATE"}}));
    EXPECT_EQ(records.pairs(2), (Pairs{{L"0.1.8", L"P_LOID"}, {L"short", L"DESCRIPTION"}}));
}

TEST_F(ErpLines, AResultValueHoldingSemicolonsIsTheWholeValueOfItsOwnColumn)
{
    for (const hostile::Cell& c : hostile::cells("COUNT")) {
        SCOPED_TRACE(c.cell);
        records.clear();
        const std::string path =
            writeFile(file("result.txt"), "P_LOID;DESCRIPTION;LENGTH;UNIT\r\n0.1.5;" + c.cell + ";2;m\r\n");
        ASSERT_TRUE(erp.readResultFile(project, vc_String(path.c_str()), records));
        ASSERT_EQ(records.count(), 1u);
        EXPECT_EQ(records.pairs(0),
                  (Pairs{{L"0.1.5", L"P_LOID"}, {c.storedWide(), L"DESCRIPTION"}, {L"2", L"LENGTH", L"m"}}));
    }
}

TEST_F(ErpLines, ResultColumnsFollowTheAssignAndConfigTables)
{
    // BEZ is read into DESCRIPTION only while the project's STATE shows OPEN;
    // the unit column may not be read; NOTE is write-only.
    erp.append(new vc_TokenString(vc_String(L"DESCRIPTION;BEZ;STATE;OPEN")));
    erp.append(new vc_TokenString(vc_String(L"LENGTH;LAENGE")));
    erp.append(new vc_TokenString(vc_String(L"UNIT;EINHEIT")));
    erp.configTable.append(new vc_TokenString(vc_String(L"EINHEIT;W")));
    erp.configTable.append(new vc_TokenString(vc_String(L"NOTE;w")));
    const std::string path = writeFile(file("result.txt"), "P_LOID;BEZ;LAENGE;EINHEIT;NOTE\r\n"
                                                           "0.1.5;Pump;2;m;n\r\n");
    struct Case {
        const wchar_t* state;  // null: the project lacks the property
        bool withProject;
        Pairs expected;
    } cases[] = {
        {L"OPEN", true, {{L"0.1.5", L"P_LOID"}, {L"Pump", L"DESCRIPTION"}, {L"2", L"LENGTH"}}},
        {L"CLOSED", true, {{L"0.1.5", L"P_LOID"}, {L"2", L"LENGTH"}}},
        {L"CLOSED", false, {{L"0.1.5", L"P_LOID"}, {L"Pump", L"DESCRIPTION"}, {L"2", L"LENGTH"}}},
    };
    for (const Case& c : cases) {
        set(project, "STATE", c.state);
        records.clear();
        ASSERT_TRUE(erp.readResultFile(c.withProject ? project : nullptr, vc_String(path.c_str()), records));
        ASSERT_EQ(records.count(), 1u);
        EXPECT_EQ(records.pairs(0), c.expected) << vc_String(c.state).asChar() << " " << c.withProject;
    }
}

TEST_F(ErpLines, AResultFileThatCannotBeReadGivesFalseAndNoRecords)
{
    EXPECT_FALSE(erp.readResultFile(project, vc_String(file("no-result.txt").c_str()), records));
    EXPECT_EQ(records.count(), 0u);
}

// --- write-back -----------------------------------------------------------------------------------------

TEST_F(ErpLines, ARequestAnsweredByTheBridgeWritesTheValuesBackIntoTheObjects)
{
    // The request the run sends: LOID, texts and the length with its unit.
    erp.buildRequestLines(project, objects({P1, P2}), vc_TokenString(vc_String(L"P_loid;DESCRIPTION;LENGTH;UNIT")),
                          records, false, nullptr, false);
    const std::string request = file("request.txt");
    ASSERT_TRUE(erp.writeRequestFile(project, vc_String(request.c_str()), vc_String(L"P_LOID;DESCRIPTION;LENGTH;UNIT"),
                                     records));
    const std::string p1 = vc_String(loidOf(P1).c_str()).asChar();
    const std::string p2 = vc_String(loidOf(P2).c_str()).asChar();
    EXPECT_EQ(readFile(request),
              "P_LOID;DESCRIPTION;LENGTH;UNIT\r\n" + p1 + ";Feed line;1500;mm\r\n" + p2 + ";Return line;2250;mm\r\n");

    // The bridge answers with new values, the length in metres.
    const std::string result = writeFile(file("result.txt"), "P_LOID;DESCRIPTION;LENGTH;UNIT;COUNT\r\n" + p1 +
                                                                 ";Feed|line 2;2;m;4\r\n" + p2 + ";Return;;;\r\n");
    records.clear();
    ASSERT_TRUE(erp.readResultFile(project, vc_String(result.c_str()), records));
    erp.writeBackResults(project, records);

    EXPECT_EQ(valueOf(P1, "DESCRIPTION"), L"Feed\nline 2");
    EXPECT_DOUBLE_EQ(vc_String(valueOf(P1, "LENGTH").c_str()).asDouble(), 2000.0);
    EXPECT_EQ(valueOf(P1, "COUNT"), L"4");
    EXPECT_EQ(valueOf(P2, "DESCRIPTION"), L"Return");
    EXPECT_EQ(valueOf(P2, "COUNT"), L"");
}

TEST_F(ErpLines, ASummedResultWritesToEveryObjectItsFirstValueNames)
{
    set(P1, "SUM", L"kept");
    const std::wstring loids = loidOf(P1) + L"," + loidOf(P2) + L",0.0.999999," + loidOf(PL);
    records.add({{loids, L"SUMLOIDS"}, {L"3", L"SUM"}, {L"Same", L"DESCRIPTION"}, {L"9", L"NOSUCHPROPERTY"}});
    records.add({});
    records.add({{L"not a loid", L"P_LOID"}, {L"Lost", L"DESCRIPTION"}});
    erp.writeBackResults(project, records);

    for (zel_WorldObject* object : {P1, P2, PL})
        EXPECT_EQ(valueOf(object, "DESCRIPTION"), L"Same") << nameOf(object);
    EXPECT_EQ(valueOf(P1, "SUM"), L"kept");
    // An object the record does not name, and a field no object has, stay as they were.
    EXPECT_EQ(valueOf(E, "DESCRIPTION"), L"");
    EXPECT_EQ(valueOf(P1, "NOSUCHPROPERTY"), L"");
}

}  // namespace erp_lines_test
