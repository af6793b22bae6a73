// The global context's property services on real databases: display formats
// for values without one, uids, language variants and catalogue lines; and
// the smaller operations on an object's stored values.

#include "property_store_fixture.h"

#include "ow_GlobalContext.h"
#include "vc_TokenString.h"
#include "zel_Property.h"
#include "zel_PropertyFormat.h"
#include "zel_PropertySheet.h"
#include "zel_TableLabel.h"
#include "zel_TokenString.h"

#include <gtest/gtest.h>

#include <string>

namespace storetest {
namespace {

class PropertyServicesTest : public PropertyStoreTest {
protected:
    void TearDown() override
    {
        ow_GlobalContext::instance().setCurrentProject(nullptr, false);
        PropertyStoreTest::TearDown();
    }

    static std::wstring valueOf(zel_PropertyObject* object, const wchar_t* name)
    {
        zel_Property* value = object->getProperty(zel_UcString(name));
        if (!value)
            return L"<none>";
        std::wstring text = value->value().asWChar();
        object->deleteProperty(value);
        return text;
    }

    ow_GlobalContext& context() { return ow_GlobalContext::instance(); }
};

TEST_F(PropertyServicesTest, UidsAreMadeOnceFromTheNameOrAsNewGuids)
{
    zel_PropertyObject* object = newObject(project(), "ZEL-SRVA");
    object->setName(zel_UcString(L"Pump 1"));
    vc_String uid;
    context().uidOf(object, uid);
    EXPECT_EQ(uid.wstr(), L"Pump 1");
    object->setName(zel_UcString(L"renamed"));
    context().uidOf(object, uid);
    EXPECT_EQ(uid.wstr(), L"Pump 1");
    // Its definition became read-only text with a display format of its own.
    zel_Property* value = object->getProperty(zel_UcString(L"P_uid"));
    ASSERT_NE(value, nullptr);
    ASSERT_NE(value->definition(), nullptr);
    EXPECT_EQ(value->definition()->accessType(), 1);
    EXPECT_NE(value->propertyFormat(), nullptr);
    object->deleteProperty(value);

    context().assignNewUid(object);
    const std::wstring guid = valueOf(object, L"P_uid");
    EXPECT_EQ(guid.size(), 38u);
    EXPECT_EQ(guid.front(), L'{');
    context().assignNewUid(object);
    EXPECT_NE(valueOf(object, L"P_uid"), guid);
    context().uidOf(nullptr, uid);  // nothing happens
}

TEST_F(PropertyServicesTest, ALanguageVariantTakesTheBasesTypeAndPatterns)
{
    zel_PropertyObject* project = newObject(this->project(), "Project");
    zel_PropertyObject* object = newObject(this->project(), "ZEL-SRVB");
    ASSERT_EQ(object->setPropertyText(vc_String(L"DESC"), vc_String(L"text"), false), 1);
    const vc_TokenString name(vc_String(L"DESC@de"), vc_String(L"@"));
    // Without a current project, or without the base's display format: no variant.
    EXPECT_FALSE(context().addLanguageVariant(object, name));
    context().setCurrentProject(project, false);
    EXPECT_FALSE(context().addLanguageVariant(object, name));

    auto* format = makeIn<zel_PropertyFormat>(this->project());
    format->setName(zel_UcString(L"DESC_ZEL-SRVB"));
    ASSERT_TRUE(elementsOf(this->project())->addFormat(format));
    format->setMetricFormat(zel_String("@.@"));
    format->setSheets(zel_TokenString("PGR_GENERAL", ","));
    EXPECT_TRUE(context().addLanguageVariant(object, name));
    zel_Property* variant = object->getProperty(zel_UcString(L"DESC@de"));
    ASSERT_NE(variant, nullptr);
    EXPECT_EQ(std::wstring(variant->value().asWChar()), L"");
    ASSERT_NE(variant->propertyFormat(), nullptr);
    EXPECT_STREQ(variant->propertyFormat()->metricFormat().asChar(), "@.@");
    EXPECT_STREQ(variant->propertyFormat()->sheets().asChar(), "PGR_MULTILANGPROPS");
    EXPECT_EQ(variant->definition()->accessType(), 0);
    object->deleteProperty(variant);
    EXPECT_FALSE(context().addLanguageVariant(object, vc_TokenString(vc_String(L"NONE@de"), vc_String(L"@"))));
}

TEST_F(PropertyServicesTest, ACatalogueLineUpdatesAnUntypedDefinition)
{
    zel_PropertyObject* object = newObject(project(), "ZEL-SRVC");
    struct Case {
        const char* label;
        const wchar_t* line;
        int dataType;
        double minimum, maximum;
        int access;
    };
    const Case cases[] = {
        {"integer with plain limits", L"5;;;;;2;9;1:2:3;;;EDITABLE;;INTEGER;PGR_A", 1, 2, 9, 0},
        {"zero minimum keeps the limits", L"5;;;;;0;50;;;;READONLY;;INTEGER;", 1, 2, 9, 1},
        {"a calculated access becomes editable", L"5;;;;;;;;;;CALCULATE;f;INTEGER;", 1, 2, 9, 0},
    };
    zel_Property* value = nullptr;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        ASSERT_GE(object->setPropertyText(vc_String(L"COUNT"), vc_String(L"5"), false), 0);
        value = object->getProperty(zel_UcString(L"COUNT"));
        ASSERT_NE(value, nullptr);
        ow_PropertyDefinition* definition = value->definition();
        ASSERT_NE(definition, nullptr);
        definition->setOption(ow_PropertyDefinition::HasDataType, false);
        context().defineProperty(value, vc_TokenString(vc_String(c.line), vc_String(L";")), false);
        EXPECT_EQ(definition->dataType(), c.dataType);
        EXPECT_DOUBLE_EQ(definition->minimum(), c.minimum);
        EXPECT_DOUBLE_EQ(definition->maximum(), c.maximum);
        EXPECT_EQ(definition->accessType(), c.access);
        object->deleteProperty(value);
    }
    // A display format was made once, from the first line.
    value = object->getProperty(zel_UcString(L"COUNT"));
    ASSERT_NE(value, nullptr);
    ASSERT_NE(value->propertyFormat(), nullptr);
    EXPECT_STREQ(value->propertyFormat()->sheets().asChar(), "PGR_A");
    object->deleteProperty(value);
}

TEST_F(PropertyServicesTest, ConnectionValuesOnDemandValuesAndRemovedValues)
{
    zel_PropertyObject* object = newObject(project(), "ZEL-SRVD");
    for (const wchar_t* name : {L"A", L"CONNECTION_1", L"X_CONNECTION_2", L"Z"})
        ASSERT_EQ(object->setPropertyText(vc_String(name), vc_String(L"v"), false), 1);
    vc_Collection<zel_Property> connections;
    object->getConnectionProperties(connections);
    ASSERT_EQ(connections.count(), 2u);
    EXPECT_STREQ(connections.at(0)->name().asChar(), "CONNECTION_1");
    EXPECT_STREQ(connections.at(1)->name().asChar(), "X_CONNECTION_2");
    object->deletePropertyList(connections);

    managerOf(project())->definition("Z", zel_String("ZEL-SRVD"))->setAccessType(16);
    vc_Collection<ow_Property> onDemand;
    object->collectCalcOnDemandValues(onDemand);
    ASSERT_EQ(onDemand.count(), 1u);
    EXPECT_STREQ(onDemand.at(0)->name().asChar(), "Z");

    object->removePropertyValue("A");
    object->removePropertyValue("NOTHERE");
    EXPECT_EQ(valueOf(object, L"A"), L"<none>");
    EXPECT_EQ(valueOf(object, L"Z"), L"v");

    zel_PropertyObject* copy = object->copyPersistent();
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(copy->checkPersistent());
    EXPECT_EQ(valueOf(copy, L"CONNECTION_1"), L"v");
    zel_PropertyObject* transient = object->clone();
    EXPECT_FALSE(transient->checkPersistent());
    EXPECT_EQ(valueOf(transient, L"Z"), L"v");
    delete transient;

    object->setLoids(0, 0);
    EXPECT_EQ(objectFromLoidWords(object), nullptr);
    const uint64_t id = object->databaseLoid();
    object->setLoids(o_4b(uint32_t(id)), o_4b(uint32_t(id >> 32)));
    EXPECT_EQ(objectFromLoidWords(object), object);
}

}  // namespace
}  // namespace storetest

