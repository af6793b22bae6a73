#include "formula_test_support.h"

#include "PClass.h"
#include "ow_GlobalContext.h"
#include "ow_PropertyDefinition.h"
#include "ow_PropertyManager.h"
#include "vc_String.h"
#include "zel_CalculationManager.h"
#include "zel_Project.h"
#include "zel_Property.h"
#include "zel_WorldObject.h"

#include <cwchar>

namespace formulatest {

void FormulaTest::SetUp()
{
    ManagersDbTest::SetUp();
    project = newProject();
    project->setName(zel_UcString(L"PRJ"));
}

zel_CalculationManager& FormulaTest::engine()
{
    return *ow_GlobalContext::instance().calculationManager();
}

zel_WorldObject* FormulaTest::make(const char* type, const wchar_t* name)
{
    m_dom->set_default_db("plant.prj");
    auto* object = new (PClassObject<zel_WorldObject>::Pointer()) zel_WorldObject(zel_String(type), 2);
    m_dom->set_default_db("plant.sys");
    project->addWorldObject(object);
    object->setName(zel_UcString(name));
    return object;
}

ow_PropertyDefinition* defineProperty(zel_PropertyObject* object, const char* name, int dataType, int accessType,
                                      const wchar_t* formula)
{
    ow_PropertyDefinition* definition = object->propertyManager()->definition(name, object->type());
    if (!definition) {
        zel_Property probe(name, L"", object);
        definition = probe.definition();
    }
    if (!definition)
        return nullptr;
    if (dataType >= 0)
        definition->setDataType(dataType);
    if (accessType >= 0)
        definition->setAccessType(accessType);
    if (formula)
        definition->setUcFormula(zel_UcString(formula));
    return definition;
}

void FormulaTest::define(zel_PropertyObject* object, const char* name, int dataType, int accessType,
                         const wchar_t* formula)
{
    ASSERT_NE(defineProperty(object, name, dataType, accessType, formula), nullptr) << name;
}

void FormulaTest::set(zel_PropertyObject* object, const char* name, const wchar_t* value, int dataType, int accessType)
{
    if (dataType >= 0 || accessType >= 0)
        define(object, name, dataType, accessType);
    object->setPropertyText(vc_String(name), vc_String(value), false);
}

std::wstring FormulaTest::formula(zel_PropertyObject* object, const wchar_t* text, int dataType, const char* resultName)
{
    auto* value = new zel_Property(resultName, L"", object);
    if (value->definition())
        value->definition()->setDataType(dataType);
    zel_Property* result = engine().evaluateFormula(object, zel_UcString(text), value, false);
    std::wstring answer = result ? std::wstring(result->value().asWChar()) : std::wstring(L"<null>");
    object->deleteProperty(value);
    return answer;
}

std::wstring FormulaTest::property(zel_PropertyObject* object, const wchar_t* name)
{
    zel_Property* value = object->getProperty(zel_UcString(name));
    if (!value)
        return L"<none>";
    std::wstring answer = value->value().asWChar();
    object->deleteProperty(value);
    return answer;
}

std::wstring FormulaTest::keyword(zel_PropertyObject* object, const char* name, int type)
{
    define(object, name, type);
    auto* value = new zel_Property(name, L"unset", object);
    zel_Property* result = engine().calculateByKeyword(object, zel_String(name), value);
    std::wstring text = result ? std::wstring(result->value().asWChar()) : L"<null>";
    object->deleteProperty(value);
    return text;
}

double number(const std::wstring& text)
{
    return std::wcstod(text.c_str(), nullptr);
}

}  // namespace formulatest
