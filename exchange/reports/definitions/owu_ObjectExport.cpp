#include "owu_ObjectExport.h"

#include "zel_PropertyObject.h"

owu_ObjectExport::owu_ObjectExport()
{
    // A report never overwrites a translation an object already has, but
    // refreshes the language properties it reads.
    translator.setRetranslation(false, true);
}

owu_ObjectExport::~owu_ObjectExport()
{
    if (translatedObjects.count() > 0)
        translator.showLog();
}

void owu_ObjectExport::setSelectedObjects(const vc_Collection<zel_PropertyObject>& objects)
{
    selectedObjects = objects;
}
