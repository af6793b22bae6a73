// The workflow submenu on real objects: its entries per object kind and user
// against golden text, the document state and issue lists with their check
// marks, the document marks with their values afterwards and their notices,
// the 3D lock of a pipeline on approval, and the state fields.

#include "popup_commands_world.h"

#include "vc_DateTime.h"
#include "vc_Environment.h"
#include "zel_CadDrawing.h"
#include "zel_Property.h"

#include <ctime>
#include <functional>
#include <string>
#include <vector>

namespace {

using popuptest::PopupCommandsWorld;

class PopupWorkflowTest : public PopupCommandsWorld {
protected:
    void SetUp() override
    {
        PopupCommandsWorld::SetUp();
        std::tm noon{};
        noon.tm_year = 2026 - 1900;
        noon.tm_mon = 2;
        noon.tm_mday = 5;
        noon.tm_hour = 12;
        vc_DateTime::setTestTime(std::mktime(&noon));
        for (const char* type : {"ZEL-RDOC", "CadDrawing"}) {
            define(type, "STATE", "DRAFT%d;REVIEW;FINAL%f");
            define(type, "ISSUED", "FOR_CONSTRUCTION;AS_BUILT");
            for (const char* name : {"CHECKED", "CHECK_DATE", "STDCHECKED", "STDCHK_DATE", "APPROVED", "APPR_DATE",
                                     "STATE_USER", "STATE_DATE", "ISSUED_USER", "ISSUED_DATE", "APPLICATION_CD"})
                define(type, name);
        }
        define("ZEL-PLIN", "LAYER_LOCK_3D");
        define("ZEL-PLIN", "ISOMETRICS_EXIST");
        define("ZEL-PLIN", "APPROVED");
        define("ZEL-PLIN", "APPR_DATE");
        define(project->type().asChar(), "ISOSYS-LOCKPL");
    }
    void TearDown() override
    {
        vc_DateTime::clearTestTime();
        PopupCommandsWorld::TearDown();
    }

    // The popup of the object, kept for choosing its entries.
    VPopupMenu& build(zel_PropertyObject* object)
    {
        menu = std::make_unique<VPopupMenu>();
        util.fillPopupMenu(window.get(), 0, 0, menu.get(), object);
        return *menu;
    }
    VPopupMenu* workflow(zel_PropertyObject* object) { return submenu(build(object), L"MENU_WORKFLOW"); }
    // Chooses the workflow entry of that label on the object's popup.
    void choose(zel_PropertyObject* object, const wchar_t* label)
    {
        VPopupMenu* entries = workflow(object);
        ASSERT_NE(entries, nullptr);
        VMenuItem* item = entries->itemLabelled(label);
        ASSERT_NE(item, nullptr) << vc_String(label).asChar();
        item->choose();
    }
    zel_WorldObject* isoPipeline(zel_CadDrawing*& drawing)
    {
        zel_WorldObject* pipeline = world("ZEL-PLIN");
        set(pipeline, "LAYER_LOCK_3D", L"0");
        drawing = document<zel_CadDrawing>("CadDrawing", L"iso.dwg");
        set(drawing, "APPLICATION_CD", L"ISO");
        pipeline->addSubObject(drawing, ow_LinkKind::STRUCTURE);
        return pipeline;
    }

