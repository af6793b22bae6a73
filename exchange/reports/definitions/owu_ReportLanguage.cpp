#include "owu_ObjectExport.h"

#include "zel_Project.h"
#include "zel_Property.h"
#include "zel_PropertyObject.h"

void owu_ObjectExport::translateForReport(zel_PropertyObject* object)
{
    if (!object || translationMode == 1)
        return;
    if (!languagesPrepared) {
        languagesPrepared = true;
        zel_PropertyObject* project = object->project();
        if (!project)
            return;
        translator.initialiseForProject(project);
        // Only a report in a language of its own (mode 3) has an output
        // language; without one the translator keeps the project's target.
        if (!translationLanguage.isEmpty())
            translator.setOutputLanguage(translationLanguage.asWChar());
    }
    std::uint32_t position = 0;
    if (translatedObjects.find(object, position))
        return;
    translator.setObject(object);
    translator.translateObject();
    translatedObjects.insert(object);
}
