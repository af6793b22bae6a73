// The translation of object properties through the translation
// configuration: which property of which object type holds the text, and
// which receives its translation. In the multi-language mode the
// translation goes into the language property "<source>@_<language>"; the
// values an object takes from its catalogue article are translated in the
// article.

#include "owu_ObjectTranslator.h"

#include "ow_Article.h"
#include "ow_ArticleManager.h"
#include "ow_GlobalContext.h"
#include "ow_PropertyDefinition.h"
#include "vc_Collection.h"
#include "vc_TokenString.h"
#include "zel_Article.h"
#include "zel_Project.h"
#include "zel_Property.h"
#include "zel_PropertyObject.h"
#include "zel_TokenString.h"
#include "zel_UcString.h"
#include "zel_WorldObject.h"

#include <unordered_set>

namespace owu_ObjectTranslatorProperties_cpp {

// The edit state of a value that belongs to the object's article.
const int kArticleValue = 3;
const wchar_t* const kEmptyValue = L"999999999";

bool blank(const vc_String& text)
{
    return text.isEmpty() || text == kEmptyValue;
}

zel_UcString nameOf(const vc_String& name)
{
    return zel_UcString(name.asWChar());
}

vc_String textOf(zel_Property* value)
{
    return value ? vc_String(value->value().asWChar()) : vc_String();
}

// The object's property of that name, released again (for a yes or no).
bool hasProperty(zel_PropertyObject* object, const vc_String& name)
{
    zel_OwnedProperty value(object, nameOf(name));
    if (!value)
        return false;
    return true;
}

}  // namespace owu_ObjectTranslatorProperties_cpp

namespace properties_cpp = owu_ObjectTranslatorProperties_cpp;

bool owu_ObjectTranslator::translateObjectTree()
{
    if (!m_object)
        return false;
    translateTree();
    writeLog();
    return true;
}

bool owu_ObjectTranslator::translateObject()
{
    if (!m_object)
        return false;
    const int done = translateProperties(m_object);
    writeLog();
    return done != 0;
}

int owu_ObjectTranslator::translateTree()
{
    if (!m_object)
        return 0;
    vc_Collection<zel_PropertyObject> objects;
    objects.append(m_object);
    // Translated articles would be re-sorted at every change; they are
    // re-sorted once, at the end.
    ow_ArticleManager* articles = nullptr;
    if (auto* world = dynamic_cast<zel_WorldObject*>(m_object))
        articles = world->getArticleManager();
    if (articles)
        articles->resortArticles(1);
    if (m_withSubObjects)
        m_object->collectObjectsBySpec(objects, zel_TokenString(" ;SUB;STRUCTURE,COMPOSITE;;", ";"), 0);
    // Each object once, even when links lead back to it.
    std::unordered_set<zel_PropertyObject*> done;
    for (uint32_t i = 0; i < objects.count(); ++i)
        if (done.insert(objects.at(i)).second)
            translateProperties(objects.at(i));
    if (articles)
        articles->resortArticles(-1);
    return 1;
}

int owu_ObjectTranslator::translateProperties(zel_PropertyObject* object)
{
    if (!object)
        return 0;
    auto* world = dynamic_cast<zel_WorldObject*>(object);
    m_articleFlag = world && world->hasArticle() ? 1 : 0;
    if (!readConfiguration())
        return 0;
    const vc_String type(object->type().asChar());
    bool matched = false;
    for (uint32_t i = 0; i < m_configurationLines.count(); ++i) {
        const vc_TokenString& line = *m_configurationLines.at(i);
        if (line.word(0) != type)
            continue;
        matched = true;
        translateProperty(object, line);
    }
    if (matched)
        return 1;
    for (uint32_t i = 0; i < m_configurationLines.count(); ++i) {
        const vc_TokenString& line = *m_configurationLines.at(i);
        if (line.word(0) == L"*")
            translateProperty(object, line);
    }
    return 1;
}

