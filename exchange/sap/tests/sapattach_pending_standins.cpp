// Temporary: the entry look-up of the requisition files, until its own
// source is here.

#include "ErpInterface.h"

vc_TokenString* ErpInterface::findRequestEntry(ErpRecord* line, const vc_String& name)
{
    for (uint32_t i = 0; line && i < line->count(); ++i) {
        vc_TokenString* entry = line->at(i);
        if (entry && entry->word(1).compare(name, 0) == 0)
            return entry;
    }
    return nullptr;
}
