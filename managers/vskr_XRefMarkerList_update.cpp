// STAND-IN for the cross-reference services' handling of an update notice
// (vskr_XRefMarkerList::handleUpdate): adding markers that got a raster
// position, passing name and link changes on to the markers that share a
// key, dropping deleted markers with their keys and pairing the markers of
// each touched key anew. It needs the services' keys and pairing, which are
// not built yet; until then a notice changes nothing. Nothing in the system
// attaches the list, so no notice reaches it.

#include "vskr_XRefMarkerList.h"

bool vskr_XRefMarkerList::handleUpdate(const vc_Collection<vc_LinkAction>&, const vc_Collection<vc_ChangeAction>&,
                                       const vc_Collection<vc_Action>&, const vc_Collection<vc_DeleteAction>&)
{
    return true;
}
