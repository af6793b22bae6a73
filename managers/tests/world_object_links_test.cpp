// Structure and composite links of plant objects under the plant's rules: the preconditions, the refusal of
// cycles, links already made, the object manager's relation rules ("1:n", "1:1", ancestor rules),
// connection sets that hand on their members, parts that follow their composite object into its structure,
// users that follow into the user manager, contacts, the move into the major's project, and no link at all
// while another session holds one of the objects.

#include "console_catcher.h"
#include "users_test_support.h"

#include "ObjectPairMap.h"
#include "PClass.h"
#include "PLink.h"
#include "forked_child.h"
#include "ow_Document.h"
#include "ow_GlobalContext.h"
#include "ow_KernelState.h"
#include "schema_fixture.h"
#include "vc_Collection.h"
#include "zel_ErrorManager.h"
#include "zel_ObjectManager.h"
#include "zel_Project.h"
#include "zel_TokenString.h"
#include "zel_WorldObject.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace userstest;

namespace {

constexpr int S = ow_LinkKind::STRUCTURE;
constexpr int C = ow_LinkKind::COMPOSITE;

using managerstest::ConsoleCatcher;

class WorldObjectLinksTest : public UsersDbTest {
protected:
    void SetUp() override
    {
        UsersDbTest::SetUp();
        objects = new (PClassObject<zel_ObjectManager>::Pointer()) zel_ObjectManager;
        ow_GlobalContext::instance().setObjectManager(objects);
        // The session's rule tables are built from the definitions on first
        // use: none may be left from another test.
        zel_ObjectManager::discardSessionTables();
        ow_GlobalContext::instance().setErrorManager(&console);
    }
    void TearDown() override
    {
        ow_GlobalContext::instance().setErrorManager(nullptr);
        ow_GlobalContext::instance().setObjectManager(nullptr);
        zel_ObjectManager::discardSessionTables();
        ow_KernelState::instance().setCopyingLinks(false);
        ow_KernelState::instance().setQuietAdd(false);
        UsersDbTest::TearDown();
    }

    // A link definition: owners (","), member, relation text, link kind keyword, ancestor rule (":").
    void rule(const char* definition)
    {
        objects->addLinkType(zel_TokenString(definition, ";"));
        zel_ObjectManager::discardSessionTables();
    }
    // Plants and areas are structure objects, the rest components.
    zel_WorldObject* make(const char* type)
    {
        zel_WorldObject* object = world(type, L"o");
        if (std::string(type) == "ZEL-PLNT" || std::string(type) == "ZEL-AREA")
            object->setKindCode(1);
        return object;
    }

    static std::vector<zel_PropertyObject*> subs(zel_PropertyObject* o, int kind)
    {
        vc_Collection<zel_PropertyObject> found;
        o->collectSubObjects(found, kind, zel_TypeNumberList(), zel_TypeNumberList());
        std::vector<zel_PropertyObject*> list;
        for (std::uint32_t i = 0; i < found.count(); ++i)
            list.push_back(found.at(i));
        return list;
    }
    static std::vector<zel_PropertyObject*> majors(zel_PropertyObject* o, int kind)
    {
        vc_Collection<zel_PropertyObject> found;
        o->collectMajorObjects(found, kind, zel_TypeNumberList(), zel_TypeNumberList());
        std::vector<zel_PropertyObject*> list;
        for (std::uint32_t i = 0; i < found.count(); ++i)
            list.push_back(found.at(i));
        return list;
    }
    using List = std::vector<zel_PropertyObject*>;

