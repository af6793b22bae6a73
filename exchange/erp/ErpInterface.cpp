#include "ErpInterface.h"

#include "vc_Environment.h"

CustomSAPCommand::CustomSAPCommand() = default;

ErpInterface::ErpInterface()
{
    unicodeExchange =
        vc_Environment::getEntry(vc_String(L"SAP-INITIALISIERUNG"), vc_String(L"ERP_UNICODE_EXCHANGE")).wstr() ==
        L"1";
}

ErpInterface::~ErpInterface()
{
    attributeTable.clearAndDestroy();
    defaultTable.clearAndDestroy();
    configTable.clearAndDestroy();
    clearAndDestroy();
}
