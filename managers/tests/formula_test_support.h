#pragma once
// The formula engine's test world: plant objects in a stored project of the
// managers' test databases, properties set with their data and access types,
// and formulas evaluated into a transient result property of a chosen data
// type.

#include "managers_test_support.h"

#include <string>

class ow_PropertyDefinition;
class zel_CalculationManager;
class zel_Project;
class zel_Property;
class zel_PropertyObject;
class zel_WorldObject;

namespace formulatest {

// The data types of results and properties.
constexpr int TEXT = 0;
constexpr int INTEGER = 1;
constexpr int REAL = 2;
constexpr int MAGNITUDE = 3;
constexpr int MEMO = 7;

// The definition of the property for the object's type, made on first need,
// with its data type and access type set when given (>= 0) and its formula
// when given; null when none can be had.
ow_PropertyDefinition* defineProperty(zel_PropertyObject* object, const char* name, int dataType, int accessType = -1,
                                      const wchar_t* formula = nullptr);

class FormulaTest : public managerstest::ManagersDbTest {
protected:
    void SetUp() override;

    zel_CalculationManager& engine();
    // A stored plant object of the type in the project.
    zel_WorldObject* make(const char* type, const wchar_t* name);
    // Sets the property's value and, when given (>= 0), the data type and the
    // access type of its definition for the object's type.
    void set(zel_PropertyObject* object, const char* name, const wchar_t* value, int dataType = -1,
             int accessType = -1);
    void define(zel_PropertyObject* object, const char* name, int dataType, int accessType = -1,
                const wchar_t* formula = nullptr);
    // The formula evaluated on the object into a transient value named
    // resultName of the data type; the value's text, or "<null>" when the
    // evaluator gave no result.
    std::wstring formula(zel_PropertyObject* object, const wchar_t* text, int dataType = 0,
                         const char* resultName = "RESULT");
    // The value of the property as getProperty answers it, "<none>" without.
    std::wstring property(zel_PropertyObject* object, const wchar_t* name);
    // The named calculation of the keyword on the object into a value of the
    // data type that reads "unset" before: the value's text, or "<null>" when
    // no value was given.
    std::wstring keyword(zel_PropertyObject* object, const char* name, int type = TEXT);

    zel_Project* project = nullptr;
};

// The number a value text reads as.
double number(const std::wstring& text);

}  // namespace formulatest
