// The table view's commands that change one column's values on several
// rows: numbering, formula, unit and format, clear and unlock, the standard
// value, and the title of a column.

#include "table_view_test_world.h"
#include "zel_TableView_values_test_support.h"

#include "giu_PropertyDialogs.h"
#include "info_test_support.h"
#include "kit.h"
#include "mfc_editListFromFile.h"
#include "ow_GlobalContext.h"
#include "ow_ListFromFile.h"
#include "ow_PropertyDefinition.h"
#include "ui_Core.h"
#include "win_test_support.h"
#include "zel_ErrorManager.h"
#include "zel_LangInterface.h"
#include "zel_NumberingToolInfo.h"
#include "zel_Property.h"
#include "zel_PropertyFormat.h"
#include "zel_PropertyValueBox.h"
#include "zel_SheetButton.h"
#include "zel_StepLine.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using tableviewtest::narrow;
using tableviewtest::TableViewWorld;

class ShownMessages : public zel_ErrorManager {
public:
    void showMessage(const wchar_t* text) override { shown.push_back(narrow(zel_UcString(text))); }
    std::vector<std::string> shown;
};

// The formula editor: keeps what it was shown and answers with its edits.
class FormulaDialog : public giu_PropertyDialogs {
public:
    int editProperty(giu_PropertyForm&, giu_ConvertValue) override { return 0; }
    int editOnlyObjectProperty(vc_String& formula, vc_TokenString& units, vc_String& viewFormat,
                               const vc_String&) override
    {
        ++calls;
        shownFormula = formula.wstr();
        shownUnits = units.wstr();
        if (!newFormula.empty())
            formula = vc_String(newFormula.c_str());
        if (!newFormat.empty())
            viewFormat = vc_String(newFormat.c_str());
        if (clearAll) {
            formula = vc_String();
            viewFormat = vc_String();
        }
        return answer;
    }
    int calls = 0;
    int answer = 1;
    bool clearAll = false;  // the user empties the formula and the view format
    std::wstring shownFormula, shownUnits, newFormula, newFormat;
};

class TableViewValues : public TableViewWorld {
protected:
    void SetUp() override
    {
        TableViewWorld::SetUp();
        previousErrors = ow_GlobalContext::instance().errorManager();
        ow_GlobalContext::instance().setErrorManager(&messages);
        giu_PropertyDialogs::install(&dialog);
        view = newView();
        view->setObjects(&objects, 0, false);
        view->setColumnProperties(zel_TokenString("P_name;TV_MEDIUM;TV_SIZE;TV_LOCKED;SAP_MATNO;TV_STD", ";"));
    }
    void TearDown() override
    {
        giu_PropertyDialogs::install(nullptr);
        ow_GlobalContext::instance().setErrorManager(previousErrors);
        TableViewWorld::TearDown();
    }
    // A definition of the property for the object's type.
    ow_PropertyDefinition* define(zel_PropertyObject* object, const char* name, int access,
                                  const wchar_t* standard = nullptr, const wchar_t* unit = nullptr)
    {
        ow_PropertyManager* properties = object->propertyManager();
        ow_PropertyDefinition* definition = properties->definition(name, object->type());
        if (definition == nullptr) {
            definition = new (PClassObject<ow_PropertyDefinition>::Pointer())
                ow_PropertyDefinition(zel_String(name), object->type());
            definition->setDataType(ow_PropertyDataType::TEXT);
            EXPECT_TRUE(properties->addDefinition(definition));
        }
        definition->setAccessType(access);
        if (standard != nullptr)
            definition->setStandardProperty(zel_UcString(standard), true);
        if (unit != nullptr)
            definition->setUcUnit(zel_UcString(unit));
        return definition;
    }
    std::string value(int position, const wchar_t* name)
    {
        zel_Property* property = all[position]->getProperty(zel_UcString(name));
        if (property == nullptr)
            return "(none)";
        const std::string text = narrow(property->value());
        all[position]->deleteProperty(property);
        return text;
    }
    void set(int position, const wchar_t* name, const wchar_t* text)
    {
        all[position]->setPropertyText(vc_String(name), vc_String(text), false);
    }
    void selectRows(const std::vector<int>& rows, int column) { tableviewtest::selectRows(*view, rows, column); }
    static std::string text(const wchar_t* key)
    {
        return narrow(zel_UcString(zel_LangInterface::langStr(vc_String(key)).asWChar()));
    }

    ShownMessages messages;
    zel_ErrorManager* previousErrors = nullptr;
    FormulaDialog dialog;
    zel_TableView* view = nullptr;
};

