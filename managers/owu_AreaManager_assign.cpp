// STAND-IN for the area assignment of the object operations
// (owu_AreaManager::assignList). What it decides without geometry is built:
// no drawing or no CAD host, an empty list, no assignment area in the
// drawing or the drawings it references, and the drop of graphics the
// database object does not accept. The assignment itself (corner points,
// areas holding them, linking the plant objects) is not: such a run yields
// 0, nothing could be done.

#include "owu_AreaManager.h"

#include "QBRDatabaseMgr.h"
#include "ow_Database.h"
#include "ow_UtilityContext.h"
#include "zel_CadDrawing.h"
#include "zel_XAssignArea.h"
#include "zel_XCadObject.h"
#include "zel_XObjectGraphic.h"

namespace {

bool hasAssignmentArea(zel_CadDrawing* drawing)
{
    vskr_XRefList* references = ow_UtilityContext::instance().crossRefRecords();
    if (references && references->areaCount() > 0)
        return true;
    vc_Collection<zel_XCadObject> objects;
    drawing->getXCadObjects(objects);
    for (std::uint32_t i = 0; i < objects.count(); ++i)
        if (dynamic_cast<zel_XAssignArea*>(objects.at(i)))
            return true;
    return false;
}

}  // namespace

int owu_AreaManager::assignList(zel_CadDrawing* drawing, vc_Collection<zel_XObjectGraphic>& graphics, int keep)
{
    if (!drawing || !ow_UtilityContext::instance().cadApplication())
        return 0;
    if (graphics.count() == 0)
        return 1;
    if (!hasAssignmentArea(drawing))
        return 1;
    if (keep == 0) {
        ow_Database* database = getDatabaseMgr()->getDatabase();
        for (std::uint32_t i = graphics.count(); i-- > 0;)
            if (!database->isValidObject(graphics.at(i), true))
                graphics.removeAt(i);
    }
    return 0;
}
