// The workflow commands of the popups on a stored project: a document's
// state and issue value with the revision check (a cancelled check puts the
// old values back), a project's state, an object's revision text and the
// revision copy of a project; and the rights each command asks again.

#include "workflow_commands_world.h"

#include "PQuery.h"
#include "ow_KernelState.h"
#include "vc_DateTime.h"
#include "vc_Environment.h"
#include "zel_CadDrawing.h"
#include "zel_ClipBoardManager.h"
#include "zel_SelectionManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace giu_PopupWorkflowCommands_test_cpp {

class WorkflowCommandsTest : public wfcmdtest::CommandsWorld {
protected:
    void SetUp() override
    {
        CommandsWorld::SetUp();
        documentStates = {vc_String(L"NODOCUSTATE"), vc_String(L"released"), vc_String(L"frozen")};
        documentIssued = {vc_String(L"NODOCUISSUED"), vc_String(L"A"), vc_String(L"B")};
    }
    // A document whose state and issue fields hold old values.
    ow_Document* markedDocument(const char* type, const wchar_t* name)
    {
        ow_Document* made = document(type, name);
        for (const char* field : {"STATE", "STATE_USER", "STATE_DATE", "ISSUED", "ISSUED_USER", "ISSUED_DATE"})
            set(made, field, (std::wstring(L"old ") + vc_String(field).wstr()).c_str());
        return made;
    }
    static std::vector<std::wstring> fields(zel_PropertyObject* object, bool issued)
    {
        if (issued)
            return {value(object, L"ISSUED"), value(object, L"ISSUED_USER"), value(object, L"ISSUED_DATE")};
        return {value(object, L"STATE"), value(object, L"STATE_USER"), value(object, L"STATE_DATE")};
    }
    static std::vector<std::wstring> oldFields(bool issued)
    {
        if (issued)
            return {L"old ISSUED", L"old ISSUED_USER", L"old ISSUED_DATE"};
        return {L"old STATE", L"old STATE_USER", L"old STATE_DATE"};
    }
    void setValue(bool issued, int datum)
    {
        VMenuItem item(L"entry", {}, datum);
        if (issued)
            util.onSetDocumentIssued(item);
        else
            util.onSetDocumentState(item);
    }
};

TEST_F(WorkflowCommandsTest, ValueOfOneDocumentIsWrittenWithUserAndDateAfterAnAcceptedCheck)
{
    struct Case {
        bool issued;
        int datum;
        const wchar_t* expected;
        const wchar_t* message;
    };
    const Case cases[] = {
        {false, 1, L"released", L"I1004_CHANGEDOCUMENTSTATE"},
        {true, 2, L"B", L"I1007_CHANGEDOCUMENTISSUE"},
        // The entry for no value empties the value but still says who and when.
        {false, 0, L"", L"I1004_CHANGEDOCUMENTSTATE"},
        {true, 0, L"", L"I1007_CHANGEDOCUMENTISSUE"},
    };
    const std::wstring user = vc_Environment::userName().wstr();
    const std::wstring today = vc_DateTime::formatedActualDate().wstr();
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(n);
        ow_Document* doc = markedDocument("ZEL-RDOC", (L"doc" + std::to_wstring(n++)).c_str());
        choose({doc});
        dialogs.checks.clear();
        setValue(c.issued, c.datum);
        EXPECT_EQ(fields(doc, c.issued), (std::vector<std::wstring>{c.expected, user, today}));
        // The other set of fields is left alone.
        EXPECT_EQ(fields(doc, !c.issued), oldFields(!c.issued));
        EXPECT_EQ(dialogs.checks, (std::vector<std::wstring>{L"revision:" + std::wstring(doc->name().asWChar())}));
        EXPECT_EQ(lastMessage(), text(c.message));
    }
}

