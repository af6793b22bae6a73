// The interface object of the customer order flows: its construction and
// destruction, and the integer reading its files and positions share.

#include "CustomerErpInterface.h"

#include "ErpLineTable.h"

#include "zel_Property.h"
#include "zel_PropertyObject.h"
#include "zel_UcString.h"

CustomerErpInterface::CustomerErpInterface() = default;

CustomerErpInterface::~CustomerErpInterface()
{
    originalPropertyNames.clearAndDestroy();
}

int CustomerErpInterface::displayedInteger(zel_PropertyObject* object, const wchar_t* name)
{
    int value = 0;
    return object && ErpLineTable::integerValue(object, name, value) ? value : 0;
}