TEST_F(TableViewValues, NumberingOpensTheToolOnTheRowsAndLetsThemGoAfterwards)
{
    // The tool runs modally over the table: the script reads what it was
    // opened on and cancels it.
    wintest::ScopedEnv layouts("VRF_PATH", infotest::layerLayouts());
    for (const VClass* record :
         {&zel_PropertyValueBox::classRecord(), &zel_StepLine::classRecord(), &zel_SheetButton::classRecord()})
        VClassTable::instance().add(*record);
    ui::Core& core = ui::Core::instance();
    int shownCount = -1, runs = 0;
    auto cancelTool = [&] {
        core.script().then([&] {
            auto* tool = dynamic_cast<zel_NumberingToolInfo*>(VNotifier::instance().modalTop());
            ASSERT_NE(tool, nullptr) << "the numbering tool runs modally";
            shownCount = tool->objectCount();
            ++runs;
            tool->close();
        });
    };
    view->table()->setCurrentCell(0, 2);
    cancelTool();
    view->onNumberAllRows();
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(shownCount, 30);
    EXPECT_EQ(view->numberingColumn(), 2);
    EXPECT_EQ(view->numberingObjectCount(), 0) << "emptied after the command";
    EXPECT_EQ(view->table()->currentRow(), -1) << "no current cell after the tool";

    selectRows({7, 2, 5}, 1);
    cancelTool();
    view->onNumberSelectedRows();
    EXPECT_EQ(runs, 2);
    EXPECT_EQ(shownCount, 3);
    EXPECT_EQ(view->numberingColumn(), 2) << "the selected rows keep the column of the last click";
    EXPECT_EQ(view->numberingObjectCount(), 0);
    EXPECT_EQ(view->table()->currentRow(), -1);
    EXPECT_EQ(view->tableModel()->selectedRows(), nullptr) << "the selection went with the tool";
}

// A value-list column: the numbering command lets the user choose a line of
// the list in its dialog and writes the line's columns into the rows.
class TableViewValueList : public TableViewValues {
protected:
    void SetUp() override
    {
        TableViewValues::SetUp();
        previousLists = ow_GlobalContext::instance().listFromFile();
        ow_GlobalContext::instance().setListFromFile(&lists);
        const std::filesystem::path file = dir.file("cfg/ENGLISH/ListFromFile/TV_GRADE_ZEL-PUMP.lff");
        std::filesystem::create_directories(file.parent_path());
        wintest::writeBytes(file.string(), "TV_GRADE;TV_MAT;TV_KEY;TV_NOTE\n"
                                           "A;steel;k1;first\n"
                                           "B;brass;k2;second\n");
        // The key column, named by the definition's formula, is shown but
        // never written.
        define(all[kPump], "TV_GRADE", ow_PropertyAccessType::LISTFROMFILE)->setUcFormula(zel_UcString(L"TV_KEY"));
        define(all[kValve], "TV_GRADE", ow_PropertyAccessType::EDITABLE);
        view->setColumnProperties(zel_TokenString("P_name;TV_GRADE", ";"));
        layouts = std::make_unique<wintest::ScopedEnv>("VRF_PATH", infotest::layerLayouts());
    }
    void TearDown() override
    {
        layouts.reset();
        ow_GlobalContext::instance().setListFromFile(previousLists);
        lists.reset();
        delete &lists;
        TableViewValues::TearDown();
    }
    std::string extraIni() const override { return "GLOBAL_CFG_PATH=" + dir.file("cfg") + "\n"; }
    // The four list columns of the object, joined by "|".
    std::string columnsOf(int position)
    {
        std::string joined = value(position, L"TV_GRADE");
        for (const wchar_t* name : {L"TV_MAT", L"TV_KEY", L"TV_NOTE"})
            joined += "|" + value(position, name);
        return joined;
    }

    static constexpr int kPump = 10;
    static constexpr int kValve = 20;
    ow_ListFromFile& lists = *new ow_ListFromFile();
    ow_ListFromFile* previousLists = nullptr;
    std::unique_ptr<wintest::ScopedEnv> layouts;
};

