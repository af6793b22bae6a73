#include "ow_accessData.h"

ow_accessData& definitionAccessData()
{
    static ow_accessData record;
    return record;
}
