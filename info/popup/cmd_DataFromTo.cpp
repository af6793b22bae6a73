#include "cmd_DataFromTo.h"

#include "zel_PropertyObject.h"

bool cmd_DataFromTo::takeData(zel_PropertyObject* source, zel_PropertyObject* target)
{
    if (source == nullptr || target == nullptr || source == target)
        return false;
    return target->takeOverValues(source, false, false, false);
}
