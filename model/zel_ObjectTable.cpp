// zel_ObjectTable: its construction and its stored layout.

#include "zel_ObjectTable.h"

#include "vc_String.h"

#include "zel_SchemaSupport.h"
#include "zel_TokenString.h"

using namespace zel_schema;

zel_ObjectTable::zel_ObjectTable()
{
    if (!vpp_o_during_scap_p())
        PClassObject<zel_ObjectTable>::Pointer()->vppConstruct(this);
}

zel_ObjectTable::zel_ObjectTable(_V_ACT* act)
    : zel_PropertyObject(act), pName(act), pUcName(act), pTableLines(act), pHeaderLine(act)
{}

zel_ObjectTable::zel_ObjectTable(const zel_ObjectTable& other) : zel_PropertyObject()
{
    if (!vpp_o_during_scap_p())
        PClassObject<zel_ObjectTable>::Pointer()->vppConstruct(this);
    copyContents(other);
    pName = other.pName;
    pUcName = other.pUcName;
    pHeaderLine = other.pHeaderLine;
    // The binding links stored lines only: a transient copy keeps none.
    if (!checkPersistent())
        return;
    for (std::size_t i = 0; i < other.pTableLines.size(); ++i) {
        const zel_TokenString* line = nullptr;
        try {
            line = other.pTableLines[i].get();
        } catch (...) {
        }
        if (line)
            pTableLines.add(new (PClassObject<zel_TokenString>::Pointer()) zel_TokenString(*line));
    }
}

zel_ObjectTable::~zel_ObjectTable() noexcept(false) {}

bool zel_ObjectTable::convertToWide()
{
    if (!prepareChange())
        return false;
    try {
        if (pUcName.length() == 0 && pName.length() > 0) {
            pUcName = vc_String(pName.asChar()).asWChar();
            pName = "";
        }
    } catch (...) {
        return false;
    }
    return true;
}

int zel_ObjectTable::_V_pclass_init(_V_Context* ctx, void* obj)
{
    Prototype<zel_ObjectTable> p(obj);
    zel_ObjectTable* s = p.get();
    if (!s)
        return 8804;
    setCount(ctx, PClassObject<zel_ObjectTable>::Pointer(), 32);
    int rc = describeBase(ctx, s, static_cast<zel_PropertyObject*>(s), "zel_PropertyObject",
                          &zel_PropertyObject::_V_pclass_init);
    if (rc == 0)
        rc = describeString(ctx, s, s->pName, "pName");
    if (rc == 0)
        rc = describeUcString(ctx, s, s->pUcName, "pUcName");
    if (rc == 0)
        rc = attribute(ctx, s, &s->pTableLines, "pTableLines", 8, -1, "zel_TokenString");
    if (rc == 0)
        rc = describeTokenString(ctx, s, s->pHeaderLine, "pHeaderLine");
    if (rc == 0)
        writeSuperClasses(ctx, s, static_cast<PObject*>(s),
                          {PClassObject<zel_PersistentObject>::Pointer(), PClassObject<zel_PropertyObject>::Pointer()});
    return rc;
}

ZEL_PERSISTENT_CLASS_OBJECT(zel_ObjectTable, 42)
