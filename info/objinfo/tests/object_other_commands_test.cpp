// Further plant-object commands: the property-group access record made in
// the system database (with the session's default database given back on
// every way out), and the question before typical loops are replaced.

#include "object_commands_world.h"

#include "info_test_support.h"

#include "giu_GuiContext.h"
#include "kit_Menu.h"
#include "ow_Database.h"
#include "ow_Document.h"
#include "ow_KernelState.h"
#include "ow_UserManager.h"
#include "zel_InfoManager.h"
#include "zel_LangInterface.h"
#include "zel_NewObjectManagerInfo.h"
#include "zel_ObjectManager.h"
#include "zel_Project.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace object_other_commands_test_cpp {

using objectcommandstest::ObjectCommandsWorld;

class ObjectOtherCommandsTest : public ObjectCommandsWorld {
protected:
    void SetUp() override
    {
        ObjectCommandsWorld::SetUp();
        ASSERT_TRUE(db->connectDatabase(db->systemDbName()));
        objects = makeIn<zel_ObjectManager>(definitions());
        ow_GlobalContext::instance().setObjectManager(objects);
        zel_ObjectManager::discardSessionTables();
    }
    void TearDown() override
    {
        ow_GlobalContext::instance().setObjectManager(nullptr);
        ow_GlobalContext::instance().setCurrentProject(nullptr, false);
        zel_ObjectManager::discardSessionTables();
        ObjectCommandsWorld::TearDown();
    }
    zel_WorldObject* defaultObject(const char* type)
    {
        auto* made = makeIn<zel_WorldObject>(definitions(), zel_String(type), 2);
        made->setName(zel_UcString(vc_String(type).wstr().c_str()));
        EXPECT_EQ(objects->addDefaultObject(made), made);
        return made;
    }
    zel_ObjectManager* objects = nullptr;
};

TEST_F(ObjectOtherCommandsTest, AccessRecordsInTheSystemDatabase)
{
    zel_WorldObject* state = object("VCS-SACC");
    const vc_String before = db->defaultDatabaseName();

    VMenuItem item(L"Piping", nullptr, 0);
    {
        zel_WorldObjectInfo info;
        info.setObject(state);
        info.addPropertyGroupAccess(item);
    }
    EXPECT_EQ(db->defaultDatabaseName().wstr(), before.wstr()) << "no default object: none made, default back";
    EXPECT_TRUE(subs(state, ow_LinkKind::STRUCTURE).empty());

    zel_WorldObject* model = defaultObject("VCS-GACC");
    define(model, "PROPERTYGROUP");
    {
        zel_WorldObjectInfo info;
        info.setObject(state);
        info.addPropertyGroupAccess(item);
    }
    EXPECT_EQ(db->defaultDatabaseName().wstr(), before.wstr())
        << "objects made after the command land where they did before";
    const std::vector<zel_PropertyObject*> made = subs(state, ow_LinkKind::STRUCTURE);
    ASSERT_EQ(made.size(), 1u) << "linked although no group has the entry's text";
    EXPECT_EQ(made[0]->type(), zel_String("VCS-GACC"));
    EXPECT_EQ(made[0]->databaseName().wstr(), db->systemDbName().wstr());
}

TEST_F(ObjectOtherCommandsTest, ExistingTypicalLoopsAreReplacedOnlyWhenTheUserSaysSo)
{
    infotest::MainViewScope mainView;
    auto* project_ = makeIn<zel_Project>(project());
    ow_GlobalContext::instance().setCurrentProject(project_, false);
    zel_WorldObject* point = object("ZEL-MEAS");
    zel_WorldObject* loop = object("ZEL-TYPI", point);
    for (int answer : {2, 0, 1}) {
        ui::Core::instance().script().answer(answer);
        zel_WorldObjectInfo info;
        info.setObject(point);
        VMenuItem item;
        info.addTypicalLoops(item);
        EXPECT_TRUE(ui::Core::instance().script().empty()) << answer << ": asked";
        ASSERT_FALSE(ui::Core::instance().questions().empty());
        const ui::Question& question = ui::Core::instance().questions().back().question;
        EXPECT_EQ(question.caption, L"INFO_HEADER_LOOP");
        EXPECT_EQ(question.buttons, (std::vector<std::wstring>{L"TEXT_YES", L"TEXT_CANCEL"}));
        // Without a typical chosen nothing is deleted, whatever the answer.
        EXPECT_EQ(subs(point, ow_LinkKind::STRUCTURE), std::vector<zel_PropertyObject*>{loop}) << answer;
    }

    zel_WorldObject* bare = object("ZEL-MEAS");
    const std::size_t asked = ui::Core::instance().questions().size();
    zel_WorldObjectInfo info;
    info.setObject(bare);
    VMenuItem item;
    info.addTypicalLoops(item);
    EXPECT_EQ(ui::Core::instance().questions().size(), asked) << "no loops: no question";
}

