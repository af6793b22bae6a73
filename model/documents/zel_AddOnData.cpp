// zel_AddOnData: its construction and its stored layout.

#include "zel_AddOnData.h"

#include "zel_SchemaSupport.h"

using namespace zel_schema;

zel_AddOnData::zel_AddOnData()
{
    if (!vpp_o_during_scap_p())
        PClassObject<zel_AddOnData>::Pointer()->vppConstruct(this);
}

zel_AddOnData::zel_AddOnData(_V_ACT* act) : zel_PropertyObject(act), pDataName(act), pDataNote(act) {}

zel_AddOnData::zel_AddOnData(const zel_String& name, const zel_String& note) : zel_AddOnData()
{
    pDataName = name;
    pDataNote = note;
}

zel_AddOnData::~zel_AddOnData() noexcept(false) {}

void zel_AddOnData::copyFrom(const zel_AddOnData& other)
{
    if (&other == this || !prepareChange())
        return;
    pDataName = other.pDataName;
    pDataNote = other.pDataNote;
    copyContents(other);
    noteChangeDone();
}

void zel_AddOnData::setDataName(const zel_String& name)
{
    if (prepareChange()) {
        pDataName = name;
        noteChangeDone();
    }
}

void zel_AddOnData::setDataNote(const zel_String& note)
{
    if (prepareChange()) {
        pDataNote = note;
        noteChangeDone();
    }
}

int zel_AddOnData::_V_pclass_init(_V_Context* ctx, void* obj)
{
    Prototype<zel_AddOnData> p(obj);
    zel_AddOnData* s = p.get();
    if (!s)
        return 8804;
    setCount(ctx, PClassObject<zel_AddOnData>::Pointer(), 23);
    int rc = describeBase(ctx, s, static_cast<zel_PropertyObject*>(s), "zel_PropertyObject",
                          &zel_PropertyObject::_V_pclass_init);
    if (rc == 0)
        rc = describeString(ctx, s, s->pDataName, "pDataName");
    if (rc == 0)
        rc = describeString(ctx, s, s->pDataNote, "pDataNote");
    if (rc == 0)
        writeSuperClasses(ctx, s, static_cast<PObject*>(s),
                          {PClassObject<zel_PersistentObject>::Pointer(), PClassObject<zel_PropertyObject>::Pointer()});
    return rc;
}

ZEL_PERSISTENT_CLASS_OBJECT(zel_AddOnData, 31)