    zel_ObjectManager* objects = nullptr;
    ConsoleCatcher console;
};

TEST_F(WorldObjectLinksTest, NullSelfAndRepeatedAddsAreRefused)
{
    zel_WorldObject* a = make("ZEL-AREA");
    zel_WorldObject* b = make("ZEL-PUMP");
    EXPECT_EQ(a->addSubObject(nullptr, S), 0);
    EXPECT_EQ(a->addSubObject(a, S), 0);
    EXPECT_EQ(a->addSubObject(a, C), 0);
    EXPECT_TRUE(subs(a, S | C).empty());

    for (int kind : {S, C}) {
        SCOPED_TRACE(kind);
        zel_WorldObject* sub = make("ZEL-PUMP");
        EXPECT_EQ(a->addSubObject(sub, kind), 1);
        EXPECT_EQ(a->addSubObject(sub, kind), 0);  // already there
        EXPECT_EQ(majors(sub, kind), List{a});
    }
    // A part moves from its previous composite object.
    zel_WorldObject* other = make("ZEL-AREA");
    EXPECT_EQ(a->addSubObject(b, C), 1);
    EXPECT_EQ(other->addSubObject(b, C), 1);
    EXPECT_EQ(majors(b, C), List{other});
    EXPECT_EQ(subs(a, C).size(), 1u);  // the part of the loop above only
}

TEST_F(WorldObjectLinksTest, CyclesAreRefusedWithAMessageUnlessQuiet)
{
    zel_WorldObject* top = make("ZEL-PLNT");
    zel_WorldObject* mid = make("ZEL-AREA");
    zel_WorldObject* low = make("ZEL-PUMP");
    zel_WorldObject* part = make("ZEL-VALV");
    ASSERT_EQ(top->addSubObject(mid, S), 1);
    ASSERT_EQ(mid->addSubObject(low, S), 1);
    ASSERT_EQ(low->addSubObject(part, C), 1);

    struct Case {
        zel_WorldObject* major;
        zel_WorldObject* sub;
        int kind;
        bool quiet;
    };
    for (const Case& c :
         {Case{low, top, S, false}, Case{low, mid, C, false}, Case{part, top, S, true}, Case{part, low, S, false}}) {
        console.messages.clear();
        ow_KernelState::instance().setQuietAdd(c.quiet);
        EXPECT_EQ(c.major->addSubObject(c.sub, c.kind), 0);
        EXPECT_EQ(console.messages.size(), c.quiet ? 0u : 1u);
        EXPECT_TRUE(subs(c.major, S).empty());
    }
    ow_KernelState::instance().setQuietAdd(false);
    // Connection links may run against the tree.
    EXPECT_EQ(low->addSubObject(top, ow_LinkKind::CONNECTED), 1);
}

TEST_F(WorldObjectLinksTest, OneMajorRuleDetachesFromTheOtherListedMajorsUnlessLinksAreCopied)
{
    rule("ZEL-PLNT,ZEL-AREA;ZEL-PUMP;1:n;STRUCTURE;");
    zel_WorldObject* plant = make("ZEL-PLNT");
    zel_WorldObject* area = make("ZEL-AREA");
    zel_WorldObject* tank = make("ZEL-TANK");  // not listed: keeps the pump
    zel_WorldObject* pump = make("ZEL-PUMP");
    ASSERT_EQ(plant->addSubObject(pump, S), 1);
    ASSERT_EQ(tank->addSubObject(pump, S), 1);
    EXPECT_EQ(area->addSubObject(pump, S), 1);
    EXPECT_EQ(majors(pump, S), (List{tank, area}));
    EXPECT_TRUE(subs(plant, S).empty());

    ow_KernelState::instance().setCopyingLinks(true);
    EXPECT_EQ(plant->addSubObject(pump, S), 1);
    EXPECT_EQ(majors(pump, S), (List{tank, area, plant}));
}

TEST_F(WorldObjectLinksTest, OneToOneRuleKeepsOnlyTheNewSubOfThatType)
{
    rule("ZEL-TANK;ZEL-PUMP;1:1;STRUCTURE;");
    zel_WorldObject* tank = make("ZEL-TANK");
    zel_WorldObject* first = make("ZEL-PUMP");
    zel_WorldObject* second = make("ZEL-PUMP");
    zel_WorldObject* valve = make("ZEL-VALV");
    ASSERT_EQ(tank->addSubObject(first, S), 1);
    ASSERT_EQ(tank->addSubObject(valve, S), 1);
    EXPECT_EQ(tank->addSubObject(second, S), 1);
    EXPECT_EQ(subs(tank, S), (List{valve, second}));
    EXPECT_TRUE(majors(first, S).empty());
}

TEST_F(WorldObjectLinksTest, AncestorRuleLeavesOneAncestorOfTheKind)
{
    // A pump may hang under one plant only; of its direct majors, an area gives way.
    rule("ZEL-AREA,ZEL-TANK;ZEL-PUMP;;STRUCTURE;ZEL-PLNT:ZEL-AREA");
    zel_WorldObject* plant1 = make("ZEL-PLNT");
    zel_WorldObject* plant2 = make("ZEL-PLNT");
    zel_WorldObject* area1 = make("ZEL-AREA");
    zel_WorldObject* tank2 = make("ZEL-TANK");
    zel_WorldObject* pump = make("ZEL-PUMP");
    ASSERT_EQ(plant1->addSubObject(area1, S), 1);
    ASSERT_EQ(plant2->addSubObject(tank2, S), 1);
    ASSERT_EQ(area1->addSubObject(pump, S), 1);
    EXPECT_EQ(tank2->addSubObject(pump, S), 1);
    EXPECT_EQ(majors(pump, S), List{tank2});
}

TEST_F(WorldObjectLinksTest, ConnectionSetsHandOnTheirMembersExceptUnderDrawingsAndSetGroups)
{
    rule("ZEL-AREA;ZEL-PUMP;;STRUCTURE;");
    zel_WorldObject* set = make("ZEL-CSET");
    zel_WorldObject* pump = make("ZEL-PUMP");
    zel_WorldObject* valve = make("ZEL-VALV");  // no rule: not assigned
    ASSERT_EQ(set->addSubObject(pump, S), 1);
    ASSERT_EQ(set->addSubObject(valve, S), 1);

    zel_WorldObject* area = make("ZEL-AREA");
    EXPECT_EQ(area->addSubObject(set, S), 1);
    EXPECT_EQ(subs(area, S), List{pump});

    for (const char* holder : {"CadDrawing", "VCE-CSGP"}) {
        zel_WorldObject* o = make(holder);
        EXPECT_EQ(o->addSubObject(set, S), 1);
        EXPECT_EQ(subs(o, S), List{set}) << holder;
    }
}

TEST_F(WorldObjectLinksTest, PartsFollowTheirCompositeIntoItsStructureAndBack)
{
    rule("ZEL-AREA;ZEL-VALV;;STRUCTURE;");
    rule("VCS-CPOS;ZEL-VALV;;STRUCTURE;");
    rule("ZEL-AREA;ZEL-PUMP;;STRUCTURE;");
    zel_WorldObject* area = make("ZEL-AREA");
    zel_WorldObject* position = make("VCS-CPOS");
    zel_WorldObject* pump = make("ZEL-PUMP");
    ASSERT_EQ(area->addSubObject(pump, S), 1);
    ASSERT_EQ(position->addSubObject(pump, S), 1);
    zel_WorldObject* valve = make("ZEL-VALV");
    EXPECT_EQ(pump->addSubObject(valve, C), 1);
    EXPECT_EQ(majors(valve, S), List{area});

    // A pump filed under the area later brings its parts along.
    zel_WorldObject* area2 = make("ZEL-AREA");
    EXPECT_EQ(area2->addSubObject(pump, S), 1);
    EXPECT_EQ(majors(valve, S), (List{area, area2}));
}

// Where the rules make a part a part of the structure owner too, the part
// is not taken away from the object it was added to (a part has one
// composite owner); filing the owner elsewhere leaves its parts with it.
TEST_F(WorldObjectLinksTest, APartStaysWithItsCompositeWhenItsStructureOwnerMayHoldItAsAPart)
{
    rule("ZEL-AREA;ZEL-VALV;;COMPOSITE;");
    rule("ZEL-AREA;ZEL-PUMP;;STRUCTURE;");
    rule("ZEL-PUMP;ZEL-VALV;;COMPOSITE;");
    zel_WorldObject* area = make("ZEL-AREA");
    zel_WorldObject* pump = make("ZEL-PUMP");
    ASSERT_EQ(area->addSubObject(pump, S), 1);
    zel_WorldObject* valve = make("ZEL-VALV");
    EXPECT_EQ(pump->addSubObject(valve, C), 1);
    EXPECT_EQ(majors(valve, C), List{pump}) << "still the pump's part";
    EXPECT_EQ(subs(area, C), List{});

    zel_WorldObject* area2 = make("ZEL-AREA");
    EXPECT_EQ(area2->addSubObject(pump, S), 1);
    EXPECT_EQ(majors(valve, C), List{pump});
}

TEST_F(WorldObjectLinksTest, AUserFollowsIntoTheUserManagerOfItsGroup)
{
    zel_WorldObject* group = make("VCS-UGRP");
    hold(userManager, group);
    ASSERT_EQ(userManager->type(), zel_String("VCS-UMGR"));
    zel_WorldObject* newcomer = make("VCS-USER");
    EXPECT_EQ(group->addSubObject(newcomer, S), 1);
    EXPECT_EQ(majors(newcomer, S), (List{group, userManager}));
}

TEST_F(WorldObjectLinksTest, ContactsNeedAFittingFreeContact)
{
    struct Case {
        const wchar_t* all;   // null: no such property
        const wchar_t* free;  // null: no such property
        const wchar_t* connectionA;
        bool accepted;
        const char* takenA;
    } cases[] = {
        {nullptr, L"", L"1", true, "1"},           {L"", L"", L"1", true, "1"},
        {L"K1", nullptr, L"1", true, "1"},         {L"K1", L"", L"1", false, "1"},
        {L"K1", L"K2,3:K1,5:", L"1", true, "5"},   {L"K1", L"K1,1:K1,5:", L"1", true, "1"},
        {L"K1", L"K1,5,6:K1,7", L"1", false, "1"},  // wrong word count; the last entry never counts
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.takenA);
        zel_WorldObject* device = make("ZEL-DEVI");
        if (c.all)
            set(device, "ALL_CONTACTS", c.all);
        if (c.free)
            set(device, "FREE_CONTACTS", c.free);
        zel_WorldObject* contact = world("ZEL-CONT", L"K1");
        set(contact, "CONNECTION_A", c.connectionA);
        EXPECT_EQ(device->acceptsContact(contact), c.accepted);
        EXPECT_EQ(value(contact, L"CONNECTION_A"), c.takenA);
        EXPECT_EQ(device->addSubObject(contact, S), c.accepted ? 1 : 0);
    }
}

