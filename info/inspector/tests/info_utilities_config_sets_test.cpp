// Configuration sets on a stored project: the description handed to the
// configuration dialog and stored back, the values written into the
// sub-objects by their sync ids, and the dialog's callbacks.

#include "world_object_test_world.h"

#include "giu_SuiteDialogs.h"
#include "gui_ConfigSetUtil.h"
#include "kit_Menu.h"
#include "ow_PropertyDefinition.h"
#include "zel_WorldObjectInfo.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace info_utilities_config_sets_test_cpp {

// The configuration dialog, scripted: it records what it was given and what
// the callbacks answered while it ran, and leaves the description and value
// list the test chose.
class ScriptedConfiguration : public giu_SuiteDialogs {
public:
    vc_String selectConfiguration(vc_String& description, const ConfigurationCallbacks& callbacks,
                                  const vc_String& separator, const vc_String& mode) override
    {
        given = description;
        seenSeparator = separator;
        seenMode = mode;
        callbacks.listObjects(objects);
        callbacks.listPropertyNames(vc_String(L"ZEL-PUMP"), names);
        if (!edited.isEmpty())
            description = edited;
        return values;
    }
    vc_String edited, values;
    vc_String given, seenSeparator, seenMode;
    std::vector<vc_String> objects, names;
};

std::vector<std::wstring> texts(const std::vector<vc_String>& list)
{
    std::vector<std::wstring> out;
    for (const vc_String& t : list)
        out.push_back(t.wstr());
    return out;
}

class ConfigSetTest : public objtest::WorldObjectInfoTest {
protected:
    void SetUp() override
    {
        WorldObjectInfoTest::SetUp();
        giu_SuiteDialogs::install(&dialog);
        set = object("ZEL-CSET");
        first = object("ZEL-PUMP", set);
        second = object("ZEL-PUMP", set);
        other = object("ZEL-PUMP", set);
        give(first, L"SYNC_ID", L"S1");
        give(second, L"SYNC_ID", L"S1");
        give(other, L"SYNC_ID", L"S2");
        for (zel_WorldObject* o : {first, second, other}) {
            give(o, L"COLOR", L"none");
            give(o, L"SIZE", L"0");
        }
    }
    void TearDown() override
    {
        giu_SuiteDialogs::install(nullptr);
        WorldObjectInfoTest::TearDown();
    }
    static void give(zel_PropertyObject* o, const wchar_t* name, const wchar_t* value)
    {
        o->setPropertyText(vc_String(name), vc_String(value), false);
    }
    static std::wstring value(zel_PropertyObject* o, const wchar_t* name) { return o->getPropertyValue(name).wstr(); }

    ScriptedConfiguration dialog;
    zel_WorldObject* set = nullptr;
    zel_WorldObject* first = nullptr;
    zel_WorldObject* second = nullptr;
    zel_WorldObject* other = nullptr;
};

TEST_F(ConfigSetTest, ChosenValuesGoToEverySubObjectOfTheKeysSyncId)
{
    give(set, L"CONFIGSET", L"COLOR@a.S1,SIZE@b.S2,COLOR@c.S9:dialog's own:more");
    dialog.values = vc_String(L"red,42,blue");
    gui_ConfigSetUtil().editConfigurationSet(set);

    EXPECT_EQ(dialog.given.wstr(), L"COLOR@a.S1,SIZE@b.S2,COLOR@c.S9:dialog's own:more");
    EXPECT_EQ(dialog.seenSeparator.wstr(), L",");
    EXPECT_EQ(dialog.seenMode.wstr(), L"TEST");
    // Both sub-objects of S1 get the colour; the one of S2 only the size.
    EXPECT_EQ(value(first, L"COLOR"), L"red");
    EXPECT_EQ(value(second, L"COLOR"), L"red");
    EXPECT_EQ(value(other, L"COLOR"), L"none");
    EXPECT_EQ(value(other, L"SIZE"), L"42");
    EXPECT_EQ(value(first, L"SIZE"), L"0");
    // The whole description is stored back.
    EXPECT_EQ(value(set, L"CONFIGSET"), L"COLOR@a.S1,SIZE@b.S2,COLOR@c.S9:dialog's own:more");
    // The dialog saw the sub-objects as type and sync id.
    std::vector<std::wstring> objects = texts(dialog.objects);
    std::sort(objects.begin(), objects.end());
    EXPECT_EQ(objects, (std::vector<std::wstring>{L"ZEL-PUMP.S1", L"ZEL-PUMP.S1", L"ZEL-PUMP.S2"}));
    // After the edit no callback reaches the set any more.
    EXPECT_EQ(gui_ConfigSetUtil::currentSet(), nullptr);
    std::vector<vc_String> after;
    gui_ConfigSetUtil::listObjects(after);
    EXPECT_TRUE(after.empty());
}

