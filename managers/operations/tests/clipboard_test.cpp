// Copy, cut and paste through the clipboard manager on real databases: the
// clipboard holds copies in its own database, a pasted tree has the shape of
// its source, a refused copy or paste changes nothing, the question for a free
// file name is asked a bounded number of times, and failures are never
// answered as success.

#include "managers_test_support.h"

#include "FakeCadHost.h"
#include "PClass.h"
#include "PQuery.h"
#include "QBRDatabaseMgr.h"
#include "ow_Database.h"
#include "ow_Document.h"
#include "ow_GlobalContext.h"
#include "ow_KernelState.h"
#include "ow_UtilityContext.h"
#include "schema_fixture.h"
#include "vc_Action.h"
#include "vc_Collection.h"
#include "vc_Environment.h"
#include "vc_String.h"
#include "win_file.h"
#include "win_path.h"
#include "win_test_support.h"
#include "zel_CadDrawing.h"
#include "zel_ChangeNotices.h"
#include "zel_ClipBoard.h"
#include "zel_ClipBoardManager.h"
#include "zel_ErrorManager.h"
#include "zel_LangInterface.h"
#include "zel_ObjectManager.h"
#include "zel_Project.h"
#include "zel_RootProject.h"
#include "zel_TokenString.h"
#include "zel_UpdateManager.h"
#include "zel_WorldObject.h"
#include "zel_XCadEvent.h"
#include "zel_XCadObject.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

using namespace managerstest;

namespace {

// A registered error manager with scripted answers to the file-name question.
class Answers : public zel_ErrorManager {
public:
    Answers() { ow_GlobalContext::instance().setErrorManager(this); }
    ~Answers() override { ow_GlobalContext::instance().setErrorManager(nullptr); }
    void showMessage(const wchar_t* text) override { messages.push_back(text ? text : L""); }
    void showText(const wchar_t* text) override { messages.push_back(text ? text : L""); }
    bool askText(const vc_String&, vc_String& answer, int32_t) override
    {
        ++questions;
        if (!names.empty()) {
            answer = names.front().c_str();
            names.erase(names.begin());
        }
        return true;
    }
    bool askYesNo(zel_UcString) override
    {
        ++yesNo;
        return false;
    }
    bool said(const wchar_t* key) const
    {
        const std::wstring text = zel_LangInterface::langStr(vc_String(key)).wstr();
        return std::find(messages.begin(), messages.end(), text) != messages.end();
    }
    std::vector<std::wstring> messages;
    std::vector<std::wstring> names;  // answers in turn; then the name is left unchanged
    int questions = 0;
    int yesNo = 0;
};

// What a clipboard holds and its paste mode, written as a broken or stale
// store would leave them.
struct HeldList : zel_ClipBoard {
    static constexpr auto list = &HeldList::pClipList;
    static constexpr auto pasteMode = &HeldList::pPasteAsComponent;
};

struct DocumentName : ow_Document {
    static constexpr auto wide = &DocumentName::pUcFileName;
};

class ClipBoardTest : public ManagersDbTest {
protected:
    void SetUp() override
    {
        ManagersDbTest::SetUp();
        db = getDatabaseMgr()->getDatabase();
        answers = std::make_unique<Answers>();
        m_dom->set_default_db("plant.def");
        objects = new (PClassObject<zel_ObjectManager>::Pointer()) zel_ObjectManager();
        for (const char* definition :
             {"ZEL-PLNT;ZEL-UNIT;1:n;STRUCTURE", "ZEL-UNIT;ZEL-PUMP;1:n;STRUCTURE", "ZEL-PLNT;ZEL-PLNT;1:n;STRUCTURE"})
            objects->addLinkType(zel_TokenString(definition, ";"));
        ow_GlobalContext::instance().setObjectManager(objects);

        m_dom->set_default_db("plant.prj");
        source = new (PClassObject<zel_Project>::Pointer()) zel_Project();
        target = new (PClassObject<zel_Project>::Pointer()) zel_Project();
        root = new (PClassObject<zel_RootProject>::Pointer()) zel_RootProject();
        manager = new (PClassObject<zel_ClipBoardManager>::Pointer()) zel_ClipBoardManager();
        // plant -> unit A -> pump (with a motor as its part), plant -> unit B.
        plant = world("ZEL-PLNT", 1);
        unitA = world("ZEL-UNIT", 1);
        unitB = world("ZEL-UNIT", 1);
        pump = world("ZEL-PUMP", 2);
        motor = world("ZEL-MOTR", 2);
        ASSERT_EQ(plant->addSubObject(unitA, ow_LinkKind::STRUCTURE), 1);
        ASSERT_EQ(plant->addSubObject(unitB, ow_LinkKind::STRUCTURE), 1);
        ASSERT_EQ(unitA->addSubObject(pump, ow_LinkKind::STRUCTURE), 1);
        ASSERT_EQ(pump->addSubObject(motor, ow_LinkKind::COMPOSITE), 1);
        for (zel_WorldObject* object : {plant, unitA, unitB, pump, motor})
            source->addSubObject(object, ow_LinkKind::STRUCTURE);
        targetPlant = world("ZEL-PLNT", 1);
        target->addSubObject(targetPlant, ow_LinkKind::STRUCTURE);
        commit();
    }
    void TearDown() override
    {
        ow_GlobalContext::instance().setObjectManager(nullptr);
        zel_ObjectManager::discardSessionTables();
        answers.reset();
        ManagersDbTest::TearDown();
    }