TEST_F(WorldObjectLinksTest, DeviceContactsAreRefusedWhenTheDeviceListsThem)
{
    // The contacts are the exchange object's own "DEVICE_CONTACTS"; the
    // device's value of that name does not count.
    zel_WorldObject* device = make("ZEL-DEVI");
    set(device, "ALL_CONTACTS", L"K1:K2");
    zel_WorldObject* listed = make("QBR-AUCS");
    set(listed, "DEVICE_CONTACTS", L"K3:K2:K9");
    EXPECT_EQ(device->addSubObject(listed, S), 0);
    zel_WorldObject* lastOnly = make("QBR-AUCS");
    set(lastOnly, "DEVICE_CONTACTS", L"K3:K1");  // the last word is not looked at
    EXPECT_EQ(device->addSubObject(lastOnly, S), 1);
    set(device, "DEVICE_CONTACTS", L"K3:K2:K9");
    EXPECT_EQ(device->addSubObject(make("QBR-AUCS"), S), 1);
}

TEST_F(WorldObjectLinksTest, TheSubMovesIntoTheMajorsProject)
{
    zel_Project* project = newProject();
    zel_WorldObject* area = make("ZEL-AREA");
    project->addWorldObject(area);
    ASSERT_EQ(area->project(), project);
    zel_WorldObject* pump = make("ZEL-PUMP");
    EXPECT_EQ(pump->project(), nullptr);
    EXPECT_EQ(area->addSubObject(pump, C), 1);
    EXPECT_EQ(pump->project(), project);
}

