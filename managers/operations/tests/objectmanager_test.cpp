// The object manager on real databases: its lists survive a new session,
// objects are made from default and definition objects, the link and
// connection rules answer from the fixed rules and the session tables, and
// the default object libraries are listed, renamed, counted and emptied.

#include "managers_test_support.h"

#include "QBRDatabaseMgr.h"
#include "ow_Database.h"
#include "ow_DbNetwork.h"
#include "ow_DependencyTable.h"
#include "ow_DocuGroup.h"
#include "ow_Document.h"
#include "ow_GlobalContext.h"
#include "ow_GraphicEntry.h"
#include "ow_KernelState.h"
#include "ow_LinkDependencyTable.h"
#include "ow_User.h"
#include "ow_UserManager.h"
#include "vc_Action.h"
#include "vc_Collection.h"
#include "vc_Environment.h"
#include "vc_String.h"
#include "zel_CadDrawing.h"
#include "zel_ConnectionPoint.h"
#include "zel_ErrorManager.h"
#include "zel_GraphicKey.h"
#include "zel_LangInterface.h"
#include "zel_ObjectManager.h"
#include "zel_Project.h"
#include "zel_RootProject.h"
#include "zel_TokenString.h"
#include "zel_WorldObject.h"
#include "zel_XConnectionMarker.h"

#include <algorithm>
#include <cstdarg>
#include <cwchar>
#include <filesystem>
#include <string>
#include <typeinfo>
#include <vector>

using namespace managerstest;

namespace {

// A registered error manager that keeps what it is told.
class Recorder : public zel_ErrorManager {
public:
    Recorder() { ow_GlobalContext::instance().setErrorManager(this); }
    ~Recorder() override { ow_GlobalContext::instance().setErrorManager(nullptr); }
    void showMessage(const wchar_t* text) override { messages.push_back(text ? text : L""); }
    void reportFormatted(const wchar_t* format, ...) override
    {
        wchar_t buffer[1024];
        va_list args;
        va_start(args, format);
        std::vswprintf(buffer, 1024, format, args);
        va_end(args);
        reports.push_back(buffer);
    }
    void statusText(const wchar_t* text) override { hints.push_back(text ? text : L""); }
    bool said(const wchar_t* key) const
    {
        const std::wstring text = zel_LangInterface::langStr(vc_String(key)).wstr();
        for (const std::wstring& message : messages)
            if (message.find(text) != std::wstring::npos)
                return true;
        return false;
    }
    std::vector<std::wstring> messages;
    std::vector<std::wstring> reports;
    std::vector<std::wstring> hints;
};

struct ManagerFields : zel_ObjectManager {
    static constexpr auto defaults = &ManagerFields::pDefaultObjects;
    static constexpr auto definitions = &ManagerFields::pDefinitionObjects;
};

std::string narrow(const zel_UcString& text)
{
    return vc_String(text.asWChar()).copyAsUTF8();
}

std::string narrow(const vc_String& text)
{
    return text.copyAsUTF8();
}

class ObjectManagerTest : public ManagersDbTest {
protected:
    std::string extraIni() const override
    {
        return "BIB_PATH=" + dir.file("bib") + "\n" + (multiUserMode ? "MULTIUSER=ON\n" : "");
    }
    void SetUp() override
    {
        ManagersDbTest::SetUp();
        db = getDatabaseMgr()->getDatabase();
        m_dom->set_default_db("plant.def");
        manager = new (PClassObject<zel_ObjectManager>::Pointer()) zel_ObjectManager();
        ow_GlobalContext::instance().setObjectManager(manager);
        recorder = std::make_unique<Recorder>();
    }
    void TearDown() override
    {
        manager->flushUseCounts();
        ow_GlobalContext& context = ow_GlobalContext::instance();
        zel_ObjectManager::discardSessionTables();
        delete context.assignDependencies();
        context.setAssignDependencies(nullptr);
        context.setObjectManager(nullptr);
        context.kernelState().setInteractiveSelection(false);
        recorder.reset();
        ManagersDbTest::TearDown();
    }

    // A stored plant object in the definition database (or the one named).
    zel_WorldObject* world(const char* type, const wchar_t* name = L"", int kind = 2,
                           const char* database = "plant.def")
    {
        m_dom->set_default_db(database);
        auto* object = new (PClassObject<zel_WorldObject>::Pointer()) zel_WorldObject(zel_String(type), kind);
        if (*name)
            object->setName(zel_UcString(name));
        m_dom->set_default_db("plant.def");
        return object;
    }
    static void set(zel_PropertyObject* object, const wchar_t* name, const wchar_t* value)
    {
        object->setPropertyText(vc_String(name), vc_String(value), false);
    }
    static std::string get(zel_PropertyObject* object, const wchar_t* name)
    {
        return narrow(object->getPropertyValue(name));
    }
    // A default object of the type in the library, named, with a use count.
    zel_WorldObject* defaultObject(const char* type, const wchar_t* name, const wchar_t* library, int count = 0)
    {
        zel_WorldObject* object = world(type, name);
        set(object, L"DEFAULTOBJBIB", library);
        set(object, L"DEFAULTOBJECTCOUNT", std::to_wstring(count).c_str());
        object->setObjectState(0);
        EXPECT_EQ(manager->addDefaultObject(object), object);
        return object;
    }
    void linkType(const char* owners, const char* member, const char* relation, const char* kind,
                  const char* second = "")
    {
        manager->addLinkType(zel_TokenString(
            (std::string(owners) + ";" + member + ";" + relation + ";" + kind + ";" + second).c_str(), ";"));
    }

