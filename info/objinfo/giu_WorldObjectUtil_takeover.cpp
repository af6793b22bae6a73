// Taking over a catalogue item: the old article goes, the item's graphic
// entries and components come in, and its property lines become the
// object's new shared article, with the catalogue check state and the
// translation of the taken-over texts.
#include "giu_WorldObjectUtil.h"

#include "PClass.h"
#include "giu_WorldObjectUtil_scope.h"
#include "ow_Article.h"
#include "ow_ArticleManager.h"
#include "ow_GlobalContext.h"
#include "ow_PropertyDefinition.h"
#include "owu_CvcUtil.h"
#include "owu_ObjectTranslator.h"
#include "vc_DateTime.h"
#include "vc_Environment.h"
#include "vc_KelvornObject.h"
#include "vc_Text.h"
#include "zel_Article.h"
#include "zel_Magnitude.h"
#include "zel_ObjectWithGraphic.h"
#include "zel_Project.h"
#include "zel_Property.h"
#include "zel_TokenString.h"
#include "zel_UcString.h"
#include "zel_WorldObject.h"

#include <string>

namespace giu_WorldObjectUtil_takeover_cpp {

// Catalogue texts carry the two characters backslash and "n" between lines.
vc_String withLineFeeds(const vc_String& text)
{
    std::wstring value = text.wstr();
    std::wstring::size_type at = 0;
    while ((at = value.find(L"\\n", at)) != std::wstring::npos) {
        value.replace(at, 2, L"\n");
        ++at;
    }
    return vc_String(value);
}

// The definition's value list becomes word 7 of the line, split at ":".
void setValueList(ow_PropertyDefinition* definition, const vc_TokenString& line)
{
    const zel_TokenString steps(line.word(7).asChar(), ":");
    if (!(static_cast<const zel_String&>(definition->step()) == static_cast<const zel_String&>(steps)))
        definition->setStep(steps);
}

// The value goes into the object; the transient value is released.
void storeInto(zel_PropertyObject* object, zel_Property*& value)
{
    object->setPropertyFrom(value);
    object->setProperty(value, true);
    object->deleteProperty(value);
}

// The date text and the time text of now, one blank between.
vc_String checkDateText()
{
    return vc_DateTime::getTimeStampString(vc_DateTime::now());
}

}  // namespace giu_WorldObjectUtil_takeover_cpp

namespace giu_takeover = giu_WorldObjectUtil_takeover_cpp;

void giu_WorldObjectUtil::adaptDefinition(ow_PropertyDefinition* definition, vc_TokenString* line, zel_Property* value)
{
    if (definition == nullptr || line == nullptr || value == nullptr)
        return;
    ow_GlobalContext::instance().defineProperty(value, *line, false);
}

void giu_WorldObjectUtil::applyLineUnit(zel_Property* value, const vc_TokenString& line, const vc_String& magnitudeText)
{
    const vc_String unit = line.word(3);
    if (value == nullptr || unit.isEmpty())
        return;
    const zel_UcString lineUnit(unit.asWChar());
    value->setMagnitudeValue(zel_Magnitude(zel_UcString(magnitudeText.asWChar()), lineUnit));
    const zel_UcString viewUnit = value->viewUnit();
    if (viewUnit.length() == 0 || viewUnit == lineUnit)
        return;
    zel_String format = value->viewFormat();
    const zel_String lineFormat = zel_String(line.word(8));
    if (format.length() > 0 && !(format == lineFormat))
        format = lineFormat;
    value->encodeValue(zel_UcString(value->value().asWChar()), lineUnit, zel_UcString(L""), format);
}

void giu_WorldObjectUtil::takeOverCatalogItem(vc_KelvornObject& item, zel_ObjectWithGraphic* object, bool pipelinePart)
{
    if (object == nullptr)
        return;
    auto* world = dynamic_cast<zel_WorldObject*>(object);
    if (world != nullptr)
        world->removeArticle(false, false);
    vc_String firstEntryType;
    takeOverGraphicEntries(object, item.nestedLists, firstEntryType);
    if (takeOverSubObjects)
        takeOverSubItems(object, item.children);
    if (world != nullptr && world->hasNoGraphic() && !world->canHaveArticle()) {
        world->setNoGraphic(false);
        world->setCanHaveArticle(true);
    }
    if (pipelinePart)
        addJunctionEntry(object, firstEntryType);
    takeOverProperties(object, item.properties);
}

