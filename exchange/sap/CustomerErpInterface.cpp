// The interface object of the customer order flows: its construction and
// destruction.

#include "CustomerErpInterface.h"

CustomerErpInterface::CustomerErpInterface() = default;

CustomerErpInterface::~CustomerErpInterface()
{
    originalPropertyNames.clearAndDestroy();
}
