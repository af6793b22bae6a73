// owu_MLController: where a part graphic stands, the point where its
// connections meet: the corner of an elbow or a branch, the middle of a
// straight part. The markers give it; a graphic with one marker, or with a
// location point as its second, asks the CAD side.

#include "owu_MLController.h"

#include "owu_MLSupport.h"

#include "zel_ConnectionPoint.h"
#include "zel_Line.h"
#include "zel_XConnectionMarker.h"
#include "zel_XObjectGraphic.h"

#include <cmath>
#include <cstring>

bool owu_MLController::graphicReferencePoint(zel_XObjectGraphic* graphic, zel_Point& point)
{
    point = zel_Point(0, 0, 0);
    if (!isValid(graphic))
        return false;
    bool done = false;
    zel_Point result(0, 0, 0);
    const bool read = guarded(__LINE__, [&] {
        vc_Collection<zel_XConnectionMarker> markers;
        graphic->getConnectionMarkers(markers);
        const uint32_t count = markers.count();
        if (count == 0)
            return;
        bool fromHost = count == 1;
        if (count == 2) {
            zel_XConnectionMarker* second = graphic->findConnectionMarker(zel_String("2"));
            zel_ConnectionPoint* location = isValid(second) ? second->getConnectionPoint() : nullptr;
            fromHost = isValid(location) && std::strcmp(location->type().asChar(), "VCS-CPLC") == 0;
        }
        if (fromHost) {
            // Without the CAD side's entity interface nobody can tell where the graphic stands.
            CadEntityInterface* cad = owu_overlay::entities();
            if (!cad)
                return;
            zel_UcString handle;
            graphic->getHandle(handle);
            cad->entityReferencePoint(handle, result);
            done = true;
            return;
        }
        zel_XConnectionMarker* a = markers.at(0);
        zel_XConnectionMarker* b = markers.at(count == 2 ? 1 : 2);
        if (!isValid(a) || !isValid(b))
            return;
        zel_Vector dA(0, 0, 0);
        zel_Vector dB(0, 0, 0);
        if (!a->getDirection(dA))
            dA = zel_Vector(0, 0, 0);
        if (!b->getDirection(dB))
            dB = zel_Vector(0, 0, 0);
        const zel_Point pA = a->getOrigin();
        const zel_Point pB = b->getOrigin();
        // Connections that do not face opposite ways meet where their lines cross.
        if (std::fabs(dA.angle(dB) - M_PI) > 0.1) {
            const zel_Line lineA(pA, pA + dA.scaled(100));
            const zel_Line lineB(pB, pB + dB.scaled(100));
            zel_Point crossing;
            if (lineA.intersect(lineB, crossing, EXTEND_BOTH, EXTEND_BOTH)) {
                result = crossing;
                done = true;
                return;
            }
        }
        result = zel_Point((pA.x() + pB.x()) / 2, (pA.y() + pB.y()) / 2, (pA.z() + pB.z()) / 2);
        done = true;
    });
    if (!read || !done)
        return false;
    point = result;
    return true;
}
