// Answers the making of many world objects keeps for its call
// (zel_CreationBatch.h): the type numbers of the new objects and the
// definitions found missing, checked against what the same questions get
// outside a batch.

#include "property_store_fixture.h"

#include "ow_GlobalContext.h"
#include "ow_Property.h"
#include "ow_PropertyDefinition.h"
#include "ow_PropertyManager.h"
#include "ow_TypeManager.h"
#include "win_codepage.h"
#include "zel_CreationBatch.h"
#include "zel_Project.h"
#include "zel_Property.h"
#include "zel_WorldObject.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace storetest {
namespace {

// The narrow name, reached as a derived class may.
struct NameMembers : zel_PropertyObject {
    static constexpr auto narrow = &NameMembers::pName;
};

class CreationBatchAnswersTest : public PropertyStoreTest {
protected:
    void TearDown() override
    {
        ow_GlobalContext::instance().setCurrentProject(nullptr, false);
        PropertyStoreTest::TearDown();
    }

    // The stored value of the name, "<none>" without one.
    static std::wstring storedText(zel_PropertyObject* object, const char* name)
    {
        const auto& list = object->*ObjectMembers::properties;
        for (std::size_t i = 0; i < list.size(); ++i) {
            const ow_Property* value = list[i].get();
            if (value && std::string(value->name().asChar()) == name)
                return value->ucValue().asWChar();
        }
        return L"<none>";
    }

    // The objects made in one call in the project's database.
    std::vector<zel_WorldObject*> makeInOneCall(const std::vector<zel_WorldObject::NewObject>& wanted)
    {
        std::vector<zel_WorldObject*> made;
        const vc_String previous = db->defaultDatabaseName();
        db->setDefaultDatabase(project());
        zel_WorldObject::makeWorldObjects(wanted, made);
        db->setDefaultDatabase(previous);
        return made;
    }

    std::vector<zel_WorldObject*> makeInOneCall(const std::vector<std::string>& types)
    {
        std::vector<zel_WorldObject::NewObject> wanted;
        for (const std::string& type : types) {
            zel_WorldObject::NewObject one;
            one.type = type;
            one.name = L"N-" + std::to_wstring(wanted.size());
            wanted.push_back(std::move(one));
        }
        return makeInOneCall(wanted);
    }
};

// Objects of types numbered before the call, of types the call numbers first
// and of several types in turn each get their own type's number (the one the
// type manager gives the code outside the call), the first and the later
// objects of a type alike.
TEST_F(CreationBatchAnswersTest, NewObjectsInOneCallGetTheNumbersOfTheirTypes)
{
    auto* owner = makeIn<zel_Project>(project());
    ow_GlobalContext::instance().setCurrentProject(owner, false);
    ow_TypeManager* types = owner->typeManager();
    ASSERT_NE(types, nullptr);
    const o_2b known = types->typeNumber(zel_String("ZEL-TNKNOWN"));
    ASSERT_NE(known, 0);

    const std::vector<std::string> wanted = {"ZEL-TNKNOWN", "ZEL-TNNEW1", "ZEL-TNNEW2", "ZEL-TNNEW1",
                                             "ZEL-TNKNOWN", "ZEL-TNNEW2", "ZEL-TNNEW1"};
    const std::vector<zel_WorldObject*> made = makeInOneCall(wanted);
    ASSERT_EQ(made.size(), wanted.size());

    std::map<std::string, o_2b> numbers;
    for (std::size_t i = 0; i < made.size(); ++i) {
        SCOPED_TRACE(wanted[i] + " #" + std::to_string(i));
        const o_2b number = types->typeNumber(zel_String(wanted[i].c_str()));
        EXPECT_NE(number, 0);
        EXPECT_EQ(made[i]->typeNumber(), number);
        numbers[wanted[i]] = number;
    }
    EXPECT_EQ(numbers["ZEL-TNKNOWN"], known);
    ASSERT_EQ(numbers.size(), 3u);
    EXPECT_NE(numbers["ZEL-TNNEW1"], numbers["ZEL-TNNEW2"]);
    EXPECT_NE(numbers["ZEL-TNNEW1"], known);
    EXPECT_NE(numbers["ZEL-TNNEW2"], known);
}

// Within a batch a name and type the manager lists no definition of stay
// without a standard value only while the list is as long as when the search
// missed: a definition entered meanwhile is found with its standard value, a
// listed definition given a standard value later answers it, and one name's
// miss hides nothing of another name of the type.
TEST_F(CreationBatchAnswersTest, StandardValuesInABatchSeeDefinitionsEnteredMeanwhile)
{
    enum class Then { enterDefinition, giveStandardToListed, askOtherName };
    const struct {
        const char* label;
        Then then;
    } cases[] = {
        {"a definition entered after the miss", Then::enterDefinition},
        {"a listed definition given a standard value", Then::giveStandardToListed},
        {"another name of the type", Then::askOtherName},
    };
    ow_PropertyManager* manager = managerOf(project());
    int run = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const std::string type = "ZEL-SBT" + std::to_string(++run);
        const zel_String typeText(type.c_str());
        ow_PropertyDefinition* listed = nullptr;
        if (c.then == Then::giveStandardToListed)
            listed = newDefinition(project(), "ZEL-LATE", type.c_str());
        if (c.then == Then::askOtherName) {
            ow_PropertyDefinition* other = newDefinition(project(), "ZEL-OTHER", type.c_str());
            other->setStandardProperty(zel_UcString(L"other"), false);
            other->setDefaultProperty(true);
        }

        const zel_creation::Scope batch(true);
        // Asked twice: the second answer is the one the call keeps.
        EXPECT_EQ(manager->standardProperty("ZEL-LATE", typeText), nullptr);
        EXPECT_EQ(manager->standardProperty("ZEL-LATE", typeText), nullptr);
        const wchar_t* expected = L"late";
        const char* asked = "ZEL-LATE";
        switch (c.then) {
        case Then::enterDefinition: {
            ow_PropertyDefinition* late = newDefinition(project(), "ZEL-LATE", type.c_str());
            late->setStandardProperty(zel_UcString(L"late"), false);
            late->setDefaultProperty(true);
            break;
        }
        case Then::giveStandardToListed:
            listed->setStandardProperty(zel_UcString(L"late"), false);
            listed->setDefaultProperty(true);
            break;
        case Then::askOtherName:
            asked = "ZEL-OTHER";
            expected = L"other";
            break;
        }
        const ow_Property* standard = manager->standardProperty(asked, typeText);
        ASSERT_NE(standard, nullptr);
        EXPECT_EQ(std::wstring(standard->ucValue().asWChar()), expected);
    }
}

