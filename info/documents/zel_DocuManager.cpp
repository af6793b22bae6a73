#include "zel_DocuManager.h"

namespace zel_DocuManager_cpp {

zel_DocuManager*& installed()
{
    static zel_DocuManager* manager = nullptr;
    return manager;
}

} // namespace zel_DocuManager_cpp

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
    return 0;
}

int zel_DocuManager::checkOut(zel_PropertyObject*)
{
    return 0;
}

int zel_DocuManager::checkIn(zel_PropertyObject*)
{
    return 0;
}

int zel_DocuManager::cancelCheckout(zel_PropertyObject*)
{
    return 0;
}

int zel_DocuManager::readValues(zel_PropertyObject*)
{
    return 0;
}

int zel_DocuManager::writeValues(zel_PropertyObject*)
{
    return 0;
}
