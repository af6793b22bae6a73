#pragma once
// The layer of a schematic drawing's text or area: the layer table's row (vc_Environment::layerData) for the
// plant object's type, the kind ("TEXT", "ASSIGNAREA") and the user layer. The user layer is the holder's
// "UserLayer" when it has a value; otherwise the one of the graphic entry, which a present but empty
// "UserLayer" then takes and stores.

class zel_PropertyObject;
class zel_String;
class zel_UcString;

namespace ow_schematic {

// layer, colour and lineType go in with their defaults and come out as the table gives them; the table's
// answer (0: no row).
int tableLayer(zel_PropertyObject* userLayerHolder, const zel_UcString& entryUserLayer, const zel_String& objectType,
               const char* kind, zel_UcString& layer, int& colour, zel_UcString& lineType);

}  // namespace ow_schematic
