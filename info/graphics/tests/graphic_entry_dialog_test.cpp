// The graphic entry dialog worked on the headless core as a user would: the
// graphic type positions, the state the dialog opens in, the type rules,
// what OK stores and Cancel keeps, the rights to store and to add view
// types, and the block chosen from the library.
#include "graphic_entry_world.h"
#include "vc_Environment.h"

#include "ITABVIEW_popup.h"
#include "QBRDatabaseMgr.h"
#include "kit_Window.h"
#include "ow_Database.h"
#include "ow_UserManager.h"
#include "vc_EnvironmentScope.h"
#include "win_test_support.h"
#include "zel_GraphicEntryInfo.h"
#include "zel_LangInterface.h"
#include "zel_StepLine.h"
#include "zel_TableView.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace graphic_entry_dialog_test_cpp {

using graphicentrytest::GraphicEntryTest;
using Info = zel_GraphicEntryInfo;

std::wstring lang(const char* key)
{
    return zel_LangInterface::langStr(vc_String(key)).wstr();
}

class GraphicEntryInfoTest : public GraphicEntryTest {
protected:
    // Runs the dialog on the handle with the user's steps, then OK or Cancel.
    zel_GraphicEntry* run(zel_GraphicEntry* handle, bool keyEditable, std::function<void(Info&)> user, bool ok)
    {
        onDialog<Info>(std::move(user), ok);
        Info dialog;
        return dialog.edit(handle, keyEditable);
    }
    static bool enabled(Info& dialog, const wchar_t* name)
    {
        VWindow* control = dialog.findControl(name);
        EXPECT_NE(control, nullptr) << vc_String(name).asChar();
        return control != nullptr && control->isEnabled();
    }
    static bool checked(Info& dialog, const wchar_t* name)
    {
        auto* box = kit_cast<VCheckBox>(dialog.findControl(name));
        return box != nullptr && box->isChecked();
    }
    static VListBox* list(Info& dialog, const wchar_t* name) { return kit_cast<VListBox>(dialog.findControl(name)); }
    static std::wstring text(Info& dialog, const wchar_t* name)
    {
        if (auto* line = kit_cast<zel_StepLine>(dialog.findControl(name)))
            return line->valueText().wstr();
        VWindow* control = dialog.findControl(name);
        return control != nullptr ? control->text() : L"<none>";
    }
    void type(Info& dialog, const wchar_t* name, const std::wstring& value)
    {
        if (auto* line = kit_cast<zel_StepLine>(dialog.findControl(name))) {
            line->setText(vc_String(value.c_str()));
            return;
        }
        VWindow* control = dialog.findControl(name);
        ASSERT_NE(control, nullptr);
        control->setText(value);
    }
};

