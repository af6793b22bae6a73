#include "SapMaterialExchange.h"

SapMaterialExchange::SapMaterialExchange() = default;

SapMaterialExchange::~SapMaterialExchange()
{
    configTable.clearAndDestroy();
    defaultTable.clearAndDestroy();
    assignTable.clearAndDestroy();
}
