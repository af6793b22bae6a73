// ow_NamedContainer: its construction and its stored layout.

#include "ow_NamedContainer.h"

#include "PError.h"
#include "ow_GlobalContext.h"
#include "vc_Environment.h"
#include "vc_String.h"
#include "zel_ChangeNotices.h"
#include "zel_ErrorManager.h"
#include "zel_SchemaSupport.h"

using namespace zel_schema;

namespace {

const char kContainerHooksUnit[] = "ownamedcontainer";

// The property objects below this layer file their copies in the global
// context's current container, and leave it when they are destroyed.
struct InstallContainerHooks {
    InstallContainerHooks()
    {
        ow_GlobalContext::setContainerHooks(
            [](ow_NamedContainer* container, zel_PropertyObject* copy) {
                // Only a stored copy can be linked from the stored container;
                // a transient one (a clone) is no object of the database.
                if (copy->checkPersistent())
                    container->addObject(copy);
            },
            [](ow_NamedContainer* container, zel_PropertyObject* object) {
                // Destruction goes on whatever the container says.
                try {
                    container->removeObject(object);
                } catch (const PError& e) {
                    reportCaughtDatabaseError(e, kContainerHooksUnit, __LINE__);
                } catch (...) {
                    reportCaughtException(kContainerHooksUnit, __LINE__);
                }
            });
    }
} g_installContainerHooks;

}  // namespace

ow_NamedContainer::ow_NamedContainer()
{
    if (vpp_o_during_scap_p())
        return;
    PClassObject<ow_NamedContainer>::Pointer()->vppConstruct(this);
    setPropertyText(vc_String(L"P_creationuser"), vc_Environment::userName(), false);
    if (is_persistent())
        zel_ChangeNotices::current()->objectCreated(this);
}

ow_NamedContainer::ow_NamedContainer(_V_ACT* act) : zel_PropertyObject(act), pObjects(act) {}

ow_NamedContainer::~ow_NamedContainer() noexcept(false)
{
    // A deleted container stays registered nowhere: the objects destroyed
    // later would be taken out of it.
    ow_GlobalContext& context = ow_GlobalContext::instance();
    if (context.pasteContainer() == this)
        context.setPasteContainer(nullptr);
    if (context.reportContainer() == this)
        context.setReportContainer(nullptr);
    try {
        deleteDoneContainer();
    } catch (...) {
        // A done container that cannot be read is left to the clean-up.
    }
}

int ow_NamedContainer::_V_pclass_init(_V_Context* ctx, void* obj)
{
    Prototype<ow_NamedContainer> p(obj);
    ow_NamedContainer* s = p.get();
    if (!s)
        return 8804;
    setCount(ctx, PClassObject<ow_NamedContainer>::Pointer(), 18);
    int rc = describeBase(ctx, s, static_cast<zel_PropertyObject*>(s), "zel_PropertyObject",
                          &zel_PropertyObject::_V_pclass_init);
    if (rc == 0)
        rc = attribute(ctx, s, &s->pObjects, "pObjects", 8, -1, "zel_PropertyObject");
    if (rc == 0)
        writeSuperClasses(ctx, s, static_cast<PObject*>(s),
                          {PClassObject<zel_PersistentObject>::Pointer(), PClassObject<zel_PropertyObject>::Pointer()});
    return rc;
}

ZEL_PERSISTENT_CLASS_OBJECT(ow_NamedContainer, 52)