namespace storetest {
namespace {

// The tree text: the name without a tree label; with one, its columns.
TEST_F(PropertyServicesTest, TheTreeTextFollowsTheTreeLabelsColumns)
{
    zel_PropertyObject* object = newObject(project(), "ZEL-TREE");
    object->setName(zel_UcString(L"P-9"));
    ASSERT_EQ(object->setPropertyText(vc_String(L"SIZE"), vc_String(L"DN50"), false), 1);
    ASSERT_EQ(object->setPropertyText(vc_String(L"RATING"), vc_String(L"PN16"), false), 1);
    EXPECT_EQ(std::wstring(object->treeText().asWChar()), L"P-9");

    auto* label = makeIn<zel_TableLabel>(project());
    label->setName(zel_UcString(L"TREEZEL-TREE"));
    ASSERT_TRUE(elementsOf(project())->addTableLabel(label));
    struct Case {
        const char* columns;
        const wchar_t* text;
    };
    const Case cases[] = {
        {"SIZE", L"DN50"},
        {"P_name:SIZE:RATING", L"P-9     [ DN50 - PN16 ]"},
        {"P_name:MISSING", L"P-9     [  ]"},
        {"P_name:MISSING:RATING", L"P-9     [  - PN16 ]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.columns);
        label->setTableProperties(zel_TokenString(c.columns, ":"));
        EXPECT_EQ(std::wstring(object->treeText().asWChar()), c.text);
    }
}

}  // namespace
}  // namespace storetest

namespace storetest {
namespace {

TEST_F(PropertyServicesTest, PropertiesLandOnTheSheetsTheirFormatsDeclare)
{
    zel_PropertyObject* object = newObject(project(), "ZEL-SHT");
    for (const wchar_t* name : {L"A", L"B", L"CONNECTION_X", L"COUNTER_Y", L"D@de", L"E@_de"})
        ASSERT_EQ(object->setPropertyText(vc_String(name), vc_String(L"v"), false), 1);
    const std::pair<const wchar_t*, const char*> formats[] = {
        {L"A_ZEL-SHT", "PGR_B:5"},
        {L"B_ZEL-SHT", "PGR_B:3,PGR_A:x"},
        {L"E@_de_ZEL-SHT", "PGR_MULTILANGPROPS"},
    };
    for (const auto& [name, sheets] : formats) {
        auto* format = makeIn<zel_PropertyFormat>(project());
        format->setName(zel_UcString(name));
        ASSERT_TRUE(elementsOf(project())->addFormat(format));
        format->setSheets(zel_TokenString(sheets, ","));
    }
    vc_Collection<zel_PropertySheet> sheets;
    object->collectPropertySheets(sheets);
    std::string listed;
    for (uint32_t i = 0; i < sheets.count(); ++i)
        listed += std::string(sheets.at(i)->name().asChar()) + "(" + std::to_string(sheets.at(i)->order()) +
                  ")=" + sheets.at(i)->properties().asChar() + " ";
    // By key text; PGR_B takes the smaller order; a language variant shows
    // only with "@_" and not on the multi-language sheet by default.
    EXPECT_EQ(listed, "PGR_A(0)=B PGR_B(3)=B;A PGR_COUNTER(0)=COUNTER_Y PRG_CONNPROP(99999)=CONNECTION_X ");
    sheets.clearAndDestroy();
}

}  // namespace
}  // namespace storetest
