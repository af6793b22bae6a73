#include "model_test_schema.h"

#include "PBiLink.h"
#include "PClass.h"
#include "VEList.h"
#include "ow_Article.h"
#include "ow_ArticleManager.h"
#include "ow_CheckPrjManager.h"
#include "ow_CheckSession.h"
#include "ow_DocuGroup.h"
#include "ow_Document.h"
#include "ow_GlobalElements.h"
#include "ow_GraphicEntry.h"
#include "ow_GraphicEntryManager.h"
#include "ow_OutSession.h"
#include "ow_Property.h"
#include "ow_PropertyDefinition.h"
#include "ow_PropertyManager.h"
#include "ow_TypeManager.h"
#include "ow_TypeMaster.h"
#include "zel_AddOnData.h"
#include "zel_Arc.h"
#include "zel_BinData.h"
#include "zel_CadDrawing.h"
#include "zel_ConnectionPoint.h"
#include "zel_GeoObject.h"
#include "zel_GraphicKey.h"
#include "zel_Line.h"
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

#include <memory>

namespace modeltest {

std::vector<PClass*> modelClasses()
{
    return {PClassObject<zel_PersistentObject>::Pointer(),
            PClassObject<zel_UcString>::Pointer(),
            PClassObject<zel_UcTokenString>::Pointer(),
            PClassObject<zel_Point>::Pointer(),
            PClassObject<zel_String>::Pointer(),
            PClassObject<zel_Vector>::Pointer(),
            PClassObject<zel_UnitVector>::Pointer(),
            PClassObject<zel_TokenString>::Pointer(),
            PClassObject<ow_Property>::Pointer(),
            PClassObject<zel_PropertyObject>::Pointer(),
            PClassObject<BiLinkVstr<zel_ConnectionPoint>>::Pointer(),
            PClassObject<BiLinkVstr<zel_XObjectGraphic>>::Pointer(),
            PClassObject<BiLinkVstr<zel_XLayoutGraphic>>::Pointer(),
            PClassObject<zel_ObjectWithGraphic>::Pointer(),
            PClassObject<BiLinkVstr<zel_WorldObject>>::Pointer(),
            PClassObject<BiLink<ow_TypeMaster>>::Pointer(),
            PClassObject<BiLink<zel_WorldObject>>::Pointer(),
            PClassObject<zel_WorldObject>::Pointer(),
            PClassObject<zel_BinData>::Pointer(),
            PClassObject<ow_Document>::Pointer(),
            PClassObject<BiLinkVstr<ow_TypeMaster>>::Pointer(),
            PClassObject<BiLink<ow_CheckPrjManager>>::Pointer(),
            PClassObject<zel_Project>::Pointer(),
            PClassObject<zel_GraphicKey>::Pointer(),
            PClassObject<BiLinkVstr<zel_XCadObject>>::Pointer(),
            PClassObject<zel_CadDrawing>::Pointer(),
            PClassObject<zel_RootProject>::Pointer(),
            PClassObject<ow_PropertyDefinition>::Pointer(),
            PClassObject<ow_PropertyManager>::Pointer(),
            PClassObject<zel_AddOnData>::Pointer(),
            PClassObject<zel_PropertyFormat>::Pointer(),
            PClassObject<BiLink<zel_ObjectWithGraphic>>::Pointer(),
            PClassObject<BiLinkVstr<zel_XConnectionMarker>>::Pointer(),
            PClassObject<zel_ConnectionPoint>::Pointer(),
            PClassObject<zel_UnitElement>::Pointer(),
            PClassObject<zel_TableLine>::Pointer(),
            PClassObject<zel_ObjectTable>::Pointer(),
            PClassObject<zel_TableLabel>::Pointer(),
            PClassObject<ow_GraphicEntryManager>::Pointer(),
            PClassObject<ow_GraphicEntry>::Pointer(),
            PClassObject<zel_GeoObject>::Pointer(),
            PClassObject<zel_Line>::Pointer(),
            PClassObject<zel_Arc>::Pointer(),
            PClassObject<VEList<o_2b>>::Pointer(),
            PClassObject<ow_TypeManager>::Pointer(),
            PClassObject<ow_GlobalElements>::Pointer(),
            PClassObject<ow_Article>::Pointer(),
            PClassObject<ow_ArticleManager>::Pointer(),
            PClassObject<BiLink<zel_Project>>::Pointer(),
            PClassObject<ow_TypeMaster>::Pointer(),
            PClassObject<VEList<o_double>>::Pointer(),
            PClassObject<ow_CheckSession>::Pointer(),
            PClassObject<ow_OutSession>::Pointer(),
            PClassObject<BiLinkVstr<ow_OutSession>>::Pointer(),
            PClassObject<BiLinkVstr<ow_CheckSession>>::Pointer(),
            PClassObject<ow_CheckPrjManager>::Pointer(),
            PClassObject<BiLink<zel_CadDrawing>>::Pointer(),
            PClassObject<zel_XCadObject>::Pointer(),
            PClassObject<BiLinkVstr<zel_XPropertyText>>::Pointer(),
            PClassObject<zel_XObjectGraphic>::Pointer(),
            PClassObject<zel_XLayoutGraphic>::Pointer(),
            PClassObject<BiLink<zel_XObjectGraphic>>::Pointer(),
            PClassObject<BiLink<zel_ConnectionPoint>>::Pointer(),
            PClassObject<zel_XConnectionMarker>::Pointer(),
            PClassObject<zel_XPropertyText>::Pointer(),
            PClassObject<zel_PolyLine>::Pointer(),
            PClassObject<zel_XConnection>::Pointer(),
            PClassObject<zel_XAssignArea>::Pointer(),
            PClassObject<ow_DocuGroup>::Pointer(),
            PClassObject<VIList<zel_PropertyObject>>::Pointer(),
            PClassObject<BiLinkVstr<zel_Project>>::Pointer(),
            PClassObject<BiLink<zel_RootProject>>::Pointer(),
            PClassObject<BiLink<zel_XLayoutGraphic>>::Pointer(),
            PClassObject<BiLinkVstr<ow_CheckPrjManager>>::Pointer()};
}

}  // namespace modeltest

void registerModelTestSchema()
{
    // Registered for the life of the program, as the schema's own are.
    static std::vector<std::unique_ptr<PClassWakeup>> wakeups;
    if (!wakeups.empty())
        return;
    for (PClass* cls : modeltest::modelClasses())
        wakeups.push_back(std::make_unique<PClassWakeup>(cls));
}
