// The checks of the connection manager before and after it joins two markers: that both markers are
// complete and face each other, and that the chain it built is sound (and of which class). Beside
// them the small type tests the whole manager shares and the printout of a chain.

#include "owu_ConnectionManager.h"
#include "owu_PipingSupport.h"

#include "ow_ModelGuards.h"
#include "ow_UtilityContext.h"
#include "zel_ConnectionPoint.h"
#include "zel_LangInterface.h"
#include "zel_ObjectWithGraphic.h"
#include "zel_PropertyObject.h"
#include "zel_Vector.h"
#include "zel_XCadEvent.h"
#include "zel_XConnectionMarker.h"
#include "zel_XObjectGraphic.h"

#include <cmath>
#include <cstring>
#include <cwchar>

namespace {

using owu_piping::kReportMode;
using owu_piping::kUnit;

// Reports of a failure on one element name no object.

constexpr double kPi = 3.141592653589793;
// How far (radians) two marker directions may lie off facing each other (or, at an external end, off
// pointing the same way).
constexpr double kAngleTolerance = 0.053;
// A direction shorter than this is none.
constexpr double kNoLength = 1.1e-10;

bool typeIs(const char* type, const char* code)
{
    return std::strcmp(type, code) == 0;
}

bool isClampOrInsertJoint(const vc_String& jointType)
{
    return jointType == vc_String(L"CLP") || jointType == vc_String(L"IF") || jointType == vc_String(L"IM");
}

}  // namespace

bool owu_ConnectionManager::checkMarkers(zel_XConnectionMarker* a, zel_XConnectionMarker* b, bool geometry)
{
    if (!a || !b) {
        debugMessage(vc_String(L"CM ist NULL !"));
        return false;
    }
    bool passed = false;
    ow_model::guardAccess(
        a, kUnit, __LINE__,
        [&] {
            zel_ConnectionPoint* pointA = a->getConnectionPoint();
            zel_ConnectionPoint* pointB = b->getConnectionPoint();
            if (!pointA || !pointB) {
                debugMessage(vc_String(L"CM gehört keinem CP !"));
                return;
            }
            if (!isConnectionPointType(pointA) || !isConnectionPointType(pointB))
                return;
            if (!a->objectGraphic() || !b->objectGraphic()) {
                debugMessage(vc_String(L"CM gehört keiner Grafik !"));
                return;
            }
            if (!pointA->getGraphicObject() || !pointB->getGraphicObject()) {
                debugMessage(vc_String(L"CM gehört keinem Objekt !"));
                return;
            }
            if (!geometry) {
                passed = true;
                return;
            }
            if (a == b) {
                debugMessage(vc_String(L"CM sind gleich !"));
                return;
            }
            if (pointA == pointB) {
                debugMessage(vc_String(L"CP sind gleich !"));
                return;
            }
            // A marker without a direction leaves its vector at null, which the length test refuses.
            zel_Vector directionA;
            zel_Vector directionB;
            a->getDirection(directionA);
            b->getDirection(directionB);
            if (directionA.length() < kNoLength || directionB.length() < kNoLength) {
                debugMessage(vc_String(L"CM haben falsche Vektoren !"));
                return;
            }
            const double angle = std::fabs(double(directionA.angleTo(directionB)));
            if (std::fabs(angle - kPi) <= kAngleTolerance) {
                passed = true;
                return;
            }
            if ((isExternalLocationMarker(a) || isExternalLocationMarker(b)) && angle <= kAngleTolerance) {
                passed = true;
                return;
            }
            addUserMessage(zel_LangInterface::langStr(vc_String(L"INFO_CCM_WRONG_ANGLE")));
            debugMessage(vc_String(L"Winkel zwischen CM Vektoren ist nicht 180° !"));
        },
        kReportMode);
    return passed;
}