    zel_WorldObject* world(const char* type, int kind, const char* database = "plant.prj")
    {
        m_dom->set_default_db(database);
        return new (PClassObject<zel_WorldObject>::Pointer()) zel_WorldObject(zel_String(type), kind);
    }
    static vc_Collection<zel_PropertyObject> list(std::initializer_list<zel_PropertyObject*> objects)
    {
        vc_Collection<zel_PropertyObject> result;
        for (zel_PropertyObject* object : objects)
            result.append(object);
        return result;
    }
    std::size_t stored(const char* database = "plant.prj")
    {
        return PClassObject<zel_WorldObject>::Pointer()->select(database, 1, PPredicate()).size();
    }
    // The type, the composite parts in [] and the structure children in {},
    // each level sorted, so that two trees of equal shape read alike.
    static std::string shape(zel_PropertyObject* object)
    {
        zel_TypeNumberList none;
        auto children = [&](int kind) {
            vc_Collection<zel_PropertyObject> found;
            object->collectSubObjects(found, kind, none, none);
            std::vector<std::string> shapes;
            for (std::uint32_t i = 0; i < found.count(); ++i)
                shapes.push_back(shape(found.at(i)));
            std::sort(shapes.begin(), shapes.end());
            std::string text;
            for (const std::string& s : shapes)
                text += s + ",";
            return text;
        };
        return std::string(object->type().asChar()) + "[" + children(ow_LinkKind::COMPOSITE) + "]{" +
               children(ow_LinkKind::STRUCTURE) + "}";
    }
    static std::vector<zel_PropertyObject*> below(zel_PropertyObject* object, int kind)
    {
        vc_Collection<zel_PropertyObject> found;
        zel_TypeNumberList none;
        object->collectSubObjects(found, kind, none, none);
        std::vector<zel_PropertyObject*> result;
        for (std::uint32_t i = 0; i < found.count(); ++i)
            result.push_back(found.at(i));
        return result;
    }