TEST_F(WorldObjectLinksTest, RemovingTakesTheLinkAwayAndAnUnlinkedSubIsNoError)
{
    zel_WorldObject* area = make("ZEL-AREA");
    zel_WorldObject* pump = make("ZEL-PUMP");
    ASSERT_EQ(area->addSubObject(pump, S), 1);
    ASSERT_EQ(pump->addSubObject(make("ZEL-VALV"), C), 1);
    EXPECT_EQ(area->removeSubObject(pump, S), 1);
    EXPECT_TRUE(majors(pump, S).empty());
    EXPECT_EQ(area->removeSubObject(pump, S), 1);
    EXPECT_EQ(area->removeSubObject(nullptr, S), 0);
    zel_PropertyObject* valve = subs(pump, C).at(0);
    EXPECT_EQ(pump->removeSubObject(valve, C), 1);
    EXPECT_TRUE(majors(valve, C).empty());
}

TEST_F(WorldObjectLinksTest, NothingIsLinkedWhileAnotherSessionHoldsTheSub)
{
    zel_WorldObject* area = make("ZEL-AREA");
    zel_WorldObject* pump = make("ZEL-PUMP");
    zel_WorldObject* linked = make("ZEL-VALV");
    ASSERT_EQ(area->addSubObject(linked, S), 1);
    const odb::Loid areaId = area->getloid();
    const odb::Loid pumpId = pump->getloid();
    const odb::Loid linkedId = linked->getloid();
    m_session->commit();
    m_session.reset();

    // The other session changes the pump and the valve, which write-locks them, and keeps them.
    testsupport::Child child([=](testsupport::Child& self) {
        VSession session("holder", "plant.sys", "VOSKARE", 0, 0, nullptr);
        session.set_default_lock(NOLOCK);
        for (odb::Loid id : {pumpId, linkedId}) {
            auto* held = PLink::fromLoid(id).as<zel_WorldObject>();
            if (!held || !held->prepareChange())
                ::_exit(3);
        }
        self.tell('L');
        ::sleep(30);
    });
    ASSERT_TRUE(child.started());
    ASSERT_TRUE(child.waitFor('L'));

    m_session = std::make_unique<VSession>("managers_tests", "plant.sys", "VOSKARE", 0, 0, nullptr);
    m_session->set_default_lock(NOLOCK);
    area = PLink::fromLoid(areaId).as<zel_WorldObject>();
    pump = PLink::fromLoid(pumpId).as<zel_WorldObject>();
    linked = PLink::fromLoid(linkedId).as<zel_WorldObject>();
    ASSERT_TRUE(area && pump && linked);
    // Give up at once instead of waiting for the holder.
    ow_KernelState::instance().countRefresh(true);
    const bool lockable = pump->prepareChange();
    const int structure = area->addSubObject(pump, S);
    const int composite = area->addSubObject(pump, C);
    const int removed = area->removeSubObject(linked, S);
    ow_KernelState::instance().countRefresh(false);
    ASSERT_FALSE(lockable);
    EXPECT_EQ(structure, 0);
    EXPECT_EQ(composite, 0);
    EXPECT_EQ(removed, 0);
    EXPECT_TRUE(subs(area, C).empty());
    EXPECT_EQ(subs(area, S), List{linked});
    EXPECT_TRUE(majors(pump, S | C).empty());
}

