// Default objects brought in line with the template objects of their types.

#include "owu_DefaultObjectUtil.h"

#include "ow_GlobalContext.h"
#include "ow_PropertyDefinition.h"
#include "vc_Environment.h"
#include "win_profile.h"
#include "zel_ObjectManager.h"
#include "zel_WorldObject.h"
#include "vc_Collection.h"
#include "vc_String.h"
#include "zel_DefaultObjectReadCmd.h"
#include "zel_Property.h"
#include "zel_PropertyObject.h"
#include "zel_String.h"
#include "zel_UcString.h"

#include <string>
#include <unordered_map>
#include <vector>

namespace owu_DefaultObjectUtil_sync_cpp {

std::string nameOf(zel_Property* value) { return value->name().asChar(); }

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
            if (zel_Property* fetched = templateObject->getProperty(zel_UcString(name.c_str()))) {
                object->setPropertyText(vc_String(name.c_str()), vc_String(fetched->value().asWChar()), false);
                templateObject->deleteProperty(fetched);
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
            if (zel_Property* current = object->getProperty(zel_UcString(name.c_str()))) {
                ow_PropertyDefinition* definition = current->definition();
                if (definition && definition->standardProperty())
                    object->resetProperty(current);
                object->deleteProperty(current);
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
        zel_Property* t = templateObject->getProperty(zel_UcString(nameOf(s).c_str()));
        if (!t)
            continue;
        if (t->dataType() == ow_PropertyDataType::TEXT && s->dataType() != ow_PropertyDataType::TEXT) {
            s->setValue(t->formattedValue());
            object->setProperty(s, false);
        }
        templateObject->deleteProperty(t);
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
    size_t start = 0;
    while (start <= list.size()) {
        size_t end = list.find(L'[', start);
        if (end == std::wstring::npos)
            end = list.size();
        const std::wstring word = list.substr(start, end - start);
        const size_t close = word.find(L']');
        ExternalModel model;
        model.name = word.substr(0, close);
        if (close != std::wstring::npos) {
            const std::wstring rest = word.substr(close + 1);
            model.flag = rest.substr(0, rest.find(L']')) == L"1";
        }
        if (!model.name.empty())
            models.push_back(model);
        start = end + 1;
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
