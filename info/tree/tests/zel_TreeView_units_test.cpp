// The unit table edited from the tree view on real databases: the rows the
// table dialog shows, what a confirmed edit writes back, and the project
// database's own units.

#include "tree_commands_support.h"

#include "PClass.h"
#include "QBRDatabaseMgr.h"
#include "giu_GuiContext.h"
#include "ow_Database.h"
#include "ow_GlobalElements.h"
#include "ow_accessData.h"
#include "zel_TableDialog.h"
#include "zel_TreeView.h"
#include "zel_UnitElement.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace zel_TreeView_units_test_cpp {

// The list a database keeps of its own, reached as a derived class may.
struct ElementsMembers : ow_GlobalElements {
    static constexpr auto elements = &ElementsMembers::pElements;
};

class EditUnitsTest : public treecmds::TreeCommandWorld {
protected:
    void SetUp() override
    {
        TreeCommandWorld::SetUp();
        // The scripted main view is no window a dialog can be loaded on:
        // without it the table dialog is parented on nothing.
        giu_GuiContext::instance().setMainView(nullptr);
        metre = unitIn(db->definitionDbName(), L"m", L"mm", 1000.0, 0.0);
        kelvin = unitIn(db->definitionDbName(), L"K", L"C", 1.0, -273.15);
    }
    void TearDown() override
    {
        if (!db->projectDbName().isEmpty()) {
            db->setProjectDbName(vc_String());
            db->disconnectDatabase(vc_String(L"work.prj"));
        }
        TreeCommandWorld::TearDown();
    }
    ow_GlobalElements* elementsOf(const vc_String& database) { return db->accessData(database)->globalElements; }
    // A unit element listed in the database's own list.
    zel_UnitElement* unitIn(const vc_String& database, const wchar_t* base, const wchar_t* calc, double mul, double add)
    {
        const vc_String previous = db->defaultDatabaseName();
        db->setDefaultDatabase(database);
        auto* unit = new (PClassObject<zel_UnitElement>::Pointer())
            zel_UnitElement(zel_UcString(base), zel_UcString(calc), mul, add);
        db->setDefaultDatabase(previous);
        EXPECT_TRUE(elementsOf(database)->addUnitElement(unit));
        return unit;
    }
    static std::string line(zel_UnitElement* unit)
    {
        char numbers[64];
        std::snprintf(numbers, sizeof numbers, " %g %g", static_cast<double>(unit->mulFactor()),
                      static_cast<double>(unit->addFactor()));
        return treetest::narrow(unit->ucBaseUnit()) + " " + treetest::narrow(unit->ucCalcUnit()) + numbers;
    }
    std::vector<std::string> definitionUnits()
    {
        vc_Collection<zel_UnitElement> units;
        elementsOf(db->definitionDbName())->unitElements(vc_String(), units);
        std::vector<std::string> lines;
        for (std::uint32_t i = 0; i < units.count(); ++i)
            lines.push_back(line(units.at(i)));
        return lines;
    }
    // The next table dialog: the cells of its rows ("BASEUNIT|CALCUNIT|..."
    // with the factors as numbers) kept, the edits made, then OK or cancel.
    void editInDialog(bool ok, std::vector<std::pair<int, std::pair<const wchar_t*, const wchar_t*>>> edits)
    {
        answerTable(ok, [this, edits](zel_TableDialog&) {
            shownRows.clear();
            for (zel_PropertyObject* row : listed) {
                char numbers[64];
                std::snprintf(numbers, sizeof numbers, "|%g|%g",
                              std::wcstod(value(row, L"MULTFACTOR").c_str(), nullptr),
                              std::wcstod(value(row, L"ADDFACTOR").c_str(), nullptr));
                shownRows.push_back(treetest::narrow(zel_UcString(value(row, L"BASEUNIT").c_str())) + "|" +
                                    treetest::narrow(zel_UcString(value(row, L"CALCUNIT").c_str())) + numbers);
            }
            for (const auto& edit : edits) {
                zel_PropertyObject* row = listed.at(static_cast<std::size_t>(edit.first));
                ASSERT_TRUE(row->setPropertyValue(vc_String(edit.second.first), edit.second.second));
                ASSERT_EQ(value(row, edit.second.first), edit.second.second);
            }
        });
    }

    zel_UnitElement* metre = nullptr;
    zel_UnitElement* kelvin = nullptr;
    std::vector<std::string> shownRows;
};

