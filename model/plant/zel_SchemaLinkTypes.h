#pragma once
// The class objects of the two-way link types that the plant, document and
// CAD-side classes hold, of the two-way link types that no class holds but
// the schema registers all the same, and of the link list
// VIList<zel_PropertyObject>, which queries build in memory.

#include "PBiLink.h"
#include "VEList.h"

class ow_CheckPrjManager;
class ow_TypeMaster;
class zel_CadDrawing;
class zel_ConnectionPoint;
class zel_ObjectWithGraphic;
class zel_Project;
class zel_PropertyObject;
class zel_RootProject;
class zel_WorldObject;
class zel_XCadObject;
class zel_XConnectionMarker;
class zel_XLayoutGraphic;
class zel_XObjectGraphic;
class zel_XPropertyText;

template <>
PClass* PClassObject<BiLinkVstr<zel_ConnectionPoint>>::Pointer();
template <>
PClass* PClassObject<BiLinkVstr<zel_XObjectGraphic>>::Pointer();
template <>
PClass* PClassObject<BiLinkVstr<zel_XLayoutGraphic>>::Pointer();
template <>
PClass* PClassObject<BiLinkVstr<zel_WorldObject>>::Pointer();
template <>
PClass* PClassObject<BiLink<ow_TypeMaster>>::Pointer();
template <>
PClass* PClassObject<BiLink<zel_WorldObject>>::Pointer();
template <>
PClass* PClassObject<BiLinkVstr<ow_TypeMaster>>::Pointer();
template <>
PClass* PClassObject<BiLink<ow_CheckPrjManager>>::Pointer();
template <>
PClass* PClassObject<BiLinkVstr<zel_XCadObject>>::Pointer();
template <>
PClass* PClassObject<BiLink<zel_ObjectWithGraphic>>::Pointer();
template <>
PClass* PClassObject<BiLinkVstr<zel_XConnectionMarker>>::Pointer();
template <>
PClass* PClassObject<BiLink<zel_CadDrawing>>::Pointer();
template <>
PClass* PClassObject<BiLinkVstr<zel_XPropertyText>>::Pointer();
template <>
PClass* PClassObject<BiLink<zel_XObjectGraphic>>::Pointer();
template <>
PClass* PClassObject<BiLink<zel_ConnectionPoint>>::Pointer();

// Registered, though no stored attribute has one of these types.
template <>
PClass* PClassObject<VIList<zel_PropertyObject>>::Pointer();
template <>
PClass* PClassObject<BiLinkVstr<zel_Project>>::Pointer();
template <>
PClass* PClassObject<BiLink<zel_RootProject>>::Pointer();
template <>
PClass* PClassObject<BiLink<zel_XLayoutGraphic>>::Pointer();
template <>
PClass* PClassObject<BiLinkVstr<ow_CheckPrjManager>>::Pointer();
