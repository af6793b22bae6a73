// The cells of a publication against the same cells read one by one, for
// objects as the demo makes them: plain world objects of a project, filed
// below plants and areas, with the values every new object gets (an empty
// comment, who made and last changed it), their own dates, values linked
// from the objects above, and beside them a value with a unit, one with a
// format, a calculated value, a hidden one and a name no object has. The
// same texts and colours in every cell, in an ordinary and an editing table,
// and a second publication after a change shows the change.

#include "property_store_fixture.h"

#include "ow_PropertyDefinition.h"
#include "vc_Environment.h"
#include "zel_Project.h"
#include "zel_PropertyFormat.h"
#include "zel_TableModel.h"
#include "zel_WorldObject.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

class TableDemoCellsTest : public storetest::UnitsTest {
protected:
    ~TableDemoCellsTest() noexcept override {}
    void SetUp() override
    {
        UnitsTest::SetUp();
        loadTexts("P_not_exist=(none)\nP_no_rights=(hidden)\n");
        plant = makeIn<zel_Project>(project());
        plant->setName(zel_UcString(L"Demo"));
    }

    ow_PropertyDefinition* define(const char* type, const char* name, int dataType, int access = 0,
                                  const wchar_t* unit = L"")
    {
        ow_PropertyDefinition* definition = newDefinition(project(), name, type);
        definition->setDataType(dataType);
        definition->setAccessType(access);
        if (*unit != 0)
            definition->setUcUnit(zel_UcString(unit));
        return definition;
    }
    // A link to the objects above, shown by every object with the standard
    // value until it has one of its own (as the demo's link to its plant).
    void defineLink(const char* type, const char* name, int access, const wchar_t* formula)
    {
        ow_PropertyDefinition* definition = define(type, name, ow_PropertyDataType::TEXT, access);
        definition->setUcFormula(zel_UcString(formula));
        definition->setDefaultProperty(true);
        definition->setStandardProperty(zel_UcString(L"-"), true);
    }
    zel_WorldObject* world(const char* type, const wchar_t* name, bool row = true)
    {
        zel_WorldObject* made = makeIn<zel_WorldObject>(project(), zel_String(type), 2);
        made->setName(zel_UcString(name));
        plant->addWorldObject(made);
        if (row)
            rows.append(made);
        return made;
    }
    void show(const char* columns)
    {
        model.setObjects(&rows, true);
        model.setColumnProperties(zel_TokenString(columns, ";"));
        model.setColumnTitles(zel_UcTokenString(zel_UcString(columns), L";"), 0);
    }

    struct Cells {
        std::vector<std::vector<std::wstring>> texts;
        std::vector<std::vector<std::int32_t>> colours;
    };
    Cells read(bool plain)
    {
        Cells cells;
        std::unique_ptr<zel_TableModel::PlainCellsScope> scope;
        if (plain)
            scope = std::make_unique<zel_TableModel::PlainCellsScope>(model);
        for (int r = 0; r < model.rowCount(); ++r) {
            std::vector<std::wstring> texts;
            std::vector<std::int32_t> colours;
            model.rowCells(r, texts, colours);
            cells.texts.push_back(texts);
            cells.colours.push_back(colours);
        }
        return cells;
    }
    void expectSame(const Cells& all, const Cells& one)
    {
        ASSERT_EQ(all.texts.size(), one.texts.size());
        for (std::size_t r = 0; r < one.texts.size(); ++r) {
            SCOPED_TRACE(vc_String(one.texts[r][0].c_str()).asChar());
            EXPECT_EQ(all.texts[r], one.texts[r]);
            EXPECT_EQ(all.colours[r], one.colours[r]);
        }
    }

    zel_Project* plant = nullptr;
    vc_Collection<zel_PropertyObject> rows;
    zel_TableModel model;
};

constexpr const char* kColumns =
    "P_name;P_comment;P_updateuser;P_updatedate;P_creationdatetime;PLANT;PART;FLOW;SHOWN;CALC;SECRET;NOTHERE;P_type";
enum Column { Name, Comment, User, Date, Created, Plant, Part, Flow, Shown, Calc, Secret, NotHere, Type };

