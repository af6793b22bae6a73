#include "ErpInterface.h"

#include "vc_Environment.h"

CustomSAPCommand::CustomSAPCommand() = default;

void ErpOwnedRecords::destroy()
{
    for (uint32_t i = 0; i < count(); ++i)
        if (ErpRecord* record = at(i))
            record->clearAndDestroy();
    clearAndDestroy();
}

ErpInterface::ErpInterface()
{
    unicodeExchange =
        vc_Environment::getEntry(vc_String(L"SAP-INITIALISIERUNG"), vc_String(L"ERP_UNICODE_EXCHANGE")).wstr() == L"1";
}

ErpInterface::~ErpInterface()
{
    attributeTable.clearAndDestroy();
    defaultTable.clearAndDestroy();
    configTable.clearAndDestroy();
    clearAndDestroy();
}
