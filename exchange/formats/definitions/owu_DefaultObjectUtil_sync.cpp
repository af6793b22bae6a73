// Default objects brought in line with the template objects of their types.

#include "owu_DefaultObjectUtil.h"

#include "PClass.h"
#include "PError.h"
#include "PQuery.h"
#include "QBRDatabaseMgr.h"
#include "VirtualCmdSystem.h"
#include "ow_Database.h"
#include "ow_DirtyHelper.h"
#include "ow_GlobalContext.h"
#include "ow_GlobalElements.h"
#include "ow_PropertyDefinition.h"
#include "ow_PropertyManager.h"
#include "ow_accessData.h"
#include "vc_Collection.h"
#include "vc_Environment.h"
#include "vc_Split.h"
#include "vc_String.h"
#include "win_profile.h"
#include "zel_DefaultObjectReadCmd.h"
#include "zel_ErrorManager.h"
#include "zel_ErrorReport.h"
#include "zel_LangInterface.h"
#include "zel_ObjectManager.h"
#include "zel_Property.h"
#include "zel_PropertyObject.h"
#include "zel_RootProject.h"
#include "zel_String.h"
#include "zel_UcString.h"
#include "zel_WorldObject.h"

#include <algorithm>
#include <string>
#include <unordered_map>
#include <vector>

namespace owu_DefaultObjectUtil_sync_cpp {

std::string nameOf(zel_Property* value)
{
    return value->name().asChar();
}

constexpr const char kUnit[] = "UDEFOBJ";

// A key shorter than 40 characters stands for its language text.
vc_String language(const vc_String& text)
{
    return text.length() < 40 ? zel_LangInterface::langStr(text) : text;
}

void waitStep(const vc_String& text, int step)
{
    zel_ReportScope scope(false);
    if (scope)
        scope->waitProgress(language(text).asWChar(), step);
}

bool closeWait(bool result)
{
    zel_ReportScope scope(false);
    if (scope)
        scope->waitText(language(vc_String(L"WAIT_READY")).asWChar());
    return result;
}

void reportAccessFailure(const PError& error, int line)
{
    const vc_String text =
        formatDatabaseErrorReport(vc_String(L"WARNING_ACCESSFAILURESUBOBJECT_IN_DB"), error, nullptr, 2, kUnit, line);
    zel_ReportScope scope(false);
    if (scope)
        scope->showMessage(text.asWChar());
}

// The "P_objectmodel" list of the first root project of exactly that class.
std::wstring modelList(const std::string& database)
{
    std::wstring list;
    try {
        ow_DirtyHelper keepChanges;
        PLinkVstr roots = PClassObject<zel_RootProject>::Pointer()->select(database.c_str(), 0, PPredicate());
        zel_RootProject* root = roots.is_empty() ? nullptr : roots[0].as<zel_RootProject>();
        roots.release();
        if (root)
            if (zel_OwnedProperty value{root, zel_UcString(L"P_objectmodel")}) {
                list = value->value().asWChar() ? value->value().asWChar() : L"";
            }
    } catch (const PError& e) {
        reportAccessFailure(e, __LINE__);
    } catch (...) {
        zel_ReportScope scope;
        scope->reportWithCallStack(
            formatObjectErrorReport(vc_String(L"WARNING_ACCESSFAILURESUBOBJECT_IN_DB"), nullptr, 2).asWChar());
    }
    return list;
}

// Every object of the type code (subclasses included) in the database.
std::vector<zel_PropertyObject*> objectsOfType(const std::string& database, const zel_String& type)
{
    ow_DirtyHelper keepChanges;
    PLinkVstr found = PClassObject<zel_PropertyObject>::Pointer()->select(
        database.c_str(), 1,
        PPredicate(PAttribute("zel_PropertyObject::pType.zel_String::pStr") == PBuffer(type.asChar())));
    std::vector<zel_PropertyObject*> objects;
    for (std::size_t i = 0; i < found.size(); ++i)
        if (zel_PropertyObject* object = found[i].as<zel_PropertyObject>())
            objects.push_back(object);
    found.release();
    return objects;
}

// The template's value of every definition goes to every object of the
// definition's type. The objects of a type are selected once for all the
// definitions of that type (one select per definition walked the database
// again and again).
void handOverTemplateValues(zel_ObjectManager* manager, const std::string& database,
                            const std::vector<ow_PropertyDefinition*>& definitions)
{
    const int stepSize = std::max<int>(1, int(definitions.size() / 14));
    const vc_String waitText = zel_LangInterface::langStr(vc_String(L"WAIT_DB_UPDATE_OBJS"));
    // The definitions' indices by type, types in the order first met.
    std::vector<std::string> types;
    std::unordered_map<std::string, std::vector<std::size_t>> byType;
    for (std::size_t i = 0; i < definitions.size(); ++i) {
        const std::string type = definitions[i]->objectType().asChar();
        auto& list = byType[type];
        if (list.empty())
            types.push_back(type);
        list.push_back(i);
    }
    std::vector<bool> shown(definitions.size(), false);
    int step = 0;
    std::size_t nextShown = 0;
    const auto progressUpTo = [&](std::size_t index) {
        // Progress in the definitions' order, as far as they are done.
        for (; nextShown <= index && nextShown < definitions.size(); ++nextShown)
            if (int(nextShown) % stepSize == 0) {
                const vc_String type(definitions[nextShown]->objectType().asChar());
                waitStep(vc_String((waitText.wstr() + zel_LangInterface::langStr(type).wstr()).c_str()), step++);
            }
    };
    for (const std::string& type : types) {
        zel_WorldObject* templateObject = manager->definitionObject(type.c_str());
        std::vector<zel_Property*> values;
        for (std::size_t index : byType[type]) {
            ow_PropertyDefinition* definition = definitions[index];
            zel_Property* value =
                templateObject ? templateObject->getProperty(zel_UcString(definition->name().asChar())) : nullptr;
            if (value) {
                const int access = value->accessType();
                if (access == ow_PropertyAccessType::COUNTABLE || access == ow_PropertyAccessType::COUNTANDFILL)
                    value->setValue(L"");
                values.push_back(value);
            }
        }
        if (!values.empty()) {
            try {
                for (zel_PropertyObject* object : objectsOfType(database, zel_String(type.c_str()))) {
                    for (zel_Property* value : values) {
                        object->setPropertyFrom(value);
                        const int access = value->accessType();
                        if (access == ow_PropertyAccessType::COUNTABLE ||
                            access == ow_PropertyAccessType::COUNTANDFILL) {
                            const zel_OwnedProperty fetched(object, zel_UcString(value->name().asChar()));
                        }
                    }
                }
            } catch (...) {
                // The objects of this type stay as they are.
                reportCaughtException(kUnit, __LINE__);
            }
            for (zel_Property* value : values)
                templateObject->deleteProperty(value);
        }
        for (std::size_t index : byType[type])
            progressUpTo(index);
    }
    progressUpTo(definitions.size());
}

}  // namespace owu_DefaultObjectUtil_sync_cpp

