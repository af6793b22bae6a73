#pragma once
// The class objects of the embedded lists VEList<o_2b>, VEList<o_double> and VEList<o_8b>,
// and of the two-way link types that the property, check-out and update-
// manager classes hold; for the schema sources only.

#include "PBiLink.h"
#include "VEList.h"
#include "odb_types.h"
#include "zel_SchemaSupport.h"

class ow_AppUpdateManager;
class ow_CheckSession;
class ow_DBUpdateManager;
class ow_OutSession;
class zel_Project;

template <>
PClass* PClassObject<VEList<o_2b>>::Pointer();
template <>
PClass* PClassObject<VEList<o_double>>::Pointer();
template <>
PClass* PClassObject<VEList<o_8b>>::Pointer();
template <>
PClass* PClassObject<BiLink<zel_Project>>::Pointer();
template <>
PClass* PClassObject<BiLinkVstr<ow_AppUpdateManager>>::Pointer();
template <>
PClass* PClassObject<BiLinkVstr<ow_DBUpdateManager>>::Pointer();
template <>
PClass* PClassObject<BiLinkVstr<ow_OutSession>>::Pointer();
template <>
PClass* PClassObject<BiLinkVstr<ow_CheckSession>>::Pointer();