// Loops for objects selected in the host: the typical chosen, each object
// gets a loop while a wait dialog over the main view shows the progress.
TEST_F(ObjectOtherCommandsTest, LoopsForASelectionShowTheirProgress)
{
    wintest::ScopedEnv layouts("VRF_PATH", infotest::layerLayouts());
    infotest::MainViewScope mainView;
    ASSERT_TRUE(mainView.view().exists());
    auto* project_ = makeIn<zel_Project>(project());
    ow_GlobalContext::instance().setCurrentProject(project_, false);
    zel_WorldObject* typical = defaultObject("ZEL-TYPI");
    typical->setPropertyText(vc_String(L"DEFAULTOBJBIB"), vc_String(L"Flow"), false);
    zel_WorldObject* first = object("ZEL-MEAS");
    zel_WorldObject* second = object("ZEL-MEAS");
    zel_WorldObjectInfo info;
    info.setObject(first);
    vc_Collection<zel_PropertyObject> selection;
    selection.append(first);
    selection.append(second);
    info.showPopupMenuForSeveral(0, 0, nullptr, 0, selection);
    ui::Core& core = ui::Core::instance();
    core.script().then([&] {
        auto* choice = dynamic_cast<zel_InfoObject*>(VWindow::fromHandle(core.topModal()));
        ASSERT_NE(choice, nullptr);
        for (const wchar_t* list : {L"listbox1", L"listbox2"})
            if (auto* box = kit_cast<VListBox>(choice->findControl(vc_String(list))))
                core.chooseRow(box->handle(), 0);
        choice->okPressed();
    });
    infotest::WaitWatch screen(mainView.view().handle());
    core.setPresenter(&screen);
    VMenuItem item;
    info.addTypicalLoops(item);
    core.setPresenter(nullptr);
    EXPECT_TRUE(core.script().empty()) << "the typical was chosen";
    for (zel_WorldObject* point : {first, second}) {
        const std::vector<zel_PropertyObject*> loops = subs(point, ow_LinkKind::STRUCTURE);
        ASSERT_EQ(loops.size(), 1u);
        EXPECT_EQ(loops[0]->type(), zel_String("ZEL-TYPI"));
    }
    const std::vector<std::wstring> waited{zel_LangInterface::langStr(vc_String(L"TEXT_WAIT_LOOP")).wstr()};
    EXPECT_EQ(screen.shownOf(waited), waited) << "the wait dialog was on the screen";
    std::vector<ui::Handle> opened = screen.opened, closed = screen.closed;
    std::sort(opened.begin(), opened.end());
    std::sort(closed.begin(), closed.end());
    EXPECT_EQ(opened.size(), 2u) << "the choice of the typical, then the wait dialog";
    EXPECT_EQ(closed, opened) << "both gone at the end";
}

}  // namespace object_other_commands_test_cpp