// Within a batch a new object's construction finds the values it asks for
// first missing only while the definition list keeps its length: a standard
// value of the connection-set counter for no type, entered after objects were
// made, gives the next object its counter (reset to 0) as it does outside a
// batch.
TEST_F(CreationBatchAnswersTest, ConstructionValuesInABatchSeeDefinitionsEnteredMeanwhile)
{
    const zel_creation::Scope batch(true);
    auto* before = makeIn<zel_WorldObject>(project(), zel_String("ZEL-CVB"), 2);
    auto* again = makeIn<zel_WorldObject>(project(), zel_String("ZEL-CVB"), 2);
    EXPECT_EQ(storedText(before, "CONSETOBJNUM"), L"<none>");
    EXPECT_EQ(storedText(again, "CONSETOBJNUM"), L"<none>");
    ow_PropertyDefinition* definition = newDefinition(project(), "CONSETOBJNUM", "");
    definition->setStandardProperty(zel_UcString(L"7"), false);
    definition->setDefaultProperty(true);
    auto* after = makeIn<zel_WorldObject>(project(), zel_String("ZEL-CVB"), 2);
    EXPECT_EQ(storedText(after, "CONSETOBJNUM"), L"0");
}

// The values given in one call stand in the name order and read back as
// given, for objects of one type whose lists differ before a text is added
// (a text given to some of them only, or given under a name that sorts
// before the others), and for the same list met again; each object has its
// own name, a short one after a long one and one beyond ASCII included.
TEST_F(CreationBatchAnswersTest, ValuesAndNamesGivenInOneCallAreTheOnesGiven)
{
    const std::vector<std::wstring> names = {
        L"N-0", L"a much longer name than the others", L"b", L"P\u00fcmpe \U0001F600", L"", L"N-0"};
    using Texts = std::vector<std::pair<std::wstring, std::wstring>>;
    const std::vector<Texts> given = {
        {{L"P_DESCRIPTION", L"one"}, {L"P_TAG", L"a"}}, {{L"P_TAG", L"a"}},
        {{L"P_DESCRIPTION", L"two"}, {L"P_TAG", L"a"}}, {{L"P_ZZZ", L"last"}, {L"P_AAA", L"first"}, {L"P_TAG", L"b"}},
        {{L"P_AAA", L"first"}, {L"P_TAG", L"b"}},       {{L"P_DESCRIPTION", L"one"}, {L"P_TAG", L"a"}},
    };
    std::vector<zel_WorldObject::NewObject> wanted;
    for (const Texts& texts : given) {
        zel_WorldObject::NewObject one;
        one.type = "ZEL-PLACES";
        one.name = names[wanted.size()];
        one.texts = texts;
        wanted.push_back(std::move(one));
    }
    const std::vector<zel_WorldObject*> made = makeInOneCall(wanted);
    ASSERT_EQ(made.size(), given.size());

    for (std::size_t i = 0; i < made.size(); ++i) {
        SCOPED_TRACE("object " + std::to_string(i));
        EXPECT_EQ(std::wstring(made[i]->name().asWChar()), names[i]);
        EXPECT_EQ(std::string((made[i]->*NameMembers::narrow).asChar()), win::wideToUtf8(names[i]));
        const auto& list = made[i]->*ObjectMembers::properties;
        std::string before;
        for (std::size_t k = 0; k < list.size(); ++k) {
            const ow_Property* value = list[k].get();
            ASSERT_NE(value, nullptr);
            const std::string name = value->name().asChar();
            EXPECT_LT(before, name) << "at " << k;
            before = name;
        }
        for (const auto& [name, text] : given[i]) {
            zel_Property* value = made[i]->getProperty(zel_UcString(name.c_str()));
            ASSERT_NE(value, nullptr);
            EXPECT_EQ(std::wstring(value->value().asWChar()), text);
            made[i]->deleteProperty(value);
        }
    }
}

}  // namespace
}  // namespace storetest
