// One entry of the check-in dialog's list of check-out sessions (see the header).

#include "gi_SessLst.h"

gi_SessLst::~gi_SessLst()
{
    // The ids are made with new for this entry alone; nothing else frees them.
    objectIds.clearAndDestroy();
}
