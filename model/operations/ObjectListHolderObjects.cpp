// The process-wide list of touched plant objects: defined here, where the
// class of its elements is known (the holder is the database layer's).

#include "ObjectListHolder.h"

#include "zel_ObjectWithGraphic.h"

vc_Collection<zel_ObjectWithGraphic>& ObjectListHolder::objectList()
{
    // Lives from start-up to exit; owns none of its objects.
    static vc_Collection<zel_ObjectWithGraphic>* objects = new vc_Collection<zel_ObjectWithGraphic>;
    return *objects;
}