    const wchar_t* anna = L"anna";
    ow_Database* db = nullptr;
    std::unique_ptr<Answers> answers;
    zel_ObjectManager* objects = nullptr;
    zel_ClipBoardManager* manager = nullptr;
    zel_Project* source = nullptr;
    zel_Project* target = nullptr;
    zel_RootProject* root = nullptr;
    zel_WorldObject* plant = nullptr;
    zel_WorldObject* unitA = nullptr;
    zel_WorldObject* unitB = nullptr;
    zel_WorldObject* pump = nullptr;
    zel_WorldObject* motor = nullptr;
    zel_WorldObject* targetPlant = nullptr;
};

TEST_F(ClipBoardTest, ClipboardsBelongToUserNamesWithTheirCase)
{
    EXPECT_EQ(manager->clipBoardCount(), 0);
    EXPECT_TRUE(manager->isEmpty(anna));
    zel_ClipBoard* first = manager->clipBoardFor(anna);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(manager->clipBoardFor(anna), first);
    // Two accounts whose names differ in case only have two clipboards.
    zel_ClipBoard* upper = manager->clipBoardFor(zel_UcString(L"ANNA"));
    ASSERT_NE(upper, nullptr);
    EXPECT_NE(upper, first);
    EXPECT_EQ(std::wstring(upper->userName().asWChar()), L"ANNA");
    zel_ClipBoard* second = manager->clipBoardFor(zel_UcString(L"bob"));
    EXPECT_NE(second, first);
    EXPECT_NE(second, upper);
    EXPECT_EQ(manager->clipBoardCount(), 3);
    EXPECT_EQ(manager->clipBoardFor(zel_UcString(L"ANNA")), upper);
    EXPECT_EQ(db->databaseNameOf(first), db->databaseNameOf(manager));
    // A clipboard named by its LOID is re-read; another object is left alone.
    zel_ClipBoardManager::refreshClipBoardByLoid(db->loidText(first).asChar());
    zel_ClipBoardManager::refreshClipBoardByLoid(db->loidText(plant).asChar());
    zel_ClipBoardManager::refreshClipBoardByLoid("0.0.0");
    m_dom->set_default_db("plant.prj");
    auto* plain = new (PClassObject<zel_ClipBoard>::Pointer()) zel_ClipBoard();
    EXPECT_EQ(std::wstring(plain->userName().asWChar()), L"DefaultUser");
}

TEST_F(ClipBoardTest, APastedTreeHasTheShapeOfItsSourceAndPastesRepeat)
{
    const std::string sourceShape = shape(plant);
    const std::size_t before = stored();
    ASSERT_TRUE(manager->copy(anna, list({plant, unitA, unitB, pump}), vc_String(), nullptr));
    EXPECT_FALSE(ow_KernelState::instance().isCountersFrozen());
    zel_ClipBoard* clipBoard = manager->clipBoardFor(anna);
    EXPECT_FALSE(clipBoard->isEmpty());
    // Copies, with the part copied along; the originals are untouched.
    EXPECT_EQ(stored(), before + 5);
    EXPECT_FALSE(manager->contains(plant));
    EXPECT_EQ(shape(plant), sourceShape);
    vc_Collection<zel_PropertyObject> top;
    zel_TypeNumberList none;
    clipBoard->collectSubObjects(top, 0, none, none);
    ASSERT_EQ(top.count(), 1u);
    EXPECT_EQ(shape(top.at(0)), sourceShape);

    vc_Collection<zel_PropertyObject> first;
    ASSERT_TRUE(manager->paste(anna, targetPlant, first));
    vc_Collection<zel_PropertyObject> second;
    ASSERT_TRUE(manager->paste(anna, targetPlant, second));
    const std::vector<zel_PropertyObject*> pasted = below(targetPlant, ow_LinkKind::STRUCTURE);
    ASSERT_EQ(pasted.size(), 2u);
    EXPECT_NE(pasted[0], pasted[1]);
    for (zel_PropertyObject* top : pasted) {
        EXPECT_EQ(shape(top), sourceShape);
        EXPECT_EQ(top->project(), target);
    }
    EXPECT_EQ(stored(), before + 15);
    // The clipboard keeps its content.
    EXPECT_FALSE(manager->isEmpty(anna));
}

// A paste keeps the creation user of the held copies unless the copy asked
// for the pasting user ("resetCreator"); a copy-and-paste keeps that of the
// source by its own options. The kernel state is as before afterwards.
TEST_F(ClipBoardTest, PastedCopiesKeepTheirCreatorUnlessTheCopyAskedForThePastingUser)
{
    struct Case {
        const wchar_t* options;
        bool copyAndPaste;
        const wchar_t* creator;
    };
    // The source's creator: the user the world was made by.
    const std::wstring original = unitB->getPropertyValue(L"P_creationuser").wstr();
    ASSERT_FALSE(original.empty());
    ASSERT_NE(original, L"anna");
    ASSERT_NE(original, L"bert");
    const Case cases[] = {
        {L"", false, L"anna"},
        {L"resetCreator", false, L"bert"},
        {L"", true, original.c_str()},
        {L"resetCreator;resetCounter", true, L"bert"},
    };
    struct UserBack {
        vc_String name;
        ~UserBack() { vc_Environment::setUserName(name); }
    } back{vc_Environment::userName()};
    ow_KernelState& state = ow_KernelState::instance();
    for (const Case& c : cases) {
        const std::string what = vc_String(c.options).asAsciiChar() + std::string(c.copyAndPaste ? " both" : "");
        vc_Collection<zel_PropertyObject> result;
        if (c.copyAndPaste) {
            vc_Environment::setUserName(vc_String(L"bert"));
            ASSERT_TRUE(
                manager->copyAndPaste(anna, list({unitB}), targetPlant, result, vc_String(c.options), false, nullptr))
                << what;
        } else {
            vc_Environment::setUserName(vc_String(L"anna"));
            ASSERT_TRUE(manager->copy(anna, list({unitB}), vc_String(c.options), nullptr)) << what;
            vc_Environment::setUserName(vc_String(L"bert"));
            ASSERT_TRUE(manager->paste(anna, targetPlant, result)) << what;
        }
        ASSERT_EQ(result.count(), 1u) << what;
        EXPECT_EQ(result.at(0)->getPropertyValue(L"P_creationuser").wstr(), std::wstring(c.creator)) << what;
        EXPECT_FALSE(state.isCopying()) << what;
        EXPECT_FALSE(state.isNested()) << what;
    }
    EXPECT_EQ(unitB->getPropertyValue(L"P_creationuser").wstr(), original);
}

TEST_F(ClipBoardTest, RefusedCopiesAndPastesChangeNothing)
{
    ASSERT_TRUE(manager->copy(anna, list({unitB}), vc_String(), nullptr));
    const std::size_t before = stored();

    // A database cannot be copied, whatever else is in the list.
    EXPECT_FALSE(manager->copy(anna, list({pump, root}), vc_String(), nullptr));
    EXPECT_TRUE(answers->said(L"INFO_CANNOTCOPYDB"));
    EXPECT_FALSE(ow_KernelState::instance().isCountersFrozen());

    // Each refusal tells the user its reason, once, and notes that it did:
    // a caller then adds no general text of its own.
    struct Case {
        const char* what;
        zel_PropertyObject* target;
        const wchar_t* warning;
    };
    m_dom->set_default_db("plant.prj");
    auto* drawingTarget = world("ZEL-PUMP", 2);
    const Case cases[] = {
        {"plant object into a database", root, L"SYSWARNING_OBJINTOROOTPROJ"},
        // The link rules refuse a unit below a pump, and there is no project above the pump to offer instead.
        {"refused link", drawingTarget, L"SYSWARNING_PASTE_NOCANLINK"},
        {"no target", nullptr, L"INFO_CHOOSE_OBJECT_FIRST"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        answers->messages.clear();
        vc_Collection<zel_PropertyObject> result;
        EXPECT_FALSE(manager->paste(anna, c.target, result));
        EXPECT_EQ(result.count(), 0u);
        EXPECT_TRUE(answers->said(c.warning));
        EXPECT_EQ(answers->messages.size(), 1u);
        EXPECT_TRUE(zel_ClipBoard::failureTold());
        if (c.target) {
            EXPECT_TRUE(below(c.target, ow_LinkKind::STRUCTURE).empty());
        }
    }
    EXPECT_EQ(answers->yesNo, 0);
    EXPECT_EQ(stored(), before + 1);

    // Without an object manager there are no link rules: refused with the
    // reason, and nothing is copied.
    ow_GlobalContext::instance().setObjectManager(nullptr);
    answers->messages.clear();
    vc_Collection<zel_PropertyObject> unlinked;
    EXPECT_FALSE(manager->paste(anna, targetPlant, unlinked));
    EXPECT_TRUE(answers->said(L"SYSWARNING_PASTE_NOLINKRULES"));
    EXPECT_TRUE(zel_ClipBoard::failureTold());
    EXPECT_EQ(stored(), before + 1);
    EXPECT_TRUE(below(targetPlant, ow_LinkKind::STRUCTURE).empty());
    ow_GlobalContext::instance().setObjectManager(objects);

    // A held copy that cannot be read (a link to nothing, as a stale store
    // leaves it): nothing is pasted, and the user learns why.
    zel_ClipBoard* clipBoard = manager->clipBoardFor(anna);
    ASSERT_TRUE(clipBoard->prepareChange());
    (clipBoard->*HeldList::list).add(static_cast<zel_PropertyObject*>(nullptr));
    answers->messages.clear();
    vc_Collection<zel_PropertyObject> unread;
    EXPECT_FALSE(manager->paste(anna, targetPlant, unread));
    EXPECT_TRUE(answers->said(L"SYSWARNING_PASTE_UNREADABLE"));
    EXPECT_TRUE(zel_ClipBoard::failureTold());
    EXPECT_EQ(unread.count(), 0u);

    // A project goes into a database only.
    ASSERT_TRUE(manager->copy(anna, list({source}), vc_String(), nullptr));
    vc_Collection<zel_PropertyObject> result;
    EXPECT_FALSE(manager->paste(anna, targetPlant, result));
    EXPECT_TRUE(answers->said(L"SYSWARNING_PROJINTODB"));
    EXPECT_TRUE(zel_ClipBoard::failureTold());

    // A paste that works forgets the reason of the one before.
    ASSERT_TRUE(manager->copy(anna, list({unitB}), vc_String(), nullptr));
    vc_Collection<zel_PropertyObject> pasted;
    EXPECT_TRUE(manager->paste(anna, targetPlant, pasted));
    EXPECT_FALSE(zel_ClipBoard::failureTold());
}

TEST_F(ClipBoardTest, ADocumentWithAFileKeepsTheOldContent)
{
    m_dom->set_default_db("plant.prj");
    auto* drawing = new (PClassObject<zel_CadDrawing>::Pointer()) zel_CadDrawing();
    ASSERT_TRUE(manager->copy(anna, list({unitB, drawing}), vc_String(), nullptr));
    EXPECT_TRUE(manager->clipBoardFor(anna)->hasDrawingContent());
    auto* document = new (PClassObject<ow_Document>::Pointer()) ow_Document();
    document->*DocumentName::wide = L"report.doc";
    ASSERT_FALSE(document->hasNoFile());
    const std::size_t before = stored();
    EXPECT_FALSE(manager->copy(anna, list({pump, document}), vc_String(), nullptr));
    EXPECT_EQ(stored(), before);
    vc_Collection<zel_PropertyObject> held;
    manager->clipBoardFor(anna)->heldObjects(held);
    ASSERT_EQ(held.count(), 2u);
    EXPECT_EQ(std::string(held.at(0)->type().asChar()), "ZEL-UNIT");
    EXPECT_TRUE(manager->clipBoardFor(anna)->hasDrawingContent());
    // A copy of plant objects only clears the mark.
    ASSERT_TRUE(manager->copy(anna, list({pump}), vc_String(), nullptr));
    EXPECT_FALSE(manager->clipBoardFor(anna)->hasDrawingContent());
}

TEST_F(ClipBoardTest, TheQuestionForAFreeFileNameIsBounded)
{
    m_dom->set_default_db("plant.prj");
    auto* existing = new (PClassObject<ow_Document>::Pointer()) ow_Document();
    existing->*DocumentName::wide = L"pump.dwg";
    target->addSubObject(existing, ow_LinkKind::STRUCTURE);
    auto* pasted = new (PClassObject<ow_Document>::Pointer()) ow_Document();
    pasted->*DocumentName::wide = L"pump.dwg";
    zel_ClipBoard* clipBoard = manager->clipBoardFor(anna);

    // The user leaves the name as it is: the check ends with a refusal.
    EXPECT_EQ(clipBoard->checkPaste(target, list({pasted})), 2);
    EXPECT_GE(answers->questions, 1);
    EXPECT_LE(answers->questions, zel_ClipBoard::kMaxFileNameQuestions);
    EXPECT_EQ(std::wstring((pasted->*DocumentName::wide).asWChar()), L"pump.dwg");

    // An answer without extension takes the old one.
    answers->questions = 0;
    answers->names = {L"plan"};
    EXPECT_EQ(clipBoard->checkPaste(target, list({pasted})), 0);
    EXPECT_EQ(answers->questions, 1);
    EXPECT_EQ(std::wstring((pasted->*DocumentName::wide).asWChar()), L"plan.dwg");

    // A name that leads out of the project folder is refused.
    pasted->*DocumentName::wide = L"pump.dwg";
    answers->names = {L"../pump2.dwg"};
    EXPECT_EQ(clipBoard->checkPaste(target, list({pasted})), 2);
    EXPECT_EQ(std::wstring((pasted->*DocumentName::wide).asWChar()), L"pump.dwg");
}

TEST_F(ClipBoardTest, PastedDocumentsGetFreeFileNames)
{
    m_dom->set_default_db("plant.prj");
    auto* existing = new (PClassObject<ow_Document>::Pointer()) ow_Document();
    existing->*DocumentName::wide = L"pump.dwg";
    target->addSubObject(existing, ow_LinkKind::STRUCTURE);
    auto* pasted = new (PClassObject<ow_Document>::Pointer()) ow_Document();
    pasted->*DocumentName::wide = L"PUMP.dwg";
    target->addSubObject(pasted, ow_LinkKind::STRUCTURE);
    auto* other = new (PClassObject<ow_Document>::Pointer()) ow_Document();
    other->*DocumentName::wide = L"valve.dwg";
    target->addSubObject(other, ow_LinkKind::STRUCTURE);
    vc_Collection<zel_PropertyObject> documents = list({pasted, other});
    manager->clipBoardFor(anna)->adjustPastedObjects(documents);
    const std::wstring renamed = (pasted->*DocumentName::wide).asWChar();
    EXPECT_NE(renamed, L"PUMP.dwg");
    EXPECT_NE(renamed, L"pump.dwg");
    EXPECT_EQ(renamed.substr(renamed.size() - 4), L".dwg");
    EXPECT_EQ(std::wstring((other->*DocumentName::wide).asWChar()), L"valve.dwg");
    EXPECT_EQ(std::wstring((existing->*DocumentName::wide).asWChar()), L"pump.dwg");
}

// The file name a paste gives a document is set by the document's own setter: the change is announced, and the
// files at the old path, which belong to the document whose name was taken, stay where they are.
class NameNotices : public zel_ChangeNotices {
public:
    void propertyChanged(zel_PropertyObject* object, const char* name, const wchar_t* oldValue, const wchar_t* newValue,
                         int32_t) override
    {
        if (std::strcmp(name, "P_filename") == 0)
            changes.push_back({object, std::wstring(oldValue) + L">" + newValue});
    }
    std::vector<std::pair<zel_PropertyObject*, std::wstring>> changes;
};

NameNotices* g_nameNotices = nullptr;
zel_ChangeNotices* nameNotices()
{
    return g_nameNotices;
}

TEST_F(ClipBoardTest, ARenamedPasteAnnouncesItsNameAndLeavesTheFilesOfTheNameTaken)
{
    NameNotices notices;
    struct Listening {
        explicit Listening(NameNotices* n)
        {
            g_nameNotices = n;
            zel_ChangeNotices::setProvider(&nameNotices);
        }
        // Back to the receiver the managers' start-up installs.
        ~Listening()
        {
            zel_ChangeNotices::setProvider([]() -> zel_ChangeNotices* { return zel_UpdateManager::instance(); });
            g_nameNotices = nullptr;
        }
    } listening(&notices);
    std::wstring folder = target->getProjectPath().asWChar();
    while (!folder.empty() && win::IsPathSeparator(folder.back()))
        folder.pop_back();
    ASSERT_TRUE(win::CreateDirectories(folder));
    m_dom->set_default_db("plant.prj");
    auto* taken = new (PClassObject<zel_CadDrawing>::Pointer()) zel_CadDrawing();
    taken->*DocumentName::wide = L"pump.dwg";
    target->addSubObject(taken, ow_LinkKind::STRUCTURE);
    const std::vector<std::wstring> files = {L"pump.dwg", L"pump.dwg.DDF", L"pump.BAK", L"pump.SAV", L"pump.DDF"};
    for (const std::wstring& name : files)
        ASSERT_TRUE(win::WriteFileAtomically(folder + L"\\" + name, "theirs"));
    auto filesStay = [&] {
        for (const std::wstring& name : files)
            EXPECT_TRUE(win::FileExists(folder + L"\\" + name)) << vc_String(name.c_str()).asChar();
    };

    // Through the question: the user names the held copy "plan", and the paste takes that name.
    auto* drawing = new (PClassObject<zel_CadDrawing>::Pointer()) zel_CadDrawing();
    drawing->*DocumentName::wide = L"pump.dwg";
    source->addSubObject(drawing, ow_LinkKind::STRUCTURE);
    commit();
    ASSERT_TRUE(manager->copy(anna, list({drawing}), vc_String(), nullptr));
    answers->names = {L"plan"};
    vc_Collection<zel_PropertyObject> result;
    ASSERT_TRUE(manager->paste(anna, target, result));
    EXPECT_EQ(answers->questions, 1);
    zel_CadDrawing* pasted = nullptr;
    for (std::uint32_t i = 0; i < result.count(); ++i)
        if (auto* made = dynamic_cast<zel_CadDrawing*>(result.at(i)))
            pasted = made;
    ASSERT_NE(pasted, nullptr);
    EXPECT_EQ(std::wstring(pasted->getFileName().asWChar()), L"plan.dwg");
    EXPECT_EQ(pasted->project(), target);
    ASSERT_EQ(notices.changes.size(), 1u);
    EXPECT_EQ(notices.changes.at(0).second, L"pump.dwg>plan.dwg");
    filesStay();

    // Linked already under the taken name: the adjustment gives a new name without a question.
    notices.changes.clear();
    auto* linked = new (PClassObject<zel_CadDrawing>::Pointer()) zel_CadDrawing();
    linked->*DocumentName::wide = L"pump.dwg";
    target->addSubObject(linked, ow_LinkKind::STRUCTURE);
    vc_Collection<zel_PropertyObject> adjusted = list({linked});
    manager->clipBoardFor(anna)->adjustPastedObjects(adjusted);
    const std::wstring renamed = linked->getFileName().asWChar();
    EXPECT_NE(renamed, L"pump.dwg");
    ASSERT_EQ(notices.changes.size(), 1u);
    EXPECT_EQ(notices.changes.at(0).first, linked);
    EXPECT_EQ(notices.changes.at(0).second, L"pump.dwg>" + renamed);
    filesStay();
    EXPECT_EQ(std::wstring(taken->getFileName().asWChar()), L"pump.dwg");
}

TEST_F(ClipBoardTest, ClearAndCutDeleteWhatTheyShould)
{
    ASSERT_TRUE(manager->copy(anna, list({unitA, pump}), vc_String(), nullptr));
    const std::size_t held = stored();
    manager->clear(anna);
    EXPECT_TRUE(manager->isEmpty(anna));
    EXPECT_EQ(stored(), held - 3);
    manager->clear(anna);
    EXPECT_EQ(stored(), held - 3);

    zel_ClipBoard* clipBoard = manager->clipBoardFor(anna);
    vc_Collection<zel_PropertyObject> cut = list({unitB});
    const std::size_t before = stored();
    ASSERT_TRUE(clipBoard->cut(cut));
    EXPECT_EQ(cut.count(), 0u);
    EXPECT_EQ(stored(), before);  // one copy in, one original out
    EXPECT_EQ(below(plant, ow_LinkKind::STRUCTURE).size(), 1u);

    // The current project cannot be cut.
    ow_GlobalContext::instance().setCurrentProject(source, false);
    vc_Collection<zel_PropertyObject> current = list({source});
    EXPECT_FALSE(clipBoard->cut(current));
    EXPECT_TRUE(answers->said(L"SYSWARNING_NOCUTPRJ"));
    ow_GlobalContext::instance().setCurrentProject(nullptr, false);
}

TEST_F(ClipBoardTest, CopyAndPasteMakesTheCopiesInTheTargetDatabase)
{
    m_dom->set_default_db("plant.sys");
    auto* otherProject = new (PClassObject<zel_Project>::Pointer()) zel_Project();
    zel_WorldObject* otherPlant = world("ZEL-PLNT", 1, "plant.sys");
    otherProject->addSubObject(otherPlant, ow_LinkKind::STRUCTURE);
    const std::size_t before = stored("plant.prj");
    vc_Collection<zel_PropertyObject> result;
    ASSERT_TRUE(manager->copyAndPaste(anna, list({unitA, pump}), otherPlant, result, vc_String(L"resetCounter"), false,
                                      nullptr));
    EXPECT_EQ(stored("plant.prj"), before);
    const std::vector<zel_PropertyObject*> pasted = below(otherPlant, ow_LinkKind::STRUCTURE);
    ASSERT_EQ(pasted.size(), 1u);
    EXPECT_EQ(shape(pasted[0]), shape(unitA));
    EXPECT_EQ(db->databaseNameOf(pasted[0]), db->databaseNameOf(otherPlant));
    // The clipboard itself holds nothing; it keeps the options for the next paste.
    EXPECT_TRUE(manager->isEmpty(anna));
    bool creator = false;
    bool counter = false;
    manager->clipBoardFor(anna)->resetOptions(creator, counter);
    EXPECT_FALSE(creator);
    EXPECT_TRUE(counter);

    // A refused copy-and-paste leaves no copies behind.
    const std::size_t prjBefore = stored("plant.prj");
    vc_Collection<zel_PropertyObject> refused;
    EXPECT_FALSE(manager->copyAndPaste(anna, list({unitB}), pump, refused, vc_String(), false, nullptr));
    EXPECT_EQ(answers->yesNo, 1);
    EXPECT_EQ(stored("plant.prj"), prjBefore);
}

TEST_F(ClipBoardTest, TheCopyOptionsActOnThePastedCopiesOnly)
{
    pump->setPropertyText(vc_String(L"REVISION"), vc_String(L"B"), false);
    vc_Collection<zel_PropertyObject> result;
    ASSERT_TRUE(manager->copyAndPaste(anna, list({unitA, pump}), targetPlant, result, vc_String(L"resetObjectRevision"),
                                      false, nullptr));
    const std::vector<zel_PropertyObject*> pasted = below(targetPlant, ow_LinkKind::STRUCTURE);
    ASSERT_EQ(pasted.size(), 1u);
    const std::vector<zel_PropertyObject*> pumps = below(pasted[0], ow_LinkKind::STRUCTURE);
    ASSERT_EQ(pumps.size(), 1u);
    EXPECT_NE(pumps[0], pump);
    EXPECT_TRUE(pumps[0]->getPropertyValue(L"REVISION").isEmpty());
    EXPECT_EQ(pump->getPropertyValue(L"REVISION"), vc_String(L"B"));
    EXPECT_EQ(shape(pasted[0]), shape(unitA)) << "the motor part came along";
}

TEST_F(ClipBoardTest, HeldCopiesKeepTheirMergeKeysOnlyWithAutoMerge)
{
    pump->setPropertyText(vc_String(L"P_automerge"), vc_String(L"{pump}"), false);
    commit();
    struct Case {
        const wchar_t* options;
        bool keyKept;
    };
    const Case cases[] = {{L"", false}, {L"resetObjectRevision", false}, {L"enableAutoMerge", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(vc_String(c.options).asChar()));
        ASSERT_TRUE(manager->copy(anna, list({pump}), vc_String(c.options), nullptr));
        vc_Collection<zel_PropertyObject> held;
        manager->clipBoardFor(anna)->heldObjects(held);
        ASSERT_EQ(held.count(), 2u) << "the pump and its motor part";
        for (std::uint32_t i = 0; i < held.count(); ++i) {
            zel_PropertyObject* copy = held.at(i);
            EXPECT_NE(copy, pump);
            const vc_String key = copy->getPropertyValue(L"P_automerge");
            if (!c.keyKept) {
                EXPECT_TRUE(key.isEmpty()) << copy->type().asChar();
            } else if (std::strcmp(copy->type().asChar(), "ZEL-PUMP") == 0) {
                EXPECT_EQ(key, vc_String(L"{pump}"));
            }
        }
        // The source keeps its key whatever the copy did.
        EXPECT_EQ(pump->getPropertyValue(L"P_automerge"), vc_String(L"{pump}"));
        manager->clear(anna);
    }
}

// A CAD host that records what it is asked; here it only needs to exist.
class RecordingHost : public zel_XCadEvent {
public:
    double mapLength(double length) override { return length; }
};

TEST_F(ClipBoardTest, CadSideObjectsOfPastedPlantObjectsNeedAHost)
{
    zel_ClipBoard* clipBoard = manager->clipBoardFor(anna);
    m_dom->set_default_db("plant.prj");
    auto* graphic = new (PClassObject<zel_XCadObject>::Pointer()) zel_XCadObject();
    vc_Collection<zel_PropertyObject> cad = list({graphic});
    ASSERT_EQ(ow_UtilityContext::instance().cadApplication(), nullptr);
    EXPECT_TRUE(clipBoard->placeCadObjects(cad));
    EXPECT_EQ(cad.count(), 0u);
    EXPECT_FALSE(db->isValidObject(graphic, false));

    RecordingHost host;
    ow_UtilityContext::instance().setCadApplication(&host);
    auto* kept = new (PClassObject<zel_XCadObject>::Pointer()) zel_XCadObject();
    vc_Collection<zel_PropertyObject> withHost = list({kept});
    EXPECT_TRUE(clipBoard->placeCadObjects(withHost));
    EXPECT_EQ(withHost.count(), 1u);
    ow_UtilityContext::instance().setCadApplication(nullptr);
}

TEST_F(ClipBoardTest, MadeByPartsStayBehindWhileTheSkipWordIsReadBeforeAutoMerge)
{
    motor->setPropertyText(vc_String(L"MADE_BY"), vc_String(L"pump works"), false);
    commit();
    struct Case {
        const wchar_t* options;
        std::size_t copies;  // the pump, and the motor unless it stays behind
    };
    const Case cases[] = {
        {L"", 2},
        {L"skipMadeByObjs", 1},
        {L"enableAutoMerge;skipMadeByObjs", 2},  // the reading ends at the auto-merge word
        {L"skipMadeByObjs;enableAutoMerge", 1},
    };
    ow_UtilityContext& utility = ow_UtilityContext::instance();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(vc_String(c.options).asChar()));
        const std::size_t before = stored();
        ASSERT_TRUE(manager->copy(anna, list({pump}), vc_String(c.options), nullptr));
        EXPECT_EQ(stored(), before + c.copies);
        EXPECT_EQ(ow_KernelState::instance().skipMadeByMode(), 0) << "the mode is put back";
        EXPECT_EQ(utility.copyEntitiesWithObjects(), 1) << "the entity-copy switch is put back";
        manager->clear(anna);
    }
    // A drawing first in the list: its CAD-side copies keep their entities while copying, and the switch
    // is put back after it, never left off.
    m_dom->set_default_db("plant.prj");
    auto* drawing = new (PClassObject<zel_CadDrawing>::Pointer()) zel_CadDrawing();
    source->addSubObject(drawing, ow_LinkKind::STRUCTURE);
    zel_ClipBoard* clipBoard = manager->clipBoardFor(anna);
    ASSERT_TRUE(clipBoard->copyIn(list({drawing}), vc_String(), nullptr));
    EXPECT_TRUE(clipBoard->hasDrawingContent());
    EXPECT_EQ(utility.copyEntitiesWithObjects(), 1);
}