TEST_F(ConfigSetTest, ASetWithoutDescriptionGetsTheOneTheDialogLeaves)
{
    dialog.edited = vc_String(L"SIZE@x.S2");
    dialog.values = vc_String(L"7");
    gui_ConfigSetUtil().editConfigurationSet(set);
    EXPECT_TRUE(dialog.given.isEmpty());
    EXPECT_EQ(value(set, L"CONFIGSET"), L"SIZE@x.S2");
    EXPECT_EQ(value(other, L"SIZE"), L"7");

    // An empty description writes nothing but is stored.
    dialog.edited = vc_String();
    give(set, L"CONFIGSET", L"");
    dialog.values = vc_String(L"9");
    gui_ConfigSetUtil().editConfigurationSet(set);
    EXPECT_EQ(value(other, L"SIZE"), L"7");
    EXPECT_EQ(value(set, L"CONFIGSET"), L"");
}

TEST_F(ConfigSetTest, PropertyNamesOfferWhatUsersMaySetAndValuesComeFromTheStepList)
{
    struct Definition {
        const char* name;
        int access;
        bool offered;
    };
    const Definition table[] = {
        {"P_EDIT", 0, true},     {"P_NOOVER", 4, true},  {"P_QUICK", 5, true},    {"P_RO", 1, false},
        {"P_ROOVER", 20, false}, {"P_CALC", 2, false},   {"P_CALCALL", 7, false}, {"P_CALCDEM", 16, false},
        {"P_LINK", 3, false},    {"P_FIRST", 13, false}, {"P_MAJOR", 14, false},  {"P_HYPER", 19, true},
    };
    std::vector<std::wstring> expected;
    for (const Definition& d : table) {
        ow_PropertyDefinition* made = newDefinition(definitions(), d.name, "ZEL-PUMP");
        ASSERT_NE(made, nullptr);
        made->setAccessType(d.access);
        if (d.offered)
            expected.push_back(vc_String(d.name).wstr());
    }
    std::vector<vc_String> names;
    gui_ConfigSetUtil::listPropertyNames(vc_String(L"ZEL-PUMP"), names);
    std::vector<std::wstring> got = texts(names);
    std::sort(expected.begin(), expected.end());
    std::vector<std::wstring> sorted = got;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, expected);

    ow_PropertyDefinition* stepped = newDefinition(definitions(), "P_STEPS", "ZEL-PUMP");
    stepped->setStep(zel_TokenString("999999999;small;large", ";"));
    std::vector<vc_String> values;
    gui_ConfigSetUtil::listValues(vc_String(L"ZEL-PUMP"), vc_String(L"P_STEPS"), values);
    EXPECT_EQ(texts(values), (std::vector<std::wstring>{L"999999999", L"small", L"large"}));
    std::vector<vc_String> none;
    gui_ConfigSetUtil::listValues(vc_String(L"ZEL-PUMP"), vc_String(L"P_MISSING"), none);
    EXPECT_TRUE(none.empty());

    vc_String text;
    gui_ConfigSetUtil::displayText(vc_String(L"UNKNOWN_A"), vc_String(L"UNKNOWN_B"), text);
    EXPECT_EQ(text.wstr(),
              zel_LangInterface::langStr(L"UNKNOWN_A").wstr() + L" " + zel_LangInterface::langStr(L"UNKNOWN_B").wstr());
}

TEST_F(ConfigSetTest, ThePlantObjectsCableSetEntryEditsTheSet)
{
    give(set, L"CONFIGSET", L"COLOR@a.S2");
    dialog.values = vc_String(L"green");
    zel_WorldObjectInfo info;
    info.setPopupObject(set);
    VMenuItem item;
    info.selectCableSetConfiguration(item);
    EXPECT_EQ(value(other, L"COLOR"), L"green");

    // Another type is no configuration set.
    dialog.values = vc_String(L"black");
    info.setPopupObject(other);
    info.selectCableSetConfiguration(item);
    EXPECT_EQ(value(other, L"COLOR"), L"green");
}

}  // namespace info_utilities_config_sets_test_cpp
