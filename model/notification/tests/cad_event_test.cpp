// The bodies the system gives the CAD event interface, with the recording
// host on real databases: the change handler (which objects' graphics it
// brings up to date and which deleted graphics' entities it erases), the
// services on the host's selection, the kept objects, the drawing look-up and
// the dialog scope.

#include "property_store_fixture.h"

#include "FakeCadHost.h"

#include "VirtualCmdSystem.h"
#include "ow_GlobalContext.h"
#include "ow_KernelState.h"
#include "ow_UtilityContext.h"
#include "vc_Action.h"
#include "vc_Collection.h"
#include "vc_Environment.h"
#include "win_file.h"
#include "win_path.h"
#include "win_test_support.h"
#include "zel_CadDrawing.h"
#include "zel_ConnectionPoint.h"
#include "zel_GraphicKey.h"
#include "zel_ObjectWithGraphic.h"
#include "zel_Project.h"
#include "zel_WorldObject.h"
#include "zel_XCadEvent.h"
#include "zel_XObjectGraphic.h"

#include <gtest/gtest.h>

#include <cwctype>
#include <fstream>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace cadeventtest {
namespace {

using storetest::PropertyStoreTest;

struct KeyFields : zel_GraphicKey {
    using zel_GraphicKey::pReal;
};

using Events = std::vector<std::string>;

class CadEventTest : public PropertyStoreTest {
protected:
    void SetUp() override
    {
        PropertyStoreTest::SetUp();
        host.attach();
        project = makeIn<zel_Project>(PropertyStoreTest::project());
        drawing = makeIn<zel_CadDrawing>(PropertyStoreTest::project());
        refreshList().clear();
    }
    void TearDown() override
    {
        ow_GlobalContext::instance().setCurrentDrawing(nullptr);
        ow_GlobalContext::instance().setCurrentProject(nullptr, false);
        refreshList().clear();
        host.detach();
        PropertyStoreTest::TearDown();
    }
    static vc_Collection<zel_PropertyObject>& refreshList()
    {
        return *ow_UtilityContext::instance().graphicRefreshList();
    }
    void makeCurrent(bool withDrawing, bool withProject)
    {
        ow_GlobalContext::instance().setCurrentDrawing(withDrawing ? drawing : nullptr);
        ow_GlobalContext::instance().setCurrentProject(withProject ? project : nullptr, false);
    }
    zel_ObjectWithGraphic* owner()
    {
        auto* o = makeIn<zel_ObjectWithGraphic>(PropertyStoreTest::project());
        o->setType("ZEL-PIPE");
        return o;
    }
    zel_XObjectGraphic* graphicOf(zel_ObjectWithGraphic* o)
    {
        auto* g = makeIn<zel_XObjectGraphic>(PropertyStoreTest::project());
        o->addObjectGraphic(g);
        return g;
    }
    bool update(const vc_Collection<vc_ChangeAction>& changes, const vc_Collection<vc_DeleteAction>& deletes)
    {
        return host.update(vc_Collection<vc_LinkAction>(), changes, vc_Collection<vc_Action>(), deletes);
    }
    static std::vector<zel_PropertyObject*> listOf(const vc_Collection<zel_PropertyObject>& list)
    {
        std::vector<zel_PropertyObject*> out;
        for (uint32_t i = 0; i < list.count(); ++i)
            out.push_back(list.at(i));
        return out;
    }

    cadtest::FakeCadHost host;
    zel_Project* project = nullptr;
    zel_CadDrawing* drawing = nullptr;
};

TEST_F(CadEventTest, TheChangeHandlerWorksOnlyWithACurrentDrawingAndProject)
{
    struct Case {
        const char* name;
        bool drawing;
        bool project;
        bool handled;
    };
    const std::vector<Case> cases = {
        {"neither", false, false, false},
        {"no project", true, false, false},
        {"no drawing", false, true, false},
        {"both", true, true, true},
    };
    zel_ObjectWithGraphic* pipe = owner();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        makeCurrent(c.drawing, c.project);
        host.clearEvents();
        refreshList().clear();
        vc_Collection<vc_ChangeAction> changes;
        vc_ChangeAction change(pipe, "DESCRIPTION", L"a", L"b", 0);
        changes.append(&change);
        EXPECT_EQ(update(changes, vc_Collection<vc_DeleteAction>()), c.handled);
        EXPECT_EQ(host.events(), c.handled
                                     ? (Events{"beginBatch", "lockHostInterface", "unlockHostInterface", "endBatch"})
                                     : Events{});
        EXPECT_EQ(listOf(refreshList()).size(), c.handled ? 1u : 0u);
        changes.clear();
    }
}

