// The online checks' configuration: the ".ock" file and the questions the
// batches ask of it.
#include "owu_OnlineCheckManager.h"

#include "ow_GlobalContext.h"
#include "ow_TypeManager.h"
#include "vc_Action.h"
#include "vc_Environment.h"
#include "vc_FileReader.h"
#include "vc_Text.h"
#include "win_path.h"
#include "zel_ErrorManager.h"
#include "zel_LangInterface.h"
#include "zel_Property.h"
#include "zel_PropertyObject.h"
#include "zel_String.h"

namespace olc_config {

constexpr int kNoSection = -1;
constexpr int kTypesSection = 0;
constexpr int kActivationSection = 1;
constexpr int kTrackingSection = 2;
constexpr int kNewObjectsSection = 3;
// A header this file does not know: its lines are ignored.
constexpr int kIgnoredSection = -2;

// The language text of the key, shown when an error manager is registered.
void showText(const wchar_t* key)
{
    zel_ReportScope scope(false);
    if (scope)
        scope->showMessage(zel_LangInterface::langStr(vc_String(key)).asWChar());
}

void destroyTables(vc_Collection<zel_UcString>& tables)
{
    for (std::uint32_t i = 0; i < tables.count(); ++i)
        delete tables.at(i);
    tables.clear();
}

}  // namespace olc_config

// ---- entries ------------------------------------------------------------------------------------

OnlineCheckFieldEntry::~OnlineCheckFieldEntry()
{
    olc_config::destroyTables(singleObjectTables);
    olc_config::destroyTables(multiObjectTables);
}

OnlineCheckFieldEntry* OnlineCheckTypeEntry::field(const std::wstring& name) const
{
    const auto found = fields.find(name);
    return found == fields.end() ? nullptr : found->second.get();
}

OnlineCheckFieldEntry& OnlineCheckTypeEntry::fieldMade(const std::wstring& name)
{
    std::unique_ptr<OnlineCheckFieldEntry>& entry = fields[name];
    if (!entry)
        entry = std::make_unique<OnlineCheckFieldEntry>(zel_UcString(name.c_str()));
    return *entry;
}

// ---- the configuration ----------------------------------------------------------------------------

OnlineCheckConfig::OnlineCheckConfig() : activationTypes(vc_String(), vc_String(L";")) {}

OnlineCheckConfig::~OnlineCheckConfig()
{
    clear();
}

void OnlineCheckConfig::clear()
{
    typesToCheck.clear();
    typeEntries.clear();
    for (std::uint32_t i = 0; i < activationConditions.count(); ++i)
        delete activationConditions.at(i);
    activationConditions.clear();
}

std::wstring OnlineCheckConfig::languageFolder()
{
    const std::wstring folder =
        win::JoinPath(vc_Environment::globalCfgPath().wstr(), vc_Environment::language().wstr());
    return win::PathOnDiskNoCase(win::ToNativePath(folder));
}

std::wstring OnlineCheckConfig::fileInside(const std::wstring& folder, const std::wstring& name)
{
    // A leading separator joins as the suite's own paths join ("folder\" and
    // "\name" are one separator), so it does not make the name rooted.
    std::size_t start = 0;
    while (start < name.size() && win::IsPathSeparator(name[start]))
        ++start;
    if (start == name.size())
        return std::wstring();
    const std::wstring confined = win::ConfinePath(folder, std::wstring_view(name).substr(start));
    if (confined.empty())
        return std::wstring();
    // The file may lie in another letter case; the name found on disk is
    // confined again, so a link met only in that case cannot lead out either.
    return win::ConfinePath(folder, win::PathOnDiskNoCase(confined));
}

