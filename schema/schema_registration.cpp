// The start-up registration of the persistent schema: one wakeup per
// persistent class and per link and list type, constructed during static
// initialisation in the schema's registration order and destroyed at exit in
// the reverse order.
//
// The order is the schema's declaration order: every class after its base
// and after the classes it embeds; every link or list type just before the
// first class that holds one; the five types no class holds come last.
// Wakeups of one source unit are constructed in the order of their
// definitions, and class objects are function-local statics, so nothing here
// depends on the order in which other source units are initialised.
//
// Referring to each class object also links the class's source unit, which
// registers the inverse pairs of the two-way links it declares.

#include "schema_registration.h"
#include "vc_Environment.h"
#include "vc_String.h"
#include "zel_LangInterface.h"

#include <cstdio>

#include "ow_DatabaseServices.h"
#include "ow_ManagerServices.h"
#include "ow_PlantServices.h"
#include "zel_ModelServices.h"

#include "ow_AppUpdateManager.h"
#include "ow_Article.h"
#include "ow_ArticleManager.h"
#include "ow_CheckManager.h"
#include "ow_CheckPrjManager.h"
#include "ow_CheckSession.h"
#include "ow_DBUpdateManager.h"
#include "ow_DbNetwork.h"
#include "ow_DbVersion.h"
#include "ow_DeletePool.h"
#include "ow_DocuGroup.h"
#include "ow_Document.h"
#include "ow_GlobalElements.h"
#include "ow_GraphicEntry.h"
#include "ow_GraphicEntryManager.h"
#include "ow_LockObject.h"
#include "ow_LogiContainer.h"
#include "ow_NamedContainer.h"
#include "ow_OutSession.h"
#include "ow_Property.h"
#include "ow_PropertyDefinition.h"
#include "ow_PropertyManager.h"
#include "ow_TypeManager.h"
#include "ow_TypeMaster.h"
#include "ow_User.h"
#include "ow_WasteBasket.h"
#include "zel_Action.h"
#include "zel_AddOnData.h"
#include "zel_Arc.h"
#include "zel_BinData.h"
#include "zel_CadDrawing.h"
#include "zel_ClipBoard.h"
#include "zel_ClipBoardManager.h"
#include "zel_ConnectionPoint.h"
#include "zel_GeoObject.h"
#include "zel_GraphicKey.h"
#include "zel_Line.h"
#include "zel_ObjectManager.h"
#include "zel_ObjectTable.h"
#include "zel_ObjectWithGraphic.h"
#include "zel_PersistentObject.h"
#include "zel_Point.h"
#include "zel_PolyLine.h"
#include "zel_Project.h"
#include "zel_PropertyFormat.h"
#include "zel_PropertyObject.h"
#include "zel_RootProject.h"
#include "zel_SchemaLinkTypes.h"
#include "zel_SchemaListTypes.h"
#include "zel_String.h"
#include "zel_TableLabel.h"
#include "zel_TableLine.h"
#include "zel_TokenString.h"
#include "zel_UcString.h"
#include "zel_UcTokenString.h"
#include "zel_UnitElement.h"
#include "zel_UnitVector.h"
#include "zel_Vector.h"
#include "zel_WorldObject.h"
#include "zel_XAssignArea.h"
#include "zel_XCadObject.h"
#include "zel_XConnection.h"
#include "zel_XConnectionMarker.h"
#include "zel_XLayoutGraphic.h"
#include "zel_XObjectGraphic.h"
#include "zel_XPropertyText.h"