TEST_F(ClipBoardTest, CadSideCopiesGiveUpTheEntitiesOfTheirSources)
{
    cadtest::FakeCadHost host;
    const std::string entity = cadtest::entityAt(host, 0, 0, 0);
    m_dom->set_default_db("plant.prj");
    auto* copy = new (PClassObject<zel_XCadObject>::Pointer()) zel_XCadObject();
    copy->appendHandle(zel_UcString(entity.c_str()));
    vc_Collection<zel_PropertyObject> copies = list({pump, copy});
    auto handles = [&] {
        zel_UcString handle;
        return cadtest::narrow(copy->getHandle(handle));
    };
    // Without a host nothing is detached: the copies go at the paste anyway.
    zel_ClipBoard::detachCadEntities(copies);
    EXPECT_EQ(handles(), entity);
    host.attach();
    host.clearCalls();
    zel_ClipBoard::detachCadEntities(copies);
    EXPECT_EQ(handles(), "");
    EXPECT_TRUE(cadtest::exists(host, entity)) << "the entity stays with its source";
    EXPECT_EQ(host.transcript(), "") << "the source's entity is neither erased nor unlinked";
    host.detach();
}

TEST_F(ClipBoardTest, PastedDrawingsBelongToTheOpenProjectDatabase)
{
    m_dom->set_default_db("plant.prj");
    auto* drawing = new (PClassObject<zel_CadDrawing>::Pointer()) zel_CadDrawing();
    drawing->setDbName(zel_String("elsewhere.prj"));
    zel_ClipBoard* clipBoard = manager->clipBoardFor(anna);
    vc_Collection<zel_PropertyObject> pasted = list({pump, drawing});
    clipBoard->adjustPastedObjects(pasted);
    EXPECT_EQ(std::string(drawing->getDbName().asChar()), std::string(db->projectDbName().asChar()));
    EXPECT_NE(std::string(drawing->getDbName().asChar()), "elsewhere.prj");
}

