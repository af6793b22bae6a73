// The commands of the user structure's popup that hand users on.
#include "zel_WorldObjectInfo.h"

#include "giu_UserCopy.h"

void zel_WorldObjectInfo::copyUsersToCatalog(VMenuItem&)
{
    // The table's selection when the popup was opened for several objects,
    // else the object of the popup.
    vc_Collection<zel_PropertyObject> chosen = m_selected;
    if (chosen.count() == 0 && m_worldObject != nullptr)
        chosen.append(m_worldObject);
    giu_UserCopy::copyUsersToCatalog(chosen);
}
