#include "ErpInterface.h"

#include "vc_Settings.h"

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
    unicodeExchange = settings::ErpUnicodeExchange.on();
}

ErpInterface::~ErpInterface()
{
    attributeTable.clearAndDestroy();
    defaultTable.clearAndDestroy();
    configTable.clearAndDestroy();
    clearAndDestroy();
}