TEST_F(EditUnitsTest, AConfirmedTableWritesEachRowBackIntoItsUnitAndACancelledOneNothing)
{
    // The list is ordered by unit: the kelvin's row comes first.
    zel_TreeView* view = buildView();
    editInDialog(false, {{1, {L"CALCUNIT", L"cm"}}, {0, {L"MULTFACTOR", L"2"}}});
    view->editUnits();
    EXPECT_EQ(shownRows, (std::vector<std::string>{"K|C|1|-273.15", "m|mm|1000|0"}));
    EXPECT_EQ(definitionUnits(), (std::vector<std::string>{"K C 1 -273.15", "m mm 1000 0"})) << "cancelled";

    editInDialog(true, {{1, {L"CALCUNIT", L"cm"}}, {1, {L"MULTFACTOR", L"100"}}, {0, {L"ADDFACTOR", L"-273"}}});
    view->editUnits();
    EXPECT_EQ(definitionUnits(), (std::vector<std::string>{"K C 1 -273", "m cm 100 0"}));
    EXPECT_EQ(line(metre), "m cm 100 0");
    EXPECT_EQ(line(kelvin), "K C 1 -273");
}

// The main view's own table dialog, handed out and taken back.
class SharingView : public treeevents::ScriptedView {
public:
    void* newTableDialog() override
    {
        ++opened;
        shared = std::make_unique<zel_TableDialog>(nullptr);
        return shared.get();
    }
    void deleteTableDialog(void* dialog) override
    {
        EXPECT_EQ(dialog, shared.get());
        shared.reset();
        ++released;
    }
    std::unique_ptr<zel_TableDialog> shared;
    int opened = 0;
    int released = 0;
};

TEST_F(EditUnitsTest, TheMainViewsTableDialogIsUsedWhenItOffersOne)
{
    SharingView sharing;
    giu_GuiContext::instance().setMainView(&sharing);
    zel_TreeView* view = buildView();
    editInDialog(true, {{1, {L"CALCUNIT", L"km"}}});
    view->editUnits();
    editInDialog(false, {{1, {L"CALCUNIT", L"dm"}}});
    view->editUnits();
    giu_GuiContext::instance().setMainView(nullptr);
    EXPECT_EQ(sharing.opened, 2);
    EXPECT_EQ(sharing.released, 2);
    EXPECT_EQ(line(metre), "m km 1000 0") << "confirmed once, cancelled once";
}

TEST_F(EditUnitsTest, AFactorThatIsNoNumberKeepsTheUnitsFactor)
{
    struct Case {
        const wchar_t* text;
        bool number;
        double value;
    };
    // A factor of 0 would turn every value of the unit into 0.
    const Case cases[] = {{L"abc", false, 0.0},  {L"", false, 0.0},      {L"2.5x", false, 0.0},
                          {L" 2.5 ", true, 2.5}, {L"1e3", true, 1000.0}, {L"0", true, 0.0}};
    zel_TreeView* view = buildView();
    for (const Case& c : cases) {
        SCOPED_TRACE(treetest::narrow(zel_UcString(c.text)));
        metre->setMulFactor(1000.0);
        metre->setAddFactor(5.0);
        editInDialog(true, {{1, {L"MULTFACTOR", c.text}}, {1, {L"ADDFACTOR", c.text}}});
        view->editUnits();
        EXPECT_DOUBLE_EQ(static_cast<double>(metre->mulFactor()), c.number ? c.value : 1000.0);
        EXPECT_DOUBLE_EQ(static_cast<double>(metre->addFactor()), c.number ? c.value : 5.0);
    }
}

TEST_F(EditUnitsTest, FromAProjectDatabaseTheDefinitionsUnitsAreEditedAndTheProjectsOwnCopiesGo)
{
    makeDatabase("work.prj");
    ASSERT_TRUE(db->connectDatabase(vc_String(L"work.prj")));
    db->setProjectDbName(vc_String(L"work.prj"));
    ow_GlobalElements* own = elementsOf(vc_String(L"work.prj"));
    ASSERT_NE(own, nullptr);
    unitIn(vc_String(L"work.prj"), L"m", L"ft", 0.3048, 0.0);
    ASSERT_GE((own->*ElementsMembers::elements).size(), 1u);

    zel_TreeView* view = buildView();
    editInDialog(true, {{1, {L"CALCUNIT", L"cm"}}, {1, {L"MULTFACTOR", L"100"}}});
    view->editUnits();
    EXPECT_EQ(shownRows, (std::vector<std::string>{"K|C|1|-273.15", "m|mm|1000|0"})) << "the definition's units";
    EXPECT_EQ(definitionUnits(), (std::vector<std::string>{"K C 1 -273.15", "m cm 100 0"}));
    EXPECT_EQ((own->*ElementsMembers::elements).size(), 0u) << "the project's own copies are deleted";
    ow_GlobalElements* definitions = elementsOf(db->definitionDbName());
    EXPECT_EQ((definitions->*ElementsMembers::elements).size(), 2u) << "the definition's units stay";
}

}  // namespace zel_TreeView_units_test_cpp
