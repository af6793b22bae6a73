#include "ObjectListHolder.h"

ObjectListHolder& ObjectListHolder::instance()
{
    // Never destroyed: background threads may still ask it while the
    // process's statics go away.
    static ObjectListHolder* holder = new ObjectListHolder;
    return *holder;
}