TEST_F(CadEventTest, ChangedObjectsAndGraphicsGoOnTheUpdateListOnce)
{
    makeCurrent(true, true);
    zel_ObjectWithGraphic* pipe = owner();
    zel_XObjectGraphic* pipeGraphic = graphicOf(pipe);
    zel_ObjectWithGraphic* pump = owner();
    zel_XObjectGraphic* pumpGraphic = graphicOf(pump);
    zel_WorldObject* plain = makeIn<zel_WorldObject>(PropertyStoreTest::project());
    zel_ObjectWithGraphic* gone = owner();

    std::vector<vc_ChangeAction> records = {
        {pipe, "DESCRIPTION", L"a", L"b", 0},    {pipeGraphic, "P_layer", L"0", L"1", 0},
        {pumpGraphic, "P_layer", L"0", L"1", 0}, {pipe, "REMARK", L"", L"x", 0},
        {plain, "DESCRIPTION", L"", L"x", 0},    {gone, "DESCRIPTION", L"", L"x", 0},
    };
    gone->deleteObject();
    vc_Collection<vc_ChangeAction> changes;
    for (vc_ChangeAction& r : records)
        changes.append(&r);
    EXPECT_TRUE(update(changes, vc_Collection<vc_DeleteAction>()));
    // The pipe's graphics are updated through the pipe, the pump's graphic
    // by itself; a world object is an object with graphics too. The deleted
    // object is dropped.
    EXPECT_EQ(listOf(refreshList()), (std::vector<zel_PropertyObject*>{pipe, pipeGraphic, pumpGraphic, plain}));
    changes.clear();
}

TEST_F(CadEventTest, AChangedAttributeExchangeOfTheCurrentProjectIsTold)
{
    makeCurrent(true, true);
    project->setType("Project");
    zel_WorldObject* other = makeIn<zel_WorldObject>(PropertyStoreTest::project());
    other->setType("Project");
    std::vector<vc_ChangeAction> records = {
        {project, "ATTEXCHANGE", L"0", L"1", 0},
        {project, "DESCRIPTION", L"0", L"1", 0},
        {other, "ATTEXCHANGE", L"0", L"1", 0},
    };
    vc_Collection<vc_ChangeAction> changes;
    for (vc_ChangeAction& r : records)
        changes.append(&r);
    update(changes, vc_Collection<vc_DeleteAction>());
    EXPECT_EQ(std::count(host.events().begin(), host.events().end(), "attributeExchangeChanged"), 1);
    changes.clear();
}

TEST_F(CadEventTest, DeletedGraphicsHaveTheirEntitiesErased)
{
    makeCurrent(true, true);
    vc_DeleteAction graphic(vc_String(L"12.0.345"), 1.0, vc_String(L"E1;E2"));
    vc_DeleteAction noLoid(vc_String(L""), 1.0, vc_String(L"E3"));
    vc_Collection<vc_DeleteAction> deletes;
    deletes.append(&graphic);
    deletes.append(&noLoid);
    update(vc_Collection<vc_ChangeAction>(), deletes);
    EXPECT_EQ(host.events(), (Events{"beginBatch", "lockHostInterface", "eraseDeletedGraphics 12.0.345 E1 E2",
                                     "unlockHostInterface", "endBatch"}));

    // Without an entity interface nothing is erased.
    host.clearEvents();
    ow_UtilityContext::instance().setCadEntityInterface(nullptr);
    update(vc_Collection<vc_ChangeAction>(), deletes);
    EXPECT_EQ(host.events(), (Events{"beginBatch", "lockHostInterface", "unlockHostInterface", "endBatch"}));
    deletes.clear();
}

