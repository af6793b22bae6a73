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
        m_attached = ow_UtilityContext::instance().cadApplication();
        m_host = host;
    }
}

zel_ModalHostGuard::~zel_ModalHostGuard()
{
    // The host that was told at the start, and only while it is still the
    // attached one: a host attached meanwhile was never told, and one that
    // was detached may be gone.
    if (m_host != nullptr && ow_UtilityContext::instance().cadApplication() == m_attached)
        m_host->setDialogActive(false);
}