// The copy protocol: each selected object is copied without links, the pairs are recorded, and every copy's
// hook runs in pair order, pairs appended meanwhile included.
class CopiedLinksTest : public WorldObjectLinksTest {
protected:
    void copy(const std::vector<zel_WorldObject*>& selected)
    {
        for (zel_WorldObject* o : selected)
            map.add(o, o->copyPersistent(), false);
        for (std::uint32_t i = 0; i < map.count(); ++i)
            map.secondAt(i)->changeHook(map);
    }
    zel_WorldObject* copyOf(zel_WorldObject* o) { return static_cast<zel_WorldObject*>(map.secondOf(o)); }
    ObjectPairMap map;
};

TEST_F(CopiedLinksTest, AnOwnerCopiedAloneTakesCopiesOfItsPartsAndStandsBesideItsSource)
{
    zel_WorldObject* area = make("ZEL-AREA");
    zel_WorldObject* owner = make("ZEL-TANK");
    zel_WorldObject* part = make("ZEL-PUMP");
    zel_WorldObject* record = make("VCS-MODI");
    zel_WorldObject* filed = make("ZEL-VALV");
    zel_WorldObject* partFiled = make("ZEL-INST");
    ASSERT_EQ(area->addSubObject(owner, S), 1);
    ASSERT_EQ(owner->addSubObject(part, C), 1);
    ASSERT_EQ(owner->addSubObject(record, C), 1);
    ASSERT_EQ(owner->addSubObject(filed, S), 1);
    ASSERT_EQ(part->addSubObject(partFiled, S), 1);

    copy({owner});
    zel_WorldObject* ownerCopy = copyOf(owner);
    zel_WorldObject* partCopy = copyOf(part);
    ASSERT_NE(partCopy, nullptr);
    EXPECT_EQ(copyOf(record), nullptr);  // modification records stay behind
    EXPECT_EQ(copyOf(filed), nullptr);   // filed objects of a selected copy are not copied along
    EXPECT_EQ(subs(ownerCopy, C), List{partCopy});
    EXPECT_EQ(subs(ownerCopy, S), List{});
    // The dependent copy of the part brings what is filed under the part.
    zel_WorldObject* partFiledCopy = copyOf(partFiled);
    ASSERT_NE(partFiledCopy, nullptr);
    EXPECT_EQ(majors(partFiledCopy, S), List{partCopy});
    EXPECT_TRUE(map.flagOf(partCopy));
    // The copy stands beside its source under the uncopied area; the sources keep their links.
    EXPECT_EQ(subs(area, S), (List{owner, ownerCopy}));
    EXPECT_EQ(subs(owner, C), (List{part, record}));
}

