// Stored values and property definitions: the value's reads through its
// definition, its sweep mark, its upgrade and clean-up and the report of its
// deletion; the definition's keywords, option bits, setters, labels, format
// look-up and copy.

#include "property_store_fixture.h"

#include "ow_GlobalContext.h"
#include "ow_KernelState.h"
#include "vc_Environment.h"
#include "zel_ErrorManager.h"
#include "zel_LangInterface.h"
#include "zel_PropertyFormat.h"
#include "zel_TokenString.h"
#include "zel_UcTokenString.h"

#include <gtest/gtest.h>

#include <string>

namespace storetest {
namespace {

// A transient value that counts the requests to make it changeable.
class CountingValue : public ow_Property {
public:
    bool prepareChange() override
    {
        ++prepareCalls;
        return true;
    }
    unsigned char mark() const { return lockCounter(); }
    void setMark(char mark) { pPersOptions = mark; }
    int prepareCalls = 0;
};

using StoredValueTest = PropertyStoreTest;
using DefinitionTest = PropertyStoreTest;

TEST_F(StoredValueTest, AValueWithoutDefinitionAnswersNeutrallyAndQuietly)
{
    const std::string before = errorFile();
    ow_Property* value = makeIn<ow_Property>(project());
    EXPECT_STREQ(value->name().asChar(), "");
    EXPECT_STREQ(value->objectType().asChar(), "");
    EXPECT_EQ(value->dataType(), 0);
    EXPECT_EQ(value->accessType(), 0);
    EXPECT_EQ(value->definition(), nullptr);
    EXPECT_FALSE(value->isHidden());
    EXPECT_FALSE(value->isHiddenFor(newObject(project(), "ZEL-PIPE")));
    EXPECT_FALSE(value->isRuleIndependent());
    EXPECT_EQ(errorFile(), before);
}

TEST_F(StoredValueTest, ReadsGoThroughTheDefinition)
{
    ow_PropertyDefinition* definition = newDefinition(project(), "DN", "ZEL-PIPE");
    definition->setDataType(ow_PropertyDataType::REAL);
    definition->setHidden(true);
    definition->setRuleIndependent(true);
    ow_Property* value = definition->valueFor(zel_UcString(L"50"));
    ASSERT_NE(value, nullptr);
    EXPECT_STREQ(value->name().asChar(), "DN");
    EXPECT_STREQ(value->objectType().asChar(), "ZEL-PIPE");
    EXPECT_EQ(value->dataType(), 2);
    EXPECT_EQ(value->definition(), definition);
    EXPECT_TRUE(value->isHidden());
    EXPECT_TRUE(value->isRuleIndependent());
}

TEST_F(StoredValueTest, AutomaticPropertiesAreNotOverwritten)
{
    const struct {
        const char* name;
        int access;
        const char* keyword;
    } cases[] = {{"P_updatedate", 4, "NOOVERWRITE"},
                 {"P_creationuser", 4, "NOOVERWRITE"},
                 {"P_creationdate", 4, "NOOVERWRITE"},
                 {"P_creationdatetime", 4, "NOOVERWRITE"},
                 {"P_updateuser", 4, "NOOVERWRITE"},
                 {"P_updatedatetime", 4, "NOOVERWRITE"},
                 {"P_canarticle", 4, "NOOVERWRITE"},
                 {"P_nographic", 4, "NOOVERWRITE"},
                 {"P_lastobjrevisionuser", 4, "NOOVERWRITE"},
                 {"P_lastobjrevisiondate", 4, "NOOVERWRITE"},
                 {"p_updatedate", 0, "EDITABLE"},
                 {"P_updatedatex", 0, "EDITABLE"},
                 {"P_creation", 0, "EDITABLE"},
                 {"P_", 0, "EDITABLE"},
                 {"P_Canarticle", 0, "EDITABLE"},
                 {"Q_nographic", 0, "EDITABLE"},
                 {"P_DESCRIPTION", 0, "EDITABLE"}};
    for (const auto& tc : cases) {
        ow_PropertyDefinition* definition = newDefinition(project(), tc.name, "ZEL-PIPE");
        EXPECT_EQ(definition->accessType(), tc.access) << tc.name;
        EXPECT_STREQ(definition->accessTypeName().asChar(), tc.keyword) << tc.name;
        EXPECT_EQ(definition->valueFor(zel_UcString(L"x"))->accessType(), tc.access) << tc.name;
    }
}

TEST_F(StoredValueTest, TheSweepMarkAsksForAccessOnlyWhenItChanges)
{
    CountingValue value;
    value.setMark(0);
    value.setDeletedMark(false);
    EXPECT_EQ(value.prepareCalls, 0);
    value.setDeletedMark(true);
    EXPECT_EQ(value.prepareCalls, 1);
    EXPECT_TRUE(value.isDeletedMarked());
    value.setDeletedMark(true);
    EXPECT_EQ(value.prepareCalls, 1);
    value.setDeletedMark(false);
    EXPECT_EQ(value.prepareCalls, 2);
    EXPECT_FALSE(value.isDeletedMarked());
    EXPECT_EQ(value.mark(), 1);  // cleared is 1, not 0
}

TEST_F(StoredValueTest, OlderTextsMoveToTheWideText)
{
    const struct {
        const wchar_t* wide;
        const char* narrow;
        const wchar_t* wideAfter;
        const char* narrowAfter;
    } cases[] = {{L"12", "10", L"12", "10"}, {L"", "10", L"10", ""}, {L"", "", L"", ""}};
    for (const auto& tc : cases) {
        ow_Property* value = makeIn<ow_Property>(project());
        value->*ValueMembers::wide = tc.wide;
        value->*ValueMembers::narrow = tc.narrow;
        EXPECT_TRUE(value->convertValueToWide());
        EXPECT_EQ(wide(value->ucValue()), tc.wideAfter);
        EXPECT_STREQ((value->*ValueMembers::narrow).asChar(), tc.narrowAfter);
    }
}

TEST_F(StoredValueTest, CleanFindsAMissingDefinition)
{
    ow_Property* orphan = makeIn<ow_Property>(project());
    EXPECT_TRUE(orphan->clean(false, 0));
    EXPECT_TRUE((orphan->*ValueMembers::definition).is_null());

    ow_PropertyDefinition* definition = newDefinition(project(), "DN", "ZEL-PIPE");
    ow_Property* value = definition->valueFor(zel_UcString(L"50"));
    EXPECT_FALSE(value->clean(false, 0));

    // A definition that is gone: the link is cleared, and reported, with
    // repair only.
    ow_PropertyDefinition* gone = makeIn<ow_PropertyDefinition>(project(), zel_String("X"), zel_String("ZEL-PIPE"));
    ow_Property* stale = makeIn<ow_Property>(project());
    stale->*ValueMembers::definition = gone;
    db->commit();
    gone->remove();
    db->commit();
    EXPECT_FALSE((stale->*ValueMembers::definition).is_null());
    EXPECT_FALSE(stale->clean(false, 0));
    EXPECT_FALSE((stale->*ValueMembers::definition).is_null());
    EXPECT_TRUE(stale->clean(true, 0));
    EXPECT_TRUE((stale->*ValueMembers::definition).is_null());
}

TEST_F(StoredValueTest, DestroyingAStoredValueLeavesTheReport)
{
    ow_PropertyDefinition* definition = newDefinition(project(), "DN", "ZEL-PIPE");
    const auto reports = [&] {
        const std::string text = errorFile();
        std::size_t n = 0;
        for (std::size_t at = text.find("DELPROP"); at != std::string::npos; at = text.find("DELPROP", at + 1))
            ++n;
        return n;
    };
    const std::size_t before = reports();
    delete definition->valueFor(zel_UcString(L"50"));
    // "owprop (line 97) . [DELPROP]  " and the language text (the key itself here).
    EXPECT_EQ(reports(), before + 2);
    EXPECT_NE(errorFile().find("owprop (line 97) . [DELPROP]  DELPROP"), std::string::npos);

    ow_KernelState& state = ow_KernelState::instance();
    const bool previous = state.setMakingProperty(true);
    delete definition->valueFor(zel_UcString(L"65"));
    state.setMakingProperty(previous);
    delete new ow_Property();
    EXPECT_EQ(reports(), before + 2);
}

// --- definitions ----------------------------------------------------------------------------------------

TEST_F(DefinitionTest, KeywordsMapToNumbersAndBack)
{
    ow_PropertyDefinition* definition = newDefinition(project(), "DN", "ZEL-PIPE");
    const struct {
        const char* keyword;
        int type;
    } dataTypes[] = {{"magnitude", 3}, {"Real", 2}, {"MEMO", 7}, {"bogus", 7}, {"TEXT", 0}, {"time", 6}};
    for (const auto& tc : dataTypes) {
        definition->setDataTypeName(zel_String(tc.keyword));
        EXPECT_EQ(definition->dataType(), tc.type) << tc.keyword;
    }
    const struct {
        const char* keyword;
        int type;
    } accessTypes[] = {{"quickedit", 5}, {"LINKMAJPROP", 22}, {"none", 22}, {"editable", 0}};
    for (const auto& tc : accessTypes) {
        definition->setAccessTypeName(zel_String(tc.keyword));
        EXPECT_EQ(definition->accessType(), tc.type) << tc.keyword;
    }
    const struct {
        int number;
        const char* data;
        const char* access;
    } names[] = {{9, "TEXT", "COUNTABLE"}, {23, "TEXT", ""}, {-1, "TEXT", ""}, {3, "MAGNITUDE", "LINKABLE"}};
    for (const auto& tc : names) {
        EXPECT_STREQ(ow_PropertyDataType::keyword(tc.number), tc.data) << tc.number;
        definition->*DefinitionMembers::accessType = tc.number;
        EXPECT_STREQ(definition->accessTypeName().asChar(), tc.access) << tc.number;
    }
}

TEST_F(DefinitionTest, SettersMarkTheDefinitionChanged)
{
    ow_PropertyDefinition* definition = newDefinition(project(), "DN", "ZEL-PIPE");
    EXPECT_EQ(definition->options(), 0);
    EXPECT_EQ(definition->minimum(), -9090909090.909092);
    EXPECT_EQ(definition->maximum(), 9090909090.909092);
    EXPECT_EQ(definition->nameNr(), -1);

    definition->setDataType(0);  // the stored value, but not yet chosen
    EXPECT_TRUE(definition->hasDataType());
    EXPECT_TRUE(definition->isChanged());
    definition->setChanged(false);
    definition->setDataType(0);
    EXPECT_FALSE(definition->isChanged());

    definition->setMinimum(-9090909090.909092);
    EXPECT_TRUE(definition->hasMinimum());
    EXPECT_TRUE(definition->isChanged());
    definition->setDefaultProperty(true);
    EXPECT_TRUE(definition->isDefaultProperty());
    EXPECT_FALSE(definition->isChanged());
    definition->setName(zel_String("DN"));
    definition->setNameNr(7);
    EXPECT_FALSE(definition->isChanged());
    definition->setUcUnit(zel_UcString(L"mm"));
    EXPECT_TRUE(definition->isChanged());

    const struct {
        void (ow_PropertyDefinition::*set)(bool);
        bool on;
        int before;
        int after;
    } exclusive[] = {
        {&ow_PropertyDefinition::setRuleControlled, true, 0x100, 0x080},
        {&ow_PropertyDefinition::setRuleControlled, false, 0x100, 0x100},
        {&ow_PropertyDefinition::setRuleIndependent, true, 0x080, 0x100},
        {&ow_PropertyDefinition::setRuleIndependent, false, 0x180, 0x080},
    };
    for (const auto& tc : exclusive) {
        definition->setOption(0x1ff, false);
        definition->setOption(tc.before, true);
        (definition->*tc.set)(tc.on);
        EXPECT_EQ(definition->options() & 0x180, tc.after) << tc.before << " " << tc.on;
    }
}

TEST_F(DefinitionTest, LabelsPerLanguage)
{
    ow_PropertyDefinition* definition = newDefinition(project(), "DN", "ZEL-PIPE");
    EXPECT_EQ(definition->translatedName(), nullptr);
    definition->setTranslatedName(zel_UcString(L"Nominal size"));
    ASSERT_NE(definition->translatedName(), nullptr);
    EXPECT_EQ(std::wstring(definition->translatedName()), L"Nominal size");
    const std::wstring key = L"LS_" + std::wstring(vc_Environment::language().asWChar());
    ASSERT_EQ((definition->*DefinitionMembers::labels).size(), 1u);
    EXPECT_EQ(wide(*(definition->*DefinitionMembers::labels)[0].get()), key + L";Nominal size");

    definition->setTranslatedName(zel_UcString(L"Size"));
    EXPECT_EQ(std::wstring(definition->translatedName()), L"Size");
    EXPECT_EQ((definition->*DefinitionMembers::labels).size(), 1u);
    // The default label (the language text of "DN_ZEL-PIPE", the key itself
    // here) removes the entry.
    definition->setTranslatedName(zel_UcString(L"DN_ZEL-PIPE"));
    EXPECT_EQ(definition->translatedName(), nullptr);
    EXPECT_EQ((definition->*DefinitionMembers::labels).size(), 0u);
}

TEST_F(DefinitionTest, TheFormatIsFoundByNameAndType)
{
    ow_GlobalElements* elements = elementsOf(project());
    ow_PropertyDefinition* definition = newDefinition(project(), "LEN", "zel-pipe");
    EXPECT_EQ(definition->propertyFormat(nullptr), nullptr);
    auto* plain = makeIn<zel_PropertyFormat>(project());
    plain->setName(zel_UcString(L"LEN"));
    ASSERT_TRUE(elements->addFormat(plain));
    EXPECT_EQ(definition->propertyFormat(nullptr), plain);
    auto* upper = makeIn<zel_PropertyFormat>(project());
    upper->setName(zel_UcString(L"LEN_ZEL-PIPE"));
    ASSERT_TRUE(elements->addFormat(upper));
    EXPECT_EQ(definition->propertyFormat(nullptr), upper);
    auto* exact = makeIn<zel_PropertyFormat>(project());
    exact->setName(zel_UcString(L"LEN_zel-pipe"));
    ASSERT_TRUE(elements->addFormat(exact));
    EXPECT_EQ(definition->propertyFormat(elements), exact);
}

TEST_F(DefinitionTest, ACopyTakesTheRecordTheStandardTextAndTheLabels)
{
    ow_PropertyDefinition* source = newDefinition(definitions(), "DN", "ZEL-PIPE");
    source->setDataType(ow_PropertyDataType::MAGNITUDE);
    source->setUcUnit(zel_UcString(L"mm"));
    source->setStep(zel_TokenString("25;50", ";"));
    source->setUcFormula(zel_UcString(L"1+1"));
    source->setMaximum(400.0);
    source->setStandardProperty(zel_UcString(L"50"), false);
    source->valueFor(zel_UcString(L"25"));
    source->setTranslatedName(zel_UcString(L"Size"));
    source->*DefinitionMembers::unit = "old";

    auto* copy = makeIn<ow_PropertyDefinition>(project(), *source);
    EXPECT_STREQ(copy->name().asChar(), "DN");
    EXPECT_EQ(copy->dataType(), 3);
    EXPECT_EQ(wide(copy->ucUnit()), L"mm");
    EXPECT_STREQ(copy->step().asChar(), "25;50");
    EXPECT_EQ(wide(copy->ucFormula()), L"1+1");
    EXPECT_EQ(copy->maximum(), 400.0);
    EXPECT_EQ(copy->options(), source->options());
    EXPECT_STREQ((copy->*DefinitionMembers::unit).asChar(), "");
    // The standard value's text is this pool's own value; no other value came along.
    ASSERT_NE(copy->standardProperty(), nullptr);
    EXPECT_NE(copy->standardProperty(), source->standardProperty());
    EXPECT_EQ(wide(copy->standardProperty()->ucValue()), L"50");
    EXPECT_EQ(poolTexts(copy), std::vector<std::wstring>{L"50"});
    EXPECT_EQ(db->databaseNameOf(copy->standardProperty()), db->databaseNameOf(copy));
    ASSERT_NE(copy->translatedName(), nullptr);
    EXPECT_EQ(std::wstring(copy->translatedName()), L"Size");
    EXPECT_EQ(db->databaseNameOf((copy->*DefinitionMembers::labels)[0].get()), db->databaseNameOf(copy));
}

TEST_F(DefinitionTest, OlderDefinitionsMoveToTheirWideTexts)
{
    ow_PropertyDefinition* definition = newDefinition(project(), "DN", "ZEL-PIPE");
    definition->*DefinitionMembers::formula = "a+b";
    definition->*DefinitionMembers::unit = "mm";
    EXPECT_TRUE(definition->upgradeToWide());
    EXPECT_EQ(wide(definition->ucFormula()), L"a+b");
    EXPECT_EQ(wide(definition->ucUnit()), L"mm");
    EXPECT_STREQ((definition->*DefinitionMembers::formula).asChar(), "");
    EXPECT_STREQ((definition->*DefinitionMembers::unit).asChar(), "");
}

}  // namespace
}  // namespace storetest
