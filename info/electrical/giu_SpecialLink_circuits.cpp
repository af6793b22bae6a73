// Circuits put under cabinets and "VCS-AKSF" objects: before the circuit is
// linked, each of its cables with more than one wire is connected to the
// cabinet's cable point "99" at its free end and recalculated.
#include "giu_SpecialLink.h"
#include "giu_SpecialLinkSupport.h"

#include "ow_GlobalContext.h"
#include "vc_ValueCollection.h"
#include "zel_ConnectionPoint.h"
#include "zel_ObjectManager.h"
#include "zel_ObjectWithGraphic.h"
#include "zel_String.h"
#include "zel_TokenString.h"

#include <cstdint>
#include <cstring>

namespace giu_speciallink_circuits {

using giu_speciallink::Objects;
using giu_speciallink::pointOf;
using giu_speciallink::subsOf;

// Whether the object manager lets the circuit go under the owner: write
// protection and the link rules hold for these links as for any other.
bool mayLinkCircuit(zel_PropertyObject* owner, zel_PropertyObject* circuit)
{
    zel_ObjectManager* manager = ow_GlobalContext::instance().objectManager();
    return owner && circuit && manager && manager->mayLink(owner, circuit) != 0;
}

void wireCablesToCabinet(giu_SpecialLink& links, zel_PropertyObject* cabinet, zel_PropertyObject* circuit)
{
    vc_SSPCollection<zel_PropertyObject> done;
    const Objects cables = subsOf(circuit, ow_LinkKind::STRUCTURE, "ZEL-ECAB");
    for (std::uint32_t i = 0; i < cables.count(); ++i) {
        zel_PropertyObject* cable = cables.at(i);
        if (subsOf(cable, ow_LinkKind::COMPOSITE, "ZEL-WIRE").count() <= 1)
            continue;
        const char* end = links.objectAtPoint(cable, zel_String("1")) ? "2" : "1";
        links.connectNamedPoints(cabinet, zel_String("99"), cable, zel_String(end));
        cable->recalculate(done, true, true, true);
    }
}

}  // namespace giu_speciallink_circuits

void giu_SpecialLink::connectNamedPoints(zel_PropertyObject* object, const zel_String& pointName,
                                         zel_PropertyObject* other, const zel_String& otherName)
{
    using namespace giu_speciallink_circuits;
    if (!object || !other)
        return;
    zel_ConnectionPoint* own = pointOf(object, pointName, true);
    zel_ConnectionPoint* theirs = pointOf(other, otherName, true);
    if (own && theirs)
        own->connect(theirs);
}

zel_PropertyObject* giu_SpecialLink::objectAtPoint(zel_PropertyObject* object, const zel_String& pointName)
{
    using namespace giu_speciallink_circuits;
    if (!object)
        return nullptr;
    zel_ConnectionPoint* point = pointOf(object, pointName, false);
    if (!point)
        return nullptr;
    vc_Collection<zel_ConnectionPoint> connected;
    point->getConnectedPoints(connected);
    return connected.count() == 1 && connected.at(0) ? connected.at(0)->getGraphicObject() : nullptr;
}

void giu_SpecialLink::assignCircuitToCabinet(zel_PropertyObject* cabinet, zel_PropertyObject* circuit)
{
    using namespace giu_speciallink_circuits;
    // A refused link changes nothing: the cables are not wired either.
    if (!mayLinkCircuit(cabinet, circuit))
        return;
    wireCablesToCabinet(*this, cabinet, circuit);
    cabinet->addSubObject(circuit, ow_LinkKind::STRUCTURE);
}

void giu_SpecialLink::assignCircuitToAksObject(zel_PropertyObject* aksObject, zel_PropertyObject* circuit)
{
    using namespace giu_speciallink_circuits;
    if (!mayLinkCircuit(aksObject, circuit))
        return;
    Objects above;
    aksObject->collectObjectsBySpec(above, zel_TokenString(";MAJOR;STRUCTURE;;", ";"), 0);
    for (std::uint32_t i = 0; i < above.count(); ++i) {
        if (typeIs(above.at(i), "ZEL-CABI")) {
            wireCablesToCabinet(*this, above.at(i), circuit);
            break;
        }
    }
    aksObject->addSubObject(circuit, ow_LinkKind::STRUCTURE);
}
