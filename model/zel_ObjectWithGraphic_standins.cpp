// Stand-in: linking and unlinking an object's shared graphic entries, until the operations on the graphic
// entries of objects are built with the rest of the objects with graphics. Only what the graphic-entry
// handle needs: the link itself and its notice; clearing another entry's default mark is left to them.

#include "zel_ObjectWithGraphic.h"

#include "ow_GraphicEntry.h"
#include "zel_ChangeNotices.h"

void zel_ObjectWithGraphic::linkGraphicEntry(ow_GraphicEntry* entry)
{
    if (!entry || pGraphicEntry.contains(entry) || !prepareChange())
        return;
    pGraphicEntry.add(entry);
    zel_ChangeNotices::current()->linkAdded(this, entry, ow_LinkKind::GRAPHICENTRYLINK);
    noteChangeDone();
}

int zel_ObjectWithGraphic::unlinkGraphicEntry(ow_GraphicEntry* entry)
{
    if (!entry)
        return -1;
    const long index = pGraphicEntry.index_of(PLink(entry));
    if (index < 0 || !prepareChange())
        return -1;
    pGraphicEntry.remove_at(std::size_t(index));
    zel_ChangeNotices::current()->linkRemoved(this, entry, ow_LinkKind::GRAPHICENTRYLINK);
    noteChangeDone();
    return int(index);
}