void owu_ObjectTranslator::translateProperty(zel_PropertyObject* object, const vc_TokenString& line)
{
    const vc_String source = line.word(1);
    vc_String target = line.word(2);
    vc_String language = m_targetLanguage;
    language.toLower();
    auto* world = dynamic_cast<zel_WorldObject*>(object);

    // 1. The language property: the article's (seen through the object),
    // else the object's own. found: 0 the article's, 1 the object's, 2 none.
    zel_OwnedProperty languageValue(object, nullptr);
    int found = 0;
    if (m_articleFlag)
        languageValue.reset(object->getProperty(properties_cpp::nameOf(source + L"@" + language)));
    if (!languageValue || languageValue->editState() != properties_cpp::kArticleValue) {
        languageValue.reset();
        languageValue.reset(object->getProperty(properties_cpp::nameOf(source + L"@_" + language)));
        found = languageValue ? 1 : 2;
    }

    // 2. In the multi-language mode the translation goes into the language
    // property, made when missing.
    if (m_multiLanguage) {
        target = source + L"@_" + language;
        if (found != 1) {
            const bool missing = found == 2 || !properties_cpp::hasProperty(object, target);
            if (missing && properties_cpp::hasProperty(object, source))
                ow_GlobalContext::instance().addLanguageVariant(object, vc_TokenString(target, vc_String(L"@")));
        }
    }

    // 3. A translation the language property holds already.
    vc_String translation;
    if (languageValue) {
        translation = properties_cpp::textOf(languageValue.get());
        if (languageValue->editState() == properties_cpp::kArticleValue) {
            // The value is the article's: the article receives the translation.
            if (zel_Article* article = world ? world->getArticle() : nullptr) {
                ow_Article* shared = article->article();
                zel_Property* articleValue = article->getProperty(properties_cpp::nameOf(target));
                if (!properties_cpp::blank(translation)) {
                    if (articleValue) {
                        articleValue->setValue(translation.asWChar());
                        shared->setProperty(articleValue, true);
                    } else {
                        zel_Property made(zel_String(target.asChar()), translation.asWChar(), shared);
                        shared->setPropertyFrom(&made);
                    }
                } else if (articleValue && target != source) {
                    shared->resetProperty(articleValue);
                }
                if (articleValue)
                    article->deleteProperty(articleValue);
                zel_WorldObject::deleteArticle(article);
                if (!properties_cpp::blank(translation)) {
                    languageValue.reset();
                    return;
                }
            }
        } else if (found == 1 && (m_overwrite || (m_refreshLanguageProperties && m_multiLanguage))) {
            translation.clear();  // the language property is translated again
        }
        languageValue.reset();
    }

    // 4. A target the object takes from its article: the article's value
    // gives way to the object's own.
    if (m_articleFlag) {
        zel_OwnedProperty targetValue(object, properties_cpp::nameOf(target));
        if (targetValue && targetValue->editState() == properties_cpp::kArticleValue) {
            if (zel_Article* article = world ? world->getArticle() : nullptr) {
                zel_Property* articleValue = article->getProperty(properties_cpp::nameOf(target));
                if (articleValue && target != source)
                    article->article()->resetProperty(articleValue);
                if (articleValue)
                    article->deleteProperty(articleValue);
                zel_WorldObject::deleteArticle(article);
            }
        }
    }

    // 5. The dictionary: the source text, as its format shows it when the
    // property offers a list of values.
    vc_String text;
    if (properties_cpp::blank(translation)) {
        translation.clear();
        if (zel_OwnedProperty sourceValue{object, properties_cpp::nameOf(source)}) {
            const ow_PropertyDefinition* definition = sourceValue->definition();
            if (definition && definition->step().wordNumber() > 0)
                text = vc_String(sourceValue->formattedValueIn(m_sourceLanguage.asWChar()).asWChar());
            else
                text = properties_cpp::textOf(sourceValue.get());
        }
        translation = translate(text, false);
    }

    // 6. and 7. The target is written when it is empty, when it is the source
    // itself, or with overwrite.
    vc_String current;
    bool hasTarget = false;
    if (zel_OwnedProperty targetValue{object, properties_cpp::nameOf(target)}) {
        hasTarget = true;
        current = properties_cpp::textOf(targetValue.get());
    }
    if (m_refreshLanguageProperties && m_multiLanguage)
        current.clear();
    if (!(m_overwrite || properties_cpp::blank(current) || target == source))
        return;
    if (!translation.isEmpty())
        object->setPropertyValue(target, translation.asWChar());
    else if (!properties_cpp::blank(text) && hasTarget)
        collectUntranslated(text);
}

vc_String owu_ObjectTranslator::translatedPropertyName(const vc_String& typeCode, const vc_String& propertyName)
{
    if (!readConfiguration())
        return propertyName;
    for (uint32_t i = 0; i < m_configurationLines.count(); ++i) {
        const vc_TokenString& line = *m_configurationLines.at(i);
        const vc_String type = line.word(0);
        if ((type != L"*" && type != typeCode) || line.word(1) != propertyName)
            continue;
        if (m_multiLanguage)
            return propertyName + L"@_" + m_outputLanguage;
        return line.word(2);
    }
    return propertyName;
}

vc_String owu_ObjectTranslator::projectConfigurationFile(zel_Project* project)
{
    if (!project)
        return vc_String();
    const vc_String path = project->translatorConfigPath();
    return path.isEmpty() ? path : confinedDictionaryFile(path);
}

vc_String owu_ObjectTranslator::configurationFileOf(zel_PropertyObject* owner)
{
    return projectConfigurationFile(dynamic_cast<zel_Project*>(owner));
}

int owu_ObjectTranslator::initialiseForProject(zel_PropertyObject* owner)
{
    auto* project = dynamic_cast<zel_Project*>(owner);
    const vc_String dictionary = projectDictionaryFile(project);
    const vc_String configuration = projectConfigurationFile(project);
    const vc_String language = owner ? owner->getPropertyValue(L"LANGUAGE") : vc_String();
    const vc_String language2 = owner ? owner->getPropertyValue(L"LANGUAGE2") : vc_String();
    return initialise(vc_TokenString(dictionary, vc_String(L",")), configuration, language, language2);
}
