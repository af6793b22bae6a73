// Linked properties (LINKSUBPROP, LINKMAJPROP) written through to the
// property their formula names on a sub or major object, and read back
// through the formula engine.

#include "formula_test_support.h"

#include "PClass.h"
#include "ow_GlobalContext.h"
#include "ow_PropertyDefinition.h"
#include "vc_String.h"
#include "vc_ValueCollection.h"
#include "zel_LangInterface.h"
#include "zel_ObjectManager.h"
#include "zel_Property.h"
#include "zel_TokenString.h"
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

// Writing a value whose sub object is missing makes the sub objects from the
// default object of their type, as many as the index asks, and writes the
// value into the last; without an object manager, or with only a definition
// object of the type, nothing is made.
TEST_F(LinkedWriteTest, AWriteWithoutItsSubObjectMakesItFromTheDefaultObject)
{
    m_dom->set_default_db("plant.def");
    auto* manager = new (PClassObject<zel_ObjectManager>::Pointer()) zel_ObjectManager();
    manager->addLinkType(zel_TokenString("ZEL-MUNIT;ZEL-MPIPE;1:n;STRUCTURE", ";"));
    auto* definition = new (PClassObject<zel_WorldObject>::Pointer()) zel_WorldObject(zel_String("ZEL-MPIPE"), 2);
    set(definition, "LENGTH", L"0");
    manager->addDefinitionObject(definition);
    auto* prototype = new (PClassObject<zel_WorldObject>::Pointer()) zel_WorldObject(zel_String("ZEL-MPIPE"), 2);
    prototype->setName(zel_UcString(L"Standard pipe"));
    set(prototype, "LENGTH", L"0");
    set(prototype, "POS", L"A");
    m_dom->set_default_db("plant.prj");

    struct Case {
        const char* what;
        bool withManager;
        bool withDefault;
        const wchar_t* formula;
        std::size_t pipes;        // sub objects afterwards
        const wchar_t* position;  // POS of the last one
    };
    const Case cases[] = {
        {"no object manager", false, false, L"SUBPROPERTY(ZEL-MPIPE,2:POS:C,LENGTH)", 0, nullptr},
        {"a definition object only", true, false, L"SUBPROPERTY(ZEL-MPIPE,2:POS:C,LENGTH)", 0, nullptr},
        {"the third by index", true, true, L"SUBPROPERTY(ZEL-MPIPE,2:POS:C,LENGTH)", 3, L"C"},
        {"the one with the key", true, true, L"SUBPROPERTY(ZEL-MPIPE,-1:POS:B,LENGTH)", 1, L"B"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ow_GlobalContext::instance().setObjectManager(c.withManager ? manager : nullptr);
        if (c.withDefault) {
            ASSERT_EQ(manager->addDefaultObject(prototype), prototype);
        }
        zel_WorldObject* unit = make("ZEL-MUNIT", L"U");
        set(unit, "PIPELEN", L"old");
        define(unit, "PIPELEN", -1, ow_PropertyAccessType::LINKSUBPROP, c.formula);
        write(unit, L"PIPELEN", L"7", 2);
        vc_Collection<zel_PropertyObject> pipes;
        // Linked as the link rules say (here as parts).
        unit->collectSubObjects(pipes, ow_LinkKind::STRUCTURE | ow_LinkKind::COMPOSITE, zel_TypeNumberList(),
                                zel_TypeNumberList());
        ASSERT_EQ(std::size_t(pipes.count()), c.pipes);
        if (c.pipes == 0) {
            EXPECT_EQ(stored(unit, "PIPELEN"), L"7");
            continue;
        }
        zel_PropertyObject* last = pipes.at(pipes.count() - 1);
        EXPECT_EQ(std::string(last->type().asChar()), "ZEL-MPIPE");
        EXPECT_EQ(stored(last, "POS"), c.position);
        EXPECT_EQ(stored(last, "LENGTH"), L"7");
        EXPECT_EQ(property(unit, L"PIPELEN"), L"7") << "read back from the new sub object";
        EXPECT_EQ(stored(prototype, "LENGTH"), L"0") << "the default object keeps its values";
        EXPECT_EQ(std::wstring(last->name().asWChar()),
                  std::wstring(zel_LangInterface::langStr(vc_String(L"ZEL-MPIPE")).asWChar()));
    }

    // The owner's other linked values reach the new sub object too.
    ow_GlobalContext::instance().setObjectManager(manager);
    zel_WorldObject* unit = make("ZEL-MUNIT", L"U");
    set(unit, "PIPELEN", L"old");
    set(unit, "PIPEPOS", L"Q");
    define(unit, "PIPELEN", -1, ow_PropertyAccessType::LINKSUBPROP, L"SUBPROPERTY(ZEL-MPIPE,0,LENGTH)");
    define(unit, "PIPEPOS", -1, ow_PropertyAccessType::LINKSUBPROP, L"SUBPROPERTY(ZEL-MPIPE,0,POS)");
    write(unit, L"PIPELEN", L"5", 2);
    vc_Collection<zel_PropertyObject> pipes;
    unit->collectSubObjects(pipes, ow_LinkKind::STRUCTURE | ow_LinkKind::COMPOSITE, zel_TypeNumberList(),
                            zel_TypeNumberList());
    ASSERT_EQ(pipes.count(), 1u);
    EXPECT_EQ(stored(pipes.at(0), "LENGTH"), L"5");
    EXPECT_EQ(stored(pipes.at(0), "POS"), L"Q");

    ow_GlobalContext::instance().setObjectManager(nullptr);
    zel_ObjectManager::discardSessionTables();
}

}  // namespace