namespace object_other_commands_test_cpp {

// A main view whose object editor accepts or cancels, recording the objects.
class AnsweringView : public zel_InfoManager {
public:
    bool editObject(zel_PropertyObject* object, int, int) override
    {
        edited.push_back(object);
        return accept;
    }
    std::vector<zel_PropertyObject*> edited;
    bool accept = true;
};

TEST_F(ObjectOtherCommandsTest, DocumentGroupsTakeTheFirstFreeFolder)
{
    AnsweringView view;
    giu_GuiContext::instance().setMainView(&view);
    zel_WorldObject* model = defaultObject("VCS-DGRP");
    set(model, "FOLDER", L"template");
    auto* project_ = makeIn<zel_Project>(project());
    // New groups are made in the project's database, as the program's
    // session makes them: there they get type numbers of their own, by
    // which the project keeps its objects.
    ASSERT_TRUE(db->setDefaultDatabase(project()));
    zel_WorldObject* plant = object("ZEL-PLNT");
    project_->addSubObject(plant, ow_LinkKind::STRUCTURE);
    ASSERT_EQ(plant->project(), project_);

    zel_WorldObjectInfo info;
    info.setObject(plant);
    VMenuItem item;
    std::vector<std::wstring> folders;
    for (int i = 0; i < 10; ++i) {
        info.addDocumentGroup(item);
        ASSERT_EQ(view.edited.size(), std::size_t(i + 1));
        folders.push_back(text(view.edited.back(), "FOLDER"));
    }
    EXPECT_EQ(folders.front(), L"dgrp0001");
    EXPECT_EQ(folders[1], L"dgrp0002");
    EXPECT_EQ(folders.back(), L"dgrp0010");
    EXPECT_EQ(subs(plant, ow_LinkKind::STRUCTURE).size(), 10u);

    // A freed folder is taken again; a cancelled edit leaves no group.
    set(view.edited[1], "FOLDER", L"other");
    view.accept = false;
    info.addDocumentGroup(item);
    EXPECT_EQ(text(view.edited.back(), "FOLDER"), L"dgrp0002");
    EXPECT_EQ(subs(plant, ow_LinkKind::STRUCTURE).size(), 10u) << "the cancelled group is deleted";
    giu_GuiContext::instance().setMainView(nullptr);
}

}  // namespace object_other_commands_test_cpp

namespace object_other_commands_test_cpp {

TEST_F(ObjectOtherCommandsTest, AnObjectWithItsSubtreeBecomesADefaultObject)
{
    zel_WorldObject* pump = object("ZEL-PUMP");
    set(pump, "REVISION", L"B");
    zel_WorldObject* motor = object("ZEL-MOTR");
    pump->addSubObject(motor, ow_LinkKind::COMPOSITE);
    set(motor, "REVISION", L"C");
    object("VCS-REVI", pump);

    zel_WorldObjectInfo info;
    VMenuItem item;
    zel_WorldObject* withFile = object("ZEL-PUMP");
    auto* document = makeIn<ow_Document>(project());
    withFile->addSubObject(document, ow_LinkKind::STRUCTURE);
    info.setObject(withFile);
    info.addToDefaults(item);
    EXPECT_EQ(console.messages, std::vector<std::wstring>{L"INFO_DOCUMENTNOTINDB"});
    EXPECT_EQ(objects->defaultObjectOfType("ZEL-PUMP"), nullptr) << "nothing is copied";

    info.setObject(pump);
    info.addToDefaults(item);
    zel_WorldObject* copy = objects->defaultObjectOfType("ZEL-PUMP");
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, pump);
    EXPECT_EQ(copy->databaseName().wstr(), definitions().wstr());
    EXPECT_EQ(text(copy, "REVISION"), L"");
    EXPECT_EQ(copy->getDefaultObjectLibrary().wstr(), zel_LangInterface::langStr(vc_String(L"defaultbib")).wstr());
    const std::vector<zel_PropertyObject*> parts = subs(copy, ow_LinkKind::COMPOSITE);
    ASSERT_EQ(parts.size(), 1u);
    EXPECT_NE(parts[0], motor);
    EXPECT_EQ(text(parts[0], "REVISION"), L"") << "the revision fields of the whole copy are emptied";
    EXPECT_TRUE(subs(copy, ow_LinkKind::STRUCTURE).empty()) << "revisions are not copied";
    EXPECT_EQ(text(pump, "REVISION"), L"B") << "the original keeps its values";
    EXPECT_EQ(ow_KernelState::instance().checkMode(), 0);
    EXPECT_FALSE(ui::Core::instance().isBusy());
}

