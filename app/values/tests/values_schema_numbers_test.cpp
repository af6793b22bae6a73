// The stored layouts of the unit elements and the binary data, and both
// through a commit and back.

#include "zel_BinData.h"
#include "zel_UnitElement.h"

#include "PLink.h"
#include "engine/registry.h"
#include "schema_layout_support.h"
#include "values_test_support.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using valuestest::Attr;
using valuestest::layoutOf;
using valuestest::offsetOf;
using valuestest::superNames;

// Reaches the places of the factors as the compiler lays them out.
class ElementProbe : public zel_UnitElement {
public:
    int mulAt() const { return int(reinterpret_cast<const char*>(&pMulFactor) - reinterpret_cast<const char*>(this)); }
    int addAt() const { return int(reinterpret_cast<const char*>(&pAddFactor) - reinterpret_cast<const char*>(this)); }
};

using NumbersSchemaTest = valuestest::ValuesDbTest;

TEST_F(NumbersSchemaTest, UnitElementLayout)
{
    PClass* cls = PClassObject<zel_UnitElement>::Pointer();
    EXPECT_STREQ(cls->name(), "zel_UnitElement");
    EXPECT_EQ(cls->size(), sizeof(zel_UnitElement));
    const std::vector<Attr> expected = {
        {"zel_PersistentObject::pPersOptions", "char", 1, 1},
        {"zel_UnitElement::pBaseUnit.zel_PersistentObject::pPersOptions", "char", 1, 1},
        {"zel_UnitElement::pBaseUnit.zel_String::pStr", "char", 8, -1},
        {"zel_UnitElement::pUcBaseUnit.zel_PersistentObject::pPersOptions", "char", 1, 1},
        {"zel_UnitElement::pUcBaseUnit.zel_UcString::m_pStr", "o_u2b", 8, -1},
        {"zel_UnitElement::pCalcUnit.zel_PersistentObject::pPersOptions", "char", 1, 1},
        {"zel_UnitElement::pCalcUnit.zel_String::pStr", "char", 8, -1},
        {"zel_UnitElement::pUcCalcUnit.zel_PersistentObject::pPersOptions", "char", 1, 1},
        {"zel_UnitElement::pUcCalcUnit.zel_UcString::m_pStr", "o_u2b", 8, -1},
        {"zel_UnitElement::pMulFactor.zel_Float::value", "o_double", 8, 1},
        {"zel_UnitElement::pAddFactor.zel_Float::value", "o_double", 8, 1},
    };
    EXPECT_EQ(layoutOf(cls), expected);
    EXPECT_EQ(odb::classInfo(cls).attrCount, 16);
    EXPECT_EQ(superNames(cls), (std::vector<std::string>{"PObject", "zel_PersistentObject"}));

    const ElementProbe probe;
    EXPECT_EQ(offsetOf(cls, "zel_UnitElement::pMulFactor.zel_Float::value"), uint32_t(probe.mulAt()));
    EXPECT_EQ(offsetOf(cls, "zel_UnitElement::pAddFactor.zel_Float::value"), uint32_t(probe.addAt()));
}

TEST_F(NumbersSchemaTest, BinDataLayout)
{
    PClass* cls = PClassObject<zel_BinData>::Pointer();
    EXPECT_STREQ(cls->name(), "zel_BinData");
    const std::vector<Attr> expected = {
        {"zel_PersistentObject::pPersOptions", "char", 1, 1},
        {"zel_BinData::pBinaryData", "char", 8, -1},
    };
    EXPECT_EQ(layoutOf(cls), expected);
    EXPECT_EQ(odb::classInfo(cls).attrCount, 3);
    EXPECT_EQ(superNames(cls), (std::vector<std::string>{"PObject", "zel_PersistentObject"}));
}

TEST_F(NumbersSchemaTest, ClassObjectFunctionsTakeNull)
{
    for (PClass* cls : {PClassObject<zel_UnitElement>::Pointer(), PClassObject<zel_BinData>::Pointer()}) {
        cls->destroyFn()(nullptr);
        EXPECT_EQ(cls->constructFn()(nullptr), nullptr);
        EXPECT_EQ(cls->adjustFn()(nullptr), nullptr);
    }
}

TEST_F(NumbersSchemaTest, ActivationLeavesTheFactorsAsFound)
{
    const ElementProbe probe;
    alignas(zel_UnitElement) unsigned char memory[sizeof(zel_UnitElement)] = {};
    const double mul = 0.3048;
    const double add = -7.25;
    std::memcpy(memory + probe.mulAt(), &mul, sizeof mul);
    std::memcpy(memory + probe.addAt(), &add, sizeof add);

    void* made = PClassObject<zel_UnitElement>::Pointer()->constructFn()(memory);
    ASSERT_EQ(made, static_cast<void*>(memory));
    zel_UnitElement* element = static_cast<zel_UnitElement*>(made);
    EXPECT_EQ(double(element->mulFactor()), mul);
    EXPECT_EQ(double(element->addFactor()), add);
    element->~zel_UnitElement();
}

TEST_F(NumbersSchemaTest, StoredElementsAndBlocksComeBackAsTheyWere)
{
    zel_UnitElement* element = valuestest::newPersistent<zel_UnitElement>();
    element->setUcBaseUnit(zel_UcString(L"m"));
    element->setUcCalcUnit(zel_UcString(L"ft"));
    element->setMulFactor(zel_Float(0.3048));
    element->setAddFactor(zel_Float(-1.0 / 3.0));
    std::string bytes;
    for (int i = 0; i < 5000; ++i)
        bytes += char(i % 256);
    zel_BinData* block = valuestest::newPersistent<zel_BinData>();
    block->set(bytes.data(), int(bytes.size()));
    const PLink elementLink(element);
    const PLink blockLink(block);

    reopen();

    zel_UnitElement* readElement = elementLink.as<zel_UnitElement>();
    ASSERT_NE(readElement, nullptr);
    EXPECT_EQ(std::wstring(readElement->ucBaseUnit().asWChar()), L"m");
    EXPECT_EQ(std::wstring(readElement->ucCalcUnit().asWChar()), L"ft");
    // Bit for bit: activation leaves the stored numbers alone.
    EXPECT_EQ(double(readElement->mulFactor()), 0.3048);
    EXPECT_EQ(double(readElement->addFactor()), -1.0 / 3.0);

    zel_BinData* readBlock = blockLink.as<zel_BinData>();
    ASSERT_NE(readBlock, nullptr);
    ASSERT_EQ(readBlock->size(), int(bytes.size()));
    EXPECT_EQ(std::string(readBlock->data(), bytes.size()), bytes);

    // A change after the read is stored too.
    readBlock->append("abc", 3);
    readElement->setMulFactor(zel_Float(0.0254));
    reopen();
    EXPECT_EQ(blockLink.as<zel_BinData>()->size(), int(bytes.size()) + 3);
    EXPECT_EQ(double(elementLink.as<zel_UnitElement>()->mulFactor()), 0.0254);
}

}  // namespace