TEST(GraphicEntryTypeTable, EveryPositionHasItsTypeAndGroup)
{
    struct Case {
        int position;
        int type;
        const char* keyword;
        char group;
    };
    const Case cases[] = {
        {0, 0, "BLOCK", 'A'},
        {1, 2, "ASSIGNAREA", 'C'},
        {2, 3, "CONNECTION", 'C'},
        {3, 5, "MPLCONNECTION", 'C'},
        {4, 6, "OBJECT3DPIPE", 'B'},
        {5, 8, "LAYOUTGRAPHIC", 'C'},
        {6, 100, "VC3D_SEG4_CIRC", 'C'},
        {7, 101, "VC3D_ELBOW_CIRC", 'B'},
        {8, 130, "VC3D_BEND4_CIRC", 'B'},
        {9, 102, "VC3D_TJUNCTION_CIRC", 'B'},
        {10, 103, "VC3D_HOSE_CIRC", 'B'},
        {11, 104, "VC3D_JUNCTION_CIRC", 'B'},
        {12, 105, "VC3D_XJUNCTION_CIRC", 'B'},
        {13, 106, "VC3D_SEG6_CIRC", 'B'},
        {14, 107, "VC3D_Y_CIRC", 'B'},
        {15, 108, "VC3D_BEAM", 'B'},
        {16, 109, "VC3D_CAP_CIRC", 'B'},
        {17, 110, "VC3D_SEG2_CIRC", 'B'},
        {18, 111, "VC3D_ROUTE_CHAIN", 'B'},
        {19, 112, "VC3D_ROUTE_CROSS", 'B'},
        {20, 113, "VC3D_ROUTE_ELBOW", 'B'},
        {21, 114, "VC3D_ROUTE_JUNCTION", 'B'},
        {22, 115, "VC3D_ROUTE_ROTATED_TEE", 'B'},
        {23, 116, "VC3D_ROUTE_SEGMENT", 'B'},
        {24, 117, "VC3D_ROUTE_TEE", 'B'},
        {25, 118, "VC3D_SADDLE_CIRC", 'B'},
        {26, 119, "VC3D_TSADDLE_CIRC", 'B'},
        {27, 120, "VC3D_XSADDLE_CIRC", 'B'},
        {28, 121, "VC3D_BOX_RECT", 'B'},
        {29, 122, "VC3D_ELBOW_RECT", 'B'},
        {30, 123, "VC3D_SEG2_RECT", 'B'},
        {31, 124, "VC3D_SEG4_RECT", 'B'},
        {32, 125, "VC3D_SEG6_RECT", 'B'},
        {33, 126, "VC3D_TEE_RECT", 'B'},
        {34, 127, "VC3D_TRANSITION", 'B'},
        {35, 128, "VC3D_Y_RECT", 'B'},
        {36, 129, "VC3D_ARCTEE_RECT", 'B'},
        {37, 131, "VC3D_SECTION_BOX", 'B'},
        {38, 20, "VC3D_VARIANT", 'B'},
        {39, 4, "CONSTRUCTIONSET", 'C'},
    };
    ASSERT_EQ(std::size(cases), std::size_t(Info::kTypePositions));
    const vc_TokenString environment(vc_Environment::getGraphicTypes(), vc_String(L";"));
    EXPECT_EQ(environment.wordNumber(), Info::kTypePositions - 1) << "the construction set is added by the dialog";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keyword);
        EXPECT_EQ(Info::typeOfPosition(c.position), c.type);
        EXPECT_EQ(Info::positionOfType(c.type), c.position);
        EXPECT_STREQ(Info::keywordOfPosition(c.position), c.keyword);
        EXPECT_EQ(Info::groupOfPosition(c.position), c.group);
        if (c.position < environment.wordNumber()) {
            EXPECT_EQ(std::string(zel_String(environment.word(c.position).asWChar()).asChar()), c.keyword);
        }
    }
    for (int type : {1, 7, 9, 99, 132})
        EXPECT_EQ(Info::positionOfType(type), -1) << type;
    EXPECT_EQ(Info::typeOfPosition(-1), -1);
    EXPECT_EQ(Info::typeOfPosition(40), -1);
    EXPECT_EQ(Info::groupOfPosition(-1), 'C') << "no selection enables nothing";
}

TEST_F(GraphicEntryInfoTest, ANullEntryOpensNothing)
{
    Info dialog;
    EXPECT_EQ(dialog.edit(nullptr, true), nullptr);
    EXPECT_TRUE(core.script().empty());
    EXPECT_EQ(dialog.loadedDialog(), nullptr);
}

