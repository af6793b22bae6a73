// Linked properties (LINKSUBPROP, LINKMAJPROP) written through to the
// property their formula names on a sub or major object, and read back
// through the formula engine.

#include "formula_test_support.h"

#include "ow_PropertyDefinition.h"
#include "vc_String.h"
#include "zel_Property.h"
#include "zel_WorldObject.h"

using namespace formulatest;

namespace {

class LinkedWriteTest : public FormulaTest {
protected:
    // The stored text of the property, as stored (no calculation).
    std::wstring stored(zel_PropertyObject* object, const char* name)
    {
        zel_Property* value = object->getStoredProperty(zel_String(name));
        std::wstring text = value ? std::wstring(value->value().asWChar()) : L"<none>";
        object->deleteProperty(value);
        return text;
    }
    void write(zel_PropertyObject* object, const wchar_t* name, const wchar_t* text, int expected)
    {
        zel_Property* value = object->getProperty(zel_UcString(name));
        ASSERT_NE(value, nullptr);
        value->setValue(text);
        EXPECT_EQ(object->setProperty(value, false), expected);
        object->deleteProperty(value);
    }
};

TEST_F(LinkedWriteTest, LinkedPropertiesWriteThroughToTheObjectTheirFormulaNames)
{
    zel_WorldObject* unit = make("ZEL-LUNIT", L"U");
    zel_WorldObject* pipe = make("ZEL-LPIPE", L"P");
    unit->addSubObject(pipe, ow_LinkKind::STRUCTURE);
    set(pipe, "LENGTH", L"1");
    set(unit, "LABEL", L"U-1");

    const struct {
        zel_WorldObject* object;
        const char* name;
        int access;
        const wchar_t* formula;
        zel_WorldObject* target;
        const char* targetName;
    } cases[] = {
        {unit, "PIPELEN", ow_PropertyAccessType::LINKSUBPROP, L"SUBPROPERTY(ZEL-LPIPE,0,LENGTH)", pipe, "LENGTH"},
        {pipe, "UNITLABEL", ow_PropertyAccessType::LINKMAJPROP, L"MAJPROPERTY(ZEL-LUNIT.LABEL)", unit, "LABEL"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        set(c.object, c.name, L"old");
        define(c.object, c.name, -1, c.access, c.formula);
        write(c.object, vc_String(c.name).asWChar(), L"new", 2);
        EXPECT_EQ(stored(c.object, c.name), L"new");
        EXPECT_EQ(stored(c.target, c.targetName), L"new");
        // Read back through the formula: the other object's value.
        EXPECT_EQ(property(c.object, vc_String(c.name).asWChar()), L"new");
    }

    // A sub object the formula does not find: the value is stored here,
    // nothing is written elsewhere, and a read keeps the stored value.
    set(unit, "OTHERLEN", L"old");
    define(unit, "OTHERLEN", -1, ow_PropertyAccessType::LINKSUBPROP, L"SUBPROPERTY(ZEL-LPIPE,3,LENGTH)");
    write(unit, L"OTHERLEN", L"9", 2);
    EXPECT_EQ(property(unit, L"OTHERLEN"), L"9");
    EXPECT_EQ(stored(pipe, "LENGTH"), L"new");
}

// Two linked properties that name each other: the write ends and both hold
// the value; a read is a recursion the guard marks.
TEST_F(LinkedWriteTest, LinkedPropertiesThatNameEachOtherEndTheirWrite)
{
    zel_WorldObject* unit = make("ZEL-CUNIT", L"U");
    zel_WorldObject* pipe = make("ZEL-CPIPE", L"P");
    unit->addSubObject(pipe, ow_LinkKind::STRUCTURE);
    set(unit, "LEN", L"old");
    set(pipe, "LEN", L"old");
    define(unit, "LEN", -1, ow_PropertyAccessType::LINKSUBPROP, L"SUBPROPERTY(ZEL-CPIPE,0,LEN)");
    define(pipe, "LEN", -1, ow_PropertyAccessType::LINKMAJPROP, L"MAJPROPERTY(ZEL-CUNIT.LEN)");

    write(unit, L"LEN", L"new", 2);
    EXPECT_EQ(stored(unit, "LEN"), L"new");
    EXPECT_EQ(stored(pipe, "LEN"), L"new");
    EXPECT_EQ(property(unit, L"LEN"), L"<RECURSIVE>");
}

}  // namespace
