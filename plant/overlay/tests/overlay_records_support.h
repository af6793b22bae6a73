#pragma once
// Helpers of the line-record, placed-object and reference-point tests:
// configuration records made by hand (the controller frees them at the
// reset), parts with markers of any layout standing in the drawing, and the
// host's error texts.

#include "overlay_test_world.h"

#include "owu_MLSupport.h"

#include <cmath>
#include <string>
#include <vector>

namespace overlaytest {
namespace records_support {

// A configuration record of the line type, listed in g_mlConfigs; the pipe configuration's names unless told.
inline sMLConfigData* addConfig(const wchar_t* definition = L"ZEL-3DCL", const wchar_t* major = L"ZEL-PLIN",
                                bool round = false)
{
    auto* c = new sMLConfigData;
    c->definition = definition;
    c->majorObject = major;
    c->catalogProperty = L"CATALOG";
    c->dnProperty = L"DN";
    c->round = round;
    c->elementType[ML_ARC] = L"ZEL-PELB";
    c->elementType[ML_CONNECTION] = L"ZEL-PIPE";
    c->elementType[ML_SYM_REDUCTION] = L"ZEL-PRED";
    c->elementType[ML_T_ELEMENT] = L"ZEL-PTEE";
    c->elementType[ML_OUTLET] = L"ZEL-POLT";
    c->elementType[ML_X_ELEMENT] = L"ZEL-PCRS";
    g_mlConfigs.append(c);
    return c;
}

// The text as narrow characters.
inline std::string str(const vc_String& text)
{
    return cadtest::narrow(zel_UcString(text.asWChar()));
}

}  // namespace records_support

// The fixture of package B's tests: a pipe configuration loaded by hand (the controller counts it as loaded,
// so no reading of files replaces it).
class LineRecordTest : public OverlayTest {
protected:
    void SetUp() override
    {
        OverlayTest::SetUp();
        config = records_support::addConfig();
        controller().m_configLoaded = true;
    }

    // A part of the type with a marker per port, graphic and markers in the drawing.
    zel_XObjectGraphic* standingPart(const char* type, const std::vector<pipingtest::Port>& ports,
                                     zel_WorldObject** object = nullptr,
                                     std::vector<zel_XConnectionMarker*>* markers = nullptr)
    {
        std::vector<zel_XConnectionMarker*> made;
        zel_WorldObject* owner = nullptr;
        zel_XObjectGraphic* graphic = partWithGraphic(type, ports, &made, &owner);
        for (const pipingtest::Port& port : ports)
            if (zel_ConnectionPoint* point = pointOf(owner, port.name))
                point->setType(port.pointType);
        drawing->addXCadObject(graphic);
        for (zel_XConnectionMarker* m : made)
            drawing->addXCadObject(m);
        if (object)
            *object = owner;
        if (markers)
            *markers = made;
        return graphic;
    }

    // The host's error texts, in order.
    std::vector<std::string> errorsShown() const { return callsStartingWith("showError "); }
    // The call the host logs for an error of the key.
    static std::string errorCall(const wchar_t* key)
    {
        return "showError " + cadtest::narrow(owu_MLController::text(key));
    }

    sMLConfigData* config = nullptr;
};

}  // namespace overlaytest
