// The property services of the global context: display formats, uids,
// language variants, catalogue lines and the list of configuration sets that
// can be added to the current project.

#include "ow_PropertyServices.h"

#include "QBRDatabaseMgr.h"
#include "VirtualCmdSystem.h"
#include "ow_ConfigSetEntry.h"
#include "ow_Database.h"
#include "ow_GlobalContext.h"
#include "ow_GlobalElements.h"
#include "ow_Property.h"
#include "ow_PropertyDefinition.h"
#include "ow_PropertyManager.h"
#include "ow_accessData.h"
#include "vc_Collection.h"
#include "vc_Environment.h"
#include "vc_Settings.h"
#include "vc_String.h"
#include "vc_TokenString.h"
#include "win_guid.h"
#include "zel_ErrorManager.h"
#include "zel_LangInterface.h"
#include "zel_Magnitude.h"
#include "zel_ObjectSorter.h"
#include "zel_Project.h"
#include "zel_Property.h"
#include "zel_PropertyFormat.h"
#include "zel_PropertyObject.h"
#include "zel_TokenString.h"

#include <cstdlib>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace ow_propertyServices {
namespace {

ow_Database& servicesDatabase()
{
    return *getDatabaseMgr()->getDatabase();
}

// A new display format "<name>_<type>" in the database, filled by fill and
// added to its global elements; null (and nothing kept) when the adding is
// refused. The session's default database is the same afterwards.
zel_PropertyFormat* createFormat(const vc_String& name, const char* type, const vc_String& where,
                                 const std::function<void(zel_PropertyFormat&)>& fill)
{
    ow_Database& db = servicesDatabase();
    ow_accessData* record = db.accessData(where);
    if (!record || !record->globalElements)
        return nullptr;
    const vc_String previous = db.defaultDatabaseName();
    zel_PropertyFormat* format = nullptr;
    try {
        db.setDefaultDatabase(where);
        format = new (PClassObject<zel_PropertyFormat>::Pointer()) zel_PropertyFormat;
        std::wstring formatName = name.wstr();
        formatName += L"_";
        formatName += vc_String(type).wstr();
        format->setName(zel_UcString(formatName.c_str()));
        fill(*format);
        if (!record->globalElements->addFormat(format)) {
            delete format;
            format = nullptr;
        }
    } catch (...) {
        db.setDefaultDatabase(previous);
        throw;
    }
    db.setDefaultDatabase(previous);
    return format;
}

// The multi-language sheet list, emptied once when "MULTILANG_PGR" says
// "SOURCE" (the variants then take the base format's sheets).
const zel_TokenString& multiLanguageSheets()
{
    static zel_TokenString* sheets = new zel_TokenString("PGR_MULTILANGPROPS", ",");
    static std::once_flag read;
    std::call_once(read, [] {
        if (settings::MultiLangPgr.text() == vc_String(L"SOURCE"))
            sheets->assign("");
    });
    return *sheets;
}

zel_UcString unitOf(const vc_TokenString& line, int valueWord, int unitWord)
{
    const vc_String unit = line.word(unitWord);
    if (unit.isEmpty())
        return zel_UcString(L"");
    const zel_Magnitude magnitude(zel_UcString(line.word(valueWord).asWChar()), zel_UcString(unit.asWChar()));
    return magnitude.unit();
}

bool isCalculated(const vc_String& keyword)
{
    return keyword == vc_String(L"CALCULATE") || keyword == vc_String(L"CALCALWAYS") ||
           keyword == vc_String(L"CALCONDEMAND");
}

zel_TokenString tokens(const vc_String& text, const char* separator)
{
    return zel_TokenString(text.asChar(), separator);
}

}  // namespace

void ensurePropertyFormat(zel_Property* value)
{
    if (!value)
        return;
    ow_PropertyDefinition* definition = value->definition();
    zel_PropertyFormat* format = value->propertyFormat();
    zel_PropertyObject* owner = value->owner();
    if (definition) {
        definition->setAccessTypeName(zel_String("READONLY"));
        definition->setDataTypeName(zel_String("TEXT"));
    }
    if (format || !owner)
        return;
    createFormat(vc_String(value->name().asChar()), owner->type().asChar(), servicesDatabase().definitionDbName(),
                 [](zel_PropertyFormat& f) {
                     f.setUcUnit(zel_UcString(L""));
                     f.setUcUnitImperial(zel_UcString(L""));
                     f.setSheets(zel_TokenString("PGR_GENERAL", ","));
                 });
}

void assignNewUid(zel_PropertyObject* object)
{
    if (!object)
        return;
    const std::wstring guid = win::NewGuidString();
    zel_OwnedProperty uid(object, zel_UcString(L"P_uid"));
    if (uid) {
        uid->setValue(guid.c_str());
        object->setProperty(uid.get(), true);
    } else {
        uid.reset(new zel_Property("P_uid", guid.c_str(), object));
        object->setPropertyFrom(uid.get());
        ensurePropertyFormat(uid.get());
    }
}

