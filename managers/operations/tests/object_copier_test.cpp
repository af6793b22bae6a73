// Copying objects on real databases: objects with their sub objects and the
// links among the copies, excluded types, the copy options, closed sets with
// and without the sources' identity, copies in the definition database,
// check-out and check-in copies, and deleting copies again.

#include "users_test_support.h"

#include "PClass.h"
#include "QBRDatabaseMgr.h"
#include "ow_Database.h"
#include "ow_Document.h"
#include "ow_GlobalContext.h"
#include "ow_GlobalElements.h"
#include "ow_KernelState.h"
#include "ow_accessData.h"
#include "zel_ConnectionPoint.h"
#include "zel_ObjectCopier.h"
#include "zel_Project.h"
#include "zel_Property.h"
#include "zel_PropertyFormat.h"
#include "zel_WorldObject.h"

#include <set>
#include <string>
#include <vector>

namespace userstest {
namespace {

constexpr int kComposite = ow_LinkKind::COMPOSITE;
constexpr int kStructure = ow_LinkKind::STRUCTURE;

using List = std::vector<zel_PropertyObject*>;

class ObjectCopierTest : public UsersDbTest {
protected:
    bool alive(zel_PropertyObject* object) { return theDatabase().isValidObject(object, true); }
    void under(zel_PropertyObject* parent, zel_PropertyObject* child, int kind)
    {
        ASSERT_EQ(parent->addSubObject(child, kind), 1);
    }
    List subs(zel_PropertyObject* object, int kind)
    {
        vc_Collection<zel_PropertyObject> found;
        object->collectSubObjects(found, kind, zel_TypeNumberList(), zel_TypeNumberList());
        List result;
        for (std::uint32_t i = 0; i < found.count(); ++i)
            result.push_back(found.at(i));
        return result;
    }
    // The one sub object of the kind, or null.
    zel_PropertyObject* only(zel_PropertyObject* object, int kind)
    {
        const List found = subs(object, kind);
        return found.size() == 1 ? found.front() : nullptr;
    }
    std::string property(zel_PropertyObject* object, const wchar_t* name)
    {
        zel_Property* value = object->getProperty(zel_UcString(name));
        if (!value)
            return "<none>";
        const std::string text = vc_String(value->value().asWChar()).asChar();
        object->deleteProperty(value);
        return text;
    }
    static vc_Collection<zel_PropertyObject> listOf(std::initializer_list<zel_PropertyObject*> objects)
    {
        vc_Collection<zel_PropertyObject> list;
        for (zel_PropertyObject* o : objects)
            list.append(o);
        return list;
    }
    static vc_Collection<zel_PersistentObject> setOf(std::initializer_list<zel_PersistentObject*> objects)
    {
        vc_Collection<zel_PersistentObject> list;
        for (zel_PersistentObject* o : objects)
            list.append(o);
        return list;
    }
    const vc_String none{L""};
};

TEST_F(ObjectCopierTest, WithSubObjectsTheWholeTreeIsCopiedAndLinkedAmongTheCopies)
{
    zel_WorldObject* area = world("ZEL-AREA", L"area");
    zel_WorldObject* pump = world("ZEL-PUMP", L"pump");
    zel_WorldObject* motor = world("ZEL-MOTO", L"motor");
    zel_WorldObject* valve = world("ZEL-VALV", L"valve");
    zel_WorldObject* terminal = world("ZEL-TERM", L"terminal");
    under(area, pump, kStructure);
    under(pump, motor, kComposite);
    under(pump, valve, kStructure);
    under(motor, terminal, kStructure);

    zel_ObjectCopier copier;
    vc_Collection<zel_WorldObject> result;
    copier.copyObjectsWithSubObjects(listOf({pump}), result, false, none);
    ASSERT_EQ(result.count(), 4u);
    zel_WorldObject* copy = result.at(0);
    EXPECT_EQ(std::string(copy->type().asChar()), "ZEL-PUMP");
    zel_PropertyObject* motorCopy = only(copy, kComposite);
    zel_PropertyObject* valveCopy = only(copy, kStructure);
    ASSERT_NE(motorCopy, nullptr);
    ASSERT_NE(valveCopy, nullptr);
    EXPECT_NE(motorCopy, motor);
    EXPECT_NE(valveCopy, valve);
    zel_PropertyObject* terminalCopy = only(motorCopy, kStructure);
    ASSERT_NE(terminalCopy, nullptr);
    EXPECT_NE(terminalCopy, terminal);
    // Every copy is in the result once; the sources keep their own links.
    std::set<zel_PropertyObject*> copies;
    for (std::uint32_t i = 0; i < result.count(); ++i)
        copies.insert(result.at(i));
    EXPECT_EQ(copies, (std::set<zel_PropertyObject*>{copy, motorCopy, valveCopy, terminalCopy}));
    EXPECT_EQ(subs(pump, kComposite), List{motor});
    EXPECT_EQ(subs(pump, kStructure), List{valve});
    EXPECT_EQ(subs(motor, kStructure), List{terminal});
    // The copy stands beside its source under the area that was not copied.
    EXPECT_EQ(subs(area, kStructure), (List{pump, copy}));

    // Without sub objects the object alone is copied; its parts come along as
    // the plant objects' own rule wants (copies of the parts), filed objects not.
    zel_WorldObject* single = copier.copyObject(pump, false, none);
    ASSERT_NE(single, nullptr);
    EXPECT_TRUE(subs(single, kStructure).empty());
}

TEST_F(ObjectCopierTest, CopiesKeepTheClassOfTheirSource)
{
    auto* document = new (PClassObject<ow_Document>::Pointer()) ow_Document();
    document->setType("ZEL-DOCU");
    set(document, "REVISION", L"A");
    document->setFileName(zel_UcString(L"sheet.pdf"));
    zel_WorldObject* pump = world("ZEL-PUMP", L"pump");
    under(pump, document, kStructure);
    zel_ObjectCopier copier;
    zel_WorldObject* copy = copier.copyObjectWithSubObjects(pump, false, vc_String(L"resetObjectRevision"));
    ASSERT_NE(copy, nullptr);
    zel_PropertyObject* documentCopy = only(copy, kStructure);
    ASSERT_NE(documentCopy, nullptr);
    EXPECT_NE(documentCopy, document);
    EXPECT_NE(dynamic_cast<ow_Document*>(documentCopy), nullptr);
    EXPECT_EQ(property(documentCopy, L"REVISION"), "A");
    // A document's copy carries its file name (a project makes it unique among its documents).
    EXPECT_NE(std::wstring(static_cast<ow_Document*>(documentCopy)->getFileName().asWChar()), L"");
    // A document is not changed by the object revision option.
    zel_WorldObject* alone = copier.copyObject(document, false, vc_String(L"resetObjectRevision"));
    ASSERT_NE(dynamic_cast<ow_Document*>(alone), nullptr);
    EXPECT_EQ(property(alone, L"REVISION"), "A");
    zel_WorldObject* cleared = copier.copyObject(document, false, vc_String(L"resetDocumentRevision"));
    EXPECT_EQ(property(cleared, L"REVISION"), "");
}

TEST_F(ObjectCopierTest, EachListedObjectIsCopiedOnItsOwn)
{
    zel_WorldObject* pump = world("ZEL-PUMP", L"pump");
    zel_WorldObject* valve = world("ZEL-VALV", L"valve");
    under(pump, valve, kStructure);
    zel_ObjectCopier copier;
    vc_Collection<zel_WorldObject> result;
    copier.copyObjectsWithSubObjects(listOf({pump, valve}), result, false, none);
    // The pump's run copies the valve too; the valve's own run copies it again.
    ASSERT_EQ(result.count(), 3u);
    EXPECT_EQ(std::string(result.at(2)->type().asChar()), "ZEL-VALV");
    EXPECT_TRUE(subs(result.at(0), kStructure) == List{result.at(1)});
}

// The copier leaves excluded sub objects out of its own list; what the owner's
// copy does with them is the owner's link rule: without a made-by skip mode a
// composite part goes along as a dependent copy, a structure sub stays behind.
TEST_F(ObjectCopierTest, ExcludedTypesAreLeftToTheirOwnersCopyRules)
{
    zel_WorldObject* pump = world("ZEL-PUMP", L"pump");
    zel_WorldObject* motor = world("ZEL-MOTO", L"motor");
    zel_WorldObject* seal = world("ZEL-SEAL", L"seal");
    zel_WorldObject* valve = world("ZEL-VALV", L"valve");
    under(pump, motor, kComposite);
    under(pump, seal, kComposite);
    under(pump, valve, kStructure);

    zel_ObjectCopier copier;
    copier = vc_TokenString(vc_String(L"ZEL-SEAL;ZEL-VALV"));
    vc_Collection<zel_WorldObject> result;
    copier.copyObjectsWithSubObjects(listOf({pump}), result, false, none);
    ASSERT_EQ(result.count(), 3u);
    zel_WorldObject* copy = result.at(0);
    std::vector<std::string> partTypes;
    for (zel_PropertyObject* part : subs(copy, kComposite))
        partTypes.push_back(part->type().asChar());
    EXPECT_EQ(partTypes, (std::vector<std::string>{"ZEL-MOTO", "ZEL-SEAL"}));
    EXPECT_TRUE(subs(copy, kStructure).empty());
    EXPECT_EQ(subs(pump, kComposite), (List{motor, seal}));
}

TEST_F(ObjectCopierTest, NullAndUncopiableEntriesLeaveTheResultAsItWas)
{
    zel_ObjectCopier copier;
    vc_Collection<zel_WorldObject> result;
    zel_WorldObject* earlier = world("ZEL-PUMP", L"earlier");
    result.append(earlier);
    copier.copyObjects(listOf({nullptr}), result, false, true, none);
    ASSERT_EQ(result.count(), 1u);
    EXPECT_EQ(result.at(0), earlier);
    EXPECT_EQ(copier.copyObject(nullptr, false, none), nullptr);
    EXPECT_EQ(copier.copyObjectWithSubObjects(nullptr, false, none), nullptr);
}

TEST_F(ObjectCopierTest, TheResetOptionsActOnTheCopyByItsKind)
{
    const struct {
        const char* label;
        const char* type;
        const wchar_t* options;
        std::vector<std::pair<const wchar_t*, const wchar_t*>> given;
        std::vector<std::pair<const wchar_t*, const char*>> expected;
    } cases[] = {
        {"visibility without an access list", "ZEL-PUMP", L"resetVisibility", {}, {{L"P_acl", ""}}},
        {"visibility with an access list", "ZEL-PUMP", L"resetVisibility", {{L"P_acl", L"u1;u2"}}, {{L"P_acl", ""}}},
        {"object revision",
         "ZEL-PUMP",
         L"resetObjectRevision",
         {{L"REVISION", L"B"}, {L"P_revisioncomment", L"why"}},
         {{L"REVISION", ""}, {L"P_revisioncomment", ""}}},
        {"document revision leaves a plain object's revision",
         "ZEL-PUMP",
         L"resetDocumentRevision",
         {{L"REVISION", L"B"}, {L"VODUZU-REVISION", L"3"}},
         {{L"REVISION", "B"}, {L"VODUZU-REVISION", ""}}},
        {"words that are no option",
         "ZEL-PUMP",
         L"skipMadeByObjs;resetCounter;;nonsense",
         {{L"P_acl", L"u1"}, {L"REVISION", L"B"}},
         {{L"P_acl", "u1"}, {L"REVISION", "B"}}},
        {"several options in one text",
         "ZEL-PUMP",
         L"resetObjectRevision;resetVisibility",
         {{L"P_acl", L"u1"}, {L"REVISION", L"B"}},
         {{L"P_acl", ""}, {L"REVISION", ""}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        zel_WorldObject* source = world(c.type, L"source");
        for (const auto& [name, text] : c.given)
            set(source, vc_String(name).asChar(), text);
        zel_ObjectCopier copier;
        zel_WorldObject* copy = copier.copyObject(source, false, vc_String(c.options));
        ASSERT_NE(copy, nullptr);
        for (const auto& [name, text] : c.expected) {
            EXPECT_EQ(property(copy, name), text) << vc_String(name).asChar();
            // The source is never touched.
            if (std::string(text).empty() && property(source, name) != "<none>") {
                EXPECT_NE(property(source, name), "");
            }
        }
    }
}

TEST_F(ObjectCopierTest, DocumentRevisionEmptiesTheStateFieldsOfATitleObject)
{
    zel_PropertyObject* title = newObject();
    ASSERT_TRUE(title->setType("VCS-TITL"));
    const std::pair<const char*, const wchar_t*> given[] = {
        {"CHECKED", L"x"}, {"APPR_DATE", L"1.1.2020"}, {"ISSUED_USER", L"u"}, {"REVISION", L"C"}, {"OTHER", L"kept"}};
    for (const auto& [name, text] : given)
        set(title, name, text);
    zel_ObjectCopier::applyResetOptions(title, vc_String(L"resetObjectRevision"));
    EXPECT_EQ(property(title, L"REVISION"), "");  // not a document: its revision goes
    set(title, "REVISION", L"C");
    zel_ObjectCopier::applyResetOptions(title, vc_String(L"resetDocumentRevision"));
    for (const wchar_t* name : {L"CHECKED", L"APPR_DATE", L"ISSUED_USER", L"REVISION"})
        EXPECT_EQ(property(title, name), "") << vc_String(name).asChar();
    EXPECT_EQ(property(title, L"OTHER"), "kept");
    EXPECT_EQ(property(title, L"STATE"), "<none>");  // a field it lacks stays missing
}

TEST_F(ObjectCopierTest, OptionsReachTheListedObjectsCopiesOnly)
{
    zel_WorldObject* pump = world("ZEL-PUMP", L"pump");
    zel_WorldObject* valve = world("ZEL-VALV", L"valve");
    set(pump, "P_acl", L"u1");
    set(valve, "P_acl", L"u2");
    under(pump, valve, kStructure);
    zel_ObjectCopier copier;
    zel_WorldObject* copy = copier.copyObjectWithSubObjects(pump, false, vc_String(L"resetVisibility"));
    ASSERT_NE(copy, nullptr);
    zel_PropertyObject* valveCopy = only(copy, kStructure);
    ASSERT_NE(valveCopy, nullptr);
    EXPECT_EQ(property(copy, L"P_acl"), "");
    EXPECT_EQ(property(valveCopy, L"P_acl"), "u2");
}

TEST_F(ObjectCopierTest, AutomaticMergeIdsAreNewPerObjectAndKeptWhenPresent)
{
    zel_WorldObject* first = world("ZEL-PUMP", L"first");
    zel_WorldObject* second = world("ZEL-PUMP", L"second");
    zel_WorldObject* marked = world("ZEL-PUMP", L"marked");
    set(marked, "P_automerge", L"{kept}");
    const vc_String options(L"resetVisibility;enableAutoMerge");
    for (zel_WorldObject* o : {first, second, marked})
        zel_ObjectCopier::applyAutoMerge(o, options);
    const std::string a = property(first, L"P_automerge");
    const std::string b = property(second, L"P_automerge");
    EXPECT_EQ(a.size(), 38u);
    EXPECT_EQ(a.front(), '{');
    EXPECT_EQ(a.back(), '}');
    EXPECT_NE(a, b);
    EXPECT_EQ(property(marked, L"P_automerge"), "{kept}");
    // Without the word nothing is given.
    zel_WorldObject* plain = world("ZEL-PUMP", L"plain");
    zel_ObjectCopier::applyAutoMerge(plain, vc_String(L"resetVisibility"));
    EXPECT_EQ(property(plain, L"P_automerge"), "<none>");
}

// Copying a plant object while the automerge-copy switch is on gives the
// source one identity, which every copy shares, and the definition database
// one display format for the mark; the copier's word makes no second one.
TEST_F(ObjectCopierTest, ACopyWhileMergingMarksTheSourceOnceAndMakesTheMarksFormat)
{
    zel_WorldObject* source = world("ZEL-PUMP", L"source");
    ow_KernelState& state = ow_KernelState::instance();
    const bool before = state.setAutoMergeCopy(true);
    zel_PropertyObject* first = source->copyPersistent();
    zel_PropertyObject* second = source->copyPersistent();
    state.setAutoMergeCopy(before);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    const std::string mark = property(source, L"P_automerge");
    EXPECT_EQ(mark.size(), 38u);
    EXPECT_EQ(property(first, L"P_automerge"), mark);
    EXPECT_EQ(property(second, L"P_automerge"), mark);

    ow_Database& db = theDatabase();
    ow_accessData* definitions = db.accessData(db.definitionDbName());
    ASSERT_TRUE(definitions && definitions->globalElements);
    zel_PropertyFormat* format = definitions->globalElements->format(zel_String("P_automerge_ZEL-PUMP"));
    ASSERT_NE(format, nullptr);
    EXPECT_STREQ(format->sheets().asChar(), "PGR_VOSKARE");
    EXPECT_EQ(db.databaseNameOf(format), db.databaseNameOf(definitions->globalElements));
    zel_WorldObject* other = world("ZEL-PUMP", L"other");
    zel_ObjectCopier::applyAutoMerge(other, vc_String(L"enableAutoMerge"));
    EXPECT_EQ(property(other, L"P_automerge").size(), 38u);
    EXPECT_EQ(definitions->globalElements->format(zel_String("P_automerge_ZEL-PUMP")), format);
}

TEST_F(ObjectCopierTest, RevisionObjectsAreTakenOutOfTheListsTheOptionsName)
{
    zel_WorldObject* plain = world("ZEL-PUMP", L"plain");
    zel_WorldObject* objectRevision = world("VCS-OREV", L"orev");
    zel_WorldObject* documentRevision = world("VCS-REVI", L"revi");
    zel_WorldObject* imported = world("QBR-IREV", L"irev");
    const struct {
        const wchar_t* options;
        List expected;
    } cases[] = {
        {L"", {plain, objectRevision, documentRevision, imported}},
        {L"resetObjectRevision", {plain, documentRevision, imported}},
        {L"resetDocumentRevision", {plain, objectRevision}},
        {L"resetObjectRevision;resetDocumentRevision", {plain}},
        {L"resetDocumentRevision;resetDocumentRevision", {plain, objectRevision}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(vc_String(c.options).asChar());
        auto list = listOf({plain, objectRevision, documentRevision, imported});
        zel_ObjectCopier::removeRevisionObjects(list, vc_String(c.options));
        List left;
        for (std::uint32_t i = 0; i < list.count(); ++i)
            left.push_back(list.at(i));
        EXPECT_EQ(left, c.expected);
        EXPECT_TRUE(alive(objectRevision));  // taken out, never deleted
    }
}

TEST_F(ObjectCopierTest, RevisionCopiesGoWithTheirSubObjectsOutOfTheList)
{
    zel_WorldObject* a = world("ZEL-PUMP", L"a");
    zel_WorldObject* revision = world("VCS-REVI", L"r");
    zel_WorldObject* sub = world("ZEL-NOTE", L"s");
    zel_WorldObject* b = world("ZEL-VALV", L"b");
    under(revision, sub, kStructure);
    vc_Collection<zel_PersistentObject> copies = setOf({a, revision, sub, b});
    zel_ObjectCopier::deleteRevisionCopies(copies, vc_String(L"resetDocumentRevision"));
    ASSERT_EQ(copies.count(), 2u);
    EXPECT_EQ(copies.at(0), a);
    EXPECT_EQ(copies.at(1), b);
    EXPECT_FALSE(alive(revision));
    EXPECT_TRUE(alive(sub));  // only taken out of the list
}

TEST_F(ObjectCopierTest, ASetIsCopiedAsOneWithTheSourcesIdentityWhenAsked)
{
    zel_WorldObject* pump = world("ZEL-PUMP", L"pump");
    zel_WorldObject* motor = world("ZEL-MOTO", L"motor");
    zel_WorldObject* valve = world("ZEL-VALV", L"valve");
    under(pump, motor, kComposite);
    under(pump, valve, kStructure);
    for (bool keep : {false, true}) {
        SCOPED_TRACE(keep ? "keep identity" : "own identity");
        zel_ObjectCopier copier;
        copier.setKeepIdentity(keep);
        zel_WorldObject* earlier = world("ZEL-PUMP", L"earlier");
        vc_Collection<zel_PersistentObject> result = setOf({earlier});
        vc_Collection<zel_PersistentObject> copies;
        copier.copyObjectSet(setOf({pump, motor, valve}), result, copies, none);
        ASSERT_EQ(result.count(), 4u);
        EXPECT_EQ(result.at(3), earlier);  // the copies go in front
        EXPECT_EQ(copies.count(), 0u);     // every copy is a property object
        auto* pumpCopy = static_cast<zel_PropertyObject*>(result.at(0));
        auto* motorCopy = static_cast<zel_PropertyObject*>(result.at(1));
        auto* valveCopy = static_cast<zel_PropertyObject*>(result.at(2));
        EXPECT_EQ(subs(pumpCopy, kComposite), List{motorCopy});
        EXPECT_EQ(subs(pumpCopy, kStructure), List{valveCopy});
        const std::pair<zel_PropertyObject*, zel_PropertyObject*> pairs[] = {
            {pump, pumpCopy}, {motor, motorCopy}, {valve, valveCopy}};
        for (const auto& [source, copy] : pairs)
            if (keep)
                EXPECT_EQ(copy->loidWords(), source->databaseLoid());
            else
                EXPECT_NE(copy->loidWords(), source->databaseLoid());
    }
}

TEST_F(ObjectCopierTest, CopiesInTheDefinitionDatabaseLeaveDatabaseAndProjectAsTheyWere)
{
    ow_Database& db = theDatabase();
    zel_Project* project = newProject();
    ow_GlobalContext::instance().setCurrentProject(project, false);
    const vc_String before = db.defaultDatabaseName();
    zel_WorldObject* pump = world("ZEL-PUMP", L"pump", "plant.prj");
    zel_WorldObject* valve = world("ZEL-VALV", L"valve", "plant.prj");
    under(pump, valve, kStructure);
    pump->setObjectState(1);

    zel_ObjectCopier copier;
    vc_Collection<zel_WorldObject> result;
    copier.copyObjectsWithSubObjects(listOf({pump}), result, true, none);
    ASSERT_EQ(result.count(), 2u);
    for (std::uint32_t i = 0; i < result.count(); ++i) {
        EXPECT_EQ(std::string(result.at(i)->databaseName().asChar()), std::string(db.definitionDbName().asChar()));
        EXPECT_EQ(result.at(i)->objectState(), 0);
    }
    EXPECT_EQ(db.defaultDatabaseName(), before);
    EXPECT_EQ(ow_GlobalContext::instance().currentProject(), project);

    vc_Collection<zel_PersistentObject> structure;
    copier.copyStructure(listOf({pump}), structure, true, none);
    EXPECT_EQ(structure.count(), 2u);
    EXPECT_EQ(db.defaultDatabaseName(), before);
    EXPECT_EQ(ow_GlobalContext::instance().currentProject(), project);
    ow_GlobalContext::instance().setCurrentProject(nullptr, false);
}

TEST_F(ObjectCopierTest, CheckTransferCopiesStandInForTheTargetProjectAndExchangeIdentity)
{
    zel_Project* source = newProject();
    zel_Project* target = newProject();
    zel_WorldObject* pump = world("ZEL-PUMP", L"pump");
    pump->setKindCode(2);
    pump->setCheckOutMark(true);
    pump->setLoidFromObject(pump);  // an identity of its own; the valve has none yet
    zel_WorldObject* valve = world("ZEL-VALV", L"valve");
    valve->setKindCode(2);
    under(pump, valve, kStructure);

    zel_ObjectCopier copier;
    vc_Collection<zel_PropertyObject> copies;
    copier.copyForCheckTransfer(listOf({source, pump, valve}), copies, target, none, 1);
    ASSERT_EQ(copies.count(), 3u);
    EXPECT_EQ(copies.at(0), target);  // nothing copied for a project
    zel_PropertyObject* pumpCopy = copies.at(1);
    zel_PropertyObject* valveCopy = copies.at(2);
    ASSERT_NE(pumpCopy, nullptr);
    ASSERT_NE(valveCopy, nullptr);
    EXPECT_EQ(subs(pumpCopy, kStructure), List{valveCopy});
    // Check-out: the copy is unmarked, the source write protected, and the
    // copy carries the source's identity.
    EXPECT_FALSE(pumpCopy->hasCheckOutMark());
    EXPECT_TRUE(pump->isReadOnly());
    EXPECT_TRUE(pumpCopy->sameLoid(*pump));
    EXPECT_EQ(valveCopy->loidWords(), valve->databaseLoid());
    EXPECT_EQ(ow_KernelState::instance().checkMode(), 0);

    // Check-in: the source takes the copy's id, and the copy the same words.
    zel_WorldObject* back = world("ZEL-PUMP", L"back");
    vc_Collection<zel_PropertyObject> returned;
    copier.copyForCheckTransfer(listOf({back}), returned, nullptr, none, 2);
    ASSERT_EQ(returned.count(), 1u);
    EXPECT_EQ(back->loidWords(), returned.at(0)->databaseLoid());
    EXPECT_TRUE(returned.at(0)->sameLoid(*back));
}

TEST_F(ObjectCopierTest, DeletedCopiesTakeTheirStructureSubObjectsAndEmptyTheList)
{
    zel_WorldObject* pump = world("ZEL-PUMP", L"pump");
    zel_WorldObject* valve = world("ZEL-VALV", L"valve");
    under(pump, valve, kStructure);
    zel_ObjectCopier copier;
    copier.setBlockRecover(true);
    zel_WorldObject* copy = copier.copyObjectWithSubObjects(pump, false, none);
    ASSERT_NE(copy, nullptr);
    zel_PropertyObject* valveCopy = only(copy, kStructure);
    ASSERT_NE(valveCopy, nullptr);
    auto list = listOf({copy});
    copier.deleteCopies(list, false, false);
    EXPECT_EQ(list.count(), 0u);
    EXPECT_FALSE(alive(copy));
    EXPECT_FALSE(alive(valveCopy));
    EXPECT_TRUE(alive(pump));
    EXPECT_TRUE(alive(valve));
    EXPECT_EQ(subs(pump, kStructure), List{valve});

    vc_Collection<zel_PropertyObject> empty;
    copier.deleteCopies(empty, false, false);
    EXPECT_EQ(empty.count(), 0u);
}

TEST_F(ObjectCopierTest, CuttingOutsideLinksLeavesTheSetLinkedOnlyAmongItself)
{
    zel_WorldObject* area = world("ZEL-AREA", L"area");
    zel_WorldObject* pump = world("ZEL-PUMP", L"pump");
    zel_WorldObject* motor = world("ZEL-MOTO", L"motor");
    zel_WorldObject* valve = world("ZEL-VALV", L"valve");
    zel_WorldObject* assembly = world("ZEL-ASSY", L"assembly");
    under(area, pump, kStructure);      // owner outside the set
    under(assembly, pump, kComposite);  // composite owner outside
    under(pump, motor, kComposite);     // inside
    under(pump, valve, kStructure);     // sub object outside

    auto* own = new (PClassObject<zel_ConnectionPoint>::Pointer()) zel_ConnectionPoint();
    auto* partnerInside = new (PClassObject<zel_ConnectionPoint>::Pointer()) zel_ConnectionPoint();
    auto* partnerOutside = new (PClassObject<zel_ConnectionPoint>::Pointer()) zel_ConnectionPoint();
    own->connect(partnerInside);
    own->connect(partnerOutside);
    ASSERT_TRUE(own->isConnectedTo(partnerOutside));

    zel_ObjectCopier copier;
    copier.cutOutsideLinks(listOf({pump, motor}), listOf({own, partnerInside, pump}));

    EXPECT_TRUE(subs(area, kStructure).empty());
    EXPECT_TRUE(subs(assembly, kComposite).empty());
    EXPECT_EQ(subs(pump, kComposite), List{motor});
    EXPECT_TRUE(subs(pump, kStructure).empty());
    EXPECT_TRUE(alive(valve)) << "cut loose, not deleted";
    EXPECT_TRUE(own->isConnectedTo(partnerInside));
    EXPECT_FALSE(own->isConnectedTo(partnerOutside));
    EXPECT_FALSE(partnerOutside->isConnectedTo(own)) << "both sides of the connection go";
}

TEST_F(ObjectCopierTest, NewObjectsMoveToAnotherDatabase)
{
    zel_WorldObject* pump = world("ZEL-PUMP", L"pump");
    zel_WorldObject* kept = world("ZEL-PUMP", L"kept");
    ow_Database& db = theDatabase();
    const vc_String before = db.databaseNameOf(kept);
    zel_ObjectCopier copier;
    EXPECT_TRUE(copier.migrateObjects(listOf({pump}), vc_String(L"plant.sys"), vc_String(L"plant.prj")));
    EXPECT_NE(std::string(db.databaseNameOf(pump).asChar()), std::string(before.asChar()));
    EXPECT_EQ(std::string(db.databaseNameOf(kept).asChar()), std::string(before.asChar()));
    EXPECT_TRUE(alive(pump));
}

}  // namespace
}  // namespace userstest
