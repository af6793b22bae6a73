// ow_LogiContainer: its construction and its stored layout.

#include "ow_LogiContainer.h"

#include "zel_SchemaSupport.h"

using namespace zel_schema;

ow_LogiContainer::ow_LogiContainer()
{
    if (!vpp_o_during_scap_p())
        PClassObject<ow_LogiContainer>::Pointer()->vppConstruct(this);
}

ow_LogiContainer::ow_LogiContainer(_V_ACT* act) : ow_NamedContainer(act), m_pCheckObject(act), m_pTokErrorList(act) {}

ow_LogiContainer::~ow_LogiContainer() noexcept(false)
{
    try {
        dirty();
        m_pCheckObject = static_cast<const zel_PropertyObject*>(nullptr);
    } catch (...) {
        // The container goes all the same; its entries below go with it.
    }
    dropErrorEntries();
}

int ow_LogiContainer::_V_pclass_init(_V_Context* ctx, void* obj)
{
    Prototype<ow_LogiContainer> p(obj);
    ow_LogiContainer* s = p.get();
    if (!s)
        return 8804;
    setCount(ctx, PClassObject<ow_LogiContainer>::Pointer(), 20);
    int rc = describeBase(ctx, s, static_cast<ow_NamedContainer*>(s), "ow_NamedContainer",
                          &ow_NamedContainer::_V_pclass_init);
    if (rc == 0)
        rc = attribute(ctx, s, &s->m_pCheckObject, "m_pCheckObject", 8, 1, "zel_PropertyObject");
    if (rc == 0)
        rc = attribute(ctx, s, &s->m_pTokErrorList, "m_pTokErrorList", 8, -1, "zel_TokenString");
    if (rc == 0)
        writeSuperClasses(ctx, s, static_cast<PObject*>(s),
                          {PClassObject<zel_PersistentObject>::Pointer(), PClassObject<zel_PropertyObject>::Pointer(),
                           PClassObject<ow_NamedContainer>::Pointer()});
    return rc;
}

ZEL_PERSISTENT_CLASS_OBJECT(ow_LogiContainer, 86)
