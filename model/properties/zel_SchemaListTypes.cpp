// The class objects of the embedded lists and of the two-way link types of
// the property, check-out and update-manager classes. Their descriptors are
// the binding's templates.

#include "zel_SchemaListTypes.h"

#include "zel_SchemaSupport.h"

// A list has virtual operations: it is deleted through its virtual destructor
// and its PObject part lies behind them.
ZEL_PERSISTENT_CLASS_OBJECT(VEList<o_2b>, 50)
ZEL_PERSISTENT_CLASS_OBJECT(VEList<o_double>, 61)
ZEL_PERSISTENT_CLASS_OBJECT(VEList<o_8b>, 92)

ZEL_TWO_WAY_LINK_CLASS_OBJECT(BiLink<zel_Project>, 57)
ZEL_TWO_WAY_LINK_CLASS_OBJECT(BiLinkVstr<ow_AppUpdateManager>, 59)
ZEL_TWO_WAY_LINK_CLASS_OBJECT(BiLinkVstr<ow_DBUpdateManager>, 62)
ZEL_TWO_WAY_LINK_CLASS_OBJECT(BiLinkVstr<ow_OutSession>, 66)
ZEL_TWO_WAY_LINK_CLASS_OBJECT(BiLinkVstr<ow_CheckSession>, 67)
