// The catalogue-article utility object: construction and destruction.
#include "giu_WorldObjectUtil.h"

#include "owu_ObjectTranslator.h"

giu_WorldObjectUtil::giu_WorldObjectUtil() = default;

giu_WorldObjectUtil::~giu_WorldObjectUtil()
{
    delete translator;
    translator = nullptr;
    attachActionProperties.clearAndDestroy();
}
