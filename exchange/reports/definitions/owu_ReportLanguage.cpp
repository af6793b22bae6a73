#include "owu_ObjectExport.h"

#include "zel_Project.h"
#include "zel_Property.h"
#include "zel_PropertyObject.h"

namespace owu_ReportLanguage_cpp {

// The translator's languages and files from the project's settings.
void initialiseFromProject(owu_ObjectTranslator& translator, zel_PropertyObject* owner)
{
    const vc_String language = owner->getPropertyValue(L"LANGUAGE");
    const vc_String language2 = owner->getPropertyValue(L"LANGUAGE2");
    auto* project = dynamic_cast<zel_Project*>(owner);
    const vc_String dictionary = project ? project->dictionaryFilePath() : vc_String();
    const vc_String configuration = project ? project->translatorConfigPath() : vc_String();
    translator.initialise(vc_TokenString(dictionary, vc_String(L",")), configuration, language, language2);
}

}  // namespace owu_ReportLanguage_cpp

void owu_ObjectExport::translateForReport(zel_PropertyObject* object)
{
    if (!object || translationMode == 1)
        return;
    if (!languagesPrepared) {
        languagesPrepared = true;
        zel_PropertyObject* project = object->project();
        if (!project)
            return;
        owu_ReportLanguage_cpp::initialiseFromProject(translator, project);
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
