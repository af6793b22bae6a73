#include "zel_Change3DGr.h"

#include "CmdSystem.h"
#include "cm_DrawingOpener.h"
#include "ow_UtilityContext.h"
#include "zel_UcString.h"
#include "zel_XCadEvent.h"

zel_Change3DGr::~zel_Change3DGr() = default;

int zel_Change3DGr::step()
{
    zel_XCadEvent* cad = ow_UtilityContext::instance().cadApplication();
    if (cad == nullptr) {
        // A switch nobody is told of would surprise the next generation.
        cm_DrawingOpener::reportError("zel_Change3DGr.cpp", __LINE__, L"ERROR_NOCADAPPLICATION");
        return 1;
    }
    const bool on = CmdSystem::generate3D();
    if (on)
        cad->message(zel_UcString(L"\n Achtung:  Die 3D - Generierung wurde ausgeschaltet !!!"));
    else
        cad->message(zel_UcString(L"\n Achtung:  Die 3D - Generierung wurde eingeschaltet !!!"));
    CmdSystem::setGenerate3D(!on);
    return 1;
}
