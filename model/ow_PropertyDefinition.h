#pragma once
// ow_PropertyDefinition: the definition of one property for one object type:
// its data type, unit, access type, rule and formula, limits, standard value
// and the texts of its values.

#include "PLink.h"
#include "odb_types.h"
#include "vc_String.h"
#include "zel_PersistentObject.h"
#include "zel_String.h"
#include "zel_TokenString.h"
#include "zel_UcString.h"

class ow_Property;
class zel_UcTokenString;

class ow_PropertyDefinition : public zel_PersistentObject {
public:
    // Name number -1, data type and access type 0, the widest limits, no option
    // bit, no standard value, no rights in memory.
    ow_PropertyDefinition();
    // Activation: builds the links and embedded values and writes no stored scalar.
    explicit ow_PropertyDefinition(_V_ACT* act);
    ow_PropertyDefinition(const ow_PropertyDefinition&) = delete;
    ow_PropertyDefinition& operator=(const ow_PropertyDefinition&) = delete;
    ~ow_PropertyDefinition() noexcept(false) override;

    static int _V_pclass_init(_V_Context* ctx, void* obj);

    // --- stand-ins until the definitions are built (ow_PropertyDefinition_standins.cpp) ---
    int dataType() const { return pDataType; }
    int accessType() const { return pAccessType; }
    int options() const { return pOptions; }
    void setAccessType(int accessType);
    const zel_UcString& ucFormula() const { return pUcFormula; }
    // The pooled value object of the text, made in the definition's
    // database when the pool has none; null when the definition cannot be
    // changed or is transient.
    ow_Property* valueFor(const wchar_t* text);
    // Takes the pooled value of that text out of the pool; true when one
    // was removed.
    bool removeValue(const vc_String& text);

protected:
    zel_String pName;
    o_4b pNameNr;
    zel_String pObjectType;
    // 0 TEXT, 1 INTEGER, 2 REAL, 3 MAGNITUDE, 4 BOOL, 5 DATE, 6 TIME, 7 MEMO.
    o_4b pDataType;
    zel_String pUnit;
    zel_UcString pUcUnit;
    // 0 EDITABLE ... 22 LINKMAJPROP.
    o_4b pAccessType;
    zel_String pRule;
    zel_String pFormula;
    zel_UcString pUcFormula;
    zel_TokenString pStep;
    o_double pMin;
    o_double pMax;
    o_4b pOptions;
    Link<ow_Property> pStandardProperty;
    o_ptr pRights;
    LinkVstr<ow_Property> pProperties;
    LinkVstr<zel_TokenString> pPropertyStrings;
    // An entry whose first word is "LS_" and a language holds that language's texts.
    LinkVstr<zel_UcTokenString> pUcPropertyStrings;
};

template <>
PClass* PClassObject<ow_PropertyDefinition>::Pointer();