    std::unique_ptr<VPopupMenu> menu;
};

TEST_F(PopupWorkflowTest, WorkflowMenusPerObjectKindAndUser)
{
    wintest::ScopedEnv quintar("QUINTAR", "ON");
    zel_WorldObject* pipe = world("ZEL-PIPE");
    zel_WorldObject* revision = world("VCS-REVI");
    zel_WorldObject* user = world("VCS-USER");
    ow_Document* report = document("ZEL-RDOC", L"report.xls");
    set(report, "STATE", L"REVIEW");
    set(report, "ISSUED", L"AS_BUILT");
    auto* drawing = document<zel_CadDrawing>("CadDrawing", L"plan.dwg");
    zel_CadDrawing* iso = nullptr;
    zel_WorldObject* pipeline = isoPipeline(iso);
    zel_WorldObject* bare = world("ZEL-PLIN");

    const std::vector<NamedObject> objects{
        {"project", project},       {"pipe", pipe},
        {"revision", revision},     {"user", user},
        {"report", report},         {"drawing without state", drawing},
        {"iso pipeline", pipeline}, {"plain pipeline", bare},
        {"empty space", nullptr},
    };
    const std::vector<Login> users{
        {"administrator", [&] { asAdministrator(); }},
        {"user who checks documents", [&] { asUser({"CHECK_DOC"}, L"31", {}); }},
        {"user who approves, revises and sets states and issues",
         [&] {
             asUser({"APPR_DOC", "REVISIONOBJECTS", "CHANGE_STATE", "CHANGE_ISSUED"}, L"31", {});
         }},
        {"administrator, read-only session", [&] { asReadOnlyAdministrator(); }},
    };
    const std::string text = menusPerUser(users, objects, [&](zel_PropertyObject* object) {
        VPopupMenu* entries = workflow(object);
        return entries != nullptr ? giu_menuDump(*entries) : std::string("(no workflow submenu)\n");
    });
    popuptest::expectGolden("workflow_menus.txt", text);
}

TEST_F(PopupWorkflowTest, StateAndIssueListsComeFromTheStepsAndCheckTheCurrentValue)
{
    const struct {
        const char* what;
        const wchar_t* state;
        const wchar_t* issued;
        std::string stateMenu;
        std::string issuedMenu;
    } cases[] = {
        {"a step value", L"REVIEW", L"AS_BUILT", "NODOCUSTATE\nDRAFT\nREVIEW (checked)\nFINAL\n",
         "NODOCUISSUED\nFOR_CONSTRUCTION\nAS_BUILT (checked)\n"},
        // The part of a step word before its "%" is the value.
        {"the value part of a step", L"FINAL", L"FOR_CONSTRUCTION", "NODOCUSTATE\nDRAFT\nREVIEW\nFINAL (checked)\n",
         "NODOCUISSUED\nFOR_CONSTRUCTION (checked)\nAS_BUILT\n"},
        {"a value not in the list checks the first entry", L"OBSOLETE", L"NONE",
         "NODOCUSTATE (checked)\nDRAFT\nREVIEW\nFINAL\n", "NODOCUISSUED (checked)\nFOR_CONSTRUCTION\nAS_BUILT\n"},
    };
    for (const auto& c : cases) {
        ow_Document* report = document("ZEL-RDOC", L"r.xls");
        set(report, "STATE", c.state);
        set(report, "ISSUED", c.issued);
        VPopupMenu* entries = workflow(report);
        ASSERT_NE(entries, nullptr);
        EXPECT_EQ(giu_menuDump(*submenu(*entries, L"MENU_CHANGEDOCUMENTSTATE")), c.stateMenu) << c.what;
        EXPECT_EQ(giu_menuDump(*submenu(*entries, L"MENU_CHANGEDOCUMENTISSUED")), c.issuedMenu) << c.what;
        EXPECT_EQ(util.stateValues(), (std::vector<vc_String>{L"NODOCUSTATE", L"DRAFT", L"REVIEW", L"FINAL"}));
        // An entry's datum is its value's place in the list.
        EXPECT_EQ(submenu(*entries, L"MENU_CHANGEDOCUMENTSTATE")->itemAt(3)->itemData(), 3);
    }
}

TEST_F(PopupWorkflowTest, AStateWithoutStepsOffersOnlyTheFirstValue)
{
    define("ZEL-REPO", "STATE");
    define("ZEL-REPO", "ISSUED");
    zel_WorldObject* report = world("ZEL-REPO");
    set(report, "STATE", L"ANY");
    VPopupMenu* entries = workflow(report);
    ASSERT_NE(entries, nullptr);
    EXPECT_EQ(giu_menuDump(*submenu(*entries, L"MENU_CHANGEDOCUMENTSTATE")), "NODOCUSTATE (checked)\n");
}

TEST_F(PopupWorkflowTest, ASelectionOfDocumentsChecksEveryStatePresent)
{
    ow_GlobalContext::instance().setApplicationName(zel_String("UMA-PDV"));
    const wchar_t* states[] = {L"DRAFT", L"DRAFT", L"FINAL"};
    vc_Collection<zel_PropertyObject> selection;
    for (const wchar_t* state : states) {
        ow_Document* report = document("ZEL-RDOC", L"s.xls");
        set(report, "STATE", state);
        selection.append(report);
    }
    VPopupMenu popup;
    util.fillPopupMenuList(window.get(), 0, 0, &popup, selection, true);
    VPopupMenu* entries = submenu(popup, L"MENU_WORKFLOW");
    ASSERT_NE(entries, nullptr);
    EXPECT_EQ(giu_menuDump(*entries),
              "MENU_CHECK_REV\nMENU_CHECK_STAT\nMENU_CHANGEDOCUMENTSTATE\n  NODOCUSTATE\n  DRAFT (checked)\n  REVIEW\n"
              "  FINAL (checked)\nMENU_CHANGEDOCUMENTISSUED\n");
    // Without a stored issue value the issue list stays empty, but enabled.
    EXPECT_TRUE(entries->itemLabelled(L"MENU_CHANGEDOCUMENTISSUED")->isEnabled());

    // Another application gets no document lists for a selection, nor does a
    // selection with an object that is not a document.
    ow_GlobalContext::instance().setApplicationName(zel_String("Halvard"));
    VPopupMenu other;
    util.fillPopupMenuList(window.get(), 0, 0, &other, selection, true);
    EXPECT_EQ(giu_menuDump(*submenu(other, L"MENU_WORKFLOW")), "MENU_CHECK_REV\nMENU_CHECK_STAT\n");
    ow_GlobalContext::instance().setApplicationName(zel_String("UMA-PDV"));
    selection.append(world("ZEL-PIPE"));
    VPopupMenu mixed;
    util.fillPopupMenuList(window.get(), 0, 0, &mixed, selection, true);
    EXPECT_EQ(giu_menuDump(*submenu(mixed, L"MENU_WORKFLOW")), "MENU_CHECK_REV\nMENU_CHECK_STAT\n");
}

TEST_F(PopupWorkflowTest, DocumentMarksWriteUserAndDateAndAnnounceTheDocument)
{
    const vc_String userName = vc_Environment::userName();
    ASSERT_FALSE(userName.isEmpty());
    const struct {
        const wchar_t* entry;
        const char* userField;
        const char* dateField;
        const wchar_t* message;
    } cases[] = {
        {L"MENU_CHECKDOCUMENT", "CHECKED", "CHECK_DATE", L"I1003_CHECKED"},
        {L"MENU_STDCHECKDOCUMENT", "STDCHECKED", "STDCHK_DATE", L"I1003_STDCHECKED"},
        {L"MENU_APPROVEDOCUMENT", "APPROVED", "APPR_DATE", L"I1002_APPROVED"},
    };
    for (const auto& c : cases) {
        ow_Document* report = document("ZEL-RDOC", L"m.xls");
        popuptest::DummyNotices notices;
        messages.shown.clear();
        choose(report, c.entry);
        EXPECT_EQ(report->getPropertyValue(vc_String(c.userField).wstr().c_str()), userName) << c.userField;
        EXPECT_EQ(report->getPropertyValue(vc_String(c.dateField).wstr().c_str()), L"5.3.2026") << c.dateField;
        // The marks are announced, so that every window shows them.
        EXPECT_EQ(notices.take(), std::vector<zel_PropertyObject*>{report}) << c.userField;
        EXPECT_EQ(messages.shown, std::vector<std::wstring>{c.message});
    }
}

TEST_F(PopupWorkflowTest, AMarkTheUserMayNotSetIsGreyedAndDoesNothing)
{
    ow_Document* report = document("ZEL-RDOC", L"g.xls");
    asUser({"CHECK_DOC"}, L"31", {});
    VPopupMenu* entries = workflow(report);
    ASSERT_NE(entries, nullptr);
    VMenuItem* approve = entries->itemLabelled(L"MENU_APPROVEDOCUMENT");
    ASSERT_NE(approve, nullptr);
    EXPECT_FALSE(approve->isEnabled());
    approve->choose();
    EXPECT_EQ(report->getPropertyValue(L"APPROVED"), L"");
    EXPECT_TRUE(messages.shown.empty());
    entries->itemLabelled(L"MENU_CHECKDOCUMENT")->choose();
    EXPECT_EQ(report->getPropertyValue(L"CHECKED"), vc_Environment::userName());
}

TEST_F(PopupWorkflowTest, ApprovalLocksThePipelineOnlyWhenTheProjectLocksPipelines)
{
    const struct {
        const char* what;
        bool approvePipeline;
        const wchar_t* projectLocks;
        const wchar_t* lockAfter;
    } cases[] = {
        {"the pipeline, project locks", true, L"1", L"1"},
        {"the pipeline, project does not lock", true, L"0", L"0"},
        {"the drawing, project locks", false, L"1", L"1"},
        {"the drawing, project does not lock", false, L"0", L"0"},
    };
    for (const auto& c : cases) {
        set(project, "ISOSYS-LOCKPL", c.projectLocks);
        zel_CadDrawing* drawing = nullptr;
        zel_WorldObject* pipeline = isoPipeline(drawing);
        if (c.approvePipeline) {
            // A pipeline's popup offers no approval; its handler is reached
            // from the other windows' menus.
            util.setObject(pipeline);
            VMenuItem item;
            util.onApproveDocument(item);
        } else {
            choose(drawing, L"MENU_APPROVEDOCUMENT");
        }
        // The approval is written on the drawing, never on the pipeline.
        EXPECT_EQ(drawing->getPropertyValue(L"APPROVED"), vc_Environment::userName()) << c.what;
        EXPECT_EQ(pipeline->getPropertyValue(L"APPROVED"), L"") << c.what;
        EXPECT_EQ(pipeline->getPropertyValue(L"LAYER_LOCK_3D"), c.lockAfter) << c.what;
        // A locked layer's value is read-only.
        EXPECT_EQ(pipeline->clearPropertyReadOnly("LAYER_LOCK_3D"), std::wstring(c.lockAfter) == L"1") << c.what;
    }
}

TEST_F(PopupWorkflowTest, APipelineWithoutIsometricIsApprovedItself)
{
    set(project, "ISOSYS-LOCKPL", L"1");
    zel_WorldObject* pipeline = world("ZEL-PLIN");
    set(pipeline, "LAYER_LOCK_3D", L"0");
    set(pipeline, "ISOMETRICS_EXIST", L"1");
    // It has no document entries: the approval is reached through the
    // handler.
    util.setObject(pipeline);
    VMenuItem item;
    util.onApproveDocument(item);
    EXPECT_EQ(pipeline->getPropertyValue(L"APPROVED"), vc_Environment::userName());
    EXPECT_EQ(pipeline->getPropertyValue(L"LAYER_LOCK_3D"), L"1");
    giu_PopupUtil::setLayerLock3D(pipeline, false);
    EXPECT_EQ(pipeline->getPropertyValue(L"LAYER_LOCK_3D"), L"0");
    EXPECT_EQ(pipeline->getPropertyValue(L"ISOMETRICS_EXIST"), L"0");
    EXPECT_FALSE(pipeline->clearPropertyReadOnly("LAYER_LOCK_3D"));
}

TEST_F(PopupWorkflowTest, StateFieldsByKind)
{
    const struct {
        int kind;
        std::vector<const wchar_t*> written;
        std::vector<const wchar_t*> untouched;
    } cases[] = {
        {1, {L"ISSUED", L"ISSUED_USER", L"ISSUED_DATE"}, {L"STATE", L"STATE_USER", L"STATE_DATE"}},
        {2, {L"STATE", L"STATE_USER", L"STATE_DATE"}, {L"ISSUED", L"ISSUED_USER", L"ISSUED_DATE"}},
        {3, {}, {L"STATE", L"ISSUED", L"STATE_USER", L"ISSUED_USER"}},
    };
    for (const auto& c : cases) {
        ow_Document* report = document("ZEL-RDOC", L"f.xls");
        util.setObject(report);
        util.setStateFields(c.kind, vc_String(L"v"), vc_String(L"u"), vc_String(L"d"));
        const wchar_t* expected[] = {L"v", L"u", L"d"};
        for (std::size_t i = 0; i < c.written.size(); ++i)
            EXPECT_EQ(report->getPropertyValue(c.written[i]), expected[i]) << c.kind;
        for (const wchar_t* name : c.untouched)
            EXPECT_EQ(report->getPropertyValue(name), L"") << c.kind;
    }
    util.setObject(nullptr);
    util.setStateFields(2, vc_String(L"v"), vc_String(L"u"), vc_String(L"d"));  // nothing to write on
}

}  // namespace