// The state the dialog opens in, by entry.
TEST_F(GraphicEntryInfoTest, OpensWithTheLockTheTypeAndTheBlockControlsOfTheEntry)
{
    struct Case {
        const char* what;
        int type;
        double x, y, z;
        bool locked;
        int chosenRow;
        int rowCount;
        bool typeListEnabled;
        bool scalesEnabled;  // the three lines and the lock
        bool fileButton;
        bool managerButton;
    };
    const Case cases[] = {
        // A block enables every scale line, the lock notwithstanding.
        {"block 2,2,2", 0, 2, 2, 2, true, 0, 39, true, true, true, true},
        {"block 2,2,3", 0, 2, 2, 3, false, 0, 39, true, true, true, true},
        {"elbow", 101, 1, 1, 1, true, 7, 39, true, false, true, false},
        {"segment 4", 100, 1, 1, 1, true, 6, 39, true, false, false, false},
        {"construction set", 4, 1, 1, 1, true, 39, 40, false, false, false, false},
        {"rx object", 1, 1, 1, 1, true, -1, 39, true, false, false, false},
        {"cadenas", 7, 1, 1, 1, true, -1, 39, true, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        zel_WorldObject* pump = object("ZEL-PUMP");
        EntryValues values;
        values.type = c.type;
        values.x = c.x, values.y = c.y, values.z = c.z;
        std::unique_ptr<zel_GraphicEntry> handle = entryWith(pump, values);
        Case seen{};
        std::wstring x, y, z;
        std::vector<std::wstring> typeRows;
        run(
            handle.get(), true,
            [&](Info& dialog) {
                seen.locked = checked(dialog, L"scaleyzlikez");
                EXPECT_EQ(dialog.scalesLocked(), seen.locked);
                seen.chosenRow = list(dialog, L"graphictype")->chosenRow();
                typeRows = rows(list(dialog, L"graphictype"));
                seen.typeListEnabled = enabled(dialog, L"graphictype");
                seen.scalesEnabled = enabled(dialog, L"scalex") && enabled(dialog, L"scaley") &&
                                     enabled(dialog, L"scalez") && enabled(dialog, L"scaleyzlikez");
                EXPECT_EQ(seen.scalesEnabled || enabled(dialog, L"scalex"), seen.scalesEnabled);
                seen.fileButton = enabled(dialog, L"selectblockasfile");
                seen.managerButton = enabled(dialog, L"selectblockfromobjmgr");
                x = text(dialog, L"scalex");
                y = text(dialog, L"scaley");
                z = text(dialog, L"scalez");
            },
            true);
        EXPECT_EQ(seen.locked, c.locked);
        EXPECT_EQ(seen.chosenRow, c.chosenRow);
        ASSERT_EQ(int(typeRows.size()), c.rowCount);
        EXPECT_EQ(typeRows[7], lang("VC3D_ELBOW_CIRC"));
        EXPECT_EQ(typeRows.back(), lang(c.rowCount == 40 ? "CONSTRUCTIONSET" : "VC3D_VARIANT"));
        EXPECT_EQ(seen.typeListEnabled, c.typeListEnabled);
        EXPECT_EQ(seen.scalesEnabled, c.scalesEnabled);
        EXPECT_EQ(seen.fileButton, c.fileButton);
        EXPECT_EQ(seen.managerButton, c.managerButton);
        EXPECT_EQ(std::stod(x), c.x);
        EXPECT_EQ(std::stod(y), c.locked ? c.x : c.y);
        EXPECT_EQ(std::stod(z), c.locked ? c.x : c.z);
        // OK with no change keeps the entry, its type included.
        EXPECT_EQ(handle->graphicType(), c.type);
    }
}

// The user's changes: a reality, a type, scales, a user layer.
void changeEverything(Info& dialog)
{
    ui::Core& core = ui::Core::instance();
    core.click(dialog.findControl(L"threeD")->handle());
    core.chooseRow(kit_cast<VListBox>(dialog.findControl(L"graphictype"))->handle(), 7);
    core.click(dialog.findControl(L"scaleyzlikez")->handle());
    kit_cast<zel_StepLine>(dialog.findControl(L"scalex"))->setText(vc_String(L"2.5"));
    kit_cast<zel_StepLine>(dialog.findControl(L"scaley"))->setText(vc_String(L"3"));
    kit_cast<zel_StepLine>(dialog.findControl(L"scalez"))->setText(vc_String(L"4"));
    dialog.findControl(L"userlayername")->setText(L"MYLAYER");
}

TEST_F(GraphicEntryInfoTest, OkStoresTheChangesByCopyOnWriteAndCancelKeepsTheSharedEntry)
{
    for (bool ok : {true, false}) {
        SCOPED_TRACE(ok ? "OK" : "Cancel");
        zel_WorldObject* pump = object("ZEL-PUMP");
        zel_WorldObject* other = object("ZEL-PUMP");
        std::unique_ptr<zel_GraphicEntry> handle = entryWith(pump, {});
        ow_GraphicEntry* before = handle->entry();
        other->linkGraphicEntry(before);
        std::vector<bool> realities;
        EXPECT_EQ(
            run(
                handle.get(), true,
                [&](Info& dialog) {
                    changeEverything(dialog);
                    realities = {checked(dialog, L"twoD"), checked(dialog, L"threeD"), checked(dialog, L"symbol")};
                    // Nothing is written while the dialog runs.
                    EXPECT_EQ(handle->entry(), before);
                },
                ok),
            handle.get());
        EXPECT_EQ(realities, (std::vector<bool>{false, true, false})) << "one reality box at a time";
        // The entry the other object shares never changes.
        EXPECT_EQ(before->getGraphicType(), 0);
        EXPECT_EQ(before->getScaleX(), 1.0);
        EXPECT_EQ(before->getGraphicKey().getReality(), int(zel_GraphicKey::Symbol));
        EXPECT_EQ(linked(other), std::vector<ow_GraphicEntry*>{before});
        if (!ok) {
            EXPECT_EQ(handle->entry(), before);
            EXPECT_EQ(linked(pump), std::vector<ow_GraphicEntry*>{before});
            continue;
        }
        ASSERT_NE(handle->entry(), before);
        EXPECT_EQ(linked(pump), std::vector<ow_GraphicEntry*>{handle->entry()});
        EXPECT_EQ(handle->graphicType(), 101);
        EXPECT_EQ(handle->graphicKey().getReality(), int(zel_GraphicKey::Real3D));
        EXPECT_EQ(std::string(handle->graphicKey().getViewType().asChar()), "PID") << "no view type chosen keeps it";
        EXPECT_EQ(handle->scaleX(), 2.5);
        EXPECT_EQ(handle->scaleY(), 3.0);
        EXPECT_EQ(handle->scaleZ(), 4.0);
        EXPECT_EQ(std::wstring(handle->userLayer().asWChar()), L"MYLAYER");
        EXPECT_EQ(std::wstring(handle->graphicFileName().asWChar()), L"/pumps/pump.dwg");
    }
}

TEST_F(GraphicEntryInfoTest, EnterStoresTheChangesAsOkDoes)
{
    zel_WorldObject* pump = object("ZEL-PUMP");
    std::unique_ptr<zel_GraphicEntry> handle = entryWith(pump, {});
    run(
        handle.get(), true,
        [&](Info& dialog) {
            changeEverything(dialog);
            dialog.defaultAction();
        },
        true);
    EXPECT_EQ(handle->graphicType(), 101);
    EXPECT_EQ(handle->scaleX(), 2.5);
    EXPECT_EQ(std::wstring(handle->userLayer().asWChar()), L"MYLAYER");
}

TEST_F(GraphicEntryInfoTest, TheLockMakesYAndZFollowX)
{
    zel_WorldObject* pump = object("ZEL-PUMP");
    EntryValues values;
    values.type = 101;  // the type rules leave the lock alone
    values.x = 2, values.y = 2, values.z = 3;
    std::unique_ptr<zel_GraphicEntry> handle = entryWith(pump, values);
    run(
        handle.get(), true,
        [&](Info& dialog) {
            core.chooseRow(list(dialog, L"graphictype")->handle(), 0);
            EXPECT_FALSE(checked(dialog, L"scaleyzlikez"));
            EXPECT_TRUE(enabled(dialog, L"scaley"));
            type(dialog, L"scalex", L"5");
            core.click(dialog.findControl(L"scaleyzlikez")->handle());
            EXPECT_FALSE(enabled(dialog, L"scaley"));
            EXPECT_FALSE(enabled(dialog, L"scalez"));
            EXPECT_EQ(std::stod(text(dialog, L"scaley")), 5.0);
            EXPECT_EQ(std::stod(text(dialog, L"scalez")), 5.0);
            core.click(dialog.findControl(L"scaleyzlikez")->handle());
            EXPECT_TRUE(enabled(dialog, L"scaley"));
            EXPECT_TRUE(enabled(dialog, L"scalez"));
        },
        true);
    EXPECT_EQ(handle->scaleX(), 5.0);
    EXPECT_EQ(handle->scaleZ(), 5.0);
    EXPECT_EQ(handle->graphicType(), 0);
}

TEST_F(GraphicEntryInfoTest, ChoosingATypeAppliesItsGroupsRules)
{
    struct Case {
        int row;
        bool fileButton, managerButton, scales;
    };
    const Case cases[] = {
        {6, false, false, false},  // VC3D_SEG4_CIRC
        {7, true, false, false},   // VC3D_ELBOW_CIRC
        {0, true, true, true},     // BLOCK
        {1, false, false, false},  // ASSIGNAREA
        {4, true, false, false},   // OBJECT3DPIPE
    };
    zel_WorldObject* pump = object("ZEL-PUMP");
    std::unique_ptr<zel_GraphicEntry> handle = entryWith(pump, {});
    run(
        handle.get(), true,
        [&](Info& dialog) {
            for (const Case& c : cases) {
                SCOPED_TRACE(c.row);
                core.chooseRow(list(dialog, L"graphictype")->handle(), c.row);
                EXPECT_EQ(enabled(dialog, L"selectblockasfile"), c.fileButton);
                EXPECT_EQ(enabled(dialog, L"selectblockfromobjmgr"), c.managerButton);
                for (const wchar_t* name : {L"scalex", L"scaley", L"scalez", L"scaleyzlikez"})
                    EXPECT_EQ(enabled(dialog, name), c.scales);
            }
        },
        false);
}

TEST_F(GraphicEntryInfoTest, WithoutKeyEditingOnlyTheKeyIsReadOnly)
{
    addViewTypes({"DRAWING;PID;2D", "DRAWING;ISO;3D"});
    zel_WorldObject* pump = object("ZEL-PUMP");
    std::unique_ptr<zel_GraphicEntry> handle = entryWith(pump, {});
    run(
        handle.get(), false,
        [&](Info& dialog) {
            for (const wchar_t* name : {L"twoD", L"threeD", L"symbol", L"viewtype", L"addviewtype"})
                EXPECT_FALSE(enabled(dialog, name)) << vc_String(name).asChar();
            for (const wchar_t* name : {L"scalex", L"userlayername", L"selectblockasfile", L"graphictype"})
                EXPECT_TRUE(enabled(dialog, name)) << vc_String(name).asChar();
            EXPECT_EQ(list(dialog, L"viewtype")->chosenRow(), 0) << "the key's view type is shown";
            type(dialog, L"scalex", L"3");
            dialog.findControl(L"userlayername")->setText(L"L2");
        },
        true);
    EXPECT_EQ(handle->scaleX(), 3.0);
    EXPECT_EQ(std::wstring(handle->userLayer().asWChar()), L"L2");
    EXPECT_EQ(handle->graphicKey().getReality(), int(zel_GraphicKey::Symbol));
}

// An entry of the definition database is shared by every project: only a
// user who may create accounts stores a change to it, whatever closes the
// dialog.
TEST_F(GraphicEntryInfoTest, AnEntryOfTheDefinitionsIsStoredOnlyWithTheRight)
{
    for (bool plain : {false, true}) {
        SCOPED_TRACE(plain ? "plain user" : "administrator");
        if (plain)
            withoutRights();
        ASSERT_EQ(ow_UserManager::instance()->mayCreateAccount() == 0, plain);
        zel_WorldObject* shared = definitionObject("ZEL-PUMP");
        std::unique_ptr<zel_GraphicEntry> handle = entryWith(shared, {});
        ow_GraphicEntry* before = handle->entry();
        bool okEnabled = false;
        run(
            handle.get(), true,
            [&](Info& dialog) {
                okEnabled = dialog.okButton()->isEnabled();
                type(dialog, L"scalex", L"7");
                // Pressed whatever state the button is in.
                dialog.okPressed();
            },
            true);
        EXPECT_EQ(okEnabled, !plain);
        EXPECT_EQ(handle->entry() == before, plain);
        EXPECT_EQ(handle->scaleX(), plain ? 1.0 : 7.0);
        EXPECT_EQ(before->getScaleX(), 1.0);
        asAdministrator();
    }
}

TEST_F(GraphicEntryInfoTest, TheViewTypesComeFromTheDefinitionsAndOkTakesTheChosenOne)
{
    addViewTypes({"DRAWING;PID;2D", "DRAWING;ISO;3D,2D", "DRAWING;PID;SYMBOL"});
    zel_WorldObject* pump = object("ZEL-PUMP");
    std::unique_ptr<zel_GraphicEntry> handle = entryWith(pump, {});
    std::vector<std::wstring> shown;
    int chosen = -2;
    run(
        handle.get(), true,
        [&](Info& dialog) {
            shown = rows(list(dialog, L"viewtype"));
            chosen = list(dialog, L"viewtype")->chosenRow();
            core.chooseRow(list(dialog, L"viewtype")->handle(), 1);
        },
        true);
    EXPECT_EQ(shown, (std::vector<std::wstring>{lang("PID"), lang("ISO"), lang("PID")}));
    EXPECT_EQ(chosen, 2) << "the last line of the key's view type";
    EXPECT_EQ(std::string(handle->graphicKey().getViewType().asChar()), "ISO");
}

TEST_F(GraphicEntryInfoTest, AViewTypeIsAddedOnlyByAUserWhoMayChangeDefinitions)
{
    struct Case {
        const char* what;
        bool plain;
        std::vector<std::wstring> answers;
        bool added;
        bool buttonEnabled;
    };
    const Case cases[] = {
        {"added", false, {L"SITE"}, true, true},
        {"input cancelled", false, {}, false, true},
        {"refused", true, {L"SITE"}, false, false},
    };
    addViewTypes({"DRAWING;PID;2D"});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.plain)
            withoutRights();
        const std::vector<std::string> before = viewTypeLines();
        textView->texts.assign(c.answers.begin(), c.answers.end());
        textView->textAsked.clear();
        zel_WorldObject* pump = object("ZEL-PUMP");
        std::unique_ptr<zel_GraphicEntry> handle = entryWith(pump, {});
        bool buttonEnabled = false;
        std::vector<std::wstring> shownBefore, shownAfter;
        run(
            handle.get(), true,
            [&](Info& dialog) {
                buttonEnabled = enabled(dialog, L"addviewtype");
                shownBefore = rows(list(dialog, L"viewtype"));
                // Called whatever state the button is in.
                dialog.onAddViewType();
                shownAfter = rows(list(dialog, L"viewtype"));
            },
            false);
        EXPECT_EQ(buttonEnabled, c.buttonEnabled);
        std::vector<std::string> expected = before;
        std::vector<std::wstring> expectedRows = shownBefore;
        if (c.added) {
            expected.push_back("DRAWING;SITE");
            expectedRows.push_back(L"SITE");
        }
        EXPECT_EQ(viewTypeLines(), expected);
        EXPECT_EQ(shownAfter, expectedRows);
        EXPECT_EQ(textView->textAsked.size(), c.plain ? 0u : 1u);
        if (!c.plain) {
            EXPECT_EQ(textView->textAsked[0], L"||" + lang("TEXT_INPUTVIEWTYPE"));
        }
        asAdministrator();
    }
}

