#include "zel_ChangeUCSCmd.h"

#include "CadUcsInterface.h"
#include "cm_DrawingOpener.h"
#include "ow_UtilityContext.h"
#include "zel_UcString.h"
#include "zel_XCadEvent.h"

zel_ChangeUCSCmd::zel_ChangeUCSCmd(const zel_ChangeUCSCmd& other)
    : zel_Command(other), m_pointOnArea(std::make_unique<zel_Point>(*other.m_pointOnArea)),
      m_xAxis(std::make_unique<zel_Point>(*other.m_xAxis)), m_origin(std::make_unique<zel_Point>(*other.m_origin))
{}

zel_ChangeUCSCmd::~zel_ChangeUCSCmd() = default;

int zel_ChangeUCSCmd::step()
{
    ow_UtilityContext& utility = ow_UtilityContext::instance();
    zel_XCadEvent* cad = utility.cadApplication();
    if (cad == nullptr) {
        // The CAD application sends this message; without one nobody can answer the questions.
        cm_DrawingOpener::reportError("zel_ChangeUCSCmd.cpp", __LINE__, L"ERROR_NOCADAPPLICATION");
        return 1;
    }
    const auto ask = [cad](zel_Point& point, const wchar_t* prompt) {
        return cad->getPointWithPrompt(point, zel_UcString(prompt), -1) != 0 ? 0 : 1;
    };
    switch (m_step) {
    case 1:
        return ask(*m_origin, L"\n New Origin : ");
    case 2:
        return ask(*m_xAxis, L"\n New X-axis : ");
    case 3:
        return ask(*m_pointOnArea, L"\n Point on area : ");
    case 4:
        if (CadUcsInterface* ucs = utility.ucsInterface())
            ucs->setUcs(*m_origin, *m_xAxis, *m_pointOnArea);
        else
            cm_DrawingOpener::reportError("zel_ChangeUCSCmd.cpp", __LINE__, L"ERROR_NOUCSINTERFACE");
        return 1;
    default:
        return 1;
    }
}
