// The column label editor on stored objects, headless with scripted runs:
// the order in which moved properties arrive, what is offered, widths, the
// property groups, and the named labels it lists, loads, saves and deletes.

#include "info_test_support.h"

#include "PError.h"
#include "ow_GlobalContext.h"
#include "ow_GlobalElements.h"
#include "ow_PropertyDefinition.h"
#include "ow_PropertyManager.h"
#include "ow_UserManager.h"
#include "vc_Environment.h"
#include "win_system.h"
#include "zel_ErrorManager.h"
#include "zel_LabelDialog.h"
#include "zel_LangInterface.h"
#include "zel_PropertyFormat.h"
#include "zel_PropertyValueBox.h"
#include "zel_StepLine.h"
#include "zel_TableLabel.h"
#include "zel_TableView.h"
#include "zel_WorldObject.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdarg>
#include <functional>
#include <memory>
#include <regex>
#include <string>
#include <vector>

namespace zel_LabelDialog_test_cpp {

using Texts = std::vector<std::wstring>;

// Records the error manager's report lines.
class ReportRecorder : public zel_ErrorManager {
public:
    void report(const zel_UcString& text) override { reports.emplace_back(text.asWChar()); }
    std::vector<std::wstring> reports;
};

// An editor whose label store fails: making a label, or ending one.
class FailingLabelDialog : public zel_LabelDialog {
public:
    bool failMake = false;
    bool failWrite = false;
    bool failDestroy = false;
    std::vector<zel_TableLabel*> made, destroyed;

protected:
    zel_TableLabel* makeLabel() override
    {
        if (failMake)
            throw PError(PError::LockConflict, "labels locked");
        made.push_back(zel_LabelDialog::makeLabel());
        return made.back();
    }
    void writeLabel(zel_TableLabel* label, const std::string& columns) override
    {
        zel_LabelDialog::writeLabel(label, columns);
        // After the columns are written: a failure half way.
        if (failWrite)
            throw PError(PError::LockConflict, "label locked");
    }
    void destroyLabel(zel_TableLabel* label) override
    {
        if (failDestroy)
            throw PError(PError::LockConflict, "label locked");
        destroyed.push_back(label);
        zel_LabelDialog::destroyLabel(label);
    }
};

class LabelDialogTest : public infotest::InfoProjectTest {
protected:
    void SetUp() override
    {
        InfoProjectTest::SetUp();
        layouts = std::make_unique<wintest::ScopedEnv>("VRF_PATH", infotest::layerLayouts());
        quintar = std::make_unique<wintest::ScopedEnv>("QUINTAR", std::nullopt);
        ow_GlobalContext::instance().setErrorManager(&errors);
        vc_Environment::setRegUserVar(vc_String(), vc_String(L"zel_LabelDialog_PropertyGroups"), vc_String(L"0"));
        pipe = pipeWith({"ALPHA", "BETA", "GAMMA", "XCONNECTION_A", "CONNECTION_A", "CONNECTION_B", "COUNTER_X"});
    }
    void TearDown() override
    {
        vc_Environment::setRegUserVar(vc_String(), vc_String(L"zel_LabelDialog_PropertyGroups"), vc_String(L"0"));
        ow_GlobalContext::instance().setErrorManager(nullptr);
        view.reset();
        host.reset();
        quintar.reset();
        layouts.reset();
        InfoProjectTest::TearDown();
    }
    void define(const char* name, const char* type)
    {
        ow_PropertyManager* properties = pipeDefinitions()->propertyManager();
        if (properties->definition(zel_String(name), zel_String(type)) != nullptr)
            return;
        auto* definition = new (PClassObject<ow_PropertyDefinition>::Pointer())
            ow_PropertyDefinition(zel_String(name), zel_String(type));
        definition->setDataType(ow_PropertyDataType::TEXT);
        definition->setAccessType(ow_PropertyAccessType::EDITABLE);
        ASSERT_TRUE(properties->addDefinition(definition));
    }
    zel_WorldObject* pipeDefinitions()
    {
        if (anchor == nullptr)
            anchor = world("ZEL-PIPE");
        return anchor;
    }
    zel_WorldObject* objectWith(const char* type, std::initializer_list<const char*> names)
    {
        pipeDefinitions();
        zel_WorldObject* object = world(type);
        for (const char* name : names) {
            define(name, type);
            object->setPropertyText(vc_String(name), vc_String(L"v"), false);
        }
        return object;
    }
    zel_WorldObject* pipeWith(std::initializer_list<const char*> names) { return objectWith("ZEL-PIPE", names); }

