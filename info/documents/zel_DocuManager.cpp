#include "zel_DocuManager.h"

#include "ow_GlobalContext.h"
#include "zel_ErrorManager.h"
#include "zel_LangInterface.h"

namespace zel_DocuManager_cpp {

zel_DocuManager*& installed()
{
    static zel_DocuManager* manager = nullptr;
    return manager;
}

}  // namespace zel_DocuManager_cpp

zel_DocuManager::~zel_DocuManager() = default;

zel_DocuManager* zel_DocuManager::docuManager()
{
    static zel_DocuManager builtIn;
    zel_DocuManager* manager = zel_DocuManager_cpp::installed();
    return manager != nullptr ? manager : &builtIn;
}

void zel_DocuManager::install(zel_DocuManager* manager)
{
    zel_DocuManager_cpp::installed() = manager;
}

int zel_DocuManager::initSystem(zel_InfoManager*)
{
    return 0;
}

int zel_DocuManager::status(zel_PropertyObject*)
{
    return 0;
}

int zel_DocuManager::newDocument(zel_PropertyObject*)
{
    return refuseWithoutSystem();
}

int zel_DocuManager::checkOut(zel_PropertyObject*)
{
    return refuseWithoutSystem();
}

int zel_DocuManager::checkIn(zel_PropertyObject*)
{
    return refuseWithoutSystem();
}

int zel_DocuManager::cancelCheckout(zel_PropertyObject*)
{
    return refuseWithoutSystem();
}

int zel_DocuManager::readValues(zel_PropertyObject*)
{
    return refuseWithoutSystem();
}

int zel_DocuManager::writeValues(zel_PropertyObject*)
{
    return 0;
}

// ===== no system configured =====

bool zel_DocuManager::isSystemConfigured()
{
    return zel_DocuManager_cpp::installed() != nullptr;
}

vc_String zel_DocuManager::notConfiguredText()
{
    return zel_LangInterface::langStr(vc_String(L"DOCUMANAGER_NOT_CONFIGURED"));
}

int zel_DocuManager::refuseWithoutSystem()
{
    if (zel_ErrorManager* errors = ow_GlobalContext::instance().errorManager())
        errors->showMessage(notConfiguredText().asWChar());
    return 0;
}