TEST_F(WorkflowCommandsTest, CancelledCheckRestoresOnlyThatDocumentOfASelection)
{
    for (bool issued : {false, true}) {
        SCOPED_TRACE(issued);
        ow_Document* first = markedDocument("ZEL-RDOC", L"first");
        ow_Document* second = markedDocument("ZEL-RDOC", L"second");
        ow_Document* third = markedDocument("ZEL-RDOC", L"third");
        choose({first, second, third});
        dialogs.checks.clear();
        dialogs.outcomes = {1, -1, 0};
        setValue(issued, 1);

        const std::wstring expected = issued ? L"A" : L"released";
        EXPECT_EQ(fields(first, issued)[0], expected);
        EXPECT_EQ(fields(second, issued), oldFields(issued));
        // A check that ends neither accepted nor cancelled keeps the change.
        EXPECT_EQ(fields(third, issued)[0], expected);
        EXPECT_EQ(dialogs.checks,
                  (std::vector<std::wstring>{L"revision:first", L"revision:second", L"revision:third"}));
        EXPECT_EQ(lastMessage(), text(issued ? L"I1007_CHANGEDOCUMENTISSUE" : L"I1004_CHANGEDOCUMENTSTATE"));
    }
}

TEST_F(WorkflowCommandsTest, NothingCountedWhenEveryCheckIsCancelled)
{
    ow_Document* doc = markedDocument("ZEL-RDOC", L"doc");
    choose({doc});
    dialogs.outcomes = {-1};
    setValue(false, 2);
    EXPECT_EQ(fields(doc, false), oldFields(false));
    EXPECT_EQ(lastMessage(), text(L"I1004_NOTCHANGEDOCUMENTSTATE"));
}

TEST_F(WorkflowCommandsTest, DrawingsAreNotCheckedAndFailedReportChecksRestore)
{
    auto* drawing = document<zel_CadDrawing>("CadDrawing", L"P1");
    for (const char* field : {"STATE", "STATE_USER", "STATE_DATE"})
        set(drawing, field, L"old");
    choose({drawing});
    dialogs.outcomes = {-1};
    setValue(false, 1);
    EXPECT_EQ(value(drawing, L"STATE"), L"released");
    EXPECT_TRUE(dialogs.checks.empty());
    EXPECT_EQ(lastMessage(), text(L"I1004_CHANGEDOCUMENTSTATE"));

    // A report document without a file name cannot be made again: its
    // revision check fails and its old values come back.
    ow_Document* report = markedDocument("ZEL-REPO", L"report");
    set(report, "P_filename", L"");
    choose({report});
    setValue(true, 1);
    EXPECT_EQ(fields(report, true), oldFields(true));
    EXPECT_EQ(lastMessage(), text(L"I1007_NOTCHANGEDOCUMENTISSUE"));
}

TEST_F(WorkflowCommandsTest, DocumentValueCommandsAskTheRightAgain)
{
    ow_Document* doc = markedDocument("ZEL-RDOC", L"doc");
    struct Case {
        std::initializer_list<const char*> granted;
        bool issued;
        bool readOnly;
        bool changes;
    };
    const Case cases[] = {
        {{}, false, false, false},
        {{"CHANGE_ISSUED"}, false, false, false},
        {{"CHANGE_STATE"}, false, false, true},
        {{"CHANGE_STATE"}, true, false, false},
        {{"CHANGE_ISSUED"}, true, false, true},
        {{"ADMINISTRATOR"}, true, true, false},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(n++);
        for (const char* field : {"STATE", "ISSUED"})
            set(doc, field, L"old");
        asUser(c.granted, L"31", {});
        ow_KernelState::instance().setReadOnly(c.readOnly);
        choose({doc});
        setValue(c.issued, 1);
        ow_KernelState::instance().setReadOnly(false);
        const std::wstring now = value(doc, c.issued ? L"ISSUED" : L"STATE");
        EXPECT_EQ(now != L"old", c.changes) << vc_String(now).asChar();
    }
}