TEST_F(CadEventTest, TheSelectionServicesTakeEachObjectOnceForTheFirstClassThatMatches)
{
    zel_ObjectWithGraphic* pipe = owner();
    zel_XObjectGraphic* pipeGraphic = graphicOf(pipe);
    zel_XObjectGraphic* loose = makeIn<zel_XObjectGraphic>(PropertyStoreTest::project());
    zel_WorldObject* area = makeIn<zel_WorldObject>(PropertyStoreTest::project());
    zel_PropertyObject* bare = newObject(PropertyStoreTest::project(), "ZEL-BARE");
    zel_ConnectionPoint* point = makeIn<zel_ConnectionPoint>(PropertyStoreTest::project());
    for (zel_PersistentObject* o :
         std::initializer_list<zel_PersistentObject*>{pipeGraphic, area, bare, loose, pipeGraphic, point})
        host.pickedObjects.append(o);

    struct Case {
        const char* name;
        std::vector<const wchar_t*> classes;
        std::vector<zel_PropertyObject*> expected;
    };
    const std::vector<Case> cases = {
        {"objects with graphics", {L"zel_ObjectWithGraphic"}, {pipe, area}},
        {"world objects", {L"zel_WorldObject"}, {area}},
        {"two names, each object once", {L"zel_ObjectWithGraphic", L"zel_PropertyObject"}, {pipe, area, bare, point}},
        // Any persistent class the binding knows, as a caller takes it from an object's own class.
        {"a class by its registered name", {L"zel_ConnectionPoint"}, {point}},
        {"a base class takes the derived ones", {L"zel_PersistentObject"}, {pipe, area, bare, point}},
        {"an unknown class", {L"zel_Nothing"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        vc_Collection<zel_UcString> names;
        std::vector<zel_UcString> texts(c.classes.begin(), c.classes.end());
        for (zel_UcString& t : texts)
            names.append(&t);
        vc_Collection<zel_PropertyObject> result;
        host.selectedObjectsOfTypes(names, result);
        EXPECT_EQ(listOf(result), c.expected);
        names.clear();
    }

    vc_Collection<zel_PropertyObject> plant;
    plant.append(pipe);
    host.selectedPlantObjects(plant);
    EXPECT_EQ(listOf(plant), std::vector<zel_PropertyObject*>{pipe}) << "already there";
    vc_Collection<zel_XCadObject> cadObjects;
    host.selectedCadObjects(cadObjects);
    EXPECT_EQ(cadObjects.count(), 3u);

    // Without a selection the lists stay as they are.
    host.pickedObjects.clear();
    host.selectedPlantObjects(plant);
    EXPECT_EQ(plant.count(), 1u);
}

TEST_F(CadEventTest, KeptObjectsAreHandedOverOnce)
{
    zel_PropertyObject* a = newObject(PropertyStoreTest::project(), "ZEL-A");
    zel_PropertyObject* b = newObject(PropertyStoreTest::project(), "ZEL-B");
    vc_Collection<zel_PropertyObject> given;
    given.append(a);
    given.append(b);
    host.storeObjects(given);
    given.clear();
    given.append(a);
    host.storeObjects(given);  // replaces what was kept
    vc_Collection<zel_PropertyObject> taken;
    taken.append(b);
    host.takeStoredObjects(taken);
    EXPECT_EQ(listOf(taken), std::vector<zel_PropertyObject*>{a});
    host.takeStoredObjects(taken);
    EXPECT_EQ(taken.count(), 0u);
}

TEST_F(CadEventTest, DrawingsAreFoundByNameInTheCurrentProject)
{
    drawing->setName(zel_UcString(L"Plan-A.dwg"));
    project->addSubObject(drawing, ow_LinkKind::STRUCTURE);
    std::wstring lower = drawing->name().asWChar();
    for (wchar_t& c : lower)
        c = wchar_t(std::towlower(wint_t(c)));
    ASSERT_NE(lower, std::wstring(drawing->name().asWChar())) << "the name has capitals";
    EXPECT_EQ(host.drawingByName(zel_UcString(lower.c_str())), nullptr) << "no current project";
    makeCurrent(false, true);
    EXPECT_EQ(host.drawingByName(zel_UcString(lower.c_str())), drawing);
    EXPECT_EQ(host.drawingByName(zel_UcString(L"plan-b.dwg")), nullptr);
}

// The host is locked for a view change or a dialog and given its window back only when the outermost
// modal run ends; every way out unlocks, a throw included, and without a host nothing is called.
TEST_F(CadEventTest, TheLockAndTheModalRunGiveTheHostBackWhatTheyTookOnEveryWayOut)
{
    host.clearEvents();
    {
        const zel_HostInterfaceLock locked;
        EXPECT_EQ(host.interfaceLocks(), 1);
    }
    EXPECT_EQ(host.events(), (Events{"lockHostInterface", "unlockHostInterface"}));

    host.clearEvents();
    {
        const zel_HostModalRun outer;
        EXPECT_FALSE(host.hostWindowEnabled());
        {
            const zel_HostModalRun inner;  // a dialog opened from the dialog
        }
        EXPECT_FALSE(host.hostWindowEnabled()) << "the outer dialog still runs";
        EXPECT_EQ(host.interfaceLocks(), 1);
    }
    EXPECT_TRUE(host.hostWindowEnabled());
    EXPECT_EQ(host.interfaceLocks(), 0);
    EXPECT_EQ(host.events(), (Events{"lockHostInterface", "enableHostWindow 1", "lockHostInterface",
                                     "unlockHostInterface", "enableHostWindow 0", "unlockHostInterface"}));

    host.clearEvents();
    EXPECT_THROW(
        {
            const zel_HostModalRun run;
            throw std::runtime_error("the dialog failed");
        },
        std::runtime_error);
    EXPECT_TRUE(host.hostWindowEnabled());
    EXPECT_EQ(host.interfaceLocks(), 0);
    EXPECT_EQ(host.events().size(), 4u);

    host.detach();
    host.clearEvents();
    {
        const zel_HostModalRun run;
        const zel_HostInterfaceLock locked;
    }
    EXPECT_TRUE(host.events().empty()) << "no host attached";
    host.attach();
}

TEST_F(CadEventTest, TheDialogScopeAndTheThreeDimensionalKey)
{
    {
        zel_CadHostDialogScope scope;
        EXPECT_EQ(host.events(), Events{"beginDialogScope"});
    }
    EXPECT_EQ(host.events(), (Events{"beginDialogScope", "endDialogScope own"}));
    host.detach();
    host.clearEvents();
    {
        zel_CadHostDialogScope scope;
    }
    EXPECT_TRUE(host.events().empty()) << "no host attached";
    host.attach();

    vc_Collection<zel_GraphicKey>* keys = ow_UtilityContext::instance().entryCollection();
    ASSERT_NE(keys, nullptr);
    const uint32_t before = keys->count();
    zel_GraphicKey flat;
    flat.*(&KeyFields::pReal) = 1;
    zel_GraphicKey solid;
    solid.*(&KeyFields::pReal) = 0;
    keys->append(&flat);
    makeCurrent(true, true);
    EXPECT_FALSE(host.is3dKeyActive());
    keys->append(&solid);
    EXPECT_TRUE(host.is3dKeyActive());
    makeCurrent(false, true);
    EXPECT_FALSE(host.is3dKeyActive()) << "no current drawing";
    keys->removeAt(keys->count() - 1);
    keys->removeAt(keys->count() - 1);
    EXPECT_EQ(keys->count(), before);
}

// Writes down each assignment and whether it ran with the interactive selection on.
class RecordingCommands : public VirtualCmdSystem {
public:
    void assignAll(zel_PropertyObject* object, zel_PropertyObject* other) override
    {
        assigned.push_back({object, other, ow_KernelState::instance().isInteractiveSelection()});
    }
    struct Assignment {
        zel_PropertyObject* target;
        zel_PropertyObject* object;
        bool interactive;
        bool operator==(const Assignment&) const = default;
    };
    std::vector<Assignment> assigned;
};

TEST_F(CadEventTest, SelectedWorldObjectsAreAssignedOneByOneWithProgress)
{
    RecordingCommands commands;
    ow_GlobalContext::instance().setCmdSystem(&commands);
    zel_WorldObject* target = makeIn<zel_WorldObject>(PropertyStoreTest::project());
    zel_ObjectWithGraphic* pipe = owner();  // an object with graphics, no world object
    zel_WorldObject* first = makeIn<zel_WorldObject>(PropertyStoreTest::project());
    zel_WorldObject* second = makeIn<zel_WorldObject>(PropertyStoreTest::project());
    for (zel_PersistentObject* o : std::initializer_list<zel_PersistentObject*>{graphicOf(pipe), first, second})
        host.pickedObjects.append(o);

    struct Case {
        const char* name;
        const char* quintar;
        int selectAnswer;
        bool interactive;
        size_t assigned;
    };
    const std::vector<Case> cases = {
        {"QUINTAR off", "", 1, false, 2},
        {"QUINTAR on", "ON", 1, true, 2},
        {"QUINTAR anything else", "on", 1, false, 2},
        {"nothing selected", "", 0, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        wintest::ScopedEnv quintar("QUINTAR", std::string(c.quintar));
        host.selectAnswer = c.selectAnswer;
        host.clearEvents();
        commands.assigned.clear();
        host.assignSelectedObjects(target);
        ASSERT_EQ(commands.assigned.size(), c.assigned);
        if (c.assigned == 0) {
            EXPECT_EQ(host.events(), Events{"selectObjects ASK_OBJECTS"}) << "no progress display";
            continue;
        }
        EXPECT_EQ(commands.assigned[0], (RecordingCommands::Assignment{target, first, c.interactive}));
        EXPECT_EQ(commands.assigned[1], (RecordingCommands::Assignment{target, second, c.interactive}));
        EXPECT_FALSE(ow_KernelState::instance().isInteractiveSelection()) << "always switched off";
        EXPECT_EQ(host.events(),
                  (Events{"selectObjects ASK_OBJECTS", "selectedObjects", "progressStart ACAD_CMDS_0174 0 2",
                          "progressSet 1", "progressSet 2", "finishCommand", "progressEnd"}));
    }
    ow_GlobalContext::instance().setCmdSystem(nullptr);
}

// --- drawing placeholders -------------------------------------------------------------------------------

class PlaceholderTest : public CadEventTest {
protected:
    std::wstring folder() const
    {
        std::wstring f = vc_Environment::prjPath().wstr();
        while (!f.empty() && win::IsPathSeparator(f.back()))
            f.pop_back();
        return f;
    }
    // A value of the drawing's first or second store (variables "VALUES1:..." and "VALUES2:...").
    std::wstring value(int store, const wchar_t* name) const { return host.drawingValue(store, name).value_or(L""); }
    static std::wstring prefix(int store) { return store == 2 ? L"VALUES2:" : L"VALUES1:"; }
    void clearStore(int store)
    {
        std::vector<std::wstring> names;
        for (const auto& [name, text] : host.drawing().variables())
            if (name.rfind(prefix(store), 0) == 0)
                names.push_back(name);
        for (const auto& name : names)
            host.drawing().removeVariable(name);
    }
    bool storeEmpty(int store) const
    {
        for (const auto& [name, text] : host.drawing().variables())
            if (name.rfind(prefix(store), 0) == 0)
                return false;
        return true;
    }
    static void writeSideFile(const std::wstring& path, const char* text)
    {
        win::CreateDirectories(path.substr(0, path.find_last_of(L"\\/")));
        std::ofstream(win::ToOsPath(path), std::ios::binary) << text;
    }
};

TEST_F(PlaceholderTest, AnObjectIdIsPaddedToTwentySevenCharactersWithItsDotsAsUnderscores)
{
    const std::vector<std::pair<std::string, std::wstring>> cases = {
        {"12.0.3456", L"12_0_3456XXXXXXXXXXXXXXXXXX"},
        {"12345678901234567890.12345", L"12345678901234567890_12345X"},
        {"12345678901234567890.123456", L"12345678901234567890_123456"},
        {"12345678901234567890.1234567", L"12345678901234567890_1234567"},
    };
    for (const auto& [loid, form] : cases) {
        SCOPED_TRACE(loid);
        EXPECT_EQ(host.writeDrawingPlaceholders(0, zel_String(loid.c_str())), 1);
        EXPECT_EQ(value(1, L"$ZEL_CAD_DRAWING_"), L"$ZEL_DWG_LOID:" + form);
        EXPECT_EQ(value(2, L"$QBR_CAD_DRAWING_"), L"$QBR_DWG_LOID:" + form);
        EXPECT_EQ(value(1, L"$VOSKARE_APPLICATION_ID"), L"$VOSKARE_APPLICATION$");
        EXPECT_EQ(value(2, L"$VOSKARE_APPLICATION_ID"), L"$VOSKARE_APPLICATION$");
    }
}

TEST_F(PlaceholderTest, ATiedDrawingInTheProjectFolderLeadsBackToItsObject)
{
    host.drawingFilePath = folder() + L"\\work\\plan.dwg";
    EXPECT_EQ(host.tieCurrentDrawing(0), 0) << "no current drawing";
    makeCurrent(true, true);
    EXPECT_EQ(host.tieCurrentDrawing(0), 1);
    const std::string loid = db->loidText(drawing).asChar();
    EXPECT_EQ(std::string(host.drawingLoid(0).asChar()), loid);
    EXPECT_EQ(host.drawingObject(0), drawing);

    // A drawing holding only the second store's value gets the first's too.
    clearStore(1);
    EXPECT_EQ(std::string(host.drawingLoid(0).asChar()), loid);
    EXPECT_NE(value(1, L"$ZEL_CAD_DRAWING_").find(L"$ZEL_DWG_LOID:"), std::wstring::npos);
    clearStore(2);
    EXPECT_EQ(std::string(host.drawingLoid(0).asChar()), loid) << "from the first store alone";
    clearStore(1);
    EXPECT_EQ(std::string(host.drawingLoid(0).asChar()), "");
    EXPECT_EQ(host.drawingObject(0), nullptr);
}

TEST_F(PlaceholderTest, ADrawingOutsideTheProjectFolderHasNoObjectButItsDatabaseName)
{
    makeCurrent(true, true);
    host.tieCurrentDrawing(0);
    host.setProjectDbName(0, zel_UcString(L"work.prj"), false);
    for (const std::wstring& path : {std::wstring(L"/elsewhere/plan.dwg"), folder() + L"2\\plan.dwg"}) {
        SCOPED_TRACE(win::ToOsPath(path));
        host.drawingFilePath = path;
        EXPECT_EQ(std::string(host.drawingLoid(0).asChar()), "");
        EXPECT_EQ(host.drawingObject(0), nullptr);
        EXPECT_EQ(std::wstring(host.drawingProjectDbName(0).asWChar()), L"work.prj");
    }
}

TEST_F(PlaceholderTest, TheProjectDatabaseNameIsPaddedAndWrittenToBothStores)
{
    EXPECT_EQ(host.setProjectDbName(0, zel_UcString(L"work.prj"), false), 0) << "no current project";
    EXPECT_TRUE(storeEmpty(1));
    EXPECT_EQ(host.setProjectDbName(0, zel_UcString(L"work.prj"), true), 1);
    const std::wstring form = L"work.prj" + std::wstring(27, L'#');
    EXPECT_EQ(value(1, L"$ZEL_PROJECT_DB_NAME"), L"$ZEL_PRJ_DB_NAME:" + form);
    EXPECT_EQ(value(2, L"$QBR_PROJECT_DB_NAME"), L"$QBR_PRJ_DB_NAME:" + form);
    EXPECT_EQ(std::wstring(host.drawingProjectDbName(0).asWChar()), L"work.prj");

    // A value without either prefix names no database.
    clearStore(2);
    host.drawing().setVariable(L"VALUES1:$ZEL_PROJECT_DB_NAME", L"work.prj");
    EXPECT_EQ(std::wstring(host.drawingProjectDbName(0).asWChar()), L"");

    // Without a host nothing is written.
    host.detach();
    clearStore(1);
    EXPECT_EQ(host.setProjectDbName(0, zel_UcString(L"work.prj"), true), 1);
    EXPECT_TRUE(storeEmpty(1));
    host.attach();
}

TEST_F(PlaceholderTest, ANewDrawingNamesNoObjectUntilItIsTied)
{
    host.drawingFilePath = folder() + L"\\new.dwg";
    EXPECT_EQ(host.prepareNewDrawing(0), 1);
    EXPECT_EQ(value(1, L"$VOSKARE_APPLICATION_ID"), L"") << "not written for a new drawing";
    EXPECT_EQ(host.events().back(), "setDrawingName 0 NEW_DRAWING");
    EXPECT_EQ(std::string(host.drawingLoid(0).asChar()), "VOSKARE.DOCUMENT.ID");
    EXPECT_EQ(host.drawingObject(0), nullptr);
    EXPECT_EQ(std::wstring(host.drawingProjectDbName(0).asWChar()), L"VOSKARE_DATABASE_NAME");
}

TEST_F(PlaceholderTest, TheSideFileWinsAndItsFullNameFormFirst)
{
    host.drawingFilePath = folder() + L"\\side\\plan.dwg";
    host.writeDrawingPlaceholders(0, zel_String("7.7.7"));
    host.setProjectDbName(0, zel_UcString(L"stores.prj"), true);
    writeSideFile(folder() + L"\\side\\plan.ddf", "[VSKR]\nLOID=4.5.6\nDB=short.prj\n");
    EXPECT_EQ(std::string(host.drawingLoid(0).asChar()), "4.5.6");
    EXPECT_EQ(std::wstring(host.drawingProjectDbName(0).asWChar()), L"short.prj");
    writeSideFile(folder() + L"\\side\\plan.dwg.ddf", "[VSKR]\nLOID=1.2.3\nDB=\n");
    EXPECT_EQ(std::string(host.drawingLoid(0).asChar()), "1.2.3");
    EXPECT_EQ(std::wstring(host.drawingProjectDbName(0).asWChar()), L"short.prj") << "an empty value is absent";
}

}  // namespace
}  // namespace cadeventtest