namespace {

template <class T>
PClass* classOf()
{
    return PClassObject<T>::Pointer();
}

PClassWakeup w01(classOf<zel_PersistentObject>());
PClassWakeup w02(classOf<zel_UcString>());
PClassWakeup w03(classOf<zel_UcTokenString>());
PClassWakeup w04(classOf<zel_Point>());
PClassWakeup w05(classOf<zel_String>());
PClassWakeup w06(classOf<zel_Vector>());
PClassWakeup w07(classOf<zel_UnitVector>());
PClassWakeup w08(classOf<zel_TokenString>());
PClassWakeup w09(classOf<ow_Property>());
PClassWakeup w10(classOf<zel_PropertyObject>());
PClassWakeup w11(classOf<BiLinkVstr<zel_ConnectionPoint>>());
PClassWakeup w12(classOf<BiLinkVstr<zel_XObjectGraphic>>());
PClassWakeup w13(classOf<BiLinkVstr<zel_XLayoutGraphic>>());
PClassWakeup w14(classOf<zel_ObjectWithGraphic>());
PClassWakeup w15(classOf<BiLinkVstr<zel_WorldObject>>());
PClassWakeup w16(classOf<BiLink<ow_TypeMaster>>());
PClassWakeup w17(classOf<BiLink<zel_WorldObject>>());
PClassWakeup w18(classOf<zel_WorldObject>());
PClassWakeup w19(classOf<zel_BinData>());
PClassWakeup w20(classOf<ow_Document>());
PClassWakeup w21(classOf<BiLinkVstr<ow_TypeMaster>>());
PClassWakeup w22(classOf<BiLink<ow_CheckPrjManager>>());
PClassWakeup w23(classOf<zel_Project>());
PClassWakeup w24(classOf<zel_GraphicKey>());
PClassWakeup w25(classOf<BiLinkVstr<zel_XCadObject>>());
PClassWakeup w26(classOf<zel_CadDrawing>());
PClassWakeup w27(classOf<zel_RootProject>());
PClassWakeup w28(classOf<ow_LockObject>());
PClassWakeup w29(classOf<ow_PropertyDefinition>());
PClassWakeup w30(classOf<ow_PropertyManager>());
PClassWakeup w31(classOf<zel_AddOnData>());
PClassWakeup w32(classOf<zel_PropertyFormat>());
PClassWakeup w33(classOf<BiLink<zel_ObjectWithGraphic>>());
PClassWakeup w34(classOf<BiLinkVstr<zel_XConnectionMarker>>());
PClassWakeup w35(classOf<zel_ConnectionPoint>());
PClassWakeup w36(classOf<zel_Action>());
PClassWakeup w37(classOf<zel_ClipBoard>());
PClassWakeup w38(classOf<zel_ClipBoardManager>());
PClassWakeup w39(classOf<zel_ObjectManager>());
PClassWakeup w40(classOf<zel_UnitElement>());
PClassWakeup w41(classOf<zel_TableLine>());
PClassWakeup w42(classOf<zel_ObjectTable>());
PClassWakeup w43(classOf<zel_TableLabel>());
PClassWakeup w44(classOf<ow_GraphicEntryManager>());
PClassWakeup w45(classOf<ow_GraphicEntry>());
PClassWakeup w46(classOf<zel_GeoObject>());
PClassWakeup w47(classOf<zel_Line>());
PClassWakeup w48(classOf<zel_Arc>());
PClassWakeup w49(classOf<ow_WasteBasket>());
PClassWakeup w50(classOf<VEList<o_2b>>());
PClassWakeup w51(classOf<ow_DeletePool>());
PClassWakeup w52(classOf<ow_NamedContainer>());
PClassWakeup w53(classOf<ow_TypeManager>());
PClassWakeup w54(classOf<ow_GlobalElements>());
PClassWakeup w55(classOf<ow_Article>());
PClassWakeup w56(classOf<ow_ArticleManager>());
PClassWakeup w57(classOf<BiLink<zel_Project>>());
PClassWakeup w58(classOf<ow_TypeMaster>());
PClassWakeup w59(classOf<BiLinkVstr<ow_AppUpdateManager>>());
PClassWakeup w60(classOf<ow_DBUpdateManager>());
PClassWakeup w61(classOf<VEList<o_double>>());
PClassWakeup w62(classOf<BiLinkVstr<ow_DBUpdateManager>>());
PClassWakeup w63(classOf<ow_AppUpdateManager>());
PClassWakeup w64(classOf<ow_CheckSession>());
PClassWakeup w65(classOf<ow_OutSession>());
PClassWakeup w66(classOf<BiLinkVstr<ow_OutSession>>());
PClassWakeup w67(classOf<BiLinkVstr<ow_CheckSession>>());
PClassWakeup w68(classOf<ow_CheckPrjManager>());
PClassWakeup w69(classOf<ow_CheckManager>());
PClassWakeup w70(classOf<ow_DbNetwork>());
PClassWakeup w71(classOf<ow_User>());
PClassWakeup w72(classOf<BiLink<zel_CadDrawing>>());
PClassWakeup w73(classOf<zel_XCadObject>());
PClassWakeup w74(classOf<BiLinkVstr<zel_XPropertyText>>());
PClassWakeup w75(classOf<zel_XObjectGraphic>());
PClassWakeup w76(classOf<zel_XLayoutGraphic>());
PClassWakeup w77(classOf<BiLink<zel_XObjectGraphic>>());
PClassWakeup w78(classOf<BiLink<zel_ConnectionPoint>>());
PClassWakeup w79(classOf<zel_XConnectionMarker>());
PClassWakeup w80(classOf<zel_XPropertyText>());
PClassWakeup w81(classOf<zel_PolyLine>());
PClassWakeup w82(classOf<zel_XConnection>());
PClassWakeup w83(classOf<zel_XAssignArea>());
PClassWakeup w84(classOf<ow_DocuGroup>());
PClassWakeup w85(classOf<ow_DbVersion>());
PClassWakeup w86(classOf<ow_LogiContainer>());
// Registered though no stored attribute has one of these types.
PClassWakeup w87(classOf<VIList<zel_PropertyObject>>());
PClassWakeup w88(classOf<BiLinkVstr<zel_Project>>());
PClassWakeup w89(classOf<BiLink<zel_RootProject>>());
PClassWakeup w90(classOf<BiLink<zel_XLayoutGraphic>>());
PClassWakeup w91(classOf<BiLinkVstr<ow_CheckPrjManager>>());
PClassWakeup w92(classOf<VEList<o_8b>>());

}  // namespace

bool zel_loadLanguageTexts()
{
    vc_String why;
    if (zel_LangInterface::loadInstalled(vc_Environment::language(), &why))
        return true;
    // The program still runs; its texts then show their keys.
    std::fprintf(stderr, "voskare: the language texts were not loaded: %s\n", why.asChar());
    return false;
}

void zel_startUp()
{
    zel_loadLanguageTexts();
    ow_startUpDatabase();
    zel_startUpModel();
    ow_startUpManagers();
    ow_startUpPlant();
}
