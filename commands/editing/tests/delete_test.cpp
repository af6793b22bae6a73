// The delete command on a real network of databases: what construction
// sorts out, what the step asks and refuses, the command's registered name,
// and the rights sort.

#include "delete_world.h"

#include "CmdSystem.h"
#include "PClass.h"
#include "QBRDatabaseMgr.h"
#include "ow_Database.h"
#include "ow_DbNetwork.h"
#include "ow_ModelGuards.h"
#include "zel_DeleteCmd.h"
#include "zel_GraphicEntry.h"
#include "zel_GraphicKey.h"
#include "zel_ObjectWithGraphic.h"
#include "zel_Project.h"
#include "zel_WorldObject.h"
#include "zel_XObjectGraphic.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace delete_test_cpp {

using deletetest::DeleteWorld;

class DeleteCommandTest : public DeleteWorld {
protected:
    void SetUp() override
    {
        DeleteWorld::SetUp();
        makeProject();
        ASSERT_TRUE(db->connectDatabase(full));
        root = static_cast<zel_PropertyObject*>(db->objectFromLoid(zel_String(rootLoid.c_str())));
        ASSERT_NE(root, nullptr);
    }
    // A plant object below the root project, in the project database.
    zel_PropertyObject* plantObject(const wchar_t* objectName, const char* type = "QBR-PUMP")
    {
        const std::string loid = makeObject(type, objectName, rootLoid);
        ensureConnected();
        return static_cast<zel_PropertyObject*>(db->objectFromLoid(zel_String(loid.c_str())));
    }
    void ensureConnected()
    {
        if (!db->isConnected(full)) {
            ASSERT_TRUE(db->connectDatabase(full));
        }
    }
    bool gone(zel_PropertyObject* object) { return !db->isValidObject(object, true); }

    zel_PropertyObject* root = nullptr;
};

TEST_F(DeleteCommandTest, NothingToDeleteEndsAtOnceWithoutAQuestion)
{
    zel_DeleteCmd none;
    EXPECT_EQ(none.run(), 4);
    vc_Collection<zel_PropertyObject> empty;
    zel_DeleteCmd emptyList(empty, false, false, false);
    EXPECT_EQ(emptyList.run(), 4);
    zel_DeleteCmd nullObject(static_cast<zel_PropertyObject*>(nullptr), false);
    EXPECT_EQ(nullObject.run(), 4);
    EXPECT_TRUE(ask().asked.empty());
    EXPECT_TRUE(console.lines.empty());
}

TEST_F(DeleteCommandTest, TheRegisteredNameDeletesWhatTheQuestionDialogConfirms)
{
    zel_PropertyObject* pump = plantObject(L"P-1");
    ASSERT_NE(pump, nullptr);
    VirtualCmdSystem* commands = ow_GlobalContext::instance().cmdSystem();
    ASSERT_NE(commands, nullptr);
    ask().question.confirm = false;
    commands->runCommand("zel_DeleteCmd", pump, nullptr);
    EXPECT_FALSE(gone(pump)) << "the question dialog was cancelled";
    EXPECT_EQ(ask().question.given, 1u);
    EXPECT_EQ(ask().released, 1) << "the dialog is given back also when cancelled";

    ask().question.confirm = true;
    commands->runCommand("zel_DeleteCmd", pump, nullptr);
    EXPECT_TRUE(gone(pump));
    EXPECT_EQ(ask().released, 2);
}

