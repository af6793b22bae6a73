// The merge object command on a stored project database: the switch bits of
// the structure, composite and graphic kinds as a table of cases, each with
// the dump of its objects afterwards (golden files), the "CONNECTION_" values
// and the runs that change nothing.
#include "merge_world.h"

#include "CmdSystem.h"
#include "giu_GuiContext.h"
#include "info_test_support.h"
#include "ow_Article.h"
#include "ow_ModelGuards.h"
#include "ow_UserManager.h"
#include "ow_UtilityContext.h"
#include "win_test_support.h"
#include "zel_Article.h"
#include "zel_InfoManager.h"
#include "zel_MergeObjectCmd.h"
#include "zel_TreeDialog.h"
#include "zel_TreeView.h"
#include "zel_UcTokenString.h"
#include "zel_XCadEvent.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace merge_object_test_cpp {

using mergetest::narrow;

class MergeObjectTest : public mergetest::MergeWorld {
protected:
    // One case's objects, told apart by the suffix:
    //   Source (pump): structure Motor and Valve, composite Tank, owner Unit A,
    //                  graphics 2-D and TEXT, CONNECTION_1 "S1", CONNECTION_2 "S2"
    //   Main (pump):   structure Motor, owner Unit B, graphic TEXT, CONNECTION_1 "M1"
    void build(const std::wstring& caseSuffix)
    {
        suffix = caseSuffix;
        extraColumns = {L"CONNECTION_1", L"CONNECTION_2"};
        source = make(plant, "ZEL-PUMP", L"Source");
        below(source, "ZEL-MOTR", L"Source motor", ow_LinkKind::STRUCTURE);
        below(source, "ZEL-VALV", L"Source valve", ow_LinkKind::STRUCTURE);
        below(source, "ZEL-TANK", L"Source tank", ow_LinkKind::COMPOSITE);
        make(plant, "ZEL-UNIT", L"Unit A")->addSubObject(source, ow_LinkKind::STRUCTURE);
        giveGraphic(source, twoD, nullptr);
        giveGraphic(source, text, nullptr);
        source->setPropertyText(vc_String(L"CONNECTION_1"), vc_String(L"S1"), false);
        source->setPropertyText(vc_String(L"CONNECTION_2"), vc_String(L"S2"), false);
        main = make(plant, "ZEL-PUMP", L"Main");
        below(main, "ZEL-MOTR", L"Main motor", ow_LinkKind::STRUCTURE);
        make(plant, "ZEL-UNIT", L"Unit B")->addSubObject(main, ow_LinkKind::STRUCTURE);
        giveGraphic(main, text, nullptr);
        main->setPropertyText(vc_String(L"CONNECTION_1"), vc_String(L"M1"), false);
        db->commit();
    }

    zel_WorldObject* source = nullptr;
    zel_WorldObject* main = nullptr;
};

TEST_F(MergeObjectTest, SwitchBitsChooseWhatMovesToTheMainObject)
{
    struct Case {
        const char* what;
        int structures;
        int composites;
        int graphics;
        bool deleteSource;
        const char* golden;
    };
    const Case cases[] = {
        {"nothing chosen: only the missing CONNECTION_ value", 0, 0, 0, false, "object_none.txt"},
        {"missing structure subs: the valve, not the motor", 0x1, 0, 0, false, "object_missing_subs.txt"},
        {"all structure subs", 0x2, 0, 0, false, "object_all_subs.txt"},
        {"0x3 is all", 0x3, 0, 0, false, "object_all_subs.txt"},
        {"missing owners: a unit is there already", 0x4, 0, 0, false, "object_none.txt"},
        {"all owners", 0x8, 0, 0, false, "object_all_owners.txt"},
        {"all composite subs", 0, 0x2, 0, false, "object_composite.txt"},
        {"the connection-graphics bit moves nothing", 0, 0, 0x1, false, "object_none.txt"},
        {"missing 2-D: the main object has none", 0, 0, 0x8, false, "object_2d.txt"},
        {"missing text: the main object has one", 0, 0, 0x80, false, "object_none.txt"},
        {"all text", 0, 0, 0x100, false, "object_all_text.txt"},
        // Deleted by the silent delete command: the source with its
        // composite parts; the motor it kept stays in the plant.
        {"missing subs and delete: the source and its tank go", 0x1, 0, 0, true, "object_missing_deleted.txt"},
    };
    int round = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        build(L"-" + std::to_wstring(++round));
        zel_MergeObjectCmd command;
        command.setObjects(source, main);
        command.setStructureSwitches(c.structures);
        command.setCompositeSwitches(c.composites);
        command.setGraphicSwitches(c.graphics);
        command.setDeleteSource(c.deleteSource);
        EXPECT_EQ(command.run(), 1);
        expectGolden(c.golden);
    }
}

