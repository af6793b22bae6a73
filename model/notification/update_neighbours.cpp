#include "update_neighbours.h"

#include "QBRDatabaseMgr.h"
#include "ow_Database.h"
#include "ow_accessData.h"
#include "zel_PropertyObject.h"
#include "vc_String.h"

namespace update_neighbours {

zel_Project* projectOf(zel_PropertyObject*)
{
    return nullptr;
}

bool propertyValueText(zel_PropertyObject*, const vc_String&, vc_String& text)
{
    text.clear();
    return false;
}

bool formattedPropertyValue(zel_PropertyObject*, const vc_String&, vc_String& text)
{
    text.clear();
    return false;
}

vc_String objectName(zel_PropertyObject*)
{
    return vc_String();
}

vc_String databaseName(zel_PropertyObject* object)
{
    ow_accessData* record = getDatabaseMgr()->getDatabase()->accessDataOf(object);
    return record ? record->name : vc_String();
}

vc_String graphicHandles(zel_XObjectGraphic*)
{
    return vc_String();
}

bool captureDeletedObject(owu_MOCManager*, zel_PropertyObject*, vc_DeleteAction*)
{
    return false;
}


}  // namespace update_neighbours
