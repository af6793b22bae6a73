// owu_CvcUtil: selecting, grouping and asking the catalogue for the catalogue version check.

#include "owu_CvcUtil.h"

#include "CatalogSelectorLibrary.h"

#include "ow_FileUtil.h"
#include "vc_Environment.h"
#include "vc_FileReader.h"
#include "vc_ValueCollection.h"
#include "zel_CadDrawing.h"
#include "zel_Property.h"
#include "zel_PropertyObject.h"

#include <string>
#include <unordered_map>
#include <unordered_set>

namespace {

const wchar_t* const kStatusLine =
    L"ASSIGNED;OBJECT_STATUS;999999999;;;;;999999999%:ACTUAL%:NOT_ACTUAL%:MANUAL_OK%:NOT_AVAILABLE%:"
    L"CATALOGENTRY_REMOVED%:ASSIGNED%;@;@;READONLY;;TEXT;PGR_CVC";
const wchar_t* const kCheckNameLine = L";OBJECT_CHK_NAME;999999999;;;;;;@;@;READONLY;;TEXT;PGR_CVC";
const wchar_t* const kCheckDateLine = L";OBJECT_CHK_DATE;999999999;;;;;;@;@;READONLY;;DATE;PGR_CVC";
const wchar_t* const kCatalogUpdateLine =
    L";OBJECT_CATALOG_UPDATE;999999999;;;;;999999999%:CHECK_GRAPHIC%:GRAPHIC_OK%:UPDATE_FAILED%;@;@;EDITABLE;;TEXT;"
    L"PGR_CVC";

// Composite and structure links.
constexpr int kTreeLinks = 4 | 8;

std::wstring typeOf(zel_PropertyObject* object)
{
    return zel_UcString(object->type().asChar()).asWChar();
}

// The lines of a text file that are no comments; false when it cannot be read.
bool readLines(const vc_String& path, std::vector<vc_String>& lines)
{
    vc_FileReader reader;
    if (!reader.open(path))
        return false;
    while (!reader.eof()) {
        vc_String line = reader.getLine();
        if (!vc_FileReader::isCommentLine(line))
            lines.push_back(std::move(line));
    }
    return true;
}

// The check configuration of that name: the first candidate that exists.
vc_String checkConfigurationFile(const std::wstring& name)
{
    for (const vc_String& candidate : owu_CvcUtil::configurationCandidates(name))
        if (fileExists(candidate))
            return candidate;
    return vc_String();
}

}  // namespace

// In the configuration folder, else in the global configuration's "qbr-ccc". The name comes from a project
// and must be a plain file name.
std::vector<vc_String> owu_CvcUtil::configurationCandidates(const std::wstring& name)
{
    const std::wstring fileName = name + L".CCC";
    if (name.empty() || !ow_FileUtil::isValidFileName(vc_String(fileName)))
        return {};
    return {vc_String(vc_Environment::configPath().wstr() + L"\\" + fileName),
            vc_String(vc_Environment::globalCfgPath().wstr() + L"\\qbr-ccc\\" + fileName)};
}

owu_CvcUtil::ConfigurationProblem owu_CvcUtil::configurationProblem(std::wstring& name) const
{
    name.clear();
    zel_PropertyObject* first = objects.count() > 0 ? objects.at(0) : nullptr;
    zel_PropertyObject* project = first ? first->project() : nullptr;
    if (!project)
        return ConfigurationProblem::NoProject;
    if (!propertyText(project, L"CVC_CONFIGFILE", name) || name.empty())
        return ConfigurationProblem::NoneNamed;
    std::vector<vc_String> lines;
    const vc_String path = checkConfigurationFile(name);
    if (path.wstr().empty() || !readLines(path, lines))
        return ConfigurationProblem::NotFound;
    return ConfigurationProblem::None;
}

