#include "owu_Constructor.h"

#include "zel_XObjectGraphic.h"

owu_Constructor::owu_Constructor()
{
    init();
}

owu_Constructor::~owu_Constructor() = default;