void uidOf(zel_PropertyObject* object, vc_String& text)
{
    if (!object)
        return;
    zel_OwnedProperty uid(object, zel_UcString(L"P_uid"));
    if (!uid) {
        uid.reset(new zel_Property("P_uid", object->name().asWChar(), object));
        object->setPropertyFrom(uid.get());
        ensurePropertyFormat(uid.get());
    }
    text = vc_String(uid->value().asWChar());
}

bool addLanguageVariant(zel_PropertyObject* object, const vc_TokenString& name)
{
    const zel_TokenString& groups = multiLanguageSheets();
    if (!object || !ow_GlobalContext::instance().currentProject())
        return false;
    zel_OwnedProperty base(object, zel_UcString(name.word(0).asWChar()));
    if (!base)
        return false;
    ow_PropertyDefinition* baseDefinition = base->definition();
    zel_PropertyFormat* baseFormat = base->propertyFormat();
    base.reset();
    if (!baseDefinition || !baseFormat)
        return false;

    const std::string fullName = vc_String(name.wstr()).asChar();
    auto* variant = new zel_Property(fullName.c_str(), L"", object);
    if (ow_PropertyDefinition* definition = variant->definition()) {
        definition->setDataType(baseDefinition->dataType());
        definition->setAccessType(0);
    }
    zel_PropertyFormat* format = variant->propertyFormat();
    if (!format) {
        format = createFormat(vc_String(fullName.c_str()), object->type().asChar(), object->databaseName(),
                              [](zel_PropertyFormat&) {});
        if (!format) {
            object->deleteProperty(variant);
            return false;
        }
    }
    format->setMetricFormat(baseFormat->metricFormat());
    format->setImperialFormat(baseFormat->imperialFormat());
    format->setSheets(groups.wordNumber() > 0 ? groups : baseFormat->sheets());
    object->setPropertyFrom(variant);
    object->deleteProperty(variant);
    return true;
}

void defineProperty(zel_Property* value, const vc_TokenString& line, bool steps)
{
    if (!value)
        return;
    ow_PropertyDefinition* definition = value->definition();
    zel_PropertyObject* owner = value->owner();
    if (!definition || !owner)
        return;
    const zel_UcString imperialUnit = unitOf(line, 0, 3);
    const zel_UcString unit = unitOf(line, 0, 4);

    // A language variant takes the attributes of its base definition.
    const vc_TokenString parts(vc_String(definition->name().asChar()), vc_String(L"@"));
    if (parts.wordNumber() == 2) {
        ow_PropertyManager* manager = owner->propertyManager();
        ow_PropertyDefinition* base =
            manager ? manager->definition(parts.word(0).asChar(), definition->objectType()) : nullptr;
        if (base && base != definition &&
            !(definition->hasDataType() && definition->dataType() == base->dataType() &&
              definition->accessType() == base->accessType())) {
            const zel_String ownName = definition->name();
            *definition = *base;
            definition->setName(ownName);
        }
    }

    const vc_String access = line.word(10);
    if (definition->hasDataType()) {
        const int type = definition->accessType();
        if (vc_Environment::changeKelvornCalculateToEditable() && (type == 2 || type == 7 || type == 16) &&
            !definition->standardProperty() && isCalculated(access)) {
            definition->setAccessTypeName(zel_String("EDITABLE"));
            definition->setUcFormula(zel_UcString(L""));
        }
        auto hint = [&](const zel_UcString& own, const zel_UcString& lineUnit) {
            if (own == lineUnit)
                return;
            zel_ErrorManager* errors = ow_GlobalContext::instance().errorManager();
            if (!errors)
                return;
            std::wstring detail = vc_String(definition->name().asChar()).wstr();
            detail += L" (" + std::wstring(own.asWChar()) + L") (" + lineUnit.asWChar() + L")";
            errors->reportFormatted(
                L"%ls %ls", zel_LangInterface::langStr(vc_String(L"HINT_WRONG_UNIT")).wstr().c_str(), detail.c_str());
        };
        hint(definition->ucUnit(), unit);
        // A line with an imperial unit alone has nothing to compare it with.
        if (!line.word(4).isEmpty())
            hint(definition->ucUnit(), imperialUnit);
    } else {
        if (!line.word(4).isEmpty()) {
            definition->setUcUnit(unit);
            definition->setDataType(3);
        } else {
            definition->setDataTypeName(zel_String(line.word(12).asChar()));
        }
        const double low = std::wcstod(line.word(5).asWChar(), nullptr);
        const double high = std::wcstod(line.word(6).asWChar(), nullptr);
        if (low != 0 && high != 0) {
            if (!line.word(4).isEmpty()) {
                const zel_UcString lineUnit(line.word(4).asWChar());
                definition->setMinimum(zel_Magnitude(zel_UcString(line.word(5).asWChar()), lineUnit).value());
                definition->setMaximum(zel_Magnitude(zel_UcString(line.word(6).asWChar()), lineUnit).value());
            } else {
                definition->setMinimum(low);
                definition->setMaximum(high);
            }
        }
        definition->setStep(tokens(line.word(7), ":"));
        if (isCalculated(access)) {
            definition->setAccessTypeName(zel_String("EDITABLE"));
        } else {
            definition->setAccessTypeName(zel_String(access.asChar()));
            definition->setUcFormula(zel_UcString(line.word(11).asWChar()));
        }
    }
    if (!value->propertyFormat()) {
        createFormat(vc_String(value->name().asChar()), owner->type().asChar(), servicesDatabase().definitionDbName(),
                     [&line](zel_PropertyFormat& f) {
                         if (!line.word(8).isEmpty())
                             f.setImperialFormat(zel_String(line.word(8).asChar()));
                         if (!line.word(9).isEmpty())
                             f.setMetricFormat(zel_String(line.word(9).asChar()));
                         f.setUcUnitImperial(zel_UcString(line.word(3).asWChar()));
                         f.setUcUnit(zel_UcString(line.word(4).asWChar()));
                         f.setSheets(tokens(line.word(13), ","));
                     });
    }
    if (steps && vc_String(definition->step().asChar()) != line.word(7))
        definition->setStep(tokens(line.word(7), ":"));
}

}  // namespace ow_propertyServices