// A project pasted under a root project is named anew and gets its own folder on disk below the root
// path, recorded as "P_oldfilepath"; the project is marked fixed.
TEST_F(ClipBoardTest, APastedProjectGetsANameAndAFolderOfItsOwn)
{
    vc_Collection<zel_PropertyObject> result;
    ASSERT_TRUE(manager->copyAndPaste(anna, list({source}), root, result, vc_String(), false, nullptr));
    zel_Project* pasted = nullptr;
    for (std::uint32_t i = 0; i < result.count(); ++i)
        if (auto* project = dynamic_cast<zel_Project*>(result.at(i)))
            pasted = project;
    ASSERT_NE(pasted, nullptr);
    EXPECT_NE(pasted, source);
    EXPECT_EQ(pasted->getRootProject(), root);
    const std::wstring path = pasted->getProjectPath().asWChar();
    EXPECT_NE(path, std::wstring(source->getProjectPath().asWChar()));
    EXPECT_TRUE(win::DirectoryExists(path)) << vc_String(path.c_str()).asChar();
    EXPECT_EQ(pasted->getPropertyValue(L"P_oldfilepath").wstr(), path);
    EXPECT_EQ(pasted->*SCHEMA_MEMBER(zel_Project, pFixed), 1);
}

TEST_F(ClipBoardTest, TheSelectionSettingComesBackAfterLinkingIntoAProject)
{
    struct Case {
        std::optional<std::string> selectOnCount;
        std::optional<std::string> skip;
    };
    const Case cases[] = {
        {std::nullopt, std::nullopt},
        {std::string("500"), std::nullopt},
        {std::string("-1"), std::nullopt},
        {std::string("500"), std::string("YES")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.selectOnCount.value_or("unset") + "/" + c.skip.value_or("unset"));
        wintest::ScopedEnv selectOnCount("SELECT_ON_WOCOUNT", c.selectOnCount);
        wintest::ScopedEnv skip("SELECT_ON_WOCOUNT_SKIP", c.skip);
        const vc_String before = vc_Environment::getEnvironment(vc_String(L"SELECT_ON_WOCOUNT"));
        vc_Collection<zel_PropertyObject> result;
        ASSERT_TRUE(manager->copyAndPaste(anna, list({unitB}), target, result, vc_String(), false, nullptr));
        ASSERT_EQ(result.count(), 1u);
        EXPECT_EQ(result.at(0)->project(), target);
        EXPECT_EQ(vc_Environment::getEnvironment(vc_String(L"SELECT_ON_WOCOUNT")), before);
    }
}

