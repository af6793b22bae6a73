// The registration of the persistent base and the persistent strings: the
// flattened layouts the binding builds from the descriptors, the class
// objects' functions, activation, and values stored and read back.

#include "values_test_support.h"

#include "PError.h"
#include "PLink.h"
#include "engine/registry.h"

#include <gmock/gmock.h>

#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

namespace valuestest {
namespace {

std::string describe(const odb::AttrInfo& a)
{
    return a.qname + " " + a.typeName + " " + std::to_string(a.width) + " " + std::to_string(a.count);
}

std::vector<std::string> describedLayout(PClass* cls)
{
    std::vector<std::string> result;
    for (const odb::AttrInfo& a : odb::classInfo(cls).attrs)
        result.push_back(describe(a));
    return result;
}

std::vector<std::string> supersOf(PClass* cls)
{
    std::vector<std::string> result;
    for (const odb::SuperEntry& s : odb::classInfo(cls).supers)
        result.push_back(s.cls->name());
    return result;
}

const odb::AttrInfo& attr(PClass* cls, const std::string& qname)
{
    for (const odb::AttrInfo& a : odb::classInfo(cls).attrs)
        if (a.qname == qname)
            return a;
    throw std::runtime_error("no attribute " + qname);
}

TEST(ValuesSchema, Layouts)
{
    struct Case {
        PClass* cls;
        const char* name;
        int count;
        std::vector<std::string> attributes;
        std::vector<std::string> supers;
    };
    const Case cases[] = {
        {PClassObject<zel_PersistentObject>::Pointer(),
         "zel_PersistentObject",
         2,
         {"zel_PersistentObject::pPersOptions char 1 1"},
         {"PObject"}},
        {PClassObject<zel_String>::Pointer(),
         "zel_String",
         3,
         {"zel_PersistentObject::pPersOptions char 1 1", "zel_String::pStr char 8 -1"},
         {"PObject", "zel_PersistentObject"}},
        {PClassObject<zel_UcString>::Pointer(),
         "zel_UcString",
         3,
         {"zel_PersistentObject::pPersOptions char 1 1", "zel_UcString::m_pStr o_u2b 8 -1"},
         {"PObject", "zel_PersistentObject"}},
        {PClassObject<zel_TokenString>::Pointer(),
         "zel_TokenString",
         8,
         {"zel_PersistentObject::pPersOptions char 1 1", "zel_String::pStr char 8 -1",
          "zel_TokenString::pToken.zel_PersistentObject::pPersOptions char 1 1",
          "zel_TokenString::pToken.zel_String::pStr char 8 -1", "zel_TokenString::pMultiToken char 1 1",
          "zel_TokenString::pFirstNullPlaced char 1 1"},
         {"PObject", "zel_PersistentObject", "zel_String"}},
        {PClassObject<zel_UcTokenString>::Pointer(),
         "zel_UcTokenString",
         8,
         {"zel_PersistentObject::pPersOptions char 1 1", "zel_UcString::m_pStr o_u2b 8 -1",
          "zel_UcTokenString::pToken.zel_PersistentObject::pPersOptions char 1 1",
          "zel_UcTokenString::pToken.zel_UcString::m_pStr o_u2b 8 -1", "zel_UcTokenString::pMultiToken char 1 1",
          "zel_UcTokenString::pFirstNullPlaced char 1 1"},
         {"PObject", "zel_PersistentObject", "zel_UcString"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_STREQ(c.cls->name(), c.name);
        EXPECT_EQ(describedLayout(c.cls), c.attributes);
        EXPECT_EQ(supersOf(c.cls), c.supers);
        EXPECT_EQ(c.cls->get_attrcount(), c.count);
        // The upper half of the signature is the schema's, the same for all.
        EXPECT_EQ(c.cls->signature() >> 32, PClassObject<zel_PersistentObject>::Pointer()->signature() >> 32);
    }
}

TEST(ValuesSchema, EmbeddedStringsAddTheirAttributes)
{
    PClass* named = PClassObject<tst_Named>::Pointer();
    EXPECT_EQ(odb::classInfo(named).attrs.size(), 1u + 1u + 1u + 1u + 1u + 6u + 6u);
    EXPECT_EQ(named->get_attrcount(), 24);
    const odb::AttrInfo& text = attr(named, "tst_Named::pUcList.zel_UcTokenString::pToken.zel_UcString::m_pStr");
    EXPECT_EQ(text.typeName, "o_u2b");
    EXPECT_EQ(attr(named, "tst_Named::pName.zel_String::pStr").count, -1);
}

TEST(ValuesSchema, SecondLayoutRequestReusesTheList)
{
    PClass* cls = PClassObject<zel_TokenString>::Pointer();
    odb::classInfo(cls);
    o_classlayout* first = cls->layoutFn()();
    o_classlayout* second = cls->layoutFn()();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first, second);
    EXPECT_EQ(first->size, o_4b(sizeof(zel_TokenString)));
    EXPECT_EQ(first->attrcount, 8);
    EXPECT_EQ(first->alist, second->alist);
    std::free(first);
    std::free(second);
}

TEST(ValuesSchema, ClassObjectFunctions)
{
    PClass* cls = PClassObject<zel_UcString>::Pointer();
    cls->destroyFn()(nullptr);  // null deletes nothing
    EXPECT_EQ(cls->constructFn()(nullptr), nullptr);
    EXPECT_EQ(cls->adjustFn()(nullptr), nullptr);
    zel_UcString s(L"x");
    EXPECT_EQ(cls->adjustFn()(&s), static_cast<PObject*>(&s));
    EXPECT_NE(static_cast<void*>(cls->adjustFn()(&s)), static_cast<void*>(&s));  // the PObject part follows the table
}

TEST(ValuesSchema, ActivationWritesNoScalar)
{
    PClass* cls = PClassObject<zel_UcTokenString>::Pointer();
    const uint32_t counter = attr(cls, "zel_PersistentObject::pPersOptions").offset;
    const uint32_t multi = attr(cls, "zel_UcTokenString::pMultiToken").offset;
    const uint32_t flag = attr(cls, "zel_UcTokenString::pFirstNullPlaced").offset;
    alignas(zel_UcTokenString) unsigned char memory[sizeof(zel_UcTokenString)];
    std::memset(memory, 0, sizeof memory);
    memory[counter] = 7;
    memory[multi] = 1;
    memory[flag] = 1;
    auto* list = static_cast<zel_UcTokenString*>(cls->constructFn()(memory));
    ASSERT_EQ(static_cast<void*>(list), static_cast<void*>(memory));
    EXPECT_EQ(list->lockCounter(), 7);
    EXPECT_TRUE(list->multiToken());
    EXPECT_EQ(list->wordNumber(), 1);  // the empty text with the empty-word flag
    list->~zel_UcTokenString();
}

// --- values stored and read back -----------------------------------------------------------------------

using ValuesStore = ValuesDbTest;

TEST_F(ValuesStore, StringsSurviveTheDatabase)
{
    auto* narrow = newPersistent<zel_String>();
    *narrow = "narrow";
    auto* wide = new (PClassObject<zel_UcString>::Pointer()) zel_UcString(L"wide \U0001F600");
    auto* none = new (PClassObject<zel_UcString>::Pointer()) zel_UcString(static_cast<const wchar_t*>(nullptr));
    auto* list = new (PClassObject<zel_TokenString>::Pointer()) zel_TokenString("a,b", ",");
    auto* ucList = new (PClassObject<zel_UcTokenString>::Pointer()) zel_UcTokenString(L"", L"|");
    ucList->addWord(zel_UcString(L""));
    ucList->multiToken(true);
    const odb::Loid ids[] = {narrow->getloid(), wide->getloid(), none->getloid(), list->getloid(), ucList->getloid()};
    reopen();

    EXPECT_STREQ(PLink::fromLoid(ids[0]).as<zel_String>()->asChar(), "narrow");
    EXPECT_STREQ(PLink::fromLoid(ids[1]).as<zel_UcString>()->asWChar(), L"wide \U0001F600");
    zel_UcString* empty = PLink::fromLoid(ids[2]).as<zel_UcString>();
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->length(), 0);
    EXPECT_TRUE(*empty == L"");
    auto* readList = PLink::fromLoid(ids[3]).as<zel_TokenString>();
    ASSERT_NE(readList, nullptr);
    EXPECT_EQ(readList->wordNumber(), 2);
    EXPECT_STREQ(readList->separator().asChar(), ",");
    auto* readUc = PLink::fromLoid(ids[4]).as<zel_UcTokenString>();
    ASSERT_NE(readUc, nullptr);
    EXPECT_EQ(readUc->wordNumber(), 1);  // the empty-word flag was stored
    EXPECT_TRUE(readUc->multiToken());
    EXPECT_STREQ(readUc->separator().asWChar(), L"|");
}

TEST_F(ValuesStore, ChangingAnEmbeddedStringChangesItsObject)
{
    auto* named = newPersistent<tst_Named>();
    named->pUcName = L"first";
    const odb::Loid id = named->getloid();
    reopen();

    named = PLink::fromLoid(id).as<tst_Named>();
    ASSERT_NE(named, nullptr);
    EXPECT_STREQ(named->pUcName.asWChar(), L"first");
    EXPECT_FALSE(named->is_dirty());
    named->pUcName = L"second";
    named->pList.setSeparator(";");
    named->pList.addWord(zel_String("w1"));
    named->pList.addWord(zel_String("w2"));
    EXPECT_TRUE(named->is_dirty());
    reopen();

    named = PLink::fromLoid(id).as<tst_Named>();
    ASSERT_NE(named, nullptr);
    EXPECT_STREQ(named->pUcName.asWChar(), L"second");
    EXPECT_STREQ(named->pList.asChar(), "w1;w2");
    // The string that re-reads in place shows the new text, not a stale one.
    const wchar_t* before = named->pUcName.asWChar();
    EXPECT_STREQ(before, L"second");
}

TEST_F(ValuesStore, CopyPersistentOfTheStrings)
{
    const zel_String narrow("n");
    zel_PersistentObject* copy = narrow.copyPersistent();
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(copy->is_persistent());
    EXPECT_STREQ(copy->class_name(), "zel_String");
    const zel_UcTokenString list(L"a;b", L";");
    zel_PersistentObject* ucCopy = list.copyPersistent();
    ASSERT_NE(ucCopy, nullptr);
    EXPECT_STREQ(ucCopy->class_name(), "zel_UcString");  // the text alone
    const odb::Loid id = ucCopy->getloid();
    reopen();
    EXPECT_STREQ(PLink::fromLoid(id).as<zel_UcString>()->asWChar(), L"a;b");
}

}  // namespace
}  // namespace valuestest