bool owu_DefaultObjectUtil::syncWithTemplate(zel_PropertyObject* templateObject, zel_PropertyObject* object,
                                             bool removeSurplus)
{
    using namespace owu_DefaultObjectUtil_sync_cpp;
    if (!templateObject || !object)
        return false;
    vc_Collection<zel_Property> templateValues;
    vc_Collection<zel_Property> objectValues;
    templateObject->getProperties(templateValues, 255);
    object->getProperties(objectValues, 511);
    // The object's values by name, each matched at most once: a hash keeps
    // the walk linear in the number of properties.
    std::unordered_map<std::string, std::vector<std::uint32_t>> unmatched;
    for (std::uint32_t i = 0; i < objectValues.count(); ++i)
        if (objectValues.at(i))
            unmatched[nameOf(objectValues.at(i))].push_back(i);
    std::vector<bool> matched(objectValues.count(), false);
    {
        zel_DefaultObjectReadCmd::DefaultDatabaseScope scope(object->databaseName());
        for (std::uint32_t i = 0; i < templateValues.count(); ++i) {
            zel_Property* t = templateValues.at(i);
            if (!t)
                continue;
            const std::string name = nameOf(t);
            auto found = unmatched.find(name);
            if (found != unmatched.end() && !found->second.empty()) {
                matched[found->second.front()] = true;
                found->second.erase(found->second.begin());
                continue;
            }
            if (zel_OwnedProperty fetched{templateObject, zel_UcString(name.c_str())}) {
                object->setPropertyText(vc_String(name.c_str()), vc_String(fetched->value().asWChar()), false);
            }
        }
    }
    if (removeSurplus) {
        for (std::uint32_t k = objectValues.count(); k-- > 0;) {
            zel_Property* u = objectValues.at(k);
            if (!u || matched[k])
                continue;
            const std::string name = nameOf(u);
            if (name.compare(0, 2, "P_") == 0 || name.compare(0, 11, "CONNECTION_") == 0)
                continue;
            if (zel_OwnedProperty current{object, zel_UcString(name.c_str())}) {
                ow_PropertyDefinition* definition = current->definition();
                if (definition && definition->standardProperty())
                    object->resetProperty(current.get());
            } else if (ow_PropertyDefinition* definition = u->definition()) {
                // Hidden for the object: a stored value that the rule of its
                // definition does not admit for the object goes.
                if (u->storedProperty() && definition->isHiddenFor(object))
                    object->resetProperty(u);
            }
        }
    }
    templateObject->deletePropertyList(templateValues);
    object->deletePropertyList(objectValues);

    vc_Collection<zel_Property> stored;
    object->getProperties(stored, 8);
    for (std::uint32_t i = 0; i < stored.count(); ++i) {
        zel_Property* s = stored.at(i);
        if (!s || !s->storedProperty())
            continue;
        zel_OwnedProperty t(templateObject, zel_UcString(nameOf(s).c_str()));
        if (!t)
            continue;
        if (t->dataType() == ow_PropertyDataType::TEXT && s->dataType() != ow_PropertyDataType::TEXT) {
            s->setValue(t->formattedValue());
            object->setProperty(s, false);
        }
    }
    object->deletePropertyList(stored);
    return true;
}