// With "missing owners" of the structure, a drawing that holds a graphic of
// the source gives the source up without taking the main object (its
// graphics follow the graphic switches); a drawing holding none of its
// graphics is an owner like any other and takes the main object.
TEST_F(MergeObjectTest, ADrawingHoldingTheSourcesGraphicLetsItGoWithoutTakingTheMainObject)
{
    build(L"-drawings");
    ASSERT_EQ(std::string(drawing->type().asChar()), "CadDrawing");
    zel_CadDrawing* other = makeIn<zel_CadDrawing>(project());
    other->setName(zel_UcString(L"D2"));
    drawing->addSubObject(source, ow_LinkKind::STRUCTURE);
    other->addSubObject(source, ow_LinkKind::STRUCTURE);
    giveGraphic(source, twoD, drawing);
    db->commit();
    zel_MergeObjectCmd command;
    command.setObjects(source, main);
    command.setStructureSwitches(0x4);
    EXPECT_EQ(command.run(), 1);
    const auto holds = [](zel_PropertyObject* owner, zel_PropertyObject* object) {
        vc_Collection<zel_PropertyObject> subs;
        owner->collectSubObjects(subs, ow_LinkKind::STRUCTURE, zel_TypeNumberList(), zel_TypeNumberList());
        return subs.indexOf(object) >= 0;
    };
    // The drawing still lists the source through the graphic it shows (the
    // graphic switches moved none), but does not take the main object.
    EXPECT_FALSE(holds(drawing, main)) << "the drawing with the source's graphic";
    EXPECT_FALSE(holds(other, source));
    EXPECT_TRUE(holds(other, main)) << "the drawing without one is re-linked";
}

TEST_F(MergeObjectTest, RunsThatMustChangeNothing)
{
    build(L"-n");
    const std::string before = dump();
    struct Case {
        const char* what;
        zel_PropertyObject* source;
        zel_PropertyObject* main;
    };
    const Case cases[] = {
        {"no source", nullptr, main},
        {"no main object", source, nullptr},
        {"the same object", source, source},
        {"a project as the main object", source, plant},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        zel_MergeObjectCmd command;
        command.setObjects(c.source, c.main);
        command.setStructureSwitches(0xf);
        command.setCompositeSwitches(0xf);
        command.setGraphicSwitches(0x1ff);
        command.setDeleteSource(true);
        EXPECT_EQ(command.run(), 1);
        EXPECT_EQ(dump(), before);
    }
}

// The source is deleted by the delete command, whose checks hold as for
// every deletion: a user without the delete right for the source's type
// keeps the source (merged and emptied, not in the waste basket).
TEST_F(MergeObjectTest, TheSourceIsDeletedOnlyAsTheDeleteCommandAllows)
{
    ow_UserManager* users = ow_UserManager::instance();
    const struct {
        const char* what;
        bool refuseRights;
        bool deleted;
    } cases[] = {
        {"no delete right for the type", true, false},
        {"with the right", false, true},
    };
    int round = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        build(L"-d" + std::to_wstring(++round));
        if (c.refuseRights)
            users->setDefaultRightsReadOnly();
        zel_MergeObjectCmd command;
        command.setObjects(source, main);
        command.setStructureSwitches(0x2);
        command.setDeleteSource(true);
        EXPECT_EQ(command.run(), 1);
        if (c.refuseRights)
            users->restoreDefaultRights();
        EXPECT_EQ(db->isValidObject(source, true), !c.deleted);
        EXPECT_NE(names(main, ow_LinkKind::STRUCTURE, false).find("Source valve"), std::string::npos)
            << "the merge itself is done";
    }
}

TEST_F(MergeObjectTest, TheUserChoosesTheObjectThatRemains)
{
    struct Case {
        const char* what;
        std::vector<int> rows;  // none: cancelled
        const char* golden;
    };
    const Case cases[] = {
        {"the source chosen: the two change places", {0}, "object_swapped.txt"},
        {"the main object chosen", {1}, "object_all_subs.txt"},
        {"cancelled: nothing moves", {}, "object_untouched.txt"},
    };
    int round = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        build(L"-a" + std::to_wstring(++round));
        std::vector<std::string> offered;
        answerTable(c.rows, &offered);
        zel_MergeObjectCmd command;
        command.setObjects(source, main);
        command.setStructureSwitches(0x2);
        command.setAskMainObject();
        EXPECT_EQ(command.run(), 1);
        EXPECT_TRUE(core.script().empty());
        EXPECT_EQ(offered, std::vector<std::string>({"Source" + narrow(suffix), "Main" + narrow(suffix)}));
        expectGolden(c.golden);
    }
}

