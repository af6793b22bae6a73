// ow_ArticleManager: its construction and its stored layout.

#include "ow_ArticleManager.h"

#include "zel_SchemaSupport.h"

using namespace zel_schema;

ow_ArticleManager::ow_ArticleManager()
{
    if (!vpp_o_during_scap_p())
        PClassObject<ow_ArticleManager>::Pointer()->vppConstruct(this);
}

ow_ArticleManager::ow_ArticleManager(_V_ACT* act) : zel_PropertyObject(act), pArticles(act) {}

ow_ArticleManager::~ow_ArticleManager() noexcept(false) {}

int ow_ArticleManager::_V_pclass_init(_V_Context* ctx, void* obj)
{
    Prototype<ow_ArticleManager> p(obj);
    ow_ArticleManager* s = p.get();
    if (!s)
        return 8804;
    setCount(ctx, PClassObject<ow_ArticleManager>::Pointer(), 18);
    int rc = describeBase(ctx, s, static_cast<zel_PropertyObject*>(s), "zel_PropertyObject",
                          &zel_PropertyObject::_V_pclass_init);
    if (rc == 0)
        rc = attribute(ctx, s, &s->pArticles, "pArticles", 8, -1, "ow_Article");
    if (rc == 0)
        writeSuperClasses(ctx, s, static_cast<PObject*>(s),
                          {PClassObject<zel_PersistentObject>::Pointer(), PClassObject<zel_PropertyObject>::Pointer()});
    return rc;
}

ZEL_PERSISTENT_CLASS_OBJECT(ow_ArticleManager, 56)
