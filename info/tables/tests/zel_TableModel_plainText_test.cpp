// The cells of a publication of many rows, read straight from the objects,
// against the same cells read one by one through their property values: the
// same texts and colours for every kind of value a cell shows, over rows of
// one type (the kind of a cell is taken once per type and column) and
// objects of other kinds.

#include "property_store_fixture.h"

#include "PLink.h"
#include "engine/session.h"
#include "ow_PropertyDefinition.h"
#include "zel_PropertyFormat.h"
#include "zel_TableModel.h"
#include "zel_WorldObject.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

class TablePlainCellsTest : public storetest::UnitsTest {
protected:
    ~TablePlainCellsTest() noexcept override {}
    void SetUp() override
    {
        UnitsTest::SetUp();
        loadTexts("P_not_exist=(none)\nP_no_rights=(hidden)\n");
    }

    ow_PropertyDefinition* define(const char* name, int dataType, int access = 0, const wchar_t* unit = L"")
    {
        ow_PropertyDefinition* definition = newDefinition(project(), name, "ZEL-PIPE");
        definition->setDataType(dataType);
        definition->setAccessType(access);
        definition->setUcUnit(zel_UcString(unit));
        return definition;
    }
    zel_PropertyObject* world(const char* type, const wchar_t* name,
                              std::initializer_list<std::pair<const char*, const wchar_t*>> values)
    {
        zel_WorldObject* object = makeIn<zel_WorldObject>(project(), zel_String(type), 2);
        object->setName(zel_UcString(name));
        for (const auto& [property, text] : values)
            object->setPropertyText(vc_String(property), vc_String(text), false);
        rows.append(object);
        return object;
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
    // Every row's cells as a publication reads them (plain: within its
    // scope), else cell by cell.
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

    vc_Collection<zel_PropertyObject> rows;
    zel_TableModel model;
};

TEST_F(TablePlainCellsTest, APublicationShowsTheCellsAsEachCellAlone)
{
    define("PLAIN", ow_PropertyDataType::TEXT);
    define("FIXED", ow_PropertyDataType::TEXT, ow_PropertyAccessType::READONLY);
    define("ONCE", ow_PropertyDataType::TEXT, ow_PropertyAccessType::EDITABLEONETIME);
    define("CALC", ow_PropertyDataType::TEXT, ow_PropertyAccessType::CALCULATE);
    define("LENGTH", ow_PropertyDataType::MAGNITUDE, 0, L"mm");
    define("WEIGHT", ow_PropertyDataType::TEXT, 0, L"kg");
    define("CHOICE", ow_PropertyDataType::TEXT)->setStep(zel_TokenString("A%first;B%second", ";"));
    define("SECRET", ow_PropertyDataType::TEXT)->setHidden(true);
    define("SHOWN", ow_PropertyDataType::TEXT);
    auto* format = makeIn<zel_PropertyFormat>(project());
    format->setName(zel_UcString(L"SHOWN"));
    format->setUnit(zel_UcString(L"m"));
    ASSERT_TRUE(elementsOf(project())->addFormat(format));
    // Three pipes: the first shows each column's kind, the others are read
    // the short way where it applies.
    for (const wchar_t* name : {L"P1", L"P2", L"P3"}) {
        const std::wstring n = name;
        world("ZEL-PIPE", name,
              {{"PLAIN", (L"plain " + n).c_str()},
               {"FIXED", L"fixed"},
               {"ONCE", L"once"},
               {"CALC", L"calc"},
               {"LENGTH", L"12"},
               {"WEIGHT", L"3"},
               {"CHOICE", n == L"P2" ? L"B" : L"A"},
               {"SECRET", L"s"},
               {"SHOWN", L"5"}});
    }
    // Empty values: the empty marker, no stored value, an encoded value.
    world("ZEL-PIPE", L"P4", {{"PLAIN", L"999999999"}, {"FIXED", L"12$VIEWUNIT=mm$"}});
    // A pipe that may not change; a pipe with a value made read-only alone.
    world("ZEL-PIPE", L"P5", {{"PLAIN", L"locked"}})->setWriteProtected(true);
    auto* listed = static_cast<zel_WorldObject*>(world("ZEL-PIPE", L"P6", {{"PLAIN", L"listed"}}));
    ASSERT_TRUE(listed->setPropertyReadOnly("PLAIN"));
    // Objects of other kinds: another type, an object that is no world object.
    world("ZEL-PUMP", L"U1", {{"PLAIN", L"pump"}});
    zel_PropertyObject* other = newObject(project(), "ZEL-PIPE");
    other->setName(zel_UcString(L"O1"));
    other->setPropertyText(vc_String(L"PLAIN"), vc_String(L"other"), false);
    rows.append(other);
    show("P_name;PLAIN;FIXED;ONCE;CALC;LENGTH;WEIGHT;CHOICE;SECRET;SHOWN;NOTHERE;P_type");

    for (const int mode : {0, 1}) {
        SCOPED_TRACE(mode);
        model.setMode(mode);
        const Cells one = read(false);
        const Cells all = read(true);
        ASSERT_EQ(all.texts.size(), one.texts.size());
        for (std::size_t r = 0; r < one.texts.size(); ++r) {
            SCOPED_TRACE(vc_String(one.texts[r][0].c_str()).asChar());
            EXPECT_EQ(all.texts[r], one.texts[r]);
            EXPECT_EQ(all.colours[r], one.colours[r]);
        }
        // The fixture shows what it says: plain texts, the empty marker, an
        // encoded value, a unit, the read-only colours of an editing table.
        EXPECT_EQ(one.texts[0][1], L"plain P1");
        EXPECT_EQ(one.texts[3][1], L"---");
        EXPECT_EQ(one.texts[3][2], L"12");
        EXPECT_EQ(one.texts[0][6], L"3 kg");
        if (mode == 1) {
            EXPECT_NE(one.colours[4][1], one.colours[0][1]) << "the write-protected pipe's value is read-only";
            EXPECT_NE(one.colours[5][1], one.colours[0][1]) << "the value made read-only alone";
        }
    }
}

// What a cell shows changes between two publications: the second one shows
// it, the kinds of the first are not kept.
TEST_F(TablePlainCellsTest, APublicationAfterAChangeShowsTheChange)
{
    ow_PropertyDefinition* plain = define("PLAIN", ow_PropertyDataType::TEXT);
    world("ZEL-PIPE", L"P1", {{"PLAIN", L"1"}});
    world("ZEL-PIPE", L"P2", {{"PLAIN", L"2"}});
    show("P_name;PLAIN");
    EXPECT_EQ(read(true).texts[1][1], L"2");
    plain->setUcUnit(zel_UcString(L"kg"));
    rows.at(1)->setPropertyText(vc_String(L"PLAIN"), vc_String(L"3"), false);
    const Cells after = read(true);
    EXPECT_EQ(after.texts[0][1], L"1 kg");
    EXPECT_EQ(after.texts[1][1], L"3 kg");
}

// Sorting by the names reads no stored value: the name is the object's own,
// and the keys are read as a publication reads the cells. The values are out
// of memory, as in a large table whose rows were shown the short way; a
// name's value made on the ordinary road looks its text up among the pooled
// values of the type's "P_name", which read about one per row.
TEST_F(TablePlainCellsTest, SortingByTheNamesReadsNoStoredValueOfTheRows)
{
    // The type defines "P_name": the name's value made on the ordinary road
    // is looked up among the definition's pooled values, one per name.
    ow_PropertyDefinition* names = define("P_name", ow_PropertyDataType::TEXT);
    ow_PropertyDefinition* plain = define("PLAIN", ow_PropertyDataType::TEXT);
    constexpr int kRows = 200;
    for (int i = 0; i < kRows; ++i) {
        const std::wstring name = L"P" + std::to_wstring((i * 7) % kRows);  // the names out of order
        world("ZEL-PIPE", name.c_str(), {{"P_name", name.c_str()}, {"PLAIN", L"v"}});
    }
    show("P_name;PLAIN");
    db->commit();
    // The rows' stored values and the definitions' pooled ones out of memory.
    std::size_t released = 0;
    for (std::uint32_t i = 0; i < rows.count(); ++i) {
        const auto& values = rows.at(i)->*storetest::ObjectMembers::properties;
        for (std::size_t v = 0; v < values.size(); ++v, ++released)
            PLink(values[v]).releaseobj();
    }
    for (ow_PropertyDefinition* definition : {names, plain}) {
        const auto& pool = definition->*storetest::DefinitionMembers::pool;
        for (std::size_t v = 0; v < pool.size(); ++v, ++released)
            PLink(pool[v]).releaseobj();
    }
    ASSERT_GE(released, std::size_t(3 * kRows));

    for (const bool ascending : {true, false}) {
        SCOPED_TRACE(ascending);
        odb::Session& session = odb::Session::require();
        const odb::Session::ReadCounts before = session.readCounts();
        model.toggleSortColumn(0, ascending);
        model.sort();
        const odb::Session::ReadCounts after = session.readCounts();
        // The first row shows the column's kind on the ordinary road: one
        // look-up among the pooled names, a binary search.
        const std::uint64_t oneLookUp = std::uint64_t(std::ceil(std::log2(double(kRows)))) + 1;
        EXPECT_LE(after.faults - before.faults + after.groupObjects - before.groupObjects, oneLookUp);
        ASSERT_EQ(model.rowCount(), kRows);
        for (int r = 0; r < kRows; ++r)
            EXPECT_EQ(std::wstring(model.rowObject(r)->name().asWChar()),
                      L"P" + std::to_wstring(ascending ? r : kRows - 1 - r));
        model.clearSort();
    }
}

}  // namespace