bool OnlineCheckConfig::load()
{
    zel_PropertyObject* project = ow_GlobalContext::instance().currentProject();
    if (project)
        typeManager = project->typeManager();

    configPath.clear();
    clear();
    activationTypes = vc_TokenString(vc_String(), vc_String(L";"));
    activationCommonPresent = false;
    commonPresent = false;
    commonTypeNumber = -1;
    section = olc_config::kNoSection;

    if (!project)
        return false;
    std::wstring configured;
    if (!propertyText(project, L"ONLINECHECKCFG", configured)) {
        olc_config::showText(L"ERROR_OLC_NO_CONFIGURATION_AVAILABLE");
        return false;
    }
    vc_String name(configured);
    while (!name.isEmpty() && (name.charAt(name.length() - 1) == L' ' || name.charAt(name.length() - 1) == L'\t'))
        name = name.left(name.length() - 1);
    if (name.right(4) != vc_String(L".ock"))
        name += L".ock";

    // The name is the project's data: it may name a file of the language
    // folder (or of a folder below it), nothing outside.
    const std::wstring path = fileInside(languageFolder(), name.wstr());
    vc_FileReader reader;
    if (path.empty() || !reader.open(vc_String(path))) {
        olc_config::showText(L"ERROR_OLC_ERR_CONFIGURATION_FILE_READ");
        return false;
    }
    configPath = vc_String(path);
    while (!reader.eof())
        readLine(reader.getLine());
    reader.close();
    return !typeEntries.empty();
}

void OnlineCheckConfig::readLine(vc_String line)
{
    line.trim();
    if (line.isEmpty() || vc_FileReader::isCommentLine(line))
        return;
    if (line.charAt(0) == L'[' && line.charAt(line.length() - 1) == L']') {
        if (line == L"[ObjectTypes_To_Check]")
            section = olc_config::kTypesSection;
        else if (line == L"[Fields_To_Activate]")
            section = olc_config::kActivationSection;
        else if (line == L"[Fields_For_Tracking]")
            section = olc_config::kTrackingSection;
        else if (line == L"[New_Objects]")
            section = olc_config::kNewObjectsSection;
        else
            section = olc_config::kIgnoredSection;
        return;
    }
    switch (section) {
    case olc_config::kTypesSection:
        readTypeLine(line);
        break;
    case olc_config::kActivationSection:
        readActivationLine(line);
        break;
    case olc_config::kTrackingSection:
        readTrackingLine(vc_TokenString(line, vc_String(L";")));
        break;
    case olc_config::kNewObjectsSection: {
        vc_TokenString words(line, vc_String(L";"));
        words.insWord(1, vc_String(L"<NEW>"));
        readTrackingLine(words);
        break;
    }
    default:
        break;
    }
}

void OnlineCheckConfig::readTypeLine(const vc_String& line)
{
    const vc_TokenString parts(line, vc_String(L"="));
    if (parts.wordNumber() != 2 || parts.word(1) != vc_String(L"ON") || !typeManager)
        return;
    const vc_String code = parts.word(0);
    const o_2b number = typeManager->typeNumber(zel_String(code.asWChar()));
    typesToCheck.emplace(number, code);
}

void OnlineCheckConfig::readActivationLine(const vc_String& line)
{
    const vc_TokenString parts(line, vc_String(L"="));
    if (parts.wordNumber() != 2)
        return;
    const vc_String key = parts.word(0);
    vc_String value = parts.word(1);
    value.trim();
    if (key.isEmpty() || value.isEmpty())
        return;
    if (vc_equalsNoCase(key, L"common")) {
        if (activationCommonPresent)
            return;
        activationConditions.insertAt(0, new vc_TokenString(value, vc_String(L";")));
        activationCommonPresent = true;
        return;
    }
    activationTypes.addWord(key);
    auto* conditions = new vc_TokenString(value, vc_String(L";"));
    if (activationCommonPresent)
        conditions->addWord(*activationConditions.at(0));
    activationConditions.append(conditions);
}

void OnlineCheckConfig::readTrackingLine(const vc_TokenString& words)
{
    if (words.wordNumber() != 4 || !typeManager)
        return;
    const vc_TokenString codes(words.word(0), vc_String(L","));
    const vc_TokenString names(words.word(1), vc_String(L","));
    const vc_String single = words.word(2);
    const vc_String multi = words.word(3);
    for (int i = 0; i < codes.wordNumber(); ++i) {
        const vc_String code = codes.word(i);
        const o_2b number = typeManager->typeNumber(zel_String(code.asWChar()));
        vc_String upper = code;
        upper.toUpper();
        if (upper == L"COMMON") {
            commonPresent = true;
            commonTypeNumber = number;
        } else if (!isTypeToCheck(number)) {
            continue;
        }
        std::unique_ptr<OnlineCheckTypeEntry>& entry = typeEntries[number];
        if (!entry)
            entry = std::make_unique<OnlineCheckTypeEntry>(number);
        for (int j = 0; j < names.wordNumber(); ++j) {
            OnlineCheckFieldEntry& field = entry->fieldMade(names.word(j).wstr());
            field.singleObjectTables.append(new zel_UcString(single.asWChar()));
            field.multiObjectTables.append(new zel_UcString(multi.asWChar()));
        }
    }
}

