#include "ObjectListHolder.h"

ObjectListHolder& ObjectListHolder::instance()
{
    static ObjectListHolder holder;
    return holder;
}