TEST_F(MergeObjectTest, TheArticleGoesOverOnlyToAMainObjectWithoutOne)
{
    auto article = [&](const wchar_t* name, zel_WorldObject* on) {
        ow_Article* made = nullptr;
        {
            ow_model::DefaultDatabaseSwitch here(on);
            made = new (PClassObject<ow_Article>::Pointer()) ow_Article(zel_UcString(name), zel_String("ZEL-PUMP"));
        }
        zel_Article handle(made, on->getArticleManager());
        on->setArticle(handle, false);
    };
    auto articleName = [](zel_WorldObject* object) {
        zel_Article* handle = object->getArticle();
        const std::string name = handle != nullptr && handle->article() != nullptr
                                     ? narrow(handle->article()->name().asWChar())
                                     : std::string("-");
        zel_WorldObject::deleteArticle(handle);
        return name;
    };
    for (bool mainHasOne : {false, true}) {
        SCOPED_TRACE(mainHasOne ? "the main object keeps its own" : "the main object takes the source's");
        build(mainHasOne ? L"-r2" : L"-r1");
        article(L"Source article", source);
        if (mainHasOne)
            article(L"Main article", main);
        db->commit();
        ASSERT_TRUE(source->hasArticle());
        zel_MergeObjectCmd command;
        command.setObjects(source, main);
        EXPECT_EQ(command.run(), 1);
        EXPECT_EQ(articleName(main), mainHasOne ? "Main article" : "Source article");
        EXPECT_EQ(articleName(source), "Source article") << "the source keeps its link until it is deleted";
    }
}

TEST_F(MergeObjectTest, TheCommandSystemRunsTheMergeForTheDialogs)
{
    build(L"-s");
    VirtualCmdSystem* commands = ow_GlobalContext::instance().cmdSystem();
    ASSERT_NE(commands, nullptr);
    // As the not-placed dialog asks: all subs and missing owners of the
    // structure, all composite subs, all graphics, the source deleted.
    EXPECT_TRUE(commands->mergeObjects(source, main, 6, 2, 340, true));
    expectGolden("object_dialog.txt");
    EXPECT_FALSE(commands->mergeObjects(nullptr, main, 6, 2, 340, true));
}

// A CAD host in which the user picks the one object the test names.
class PickingHost : public zel_XCadEvent {
public:
    double mapLength(double length) override { return length; }
    int selectObject(const zel_UcString&) override { return 1; }
    void selectedObjects(vc_Collection<zel_PersistentObject>& objects) override { objects.append(picked); }
    zel_PropertyObject* picked = nullptr;
};

// A main view that says yes to every question.
class YesView : public zel_InfoManager {
public:
    YesView() : zel_InfoManager(false) {}
    bool askYesNo(bool, const wchar_t*, const wchar_t*, const zel_MessageArgs&) override
    {
        ++asked;
        return true;
    }
    int asked = 0;
};

TEST_F(MergeObjectTest, TheTreeDialogsMergeButtonMergesThePickedObjectIntoTheTreeObject)
{
    build(L"-s");
    wintest::ScopedEnv layouts("VRF_PATH", infotest::layerLayouts());
    giu_GuiContext::instance().clearTreeDefinitions();
    giu_GuiContext::instance().addTreeDefinition(new zel_UcTokenString(L"T;SUB;STRUCTURE,COMPOSITE;;;", L";"));
    PickingHost host;
    host.picked = source;
    YesView view;
    ow_UtilityContext::instance().setCadApplication(&host);
    giu_GuiContext::instance().setMainView(&view);
    {
        auto dialog = std::make_unique<zel_TreeDialog>();
        ASSERT_TRUE(dialog->prepare(main));
        ASSERT_EQ(dialog->selectedObject(), main);
        dialog->onMerge();
    }
    giu_GuiContext::instance().setMainView(nullptr);
    ow_UtilityContext::instance().setCadApplication(nullptr);
    giu_GuiContext::instance().clearTreeDefinitions();
    // The merge, the one with graphics: the dialogs' merge of the command
    // system, the source deleted.
    EXPECT_EQ(view.asked, 2);
    expectGolden("object_dialog.txt");
}

}  // namespace merge_object_test_cpp