TEST_F(TableViewValueList, TheChosenLineFillsTheListColumnsOfTheRowsWithAListValue)
{
    ui::Core& core = ui::Core::instance();
    struct Case {
        const char* what;
        std::function<void(mfc_ListFromFileDialog&)> answer;
        std::string pumps;  // both pumps' columns afterwards
    };
    const Case cases[] = {
        {"a line chosen",
         [&](mfc_ListFromFileDialog& dialog) {
             ASSERT_TRUE(core.chooseRow(dialog.rowList()->handle(), 1));
             ASSERT_TRUE(core.click(dialog.okButton()->handle()));
         },
         "B|brass|old|second"},
        {"all cleared",
         [&](mfc_ListFromFileDialog& dialog) {
             auto* clear = kit_cast<VPushButton>(dialog.findControl(vc_String(L"clearbutton")));
             ASSERT_NE(clear, nullptr);
             ASSERT_TRUE(core.click(clear->handle()));
         },
         "||old|"},
        {"cancelled", [&](mfc_ListFromFileDialog& dialog) { ASSERT_TRUE(core.click(dialog.cancelButton()->handle())); },
         "old|old|old|old"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (int position : {kPump, kPump + 1, kValve})
            for (const wchar_t* name : {L"TV_GRADE", L"TV_MAT", L"TV_KEY", L"TV_NOTE"})
                set(position, name, L"old");
        int rows = -1;
        core.script().then([&] {
            auto* dialog = dynamic_cast<mfc_ListFromFileDialog*>(VNotifier::instance().modalTop());
            ASSERT_NE(dialog, nullptr) << "the value list runs modally";
            rows = dialog->rowList()->rowCount();
            c.answer(*dialog);
        });
        // The valve's row comes last, so the first row's pump decides the
        // list; the click's column is the one numbered.
        selectRows({kValve, kPump + 1, kPump}, 0);
        VPopupMenu* menu = view->buildObjectMenu(kPump, 1);
        ASSERT_NE(menu, nullptr);
        VMenuItem* numbering = menu->itemLabelled(zel_LangInterface::langStr(vc_String(L"MENU_NUMBERING")).wstr());
        ASSERT_NE(numbering, nullptr);
        numbering->choose();
        EXPECT_TRUE(core.script().empty());
        EXPECT_EQ(rows, 2);
        EXPECT_EQ(columnsOf(kPump), c.pumps);
        EXPECT_EQ(columnsOf(kPump + 1), c.pumps);
        EXPECT_EQ(columnsOf(kValve), "old|old|old|old") << "its value is no list value: no column is written";
        EXPECT_EQ(columnsOf(kPump + 2), "(none)|(none)|(none)|(none)") << "not selected";
        EXPECT_EQ(view->numberingObjectCount(), 0);
    }
}

TEST_F(TableViewValues, ClearAndUnlockEmptiesOnlyLockedSetOnceValues)
{
    for (int position : {0, 1, 2}) {
        define(all[position], "TV_LOCKED", ow_PropertyAccessType::EDITABLEONETIME);
        define(all[position], "SAP_MATNO", ow_PropertyAccessType::EDITABLEONETIME);
        define(all[position], "SAP_RESNO", ow_PropertyAccessType::EDITABLE);
    }
    set(0, L"TV_LOCKED", L"A-1");
    set(1, L"TV_LOCKED", L"A-2");
    selectRows({0, 1}, 3);
    view->onClearAndUnlockProperty();
    EXPECT_EQ(value(0, L"TV_LOCKED"), "999999999");
    EXPECT_EQ(value(1, L"TV_LOCKED"), "999999999");

    // An editable value is not touched.
    selectRows({4}, 1);
    view->onClearAndUnlockProperty();
    EXPECT_EQ(value(4, L"TV_MEDIUM"), "Oil");

    // A material number with a reservation stays locked.
    set(0, L"SAP_MATNO", L"M-100");
    set(0, L"SAP_RESNO", L"R-7");
    set(2, L"SAP_MATNO", L"M-300");
    selectRows({0, 2}, 4);
    view->onClearAndUnlockProperty();
    EXPECT_EQ(value(0, L"SAP_MATNO"), "M-100");
    EXPECT_EQ(value(2, L"SAP_MATNO"), "999999999");
    EXPECT_EQ(messages.shown, (std::vector<std::string>{text(L"INFO_NOPROPUNLOCK_BANF")}));
}

TEST_F(TableViewValues, TheStandardValueReplacesOnlyWritableValues)
{
    define(all[0], "TV_STD", ow_PropertyAccessType::EDITABLE, L"std");
    define(all[10], "TV_STD", ow_PropertyAccessType::READONLY, L"std");
    set(0, L"TV_STD", L"own");
    set(10, L"TV_STD", L"own");
    selectRows({0, 10}, 5);
    view->onSetToDefaultValue();
    // The stored value is removed: the definition's standard applies.
    EXPECT_NE(value(0, L"TV_STD"), "own");
    EXPECT_EQ(value(10, L"TV_STD"), "own");
}

TEST_F(TableViewValues, TheFormulaEditIsRefusedForAMissingPropertyOrAnotherUnit)
{
    struct Case {
        const char* what;
        std::vector<int> rows;
    };
    define(all[10], "TV_SIZE", ow_PropertyAccessType::EDITABLE, nullptr, L"mm");
    zel_WorldObject* tank = world("ZEL-TANK");
    objects.append(tank);
    view->setObjects(&objects, 0, false);
    const Case cases[] = {{"another unit", {0, 10}}, {"a row without the property", {1, 30}}};
    for (const Case& c : cases) {
        messages.shown.clear();
        selectRows(c.rows, 2);
        view->onEditObjectProperty();
        EXPECT_EQ(dialog.calls, 0) << c.what;
        EXPECT_EQ(messages.shown, (std::vector<std::string>{text(L"INFO_NOPROPORDIFFUNIT")})) << c.what;
    }
}

TEST_F(TableViewValues, TheFormulaEditShowsLineBreaksAndStoresThemWrittenOut)
{
    struct Case {
        const wchar_t* stored;
        const wchar_t* shown;
    };
    const Case cases[] = {{L"A\\nB\\tC", L"A\nB\tC"}, {L"SUM=A\\nB", L"SUM=A\\nB"}};
    auto* format = new (PClassObject<zel_PropertyFormat>::Pointer()) zel_PropertyFormat();
    format->setName(zel_UcString(L"TV_SIZE"));
    ASSERT_TRUE(elements()->addFormat(format));
    for (const Case& c : cases) {
        for (int position : {0, 6}) {
            zel_Property* size = all[position]->getProperty(zel_UcString(L"TV_SIZE"));
            ASSERT_NE(size, nullptr);
            size->setValue((std::wstring(size->value().asWChar()) + L"$FORMULA=" + c.stored + L"$").c_str());
            all[position]->setProperty(size, true);
            all[position]->deleteProperty(size);
        }
        selectRows({0, 6}, 2);
        dialog.calls = 0;
        dialog.newFormula = L"X\nY";
        view->onEditObjectProperty();
        ASSERT_EQ(dialog.calls, 1);
        EXPECT_EQ(dialog.shownFormula, c.shown);
        for (int position : {0, 6}) {
            zel_Property* size = all[position]->getProperty(zel_UcString(L"TV_SIZE"));
            EXPECT_EQ(std::wstring(size->formula().asWChar()), L"X\\nY") << position;
            all[position]->deleteProperty(size);
        }
    }
}

// The user empties the view format in the dialog: the stored texts lose it
// and keep their values; a view format typed there is stored.
TEST_F(TableViewValues, TheFormulaEditStoresWhatTheUserLeftInTheDialog)
{
    auto* format = new (PClassObject<zel_PropertyFormat>::Pointer()) zel_PropertyFormat();
    format->setName(zel_UcString(L"TV_SIZE"));
    ASSERT_TRUE(elements()->addFormat(format));
    const auto stored = [&](int position) {
        zel_Property* size = all[position]->getProperty(zel_UcString(L"TV_SIZE"));
        const std::wstring text = size != nullptr ? size->storedUcValue().asWChar() : L"(none)";
        all[position]->deleteProperty(size);
        return text;
    };
    for (int position : {0, 6}) {
        set(position, L"TV_SIZE", L"12");
        zel_Property* size = all[position]->getProperty(zel_UcString(L"TV_SIZE"));
        ASSERT_NE(size, nullptr);
        size->setValue((std::wstring(size->value().asWChar()) + L"$VIEWFORMAT=%.3f$").c_str());
        all[position]->setProperty(size, true);
        all[position]->deleteProperty(size);
        ASSERT_EQ(stored(position), L"12$VIEWFORMAT=%.3f$");
    }
    selectRows({0, 6}, 2);
    dialog.clearAll = true;
    view->onEditObjectProperty();
    ASSERT_EQ(dialog.calls, 1);
    EXPECT_EQ(stored(0), L"12") << "the emptied view format is gone";
    EXPECT_EQ(stored(6), L"12");

    dialog.clearAll = false;
    dialog.newFormat = L"%.1f";
    selectRows({0, 6}, 2);
    view->onEditObjectProperty();
    ASSERT_EQ(dialog.calls, 2);
    EXPECT_EQ(stored(0), L"12$VIEWFORMAT=%.1f$");
}

TEST_F(TableViewValues, AColumnTitleFallsBackToTheLanguageTextOfTheName)
{
    EXPECT_EQ(narrow(view->propertyColumnTitle(zel_String("NO_SUCH_PROPERTY"))), text(L"NO_SUCH_PROPERTY"));
    zel_Property* medium = all[0]->getProperty(zel_UcString(L"TV_MEDIUM"));
    ASSERT_NE(medium, nullptr);
    const std::string label = narrow(medium->label());
    all[0]->deleteProperty(medium);
    EXPECT_EQ(narrow(view->propertyColumnTitle(zel_String("TV_MEDIUM"))), label);
}

}  // namespace
