// The interface object of the customer order flows: its construction and
// destruction, and the integer reading its files and positions share.

#include "CustomerErpInterface.h"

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
    if (!object)
        return 0;
    zel_Property* property = object->getProperty(zel_UcString(name));
    if (!property)
        return 0;
    const int value = property->displayText().asInt();
    object->deleteProperty(property);
    return value;
}