TEST_F(WorkflowCommandsTest, RevisionCheckAnswersTheDialogsOutcome)
{
    ow_Document* doc = document("ZEL-RDOC", L"doc");
    ow_Document* other = document("ZEL-RDOC", L"other");
    choose({doc});
    for (int outcome : {-1, 0, 1}) {
        dialogs.outcomes = {outcome};
        EXPECT_EQ(util.checkRevision(), outcome);
    }
    choose({doc, other});
    dialogs.checks.clear();
    VMenuItem item(L"check", {});
    util.onCheckRevision(item);
    util.onCheckStatus(item);
    EXPECT_EQ(dialogs.checks, (std::vector<std::wstring>{L"revision:doc,other", L"status:doc,other"}));

    // A user without the revision right, or the status check for one who is
    // no administrator: refused.
    asUser({"CHANGE_STATE"}, L"31", {});
    dialogs.checks.clear();
    util.onCheckRevision(item);
    util.onCheckStatus(item);
    EXPECT_TRUE(dialogs.checks.empty());
    asUser({"REVISIONOBJECTS"}, L"31", {});
    util.onCheckRevision(item);
    EXPECT_EQ(dialogs.checks.size(), 1u);
}

TEST_F(WorkflowCommandsTest, ProjectStateComesFromTheEntryLabel)
{
    VMenuItem item(L"approved", {});
    choose({project});
    util.onSetProjectState(item);
    EXPECT_EQ(value(project, L"P_prjstate"), L"approved");

    // Without the right to set project states nothing changes.
    asUser({}, L"31", {});
    VMenuItem other(L"closed", {});
    util.onSetProjectState(other);
    EXPECT_EQ(value(project, L"P_prjstate"), L"approved");
}

TEST_F(WorkflowCommandsTest, RevisionTextIsAskedFromTheMainView)
{
    ow_Document* doc = document("ZEL-RDOC", L"doc");
    set(doc, "REVISION", L"1");
    choose({doc});
    VMenuItem item(L"revision", {});

    view.answers = {L"2"};
    util.onSetRevision(item);
    EXPECT_EQ(value(doc, L"REVISION"), L"2");
    ASSERT_EQ(view.asked.size(), 1u);
    EXPECT_EQ(view.asked[0], text(L"TITLE_SETREVISION") + L"||" + text(L"TEXT_SETREVISION"));

    util.onSetRevision(item);  // cancelled
    EXPECT_EQ(value(doc, L"REVISION"), L"2");
    view.answers = {L""};
    util.onSetRevision(item);
    EXPECT_EQ(value(doc, L"REVISION"), L"");

    asUser({"REVISIONOBJECTS"}, L"31", {});
    view.answers = {L"3"};
    util.onSetRevision(item);
    EXPECT_EQ(value(doc, L"REVISION"), L"");
    EXPECT_EQ(view.answers.size(), 1u);
}

TEST_F(WorkflowCommandsTest, ProjectRevisionIsRefusedWhileADocumentFileIsOutsideTheDatabase)
{
    document("ZEL-RDOC", L"doc");
    choose({project});
    VMenuItem item(L"revision", {});
    util.onProjectRevision(item);
    EXPECT_EQ(lastMessage(), text(L"INFO_DOCUMENTNOTINDB"));
    EXPECT_TRUE(dialogs.offered.empty());
}

}  // namespace giu_PopupWorkflowCommands_test_cpp