// Reading the view types switches the default database to the
// definitions only while it reads: the default the session had comes back.
TEST_F(GraphicEntryInfoTest, ReadingTheViewTypesKeepsTheSessionsDefaultDatabase)
{
    addViewTypes({"DRAWING;PID;2D"});
    zel_WorldObject* pump = object("ZEL-PUMP");
    std::unique_ptr<zel_GraphicEntry> handle = entryWith(pump, {});
    ow_Database& database = theDatabase();
    ASSERT_FALSE(database.sameDatabase(database.projectDbName(), definitions()));
    database.setDefaultDatabase(definitions());
    vc_String during;
    run(
        handle.get(), true,
        [&](Info& dialog) {
            during = database.defaultDatabaseName();
            textView->texts = {L"SITE"};
            dialog.onAddViewType();
            EXPECT_TRUE(database.sameDatabase(database.defaultDatabaseName(), definitions()));
            database.setDefaultDatabase(project());
            textView->texts = {L"YARD"};
            dialog.onAddViewType();
            EXPECT_TRUE(database.sameDatabase(database.defaultDatabaseName(), project()));
        },
        false);
    EXPECT_TRUE(database.sameDatabase(during, definitions()));
}

TEST_F(GraphicEntryInfoTest, ABlockFileInsideTheLibraryIsStoredRelativeToIt)
{
    namespace fs = std::filesystem;
    const fs::path library = fs::path(testing::TempDir()) / "graphic_entry_library";
    fs::create_directories(library / "pumps");
    fs::create_directories(library.parent_path() / "elsewhere");
    const fs::path inside = library / "pumps" / "big.dwg";
    const fs::path outside = library.parent_path() / "elsewhere" / "big.dwg";
    for (const fs::path& file : {inside, outside})
        wintest::writeBytes(file.string(), "block");
    vc_EnvironmentScope bib(vc_String(L"BIB_PATH"), vc_String(library.string().c_str()));
    struct Case {
        const char* what;
        fs::path chosen;
        bool answered;
        std::wstring stored;
    };
    const Case cases[] = {
        {"inside", inside, true, L"/pumps/big.dwg"},
        {"outside", outside, true, L""},
        {"cancelled", inside, false, L"/pumps/pump.dwg"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        zel_WorldObject* pump = object("ZEL-PUMP");
        std::unique_ptr<zel_GraphicEntry> handle = entryWith(pump, {});
        std::wstring shown;
        onDialog<Info>(
            [&](Info& dialog) {
                core.script().answerText(c.answered ? 1 : 0, c.chosen.wstring());
                core.click(dialog.findControl(L"selectblockasfile")->handle());
                shown = text(dialog, L"blockname");
                EXPECT_EQ(std::wstring(handle->graphicFileName().asWChar()), L"/pumps/pump.dwg")
                    << "nothing written yet";
            },
            true);
        Info dialog;
        dialog.edit(handle.get(), true);
        EXPECT_EQ(std::wstring(handle->graphicFileName().asWChar()), c.stored);
        EXPECT_EQ(shown, c.answered ? library.wstring() + c.stored : library.wstring() + L"/pumps/pump.dwg");
    }
}

// The table view's new graphic entry goes to every selected object with
// graphics once the dialog stored it, and to none after cancel.
TEST_F(GraphicEntryInfoTest, TheTableViewsNewEntryIsEditedAndAddedToEveryObject)
{
    VPopupWindow host(VFrame{0, 0, 600, 400}, nullptr, ui::style::Visible);
    auto* view = new zel_TableView(VFrame{0, 0, 500, 300}, &host, 0, nullptr);
    for (bool ok : {false, true}) {
        SCOPED_TRACE(ok ? "OK" : "Cancel");
        zel_WorldObject* a = object("ZEL-PUMP");
        zel_WorldObject* b = object("ZEL-PUMP");
        vc_Collection<zel_PropertyObject> objects;
        objects.append(a);
        objects.append(b);
        onDialog<Info>([&](Info& dialog) { type(dialog, L"scalex", L"4"); }, ok);
        zel_TableObjectServices::current().addGraphicEntry(objects, *view);
        const std::vector<ow_GraphicEntry*> first = linked(a);
        EXPECT_EQ(first.size(), ok ? 1u : 0u);
        EXPECT_EQ(linked(b), first);
        if (ok && !first.empty()) {
            EXPECT_EQ(first[0]->getScaleX(), 4.0);
        }
    }
}

}  // namespace graphic_entry_dialog_test_cpp
