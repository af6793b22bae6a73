#include "zel_ModalHostGuard.h"

#include "ow_UtilityContext.h"
#include "zel_XCadEvent.h"

zel_ModalHostGuard::zel_ModalHostGuard()
{
    zel_XCadEvent* host = ow_UtilityContext::instance().cadApplication();
    if (host != nullptr && host->hostKind() == 1) {
        host->setBulkMode(1);
        m_host = host;
    }
}

zel_ModalHostGuard::~zel_ModalHostGuard()
{
    // The host that was told at the start, and only while it is still the
    // attached one: a host attached meanwhile was never told, and one that
    // was detached may be gone.
    if (m_host != nullptr && ow_UtilityContext::instance().cadApplication() == m_host)
        m_host->setBulkMode(0);
}