bool owu_DefaultObjectUtil::applyDefaultObjects()
{
    zel_ObjectManager* manager = ow_GlobalContext::instance().objectManager();
    if (!manager)
        return false;
    vc_Collection<zel_WorldObject> templates;
    manager->definitionObjects(templates);
    for (std::uint32_t i = 0; i < templates.count(); ++i) {
        zel_WorldObject* templateObject = templates.at(i);
        if (!templateObject)
            continue;
        vc_Collection<zel_WorldObject> objects;
        manager->defaultObjectsOfType(templateObject->type().asChar(), 0, objects);
        for (std::uint32_t j = 0; j < objects.count(); ++j)
            syncWithTemplate(templateObject, objects.at(j), true);
        objects.clear();
    }
    templates.clear();
    return true;
}

std::vector<owu_DefaultObjectUtil::ExternalModel> owu_DefaultObjectUtil::externalModels(const std::wstring& list)
{
    std::vector<ExternalModel> models;
    for (const std::wstring& word : vc_split(list, L'[')) {
        const size_t close = word.find(L']');
        ExternalModel model;
        model.name = word.substr(0, close);
        if (close != std::wstring::npos) {
            const std::wstring rest = word.substr(close + 1);
            model.flag = rest.substr(0, rest.find(L']')) == L"1";
        }
        if (!model.name.empty())
            models.push_back(model);
    }
    return models;
}

std::wstring owu_DefaultObjectUtil::externalModelFolder(const std::wstring& name)
{
    std::wstring folder = vc_Environment::globalCfgPath().wstr();
    if (folder.empty() || (folder.back() != L'/' && folder.back() != L'\\'))
        folder += L'/';
    folder += L"ext_models/";
    std::wstring path = win::GetPrivateProfileString(name, L"PATH", L"", folder + L"extmodels.ini");
    while (!path.empty() && (path.front() == L'\\' || path.front() == L'/'))
        path.erase(path.begin());
    for (wchar_t& c : path)
        if (c == L'\\')
            c = L'/';
    std::wstring result = folder + path;
    if (!result.empty() && result.back() == L'/')
        result.pop_back();
    return result;
}

bool owu_DefaultObjectUtil::updateExternalModelObjects(const vc_String& databaseName, bool updateObjects)
{
    using namespace owu_DefaultObjectUtil_sync_cpp;
    {
        zel_ReportScope scope(false);
        if (scope)
            scope->statusText(L"");
    }
    waitStep(vc_String(L"WAIT_DB_UPDATE_OBJS"), 0);
    ow_Database* db = getDatabaseMgr()->getDatabase();
    const std::string database = databaseName.asAsciiChar();
    const std::wstring models = modelList(database);
    const bool hasModels = !models.empty();
    try {
        std::vector<ow_PropertyDefinition*> definitions;
        {
            ow_DirtyHelper keepChanges;
            PLinkVstr managers = PClassObject<ow_PropertyManager>::Pointer()->select(database.c_str(), 0, PPredicate());
            ow_PropertyManager* properties = managers.is_empty() ? nullptr : managers[0].as<ow_PropertyManager>();
            managers.release();
            if (properties) {
                vc_Collection<ow_PropertyDefinition> all;
                properties->collectDefinitions(all);
                for (std::uint32_t i = 0; i < all.count(); ++i)
                    if (ow_PropertyDefinition* definition = all.at(i))
                        definitions.push_back(definition);
                all.clear();
            }
        }
        ow_accessData* record = db ? db->accessData(databaseName) : nullptr;
        if (!record)
            return closeWait(false);
        if (record->globalElements)
            record->globalElements->updateFromDefinition();
        // Standard values set from a definition file are the objects' already.
        definitions.erase(std::remove_if(definitions.begin(), definitions.end(),
                                         [](ow_PropertyDefinition* d) { return d->isDefaultProperty(); }),
                          definitions.end());
        if (definitions.empty() && !hasModels)
            return closeWait(true);
        if (updateObjects && !definitions.empty()) {
            if (!ensureObjectManager())
                return closeWait(false);
            handOverTemplateValues(ow_GlobalContext::instance().objectManager(), database, definitions);
        }
    } catch (const PError& e) {
        reportAccessFailure(e, __LINE__);
    }
    if (hasModels) {
        if (!ensureObjectManager())
            return closeWait(false);
        for (const ExternalModel& model : externalModels(models))
            if (VirtualCmdSystem* commands = ow_GlobalContext::instance().cmdSystem())
                commands->initProjectDb(databaseName, vc_String(externalModelFolder(model.name).c_str()), model.flag);
    }
    return closeWait(true);
}