void giu_WorldObjectUtil::takeOverProperties(zel_PropertyObject* object, vc_Collection<vc_TokenString>& lines)
{
    auto* world = dynamic_cast<zel_WorldObject*>(object);
    if (world == nullptr)
        return;
    {
        // New persistent objects go into the object's database; the default
        // and the resort hold come back however this block is left.
        giu_DefaultDatabaseScope inObjectDatabase(object->databaseName());
        ow_ArticleManager* manager = world->getArticleManager();
        if (manager == nullptr)
            return;
        auto* article = new (PClassObject<ow_Article>::Pointer()) ow_Article(zel_UcString(L""), object->type());
        ow_Article* linked = nullptr;
        {
            giu_ResortHold hold(manager);
            try {
                for (std::uint32_t i = 0; i < lines.count(); ++i) {
                    vc_TokenString* line = lines.at(i);
                    if (line == nullptr)
                        continue;
                    const vc_String word0 = line->word(0);
                    const vc_String valueText = giu_takeover::withLineFeeds(word0);
                    auto* value =
                        new zel_Property(zel_String(line->word(1)), zel_UcString(valueText.asWChar()), article);
                    adaptDefinition(value->definition(), line, value);
                    applyLineUnit(value, *line, word0);
                    zel_Property* stored = value;
                    giu_takeover::storeInto(article, stored);
                }
            } catch (...) {
                delete article;
                throw;
            }
            int position = 0;
            if (manager->insertArticle(article)) {
                linked = article;
            } else {
                // The manager's equal article is the one shared from here on.
                if (manager->findArticle(article, position))
                    linked = manager->getSharedArticle(article);
                delete article;
            }
            if (linked != nullptr)
                world->setArticle(zel_Article(linked, manager), false);
        }

        if (vc_Environment::CvcActive()) {
            owu_CvcUtil cvc;
            vc_TokenString status = cvc.statusDefinition(vc_String(L"OBJECT_STATUS"));
            vc_TokenString name = cvc.statusDefinition(vc_String(L"OBJECT_CHK_NAME"));
            name.replaceWord(0, vc_Environment::userName());
            vc_TokenString date = cvc.statusDefinition(vc_String(L"OBJECT_CHK_DATE"));
            date.replaceWord(0, giu_takeover::checkDateText());
            vc_TokenString* checkLines[] = {&status, &name, &date};
            for (vc_TokenString* line : checkLines) {
                auto* value =
                    new zel_Property(zel_String(line->word(1)), zel_UcString(line->word(0).asWChar()), object);
                adaptDefinition(value->definition(), line, value);
                if (ow_PropertyDefinition* definition = value->definition())
                    giu_takeover::setValueList(definition, *line);
                zel_Property* stored = value;
                giu_takeover::storeInto(object, stored);
            }
        }
    }
    translateTakenOver(object);
}

void giu_WorldObjectUtil::translateTakenOver(zel_PropertyObject* object)
{
    zel_PropertyObject* project = object->project();
    if (project == nullptr)
        project = ow_GlobalContext::instance().currentProject();
    bool wanted = false;
    if (project != nullptr) {
        if (zel_OwnedProperty autoTrans{project, zel_UcString(L"AUTOTRANS")}) {
            wanted = autoTrans->boolValue();
        }
    }
    if (translator != nullptr && project != translatorProject && wanted) {
        // Another project's texts are translated with its own dictionaries.
        delete translator;
        translator = nullptr;
    }
    if (translator != nullptr) {
        translator->setObject(object);
    } else if (wanted) {
        translator = new owu_ObjectTranslator(object, 0, false);
        translatorProject = project;
        if (language.isEmpty())
            language = project->getPropertyValue(L"LANGUAGE");
        auto* asProject = dynamic_cast<zel_Project*>(project);
        // Both files are kept inside the global configuration folder.
        translator->initialise(vc_TokenString(owu_ObjectTranslator::projectDictionaryFile(asProject), vc_String(L",")),
                               owu_ObjectTranslator::projectConfigurationFile(asProject), language,
                               project->getPropertyValue(L"LANGUAGE2"));
    }
    if (translator != nullptr)
        translator->translateObject();
}
