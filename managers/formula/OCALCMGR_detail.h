#pragma once
// Helpers shared by the calculation manager's sources (OCALCMGR*.cpp):
// texts, property values fetched and released through their objects, the
// object selections of the formula language, and the bounds of an
// evaluation.

#include "zel_CalculationManager.h"
#include "zel_Formula.h"

#include "ow_PropertyDefinition.h"
#include "vc_Collection.h"
#include "vc_String.h"
#include "vc_ValueCollection.h"
#include "zel_Property.h"
#include "zel_PropertyObject.h"
#include "zel_String.h"
#include "zel_TokenString.h"
#include "zel_UcString.h"
#include "zel_UcTokenString.h"

#include <string>

namespace calcmgr {

inline std::wstring ws(const zel_UcString& text)
{
    return text.asWChar() ? std::wstring(text.asWChar()) : std::wstring();
}
inline std::wstring ws(const zel_String& text)
{
    return vc_String(text.asChar()).wstr();
}
inline zel_UcString uc(const std::wstring& text)
{
    return zel_UcString(text.c_str());
}
inline bool isNumberType(int type)
{
    return type == ow_PropertyDataType::INTEGER || type == ow_PropertyDataType::REAL ||
           type == ow_PropertyDataType::MAGNITUDE;
}

// "0" for numbers, the empty text for everything else.
inline void resetValue(zel_Property* value)
{
    value->setValueText(isNumberType(value->dataType()) ? L"0" : L"");
}

// The value text of a property value, as a wide text.
inline std::wstring valueOf(zel_Property* value)
{
    return ws(value->value());
}

// A property of the object, or null; released with release().
inline zel_Property* fetch(zel_PropertyObject* object, const std::wstring& name)
{
    return object ? object->getProperty(uc(name)) : nullptr;
}
inline void release(zel_PropertyObject* object, zel_Property*& value)
{
    if (!value)
        return;
    if (object)
        object->deleteProperty(value);
    else
        delete value;
    value = nullptr;
}

// A type-code list for the walks; "*" alone stands for the empty list.
zel_TokenString typeCodes(const std::wstring& codes, const char* separator);

const int kStructureComposite = ow_LinkKind::STRUCTURE | ow_LinkKind::COMPOSITE;

// The direct sub / major objects of the types, the list passed as both
// lists.
void directSubs(zel_PropertyObject* object, int kinds, const zel_TokenString& codes,
                vc_Collection<zel_PropertyObject>& result);
void directMajors(zel_PropertyObject* object, int kinds, const zel_TokenString& codes,
                  vc_Collection<zel_PropertyObject>& result);
// Sub objects (structure and composite) at any depth whose type code is a
// word of the list.
void deepSubsOfTypes(zel_PropertyObject* object, const zel_Formula::Words& codes,
                     vc_Collection<zel_PropertyObject>& result);
// The "ALL" rule on a ":"-separated type list.
void subsByAllRule(zel_PropertyObject* object, const std::wstring& types, vc_Collection<zel_PropertyObject>& result);

// The words in the order of the token list's sort (zel_UcTokenString::sort: by code unit; sortNatural with
// natural: runs of digits by their value, other characters without regard to case), each once when unique.
// Every sorted list of values of the calculations is made this way.
zel_Formula::Words sortedWords(const zel_Formula::Words& words, bool unique, bool natural = false);

// Bounds of one evaluation: nesting of formulas and terms, and the steps of
// one outermost calculation. ok() is false when a bound is reached.
class Bound {
public:
    Bound();
    ~Bound();
    Bound(const Bound&) = delete;
    Bound& operator=(const Bound&) = delete;
    bool ok() const { return m_ok; }

    // Called by the outermost calculation: a new step budget.
    static void resetSteps();

private:
    bool m_ok = true;
};

// Sets the nesting depth of formula evaluations; returns the one before.
int swapNesting(int nesting);

extern const wchar_t* const kWrongFormula;

}  // namespace calcmgr
