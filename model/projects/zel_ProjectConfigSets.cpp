// Source unit OPROJECT: the project's configuration sets: "QBR-CONS" world objects below the project,
// each a named bundle of settings of one module and sub type, with its file in the global configuration,
// which the command system's default-object reader reads; and the task containers of the project.

#include "zel_Project.h"

#include "PError.h"
#include "PLink.h"
#include "QBRDatabaseMgr.h"
#include "VirtualCmdSystem.h"
#include "ow_ContextServices.h"
#include "ow_Database.h"
#include "ow_DirtyHelper.h"
#include "ow_GlobalContext.h"
#include "ow_ModelGuards.h"
#include "ow_PropertyManager.h"
#include "vc_Collection.h"
#include "vc_DateTime.h"
#include "vc_Environment.h"
#include "win_path.h"
#include "zel_LangInterface.h"
#include "zel_Property.h"
#include "zel_TokenString.h"
#include "zel_WorldObject.h"

#include <cstring>
#include <cwchar>
#include <stdexcept>
#include <string>
#include <sys/stat.h>

namespace {

const char kProjectConfigSetsUnit[] = "OPROJECT";

// Whether the object's property of that name configSetDiffers from the text, ignoring case; an object without the
// property does not differ.
bool configSetDiffers(zel_PropertyObject* object, const wchar_t* name, const wchar_t* text)
{
    zel_OwnedProperty value(object, zel_UcString(name));
    if (!value)
        return false;
    const bool different = !win::EqualsNoCase(value->value().asWChar(), text);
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
    zel_OwnedProperty value(object, zel_UcString(name));
    if (!value)
        return false;
    value->setValue(text);
    object->setProperty(value.get(), true);
    return true;
}

// The time-stamp text of the last write of what stands at the path; empty when nothing does.
std::wstring fileStampOf(const vc_String& path)
{
    struct stat st {};
    if (path.isEmpty() || ::stat(win::ToOsPath(path.wstr()).c_str(), &st) != 0)
        return std::wstring();
    return vc_DateTime::getTimeStampString(std::int64_t(st.st_mtime)).wstr();
}

// The object the default-object reader makes of the file; null without a command system.
zel_PropertyObject* readConfigSetFile(const vc_String& file, bool persistent)
{
    VirtualCmdSystem* commands = ow_GlobalContext::instance().cmdSystem();
    return commands && !file.isEmpty() ? commands->readDefaultObject(file, persistent) : nullptr;
}

// The set takes the properties of the object read from its file that it has none of; those it has keep
// their values.
void takeOverNewProperties(zel_PropertyObject* set, zel_PropertyObject* read)
{
    vc_Collection<zel_Property> listed;
    read->getProperties(listed, 255);
    for (std::uint32_t i = 0; i < listed.count(); ++i) {
        zel_Property* listedValue = listed.at(i);
        if (!listedValue)
            continue;
        const zel_UcString name(vc_String(listedValue->name().asChar()).asWChar());
        if (zel_OwnedProperty own{set, name}) {
            continue;
        }
        zel_OwnedProperty value(read, name);
        if (!value)
            continue;
        set->setPropertyFrom(value.get());
    }
    read->deletePropertyList(listed);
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
    if (!module || !subType || !name || !isConfigSetNamePart(module) || !isConfigSetNamePart(subType) ||
        !isConfigSetNamePart(name))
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
        if ((module && configSetDiffers(set, L"MODULE_ID", module)) ||
            (subType && configSetDiffers(set, L"SUB_TYPE", subType)))
            result.removeAt(std::uint32_t(i));
    }
}

