#pragma once
// zel_ObjectTable: a stored table of token-string lines with its header line. It keeps a name of its own
// besides the inherited one; the database tells the two apart by the declaring class.

#include "PLink.h"
#include "zel_PropertyObject.h"
#include "zel_String.h"
#include "zel_TokenString.h"
#include "zel_UcString.h"

class zel_TokenString;

class zel_ObjectTable : public zel_PropertyObject {
public:
    zel_ObjectTable();
    // Activation: builds the links and embedded values and writes no stored scalar.
    explicit zel_ObjectTable(_V_ACT* act);
    // The property-object contents, the texts and copies of the table lines
    // (made where the copy is: in the default database for a stored copy).
    zel_ObjectTable(const zel_ObjectTable& other);
    zel_ObjectTable& operator=(const zel_ObjectTable&) = delete;
    ~zel_ObjectTable() noexcept(false) override;

    // Databases written before the wide texts: each empty wide text takes its
    // narrow one, which is emptied. False when the object may not change.
    bool convertToWide();

    static int _V_pclass_init(_V_Context* ctx, void* obj);

protected:
    zel_String pName;
    zel_UcString pUcName;
    LinkVstr<zel_TokenString> pTableLines;
    zel_TokenString pHeaderLine;
};

template <>
PClass* PClassObject<zel_ObjectTable>::Pointer();
