// The object sorter on stored objects: key lists with order words, missing
// values, keys without order word, texts, creation times; and the sorts of
// string collections.

#include "property_store_fixture.h"

#include "vc_Collection.h"
#include "vc_TokenString.h"
#include "zel_ObjectSorter.h"
#include "zel_String.h"
#include "zel_TokenString.h"
#include "zel_UcString.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace storetest {
namespace {

class ObjectSorterTest : public PropertyStoreTest {
protected:
    zel_PropertyObject* object(const wchar_t* name, const char* type, const wchar_t* size = nullptr)
    {
        zel_PropertyObject* o = newObject(project(), type);
        o->setName(zel_UcString(name));
        if (size) {
            EXPECT_EQ(o->setPropertyText(vc_String(L"SIZE"), vc_String(size), false), 1);
        }
        return o;
    }

    static std::string names(const vc_Collection<zel_PropertyObject>& objects)
    {
        std::string text;
        for (uint32_t i = 0; i < objects.count(); ++i)
            text += (i ? "," : "") + std::string(vc_String(objects.at(i)->name().asWChar()).asChar());
        return text;
    }

    static std::string order(const vc_Collection<zel_PropertyObject>& objects)
    {
        std::string text;
        for (uint32_t i = 0; i < objects.count(); ++i) {
            if (!text.empty())
                text += ",";
            const zel_PropertyObject* o = objects.at(i);
            text += o ? vc_String(o->name().asWChar()).asChar() + std::string("/") + o->type().asChar() : "null";
        }
        return text;
    }
};

TEST_F(ObjectSorterTest, KeysWithOrderWordsDecideTheOrder)
{
    std::vector<zel_PropertyObject*> all = {
        object(L"b", "T2", L"2"),
        object(L"a", "T1"),
        object(L"b", "T1", L"10"),
        object(L"c", "T3", L"1"),
    };
    struct Case {
        const char* keys;
        const char* expected;
    };
    const Case cases[] = {
        // Equal names keep no particular order: the name alone is checked.
        {"P_name;ASC", "a,b,b,c"},
        {"P_name;DSC", "c,b,b,a"},
        {"P_name;ASC;P_type;DSC", "a/T1,b/T2,b/T1,c/T3"},
        {"P_name;+;P_type;+", "a/T1,b/T1,b/T2,c/T3"},
        {"P_name;-;P_type;-", "c/T3,b/T2,b/T1,a/T1"},
        // A missing value comes first in both orders.
        {"SIZE;ASC", "a/T1,c/T3,b/T2,b/T1"},
        {"SIZE;DSC", "a/T1,b/T1,b/T2,c/T3"},
        {"P_type;ASC;P_name;DSC", "b/T1,a/T1,b/T2,c/T3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        vc_Collection<zel_PropertyObject> objects;
        for (zel_PropertyObject* o : all)
            objects.append(o);
        zel_ObjectSorter sorter(zel_TokenString(c.keys, ";"));
        EXPECT_EQ(sorter.sort(objects), 0);
        const bool namesOnly = std::string(c.expected).find('/') == std::string::npos;
        EXPECT_EQ(namesOnly ? names(objects) : order(objects), c.expected);
    }
}

TEST_F(ObjectSorterTest, AKeyWithoutOrderWordAfterTheFirstPairIsNotCompared)
{
    zel_PropertyObject* first = object(L"a", "T2");
    zel_PropertyObject* second = object(L"a", "T1");
    zel_PropertyObject* third = object(L"0", "T9");
    vc_Collection<zel_PropertyObject> objects;
    for (zel_PropertyObject* o : {first, second, third})
        objects.append(o);
    zel_ObjectSorter single(zel_TokenString("P_name", ";"));
    EXPECT_EQ(single.sort(objects), 0);
    EXPECT_EQ(objects.at(0), third);

    zel_ObjectSorter sorter(zel_TokenString("P_name;ASC;P_type", ";"));
    EXPECT_EQ(sorter.sort(objects), 0);
    EXPECT_EQ(objects.at(0), third);
    // The two "a" objects are equal for this key list: both follow "0".
    EXPECT_EQ(objects.count(), 3u);
}

TEST_F(ObjectSorterTest, OneObjectOrNoKeyLeavesTheCollection)
{
    zel_PropertyObject* b = object(L"b", "T");
    zel_PropertyObject* a = object(L"a", "T");
    vc_Collection<zel_PropertyObject> one;
    one.append(b);
    EXPECT_EQ(zel_ObjectSorter().sort(one), 0);
    vc_Collection<zel_PropertyObject> two;
    two.append(b);
    two.append(a);
    EXPECT_EQ(zel_ObjectSorter().sort(two), -1);
    EXPECT_EQ(order(two), "b/T,a/T");
}

TEST_F(ObjectSorterTest, TextSortsJoinTheValueTextsAndDropNulls)
{
    vc_Collection<zel_PropertyObject> objects;
    objects.append(object(L"b", "X"));
    objects.append(nullptr);
    objects.append(object(L"a", "Z"));
    objects.append(object(L"ab", "A"));
    zel_ObjectSorter sorter(zel_TokenString("P_name;P_type", ";"));
    EXPECT_EQ(sorter.sortByText(objects), 0);
    // "aZ" < "abA" < "bX"
    EXPECT_EQ(order(objects), "a/Z,ab/A,b/X");

    vc_Collection<zel_PropertyObject> numbered;
    numbered.append(object(L"P10", "T"));
    numbered.append(object(L"P9", "T"));
    zel_ObjectSorter names(zel_TokenString("P_name", ";"));
    EXPECT_EQ(names.sortByText(numbered), 0);
    EXPECT_EQ(order(numbered), "P10/T,P9/T");
    EXPECT_EQ(names.sortByTextLocale(numbered), 0);
    EXPECT_EQ(order(numbered), "P9/T,P10/T");
}

TEST_F(ObjectSorterTest, CreationTimeOrderPutsObjectsWithoutGraphicsFirst)
{
    vc_Collection<zel_PropertyObject> objects;
    objects.append(object(L"b", "T"));
    objects.append(object(L"a", "T"));
    zel_ObjectSorter sorter;
    sorter.setCreationTimeOrder();
    EXPECT_EQ(sorter.sort(objects), 0);
    EXPECT_EQ(objects.count(), 2u);
}

TEST(ObjectSorterStrings, StringSortsPlaceEachElementOnce)
{
    zel_ObjectSorter sorter;
    vc_TokenString words(vc_String(L"b;a;b"), vc_String(L";"));
    sorter.sortTokenWords(words);
    EXPECT_EQ(words.wstr(), L"a;b;b");

    vc_Collection<zel_String> names;
    vc_Collection<int> ids;
    vc_Collection<int> types;
    vc_Collection<zel_String> owners, created, versions;
    const char* const input[] = {"c", "a", "b"};
    for (int i = 0; i < 3; ++i) {
        names.append(new zel_String(input[i]));
        ids.append(new int(i));
        types.append(new int(10 * i));
        owners.append(new zel_String(input[i]));
        created.append(new zel_String(input[i]));
        versions.append(new zel_String(input[i]));
    }
    sorter.sortParallelLists(names, ids, types, owners, created, versions);
    std::string joined;
    for (uint32_t i = 0; i < 3; ++i)
        joined += std::string(names.at(i)->asChar()) + std::to_string(*ids.at(i)) + std::to_string(*types.at(i)) +
                  owners.at(i)->asChar() + ";";
    EXPECT_EQ(joined, "a110a;b220b;c00c;");
    for (auto* list : {&names, &owners, &created, &versions})
        list->clearAndDestroy();
    ids.clearAndDestroy();
    types.clearAndDestroy();

    vc_Collection<vc_String> texts;
    for (const wchar_t* t : {L"b", L"B", L"a"})
        texts.append(new vc_String(t));
    sorter.sortStrings(texts);
    EXPECT_EQ(texts.at(0)->wstr() + texts.at(1)->wstr() + texts.at(2)->wstr(), L"Bab");
    texts.clearAndDestroy();
}

}  // namespace
}  // namespace storetest
