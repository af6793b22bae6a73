// Stand-ins that do nothing yet: see the header.
#include "zel_WorldObjectInfo_standins_later.h"

zel_WorldObject* zel_MeasTypicalAdd::chooseTypical(zel_PropertyObject*)
{
    (void)m_parent;
    return nullptr;
}