// A default object is made only under the right the object manager's own
// window asks (to create accounts): a user without it is told so and
// nothing is copied; the popup's entry is greyed for that user.
TEST_F(ObjectOtherCommandsTest, WithoutTheRightNoDefaultObjectIsMade)
{
    zel_WorldObject* pump = object("ZEL-PUMP");
    ow_UserManager* users = ow_UserManager::instance();
    users->setBasicRights(false, false, false, false, false, false, false, false, false, false, false, false, false);
    ui::Core::instance().reset();
    ui::Core::instance().script().answer(1);
    zel_WorldObjectInfo info;
    info.setObject(pump);
    VMenuItem item;
    info.addToDefaults(item);
    const bool refused = !zel_NewObjectManagerInfo::mayCreateDefaultsOf(pump->type());
    users->evaluateRights(nullptr, nullptr);
    EXPECT_TRUE(refused);
    EXPECT_EQ(objects->defaultObjectOfType("ZEL-PUMP"), nullptr) << "nothing is copied";
    ASSERT_EQ(ui::Core::instance().messageBoxes().size(), 1u);
    EXPECT_NE(ui::Core::instance().messageBoxes()[0].text.find(
                  zel_LangInterface::langStr(vc_String(L"SYSWARNING_NO_CREATE_RIGHT")).wstr()),
              std::wstring::npos);
    info.addToDefaults(item);
    EXPECT_NE(objects->defaultObjectOfType("ZEL-PUMP"), nullptr) << "with the right it is made";
}

}  // namespace object_other_commands_test_cpp

#include "SimulatedCadHost.h"
#include "ui_Core.h"

namespace object_other_commands_test_cpp {

// The console with the user's answer to a yes/no question, and the questions.
class AnsweringConsole : public objectcommandstest::Console {
public:
    bool askYesNo(zel_UcString question) override
    {
        questions.emplace_back(question.asWChar());
        return yes;
    }
    bool yes = false;
    std::vector<std::wstring> questions;
};

// The values of the shown object and of the object the user picks in the CAD
// host's drawing: set-instance gives the shown object's values to the picked
// one, take-over the picked one's to the shown one. Another type is asked
// about; without a host, or with nothing picked, the user is told and no
// value changes.
TEST_F(ObjectOtherCommandsTest, ValuesGoBetweenTheShownObjectAndTheOnePickedInTheHost)
{
    AnsweringConsole asking;
    ow_GlobalContext::instance().setErrorManager(&asking);
    using Command = void (zel_WorldObjectInfo::*)(VMenuItem&);
    const Command setInstance = &zel_WorldObjectInfo::setInstanceFromSelection;
    const Command takeOver = &zel_WorldObjectInfo::takeOverFromSelection;
    const struct {
        const char* what;
        Command command;
        bool attached;
        const char* pickedType;  // null: nothing picked
        bool yes;
        const wchar_t* shownAfter;
        const wchar_t* pickedAfter;
        const wchar_t* told;  // null: nothing told
        bool asked;
    } cases[] = {
        {"set instance", setInstance, true, "ZEL-PUMP", false, L"shown", L"shown", nullptr, false},
        {"take over", takeOver, true, "ZEL-PUMP", false, L"picked", L"picked", nullptr, false},
        {"another type, no", takeOver, true, "ZEL-VALV", false, L"shown", L"picked", nullptr, true},
        {"another type, yes", takeOver, true, "ZEL-VALV", true, L"picked", L"picked", nullptr, true},
        {"nothing picked", setInstance, true, nullptr, false, L"shown", L"picked", L"ERROR_NOOBJECT", false},
        {"no host", takeOver, false, "ZEL-PUMP", false, L"shown", L"picked", L"ERROR_NOCADAPPLICATION", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ui::Core::instance().reset();
        ui::Core::instance().script().answer(1);
        asking.questions.clear();
        asking.yes = c.yes;
        zel_WorldObject* shown = object("ZEL-PUMP");
        set(shown, "TAG", L"shown");
        zel_WorldObject* picked = object(c.pickedType != nullptr ? c.pickedType : "ZEL-PUMP");
        set(picked, "TAG", L"picked");
        SimulatedCadHost host;
        if (c.pickedType != nullptr)
            host.pickedObjects.append(picked);
        if (c.attached)
            host.attach();
        zel_WorldObjectInfo info;
        info.setObject(shown);
        VMenuItem item;
        (info.*c.command)(item);
        host.detach();
        EXPECT_EQ(shown->getPropertyValue(L"TAG").wstr(), c.shownAfter);
        EXPECT_EQ(picked->getPropertyValue(L"TAG").wstr(), c.pickedAfter);
        EXPECT_EQ(asking.questions.size(), c.asked ? 1u : 0u);
        const auto& boxes = ui::Core::instance().messageBoxes();
        if (c.told == nullptr) {
            EXPECT_TRUE(boxes.empty());
        } else {
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_EQ(boxes.back().text, c.told);
        }
    }
    ow_GlobalContext::instance().setErrorManager(&console);
}

}  // namespace object_other_commands_test_cpp
