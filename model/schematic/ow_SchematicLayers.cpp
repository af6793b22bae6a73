#include "ow_SchematicLayers.h"

#include "ow_OwnValue.h"
#include "vc_Environment.h"
#include "vc_String.h"
#include "zel_Property.h"
#include "zel_String.h"
#include "zel_UcString.h"

namespace ow_schematic {

int tableLayer(zel_PropertyObject* userLayerHolder, const zel_UcString& entryUserLayer, const zel_String& objectType,
               const char* kind, zel_UcString& layer, int& colour, zel_UcString& lineType)
{
    zel_UcString userLayer = entryUserLayer;
    {
        ow_OwnValue own(userLayerHolder, L"UserLayer");
        if (own && own->value().length() != 0) {
            userLayer = own->value();
        } else if (own) {
            own->setValue(userLayer);
            userLayerHolder->setProperty(own.get(), true);
        }
    }
    vc_String tableLayer(layer.asWChar());
    vc_String further;
    vc_String tableLineType(lineType.asWChar());
    const int found =
        vc_Environment::layerData(vc_String(objectType.asChar()), vc_String(kind), vc_String(userLayer.asWChar()),
                                  tableLayer, further, colour, tableLineType);
    layer = zel_UcString(tableLayer.asWChar());
    lineType = zel_UcString(tableLineType.asWChar());
    return found;
}

}  // namespace ow_schematic