    zel_TableLabel* addLabel(const char* name, const char* columns, const char* widths = "", bool isDefault = false)
    {
        auto* label = new (PClassObject<zel_TableLabel>::Pointer()) zel_TableLabel();
        label->setName(zel_UcString(name));
        label->setTableProperties(zel_TokenString(columns, ":"));
        label->setColWidths(zel_TokenString(widths, ";"));
        label->setDefault(isDefault);
        store()->addTableLabel(label);
        return label;
    }
    ow_GlobalElements* store() { return pipe->globalElements(); }
    std::vector<std::wstring> storedLabelNames()
    {
        std::vector<std::wstring> names;
        vc_Collection<zel_TableLabel> labels;
        store()->tableLabels(labels);
        for (std::uint32_t i = 0; i < labels.count(); ++i)
            names.emplace_back(labels.at(i)->name().asWChar());
        return names;
    }

    // Runs the editor for the object; act works during the run, then OK (or
    // cancel) ends it.
    void runForObject(zel_LabelDialog& dialog, zel_PropertyObject* object, const char* names, int context,
                      const std::function<void(zel_LabelDialog&)>& act, bool ok = false, int messageBoxes = 0)
    {
        namesOut = zel_TokenString(names, ":");
        titlesOut = zel_UcTokenString(L"", L":");
        ui::Script& script = core.script().then([&] { act(dialog); });
        for (int i = 0; i < messageBoxes; ++i)
            script.answer(1);
        script.then([&] {
            if (ok)
                core.click(dialog.okButton()->handle());
            if (dialog.isRunningModal())
                core.click(dialog.cancelButton()->handle());
        });
        dialog.editForObject(titlesOut, namesOut, object, context);
    }
    // A table view over the objects with the columns, its label name given.
    zel_TableView& tableOf(std::vector<zel_PropertyObject*> objects, const char* columns, const wchar_t* labelName)
    {
        rows.clear();
        for (zel_PropertyObject* object : objects)
            rows.append(object);
        view.reset();
        if (host == nullptr)
            host = std::make_unique<VPopupWindow>(VFrame{0, 0, 600, 400}, nullptr, ui::style::Visible);
        view = std::make_unique<zel_TableView>(VFrame{0, 0, 500, 300}, host.get(), int(ui::style::Visible), nullptr);
        view->setColumnProperties(zel_TokenString(columns, ":"));
        view->setObjects(&rows, 0, false);
        view->labelName() = zel_UcString(labelName);
        return *view;
    }
    void runForTable(zel_LabelDialog& dialog, zel_TableView& table, const std::function<void(zel_LabelDialog&)>& act,
                     bool ok = false)
    {
        namesOut = table.columnProperties();
        namesOut.setSeparator(":");
        titlesOut = zel_UcTokenString(L"", L":");
        core.script().then([&] {
            act(dialog);
            if (ok)
                core.click(dialog.okButton()->handle());
            if (dialog.isRunningModal())
                core.click(dialog.cancelButton()->handle());
        });
        dialog.editForTable(titlesOut, namesOut, &table);
    }
    // The user clicks an entry of a list.
    void click(VListBox* list, int row) { core.chooseRow(list->handle(), row); }
    static void selectAvailable(zel_LabelDialog& d, std::initializer_list<const wchar_t*> texts)
    {
        for (const wchar_t* text : texts) {
            const Texts& available = d.availableTexts();
            const auto at = std::find(available.begin(), available.end(), std::wstring(text));
            ASSERT_NE(at, available.end()) << std::string(zel_String(text).asChar());
            d.selectAvailable(int(at - available.begin()), true);
        }
    }