owu_CvcUtil::owu_CvcUtil()
    : statusDefinitionLine(vc_String(kStatusLine)), checkNameDefinition(vc_String(kCheckNameLine)),
      checkDateDefinition(vc_String(kCheckDateLine)), catalogUpdateDefinition(vc_String(kCatalogUpdateLine)),
      emptyDefinition(vc_String(L""))
{}

owu_CvcUtil::~owu_CvcUtil()
{
    updateConfig.clearAndDestroy();
}

void owu_CvcUtil::collectObjectTree(zel_PropertyObject* root)
{
    if (!root)
        return;
    if (!dynamic_cast<zel_CadDrawing*>(root))
        objects.append(root);
    // The deep walk appends each object once and skips those the list already holds.
    const zel_TypeNumberList none;
    root->collectSubObjectsDeep(objects, kTreeLinks, none, none, 0);
}

int owu_CvcUtil::addObjects(const vc_Collection<zel_PropertyObject>& more)
{
    for (uint32_t i = 0; i < more.count(); ++i)
        objects.append(more.at(i));
    return int(more.count());
}

bool owu_CvcUtil::selectCheckedObjects(vc_Collection<zel_PropertyObject>& out)
{
    while (out.count() > 0)
        out.removeAt(out.count() - 1);
    zel_PropertyObject* first = objects.count() > 0 ? objects.at(0) : nullptr;
    zel_PropertyObject* project = first ? first->project() : nullptr;
    if (!project)
        return false;
    std::wstring configName;
    if (!propertyText(project, L"CVC_CONFIGFILE", configName))
        return false;
    const vc_String path = checkConfigurationFile(configName);
    std::vector<vc_String> lines;
    if (path.wstr().empty() || !readLines(path, lines))
        return false;

    // Whole words of the lines: a code listed only as part of a longer one does not count.
    std::unordered_set<std::wstring> types;
    for (const vc_String& line : lines) {
        const vc_TokenString words(line, vc_String(L";"));
        for (int w = 0; w < words.wordNumber(); ++w)
            types.insert(words.word(w).wstr());
    }
    std::unordered_set<zel_PropertyObject*> taken;
    for (uint32_t i = objects.count(); i-- > 0;) {
        zel_PropertyObject* object = objects.at(i);
        if (!object || taken.count(object))
            continue;
        try {
            std::wstring catalogId;
            if (!propertyText(object, L"CATALOG_ID", catalogId) || catalogId.empty() || !types.count(typeOf(object)))
                continue;
        } catch (...) {
            continue;
        }
        taken.insert(object);
        out.append(object);
    }
    return true;
}

void owu_CvcUtil::groupByCatalog(const vc_Collection<zel_PropertyObject>& list, vc_Collection<CatalogObjects>& groups)
{
    std::unordered_map<std::wstring, CatalogObjects*> byId;
    for (uint32_t g = 0; g < groups.count(); ++g)
        if (CatalogObjects* group = groups.at(g))
            byId.emplace(group->catalogId.asWChar(), group);
    for (uint32_t i = 0; i < list.count(); ++i) {
        zel_PropertyObject* object = list.at(i);
        if (!object)
            continue;
        std::wstring catalogId;
        try {
            if (!propertyText(object, L"CATALOG_ID", catalogId))
                continue;
        } catch (...) {
            continue;
        }
        CatalogObjects*& group = byId[catalogId];
        if (!group) {
            group = new CatalogObjects;
            group->catalogId = zel_UcString(catalogId.c_str());
            groups.append(group);
        }
        group->objects.append(object);
    }
}