namespace ow_propertyServices {

void listConfigSets(vc_Collection<ow_ConfigSetEntry>& entries, bool compare, const vc_String& module,
                    const vc_String& subType)
{
    std::wstring folder = vc_Environment::globalCfgPath().wstr();
    if (folder.empty() || folder.back() != L'\\')
        folder += L"\\";
    folder += L"ConfigSets";
    std::vector<vc_String> files = vc_Environment::getFilesWithExtension(vc_String(folder), vc_String(L"cons"));
    for (std::size_t i = files.size(); i-- > 0;)
        if (!vc_Environment::isModuleActive(files[i]))
            files.erase(files.begin() + std::ptrdiff_t(i));

    // The three names of each set the project holds, compared as they are.
    std::vector<std::vector<std::wstring>> held;
    auto* project = dynamic_cast<zel_Project*>(ow_GlobalContext::instance().currentProject());
    if (compare && project) {
        vc_Collection<zel_PropertyObject> sets;
        project->getConfigSets(sets, module.isEmpty() ? nullptr : module.asWChar(),
                               subType.isEmpty() ? nullptr : subType.asWChar());
        for (std::uint32_t i = 0; i < sets.count(); ++i)
            held.push_back({sets.at(i)->getPropertyValue(L"MODULE_ID").wstr(),
                            sets.at(i)->getPropertyValue(L"SUB_TYPE").wstr(),
                            sets.at(i)->getPropertyValue(L"P_name").wstr()});
    }

    vc_Collection<zel_PropertyObject> read;
    if (VirtualCmdSystem* commands = ow_GlobalContext::instance().cmdSystem())
        for (const vc_String& file : files)
            if (zel_PropertyObject* object = commands->readDefaultObject(file, false))
                read.append(object);
    {
        // The sorter keeps the values it read until it ends: before the objects do.
        zel_ObjectSorter sorter(zel_TokenString("MODULE_ID;ASC;SUB_TYPE;ASC;P_name;ASC", ";"));
        sorter.sort(read);
    }

    for (std::uint32_t i = 0; i < read.count(); ++i) {
        zel_PropertyObject* object = read.at(i);
        const std::vector<std::wstring> names = {object->getPropertyValue(L"MODULE_ID").wstr(),
                                                 object->getPropertyValue(L"SUB_TYPE").wstr(),
                                                 object->getPropertyValue(L"P_name").wstr()};
        bool skip = false;
        for (const auto& own : held)
            skip = skip || own == names;
        if (skip || (!module.isEmpty() && names[0] != module.wstr()) ||
            (!subType.isEmpty() && names[1] != subType.wstr()))
            continue;
        auto* entry = new ow_ConfigSetEntry;
        entry->moduleId = vc_String(names[0]);
        entry->subType = vc_String(names[1]);
        entry->name = vc_String(names[2]);
        entry->revision = object->getPropertyValue(L"REVISION");
        entry->timestamp = object->getPropertyValue(L"P_timestamp");
        entries.append(entry);
    }
    // The objects served only to carry the files' values.
    for (std::uint32_t i = 0; i < read.count(); ++i)
        delete read.at(i);
}

}  // namespace ow_propertyServices