int owu_ConnectionManager::validateChain()
{
    if (!startMarker || !endMarker)
        return 0;
    if (!pStartCPX || !pEndCPX) {
        debugMessage(vc_String(L"Es fehlt das \"pStartCPX\" oder \"pEndCPX\""));
        return 0;
    }
    ConnectionChainNode* last = pStartCPX;
    for (ConnectionChainNode* node = pStartCPX; node; node = node->next) {
        if (node->next && node->next->prev != node) {
            debugMessage(vc_String(L"Fehlerhaft verkettete Liste"));
            return 0;
        }
        last = node;
    }
    if (last != pEndCPX) {
        debugMessage(vc_String(L"Liste endet nicht mit \"pEndCPX\""));
        return 0;
    }
    int nodes = 0;
    int clampOrInsertJoints = 0;
    for (ConnectionChainNode* node = pStartCPX; node; node = node->next) {
        if (!node->part) {
            debugMessage(vc_String(L"CPX ohne WorldObject"));
            return 0;
        }
        if (node == pStartCPX) {
            if (!node->end2 || !node->marker2) {
                debugMessage(vc_String(L"\"pStartCPX\" ohne CP oder CM"));
                return 0;
            }
        } else if (node == pEndCPX) {
            if (!node->end1 || !node->marker1) {
                debugMessage(vc_String(L"\"pEndCPX\" ohne CP oder CM"));
                return 0;
            }
        } else {
            if (!node->end2) {
                debugMessage(vc_String(L"CPX ohne rechtem CP"));
                return 0;
            }
            if (!node->end1) {
                debugMessage(vc_String(L"CPX ohne linkem CP"));
                return 0;
            }
            if (node->graphic && (!node->marker2 || !node->marker1)) {
                // Worth a line, but the chain stays usable: the markers are found after generation.
                debugMessage(vc_String(L"Objekt \"") + vc_String(node->part->type().asChar()) +
                             vc_String(L"\" mit Grafik ohne Anschlusspunkten!"));
            } else if (!node->graphic && (node->marker2 || node->marker1)) {
                debugMessage(vc_String(L"CPX ohne Grafik mit CM"));
                return 0;
            }
        }
        ++nodes;
        if (isClampOrInsertJoint(node->jointType2) || isClampOrInsertJoint(node->jointType1))
            ++clampOrInsertJoints;
    }
    if (nodes < 2)
        return 0;
    if (nodes == 2)
        return clampOrInsertJoints > 0 ? 3 : 1;
    return 2;
}

bool owu_ConnectionManager::isConnectionPointType(zel_ConnectionPoint* point)
{
    if (!point)
        return false;
    const char* type = point->type().asChar();
    if (typeIs(type, "VCS-CPX1") || typeIs(type, "VCS-CPX2") || typeIs(type, "VCS-CPLC"))
        return true;
    if (typeIs(type, "VCS-CPSY"))
        return symbolMode;
    return isNumberedPointType(vc_String(type));
}

bool owu_ConnectionManager::isNumberedPointType(const vc_String& typeCode)
{
    vc_String number;
    return connectionPointNumber(typeCode, number);
}

bool owu_ConnectionManager::isInfoObject(zel_PropertyObject* object)
{
    if (!object)
        return false;
    const char* type = object->type().asChar();
    for (const char* code : {"VCS-IMSG", "VCS-IGAP", "VCS-IOBJ", "VCS-ITAP", "VCS-IDIM", "VCS-IREF", "VCS-ISPT"})
        if (typeIs(type, code))
            return true;
    return false;
}

bool owu_ConnectionManager::isExternalLocationMarker(zel_XConnectionMarker* marker)
{
    if (!marker)
        return false;
    zel_ConnectionPoint* point = marker->getConnectionPoint();
    if (!point || !typeIs(point->type().asChar(), "VCS-CPLC"))
        return false;
    return std::wcsncmp(marker->name().asWChar(), L"EXTERNAL_", 9) == 0;
}

bool owu_ConnectionManager::isComponentType(const vc_String& typeCode)
{
    return typeCode == vc_String(L"ZEL-PGSK") || typeCode == vc_String(L"ZEL-PWLD") ||
           typeCode == vc_String(L"ZEL-PSCR");
}

bool owu_ConnectionManager::isNominalSizeGiven(const vc_String& nominalSize)
{
    return nominalSize.length() > 2;
}

int owu_ConnectionManager::printChain(ConnectionChainNode* first)
{
    vc_String text(L"\n ");
    for (ConnectionChainNode* node = first ? first : pStartCPX; node; node = node->next) {
        if (node->end1)
            text += vc_String(L"<-") + node->jointType1;
        text += vc_String(L"(") + vc_String(node->part ? node->part->type().asChar() : "") + vc_String(L")");
        if (node->end2)
            text += node->jointType2 + vc_String(L"->");
    }
    if (zel_XCadEvent* host = ow_UtilityContext::instance().cadApplication())
        host->message(zel_UcString(text.asWChar()));
    return 1;
}
