// Stand-ins: the least of the application update manager that the
// session's start and end need (the transaction identifier). The multi-user
// exchange replaces them.

#include "ow_AppUpdateManager.h"

void ow_AppUpdateManager::transactionId(uint32_t& low, uint32_t& high) const
{
    low = static_cast<uint32_t>(pTransId1);
    high = static_cast<uint32_t>(pTransId2);
}

void ow_AppUpdateManager::setTransactionId(uint32_t low, uint32_t high)
{
    if (!prepareChange())
        return;
    pTransId1 = static_cast<o_4b>(low);
    pTransId2 = static_cast<o_4b>(high);
}