TEST_F(CopiedLinksTest, CopiesOfPartnersAreLinkedToEachOther)
{
    zel_WorldObject* owner = make("ZEL-TANK");
    zel_WorldObject* part = make("ZEL-PUMP");
    zel_WorldObject* filed = make("ZEL-VALV");
    ASSERT_EQ(owner->addSubObject(part, C), 1);
    ASSERT_EQ(owner->addSubObject(filed, S), 1);
    copy({owner, part, filed});
    EXPECT_EQ(subs(copyOf(owner), C), List{copyOf(part)});
    EXPECT_EQ(subs(copyOf(owner), S), List{copyOf(filed)});
    EXPECT_EQ(subs(owner, C), List{part});
    EXPECT_EQ(map.count(), 3u);
}

TEST_F(CopiedLinksTest, APartCopiedAloneBecomesAFurtherPartOfTheSameOwnerUnlessReplaying)
{
    zel_WorldObject* owner = make("ZEL-TANK");
    zel_WorldObject* area = make("ZEL-AREA");
    zel_WorldObject* part = make("ZEL-PUMP");
    ASSERT_EQ(owner->addSubObject(part, C), 1);
    ASSERT_EQ(area->addSubObject(part, S), 1);
    copy({part});
    EXPECT_EQ(subs(owner, C), (List{part, copyOf(part)}));

    zel_WorldObject* other = make("ZEL-PUMP");
    ASSERT_EQ(area->addSubObject(other, S), 1);
    ow_KernelState::instance().setCheckMode(2);
    copy({other});
    ow_KernelState::instance().setCheckMode(0);
    EXPECT_TRUE(majors(copyOf(other), S).empty());
}