TEST_F(TableDemoCellsTest, APublicationShowsTheDemosCellsAsEachCellAlone)
{
    for (const char* type : {"ZEL-PIPE", "ZEL-PUMP", "ZEL-AREA"}) {
        defineLink(type, "PLANT", ow_PropertyAccessType::QUICKLINK, L"ZEL-PLNT:ZEL-AREA.P_name");
        defineLink(type, "PART", ow_PropertyAccessType::QUICKCOMPLINK, L"ZEL-AREA.P_name");
        define(type, "FLOW", ow_PropertyDataType::MAGNITUDE, 0, L"m3/h");
        define(type, "SHOWN", ow_PropertyDataType::TEXT);
        define(type, "CALC", ow_PropertyDataType::TEXT, ow_PropertyAccessType::CALCULATE);
        define(type, "SECRET", ow_PropertyDataType::TEXT)->setHidden(true);
    }
    auto* format = makeIn<zel_PropertyFormat>(project());
    format->setName(zel_UcString(L"SHOWN"));
    format->setUnit(zel_UcString(L"m"));
    ASSERT_TRUE(elementsOf(project())->addFormat(format));

    // The plant and areas above (rows of the table as well), then pipes and
    // pumps below them: many below one area, one below two, one below
    // none, one filed by composition, one with a link value of its own.
    zel_WorldObject* site = world("ZEL-PLNT", L"Site");
    zel_WorldObject* north = world("ZEL-AREA", L"North");
    zel_WorldObject* south = world("ZEL-AREA", L"South", false);
    site->addSubObject(north, ow_LinkKind::STRUCTURE);
    site->addSubObject(south, ow_LinkKind::STRUCTURE);
    for (int i = 0; i < 6; ++i) {
        zel_WorldObject* pipe = world(i % 2 == 0 ? "ZEL-PIPE" : "ZEL-PUMP", (L"N-" + std::to_wstring(i)).c_str());
        (i < 4 ? north : south)->addSubObject(pipe, ow_LinkKind::STRUCTURE);
        pipe->setPropertyText(vc_String(L"FLOW"), vc_String(std::to_wstring(i).c_str()), false);
        pipe->setPropertyText(vc_String(L"SHOWN"), vc_String(L"5"), false);
        pipe->setPropertyText(vc_String(L"CALC"), vc_String(L"c"), false);
        pipe->setPropertyText(vc_String(L"SECRET"), vc_String(L"s"), false);
    }
    zel_WorldObject* both = world("ZEL-PIPE", L"Both");
    north->addSubObject(both, ow_LinkKind::STRUCTURE);
    south->addSubObject(both, ow_LinkKind::STRUCTURE);
    world("ZEL-PIPE", L"Alone");
    zel_WorldObject* part = world("ZEL-PIPE", L"Part");
    north->addSubObject(part, ow_LinkKind::COMPOSITE);
    zel_WorldObject* own = world("ZEL-PIPE", L"Own");
    south->addSubObject(own, ow_LinkKind::STRUCTURE);
    own->setPropertyText(vc_String(L"PLANT"), vc_String(L"mine"), false);
    zel_WorldObject* commented = world("ZEL-PIPE", L"Commented");
    north->addSubObject(commented, ow_LinkKind::STRUCTURE);
    commented->setPropertyText(vc_String(L"P_comment"), vc_String(L"a comment"), false);
    // One that may not change, for the colours of an editing table.
    zel_WorldObject* locked = world("ZEL-PIPE", L"Locked");
    north->addSubObject(locked, ow_LinkKind::STRUCTURE);
    locked->setWriteProtected(true);
    show(kColumns);

    for (const int mode : {0, 1}) {
        SCOPED_TRACE(mode);
        model.setMode(mode);
        const Cells one = read(false);
        const Cells all = read(true);
        expectSame(all, one);
        // The fixture shows what it says.
        const auto row = [&](const wchar_t* name) -> const std::vector<std::wstring>& {
            for (const std::vector<std::wstring>& texts : one.texts)
                if (texts[Name] == name)
                    return texts;
            static const std::vector<std::wstring> none(Type + 1);
            ADD_FAILURE() << "no row " << vc_String(name).asChar();
            return none;
        };
        EXPECT_EQ(row(L"N-0")[Plant], L"North");
        EXPECT_EQ(row(L"N-5")[Plant], L"South");
        EXPECT_EQ(row(L"North")[Plant], L"Site");
        EXPECT_EQ(row(L"Both")[Plant], L"North;South");
        EXPECT_EQ(row(L"Own")[Plant], L"South");
        EXPECT_EQ(row(L"Part")[Part], L"North");
        EXPECT_EQ(row(L"N-0")[Comment], L"");
        EXPECT_EQ(row(L"Commented")[Comment], L"a comment");
        EXPECT_EQ(row(L"N-1")[User], std::wstring(vc_Environment::userName().asWChar()));
        EXPECT_FALSE(row(L"N-1")[Date].empty());
        EXPECT_FALSE(row(L"N-1")[Created].empty());
        EXPECT_EQ(row(L"N-1")[Flow], L"1 m3/h");
        EXPECT_EQ(row(L"N-1")[Secret], L"(hidden)");
        EXPECT_EQ(row(L"N-1")[NotHere], L"(none)");
        if (mode == 1) {
            EXPECT_NE(one.colours[rows.indexOf(locked)][Comment], one.colours[rows.indexOf(commented)][Comment])
                << "the write-protected pipe's comment is read-only";
        }
    }

    // A renamed area and a changed comment: the next publication shows them.
    model.setMode(0);
    north->setName(zel_UcString(L"Nord"));
    rows.at(rows.indexOf(commented))->setPropertyText(vc_String(L"P_comment"), vc_String(L"changed"), false);
    const Cells after = read(true);
    expectSame(after, read(false));
    EXPECT_EQ(after.texts[rows.indexOf(commented)][Plant], L"Nord");
    EXPECT_EQ(after.texts[rows.indexOf(commented)][Comment], L"changed");
}

