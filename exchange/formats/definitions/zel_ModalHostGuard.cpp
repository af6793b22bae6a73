#include "zel_ModalHostGuard.h"

#include "ow_UtilityContext.h"
#include "zel_XCadEvent.h"

namespace zel_ModalHostGuard_cpp {

zel_DialogActiveHost* hostToTell()
{
    zel_XCadEvent* host = ow_UtilityContext::instance().cadApplication();
    if (!host || host->hostKind() != 1)
        return nullptr;
    return dynamic_cast<zel_DialogActiveHost*>(host);
}

}  // namespace zel_ModalHostGuard_cpp

zel_ModalHostGuard::zel_ModalHostGuard()
{
    if (zel_DialogActiveHost* host = zel_ModalHostGuard_cpp::hostToTell()) {
        host->setDialogActive(true);
        m_switched = true;
    }
}

zel_ModalHostGuard::~zel_ModalHostGuard()
{
    // The host that was told at the start, if it is still attached.
    if (!m_switched)
        return;
    zel_XCadEvent* host = ow_UtilityContext::instance().cadApplication();
    if (auto* tell = dynamic_cast<zel_DialogActiveHost*>(host))
        tell->setDialogActive(false);
}