    std::unique_ptr<wintest::ScopedEnv> layouts, quintar;
    ReportRecorder errors;
    zel_WorldObject* anchor = nullptr;
    zel_WorldObject* pipe = nullptr;
    vc_Collection<zel_PropertyObject> rows;
    std::unique_ptr<VPopupWindow> host;
    std::unique_ptr<zel_TableView> view;
    // Held apart: their destructors may throw, the fixture's may not.
    std::unique_ptr<zel_TokenString> namesHolder = std::make_unique<zel_TokenString>();
    std::unique_ptr<zel_UcTokenString> titlesHolder = std::make_unique<zel_UcTokenString>();
    zel_TokenString& namesOut = *namesHolder;
    zel_UcTokenString& titlesOut = *titlesHolder;
};

TEST_F(LabelDialogTest, AddedPropertiesArriveReversedUnlessAChosenEntryIsSelected)
{
    const struct {
        const char* what;
        bool clickFirst;
        Texts chosen;
    } cases[] = {
        {"nothing chosen selected: appended from the last to the first",
         false,
         {L"BETA", L"GAMMA", L"COUNTER_X", L"CONNECTION_B", L"ALPHA"}},
        {"a chosen entry selected: inserted there in their order",
         true,
         {L"ALPHA", L"CONNECTION_B", L"COUNTER_X", L"BETA", L"GAMMA"}},
    };
    for (const auto& c : cases) {
        zel_LabelDialog dialog;
        Texts chosen;
        runForObject(
            dialog, pipe, "BETA:GAMMA", 0,
            [&](zel_LabelDialog& d) {
                if (c.clickFirst) {
                    click(d.chosenList(), 0);  // the first click is only noted
                    click(d.chosenList(), 0);  // and deselects again; a third selects
                    click(d.chosenList(), 0);
                    ASSERT_TRUE(d.isChosenSelected(0)) << c.what;
                }
                selectAvailable(d, {L"ALPHA", L"CONNECTION_B", L"COUNTER_X"});
                d.addColumns();
                chosen = d.chosenTexts();
            },
            true);
        EXPECT_EQ(chosen, c.chosen) << c.what;
        ASSERT_TRUE(dialog.wasAccepted()) << c.what;
        std::wstring names;
        for (std::size_t i = 0; i < c.chosen.size(); ++i)
            names += (i ? L":" : L"") + c.chosen[i];
        EXPECT_EQ(std::wstring(vc_String(namesOut.asChar()).wstr()), names) << c.what;
        EXPECT_EQ(std::wstring(titlesOut.asWChar()), names) << c.what;
    }
}

TEST_F(LabelDialogTest, OffersEachPropertyOnceNeverTheViewStringNorAChosenOne)
{
    zel_LabelDialog dialog;
    Texts available, chosen;
    runForObject(dialog, pipe, "ALPHA:P_viewstring::GAMMA", 0, [&](zel_LabelDialog& d) {
        available = d.availableTexts();
        chosen = d.chosenTexts();
    });
    EXPECT_EQ(chosen, (Texts{L"ALPHA", L"GAMMA"}));
    for (const wchar_t* gone : {L"ALPHA", L"GAMMA", L"P_viewstring"})
        EXPECT_EQ(std::count(available.begin(), available.end(), std::wstring(gone)), 0) << zel_String(gone).asChar();
    EXPECT_EQ(std::count(available.begin(), available.end(), std::wstring(L"BETA")), 1);
    // The natural order, case aside.
    EXPECT_TRUE(std::is_sorted(available.begin(), available.end(), [](const std::wstring& a, const std::wstring& b) {
        return compareNatural(a.c_str(), b.c_str(), false) < 0;
    }));
    EXPECT_FALSE(dialog.wasAccepted());
}

TEST_F(LabelDialogTest, OnlyTheFirstObjectOfATypeIsAskedForItsProperties)
{
    zel_WorldObject* secondPipe = pipeWith({"ONLYSECOND"});
    zel_WorldObject* valve = objectWith("ZEL-VALVE", {"VALVEONLY"});
    zel_TableView& table = tableOf({pipe, secondPipe, valve}, "P_name", L"Default");
    zel_LabelDialog dialog;
    Texts available;
    runForTable(dialog, table, [&](zel_LabelDialog& d) { available = d.availableTexts(); });
    EXPECT_EQ(std::count(available.begin(), available.end(), std::wstring(L"ONLYSECOND")), 0);
    EXPECT_EQ(std::count(available.begin(), available.end(), std::wstring(L"VALVEONLY")), 1);
    EXPECT_EQ(std::count(available.begin(), available.end(), std::wstring(L"ALPHA")), 1);
}

// A property of a group that the user's group accounts do not let him read
// is not offered; without the accounts it is.
TEST_F(LabelDialogTest, APropertyTheUserMayNotSeeIsNotOffered)
{
    auto* format = new (PClassObject<zel_PropertyFormat>::Pointer()) zel_PropertyFormat();
    format->setName(zel_UcString(L"BETA_ZEL-PIPE"));
    ASSERT_TRUE(store()->addFormat(format));
    format->setSheets(zel_TokenString("FINANCE:1", ";"));
    zel_WorldObject* accounts = world("VCS-ACON");
    zel_WorldObject* finance = world("VCS-GACC");
    finance->setPropertyText(vc_String(L"GACCOUNT"), vc_String(L"0"), false);
    finance->setPropertyText(vc_String(L"PROPERTYGROUP"), vc_String(L"FINANCE"), false);
    accounts->addSubObject(finance, ow_LinkKind::STRUCTURE);
    ow_UserManager& users = *ow_UserManager::instance();
    users.loadGroupAccounts(accounts);
    ASSERT_EQ(users.groupAccounts().size(), 1u);
    const auto offered = [&] {
        zel_LabelDialog dialog;
        Texts available;
        runForObject(dialog, pipe, "GAMMA", 0, [&](zel_LabelDialog& d) { available = d.availableTexts(); });
        return available;
    };
    const Texts hidden = offered();
    users.resetAccounts();
    const Texts open = offered();
    EXPECT_EQ(std::count(hidden.begin(), hidden.end(), L"BETA"), 0);
    EXPECT_EQ(std::count(hidden.begin(), hidden.end(), L"ALPHA"), 1);
    EXPECT_EQ(std::count(open.begin(), open.end(), L"BETA"), 1);
}

TEST_F(LabelDialogTest, RemovingAllColumnsOfATableDisablesOkAndOkIsThenIgnored)
{
    zel_TableView& table = tableOf({pipe}, "ALPHA:BETA", L"Default");
    zel_LabelDialog dialog;
    bool okBefore = false, okAfter = true, stillOpen = false;
    runForTable(dialog, table, [&](zel_LabelDialog& d) {
        okBefore = d.okButton()->isEnabled();
        d.selectChosen(1, true);
        d.removeColumns();
        okAfter = d.okButton()->isEnabled();
        d.okPressed();
        stillOpen = d.isRunningModal();
    });
    EXPECT_TRUE(okBefore);
    EXPECT_FALSE(okAfter);
    EXPECT_TRUE(stillOpen);
    EXPECT_FALSE(dialog.wasAccepted());
}

TEST_F(LabelDialogTest, NewColumnsGetTheDefaultWidth)
{
    for (const auto& [quintarValue, width] : {std::pair<const char*, const char*>{"ON", "30"}, {"OFF", "160"}}) {
        wintest::ScopedEnv setting("QUINTAR", std::string(quintarValue));
        zel_TableView& table = tableOf({pipe}, "ALPHA", L"Default");
        table.setColumnWidth(0, 77);
        zel_LabelDialog dialog;
        std::string widths;
        runForTable(dialog, table, [&](zel_LabelDialog& d) {
            selectAvailable(d, {L"BETA"});
            d.addColumns();
            widths = d.widths().asChar();
        });
        // Inserted before the first column, selected since the editor opened.
        EXPECT_EQ(widths, std::string(width) + ";77") << quintarValue;
    }
}

TEST_F(LabelDialogTest, UpDownAndReverseMoveColumnsAndTheirWidths)
{
    zel_TableView& table = tableOf({pipe}, "ALPHA:BETA:GAMMA", L"Default");
    for (int c = 0; c < 3; ++c)
        table.setColumnWidth(c, 10 * (c + 1));
    zel_LabelDialog dialog;
    std::vector<std::string> steps;
    runForTable(dialog, table, [&](zel_LabelDialog& d) {
        const auto note = [&] {
            std::string line;
            for (const std::wstring& t : d.chosenTexts())
                line += zel_String(t.c_str()).asChar() + std::string(" ");
            steps.push_back(line + d.widths().asChar());
        };
        d.moveUp();  // entry 0 is selected after the build: the first cannot go up
        note();
        d.moveDown();
        note();
        d.moveDown();
        d.moveDown();  // the last cannot go down
        note();
        d.reverseColumns();
        note();
    });
    EXPECT_EQ(steps, (std::vector<std::string>{"ALPHA BETA GAMMA 10;20;30", "BETA ALPHA GAMMA 20;10;30",
                                               "BETA GAMMA ALPHA 20;30;10", "ALPHA GAMMA BETA 10;30;20"}));
}

TEST_F(LabelDialogTest, ClickingTheSameColumnTwiceDeselectsItAndTheWidthFieldFollows)
{
    zel_TableView& table = tableOf({pipe}, "ALPHA:BETA", L"Default");
    table.setColumnWidth(0, 40);
    table.setColumnWidth(1, 90);
    zel_LabelDialog dialog;
    runForTable(dialog, table, [&](zel_LabelDialog& d) {
        click(d.chosenList(), 1);
        EXPECT_FALSE(d.isChosenSelected(0));
        EXPECT_TRUE(d.isChosenSelected(1));
        EXPECT_EQ(d.widthField()->valueText().wstr(), L"90");
        d.widthField()->setText(vc_String(L"55"));
        d.widthChanged();
        EXPECT_EQ(std::string(d.widths().asChar()), "40;55");
        click(d.chosenList(), 1);
        EXPECT_FALSE(d.isChosenSelected(1));
        EXPECT_FALSE(d.clickSeen());
    });
}

TEST_F(LabelDialogTest, APlainClickSelectsOnePropertyCtrlAddsOne)
{
    zel_LabelDialog dialog;
    std::vector<int> plain, withCtrl;
    const auto selected = [](zel_LabelDialog& d) {
        std::vector<int> at;
        for (int i = 0; i < int(d.availableTexts().size()); ++i)
            if (d.isAvailableSelected(i))
                at.push_back(i);
        return at;
    };
    runForObject(dialog, pipe, "", 0, [&](zel_LabelDialog& d) {
        click(d.availableList(), 1);
        click(d.availableList(), 3);
        plain = selected(d);
        core.setKeyDown(ui::kKeyControl, true);
        click(d.availableList(), 1);
        click(d.availableList(), 3);  // taken out again
        core.setKeyDown(ui::kKeyControl, false);
        withCtrl = selected(d);
    });
    EXPECT_EQ(plain, std::vector<int>{3});
    EXPECT_EQ(withCtrl, std::vector<int>{1});
}

TEST_F(LabelDialogTest, ADoubleClickMovesTheEntryToTheOtherList)
{
    zel_LabelDialog dialog;
    Texts afterAdd, afterRemove;
    runForObject(dialog, pipe, "ALPHA", 0, [&](zel_LabelDialog& d) {
        const auto doubleClick = [&](VListBox* list, int row) {
            click(list, row);
            core.leftButtonDoubleClick(list->handle(), 0, 0);
        };
        const Texts& available = d.availableTexts();
        doubleClick(d.availableList(), int(std::find(available.begin(), available.end(), L"BETA") - available.begin()));
        afterAdd = d.chosenTexts();
        doubleClick(d.chosenList(), 0);
        afterRemove = d.chosenTexts();
    });
    EXPECT_EQ(afterAdd, (Texts{L"ALPHA", L"BETA"}));
    EXPECT_EQ(afterRemove, Texts{L"BETA"});
}

TEST_F(LabelDialogTest, OkSetsTheFieldWidthOnSelectedColumnsGridAndShade)
{
    zel_TableView& table = tableOf({pipe}, "ALPHA:BETA:GAMMA", L"Default");
    const int gridBefore = table.grid() & 1;
    const int shadeBefore = table.shade();
    zel_LabelDialog dialog;
    runForTable(
        dialog, table,
        [&](zel_LabelDialog& d) {
            click(d.chosenList(), 2);  // column 2 alone selected
            d.widthField()->setText(vc_String(L"66"));
            core.click(kit_cast<VWindow>(d.findControl(vc_String(L"grid")))->handle());
        },
        true);
    ASSERT_TRUE(dialog.wasAccepted());
    EXPECT_EQ(table.columnWidth(2), 66);
    EXPECT_NE(table.columnWidth(0), 66);
    EXPECT_EQ(table.grid() & 1, 1 - gridBefore);
    EXPECT_EQ(table.shade(), shadeBefore);
    EXPECT_EQ(std::string(namesOut.asChar()), "ALPHA:BETA:GAMMA");
}

TEST_F(LabelDialogTest, TakenWidthsAreFilledUpOrCutToTheFreeColumns)
{
    const struct {
        const char* stored;
        const char* widths;
    } cases[] = {
        {"50", "50;160;160"},
        {"50;60;70;80", "50;60;70"},
        {"50;;70", "50;160;70"},
        {"", "160;160;160"},
    };
    zel_TableView& table = tableOf({pipe}, "P_name:ALPHA:BETA:GAMMA", L"Default");
    for (const auto& c : cases) {
        zel_LabelDialog dialog;
        dialog.setFixedColumnCount(1);
        zel_TableLabel* label = addLabel("Widths", "ALPHA", c.stored);
        std::string widths;
        runForTable(dialog, table, [&](zel_LabelDialog& d) {
            d.takeWidths(label);
            widths = d.widths().asChar();
        });
        EXPECT_EQ(widths, c.widths) << c.stored;
        store()->removeTableLabel(label);
    }
}

TEST_F(LabelDialogTest, GroupsAddAndRemoveTheirMembersByWholeNames)
{
    zel_LabelDialog dialog;
    std::string afterAdd, afterRemove;
    Texts groupsChosen;
    runForObject(dialog, pipe, "XCONNECTION_A:CONNECTION", 0, [&](zel_LabelDialog& d) {
        core.click(kit_cast<VWindow>(d.findControl(vc_String(L"propertygroup")))->handle());
        ASSERT_TRUE(d.groupMode());
        EXPECT_EQ(d.chosenTexts(), Texts{});
        selectAvailable(d, {L"PRG_CONNPROP"});
        d.addColumns();
        afterAdd = namesOut.asChar();
        groupsChosen = d.chosenTexts();
        click(d.chosenList(), 0);
        d.removeColumns();
        afterRemove = namesOut.asChar();
    });
    EXPECT_EQ(vc_Environment::getRegUserVar(vc_String(), vc_String(L"zel_LabelDialog_PropertyGroups")).wstr(), L"1");
    EXPECT_EQ(groupsChosen, Texts{L"PRG_CONNPROP"});
    // A member that is only part of a chosen name is still added; a chosen
    // name that is only part of a member stays.
    EXPECT_EQ(afterAdd, "XCONNECTION_A:CONNECTION:CONNECTION_A:CONNECTION_B");
    EXPECT_EQ(afterRemove, "XCONNECTION_A:CONNECTION");
}

// A group opens chosen when one of its members is a whole name of the
// label's list; a name that only contains a member's name chooses nothing.
TEST_F(LabelDialogTest, AGroupOpensChosenWhenAMemberIsANameOfTheList)
{
    vc_Environment::setRegUserVar(vc_String(), vc_String(L"zel_LabelDialog_PropertyGroups"), vc_String(L"1"));
    const struct {
        const char* names;
        bool chosen;
    } cases[] = {{"ALPHA:CONNECTION_B", true}, {"XCONNECTION_A:ALPHA", false}, {"", false}};
    for (const auto& c : cases) {
        zel_LabelDialog dialog;
        Texts chosen;
        runForObject(dialog, pipe, c.names, 0, [&](zel_LabelDialog& d) { chosen = d.chosenTexts(); });
        EXPECT_EQ(std::count(chosen.begin(), chosen.end(), std::wstring(L"PRG_CONNPROP")), c.chosen ? 1 : 0) << c.names;
    }
}

TEST_F(LabelDialogTest, OkInGroupModeGivesPropertyNames)
{
    vc_Environment::setRegUserVar(vc_String(), vc_String(L"zel_LabelDialog_PropertyGroups"), vc_String(L"1"));
    zel_LabelDialog dialog;
    runForObject(
        dialog, pipe, "ALPHA", 0,
        [&](zel_LabelDialog& d) {
            ASSERT_TRUE(d.groupMode());
            selectAvailable(d, {L"PGR_COUNTER"});
            d.addColumns();
        },
        true);
    ASSERT_TRUE(dialog.wasAccepted());
    EXPECT_EQ(std::string(namesOut.asChar()), "ALPHA:COUNTER_X");
    EXPECT_EQ(std::wstring(titlesOut.asWChar()), L"ALPHA:COUNTER_X");
}

TEST_F(LabelDialogTest, TheSheetsOfTheFormatsAreTheGroups)
{
    for (const wchar_t* name : {L"ALPHA_ZEL-PIPE", L"GAMMA_ZEL-PIPE"}) {
        auto* format = new (PClassObject<zel_PropertyFormat>::Pointer()) zel_PropertyFormat();
        format->setName(zel_UcString(name));
        ASSERT_TRUE(store()->addFormat(format));
        format->setSheets(zel_TokenString("PGR_MAIN", ","));
    }
    vc_Environment::setRegUserVar(vc_String(), vc_String(L"zel_LabelDialog_PropertyGroups"), vc_String(L"1"));
    zel_LabelDialog dialog;
    runForObject(
        dialog, pipe, "BETA", 0,
        [&](zel_LabelDialog& d) {
            selectAvailable(d, {L"PGR_MAIN"});
            d.addColumns();
        },
        true);
    ASSERT_TRUE(dialog.wasAccepted());
    EXPECT_EQ(std::string(namesOut.asChar()), "BETA:ALPHA:GAMMA");
}

// ===== named labels =====

TEST_F(LabelDialogTest, ListsTheLabelsOfTheContext)
{
    for (const char* name : {"USER_Mine", "TREE_ALL", "TREEZEL-PIPE", "ARTICLEPIPEX", "INSPECTORCAD", "Plain"})
        addLabel(name, "ALPHA");
    const struct {
        int context;
        Texts shown;
    } cases[] = {
        {0, {L"Mine", L"Plain"}},
        {1, {L"Mine", L"TREEZEL-PIPE"}},
        // Untranslated names with a prefix: the text of the rest after it.
        {2, {L"ALL", L"Mine"}},
        {3, {L"Mine", L"PIPEX"}},
        {4, {L"CAD", L"Mine"}},
    };
    for (const auto& c : cases) {
        zel_LabelDialog dialog;
        Texts shown;
        runForObject(dialog, pipe, "ALPHA", c.context, [&](zel_LabelDialog& d) { shown = d.labelChoice()->entries(); });
        EXPECT_EQ(shown, c.shown) << c.context;
    }
}

TEST_F(LabelDialogTest, SavingCreatesAUserLabelAndReplacingKeepsItsName)
{
    zel_LabelDialog dialog;
    std::vector<std::wstring> afterFirst, afterSecond;
    std::string columns;
    runForObject(dialog, pipe, "ALPHA:BETA", 0, [&](zel_LabelDialog& d) {
        d.labelChoice()->typeText(L"");
        d.saveLabel();  // an empty name stores nothing
        EXPECT_TRUE(storedLabelNames().empty());
        d.labelChoice()->typeText(L"Mine");
        d.saveLabel();
        afterFirst = storedLabelNames();
        click(d.chosenList(), 0);
        click(d.chosenList(), 1);
        d.removeColumns();  // BETA goes
        d.labelChoice()->setSelection(d.labelChoice()->find(L"Mine"));
        d.saveLabel();
        afterSecond = storedLabelNames();
        EXPECT_EQ(d.labelNames(), (std::vector<std::wstring>{L"USER_Mine"}));
    });
    EXPECT_EQ(afterFirst, (std::vector<std::wstring>{L"USER_Mine"}));
    // Replaced, not added beside the old one.
    EXPECT_EQ(afterSecond, (std::vector<std::wstring>{L"USER_Mine"}));
    zel_TableLabel* saved = store()->tableLabel(zel_UcString(L"USER_Mine"));
    ASSERT_NE(saved, nullptr);
    EXPECT_EQ(std::string(saved->getTableProperties().asChar()), "ALPHA");
}

TEST_F(LabelDialogTest, SavingOverALabelRewritesItLeavingNoOldOneBehind)
{
    zel_TableLabel* old = addLabel("USER_Mine", "GAMMA", "70");
    FailingLabelDialog dialog;
    runForObject(dialog, pipe, "ALPHA", 0, [&](zel_LabelDialog& d) {
        d.labelChoice()->setSelection(d.labelChoice()->find(L"Mine"));
        d.saveLabel();
        d.saveLabel();
    });
    EXPECT_EQ(store()->tableLabel(zel_UcString(L"USER_Mine")), old);
    EXPECT_EQ(std::string(old->getTableProperties().asChar()), "ALPHA");
    // No second persistent label was made, so none is orphaned.
    EXPECT_TRUE(dialog.made.empty());
    EXPECT_TRUE(dialog.destroyed.empty());
    EXPECT_EQ(storedLabelNames(), Texts{L"USER_Mine"});
}

// The table view keeps the label it shows; OK stores the columns into that
// very label, so the view goes on with a living label that has them.
TEST_F(LabelDialogTest, OkKeepsTheLabelTheTableViewShowsAlive)
{
    zel_TableLabel* shown = addLabel("ZEL-PIPE", "GAMMA");
    zel_TableView& table = tableOf({pipe}, "ALPHA:BETA", L"ZEL-PIPE");
    table.setLabelByName(zel_UcString(L"ZEL-PIPE"), false);
    ASSERT_EQ(table.label(), shown);
    zel_LabelDialog dialog;
    Texts chosen;
    runForTable(
        dialog, table,
        [&](zel_LabelDialog& d) {
            selectAvailable(d, {L"COUNTER_X"});
            d.addColumns();
            chosen = d.chosenTexts();
        },
        true);
    ASSERT_TRUE(dialog.wasAccepted());
    ASSERT_EQ(store()->tableLabel(zel_UcString(L"ZEL-PIPE")), table.label());
    EXPECT_EQ(std::count(chosen.begin(), chosen.end(), L"COUNTER_X"), 1);
    std::string columns;
    for (const std::wstring& text : chosen)
        columns += (columns.empty() ? "" : ":") + std::string(zel_String(text.c_str()).asChar());
    EXPECT_EQ(std::string(table.label()->getTableProperties().asChar()), columns);
}

TEST_F(LabelDialogTest, ADefaultLabelIsNotDeletedAUserLabelIs)
{
    addLabel("Default", "ALPHA", "", true);
    addLabel("USER_Mine", "BETA");
    zel_LabelDialog dialog;
    runForObject(dialog, pipe, "ALPHA", 0, [&](zel_LabelDialog& d) {
        d.labelChoice()->setSelection(d.labelChoice()->find(L"Default"));
        d.deleteLabel();
        d.labelChoice()->setSelection(d.labelChoice()->find(L"Mine"));
        d.deleteLabel();
        EXPECT_EQ(d.labelChoice()->entries(), Texts{L"Default"});
        EXPECT_EQ(d.labelNames(), Texts{L"Default"});
    });
    EXPECT_EQ(storedLabelNames(), Texts{L"Default"});
}

TEST_F(LabelDialogTest, DatabaseErrorsAreReportedWithTheirLine)
{
    const struct {
        const char* what;
        bool existing;
        bool deleting;
        const char* line;
    } cases[] = {
        {"a new label", false, false, "1167"},
        {"replacing a label", true, false, "1153"},
        {"deleting a label", true, true, "1327"},
    };
    for (const auto& c : cases) {
        errors.reports.clear();
        store()->removeAllTableLabels();
        if (c.existing)
            addLabel("USER_Mine", "GAMMA");
        FailingLabelDialog dialog;
        dialog.failMake = !c.deleting && !c.existing;
        dialog.failWrite = !c.deleting && c.existing;
        dialog.failDestroy = c.deleting;
        runForObject(dialog, pipe, "ALPHA", 0, [&](zel_LabelDialog& d) {
            d.labelChoice()->typeText(L"Mine");
            if (c.existing)
                d.labelChoice()->setSelection(d.labelChoice()->find(L"Mine"));
            if (c.deleting)
                d.deleteLabel();
            else
                d.saveLabel();
        });
        ASSERT_EQ(errors.reports.size(), 1u) << c.what;
        const std::string report = zel_String(errors.reports[0].c_str()).asChar();
        EXPECT_TRUE(std::regex_match(
            report, std::regex(std::string("[1-9][0-9]?\\.[1-9][0-9]?\\.[0-9]{4} [0-9]{1,2}:[0-9]{1,2}:"
                                           "[0-9]{1,2}   ILABLDLG\\(") +
                               c.line + "\\)caught database exception: .*locked.*")))
            << c.what << ": " << report;
        if (c.deleting) {
            EXPECT_TRUE(storedLabelNames().empty()) << c.what;
        } else if (c.existing) {
            // The old label stays as it was.
            zel_TableLabel* kept = store()->tableLabel(zel_UcString(L"USER_Mine"));
            ASSERT_NE(kept, nullptr) << c.what;
            EXPECT_EQ(std::string(kept->getTableProperties().asChar()), "GAMMA") << c.what;
            EXPECT_TRUE(dialog.made.empty()) << c.what;
        } else {
            EXPECT_TRUE(storedLabelNames().empty()) << c.what;
        }
    }
}

TEST_F(LabelDialogTest, ChoosingALabelLoadsItsAvailableColumns)
{
    addLabel("USER_Mine", "GAMMA:NOSUCH:ALPHA");
    zel_TableView& table = tableOf({pipe}, "BETA", L"Default");
    zel_LabelDialog dialog;
    Texts chosen;
    runForTable(dialog, table, [&](zel_LabelDialog& d) {
        core.chooseItem(d.labelChoice()->handle(), d.labelChoice()->find(L"Mine"));
        chosen = d.chosenTexts();
    });
    EXPECT_EQ(chosen, (Texts{L"GAMMA", L"ALPHA"}));
}

TEST_F(LabelDialogTest, ChoosingBeforeAnyClickInTheObjectEditorKeepsTheChosenColumns)
{
    addLabel("USER_Mine", "GAMMA:ALPHA");
    zel_LabelDialog dialog;
    Texts chosen;
    runForObject(dialog, pipe, "ALPHA:BETA", 0, [&](zel_LabelDialog& d) {
        core.chooseItem(d.labelChoice()->handle(), d.labelChoice()->find(L"Mine"));
        chosen = d.chosenTexts();
    });
    EXPECT_EQ(chosen, (Texts{L"ALPHA", L"BETA", L"GAMMA"}));
}

TEST_F(LabelDialogTest, ChoosingAVanishedLabelTellsTheUser)
{
    zel_TableLabel* label = addLabel("USER_Gone", "ALPHA");
    infotest::MainViewScope mainView;
    zel_LabelDialog dialog;
    const std::size_t boxes = core.messageBoxes().size();
    runForObject(
        dialog, pipe, "ALPHA", 0,
        [&](zel_LabelDialog& d) {
            store()->removeTableLabel(label);
            core.chooseItem(d.labelChoice()->handle(), d.labelChoice()->find(L"Gone"));
        },
        false, 1);
    ASSERT_EQ(core.messageBoxes().size(), boxes + 1);
    EXPECT_EQ(core.messageBoxes().back().text, zel_LangInterface::langStr(vc_String(L"ERROR_NOTABLELABEL")).wstr());
}

TEST_F(LabelDialogTest, OkStoresUnderThePreselectedLabel)
{
    const struct {
        const char* what;
        const wchar_t* tableLabel;
        std::vector<std::pair<const char*, const char*>> labels;
        const wchar_t* stored;
    } cases[] = {
        {"the table's own label when listed", L"ZEL-PIPE", {{"Default", "GAMMA"}, {"ZEL-PIPE", "GAMMA"}}, L"ZEL-PIPE"},
        {"else the Default label", L"OTHER", {{"Default", "GAMMA"}, {"ZEL-PIPE", "GAMMA"}}, L"Default"},
    };
    for (const auto& c : cases) {
        store()->removeAllTableLabels();
        for (const auto& [name, columns] : c.labels)
            addLabel(name, columns);
        zel_TableView& table = tableOf({pipe}, "ALPHA:BETA", c.tableLabel);
        zel_LabelDialog dialog;
        runForTable(
            dialog, table, [&](zel_LabelDialog&) {}, true);
        ASSERT_TRUE(dialog.wasAccepted()) << c.what;
        for (const auto& [name, columns] : c.labels) {
            zel_TableLabel* label = store()->tableLabel(zel_UcString(name));
            ASSERT_NE(label, nullptr) << c.what;
            const bool isStored = std::wstring(c.stored) == vc_String(name).wstr();
            EXPECT_EQ(std::string(label->getTableProperties().asChar()), isStored ? "ALPHA:BETA" : columns)
                << c.what << " " << name;
        }
    }
}

TEST_F(LabelDialogTest, TreeLabelsMayEndWithoutColumnsAndLockTheLabelControls)
{
    zel_LabelDialog dialog;
    bool widthOn = true, labelsOn = true;
    runForObject(
        dialog, pipe, "", 1,
        [&](zel_LabelDialog& d) {
            widthOn = d.widthField()->isEnabled();
            labelsOn = d.labelChoice()->isEnabled();
        },
        true);
    EXPECT_FALSE(widthOn);
    EXPECT_FALSE(labelsOn);
    EXPECT_TRUE(dialog.wasAccepted());
    EXPECT_EQ(std::string(namesOut.asChar()), "");
}

}  // namespace zel_LabelDialog_test_cpp
