#include "owu_CatalogCopies.h"

#include "ow_GlobalContext.h"
#include "ow_ModelGuards.h"
#include "vc_Collection.h"
#include "vc_String.h"
#include "zel_ConnectionPoint.h"
#include "zel_ObjectCopier.h"
#include "zel_ObjectWithGraphic.h"
#include "zel_WorldObject.h"

namespace owu_catalog {

void clearDeletedMarks(zel_PropertyObject* object)
{
    if (!object)
        return;
    object->setDeleted(false);
    if (auto* owner = dynamic_cast<zel_ObjectWithGraphic*>(object)) {
        vc_Collection<zel_ConnectionPoint> points;
        owner->getConnectionPoints(points);
        for (uint32_t k = 0; k < points.count(); ++k)
            if (zel_ConnectionPoint* point = points.at(k); point && point->isDeleted())
                point->setDeleted(false);
    }
}

zel_WorldObject* copyCatalogObject(zel_PropertyObject* object, bool clear, zel_ObjectCopier& copier)
{
    ow_model::DefaultDatabaseSwitch inProject(ow_GlobalContext::instance().currentProject());
    vc_Collection<zel_PropertyObject> sources;
    sources.append(object);
    vc_Collection<zel_WorldObject> copies;
    copier.copyObjects(sources, copies, false, false, vc_String());
    zel_WorldObject* first = nullptr;
    for (uint32_t i = 0; i < copies.count(); ++i) {
        zel_WorldObject* copy = copies.at(i);
        if (!copy)
            continue;
        if (clear)
            clearDeletedMarks(copy);
        if (!first)
            first = copy;
    }
    return first;
}

}  // namespace owu_catalog
