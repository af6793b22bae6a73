// zel_ObjectWithGraphic: the connections at the object's points as pairs of
// partner owner and connection text (source unit "OBJWGRA" in error reports).

#include "zel_ObjectWithGraphic.h"

#include "ow_ModelGuards.h"
#include "vc_Collection.h"
#include "vc_TokenString.h"
#include "zel_ConnectionPoint.h"
#include "zel_PlantLinkAccess.h"
#include "zel_UcString.h"

#include <cstddef>
#include <string>

namespace {

constexpr const char* kObjectWithGraphicUnit = "OBJWGRA";

}  // namespace

void zel_ObjectWithGraphic::connectedObjects(vc_Collection<zel_PropertyObject>& objects,
                                             vc_Collection<vc_TokenString>& texts)
{
    ow_model::guardAccess(this, kObjectWithGraphicUnit, __LINE__, [&] {
        readLinkVector(pConnectionPoints.links());
        for (std::size_t i = 0; i < pConnectionPoints.size(); ++i) {
            ow_model::guardAccess(this, kObjectWithGraphicUnit, __LINE__, [&] {
                zel_ConnectionPoint* point = pConnectionPoints[i].as<zel_ConnectionPoint>();
                if (!point)
                    return;
                BiLinkVstr<zel_ConnectionPoint>& partners = plantlinks::partnersOf(point);
                for (std::size_t j = 0; j < partners.size(); ++j) {
                    ow_model::guardAccess(this, kObjectWithGraphicUnit, __LINE__, [&] {
                        zel_ConnectionPoint* partner = partners[j].as<zel_ConnectionPoint>();
                        if (!partner)
                            return;
                        zel_ObjectWithGraphic* owner = plantlinks::ownerLinkOf(partner).get();
                        if (!owner)
                            return;
                        std::wstring line = point->name().asWChar();
                        line += L';';
                        line += partner->name().asWChar();
                        auto* text = new vc_TokenString(vc_String(line), vc_String(L";"));
                        objects.append(owner);
                        texts.append(text);
                    });
                }
            });
        }
    });
}
