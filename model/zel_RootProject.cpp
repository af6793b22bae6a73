// Source unit OROOTPRJ: zel_RootProject, its construction and its stored layout.

#include "zel_RootProject.h"

#include "QBRDatabaseMgr.h"
#include "ow_Database.h"
#include "zel_Project.h"
#include "zel_SchemaSupport.h"

using namespace zel_schema;

zel_RootProject::zel_RootProject()
{
    if (vpp_o_during_scap_p())
        return;
    PClassObject<zel_RootProject>::Pointer()->vppConstruct(this);
    setKindCode(6);
}

zel_RootProject::zel_RootProject(_V_ACT* act) : zel_WorldObject(act), pDBName(act) {}

zel_RootProject::~zel_RootProject() noexcept(false) {}

void zel_RootProject::adoptProject(zel_Project* project)
{
    if (!project || !prepareChange() || !project->prepareChange())
        return;
    zel_RootProject* previous = project->rootProject();
    if (previous && previous != this)
        previous->removeSubObject(project, ow_LinkKind::STRUCTURE);
    addSubObject(project, ow_LinkKind::STRUCTURE);
    getDatabaseMgr()->getDatabase()->rememberObject(this, true);
    noteChangeDone();
    project->noteChangeDone();
    project->linkCurrentUser();
}

zel_UcString zel_RootProject::getPath()
{
    const vc_String path = getPropertyValue(L"P_path");
    if (!path.isEmpty())
        return zel_UcString(path.asWChar());
    return zel_Project::databaseFolderName(databaseName());
}

int zel_RootProject::_V_pclass_init(_V_Context* ctx, void* obj)
{
    Prototype<zel_RootProject> p(obj);
    zel_RootProject* s = p.get();
    if (!s)
        return 8804;
    setCount(ctx, PClassObject<zel_RootProject>::Pointer(), 43);
    int rc = describeBase(ctx, s, static_cast<zel_WorldObject*>(s), "zel_WorldObject",
                          &zel_WorldObject::_V_pclass_init);
    if (rc == 0)
        rc = describeString(ctx, s, s->pDBName, "pDBName");
    if (rc == 0)
        writeSuperClasses(ctx, s, static_cast<PObject*>(s),
                          {PClassObject<zel_PersistentObject>::Pointer(), PClassObject<zel_PropertyObject>::Pointer(),
                           PClassObject<zel_ObjectWithGraphic>::Pointer(), PClassObject<zel_WorldObject>::Pointer()});
    return rc;
}

ZEL_PERSISTENT_CLASS_OBJECT(zel_RootProject, 27)