TEST_F(ClipBoardTest, HeldObjectsOfAnotherDatabaseMoveIntoTheClipboardsOwn)
{
    zel_ClipBoard* clipBoard = manager->clipBoardFor(anna);
    ASSERT_NE(clipBoard, nullptr);
    EXPECT_TRUE(clipBoard->migrateToOwnDatabase()) << "an empty clipboard";
    ASSERT_TRUE(manager->copy(anna, list({pump}), vc_String(), nullptr));
    commit();
    const std::size_t held = stored();
    EXPECT_TRUE(clipBoard->migrateToOwnDatabase()) << "held in its own database already";
    EXPECT_EQ(stored(), held);
    EXPECT_FALSE(clipBoard->isEmpty());

    // New objects of another database move with what they reach there.
    clipBoard->clear();
    commit();
    const std::size_t elsewhere = stored("plant.sys");
    zel_WorldObject* stray = world("ZEL-PUMP", 2, "plant.sys");
    zel_WorldObject* part = world("ZEL-MOTR", 2, "plant.sys");
    ASSERT_EQ(stray->addSubObject(part, ow_LinkKind::COMPOSITE), 1);
    stray->setPropertyText(vc_String(L"DESCRIPTION"), vc_String(L"stray"), false);
    ASSERT_TRUE(clipBoard->prepareChange());
    (clipBoard->*HeldList::list).add(stray);
    ASSERT_TRUE(clipBoard->migrateToOwnDatabase());
    const vc_String own = db->databaseNameOf(clipBoard);
    EXPECT_EQ(db->databaseNameOf(stray), own);
    EXPECT_EQ(db->databaseNameOf(part), own) << "its part goes with it";
    EXPECT_TRUE(clipBoard->contains(stray));
    commit();
    EXPECT_EQ(stored("plant.sys"), elsewhere);
    EXPECT_EQ(std::string(stray->getPropertyValue(L"DESCRIPTION").asChar()), "stray");
    EXPECT_EQ(below(stray, ow_LinkKind::COMPOSITE), std::vector<zel_PropertyObject*>{part});
    EXPECT_FALSE(answers->said(L"ERROR_CANNOTMIGRATEOBJS"));

    // Objects stored in another database do not move: the content goes, and
    // the user is told; the answer is no success.
    clipBoard->clear();
    zel_WorldObject* storedStray = world("ZEL-PUMP", 2, "plant.sys");
    commit();
    const std::size_t storedElsewhere = stored("plant.sys");
    ASSERT_TRUE(clipBoard->prepareChange());
    (clipBoard->*HeldList::list).add(storedStray);
    EXPECT_FALSE(clipBoard->migrateToOwnDatabase());
    EXPECT_TRUE(clipBoard->isEmpty());
    EXPECT_TRUE(answers->said(L"ERROR_CANNOTMIGRATEOBJS"));
    commit();
    EXPECT_EQ(stored("plant.sys"), storedElsewhere - 1) << "the held object was the clipboard's and went with it";
}

