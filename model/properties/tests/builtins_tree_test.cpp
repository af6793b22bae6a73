// The list built-ins over trees and relations on a small stored plant:
// "P_treeobjects" with each of its filters and its condition lists,
// "P_objectrelation" level by level, and the trade, type and library
// filters of "P_definitionobject" and "P_defaultobject" over default objects
// that a rules object of the tests hands out in place of an object manager.

#include "electric_test_world.h"

#include "ow_GlobalContext.h"
#include "ow_PropertyDefinition.h"
#include "ow_PropertyManager.h"
#include "vc_Collection.h"
#include "vc_String.h"
#include "zel_ListProperty.h"
#include "zel_ObjectManagerRules.h"
#include "zel_Project.h"
#include "zel_Property.h"
#include "zel_WorldObject.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace electrictest {
namespace builtins_tree_test {

constexpr int kInteger = 1;

// The names of a built-in's answer, sorted and joined with ","; "<null>"
// without an answer, "<unset>" for an answer whose list was never set.
std::wstring answerOf(zel_PropertyObject* object, const std::wstring& name)
{
    zel_Property* value = object->getProperty(zel_UcString(name.c_str()));
    if (!value)
        return L"<null>";
    auto* list = dynamic_cast<zel_ListProperty*>(value);
    std::wstring text = L"<not a list>";
    if (list && !list->valueList()) {
        text = L"<unset>";
    } else if (list) {
        EXPECT_FALSE(list->ownsElements()) << "the answer must not own the objects";
        EXPECT_EQ(std::string(list->name().asChar()), vc_String(name.substr(0, name.find(L'.')).c_str()).asChar());
        std::vector<std::wstring> names;
        const vc_Collection<zel_PropertyObject>& objects = *list->valueList();
        for (std::uint32_t i = 0; i < objects.count(); ++i)
            names.push_back(objects.at(i)->name().asWChar());
        std::sort(names.begin(), names.end());
        text.clear();
        for (const std::wstring& n : names)
            text += (text.empty() ? L"" : L",") + n;
    }
    object->deleteProperty(value);
    return text;
}

// The session's default and library objects, as an object manager would
// answer them.
class ListRules : public zel_ObjectManagerRules {
public:
    bool hasObjectManager() const override { return true; }
    void defaultObjects(vc_Collection<zel_WorldObject>& result) override
    {
        for (zel_WorldObject* object : defaults)
            result.append(object);
    }
    void libraryObjects(vc_Collection<zel_WorldObject>& result) override
    {
        result.clear();
        for (zel_WorldObject* object : library)
            result.append(object);
    }
    std::vector<zel_WorldObject*> defaults;
    std::vector<zel_WorldObject*> library;
};

//   P1   ZEL-PLNT (structure kind)  LIMIT 5
//     S1 ZEL-SECT                   M1 ZEL-MOTR PWR 5, OTHER 5;  V1 ZEL-VALV PWR 2
//     S2 ZEL-SECT                   M2 ZEL-MOTR PWR 11, with the composite part W1 ZEL-WIRE
class BuiltinsTreeTest : public ElectricTest {
protected:
    void SetUp() override
    {
        ElectricTest::SetUp();
        P1 = make("ZEL-PLNT", L"P1");
        P1->setKindCode(1);
        S1 = make("ZEL-SECT", L"S1");
        S2 = make("ZEL-SECT", L"S2");
        M1 = make("ZEL-MOTR", L"M1");
        V1 = make("ZEL-VALV", L"V1");
        M2 = make("ZEL-MOTR", L"M2");
        W1 = make("ZEL-WIRE", L"W1");
        link(P1, S1);
        link(P1, S2);
        link(S1, M1);
        link(S1, V1);
        link(S2, M2);
        link(M2, W1, 4);
        integer(M1, "PWR", L"5");
        integer(V1, "PWR", L"2");
        integer(M2, "PWR", L"11");
        integer(P1, "LIMIT", L"5");
        integer(M1, "OTHER", L"5");
    }
    void TearDown() override
    {
        zel_ObjectManagerRules::install(nullptr);
        ElectricTest::TearDown();
    }
    // An INTEGER property of the object's type, with its value.
    static void integer(zel_PropertyObject* object, const char* name, const wchar_t* value)
    {
        set(object, name, value);
        ow_PropertyDefinition* definition = object->propertyManager()->definition(name, object->type());
        ASSERT_NE(definition, nullptr) << name;
        definition->setDataType(kInteger);
    }