TEST_F(CopiedLinksTest, TheSkipModeDecidesWhichPartsStayBehind)
{
    zel_WorldObject* owner = make("ZEL-TANK");
    zel_WorldObject* made = make("ZEL-PUMP");
    zel_WorldObject* excluded = make("ZEL-VALV");
    zel_WorldObject* plain = make("ZEL-INST");
    for (zel_WorldObject* part : {made, excluded, plain})
        ASSERT_EQ(owner->addSubObject(part, C), 1);
    set(made, "MADE_BY", L"supplier");
    vc_SSPCollection<zel_PersistentObject> skipped;
    skipped.insert(excluded);

    struct Case {
        int mode;
        bool madeCopied;
        bool excludedCopied;
    } cases[] = {{0, true, true}, {1, false, false}, {2, true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        map.reset();
        map.setSkipSet(skipped);
        ow_KernelState::instance().setSkipMadeByMode(c.mode);
        copy({owner});
        ow_KernelState::instance().setSkipMadeByMode(0);
        EXPECT_EQ(copyOf(made) != nullptr, c.madeCopied);
        EXPECT_EQ(copyOf(excluded) != nullptr, c.excludedCopied);
        EXPECT_NE(copyOf(plain), nullptr);
    }
    // A selected part is copied whatever its mark.
    map.reset();
    map.setSkipSet(skipped);
    ow_KernelState::instance().setSkipMadeByMode(1);
    copy({owner, made});
    ow_KernelState::instance().setSkipMadeByMode(0);
    EXPECT_EQ(subs(copyOf(owner), C).size(), 2u);
    EXPECT_NE(copyOf(made), nullptr);
}

TEST_F(CopiedLinksTest, ADependentCopyOfADocumentTakesAFreeFileName)
{
    zel_Project* project = newProject();
    zel_WorldObject* owner = world("ZEL-TANK", L"T", "plant.prj");
    // The document lies in the project's database, as the copies will.
    m_dom->set_default_db("plant.prj");
    auto* document = new (PClassObject<ow_Document>::Pointer()) ow_Document;
    document->setType("ZEL-RDOC");
    project->addWorldObject(owner);
    project->addWorldObject(document);
    set(document, "DOC_HASNOFILE", L"1");
    document->setFileName(zel_UcString(L"C:\\plans\\plan.pdf"));
    ASSERT_EQ(std::wstring(document->getFileName().asWChar()), L"plan.pdf");
    ASSERT_EQ(owner->addSubObject(document, C), 1);

    copy({owner});
    m_dom->set_default_db("plant.sys");
    ASSERT_NE(copyOf(document), nullptr);
    ASSERT_TRUE(copyOf(document)->is_instance_of(PClassObject<ow_Document>::Pointer()));
    auto* copied = static_cast<ow_Document*>(static_cast<zel_PropertyObject*>(copyOf(document)));
    EXPECT_EQ(std::wstring(document->getFileName().asWChar()), L"plan.pdf");
    const std::wstring name = copied->getFileName().asWChar();
    EXPECT_NE(name, L"plan.pdf");
    EXPECT_EQ(name.substr(name.size() - 4), L".pdf");
    EXPECT_FALSE(project->isDocumentFileNameUsed(vc_String(name.c_str()), copied));
}

}  // namespace