zel_PropertyObject* zel_Project::findConfigSet(const wchar_t* module, const wchar_t* subType, const wchar_t* name)
{
    if (!module || !subType || !name)
        return nullptr;
    vc_Collection<zel_PropertyObject> sets;
    getConfigSets(sets, module, subType);
    zel_PropertyObject* set = nullptr;
    for (std::uint32_t i = 0; i < sets.count() && !set; ++i)
        if (std::wcscmp(sets.at(i)->name().asWChar(), name) == 0)
            set = sets.at(i);
    if (!set)
        return nullptr;

    // A file written after the set was last read from it brings the settings the set does not know yet.
    const std::wstring stored = set->getPropertyValue(L"P_timestamp").wstr();
    // The file as the configuration folder holds it, in whatever letter case (the module and sub type are
    // compared without it).
    const vc_String named = configSetFileName(module, subType, name);
    const vc_String file = named.isEmpty() ? named : vc_String(win::PathOnDiskNoCase(named.wstr()));
    const std::wstring fileStamp = fileStampOf(file);
    if (fileStamp != stored && vc_DateTime::compareTimeStamps(vc_String(stored), vc_String(fileStamp)) < 0) {
        if (zel_PropertyObject* read = readConfigSetFile(file, false)) {
            takeOverNewProperties(set, read);
            // The stamp decides the next read: a set that got none from the file still keeps it.
            if (!set->setPropertyValue(vc_String(L"P_timestamp"), fileStamp.c_str()))
                set->setPropertyText(vc_String(L"P_timestamp"), vc_String(fileStamp), false);
            // The object read served only to carry the file's values; a persistent one would stay behind in
            // the database, linked to nothing.
            delete read;
        }
    }
    return set;
}

zel_PropertyObject* zel_Project::getConfigSet(const wchar_t* module, const wchar_t* subType, const wchar_t* name)
{
    if (!module || !subType || !name)
        return nullptr;
    if (zel_PropertyObject* set = findConfigSet(module, subType, name))
        return set;
    // Read into the current project's database; the caller decides where it goes.
    const vc_String named = configSetFileName(module, subType, name);
    return readConfigSetFile(named.isEmpty() ? named : vc_String(win::PathOnDiskNoCase(named.wstr())), true);
}

void zel_Project::getTaskContainers(vc_Collection<zel_PropertyObject>& containers)
{
    PLinkVstr found;
    {
        ow_DirtyHelper clean;
        found = ow_ManagerServices::current().selectTaskContainers(databaseName());
    }
    ow_Database& db = theDatabase();
    for (std::size_t i = 0; i < found.size(); ++i) {
        // One container that cannot be read does not keep the others from the list.
        ow_model::guardAccess(this, kProjectConfigSetsUnit, __LINE__, [&] {
            auto* container = found[i].as<zel_PropertyObject>();
            if (container && db.isValidObject(container, true) &&
                ow_ManagerServices::current().containerBelongsToProject(container, false, this))
                containers.append(container);
        });
    }
}

zel_PropertyObject* zel_Project::createConfigSet(const wchar_t* module, const wchar_t* subType, const wchar_t* name)
{
    if (!module || !subType || !name || !propertyManager() || !isConfigSetNamePart(name) ||
        std::wstring(name).find_first_of(L"\\/:*?<>|\"") != std::wstring::npos || findConfigSet(module, subType, name))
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
                const std::wstring library = zel_LangInterface::langStr(vc_String(subType)).wstr() + L" config set";
                if (auto* world = dynamic_cast<zel_WorldObject*>(made))
                    world->setDefaultObjectLibrary(vc_String(library));
                const wchar_t* prefix = configSetPrefixOf(subType);
                const std::wstring start = prefix ? prefix : library;
                vc_Collection<vc_String> names;
                propertyManager()->definitionNames(vc_String(L"QBR-CONS"), names);
                for (std::int32_t i = std::int32_t(names.count()) - 1; i >= 0; --i) {
                    const std::wstring property = names.at(std::uint32_t(i))->wstr();
                    if (property.compare(0, start.size(), start) != 0)
                        continue;
                    if (zel_OwnedProperty existing{made, zel_UcString(property.c_str())})
                        existing.reset();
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