namespace giu_PopupWorkflowCommands_test_cpp {

// The projects of the project database, where the revision copies go.
std::vector<zel_PropertyObject*> storedProjects()
{
    PLinkVstr found = PClassObject<zel_Project>::Pointer()->select("revision.prj", 0, PPredicate());
    std::vector<zel_PropertyObject*> out;
    for (std::size_t i = 0; i < found.size(); ++i)
        out.push_back(static_cast<zel_PropertyObject*>(found[i].get()));
    return out;
}

TEST_F(WorkflowCommandsTest, ProjectRevisionCopiesTheProjectWithTheChosenState)
{
    // The session's clipboards, as the project database's connection makes them.
    auto* clipboards = new (PClassObject<zel_ClipBoardManager>::Pointer()) zel_ClipBoardManager();
    ow_GlobalContext::instance().setClipBoardManager(clipboards);
    // The copies go to the project database's store object.
    const vc_String projectDb = db->projectDbName();
    makeDatabase("revision.prj");
    ASSERT_TRUE(db->connectDatabase(vc_String(L"revision.prj")));
    db->setProjectDbName(vc_String(L"revision.prj"));
    struct Detach {
        ow_Database* db;
        vc_String projectDb;
        ~Detach()
        {
            ow_GlobalContext::instance().setClipBoardManager(nullptr);
            db->setProjectDbName(projectDb);
        }
    } detach{db, projectDb};
    zel_WorldObject* session = world("VCS-COSS");
    project->addSubObject(session, ow_LinkKind::STRUCTURE);
    choose({project});
    VMenuItem item(L"revision", {});
    const std::size_t before = 0;

    // Sessions of the project: the user is asked first; no stops.
    dialogs.answer = 0;
    util.onProjectRevision(item);
    EXPECT_EQ(dialogs.questions, (std::vector<std::wstring>{text(L"Q1005_YESNO_CREATEPROJECTREVISION")}));
    EXPECT_TRUE(dialogs.offered.empty());
    EXPECT_EQ(storedProjects().size(), before);

    // A choice that is not accepted copies nothing.
    dialogs.answer = giu_PopupCommandDialogs::Yes;
    dialogs.accept = false;
    util.onProjectRevision(item);
    EXPECT_EQ(dialogs.columnText, L"P_name");
    EXPECT_EQ(storedProjects().size(), before);

    // Accepted without a state: the copy has an empty state. The project
    // goes with what belongs to it: a plant below it with a pump below that
    // come along as copies, linked as the originals are.
    zel_WorldObject* plant = world("ZEL-PLNT");
    plant->setName(zel_UcString(L"Plant 1"));
    project->addSubObject(plant, ow_LinkKind::STRUCTURE);
    zel_WorldObject* pump = world("ZEL-PUMP");
    pump->setName(zel_UcString(L"Pump 1"));
    plant->addSubObject(pump, ow_LinkKind::STRUCTURE);
    set(project, "P_prjstate", L"old");
    dialogs.accept = true;
    util.onProjectRevision(item);
    const std::vector<zel_PropertyObject*> after = storedProjects();
    ASSERT_EQ(after.size(), before + 1);
    zel_PropertyObject* copy = after.back();
    EXPECT_NE(copy, static_cast<zel_PropertyObject*>(project));
    EXPECT_EQ(value(copy, L"P_prjstate"), L"");
    EXPECT_EQ(value(project, L"P_prjstate"), L"old");
    const auto below = [](zel_PropertyObject* owner, const char* type) {
        vc_Collection<zel_PropertyObject> found;
        const zel_TokenString types(type, ";");
        owner->collectSubObjectsBySpec(found, ow_LinkKind::STRUCTURE, types, types);
        return found;
    };
    const vc_Collection<zel_PropertyObject> plants = below(copy, "ZEL-PLNT");
    ASSERT_EQ(plants.count(), 1u) << "the copy holds the plant's copy";
    EXPECT_NE(plants.at(0), static_cast<zel_PropertyObject*>(plant));
    EXPECT_EQ(std::wstring(plants.at(0)->name().asWChar()), L"Plant 1");
    const vc_Collection<zel_PropertyObject> pumps = below(plants.at(0), "ZEL-PUMP");
    ASSERT_EQ(pumps.count(), 1u) << "the plant's copy holds the pump's copy";
    EXPECT_NE(pumps.at(0), static_cast<zel_PropertyObject*>(pump));
    EXPECT_EQ(std::wstring(pumps.at(0)->name().asWChar()), L"Pump 1");
    // The originals stay where they were.
    EXPECT_EQ(below(project, "ZEL-PLNT").count(), 1u);
    EXPECT_EQ(below(plant, "ZEL-PUMP").count(), 1u);

    // Without the right to revise projects nothing happens.
    asUser({"CHANGE_STATE"}, L"31", {});
    dialogs.questions.clear();
    util.onProjectRevision(item);
    EXPECT_TRUE(dialogs.questions.empty());
    EXPECT_EQ(storedProjects().size(), before + 1);
}

}  // namespace giu_PopupWorkflowCommands_test_cpp