// In the question dialog's selection mode the chosen object graphics are what is deleted, and the entry of
// each becomes its owner's default entry: the owner's equal entry (the default mark left out of the
// comparison) takes the mark from the others, an entry the owner lacks is added as the default, and a 3D
// entry is left as it is.
TEST_F(DeleteCommandTest, TheEntryOfAGraphicChosenInSelectionModeBecomesItsOwnersDefault)
{
    struct Case {
        const char* title;
        const wchar_t* reality;
        bool graphicOfOwnEntry;  // false: the graphic shows an entry the owner does not have
        std::string defaults;    // the owner's entries afterwards: "file default", sorted
    };
    const Case cases[] = {
        {"the owner's second entry", L"2D", true, "a.dwg 0|b.dwg 1"},
        // The owner keeps one default entry of a key.
        {"an entry the owner lacks", L"2D", false, "a.dwg 0|b.dwg 0|c.dwg 1"},
        {"a 3D entry", L"3D", true, "a.dwg 1|b.dwg 0"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        auto* owner = dynamic_cast<zel_ObjectWithGraphic*>(plantObject((L"P-" + std::to_wstring(++n)).c_str()));
        ASSERT_NE(owner, nullptr);
        const zel_GraphicKey key(zel_UcString(L"DIN"), zel_UcString(c.reality), zel_String("PID"));
        auto entry = [&](const wchar_t* file) {
            return zel_GraphicEntry(owner->graphicEntryManager(), key, zel_UcString(file), owner->type(), 0,
                                    zel_UcString(L""), 1.0, 1.0, 1.0, vc_Collection<zel_TokenString>(), zel_String(""));
        };
        zel_GraphicEntry a = entry(L"a.dwg");
        a.setDefaultEntry(true);
        owner->addGraphicEntry(&a);
        zel_GraphicEntry b = entry(L"b.dwg");
        owner->addGraphicEntry(&b);
        zel_GraphicEntry shown = entry(c.graphicOfOwnEntry ? L"b.dwg" : L"c.dwg");
        zel_XObjectGraphic* graphic = nullptr;
        {
            ow_model::DefaultDatabaseSwitch here(owner);
            graphic = new (PClassObject<zel_XObjectGraphic>::Pointer()) zel_XObjectGraphic(shown);
        }
        owner->addObjectGraphic(graphic);

        ask().question.selection = {graphic};
        zel_DeleteCmd command(owner, false);
        EXPECT_EQ(command.run(), 1);
        ask().question.selection.clear();
        EXPECT_TRUE(gone(graphic)) << "the chosen graphic is deleted";
        EXPECT_FALSE(gone(owner)) << "the owner was not chosen";

        vc_Collection<zel_GraphicEntry> entries;
        owner->getGraphicEntries(&entries);
        std::vector<std::string> marks;
        for (std::uint32_t i = 0; i < entries.count(); ++i)
            marks.push_back(std::string(vc_String(entries.at(i)->graphicFileName().asWChar()).asChar()) +
                            (entries.at(i)->isDefaultEntry() ? " 1" : " 0"));
        zel_GraphicEntry::deleteAll(entries);
        std::sort(marks.begin(), marks.end());
        std::string defaults;
        for (const std::string& m : marks)
            defaults += (defaults.empty() ? "" : "|") + m;
        EXPECT_EQ(defaults, c.defaults);
    }
}

// Without dialogs of the main view's own, the command shows its own
// instead of refusing every deletion.
TEST_F(DeleteCommandTest, WithoutOutsideDialogsTheCommandShowsItsOwn)
{
    ask().useOwnDialogs = true;
    zel_PropertyObject* first = plantObject(L"P-1");
    zel_PropertyObject* second = plantObject(L"P-2");
    vc_Collection<zel_PropertyObject> list;
    list.append(first);
    list.append(second);
    answerOwnDialog(false);
    EXPECT_EQ(zel_DeleteCmd(list, false, false, false).run(), 4);
    EXPECT_FALSE(gone(first));
    answerOwnDialog(true);
    EXPECT_EQ(zel_DeleteCmd(list, false, false, false).run(), 1);
    EXPECT_TRUE(gone(first));
    EXPECT_TRUE(gone(second));
    EXPECT_EQ(ownDialogs, (std::vector<std::string>{"Delete the 2 objects?", "Delete the 2 objects?"}));
    EXPECT_TRUE(ask().asked.empty());
}

// Without the composite sub objects, they stay when their owner goes.
TEST_F(DeleteCommandTest, TheOwnQuestionCanKeepTheCompositeSubObjects)
{
    ask().useOwnDialogs = true;
    const std::string ownerLoid = makeObject("QBR-PUMP", L"P-1", rootLoid);
    std::string subLoid;
    inDatabase(full, [&] {
        auto* owner = static_cast<zel_PropertyObject*>(db->objectFromLoid(zel_String(ownerLoid.c_str())));
        auto* sub = new (PClassObject<zel_WorldObject>::Pointer()) zel_WorldObject(false);
        sub->setType("QBR-MOTR");
        owner->addSubObject(sub, ow_LinkKind::COMPOSITE);
        subLoid = db->loidText(sub).asChar();
    });
    ensureConnected();
    auto* owner = static_cast<zel_PropertyObject*>(db->objectFromLoid(zel_String(ownerLoid.c_str())));
    auto* sub = static_cast<zel_PropertyObject*>(db->objectFromLoid(zel_String(subLoid.c_str())));
    answerOwnDialog(true, L"compositesubs");
    EXPECT_EQ(zel_DeleteCmd(owner, false).run(), 1);
    EXPECT_TRUE(gone(owner));
    EXPECT_FALSE(gone(sub));
}

TEST_F(DeleteCommandTest, OneObjectWithoutTheRightStopsTheWholeDeletion)
{
    zel_PropertyObject* first = plantObject(L"P-1");
    zel_PropertyObject* locked = plantObject(L"P-2");
    locked->setWriteProtected(true);
    vc_Collection<zel_PropertyObject> list;
    list.append(first);
    list.append(locked);
    {
        zel_DeleteCmd command(list, false, false, false);
        EXPECT_EQ(command.noRightObjects().count(), 1u);
        EXPECT_EQ(command.run(), 4);
    }
    EXPECT_FALSE(gone(first));
    EXPECT_EQ(console.lines, (std::vector<std::string>{"report|You have no right to delete objects of the type"}));
    EXPECT_TRUE(ask().asked.empty()) << "no dialog before the refusal";

    console.lines.clear();
    EXPECT_EQ(zel_DeleteCmd(list, true, false, false).run(), 4);
    EXPECT_TRUE(console.lines.empty()) << "silent";
    EXPECT_FALSE(gone(first));

    // Skipping the rights check at construction still leaves the last sort.
    EXPECT_EQ(zel_DeleteCmd(list, false, false, true).run(), 4);
    EXPECT_FALSE(gone(first));
    EXPECT_EQ(console.lines, (std::vector<std::string>{"report|You have no right to delete objects of the type"}));
}

// The command system's delete without a question: no dialog, no message;
// what the command refuses stays and the answer says so.
TEST_F(DeleteCommandTest, TheDeleteWithoutQuestionAsksNothingAndSaysWhatItRefused)
{
    VirtualCmdSystem* commands = ow_GlobalContext::instance().cmdSystem();
    ASSERT_NE(commands, nullptr);
    zel_PropertyObject* first = plantObject(L"P-1");
    zel_PropertyObject* second = plantObject(L"P-2");
    vc_Collection<zel_PropertyObject> list;
    list.append(first);
    list.append(second);
    second->setWriteProtected(true);
    EXPECT_EQ(commands->deleteWithoutQuestion(list), 4);
    EXPECT_FALSE(gone(first)) << "one refusal keeps them all";
    second->setWriteProtected(false);
    EXPECT_EQ(commands->deleteWithoutQuestion(list), 1);
    EXPECT_TRUE(gone(first));
    EXPECT_TRUE(gone(second));
    EXPECT_EQ(list.count(), 2u) << "the caller's list is the caller's";
    EXPECT_TRUE(ask().asked.empty());
    EXPECT_EQ(ask().question.given, 0u);
    EXPECT_TRUE(console.lines.empty());
}

TEST_F(DeleteCommandTest, SettingTheRightsCheckAfterConstructionChangesNothing)
{
    zel_PropertyObject* locked = plantObject(L"P-2");
    locked->setWriteProtected(true);
    zel_DeleteCmd command(locked, false);
    command.setSkipRightsCheck(true);
    EXPECT_EQ(command.noRightObjects().count(), 1u);
    EXPECT_EQ(command.run(), 4);
}

TEST_F(DeleteCommandTest, ProjectsGoLastAndTheirContentsWithThem)
{
    zel_Project* project = nullptr;
    zel_PropertyObject* inside = nullptr;
    inDatabase(full, [&] {
        project = new (PClassObject<zel_Project>::Pointer()) zel_Project();
        project->setName(zel_UcString(L"Unit 2"));
        inside = new (PClassObject<zel_WorldObject>::Pointer()) zel_WorldObject(false);
        inside->setType("QBR-PUMP");
        project->addWorldObject(static_cast<zel_WorldObject*>(inside));
    });
    ensureConnected();
    zel_PropertyObject* outside = plantObject(L"P-9");
    vc_Collection<zel_PropertyObject> list;
    list.append(project);
    list.append(inside);
    list.append(root);
    list.append(outside);
    zel_DeleteCmd::orderForDeletion(list);
    ASSERT_EQ(list.count(), 2u) << "the root project and what lies in the project leave the list";
    EXPECT_EQ(list.at(0), outside);
    EXPECT_EQ(list.at(1), project);
    EXPECT_EQ(zel_DeleteCmd::deleteOneObject(nullptr), 0);
}

// The SAP and interface question: asked once, for the first plain object
// that meets a condition; "QBR-DELO" objects are not asked about their order
// fields.
TEST_F(DeleteCommandTest, TheSapQuestionIsAskedForTheFirstObjectThatNeedsIt)
{
    const struct {
        const char* type;
        const wchar_t* property;
        const wchar_t* value;
        const char* asked;  // null: no question (the keys have no text in this world)
    } cases[] = {
        {"QBR-PUMP", L"SAP_POS", L"10", "yesno|YESNO_DELETE_SAPOBJECT"},
        {"QBR-PUMP", L"SAP_BNFPO", L"7", "yesno|YESNO_DELETE_SAPOBJECT"},
        {"QBR-DELO", L"SAP_POS", L"10", nullptr},
        {"QBR-PUMP", L"SAP_EQUIPMENT", L"E-1", "yesno|YESNO_DELETE_SAPPMOBJECT"},
        {"QBR-SDEL", L"SAP_EQUIPMENT", L"E-1", "yesno|YESNO_DELETE_SAPPMDELOBJECT"},
        {"QBR-PUMP", L"SAP_POS", L"", nullptr},
    };
    for (const auto& c : cases) {
        zel_PropertyObject* first = plantObject(L"A", c.type);
        first->setPropertyText(vc_String(c.property), vc_String(c.value), false);
        zel_PropertyObject* second = plantObject(L"B", c.type);
        second->setPropertyText(vc_String(c.property), vc_String(c.value), false);
        vc_Collection<zel_PropertyObject> list;
        list.append(first);
        list.append(second);
        ask().asked.clear();
        ask().yesNoAnswers = {false};
        const int result = zel_DeleteCmd(list, false, false, false).run();
        if (c.asked == nullptr) {
            EXPECT_TRUE(ask().asked.empty()) << c.type << " " << deletetest::narrow(c.property);
            EXPECT_EQ(result, 1);
            EXPECT_TRUE(gone(first));
        } else {
            EXPECT_EQ(ask().asked, std::vector<std::string>{c.asked})
                << c.type << " " << deletetest::narrow(c.property);
            EXPECT_EQ(result, 4) << "answered no";
            EXPECT_FALSE(gone(first));
        }
    }
}

TEST_F(DeleteCommandTest, ASessionIsDeletedOnlyWhenTheUserAgrees)
{
    zel_PropertyObject* session = plantObject(L"S-1", "VCS-COSS");
    ask().yesNoAnswers = {false};
    EXPECT_EQ(zel_DeleteCmd(session, false).run(), 4);
    EXPECT_FALSE(gone(session));
    ask().yesNoAnswers = {true};
    EXPECT_EQ(zel_DeleteCmd(session, false).run(), 1);
    EXPECT_TRUE(gone(session));
    EXPECT_EQ(ask().asked, (std::vector<std::string>{"yesno|Delete the session?", "yesno|Delete the session?"}));
}

// The automatic mode of the CAD host asks nothing and adds the structure
// sub objects when told to.
TEST_F(DeleteCommandTest, TheAutomaticModeAsksNothingAndAddsStructureSubs)
{
    const std::string parentLoid = makeObject("QBR-PUMP", L"P-1", rootLoid);
    const std::string childLoid = makeObject("QBR-MOTR", L"M-1", parentLoid);
    ensureConnected();
    auto* parent = static_cast<zel_PropertyObject*>(db->objectFromLoid(zel_String(parentLoid.c_str())));
    auto* child = static_cast<zel_PropertyObject*>(db->objectFromLoid(zel_String(childLoid.c_str())));
    EXPECT_EQ(zel_DeleteCmd(parent, true, false).run(), 1);
    EXPECT_TRUE(gone(parent));
    EXPECT_TRUE(gone(child));
    EXPECT_TRUE(ask().asked.empty());
    EXPECT_EQ(ask().question.given, 0u) << "no dialog";
}

}  // namespace delete_test_cpp
