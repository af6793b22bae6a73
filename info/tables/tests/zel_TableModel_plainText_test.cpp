// The cells of a publication of many rows, read straight from the objects,
// against the same cells read one by one through their property values: the
// same texts and colours for every kind of value a cell shows, over rows of
// one type (the kind of a cell is taken once per type and column) and
// objects of other kinds.

#include "property_store_fixture.h"

#include "ow_PropertyDefinition.h"
#include "zel_PropertyFormat.h"
#include "zel_TableModel.h"
#include "zel_WorldObject.h"

#include <gtest/gtest.h>

#include <cstdint>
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

}  // namespace
