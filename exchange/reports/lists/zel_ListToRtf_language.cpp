// Report dictionaries and the translation of listed objects.

#include "zel_ListToRtf.h"

#include "ow_GlobalContext.h"
#include "vc_Environment.h"
#include "vc_String.h"
#include "vc_TokenString.h"
#include "zel_Project.h"
#include "zel_PropertyObject.h"

namespace zel_ListToRtf_language {

// The report dictionaries of the global configuration folder, the suite's
// before the user's.
vc_TokenString reportDictionaries()
{
    const std::wstring folder = vc_Environment::globalCfgPath().wstr();
    vc_TokenString list{vc_String(), vc_String(L",")};
    list.addWord(vc_String(folder + L"\\ReportDict.dic"));
    list.addWord(vc_String(folder + L"\\ReportDictUser.dic"));
    return list;
}

const vc_String kSourceLanguage(L"Internal");

}  // namespace zel_ListToRtf_language

using namespace zel_ListToRtf_language;

void zel_ListToRtf::translateReportText(vc_String& text)
{
    auto* project = dynamic_cast<zel_Project*>(ow_GlobalContext::instance().currentProject());
    if (!project)
        return;
    const vc_String language = project->getPropertyValue(L"LANGUAGE");
    const vc_String language2 = project->getPropertyValue(L"LANGUAGE2");
    if (zel_OwnedProperty value{project, zel_UcString(L"LANGUAGE2")}) {
        secondLanguage = language2;
    }
    const vc_String configuration = owu_ObjectTranslator::configurationFileOf(project);
    const vc_TokenString dictionaries = reportDictionaries();

    vc_String translation;
    switch (languageMode) {
    case 1:
        dictTranslator.initialise(dictionaries, configuration, kSourceLanguage, language);
        translation = dictTranslator.translate(text, true);
        break;
    case 0:
        dictTranslator.initialise(dictionaries, configuration, kSourceLanguage, language2);
        translation = dictTranslator.translate(text, true);
        break;
    case 3:
        dictTranslator.initialise(dictionaries, configuration, kSourceLanguage, language2);
        dictTranslator.setOutputLanguage(reportLanguage.asWChar());
        translation = dictTranslator.translate(text, true);
        break;
    case 2: {
        dictTranslator.resetInitialised();
        dictTranslator.initialise(dictionaries, configuration, kSourceLanguage, language);
        vc_String first = dictTranslator.translate(text, true);
        if (first.isEmpty())
            first = text;
        dictTranslator.resetInitialised();
        dictTranslator.initialise(dictionaries, configuration, kSourceLanguage, language2);
        vc_String second = dictTranslator.translate(text, true);
        if (second.isEmpty())
            second = text;
        text = vc_String(first.wstr() + L" / " + second.wstr());
        return;
    }
    default:
        return;
    }
    if (!translation.isEmpty())
        text = translation;
}

void zel_ListToRtf::prepareTranslation(zel_PropertyObject* object)
{
    if (!object || languageMode == 1)
        return;
    zel_PropertyObject* owner = object->project();
    if (!owner)
        return;
    translator.setObject(object);
    if (translatedObjects.count(object))
        return;
    if (!translator.isInitialised()) {
        if (zel_OwnedProperty value{owner, zel_UcString(L"LANGUAGE2")}) {
            secondLanguage = vc_String(value->value().asWChar());
        }
        translator.initialiseForProject(owner);
        if (languageMode == 3)
            translator.setOutputLanguage(reportLanguage.asWChar());
    }
    translator.translateObject();
    translatedObjects.insert(object);
}