// ---- questions ----------------------------------------------------------------------------------------

const OnlineCheckTypeEntry* OnlineCheckConfig::typeEntry(o_2b typeNumber) const
{
    const auto found = typeEntries.find(typeNumber);
    return found == typeEntries.end() ? nullptr : found->second.get();
}

bool OnlineCheckConfig::isTypeToCheck(o_2b typeNumber) const
{
    return typesToCheck.count(typeNumber) != 0;
}

bool OnlineCheckConfig::isTypeCodeToCheck(const zel_String& typeCode) const
{
    return typeManager && isTypeToCheck(typeManager->typeNumber(typeCode));
}

bool OnlineCheckConfig::isTrackedField(zel_PropertyObject* object, const zel_UcString& name) const
{
    const std::wstring key(name.asWChar());
    if (commonPresent) {
        const OnlineCheckTypeEntry* common = typeEntry(commonTypeNumber);
        if (common && common->field(key))
            return true;
    }
    const OnlineCheckTypeEntry* own = typeEntry(object->typeNumber());
    return own && own->field(key);
}

bool OnlineCheckConfig::isTrackingActive(zel_PropertyObject* object,
                                         const vc_Collection<vc_ChangeAction>* changes) const
{
    if (activationTypes.wordNumber() == 0 && !activationCommonPresent)
        return true;
    const vc_String code(object->type().asChar());
    int index = activationTypes.findWord(code);
    if (activationCommonPresent)
        ++index;
    if (index < 0 || std::uint32_t(index) >= activationConditions.count())
        return false;
    const vc_TokenString& conditions = *activationConditions.at(std::uint32_t(index));
    const int count = conditions.wordNumber();
    int matched = 0;
    for (int i = 0; i < count; ++i) {
        const vc_TokenString condition(conditions.word(i), vc_String(L":"));
        const vc_String name = condition.word(0);
        const vc_String value = condition.word(1);
        if (changes) {
            for (std::uint32_t c = 0; c < changes->count(); ++c) {
                const vc_ChangeAction* change = changes->at(c);
                if (!change || !change->isObject(object) || change->propertyName() != name)
                    continue;
                if (change->oldValue() == value)
                    return false;
                if (change->newValue() == value)
                    ++matched;
            }
        }
        std::wstring current;
        if (propertyText(object, name.asWChar(), current)) {
            if (current.empty() || current == value.wstr() || object->isDeleted())
                return false;
            ++matched;
        }
    }
    return matched > 0 && matched == count && isTypeCodeToCheck(object->type());
}

bool OnlineCheckConfig::appendTables(o_2b typeNumber, const zel_UcString& name, bool multi,
                                     std::vector<zel_UcString>& list) const
{
    const OnlineCheckTypeEntry* entry = typeEntry(typeNumber);
    const OnlineCheckFieldEntry* field = entry ? entry->field(std::wstring(name.asWChar())) : nullptr;
    if (!field)
        return false;
    const vc_Collection<zel_UcString>& tables = multi ? field->multiObjectTables : field->singleObjectTables;
    for (std::uint32_t i = 0; i < tables.count(); ++i) {
        const zel_UcString* table = tables.at(i);
        if (table && table->length() > 0)
            list.push_back(*table);
    }
    return !list.empty();
}

bool OnlineCheckConfig::singleObjectTables(o_2b typeNumber, const zel_UcString& name,
                                           std::vector<zel_UcString>& list) const
{
    return appendTables(typeNumber, name, false, list);
}

bool OnlineCheckConfig::multiObjectTables(o_2b typeNumber, const zel_UcString& name,
                                          std::vector<zel_UcString>& list) const
{
    return appendTables(typeNumber, name, true, list);
}
