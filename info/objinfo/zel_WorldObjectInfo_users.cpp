// The commands of the user structure's popup that hand users on.
#include "zel_WorldObjectInfo.h"

#include "giu_UserCopy.h"
#include "zel_WorldObject.h"

namespace zel_WorldObjectInfo_users_cpp {

// The table's selection when the popup was opened for several objects, else
// the object of the popup.
vc_Collection<zel_PropertyObject> chosenObjects(const vc_Collection<zel_PropertyObject>& selected,
                                                zel_WorldObject* shown)
{
    vc_Collection<zel_PropertyObject> chosen = selected;
    if (chosen.count() == 0 && shown != nullptr)
        chosen.append(shown);
    return chosen;
}

}  // namespace zel_WorldObjectInfo_users_cpp

void zel_WorldObjectInfo::copyUserOrRole(VMenuItem&)
{
    giu_UserCopy::copyToProjects(zel_WorldObjectInfo_users_cpp::chosenObjects(m_selected, m_worldObject));
}

void zel_WorldObjectInfo::copyUsersToCatalog(VMenuItem&)
{
    giu_UserCopy::copyUsersToCatalog(zel_WorldObjectInfo_users_cpp::chosenObjects(m_selected, m_worldObject));
}
