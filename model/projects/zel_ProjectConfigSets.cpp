// Source unit OPROJECT: the project's configuration sets: "QBR-CONS" world objects below the project,
// each a named bundle of settings of one module and sub type, with its file in the global configuration.
//
// Left out until the command system reads default-object files: bringing a set up to date from a newer
// file (findConfigSet) and reading a set that the project does not hold from its file (getConfigSet).

#include "zel_Project.h"

#include "QBRDatabaseMgr.h"
#include "ow_ContextServices.h"
#include "ow_Database.h"
#include "PError.h"
#include "ow_ModelGuards.h"
#include "ow_PropertyManager.h"
#include "vc_Collection.h"
#include "vc_Environment.h"
#include "win_path.h"
#include "zel_LangInterface.h"
#include "zel_Property.h"
#include "zel_TokenString.h"

#include <cstring>
#include <cwchar>
#include <stdexcept>
#include <string>

namespace {

const char kProjectConfigSetsUnit[] = "OPROJECT";

// Whether the object's property of that name configSetDiffers from the text, ignoring case; an object without the
// property does not differ.
bool configSetDiffers(zel_PropertyObject* object, const wchar_t* name, const wchar_t* text)
{
    zel_Property* value = object->getProperty(zel_UcString(name));
    if (!value)
        return false;
    const bool different = !win::EqualsNoCase(value->value().asWChar(), text);
    object->deleteProperty(value);
    return different;
}

// A part of a configuration-set file name stays one name inside the folder.
bool isConfigSetNamePart(const wchar_t* text)
{
    const std::wstring part = text ? text : L"";
    return part.find_first_of(L"\\/:*?<>|\"") == std::wstring::npos && part.find(L"..") == std::wstring::npos;
}

bool setConfigSetText(zel_PropertyObject* object, const wchar_t* name, const wchar_t* text)
{
    zel_Property* value = object->getProperty(zel_UcString(name));
    if (!value)
        return false;
    value->setValue(text);
    object->setProperty(value, true);
    object->deleteProperty(value);
    return true;
}

const wchar_t* configSetPrefixOf(const std::wstring& subType)
{
    if (subType == L"CAGED_LADDER")
        return L"CL_";
    if (subType == L"LADDER")
        return L"LD_";
    if (subType == L"HANDRAIL")
        return L"HR_";
    if (subType == L"STAIRCASE")
        return L"SC_";
    return nullptr;
}

}  // namespace

vc_String zel_Project::configSetFileName(const wchar_t* module, const wchar_t* subType, const wchar_t* name)
{
    if (!module || !subType || !name || !isConfigSetNamePart(module) || !isConfigSetNamePart(subType) || !isConfigSetNamePart(name))
        return vc_String();
    std::wstring path = vc_Environment::globalCfgPath().wstr();
    if (path.empty() || path.back() != L'\\')
        path += L"\\";
    path += std::wstring(L"ConfigSets\\") + module + L"_" + subType + L"_" + name + L".cons";
    return vc_String(path);
}

void zel_Project::getConfigSets(vc_Collection<zel_PropertyObject>& result, const wchar_t* module,
                                const wchar_t* subType)
{
    result.clear();
    const zel_TokenString sets("QBR-CONS", ",");
    collectSubObjectsBySpec(result, ow_LinkKind::STRUCTURE, sets, sets);
    for (std::int32_t i = std::int32_t(result.count()) - 1; i >= 0; --i) {
        zel_PropertyObject* set = result.at(std::uint32_t(i));
        if ((module && configSetDiffers(set, L"MODULE_ID", module)) || (subType && configSetDiffers(set, L"SUB_TYPE", subType)))
            result.removeAt(std::uint32_t(i));
    }
}

zel_PropertyObject* zel_Project::findConfigSet(const wchar_t* module, const wchar_t* subType, const wchar_t* name)
{
    if (!module || !subType || !name)
        return nullptr;
    vc_Collection<zel_PropertyObject> sets;
    getConfigSets(sets, module, subType);
    for (std::uint32_t i = 0; i < sets.count(); ++i)
        if (std::wcscmp(sets.at(i)->name().asWChar(), name) == 0)
            return sets.at(i);
    return nullptr;
}

zel_PropertyObject* zel_Project::getConfigSet(const wchar_t* module, const wchar_t* subType, const wchar_t* name)
{
    return findConfigSet(module, subType, name);
}

zel_PropertyObject* zel_Project::createConfigSet(const wchar_t* module, const wchar_t* subType, const wchar_t* name)
{
    if (!module || !subType || !name || !propertyManager() || !isConfigSetNamePart(name) ||
        std::wstring(name).find_first_of(L"\\/:*?<>|\"") != std::wstring::npos ||
        findConfigSet(module, subType, name))
        return nullptr;
    zel_PropertyObject* made = nullptr;
    {
        // The set is made in the project's root database (the project's own when it has no root project).
        ow_Database& db = theDatabase();
        const vc_String previous = db.defaultDatabaseName();
        const vc_String root(getRootDatabaseName().asChar());
        db.setDefaultDatabase(root.isEmpty() ? databaseName() : root);
        ow_model::guardAccess(this, kProjectConfigSetsUnit, __LINE__,
                              [&] { made = ow_ManagerServices::current().createObject("QBR-CONS"); });
        if (made) {
            const bool filled = ow_model::guardAccess(this, kProjectConfigSetsUnit, __LINE__, [&] {
                if (!setConfigSetText(made, L"MODULE_ID", module) || !setConfigSetText(made, L"SUB_TYPE", subType) ||
                    !setConfigSetText(made, L"P_name", name)) {
                    throw std::runtime_error("configuration set without its three properties");
                }
                const std::wstring library =
                    zel_LangInterface::langStr(vc_String(subType)).wstr() + L" config set";
                made->setPropertyText(vc_String(L"DEFAULTOBJBIB"), vc_String(library), false);
                const wchar_t* prefix = configSetPrefixOf(subType);
                const std::wstring start = prefix ? prefix : library;
                vc_Collection<vc_String> names;
                propertyManager()->definitionNames(vc_String(L"QBR-CONS"), names);
                for (std::int32_t i = std::int32_t(names.count()) - 1; i >= 0; --i) {
                    const std::wstring property = names.at(std::uint32_t(i))->wstr();
                    if (property.compare(0, start.size(), start) != 0)
                        continue;
                    zel_Property* existing = made->getProperty(zel_UcString(property.c_str()));
                    if (existing)
                        made->deleteProperty(existing);
                    else
                        made->setPropertyText(vc_String(property), vc_String(L""), false);
                }
                names.clearAndDestroy();
            });
            if (!filled) {
                ow_model::guardAccess(this, kProjectConfigSetsUnit, __LINE__, [&] { delete made; });
                made = nullptr;
            }
        }
        db.setDefaultDatabase(previous);
    }
    return made;
}