    bool multiUserMode = false;
    ow_Database* db = nullptr;
    zel_ObjectManager* manager = nullptr;
    std::unique_ptr<Recorder> recorder;
};

// --- lists ----------------------------------------------------------------------------------------------------

TEST_F(ObjectManagerTest, ListsRefuseDuplicatesAndForeignObjects)
{
    zel_WorldObject* pump = world("ZEL-PUMP", L"Pump");
    EXPECT_EQ(manager->addDefaultObject(pump), pump);
    EXPECT_EQ(manager->addDefaultObject(pump), pump);
    EXPECT_EQ(manager->defaultObjectCount(), 1);
    EXPECT_EQ(manager->defaultObjectAt(0), pump);
    EXPECT_EQ(manager->defaultObjectAt(1), nullptr);
    EXPECT_EQ(manager->defaultObjectAt(-1), nullptr);
    EXPECT_TRUE(recorder->reports.empty());

    // A default object of another database is refused, with a report.
    zel_WorldObject* foreign = world("ZEL-PUMP", L"Elsewhere", 2, "plant.prj");
    EXPECT_EQ(manager->addDefaultObject(foreign), nullptr);
    EXPECT_EQ(manager->defaultObjectCount(), 1);
    ASSERT_EQ(recorder->reports.size(), 1u);
    EXPECT_NE(recorder->reports[0].find(zel_LangInterface::langStr(vc_String(L"ERROR_IN_ObjectManager_add")).wstr()),
              std::wstring::npos);

    zel_WorldObject* first = world("ZEL-PUMP");
    zel_WorldObject* second = world("ZEL-PUMP");
    manager->addDefinitionObject(first);
    manager->addDefinitionObject(second);
    EXPECT_TRUE(recorder->said(L"W2003"));
    vc_Collection<zel_WorldObject> definitions;
    EXPECT_EQ(manager->definitionObjects(definitions), 1);
    EXPECT_EQ(manager->definitionObject("ZEL-PUMP"), first);
    EXPECT_EQ(manager->definitionObject("ZEL-pump"), nullptr);

    manager->addHiddenType("ZEL-AREA");
    manager->addHiddenType("ZEL-AREA");
    manager->addHiddenType("ZEL-PLNT");
    EXPECT_TRUE(manager->isHiddenType("ZEL-AREA"));
    EXPECT_FALSE(manager->isHiddenType("ZEL-*"));
    manager->addPlaceCommand(zel_TokenString("ZEL-PUMP;PLACEPUMP", ";"));
    EXPECT_EQ(std::string(manager->placeCommand("ZEL-PUMP").asChar()), "PLACEPUMP");
    EXPECT_EQ(std::string(manager->placeCommand("ZEL-VALV").asChar()), "");
}

TEST_F(ObjectManagerTest, EveryListIsReadBackInANewSession)
{
    zel_WorldObject* pump = defaultObject("ZEL-PUMP", L"Pump", L"Pumps");
    zel_WorldObject* definition = world("ZEL-PUMP");
    manager->addDefinitionObject(definition);
    manager->addHiddenType("ZEL-AREA");
    manager->addHiddenType("ZEL-PLNT");
    linkType("ZEL-PLNT,ZEL-AREA", "ZEL-PUMP", "1:n", "STRUCTURE");
    manager->addGraphicLinkType(zel_TokenString("ZEL-PUMP;ZEL-MOTR;1:1;GRAPHIC;", ";"));
    manager->addConnectionType(zel_TokenString("ZEL-PUMP;ZEL-PIPE", ";"));
    manager->addPlaceCommand(zel_TokenString("ZEL-PUMP;PLACEPUMP", ";"));
    manager->addAddRule(zel_TokenString("ZEL-PLNT,ZEL-AREA;ZEL-PUMP,ZEL-VALV", ";"));
    manager->addAddRule(zel_TokenString("ZEL-PUMP;ZEL-MOTR", ";"));
    const zel_String ids[] = {db->loidText(manager), db->loidText(pump), db->loidText(definition)};

    ow_GlobalContext::instance().setObjectManager(nullptr);
    reopen();
    manager = static_cast<zel_ObjectManager*>(db->objectFromLoid(ids[0]));
    ASSERT_NE(manager, nullptr);
    ow_GlobalContext::instance().setObjectManager(manager);
    EXPECT_EQ(manager->defaultObjectCount(), 1);
    EXPECT_EQ(db->loidText(manager->defaultObjectAt(0)), ids[1]);
    EXPECT_EQ(db->loidText(manager->definitionObject("ZEL-PUMP")), ids[2]);
    EXPECT_TRUE(manager->isHiddenType("ZEL-PLNT"));
    EXPECT_EQ(std::string(manager->placeCommand("ZEL-PUMP").asChar()), "PLACEPUMP");
    vc_Collection<zel_TokenString> links;
    manager->linkTypes(links);
    ASSERT_EQ(links.count(), 1u);
    EXPECT_EQ(std::string(links.at(0)->word(1).asChar()), "ZEL-PUMP");
    // The add rules come back in the order they were stored, apart from the
    // link definitions.
    vc_Collection<zel_TokenString> rules;
    manager->getAddRules(rules);
    ASSERT_EQ(rules.count(), 2u);
    EXPECT_EQ(std::string(rules.at(0)->word(0).asChar()), "ZEL-PLNT,ZEL-AREA");
    EXPECT_EQ(std::string(rules.at(0)->word(1).asChar()), "ZEL-PUMP,ZEL-VALV");
    EXPECT_EQ(std::string(rules.at(1)->word(1).asChar()), "ZEL-MOTR");
    EXPECT_TRUE(manager->mayConnectTypes("ZEL-PIPE", "ZEL-PUMP"));
    zel_WorldObject* motor = world("ZEL-MOTR");
    zel_WorldObject* pumpObject = world("ZEL-PUMP");
    EXPECT_EQ(manager->mayGraphicLink(pumpObject, motor), 16);
    EXPECT_EQ(manager->mayGraphicLink(motor, pumpObject), 0);
}

TEST_F(ObjectManagerTest, CleanFindsAndRemovesBrokenEntries)
{
    zel_WorldObject* kept = defaultObject("ZEL-PUMP", L"Kept", L"");
    zel_WorldObject* gone = defaultObject("ZEL-PUMP", L"Gone", L"");
    (manager->*ManagerFields::defaults).add(PLink());
    gone->remove();
    commit();

    EXPECT_TRUE(manager->clean(false, 3));
    EXPECT_TRUE(manager->clean(false, 0));
    EXPECT_EQ(manager->defaultObjectCount(), 3);
    EXPECT_TRUE(manager->clean(true, 0));
    EXPECT_EQ(manager->defaultObjectCount(), 1);
    EXPECT_EQ(manager->defaultObjectAt(0), kept);
    EXPECT_FALSE(manager->clean(true, 0));
}

TEST_F(ObjectManagerTest, DestroyingTheManagerDeletesOnlyItsLinkDefinitions)
{
    zel_WorldObject* pump = defaultObject("ZEL-PUMP", L"Pump", L"");
    linkType("ZEL-PLNT", "ZEL-PUMP", "1:n", "STRUCTURE");
    manager->addConnectionType(zel_TokenString("ZEL-PUMP;ZEL-PIPE", ";"));
    vc_Collection<zel_TokenString> links;
    manager->linkTypes(links);
    zel_TokenString* link = links.at(0);
    commit();
    ow_GlobalContext::instance().setObjectManager(nullptr);
    delete manager;
    manager = nullptr;
    commit();
    EXPECT_FALSE(odb::isLiveObject(link));
    EXPECT_TRUE(db->isValidObject(pump, false));
    // TearDown needs a manager.
    manager = new (PClassObject<zel_ObjectManager>::Pointer()) zel_ObjectManager();
}

// A default object that is taken out of the database leaves the manager's list: in the delete pool's step (with
// the cut link recorded, unless the manager goes too) and when it is destroyed. Other objects leave it alone.
// Clearing the list deletes each default object once, although each takes
// itself out of the list as it goes, and leaves the list empty.
TEST_F(ObjectManagerTest, ClearingTheDefaultObjectsDeletesEachOnceAndEmptiesTheList)
{
    for (const wchar_t* name : {L"Pump", L"Valve", L"Motor"})
        defaultObject("ZEL-PUMP", name, L"Pumps");
    zel_WorldObject* plain = world("ZEL-PUMP", L"Plain");
    (manager->*ManagerFields::defaults).add(plain);
    ASSERT_EQ(manager->defaultObjectCount(), 4);
    manager->clearDefaultObjects();
    EXPECT_EQ(manager->defaultObjectCount(), 0);
}

TEST_F(ObjectManagerTest, ADeletedDefaultObjectLeavesTheListUnlessTheManagerGoesToo)
{
    zel_WorldObject* pump = defaultObject("ZEL-PUMP", L"Pump", L"Pumps");
    zel_WorldObject* valve = defaultObject("ZEL-VALV", L"Valve", L"Valves");
    zel_WorldObject* motor = defaultObject("ZEL-MOTR", L"Motor", L"Motors");
    zel_WorldObject* plain = world("ZEL-PUMP", L"Plain");
    // An object that is not a default object, but listed all the same: only default objects leave.
    (manager->*ManagerFields::defaults).add(plain);
    auto names = [this] {
        std::vector<std::string> out;
        for (int i = 0; i < manager->defaultObjectCount(); ++i)
            out.push_back(manager->defaultObjectAt(i) ? narrow(manager->defaultObjectAt(i)->name()) : "<gone>");
        return out;
    };
    auto managerLinks = [this](const vc_Collection<vc_LinkAction>& actions) {
        std::vector<std::string> out;
        for (std::uint32_t i = 0; i < actions.count(); ++i)
            if (actions.at(i)->object() == manager)
                out.push_back(narrow(actions.at(i)->linkedObject()->name()) + " " +
                              std::to_string(actions.at(i)->linkKind()) + " " +
                              std::to_string(actions.at(i)->removed()));
        return out;
    };
    struct Case {
        zel_WorldObject* object;
        bool managerDeletedToo;
        std::vector<std::string> listed;    // the manager's list afterwards
        std::vector<std::string> recorded;  // the cut links of the manager
    };
    const Case cases[] = {
        {pump, false, {"Valve", "Motor", "Plain"}, {"Pump 8 1"}},
        {valve, true, {"Valve", "Motor", "Plain"}, {}},
        {plain, false, {"Valve", "Motor", "Plain"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(narrow(c.object->name()));
        vc_Collection<zel_PersistentObject> deleting;
        deleting.append(c.object);
        if (c.managerDeletedToo)
            deleting.append(manager);
        vc_Collection<vc_LinkAction> actions;
        c.object->collectGraphics(deleting, actions);
        EXPECT_EQ(names(), c.listed);
        EXPECT_EQ(managerLinks(actions), c.recorded);
        actions.clearAndDestroy();
    }
    delete motor;
    EXPECT_EQ(names(), (std::vector<std::string>{"Valve", "Plain"})) << "a destroyed default object leaves too";
    delete plain;
    EXPECT_EQ(names(), (std::vector<std::string>{"Valve", "<gone>"})) << "another object's link stays";
}

// --- creation ------------------------------------------------------------------------------------------------------

TEST_F(ObjectManagerTest, TypesWithAGraphicForAKey)
{
    const zel_GraphicKey symbol(zel_UcString(L"DIN"), zel_UcString(L"SYMBOL"), zel_String("PID"));
    const zel_GraphicKey solid(zel_UcString(L"DIN"), zel_UcString(L"3D"), zel_String("ISO"));
    const vc_Collection<zel_TokenString> none;
    auto withEntry = [&](zel_WorldObject* object, const zel_GraphicKey& key, int graphicType) {
        object->linkGraphicEntry(new (PClassObject<ow_GraphicEntry>::Pointer())
                                     ow_GraphicEntry(key, zel_UcString(L"sym.dwg"), object->type(), graphicType,
                                                     zel_UcString(L""), 1.0, 1.0, 1.0, none, zel_String("")));
    };
    zel_WorldObject* firstPump = defaultObject("ZEL-PUMP", L"Pump", L"Standard");
    zel_WorldObject* secondPump = defaultObject("ZEL-PUMP", L"Big pump", L"Standard");
    zel_WorldObject* valve = defaultObject("ZEL-VALV", L"Valve", L"Standard");
    zel_WorldObject* motor = defaultObject("ZEL-MOTR", L"Motor", L"Standard");
    defaultObject("ZEL-TANK", L"Tank", L"Standard");  // no graphic at all
    withEntry(secondPump, symbol, 0);                 // the type's first default object stands for it
    withEntry(valve, symbol, 20);
    withEntry(motor, solid, 0);
    (void)firstPump;

    auto types = [&](const zel_GraphicKey& key, int graphicType) {
        vc_Collection<zel_String> found;
        manager->typesWithGraphicKey(key, graphicType, found);
        std::string text;
        for (std::uint32_t i = 0; i < found.count(); ++i) {
            text += std::string(found.at(i)->asChar()) + ";";
            delete found.at(i);
        }
        return text;
    };
    EXPECT_EQ(types(symbol, -1), "ZEL-PUMP;ZEL-VALV;");
    EXPECT_EQ(types(symbol, 20), "ZEL-VALV;");
    EXPECT_EQ(types(symbol, 0), "ZEL-PUMP;");
    EXPECT_EQ(types(solid, -1), "ZEL-MOTR;");
}

// The look-ups by a name a user gives: the default object's name or short
// name in one pass; failing that, findObjectByName takes the definition
// object of that type code, and findDefaultObjectByName nothing.
TEST_F(ObjectManagerTest, NamedLookUpsFallBackToTheTypeCode)
{
    zel_WorldObject* shortFirst = defaultObject("ZEL-PUMP", L"Feed pump", L"Standard");
    set(shortFirst, L"P_shortname", L"Dosing pump");
    zel_WorldObject* dosing = defaultObject("ZEL-PUMP", L"Dosing pump", L"Standard");
    zel_WorldObject* valve = defaultObject("ZEL-VALV", L"Gate valve", L"Standard");
    zel_WorldObject* pumpDefinition = world("ZEL-PUMP");
    zel_WorldObject* motorDefinition = world("ZEL-MOTR");
    manager->addDefinitionObject(pumpDefinition);
    manager->addDefinitionObject(motorDefinition);

    struct Case {
        const wchar_t* text;
        zel_PropertyObject* object;   // findObjectByName
        zel_WorldObject* byNameOnly;  // findDefaultObjectByName
    };
    const Case cases[] = {
        {L"Gate valve", valve, valve},
        // One pass: an earlier short name wins over a later exact name.
        {L"Dosing pump", shortFirst, dosing},
        {L"DOSING PUMP", shortFirst, shortFirst},
        {L"gate valve", nullptr, nullptr},
        {L"ZEL-PUMP", pumpDefinition, nullptr},
        // A type with a default object but no definition.
        {L"ZEL-VALV", nullptr, nullptr},
        // A type with a definition but no default object.
        {L"ZEL-MOTR", motorDefinition, nullptr},
        {L"zel-pump", nullptr, nullptr},
        {L"ZEL-NONE", nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(vc_String(c.text).copyAsUTF8());
        EXPECT_EQ(manager->findObjectByName(zel_UcString(c.text)), c.object);
        EXPECT_EQ(manager->findDefaultObjectByName(zel_UcString(c.text)), c.byNameOnly);
    }
    EXPECT_TRUE(recorder->messages.empty());
    EXPECT_TRUE(recorder->reports.empty());
}

TEST_F(ObjectManagerTest, CreationPicksDefaultObjectsByNameThenDefinitionsByType)
{
    zel_WorldObject* named = defaultObject("ZEL-PUMP", L"ZEL-VALV", L"Standard");
    set(named, L"P_shortname", L"pmp");
    zel_WorldObject* emptyLibrary = defaultObject("ZEL-PUMP", L"Small pump", L"");
    zel_WorldObject* keyLibrary = defaultObject("ZEL-PUMP", L"Big pump", L"defaultbib");
    zel_WorldObject* valve = world("ZEL-VALV");
    zel_WorldObject* motor = world("ZEL-MOTR");
    manager->addDefinitionObject(valve);
    manager->addDefinitionObject(motor);
    const std::string standard = narrow(zel_LangInterface::langStr(vc_String(L"defaultbib")));

    struct Case {
        const wchar_t* name;
        zel_WorldObject* source;  // null: nothing is made
        const char* type;
        std::string shownName;
        std::string library;
    };
    const Case cases[] = {
        // A default object's name wins over the definition object of that type code.
        {L"ZEL-VALV", named, "ZEL-PUMP", "ZEL-VALV", "Standard"},
        {L"PMP", named, "ZEL-PUMP", "ZEL-VALV", "Standard"},
        {L"small pump", nullptr, "", "", ""},
        {L"Small pump", emptyLibrary, "ZEL-PUMP", "Small pump", standard},
        {L"Big pump", keyLibrary, "ZEL-PUMP", "Big pump", standard},
        {L"ZEL-MOTR", motor, "ZEL-MOTR", narrow(zel_LangInterface::langStr(vc_String(L"ZEL-MOTR"))), standard},
        {L"ZEL-NONE", nullptr, "", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(vc_String(c.name).copyAsUTF8());
        zel_WorldObject* made = manager->createObject(c.name);
        if (!c.source) {
            EXPECT_EQ(made, nullptr);
            continue;
        }
        ASSERT_NE(made, nullptr);
        EXPECT_NE(made, c.source);
        EXPECT_EQ(std::string(made->type().asChar()), c.type);
        EXPECT_EQ(narrow(made->name()), c.shownName);
        EXPECT_EQ(get(made, L"DEFAULTOBJBIB"), c.library);
    }
    EXPECT_TRUE(recorder->messages.empty());
    // The prototypes keep their values.
    EXPECT_EQ(get(emptyLibrary, L"DEFAULTOBJBIB"), "");
}

TEST_F(ObjectManagerTest, CreationCopiesTheClassAndTheParts)
{
    m_dom->set_default_db("plant.def");
    auto* user = new (PClassObject<ow_User>::Pointer()) ow_User();
    set(user, L"DEPARTMENT", L"plant");
    manager->addDefinitionObject(user);
    zel_WorldObject* assembly = defaultObject("ZEL-ASSY", L"Assembly", L"");
    zel_WorldObject* part = world("ZEL-PART");
    ASSERT_EQ(assembly->addSubObject(part, ow_LinkKind::COMPOSITE), 1);
    zel_WorldObject* filed = world("ZEL-PUMP");
    ASSERT_EQ(assembly->addSubObject(filed, ow_LinkKind::STRUCTURE), 1);
    zel_WorldObject* filedPart = world("ZEL-MOTOR");
    ASSERT_EQ(filed->addSubObject(filedPart, ow_LinkKind::COMPOSITE), 1);
    zel_TypeNumberList none;
    const auto below = [&](zel_WorldObject* object, int kind) {
        vc_Collection<zel_PropertyObject> found;
        object->collectSubObjects(found, kind, none, none);
        std::vector<zel_PropertyObject*> result;
        for (std::uint32_t i = 0; i < found.count(); ++i)
            result.push_back(found.at(i));
        return result;
    };

    zel_WorldObject* madeUser = manager->createObject(zel_UcString(L"VCS-USER"));
    ASSERT_NE(madeUser, nullptr);
    EXPECT_EQ(typeid(*madeUser), typeid(ow_User));
    EXPECT_EQ(get(madeUser, L"DEPARTMENT"), "plant");

    // By name and from the template itself: the composite parts and the
    // objects filed under the prototype (with their own parts) are copied
    // and linked among the copies; the prototype keeps its own.
    zel_WorldObject* byName = manager->createObject(L"Assembly");
    zel_WorldObject* fromTemplate = manager->createObjectFrom(assembly);
    for (zel_WorldObject* madeAssembly : {byName, fromTemplate}) {
        ASSERT_NE(madeAssembly, nullptr);
        EXPECT_NE(madeAssembly, assembly);
        const std::vector<zel_PropertyObject*> parts = below(madeAssembly, ow_LinkKind::COMPOSITE);
        ASSERT_EQ(parts.size(), 1u);
        EXPECT_NE(parts[0], part);
        EXPECT_EQ(std::string(parts[0]->type().asChar()), "ZEL-PART");
        const std::vector<zel_PropertyObject*> filedCopies = below(madeAssembly, ow_LinkKind::STRUCTURE);
        ASSERT_EQ(filedCopies.size(), 1u);
        EXPECT_NE(filedCopies[0], filed);
        EXPECT_EQ(std::string(filedCopies[0]->type().asChar()), "ZEL-PUMP");
        auto* filedCopy = dynamic_cast<zel_WorldObject*>(filedCopies[0]);
        ASSERT_NE(filedCopy, nullptr);
        const std::vector<zel_PropertyObject*> filedParts = below(filedCopy, ow_LinkKind::COMPOSITE);
        ASSERT_EQ(filedParts.size(), 1u);
        EXPECT_NE(filedParts[0], filedPart);
    }
    EXPECT_NE(byName, fromTemplate);
    EXPECT_EQ(below(assembly, ow_LinkKind::STRUCTURE), std::vector<zel_PropertyObject*>{filed});
    EXPECT_EQ(below(assembly, ow_LinkKind::COMPOSITE), std::vector<zel_PropertyObject*>{part});
    EXPECT_EQ(below(filed, ow_LinkKind::COMPOSITE), std::vector<zel_PropertyObject*>{filedPart});
}

TEST_F(ObjectManagerTest, ANewProjectIsSetUpAsNew)
{
    m_dom->set_default_db("plant.def");
    auto* model = new (PClassObject<zel_Project>::Pointer()) zel_Project();
    model->setName(zel_UcString(L"Model project"));
    set(model, L"DEFAULTOBJBIB", L"");
    ASSERT_EQ(manager->addDefaultObject(model), model);
    m_dom->set_default_db("plant.prj");
    zel_WorldObject* made = manager->createObject(L"Model project");
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(typeid(*made), typeid(zel_Project));
    // The set-up of a new project names it anew.
    EXPECT_NE(narrow(made->name()), "Model project");
    EXPECT_FALSE(made->name().length() == 0);
}

// A project's new configuration set is made by the object manager from the
// set's prototype, in the project's database, named by module, sub type and
// name, with an empty value of every setting of its sub type and none of the
// others; it is not linked to the project, and the default database is the
// caller's again afterwards.
TEST_F(ObjectManagerTest, ANewConfigurationSetHoldsTheSettingsOfItsSubType)
{
    zel_WorldObject* prototype = world("QBR-CONS");
    set(prototype, L"MODULE_ID", L"");
    set(prototype, L"SUB_TYPE", L"");
    manager->addDefinitionObject(prototype);
    m_dom->set_default_db("plant.prj");
    auto* project = new (PClassObject<zel_Project>::Pointer()) zel_Project();
    // The project's database knows these settings of sets.
    zel_WorldObject* other = world("QBR-CONS", L"", 2, "plant.prj");
    for (const wchar_t* setting : {L"LD_RUNGS", L"LD_WIDTH", L"HR_HEIGHT", L"ld_lower"})
        set(other, setting, L"1");
    m_dom->set_default_db("plant.def");

    zel_PropertyObject* made = project->createConfigSet(L"PIPING", L"LADDER", L"Standard");
    ASSERT_NE(made, nullptr);
    EXPECT_NE(made, prototype);
    EXPECT_EQ(std::string(db->defaultDatabaseName().asChar()), "plant.def");
    EXPECT_EQ(db->databaseNameOf(made), db->databaseNameOf(project));
    EXPECT_EQ(get(made, L"MODULE_ID"), "PIPING");
    EXPECT_EQ(get(made, L"SUB_TYPE"), "LADDER");
    EXPECT_EQ(narrow(made->name()), "Standard");
    EXPECT_EQ(get(made, L"DEFAULTOBJBIB"), narrow(zel_LangInterface::langStr(vc_String(L"LADDER"))) + " config set");
    const struct {
        const wchar_t* setting;
        bool held;
    } settings[] = {{L"LD_RUNGS", true}, {L"LD_WIDTH", true}, {L"HR_HEIGHT", false}, {L"ld_lower", false}};
    for (const auto& c : settings) {
        SCOPED_TRACE(vc_String(c.setting).copyAsUTF8());
        zel_Property* value = made->getProperty(zel_UcString(c.setting));
        EXPECT_EQ(value != nullptr, c.held);
        if (value) {
            EXPECT_EQ(value->value(), zel_UcString(L""));
            made->deleteProperty(value);
        }
    }
    // Not the project's yet; once it is, the same set is not made twice.
    vc_Collection<zel_PropertyObject> sets;
    project->getConfigSets(sets, nullptr, nullptr);
    EXPECT_EQ(sets.count(), 0u);
    ASSERT_EQ(project->addSubObject(made, ow_LinkKind::STRUCTURE), 1);
    EXPECT_EQ(project->createConfigSet(L"piping", L"ladder", L"Standard"), nullptr);
    EXPECT_NE(project->createConfigSet(L"PIPING", L"LADDER", L"STANDARD"), nullptr);
}

TEST_F(ObjectManagerTest, ObjectsOfClassFollowTheClassTable)
{
    struct Case {
        const char* className;
        const std::type_info* made;
        int kind;  // -1: as the constructor sets it
    };
    const Case cases[] = {
        {"zel_Project", &typeid(zel_Project), -1},
        {"zel_HTObject", &typeid(zel_WorldObject), 2},
        {"zel_StructureObject", &typeid(zel_WorldObject), 1},
        {"zel_RootProject", &typeid(zel_RootProject), 1},
        {"zel_User", &typeid(ow_User), 1},
        {"zel_CadDrawing", &typeid(zel_CadDrawing), -1},
        {"zel_Something", nullptr, 0},
        {"ZEL_PROJECT", nullptr, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.className);
        recorder->messages.clear();
        zel_PropertyObject* made = manager->createObjectOfClass(zel_UcString(L"Made"), c.className);
        if (!c.made) {
            EXPECT_EQ(made, nullptr);
            EXPECT_TRUE(recorder->said(L"E2001"));
            continue;
        }
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(typeid(*made), *c.made);
        EXPECT_EQ(narrow(made->name()), "Made");
        if (c.kind >= 0) {
            EXPECT_EQ(made->kindCode(), c.kind);
        }
    }
    // A name that matches nothing still gives a drawing.
    zel_CadDrawing* drawing = manager->createDrawing(L"No such drawing");
    ASSERT_NE(drawing, nullptr);
}

TEST_F(ObjectManagerTest, CreationByPropertyValueMatchesExactly)
{
    zel_WorldObject* small = defaultObject("ZEL-PUMP", L"Small", L"");
    set(small, L"SIZE", L"DN50");
    zel_WorldObject* big = defaultObject("ZEL-PUMP", L"Big", L"");
    set(big, L"SIZE", L"DN100");
    zel_WorldObject* made = manager->createFromDefaultObjectWithProperty("ZEL-PUMP", "SIZE", L"DN100");
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(narrow(made->name()), "Big");
    EXPECT_EQ(manager->createFromDefaultObjectWithProperty("ZEL-PUMP", "SIZE", L"dn100"), nullptr);
    EXPECT_EQ(manager->createFromDefaultObjectWithProperty("", "SIZE", L"DN100"), nullptr);
    EXPECT_EQ(manager->createFromDefaultObjectWithProperty("ZEL-PUMP", "", L"DN100"), nullptr);
}

// --- rules ----------------------------------------------------------------------------------------------------------

TEST_F(ObjectManagerTest, TheLinkTableDecidesAfterTheFixedRules)
{
    linkType("ZEL-PLNT,ZEL-AREA", "ZEL-PUMP", "1:n", "STRUCTURE");
    linkType("ZEL-UNIT", "ZEL-PUMP", "1:1", "");
    linkType("ZEL-CABL", "ZEL-PUMP", "1:1", "Structure");
    linkType("ZEL-PUMP", "ZEL-MOTR", "1:1", "COMPOSITE");

    zel_WorldObject* plant = world("ZEL-PLNT", L"", 1);
    zel_WorldObject* area = world("ZEL-AREA", L"", 1);
    // Structure objects (kind 1), so that the component rule stays out of the way.
    zel_WorldObject* unit = world("ZEL-UNIT", L"", 1);
    zel_WorldObject* cable = world("ZEL-CABL", L"", 1);
    zel_WorldObject* pump = world("ZEL-PUMP", L"", 1);
    zel_WorldObject* motor = world("ZEL-MOTR", L"", 1);
    zel_WorldObject* run1 = world("ZEL-PRUN", L"", 2);
    zel_WorldObject* run2 = world("ZEL-PRUN", L"", 2);
    zel_WorldObject* partA = world("ZEL-PART", L"", 2);
    zel_WorldObject* partB = world("ZEL-PART", L"", 2);
    zel_WorldObject* noLink = world("ZEL-PUMP", L"", 0);
    noLink->setCanLink(false);
    m_dom->set_default_db("plant.def");
    auto* root = new (PClassObject<zel_RootProject>::Pointer()) zel_RootProject();
    auto* project = new (PClassObject<zel_Project>::Pointer()) zel_Project();

    struct Case {
        const char* what;
        zel_PropertyObject* owner;
        zel_PropertyObject* member;
        int kind;
    };
    const Case cases[] = {
        {"null owner", nullptr, pump, 0},
        {"itself", pump, pump, 0},
        {"two pipe runs", run1, run2, 0},
        {"project below root project", root, project, 8},
        {"project below anything else", plant, project, 0},
        {"cannot link", plant, noLink, 0},
        {"below a project", project, pump, 8},
        {"component below component", partA, partB, 4},
        {"definition", plant, pump, 8},
        {"second owner of a definition", area, pump, 8},
        {"empty kind word", unit, pump, 8},
        {"unknown kind word", cable, pump, 0},
        {"composite definition", pump, motor, 4},
        {"other direction", pump, plant, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(manager->mayAssign(c.owner, c.member), c.kind);
    }

    // Different disciplines below a plant are refused; a discipline of 0 leaves it to later rules.
    set(plant, L"P_discipline", L"3");
    set(pump, L"P_discipline", L"5");
    EXPECT_EQ(manager->mayAssign(plant, pump), 0);
    set(pump, L"P_discipline", L"0");
    EXPECT_EQ(manager->mayAssign(plant, pump), 8);

    // The link table is built once: a new definition counts only after the definitions are cleared.
    linkType("ZEL-UNIT", "ZEL-MOTR", "1:n", "STRUCTURE");
    EXPECT_EQ(manager->mayAssign(unit, motor), 0);
    manager->clearLinkTypes();
    linkType("ZEL-UNIT", "ZEL-MOTR", "1:n", "STRUCTURE");
    EXPECT_EQ(manager->mayAssign(unit, motor), 8);
    EXPECT_EQ(manager->mayAssign(plant, pump), 0);
}

// The link kind of the table asked alone: the fixed rules of mayAssign (two
// pipe runs, a member that cannot link, a component below a component) do not
// apply; only a missing object, an object below itself and the link right for
// the owner's type do. The table is built on the first question.
TEST_F(ObjectManagerTest, TheDependentLinkKindIsTheLinkTablesAnswerAlone)
{
    linkType("ZEL-PRUN,ZEL-PLNT", "ZEL-PRUN", "1:n", "STRUCTURE");
    linkType("ZEL-PART", "ZEL-PART", "1:n", "COMPOSITE");
    linkType("ZEL-PLNT", "ZEL-PUMP", "1:n", "STRUCTURE");
    zel_WorldObject* run1 = world("ZEL-PRUN", L"", 2);
    zel_WorldObject* run2 = world("ZEL-PRUN", L"", 2);
    zel_WorldObject* partA = world("ZEL-PART", L"", 2);
    zel_WorldObject* partB = world("ZEL-PART", L"", 2);
    zel_WorldObject* plant = world("ZEL-PLNT", L"", 1);
    zel_WorldObject* pump = world("ZEL-PUMP", L"", 1);
    zel_WorldObject* noLink = world("ZEL-PUMP", L"", 0);
    noLink->setCanLink(false);
    zel_WorldObject* tank = world("ZEL-TANK", L"", 1);
    recorder->hints.clear();

    struct Case {
        const char* what;
        zel_PropertyObject* owner;
        zel_PropertyObject* member;
        int kind;
        int assign;  // mayAssign's answer for the same pair
    };
    const Case cases[] = {
        {"null owner", nullptr, pump, 0, 0},
        {"null member", plant, nullptr, 0, 0},
        {"itself", run1, run1, 0, 0},
        {"two pipe runs", run1, run2, 8, 0},
        {"component below component", partA, partB, 4, 4},
        {"a member that cannot link", plant, noLink, 8, 0},
        {"definition", plant, pump, 8, 8},
        {"no definition", plant, tank, 0, 0},
        {"other direction", pump, plant, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(manager->dependentLinkKind(c.owner, c.member), c.kind);
        EXPECT_EQ(manager->mayAssign(c.owner, c.member), c.assign);
    }
    // The table was read once, with its progress texts.
    const std::wstring reading = zel_LangInterface::langStr(vc_String(L"HINT_READLINKDEPENDENCE")).wstr();
    EXPECT_EQ(std::count(recorder->hints.begin(), recorder->hints.end(), reading), 1);
    EXPECT_EQ(recorder->hints.back(), zel_LangInterface::langStr(vc_String(L"HINT_READY")).wstr());

    // Without the link right for the owner's type nothing is linked.
    ow_UserManager* users = ow_UserManager::instance();
    ASSERT_NE(users, nullptr);
    users->setDefaultRightsReadOnly();
    EXPECT_EQ(manager->dependentLinkKind(plant, pump), 0);
    EXPECT_EQ(manager->dependentLinkKind(run1, run2), 0);
    users->restoreDefaultRights();
    EXPECT_EQ(manager->dependentLinkKind(plant, pump), 8);
}

// A network entry is assigned only when what it stands for needs no file on
// disk; otherwise the link table is not asked.
TEST_F(ObjectManagerTest, ANetworkEntryWhoseDocumentNeedsAFileIsAssignedNowhere)
{
    linkType("VCS-DBGP", "CadDrawing", "1:n", "STRUCTURE");
    zel_WorldObject* group = world("VCS-DBGP", L"", 1);
    auto* drawing = new (PClassObject<ow_DbNetwork>::Pointer()) ow_DbNetwork(zel_String("CadDrawing"));
    drawing->setKindCode(5);
    EXPECT_EQ(manager->mayAssign(group, drawing), 0);
    drawing->setOptionBits(0x10, true);  // its file is kept in the database
    EXPECT_EQ(manager->mayAssign(group, drawing), 8);
    drawing->setOptionBits(0x10, false);
    set(drawing, L"DOC_HASNOFILE", L"1");
    EXPECT_EQ(manager->mayAssign(group, drawing), 8);
}

// A document goes below a group only without a file on disk, and a group
// below another only when none of its documents, nor those of its sub-groups,
// has one; what hangs below a document (its revision with a file of its own)
// is not the group's document.
TEST_F(ObjectManagerTest, DocumentsAndGroupsWithFilesOnDiskAreAssignedNowhere)
{
    linkType("VCS-DGRP", "ZEL-DOCU", "1:n", "STRUCTURE");
    linkType("VCS-DGRP", "VCS-DGRP", "1:n", "STRUCTURE");
    zel_WorldObject* owner = world("VCS-DGRP", L"target", 0);
    auto document = [&](bool onDisk) {
        auto* made = new (PClassObject<ow_Document>::Pointer()) ow_Document(zel_String("ZEL-DOCU"), 8);
        if (!onDisk)
            set(made, L"DOC_HASNOFILE", L"1");
        return made;
    };
    auto group = [&](std::initializer_list<zel_PropertyObject*> below) {
        auto* made = new (PClassObject<ow_DocuGroup>::Pointer()) ow_DocuGroup;
        made->setType("VCS-DGRP");
        for (zel_PropertyObject* object : below)
            EXPECT_EQ(made->addSubObject(object, ow_LinkKind::STRUCTURE), 1);
        return made;
    };
    ow_Document* revised = document(false);
    ASSERT_EQ(revised->addSubObject(document(true), ow_LinkKind::STRUCTURE), 1);
    struct Case {
        const char* what;
        zel_PropertyObject* member;
        int kind;
    };
    const Case cases[] = {
        {"a document with its file on disk", document(true), 0},
        {"a document kept in the database", document(false), 8},
        {"an empty group", group({}), 8},
        {"a group of documents in the database", group({document(false), document(false)}), 8},
        {"a group with one file on disk", group({document(false), document(true)}), 0},
        {"a file two groups down", group({group({group({document(true)})})}), 0},
        {"a revision's file below the group's document", group({revised}), 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(manager->mayAssign(owner, c.member), c.kind);
    }
}

TEST_F(ObjectManagerTest, RevisionsAndInteractiveSelectionFollowQuintar)
{
    zel_WorldObject* drawing = world("CadDrawing", L"", 5);
    zel_WorldObject* revision = world("VCS-REVI", L"", 0);
    zel_WorldObject* structure = world("ZEL-UNIT", L"", 1);
    zel_WorldObject* pump = world("ZEL-PUMP", L"", 0);
    EXPECT_EQ(manager->mayAssign(drawing, revision), 0);
    EXPECT_EQ(manager->mayAssign(structure, pump), 0);
    {
        ScopedEnv quintar("QUINTAR", std::string("ON"));
        EXPECT_EQ(manager->mayAssign(drawing, revision), 4);
        ow_GlobalContext::instance().kernelState().setInteractiveSelection(true);
        EXPECT_EQ(manager->mayAssign(structure, pump), 8);
        EXPECT_EQ(manager->mayLink(structure, pump), 8);
        ow_GlobalContext::instance().kernelState().setInteractiveSelection(false);
    }
}

TEST_F(ObjectManagerTest, AnAssemblyGoesWhereOneOfItsPartsMay)
{
    linkType("ZEL-PLNT", "ZEL-MOTR", "1:n", "STRUCTURE");
    zel_WorldObject* plant = world("ZEL-PLNT", L"", 1);
    zel_WorldObject* assembly = world("ZEL-ASSY", L"", 0);
    zel_WorldObject* middle = world("ZEL-FRAM", L"", 0);
    zel_WorldObject* motor = world("ZEL-MOTR", L"", 0);
    ASSERT_EQ(assembly->addSubObject(middle, ow_LinkKind::COMPOSITE), 1);
    ASSERT_EQ(middle->addSubObject(motor, ow_LinkKind::COMPOSITE), 1);
    EXPECT_EQ(manager->mayAssign(plant, assembly), 0);
    EXPECT_EQ(manager->mayLink(plant, assembly), 8);
    EXPECT_TRUE(recorder->messages.empty());
}

TEST_F(ObjectManagerTest, ACycleOfCompositePartsIsRefusedNotFollowed)
{
    zel_WorldObject* plant = world("ZEL-PLNT", L"", 1);
    zel_WorldObject* first = world("ZEL-ASSY", L"", 0);
    zel_WorldObject* second = world("ZEL-FRAM", L"", 0);
    ASSERT_EQ(first->addSubObject(second, ow_LinkKind::COMPOSITE), 1);
    // An ordinary add refuses to put an object's own major under it, but the
    // replay of recorded links (check mode 2) makes the link as recorded: a
    // replayed store whose part's list leads back to its owner.
    ow_KernelState& state = ow_GlobalContext::instance().kernelState();
    EXPECT_EQ(second->addSubObject(first, ow_LinkKind::COMPOSITE), 0) << "refused outside a replay";
    state.setCheckMode(2);
    const int replayed = second->addSubObject(first, ow_LinkKind::COMPOSITE);
    state.setCheckMode(0);
    ASSERT_EQ(replayed, 1);
    vc_Collection<zel_PropertyObject> back;
    zel_TypeNumberList none;
    second->collectSubObjects(back, ow_LinkKind::COMPOSITE, none, none);
    ASSERT_EQ(back.count(), 1u);
    ASSERT_EQ(back.at(0), first);

    EXPECT_EQ(manager->mayLink(plant, first), 0);
    EXPECT_TRUE(recorder->said(L"WARNING_COMPOSITE_CYCLE"));
    // An owner that takes a part still takes the assembly through it: the
    // guard stops only the walk that comes back.
    recorder->messages.clear();
    linkType("ZEL-PLNT", "ZEL-FRAM", "1:n", "COMPOSITE");
    zel_ObjectManager::discardSessionTables();
    EXPECT_EQ(manager->mayLink(plant, first), 4);
    EXPECT_FALSE(recorder->said(L"WARNING_COMPOSITE_CYCLE"));
}

TEST_F(ObjectManagerTest, ConnectionsAndRelationsComeFromTheirTables)
{
    manager->addConnectionType(zel_TokenString("ZEL-PUMP;ZEL-PIPE", ";"));
    EXPECT_TRUE(manager->mayConnectTypes("ZEL-PUMP", "ZEL-PIPE"));
    EXPECT_TRUE(manager->mayConnectTypes("ZEL-PIPE", "ZEL-PUMP"));
    EXPECT_FALSE(manager->mayConnectTypes("ZEL-PUMP", "ZEL-VALV"));
    EXPECT_FALSE(manager->mayConnectTypes("", "ZEL-PIPE"));
    // The connection table built earlier still answers after the definitions are replaced.
    manager->clearConnectionTypes();
    manager->addConnectionType(zel_TokenString("ZEL-PUMP;ZEL-VALV", ";"));
    EXPECT_TRUE(manager->mayConnectTypes("ZEL-PIPE", "ZEL-PUMP"));
    EXPECT_FALSE(manager->mayConnectTypes("ZEL-PUMP", "ZEL-VALV"));
    zel_WorldObject* pump = world("ZEL-PUMP");
    zel_WorldObject* pipe = world("ZEL-PIPE");
    EXPECT_TRUE(manager->mayConnect(pump, pipe, nullptr, nullptr));
    EXPECT_FALSE(manager->mayConnect(pump, nullptr, nullptr, nullptr));

    linkType("ZEL-PLNT,ZEL-AREA", "ZEL-PUMP", "1:n", "STRUCTURE", "a:b");
    zel_String relation;
    zel_TokenString owners("", ",");
    zel_TokenString second("", ":");
    manager->linkRelation(relation, "ZEL-AREA", "ZEL-PUMP", owners, second);
    EXPECT_EQ(std::string(relation.asChar()), "1:n");
    EXPECT_EQ(std::string(owners.asChar()), "ZEL-PLNT,ZEL-AREA");
    EXPECT_EQ(std::string(second.asChar()), "a:b");
    manager->linkRelation(relation, "VCS-SPCE", "ZEL-PUMP", owners, second);
    EXPECT_EQ(std::string(relation.asChar()), "1:n");
    EXPECT_EQ(std::string(owners.asChar()), "VCS-SPCE");
    manager->linkRelation(relation, "ZEL-UNIT", "ZEL-PUMP", owners, second);
    EXPECT_EQ(std::string(relation.asChar()), "");
    EXPECT_EQ(std::string(owners.asChar()), "VCS-SPCE");
}

TEST_F(ObjectManagerTest, LinkRelationsAreAnsweredFromTheLinkDependencyTable)
{
    linkType("ZEL-PLNT,ZEL-AREA", "ZEL-PUMP", "1:1", "STRUCTURE", "ZEL-PLNT:ZEL-AREA");
    linkType("ZEL-PLIN", "ZEL-PIPE", "1:n", "STRUCTURE", "a:b");
    linkType("ZEL-PRUN", "ZEL-PIPE", "1:1", "STRUCTURE");
    linkType("ZEL-AREA", "ZEL-VALV", "", "STRUCTURE", "c:d");
    ow_GlobalContext& context = ow_GlobalContext::instance();
    EXPECT_EQ(context.linkDependencyTable(), nullptr);

    struct Case {
        const char* owner;
        const char* member;
        const char* relation;
        const char* owners;  // null: the lists stay as they were
        const char* second;
    };
    const std::vector<Case> cases = {
        {"ZEL-AREA", "ZEL-PUMP", "1:1", "ZEL-PLNT,ZEL-AREA", "ZEL-PLNT:ZEL-AREA"},
        {"ZEL-PLIN", "ZEL-PIPE", "1:n", "ZEL-PLIN", "a:b"},
        {"ZEL-PRUN", "ZEL-PIPE", "1:1", "ZEL-PRUN", ""},
        // A definition without a relation text still gives its lists.
        {"ZEL-AREA", "ZEL-VALV", "", "ZEL-AREA", "c:d"},
        // A member the definitions name, under an owner they do not list.
        {"ZEL-UNIT", "ZEL-PIPE", "", nullptr, nullptr},
        // A member no definition names: no rule either, not "0".
        {"ZEL-AREA", "ZEL-TANK", "", nullptr, nullptr},
        {"ZEL-AREA", nullptr, "", nullptr, nullptr},
        // Space objects are answered without the table; the second list stays.
        {"VCS-SPCE", "ZEL-TANK", "1:n", "VCS-SPCE", nullptr},
        {"VCS-SPCG", "ZEL-PIPE", "1:n", "VCS-SPCG", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.owner) + " / " + (c.member ? c.member : "(null)"));
        zel_String relation("stale");
        zel_TokenString owners("kept", ",");
        zel_TokenString second("kept", ":");
        const zel_String answer = manager->linkRelation(relation, c.owner, c.member, owners, second);
        EXPECT_EQ(std::string(answer.asChar()), c.relation);
        EXPECT_EQ(std::string(relation.asChar()), c.relation);
        EXPECT_EQ(std::string(owners.asChar()), c.owners ? c.owners : "kept");
        EXPECT_EQ(std::string(second.asChar()), c.second ? c.second : "kept");
        // The relation rule that plant objects ask gives the same answer.
        const zel_RelationRule rule = manager->relationRule(zel_String(c.owner), zel_String(c.member ? c.member : ""));
        EXPECT_EQ(std::string(rule.text.asChar()), c.relation);
    }
    // Built once, on first use, and kept in the context.
    ow_LinkDependencyTable* table = context.linkDependencyTable();
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->count(), 4u);

    // New definitions drop the table; the next question builds it from them.
    manager->clearLinkTypes();
    EXPECT_EQ(context.linkDependencyTable(), nullptr);
    linkType("ZEL-UNIT", "ZEL-PIPE", "1:n", "STRUCTURE");
    zel_String relation;
    zel_TokenString owners("", ",");
    zel_TokenString second("", ":");
    EXPECT_EQ(std::string(manager->linkRelation(relation, "ZEL-UNIT", "ZEL-PIPE", owners, second).asChar()), "1:n");
    EXPECT_EQ(std::string(manager->linkRelation(relation, "ZEL-PLIN", "ZEL-PIPE", owners, second).asChar()), "");
    ASSERT_NE(context.linkDependencyTable(), nullptr);
    EXPECT_EQ(context.linkDependencyTable()->count(), 1u);
    zel_ObjectManager::discardSessionTables();
    EXPECT_EQ(context.linkDependencyTable(), nullptr);
}

struct MarkerPoint : zel_XConnectionMarker {
    static constexpr auto point = &MarkerPoint::pConPnt;
};

TEST_F(ObjectManagerTest, AnObjectIsNotConnectedToItselfAtALocalPoint)
{
    manager->addConnectionType(zel_TokenString("ZEL-PUMP;ZEL-PUMP", ";"));
    zel_WorldObject* pump = world("ZEL-PUMP");
    zel_WorldObject* other = world("ZEL-PUMP");
    auto marker = [&](const char* pointType) {
        m_dom->set_default_db("plant.def");
        auto* point = new (PClassObject<zel_ConnectionPoint>::Pointer()) zel_ConnectionPoint();
        point->setType(pointType);
        auto* made = new (PClassObject<zel_XConnectionMarker>::Pointer()) zel_XConnectionMarker();
        made->*MarkerPoint::point = point;
        return made;
    };
    zel_XConnectionMarker* local = marker("VCS-CPLC");
    zel_XConnectionMarker* plain = marker("VCS-CPNT");
    EXPECT_FALSE(manager->mayConnect(pump, pump, local, nullptr));
    EXPECT_FALSE(manager->mayConnect(pump, pump, plain, local));
    EXPECT_TRUE(manager->mayConnect(pump, pump, plain, nullptr));
    EXPECT_TRUE(manager->mayConnect(pump, other, local, nullptr));
}

TEST(DependencyTable, LooksUpPairsInBothHalvesOfAKeyRun)
{
    ow_DependencyTable table;
    EXPECT_EQ(table.lookup("A", "B"), 0);
    table.insert(zel_String("B"), zel_String("A"), 1);
    table.insert(zel_String("A"), zel_String("B"), 8);
    table.insert(zel_String("A"), zel_String("C"), 4);
    table.insertAll(zel_String("C"), zel_TokenString("X,Y,Z", ","), 32);
    EXPECT_EQ(table.lookup("A", "B"), 8);
    EXPECT_EQ(table.lookup("A", "C"), 4);
    EXPECT_EQ(table.lookup("A", "D"), 0);
    EXPECT_EQ(table.lookup("B", "A"), 1);
    EXPECT_EQ(table.lookup("C", "Y"), 32);
    EXPECT_EQ(table.lookup("C", "z"), 0);
    const std::pair<const char*, int> words[] = {{"PROJECT", 1},  {"DOCUMENT", 2},   {"COMPOSITE", 4}, {"STRUCTURE", 8},
                                                 {"GRAPHIC", 16}, {"CONNECTED", 32}, {"CON_OUT", 64},  {"CON_IN", 128},
                                                 {"", 8},         {"structure", 0},  {"OTHER", 0}};
    for (const auto& [word, bit] : words)
        EXPECT_EQ(ow_DependencyTable::linkKindOf(word), bit) << word;
}

// --- libraries and use counts ---------------------------------------------------------------------------------------

TEST_F(ObjectManagerTest, LibrariesAreListedOnceAndRenamedByLevel)
{
    vc_ObjectCollection<vc_String> libraries;
    manager->librariesOfType("ZEL-PUMP", libraries);
    ASSERT_EQ(libraries.count(), 1u);
    EXPECT_EQ(narrow(*libraries.at(0)), "TEXT_TOPTEN");
    libraries.clearAndDestroy();

    zel_WorldObject* a = defaultObject("ZEL-PUMP", L"a", L"A");
    zel_WorldObject* ax = defaultObject("ZEL-PUMP", L"ax", L"A\\X");
    zel_WorldObject* ab = defaultObject("ZEL-PUMP", L"ab", L"AB");
    zel_WorldObject* abx = defaultObject("ZEL-PUMP", L"abx", L"AB\\X");
    defaultObject("ZEL-PUMP", L"standard", L"");
    defaultObject("ZEL-PUMP", L"again", L"A");
    zel_WorldObject* valve = defaultObject("ZEL-VALV", L"v", L"A");
    manager->librariesOfType("ZEL-PUMP", libraries);
    std::vector<std::string> names;
    for (std::uint32_t i = 0; i < libraries.count(); ++i)
        names.push_back(narrow(*libraries.at(i)));
    libraries.clearAndDestroy();
    EXPECT_EQ(names, (std::vector<std::string>{"TEXT_TOPTEN", "A", "A\\X", "AB", "AB\\X",
                                               narrow(zel_LangInterface::langStr(vc_String(L"defaultbib")))}));
    // The library listed for the objects without one holds them.
    vc_Collection<zel_WorldObject> standard;
    manager->defaultObjectsOfLibrary("ZEL-PUMP", zel_LangInterface::langStr(vc_String(L"defaultbib")), standard,
                                     nullptr);
    ASSERT_EQ(standard.count(), 1u);
    EXPECT_EQ(narrow(standard.at(0)->name()), "standard");

    manager->renameLibrary(vc_String(L"B"), vc_String(L"A"), "ZEL-PUMP");
    EXPECT_EQ(get(a, L"DEFAULTOBJBIB"), "B");
    EXPECT_EQ(get(ax, L"DEFAULTOBJBIB"), "B\\X");
    EXPECT_EQ(get(ab, L"DEFAULTOBJBIB"), "AB");
    EXPECT_EQ(get(abx, L"DEFAULTOBJBIB"), "AB\\X");
    EXPECT_EQ(get(valve, L"DEFAULTOBJBIB"), "A");

    vc_Collection<zel_WorldObject> sorted;
    defaultObject("ZEL-PUMP", L"Zeta", L"S");
    defaultObject("ZEL-PUMP", L"alpha", L"S");
    defaultObject("ZEL-PUMP", L"Beta", L"S");
    manager->defaultObjectsOfLibrary("ZEL-PUMP", vc_String(L"S"), sorted, nullptr);
    ASSERT_EQ(sorted.count(), 3u);
    EXPECT_EQ(narrow(sorted.at(0)->name()), "alpha");
    EXPECT_EQ(narrow(sorted.at(2)->name()), "Zeta");
}

TEST_F(ObjectManagerTest, TheTopListHoldsTheTwelveMostUsed)
{
    std::vector<zel_WorldObject*> objects;
    for (int i = 1; i <= 13; ++i)
        objects.push_back(defaultObject("ZEL-PUMP", (L"p" + std::to_wstring(i)).c_str(), L"L", i));
    defaultObject("ZEL-PUMP", L"unused", L"L", 0);
    vc_Collection<zel_WorldObject> top;
    manager->defaultObjectsOfLibrary("ZEL-PUMP", vc_String(L"TEXT_TOPTEN"), top, nullptr);
    ASSERT_EQ(top.count(), 12u);
    EXPECT_EQ(top.at(0), objects[12]);
    EXPECT_EQ(top.at(11), objects[1]);

    // Single-user mode: a use of a default object is stored at once.
    manager->countUse(objects[0]);
    manager->countUse(objects[0]);
    EXPECT_EQ(zel_ObjectManager::useCountOf(objects[0]), 3);
    EXPECT_EQ(zel_ObjectManager::pendingCount(), 0);
    manager->resetUseCounts("ZEL-PUMP");
    EXPECT_EQ(zel_ObjectManager::useCountOf(objects[12]), 0);
}

// The top list places each default object by the use-count search, before
// the entry of its count that the search meets: of several objects used
// equally often, the order is the search's, not the order they were met in.
TEST_F(ObjectManagerTest, TheTopListPlacesEqualCountsWhereTheUseCountSearchMeetsThem)
{
    const struct {
        const wchar_t* name;
        int count;
    } objects[] = {{L"A", 1}, {L"B", 2}, {L"C", 1}, {L"D", 1}, {L"E", 1}, {L"F", 3}};
    for (const auto& o : objects)
        defaultObject("ZEL-PUMP", o.name, L"L", o.count);
    vc_Collection<zel_WorldObject> top;
    manager->defaultObjectsOfLibrary("ZEL-PUMP", vc_String(L"TEXT_TOPTEN"), top, nullptr);
    std::vector<std::string> names;
    for (std::uint32_t i = 0; i < top.count(); ++i)
        names.push_back(narrow(top.at(i)->name()));
    EXPECT_EQ(names, (std::vector<std::string>{"F", "B", "A", "D", "E", "C"}));
}

class MultiUserCountTest : public ObjectManagerTest {
protected:
    void SetUp() override
    {
        multiUserMode = true;
        ObjectManagerTest::SetUp();
    }
};

TEST_F(MultiUserCountTest, UsesWaitInTheTableUntilFlushedOrFull)
{
    ASSERT_EQ(vc_Environment::multiUser(), vc_MultiUser);
    zel_WorldObject* seldom = defaultObject("ZEL-PUMP", L"seldom", L"L", 2);
    zel_WorldObject* often = defaultObject("ZEL-PUMP", L"often", L"L", 1);
    manager->countUse(often);
    manager->countUse(often);
    EXPECT_EQ(zel_ObjectManager::useCountOf(often), 1);
    vc_Collection<zel_WorldObject> top;
    manager->defaultObjectsOfLibrary("ZEL-PUMP", vc_String(L"TEXT_TOPTEN"), top, nullptr);
    ASSERT_EQ(top.count(), 2u);
    EXPECT_EQ(top.at(0), often);
    EXPECT_EQ(top.at(1), seldom);

    // The commit writes the pending uses.
    db->commit();
    EXPECT_EQ(zel_ObjectManager::pendingCount(), 0);
    EXPECT_EQ(zel_ObjectManager::useCountOf(often), 3);

    // 255 distinct objects fill the table; the next one flushes it and is stored at once.
    std::vector<zel_WorldObject*> many;
    for (int i = 0; i < 256; ++i)
        many.push_back(defaultObject("ZEL-VALV", (L"v" + std::to_wstring(i)).c_str(), L"L", 0));
    for (int i = 0; i < 255; ++i)
        manager->countUse(many[std::size_t(i)]);
    EXPECT_EQ(zel_ObjectManager::pendingCount(), 255);
    manager->countUse(many[255]);
    EXPECT_EQ(zel_ObjectManager::pendingCount(), 0);
    EXPECT_EQ(zel_ObjectManager::useCountOf(many[255]), 1);
    EXPECT_EQ(zel_ObjectManager::useCountOf(many[0]), 1);
}

TEST_F(ObjectManagerTest, FilesOfDefaultObjectsStayInTheLibraryFolder)
{
    const std::string folder = dir.file("bib");
    std::filesystem::create_directories(folder + "/USER");
    writeBytes(folder + "/pump.dwg", "x");
    writeBytes(dir.file("outside.dwg"), "keep");

    struct Case {
        const wchar_t* file;
        bool anyCase;
        std::string path;
    };
    const Case cases[] = {
        {L"", false, ""},
        {L"pump.dwg", false, folder + "/pump.dwg"},
        // The user library keeps the case of its folder and of the name.
        {L"USERpump.dwg", false, folder + "/USER/USERpump.dwg"},
        // "USER" with its letter case marks a user file; the test of the
        // file an object was read from takes any case.
        {L"user.dwg", false, folder + "/user.dwg"},
        {L"user.dwg", true, folder + "/USER/user.dwg"},
        {L"../outside.dwg", true, ""},
        {L"sub/../../outside.dwg", false, ""},
        {L"..\\outside.dwg", false, ""},
        {L"/etc/passwd", true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(vc_String(c.file).copyAsUTF8() + (c.anyCase ? " (any case)" : ""));
        zel_WorldObject* object = world("ZEL-PUMP", L"p");
        set(object, L"P_defaultFileName", c.file);
        EXPECT_EQ(narrow(manager->defaultObjectFilePath(object, c.anyCase)), c.path);
    }

    zel_WorldObject* inside = defaultObject("ZEL-PUMP", L"inside", L"Gone");
    set(inside, L"P_defaultFileName", L"pump.dwg");
    zel_WorldObject* escaping = defaultObject("ZEL-PUMP", L"escaping", L"Gone");
    set(escaping, L"P_defaultFileName", L"../outside.dwg");
    zel_WorldObject* other = defaultObject("ZEL-PUMP", L"other", L"Kept");
    manager->deleteLibraryObjects(vc_String(L"Gone"), "ZEL-PUMP", true);
    EXPECT_EQ(manager->defaultObjectCount(), 1);
    EXPECT_EQ(manager->defaultObjectAt(0), other);
    EXPECT_FALSE(std::filesystem::exists(folder + "/pump.dwg"));
    EXPECT_EQ(readBytes(dir.file("outside.dwg")), "keep");
}

TEST_F(ObjectManagerTest, PlaceableDefinitionsFollowDisciplineGraphicsAndHiding)
{
    struct Definition {
        const char* type;
        const wchar_t* discipline;   // null: no "P_discipline"
        const wchar_t* disciplines;  // "GEWERK"
        const wchar_t* noGraphic;    // null: no "P_nographic"
        bool placeable;              // for discipline 4
    };
    const Definition definitions[] = {
        {"ZEL-PUMP", L"4", L"4", nullptr, true},   {"ZEL-VALV", L"0", L"1", L"0", true},
        {"ZEL-MOTR", L"2", L"2", nullptr, false},  {"ZEL-SENS", nullptr, L"8", nullptr, false},
        {"ZEL-NOGR", L"4", L"0", L"1", false},     {"ZEL-HIDE", L"4", L"0", nullptr, false},
        {"ZEL-PIPE", L"4", L"16", nullptr, false},
    };
    manager->addHiddenType("ZEL-HIDE");
    for (const Definition& d : definitions) {
        zel_WorldObject* object = world(d.type);
        if (d.discipline)
            set(object, L"P_discipline", d.discipline);
        set(object, L"GEWERK", d.disciplines);
        if (d.noGraphic)
            set(object, L"P_nographic", d.noGraphic);
        manager->addDefinitionObject(object);
    }
    vc_Collection<zel_WorldObject> placeable;
    manager->placeableDefinitionObjects(4, placeable);
    std::vector<std::string> types;
    for (std::uint32_t i = 0; i < placeable.count(); ++i)
        types.push_back(placeable.at(i)->type().asChar());
    std::vector<std::string> expected;
    for (const Definition& d : definitions)
        if (d.placeable)
            expected.push_back(d.type);
    EXPECT_EQ(types, expected);
    EXPECT_EQ(manager->disciplinesOfDefinitions(), 4 | 1 | 2 | 8 | 16);
}

TEST_F(ObjectManagerTest, DefinitionTypesOfADisciplineAreThoseSharingABitWithTheMask)
{
    struct Definition {
        const char* type;
        const wchar_t* disciplines;  // "GEWERK"; null: none
    };
    const Definition definitions[] = {
        {"ZEL-PUMP", L"4"}, {"ZEL-VALV", L"5"}, {"ZEL-MOTR", L"2"}, {"ZEL-SENS", nullptr}, {"ZEL-PIPE", L"20"},
    };
    for (const Definition& d : definitions) {
        zel_WorldObject* object = world(d.type);
        if (d.disciplines)
            set(object, L"GEWERK", d.disciplines);
        manager->addDefinitionObject(object);
    }
    ASSERT_TRUE(
        vc_Environment::setFavoritTypes(vc_TokenString(vc_String(L"ZEL-PIPE,ZEL-MOTR,ZEL-VALV"), vc_String(L","))));

    struct Case {
        int mask;
        bool favouritesOnly;
        std::vector<std::string> types;
    };
    const Case cases[] = {
        {4, false, {"ZEL-PUMP", "ZEL-VALV", "ZEL-PIPE"}},
        {4, true, {"ZEL-VALV", "ZEL-PIPE"}},
        {1 | 2, false, {"ZEL-VALV", "ZEL-MOTR"}},
        {511, false, {"ZEL-PUMP", "ZEL-VALV", "ZEL-MOTR", "ZEL-PIPE"}},  // never one without "GEWERK"
        {8, false, {}},
        {0, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.mask) + (c.favouritesOnly ? " favourites" : ""));
        vc_Collection<zel_String> found;
        found.append(new zel_String("KEPT"));
        EXPECT_EQ(manager->definitionTypesOfDiscipline(c.mask, found, c.favouritesOnly), 5);
        std::vector<std::string> types;
        for (std::uint32_t i = 0; i < found.count(); ++i)
            types.push_back(found.at(i)->asChar());
        found.clearAndDestroy();
        ASSERT_FALSE(types.empty());
        EXPECT_EQ(types.front(), "KEPT") << "appended, the list is not emptied";
        types.erase(types.begin());
        EXPECT_EQ(types, c.types);
    }
}

TEST_F(ObjectManagerTest, DefaultObjectsFromDefinitionsAreMadeOnce)
{
    zel_WorldObject* pump = world("ZEL-PUMP");
    zel_WorldObject* valve = world("ZEL-VALV");
    manager->addDefinitionObject(pump);
    manager->addDefinitionObject(valve);
    defaultObject("ZEL-VALV", L"valve", L"Mine");
    manager->createDefaultObjectsFromDefinitions();
    ASSERT_EQ(manager->defaultObjectCount(), 2);
    zel_WorldObject* made = manager->defaultObjectOfType("ZEL-PUMP");
    ASSERT_NE(made, nullptr);
    EXPECT_NE(made, pump);
    EXPECT_EQ(get(made, L"DEFAULTOBJBIB"), "Standard");
    EXPECT_EQ(get(made, L"P_defaultFileName"), "dummy.def");
    EXPECT_EQ(made->objectState(), 0);
    manager->createDefaultObjectsFromDefinitions();
    EXPECT_EQ(manager->defaultObjectCount(), 2);

    zel_WorldObject* inLibrary = manager->createDefaultObjectInLibrary(vc_String(L"Pumps"), "ZEL-PUMP", nullptr);
    ASSERT_NE(inLibrary, nullptr);
    EXPECT_EQ(get(inLibrary, L"DEFAULTOBJBIB"), "Pumps");
    EXPECT_EQ(manager->defaultObjectCount(), 3);
    EXPECT_EQ(manager->createDefaultObjectInLibrary(vc_String(L"Pumps"), "ZEL-NONE", nullptr), nullptr);
}

// A default object made in a library from a template is made with the
// template's parts and the objects filed under it, and without its file;
// the template keeps its own.
TEST_F(ObjectManagerTest, ADefaultObjectMadeInALibraryTakesItsTemplatesPartsAlong)
{
    zel_WorldObject* assembly = defaultObject("ZEL-ASSY", L"Assembly", L"Units");
    set(assembly, L"P_defaultFileName", L"assembly.dwg");
    zel_WorldObject* part = world("ZEL-PART");
    ASSERT_EQ(assembly->addSubObject(part, ow_LinkKind::COMPOSITE), 1);
    zel_WorldObject* filed = world("ZEL-PUMP");
    ASSERT_EQ(assembly->addSubObject(filed, ow_LinkKind::STRUCTURE), 1);
    const auto below = [](zel_WorldObject* object, int kind) {
        vc_Collection<zel_PropertyObject> found;
        zel_TypeNumberList none;
        object->collectSubObjects(found, kind, none, none);
        std::vector<zel_PropertyObject*> result;
        for (std::uint32_t i = 0; i < found.count(); ++i)
            result.push_back(found.at(i));
        return result;
    };
    const auto partsOf = [&](zel_WorldObject* object) { return below(object, ow_LinkKind::COMPOSITE); };

    zel_WorldObject* made = manager->createDefaultObjectInLibrary(vc_String(L"Units\\Special"), "ZEL-ASSY", assembly);
    ASSERT_NE(made, nullptr);
    EXPECT_NE(made, assembly);
    EXPECT_EQ(get(made, L"DEFAULTOBJBIB"), "Units\\Special");
    EXPECT_EQ(get(made, L"P_defaultFileName"), "");
    EXPECT_EQ(made->objectState(), 0);
    const std::vector<zel_PropertyObject*> parts = partsOf(made);
    ASSERT_EQ(parts.size(), 1u);
    EXPECT_NE(parts[0], part);
    EXPECT_EQ(std::string(parts[0]->type().asChar()), "ZEL-PART");
    EXPECT_EQ(partsOf(assembly), std::vector<zel_PropertyObject*>{part});
    const std::vector<zel_PropertyObject*> filedCopies = below(made, ow_LinkKind::STRUCTURE);
    ASSERT_EQ(filedCopies.size(), 1u);
    EXPECT_NE(filedCopies[0], filed);
    EXPECT_EQ(std::string(filedCopies[0]->type().asChar()), "ZEL-PUMP");
    EXPECT_EQ(below(assembly, ow_LinkKind::STRUCTURE), std::vector<zel_PropertyObject*>{filed});
    EXPECT_EQ(get(assembly, L"P_defaultFileName"), "assembly.dwg");
    vc_Collection<zel_WorldObject> inLibrary;
    manager->defaultObjectsOfLibrary("ZEL-ASSY", vc_String(L"Units\\Special"), inLibrary, nullptr);
    ASSERT_EQ(inLibrary.count(), 1u);
    EXPECT_EQ(inLibrary.at(0), made);
}

}  // namespace