class MultiUserClipBoardTest : public ClipBoardTest {
protected:
    std::string extraIni() const override { return "MULTIUSER=ON\n"; }
};

TEST_F(MultiUserClipBoardTest, OnlyTheClipboardsTheRecordsNameAreReread)
{
    ASSERT_EQ(vc_Environment::multiUser(), vc_MultiUser);
    zel_ClipBoard* first = manager->clipBoardFor(anna);
    zel_ClipBoard* second = manager->clipBoardFor(zel_UcString(L"bob"));
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    commit();
    // Both out of step with the store: memory says "paste as component", the
    // store does not.
    first->*HeldList::pasteMode = 1;
    second->*HeldList::pasteMode = 1;
    ASSERT_FALSE(first->is_dirty());

    vc_Collection<vc_Action> stamps;
    stamps.append(new vc_Action(plant));
    stamps.append(new vc_Action(first));
    EXPECT_FALSE(zel_ClipBoardManager::refreshClipBoards(nullptr, stamps)) << "no manager";
    EXPECT_TRUE(first->isPasteAsComponent()) << "nothing re-read without a manager";
    EXPECT_TRUE(zel_ClipBoardManager::refreshClipBoards(manager, stamps));
    EXPECT_FALSE(first->isPasteAsComponent()) << "named: read again from the store";
    EXPECT_TRUE(second->isPasteAsComponent()) << "not named: left as it is";

    stamps.clearAndDestroy();
    EXPECT_TRUE(manager->refreshClipBoards(stamps)) << "true with nothing to do";
    EXPECT_TRUE(second->isPasteAsComponent());
    second->*HeldList::pasteMode = 0;
}

}  // namespace