// Sorting by a linked value and by the user reads the keys as a publication
// reads the cells: the same order as the texts read one by one give.
TEST_F(TableDemoCellsTest, SortingByALinkedValueOrdersByItsTexts)
{
    defineLink("ZEL-PIPE", "PLANT", ow_PropertyAccessType::QUICKLINK, L"ZEL-AREA.P_name");
    std::vector<zel_WorldObject*> areas;
    for (const wchar_t* name : {L"C", L"A", L"B"})
        areas.push_back(world("ZEL-AREA", name, false));
    for (int i = 0; i < 12; ++i)
        areas[std::size_t(i % 3)]->addSubObject(world("ZEL-PIPE", (L"P-" + std::to_wstring(i)).c_str()),
                                                ow_LinkKind::STRUCTURE);
    show("P_name;PLANT;P_updateuser");
    for (const bool ascending : {true, false}) {
        SCOPED_TRACE(ascending);
        model.toggleSortColumn(1, ascending);
        model.sort();
        std::vector<std::wstring> shown;
        for (int r = 0; r < model.rowCount(); ++r)
            shown.push_back(model.cellText(r, 1).asWChar());
        ASSERT_EQ(shown.size(), 12u);
        for (std::size_t r = 1; r < shown.size(); ++r)
            EXPECT_TRUE(ascending ? shown[r - 1] <= shown[r] : shown[r - 1] >= shown[r]) << r;
        EXPECT_EQ(shown.front(), ascending ? L"A" : L"C");
        model.clearSort();
    }
}

// A sum over the demo's cells groups the rows as their texts read one by
// one say: rows equal in every other column join (also a row whose cells
// take the ordinary road beside rows of the short road), the flows of a
// group add up, the user's stamp is read-only in every group and a comment only in the
// group of an object that may not change; in sum mode the rows show the
// same texts as cell by cell.
TEST_F(TableDemoCellsTest, ASumGroupsTheDemosRowsByTheirTexts)
{
    defineLink("ZEL-PIPE", "PLANT", ow_PropertyAccessType::QUICKLINK, L"ZEL-AREA.P_name");
    define("ZEL-PIPE", "FLOW", ow_PropertyDataType::REAL);
    zel_WorldObject* north = world("ZEL-AREA", L"North", false);
    zel_WorldObject* south = world("ZEL-AREA", L"South", false);
    for (int i = 0; i < 12; ++i) {
        zel_WorldObject* pipe = world("ZEL-PIPE", (L"P-" + std::to_wstring(i)).c_str());
        (i % 3 == 0 ? south : north)->addSubObject(pipe, ow_LinkKind::STRUCTURE);
        pipe->setPropertyText(vc_String(L"FLOW"), vc_String(std::to_wstring(i).c_str()), false);
        if (i % 4 == 1)
            pipe->setPropertyText(vc_String(L"P_comment"), vc_String(L"checked"), false);
        if (i == 5)
            pipe->setWriteProtected(true);
        // A row the short road leaves to the ordinary one, with the texts
        // of rows it takes: the same texts join one group.
        if (i == 10) {
            ASSERT_TRUE(pipe->setPropertyReadOnly("FLOW"));
        }
    }
    show("P_comment;P_updateuser;PLANT;FLOW");
    constexpr int kFlow = 3;
    // The groups the texts read one by one make, with their flows.
    std::map<std::vector<std::wstring>, double> expected;
    for (const std::vector<std::wstring>& texts : read(false).texts)
        expected[{texts[0], texts[1], texts[2]}] += std::stod(texts[kFlow]);

    model.sumByColumn(kFlow);
    ASSERT_TRUE(model.isSumMode());
    ASSERT_EQ(model.rowCount(), static_cast<int>(expected.size()));
    // In sum mode the count column leads: 1 comment, 2 user, 3 link, 4 flow.
    const Cells one = read(false);
    expectSame(read(true), one);
    for (int g = 0; g < model.rowCount(); ++g) {
        const std::vector<std::wstring>& texts = one.texts[static_cast<std::size_t>(g)];
        SCOPED_TRACE(vc_String((texts[1] + L"/" + texts[3]).c_str()).asChar());
        const auto at = expected.find({texts[1], texts[2], texts[3]});
        ASSERT_NE(at, expected.end());
        EXPECT_DOUBLE_EQ(std::stod(texts[4]), at->second);
        EXPECT_EQ(model.isGroupCellReadOnly(g, 2), 1) << "the user's stamp";
        vc_Collection<zel_PropertyObject> members;
        members.append(model.rowObject(g));
        model.groupMembers(g, members);
        EXPECT_EQ(int(members.count()), model.groupCount(g));
        const bool locked = members.indexOf(rows.at(5)) >= 0;
        EXPECT_EQ(model.isGroupCellReadOnly(g, 1), locked ? 1 : 0) << "a comment";
    }
    model.leaveSumMode();
}

}  // namespace
