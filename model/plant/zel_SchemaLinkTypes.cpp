// The class objects of the two-way link types and of VIList<zel_PropertyObject>.
// A two-way link type stores what its binding base stores; its descriptor is
// the binding's template.

#include "zel_SchemaLinkTypes.h"

#include "zel_SchemaSupport.h"

ZEL_TWO_WAY_LINK_CLASS_OBJECT(BiLinkVstr<zel_ConnectionPoint>, 11)
ZEL_TWO_WAY_LINK_CLASS_OBJECT(BiLinkVstr<zel_XObjectGraphic>, 12)
ZEL_TWO_WAY_LINK_CLASS_OBJECT(BiLinkVstr<zel_XLayoutGraphic>, 13)
ZEL_TWO_WAY_LINK_CLASS_OBJECT(BiLinkVstr<zel_WorldObject>, 15)
ZEL_TWO_WAY_LINK_CLASS_OBJECT(BiLink<ow_TypeMaster>, 16)
ZEL_TWO_WAY_LINK_CLASS_OBJECT(BiLink<zel_WorldObject>, 17)
ZEL_TWO_WAY_LINK_CLASS_OBJECT(BiLinkVstr<ow_TypeMaster>, 21)
ZEL_TWO_WAY_LINK_CLASS_OBJECT(BiLink<ow_CheckPrjManager>, 22)
ZEL_TWO_WAY_LINK_CLASS_OBJECT(BiLinkVstr<zel_XCadObject>, 25)
ZEL_TWO_WAY_LINK_CLASS_OBJECT(BiLink<zel_ObjectWithGraphic>, 33)
ZEL_TWO_WAY_LINK_CLASS_OBJECT(BiLinkVstr<zel_XConnectionMarker>, 34)
ZEL_TWO_WAY_LINK_CLASS_OBJECT(BiLink<zel_CadDrawing>, 72)
ZEL_TWO_WAY_LINK_CLASS_OBJECT(BiLinkVstr<zel_XPropertyText>, 74)
ZEL_TWO_WAY_LINK_CLASS_OBJECT(BiLink<zel_XObjectGraphic>, 77)
ZEL_TWO_WAY_LINK_CLASS_OBJECT(BiLink<zel_ConnectionPoint>, 78)
ZEL_TWO_WAY_LINK_CLASS_OBJECT(BiLinkVstr<zel_Project>, 88)
ZEL_TWO_WAY_LINK_CLASS_OBJECT(BiLink<zel_RootProject>, 89)
ZEL_TWO_WAY_LINK_CLASS_OBJECT(BiLink<zel_XLayoutGraphic>, 90)
ZEL_TWO_WAY_LINK_CLASS_OBJECT(BiLinkVstr<ow_CheckPrjManager>, 91)

// A list has virtual operations: it is deleted through its virtual destructor
// and its PObject part lies behind them.
ZEL_PERSISTENT_CLASS_OBJECT(VIList<zel_PropertyObject>, 87)