int owu_CvcUtil::catalogTimeStamps(CatalogObjects& group, vc_Collection<vc_String>& stamps)
{
    vc_Collection<vc_String> entryIds;
    vc_Collection<vc_String> typeCodes;
    for (uint32_t i = 0; i < group.objects.count(); ++i) {
        zel_PropertyObject* object = group.objects.at(i);
        // The stamps come back by position: every object gives one identifier, a failure the placeholder.
        std::wstring id = L"'ABC'";
        std::wstring type;
        try {
            if (object) {
                type = typeOf(object);
                std::wstring guid;
                if (propertyText(object, L"CATALOG_GUID", guid)) {
                    id = guid;
                } else if (zel_Property* substitute = timeStampProperty(object)) {
                    id = std::wstring(zel_UcString(substitute->name().asChar()).asWChar()) + L":" +
                         substitute->value().asWChar();
                    object->deleteProperty(substitute);
                }
            }
        } catch (...) {
            id = L"'ABC'";
        }
        entryIds.append(new vc_String(id));
        typeCodes.append(new vc_String(type));
    }
    const CatalogSelectorUser user = CatalogSelectorUser::current();
    const int result = mfc_getCvcTimeStamps(group.catalogId.asWChar(), entryIds, typeCodes, user.rights1, user.rights2,
                                            user.name, user.uid, *user.tokens, stamps);
    entryIds.clearAndDestroy();
    typeCodes.clearAndDestroy();
    return result;
}

void owu_CvcUtil::loadUpdateConfig()
{
    updateConfigLoaded = true;
    const vc_String path(vc_Environment::globalCfgPath().wstr() + L"\\qbr-ccc\\update.cfg");
    std::vector<vc_String> lines;
    if (!fileExists(path) || !readLines(path, lines))
        return;
    for (const vc_String& line : lines)
        updateConfig.append(new vc_TokenString(line, vc_String(L";")));
}

zel_Property* owu_CvcUtil::timeStampProperty(zel_PropertyObject* object)
{
    if (!object)
        return nullptr;
    if (!updateConfigLoaded)
        loadUpdateConfig();
    const vc_String code(typeOf(object));
    vc_String name;
    bool found = false;
    // The last exact line wins; without one, the first matching pattern in file order.
    for (uint32_t i = updateConfig.count(); i-- > 0;) {
        const vc_TokenString* line = updateConfig.at(i);
        if (!line)
            continue;
        const vc_String pattern = line->word(0);
        if (pattern.compare(code, 0) == 0) {
            name = line->word(1);
            found = true;
            break;
        }
        if (code.wildCardCheck(pattern, true)) {
            name = line->word(1);
            found = true;
        }
    }
    if (!found || name.wstr().empty())
        return nullptr;
    zel_Property* property = object->getProperty(zel_UcString(name.asWChar()));
    if (property && (property->value().asWChar()[0] == 0 || property->isEmpty()))
        object->deleteProperty(property);
    return property;
}

const vc_TokenString& owu_CvcUtil::statusDefinition(const vc_String& name) const
{
    if (name.compare(vc_String(L"OBJECT_STATUS"), 0) == 0)
        return statusDefinitionLine;
    if (name.compare(vc_String(L"OBJECT_CHK_NAME"), 0) == 0)
        return checkNameDefinition;
    if (name.compare(vc_String(L"OBJECT_CHK_DATE"), 0) == 0)
        return checkDateDefinition;
    if (name.compare(vc_String(L"OBJECT_CATALOG_UPDATE"), 0) == 0)
        return catalogUpdateDefinition;
    return emptyDefinition;
}

vc_String owu_CvcUtil::catalogStatus(zel_PropertyObject* object, const vc_String* stamp, int result)
{
    const bool noStamp = result != 0 || !stamp || stamp->wstr().empty();
    std::wstring own;
    if (object && propertyText(object, L"CATALOG_TIMESTAMP", own)) {
        if (noStamp)
            return vc_String(L"NOT_AVAILABLE");
        return vc_String(own == stamp->wstr() ? L"ACTUAL" : L"NOT_ACTUAL");
    }
    zel_Property* substitute = object ? timeStampProperty(object) : nullptr;
    if (!substitute)
        return vc_String(L"NOT_AVAILABLE");
    object->deleteProperty(substitute);
    return vc_String(noStamp ? L"NOT_AVAILABLE" : L"NOT_ACTUAL");
}
