// ow_Article: its construction and its stored layout.

#include "ow_Article.h"

#include "zel_SchemaSupport.h"

using namespace zel_schema;

ow_Article::ow_Article()
{
    if (!vpp_o_during_scap_p())
        PClassObject<ow_Article>::Pointer()->vppConstruct(this);
}

ow_Article::ow_Article(_V_ACT* act) : zel_PropertyObject(act) {}

ow_Article::~ow_Article() noexcept(false) {}

int ow_Article::_V_pclass_init(_V_Context* ctx, void* obj)
{
    Prototype<ow_Article> p(obj);
    ow_Article* s = p.get();
    if (!s)
        return 8804;
    setCount(ctx, PClassObject<ow_Article>::Pointer(), 17);
    int rc = describeBase(ctx, s, static_cast<zel_PropertyObject*>(s), "zel_PropertyObject",
                          &zel_PropertyObject::_V_pclass_init);
    if (rc == 0)
        writeSuperClasses(ctx, s, static_cast<PObject*>(s),
                          {PClassObject<zel_PersistentObject>::Pointer(), PClassObject<zel_PropertyObject>::Pointer()});
    return rc;
}

ZEL_PERSISTENT_CLASS_OBJECT(ow_Article, 55)