    zel_WorldObject* P1 = nullptr;
    zel_WorldObject* S1 = nullptr;
    zel_WorldObject* S2 = nullptr;
    zel_WorldObject* M1 = nullptr;
    zel_WorldObject* V1 = nullptr;
    zel_WorldObject* M2 = nullptr;
    zel_WorldObject* W1 = nullptr;
};

struct Case {
    const wchar_t* name;
    const wchar_t* expected;
};

void expectCases(zel_PropertyObject* object, std::initializer_list<Case> cases)
{
    for (const Case& c : cases)
        EXPECT_EQ(answerOf(object, c.name), c.expected) << vc_String(c.name).asChar();
}

// --- P_treeobjects --------------------------------------------------------------------------------------

TEST_F(BuiltinsTreeTest, TreeObjectsWalkAndTakeTheAskingObjectByItsKind)
{
    expectCases(P1, {
                        // The walk over the link kinds; depth 0 is the whole tree.
                        {L"P_treeobjects.x;SUB;STRUCTURE;;;", L"M1,M2,S1,S2,V1"},
                        {L"P_treeobjects.x;SUB;STRUCTURE,COMPOSITE;;;", L"M1,M2,S1,S2,V1,W1"},
                        {L"P_treeobjects.x;SUB;STRUCTURE;;;;;1", L"S1,S2"},
                        // A structure object is taken itself when list A names its type (the
                        // walk's lists then keep none of its children) ...
                        {L"P_treeobjects.x;SUB;STRUCTURE;;ZEL-PLNT;", L"P1"},
                        // ... not for list B, and not when X names it.
                        {L"P_treeobjects.x;SUB;STRUCTURE;;;ZEL-PLNT", L""},
                        {L"P_treeobjects.x;SUB;STRUCTURE;;ZEL-PLNT;;ZEL-PLNT", L""},
                    });
    // Any other kind is taken by list B.
    expectCases(M2, {
                        {L"P_treeobjects.x;SUB;COMPOSITE;;;ZEL-MOTR,ZEL-WIRE", L"M2,W1"},
                        {L"P_treeobjects.x;SUB;COMPOSITE;;ZEL-MOTR,ZEL-WIRE;", L"W1"},
                        {L"P_treeobjects.x;MAJOR;STRUCTURE;;;", L"P1,S2"},
                    });
}

TEST_F(BuiltinsTreeTest, TreeObjectsFilterBySubObjectsTypesAndMajors)
{
    expectCases(P1, {
                        // Word 8: a STRUCTURE sub of the first list, else a COMPOSITE sub of the second.
                        {L"P_treeobjects.x;SUB;STRUCTURE,COMPOSITE;;;;;0;ZEL-MOTR:", L"S1,S2"},
                        {L"P_treeobjects.x;SUB;STRUCTURE,COMPOSITE;;;;;0;:ZEL-WIRE", L"M2"},
                        {L"P_treeobjects.x;SUB;STRUCTURE,COMPOSITE;;;;;0;ZEL-VALV:ZEL-WIRE", L"M2,S1"},
                        {L"P_treeobjects.x;SUB;STRUCTURE,COMPOSITE;;;;;0;:", L"M1,M2,S1,S2,V1,W1"},
                        // Word 9: the type code anywhere in the text leaves.
                        {L"P_treeobjects.x;SUB;STRUCTURE,COMPOSITE;;;;;0;;ZEL-MOTRZEL-VALV", L"S1,S2,W1"},
                        {L"P_treeobjects.x;SUB;STRUCTURE,COMPOSITE;;;;;0;;", L"M1,M2,S1,S2,V1,W1"},
                        // Word 10: a structure or composite major of the types leaves.
                        {L"P_treeobjects.x;SUB;STRUCTURE,COMPOSITE;;;;;0;;;ZEL-SECT", L"S1,S2,W1"},
                        {L"P_treeobjects.x;SUB;STRUCTURE,COMPOSITE;;;;;0;;;ZEL-SECT,ZEL-MOTR", L"S1,S2"},
                        // The filters work together.
                        {L"P_treeobjects.x;SUB;STRUCTURE,COMPOSITE;;;;;0;ZEL-MOTR:ZEL-WIRE;ZEL-SECT;", L"M2"},
                    });
}

TEST_F(BuiltinsTreeTest, TreeObjectsConditionLists)
{
    const std::wstring walk = L"P_treeobjects.x;SUB;STRUCTURE;;;;;0;;;;";
    const Case cases[] = {
        // The literal is read as the candidate's INTEGER: as text "5" < "10" would fail.
        {L"PWR:LESS:value.10", L"M1,V1"},
        {L"PWR:GREATER:value.4", L"M1,M2"},
        {L"PWR:EQUAL:value.5", L"M1"},
        {L"PWR:=:value.5", L"M1"},
        {L"PWR:NOTEQUAL:value.5", L"M2,V1"},
        {L"PWR:GREATEROREQUAL:value.5", L"M1,M2"},
        {L"PWR:LESSOREQUAL:value.5", L"M1,V1"},
        // A literal without "value.".
        {L"PWR:EQUAL:11", L"M2"},
        // The asking object's property, and the candidate's own property.
        {L"PWR:GREATEROREQUAL:P_treeobject.LIMIT", L"M1,M2"},
        {L"PWR:EQUAL:OTHER", L"M1"},
        {L"P_name:LIKE:m*", L"M1,M2"},
        {L"P_name:NOTLIKE:m*", L"S1,S2,V1"},
        // Alternatives and conjunctions; an empty alternative holds for all.
        {L"PWR:EQUAL:value.2,PWR:EQUAL:value.11", L"M2,V1"},
        {L"PWR:GREATER:value.1&PWR:LESS:value.6", L"M1,V1"},
        {L"PWR:EQUAL:value.2,,PWR:EQUAL:value.11", L"M1,M2,S1,S2,V1"},
        // An unknown comparison word fails.
        {L"PWR:BIGGER:value.1", L""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(answerOf(P1, walk + c.name), c.expected) << vc_String(c.name).asChar();
    // With fewer than twelve words word 11 is not there.
    EXPECT_EQ(answerOf(P1, L"P_treeobjects.x;SUB;STRUCTURE;;;;;0;;;PWR:EQUAL:value.5"), L"M1,M2,S1,S2,V1");
}

TEST_F(BuiltinsTreeTest, WorldObjectsWithoutTheArticleFlagNeverAppear)
{
    V1->setCanHaveArticle(false);
    S2->setCanHaveArticle(false);
    EXPECT_EQ(answerOf(P1, L"P_treeobjects.x;SUB;STRUCTURE;;;"), L"M1,M2,S1");
    EXPECT_EQ(answerOf(P1, L"P_objectrelation.x;SUB;STRUCTURE;3;;ZEL-VALV,ZEL-SECT"), L"S1");
    EXPECT_EQ(answerOf(P1, L"P_objectrelation.x;SUB;STRUCTURE;3;;ZEL-VALV"), L"<unset>");
}

TEST_F(BuiltinsTreeTest, FoundWorldObjectsAreRecalculatedFirst)
{
    // Recalculation empties the cached tree text of each object found (and of its majors).
    for (zel_WorldObject* object : {M1, V1, M2, S2})
        set(object, "P_viewstring", L"cached");
    V1->setCanHaveArticle(false);
    EXPECT_EQ(answerOf(S1, L"P_treeobjects.x;SUB;STRUCTURE;;;"), L"M1");
    EXPECT_TRUE(M1->viewStringUnbuilt());
    EXPECT_FALSE(V1->viewStringUnbuilt());
    EXPECT_FALSE(M2->viewStringUnbuilt());
    EXPECT_EQ(answerOf(M2, L"P_objectrelation.x;MAJOR;STRUCTURE;1;;ZEL-SECT"), L"S2");
    EXPECT_TRUE(S2->viewStringUnbuilt());
}

// --- P_objectrelation -----------------------------------------------------------------------------------

TEST_F(BuiltinsTreeTest, ObjectRelationSearchesLevelByLevel)
{
    expectCases(M1, {
                        {L"P_objectrelation.x;MAJOR;STRUCTURE;5;;ZEL-PLNT", L"P1"},
                        // One level: only the section; 0 and less search one level too.
                        {L"P_objectrelation.x;MAJOR;STRUCTURE;1;;ZEL-PLNT", L"<unset>"},
                        {L"P_objectrelation.x;MAJOR;STRUCTURE;0;;ZEL-SECT", L"S1"},
                        {L"P_objectrelation.x;MAJOR;STRUCTURE;-3;;ZEL-SECT", L"S1"},
                        // Neither direction word: no walk.
                        {L"P_objectrelation.x;UP;STRUCTURE;5;;ZEL-SECT", L"<unset>"},
                    });
    // Both directions at once.
    EXPECT_EQ(answerOf(S1, L"P_objectrelation.x;SUBMAJOR;STRUCTURE;1;;ZEL-MOTR,ZEL-PLNT"), L"M1,P1");
    // Conditions on the candidates of a level.
    EXPECT_EQ(answerOf(P1, L"P_objectrelation.x;SUB;STRUCTURE;2;;ZEL-MOTR;PWR:GREATER:value.6"), L"M2");
    // The walk's type list restricts what each level reaches.
    EXPECT_EQ(answerOf(P1, L"P_objectrelation.x;SUB;STRUCTURE;2;ZEL-SECT;ZEL-MOTR"), L"<unset>");
}

TEST_F(BuiltinsTreeTest, ObjectRelationTakesEachTargetTypeOnItsFirstLevel)
{
    // S3 is a section one level below S1 and S2; M3 a motor below it.
    zel_WorldObject* S3 = make("ZEL-SECT", L"S3");
    zel_WorldObject* M3 = make("ZEL-MOTR", L"M3");
    link(S2, S3);
    link(S3, M3);
    expectCases(P1, {
                        // Both sections of level 1 stay; S3 on level 2 is no longer looked for,
                        // and the search ends with the motors of level 2 (M3 on level 3 is not reached).
                        {L"P_objectrelation.x;SUB;STRUCTURE;5;;ZEL-SECT,ZEL-MOTR", L"M1,M2,S1,S2"},
                        // The motors of level 2 end the search: M3 one level deeper is not taken.
                        {L"P_objectrelation.x;SUB;STRUCTURE;5;;ZEL-MOTR", L"M1,M2"},
                        {L"P_objectrelation.x;SUB;STRUCTURE;5;;ZEL-WIRE", L"<unset>"},
                        {L"P_objectrelation.x;SUB;STRUCTURE,COMPOSITE;5;;ZEL-WIRE", L"W1"},
                    });
}

TEST_F(BuiltinsTreeTest, ObjectRelationStopsAfterFiveLevels)
{
    // A chain L0 - L1 - L2 - L3 - L4 - E5 (level 5) - E6 (level 6).
    std::vector<zel_WorldObject*> chain;
    for (int i = 0; i < 5; ++i)
        chain.push_back(make("VCE-LINK", (L"L" + std::to_wstring(i)).c_str()));
    chain.push_back(make("VCE-MID", L"E5"));
    chain.push_back(make("VCE-END", L"E6"));
    for (std::size_t i = 1; i < chain.size(); ++i)
        link(chain[i - 1], chain[i]);
    zel_WorldObject* start = chain.front();
    EXPECT_EQ(answerOf(start, L"P_objectrelation.x;SUB;STRUCTURE;9;;VCE-MID,VCE-END"), L"E5");
    EXPECT_EQ(answerOf(start, L"P_objectrelation.x;SUB;STRUCTURE;9;;VCE-END"), L"<unset>");
    EXPECT_EQ(answerOf(start, L"P_objectrelation.x;SUB;STRUCTURE;4;;VCE-MID"), L"<unset>");
    // Walking both ways meets each object again on the next level; it is walked once.
    EXPECT_EQ(answerOf(chain[2], L"P_objectrelation.x;SUBMAJOR;STRUCTURE;5;;VCE-LINK"), L"L1,L3");
}

// --- P_definitionobject and P_defaultobject -------------------------------------------------------------

class BuiltinsLibraryTest : public BuiltinsTreeTest {
protected:
    // A default object of the type with the trade bits and library.
    zel_WorldObject* entry(const char* type, const wchar_t* name, const wchar_t* trades, const wchar_t* library)
    {
        zel_WorldObject* object = make(type, name);
        if (trades)
            set(object, "GEWERK", trades);
        if (library)
            set(object, "DEFAULTOBJBIB", library);
        rules.defaults.push_back(object);
        rules.library.push_back(object);
        return object;
    }
    ListRules rules;
};

TEST_F(BuiltinsLibraryTest, DefinitionObjectsByTradeCodeAndType)
{
    const wchar_t* codes[] = {L"AT", L"ET", L"HT", L"AN", L"ST", L"LT", L"CT", L"MT", L"GT"};
    const int masks[] = {1, 8, 2, 256, 64, 4, 16, 128, 32};
    for (int i = 0; i < 9; ++i)
        entry("ZEL-PUMP", codes[i], std::to_wstring(masks[i]).c_str(), L"Standard");
    entry("ZEL-VALV", L"Both", L"9", L"Standard");
    entry("ZEL-VALV", L"None", nullptr, L"Standard");
    zel_ObjectManagerRules::install(&rules);

    for (int i = 0; i < 9; ++i) {
        const std::wstring code = codes[i];
        const std::wstring expected =
            masks[i] == 1 || masks[i] == 8 ? (code < L"Both" ? code + L",Both" : L"Both," + code) : code;
        EXPECT_EQ(answerOf(P1, L"P_definitionobject." + code), expected) << vc_String(code.c_str()).asChar();
    }
    expectCases(P1, {
                        // A code outside the table matches nothing; letter case counts.
                        {L"P_definitionobject.XX", L""},
                        {L"P_definitionobject.et", L""},
                        {L"P_definitionobject.;ZEL-VALV", L"Both,None"},
                        {L"P_definitionobject.ET;ZEL-VALV:ZEL-MOTR", L"Both"},
                        {L"P_definitionobject.", L"AN,AT,Both,CT,ET,GT,HT,LT,MT,None,ST"},
                        // Word 1 ends at the next dot.
                        {L"P_definitionobject.;ZEL-VALV.ZEL-PUMP", L"Both,None"},
                    });
}

TEST_F(BuiltinsLibraryTest, DefaultObjectsByLibraryPattern)
{
    entry("ZEL-PUMP", L"P-std", L"8", L"Standard");
    entry("ZEL-PUMP", L"P-user", L"8", L"User\\Pumps");
    entry("ZEL-PUMP", L"P-none", L"8", nullptr);
    entry("ZEL-VALV", L"V-std", L"1", L"Standard");
    zel_ObjectManagerRules::install(&rules);
    expectCases(P1, {
                        {L"P_defaultobject.;;Standard", L"P-std,V-std"},
                        {L"P_defaultobject.ET;;Stand*", L"P-std"},
                        // The pattern respects letter case.
                        {L"P_defaultobject.;;stand*", L""},
                        {L"P_defaultobject.;ZEL-PUMP;User*", L"P-user"},
                        {L"P_defaultobject.;ZEL-PUMP;", L"P-none,P-std,P-user"},
                        // Only the library list is read.
                        {L"P_defaultobject.;ZEL-VALV", L"V-std"},
                    });
    rules.library.clear();
    EXPECT_EQ(answerOf(P1, L"P_defaultobject.;ZEL-VALV"), L"");
    EXPECT_EQ(answerOf(P1, L"P_definitionobject.;ZEL-VALV"), L"V-std");
}

TEST_F(BuiltinsLibraryTest, WithoutObjectManagerThereAreNoCandidates)
{
    entry("ZEL-PUMP", L"P-std", L"8", L"Standard");
    EXPECT_EQ(answerOf(P1, L"P_definitionobject.ET"), L"");
    EXPECT_EQ(answerOf(P1, L"P_defaultobject.ET"), L"");
}

}  // namespace builtins_tree_test
}  // namespace electrictest
