// Source unit OPROJECT: the project's documents and look-ups: document numbering and file names, documents
// by path, document-group folders, world objects by type codes and property values, and the paths of the
// project's translation files.

#include "zel_Project.h"

#include "PClass.h"
#include "PError.h"
#include "PQuery.h"
#include "QBRDatabaseMgr.h"
#include "ow_Database.h"
#include "ow_DirtyHelper.h"
#include "ow_Document.h"
#include "ow_ModelGuards.h"
#include "ow_TypeMaster.h"
#include "vc_Collection.h"
#include "vc_Environment.h"
#include "vc_Text.h"
#include "win_path.h"
#include "zel_ErrorManager.h"
#include "zel_Property.h"
#include "zel_TokenString.h"
#include "zel_UcTokenString.h"

#include <algorithm>
#include <cwchar>
#include <cwctype>
#include <set>
#include <string>
#include <vector>

namespace {

const char kProjectDocumentsUnit[] = "OPROJECT";

// The generator of document numbers, for the whole process: a domain entry has been found, and it has been
// seen switched on (it stays on until the process ends).
bool g_docNumberingChecked = false;
bool g_docNumberingOn = false;

// A pattern that gives the same name again and again cannot count on for ever: this many candidates, then
// no name.
constexpr int kMaxDocumentNameCandidates = 100000;

// The number part of a number style: 0 pads to four digits, 1 puts "_" before it, other styles give it bare.
std::wstring documentNumberPart(int number, int style)
{
    const std::wstring digits = std::to_wstring(number);
    if (style == 0) {
        if (number < 10)
            return L"000" + digits;
        if (number < 100)
            return L"00" + digits;
        if (number < 1000)
            return L"0" + digits;
        return digits;
    }
    if (style == 1)
        return L"_" + digits;
    return digits;
}

// The pattern filled from its last "#" on with the lowest digits of the counter, "0" where they run out.
std::wstring fillDocumentPattern(const std::wstring& pattern, long counter)
{
    const std::wstring digits = std::to_wstring(counter);
    std::wstring result(pattern.size(), L' ');
    long cursor = long(digits.size()) - 1;
    for (std::size_t i = pattern.size(); i-- > 0;) {
        if (pattern[i] == L'#')
            result[i] = cursor >= 0 ? digits[std::size_t(cursor--)] : L'0';
        else
            result[i] = pattern[i];
    }
    return result;
}

// The first world object of the type "VCS-DOM" in the system database: the domain entry of the database
// network, which holds the generator's settings.
zel_PropertyObject* documentDomainEntry(const vc_String& systemDatabase)
{
    const PPredicate ofDomain(PAttribute("zel_PropertyObject::pType.zel_String::pStr") == PBuffer("VCS-DOM"));
    PLinkVstr found;
    try {
        ow_DirtyHelper keepDirty;
        found =
            PClassObject<zel_WorldObject>::Pointer()->select(std::string(systemDatabase.asChar()).c_str(), 1, ofDomain);
    } catch (const PError& error) {
        ow_model::reportDatabaseException(error, kProjectDocumentsUnit, __LINE__);
        return nullptr;
    }
    return found.size() != 0 ? static_cast<zel_PropertyObject*>(found[0].get()) : nullptr;
}

std::wstring documentNameAndExtension(const vc_String& path)
{
    const win::PathParts parts = win::SplitPath(path.wstr());
    return parts.name + parts.ext;
}

}  // namespace

// --- document numbering -------------------------------------------------------------------------------------

vc_String zel_Project::generateDocumentFileName(const vc_String& extension, const vc_String& prefix)
{
    if (!prepareChange())
        return vc_String();
    ow_Database& db = theDatabase();
    const vc_String system = db.systemDbName();
    bool connectedHere = false;
    if (!db.isConnected(system)) {
        if (g_docNumberingChecked && !g_docNumberingOn)
            return vc_String();
        if (!db.connectDatabase(system))
            return vc_String();
        connectedHere = true;
    }
    auto giveUp = [&] {
        if (connectedHere)
            db.disconnectDatabase(system);
        return vc_String();
    };
    zel_PropertyObject* domain = documentDomainEntry(system);
    if (!domain)
        return giveUp();
    g_docNumberingChecked = true;
    if (zel_OwnedProperty generator{domain, zel_UcString(L"DOCNUMGENERATOR")}) {
        if (generator->value() == L"1")
            g_docNumberingOn = true;
    } else {
        domain->setPropertyText(vc_String(L"DOCNUMGENERATOR"), vc_String(L"0"), true);
        domain->setPropertyText(vc_String(L"DOCNUMCOUNTER"), vc_String(L"1"), true);
        domain->setPropertyText(vc_String(L"DOCNUMFORMAT"), vc_String(L"###-###-###"), true);
    }
    if (!g_docNumberingOn)
        return giveUp();

    const std::wstring pattern = domain->getPropertyValue(L"DOCNUMFORMAT").wstr();
    long counter = domain->getPropertyValue(L"DOCNUMCOUNTER").asInt();
    vc_Collection<zel_PropertyObject> documents;
    getDocuments(documents);
    const std::wstring start = prefix.isEmpty() ? L"vskr" : prefix.wstr();
    bool skipped = false;
    std::wstring candidate;
    for (int round = 0;; ++round) {
        // The pattern comes from the database: what it makes is a file name, never a path.
        std::wstring number = fillDocumentPattern(pattern, counter);
        for (auto& c : number)
            if (c == L'/' || c == L'\\' || c == L':')
                c = L'_';
        candidate = start + number + L"." + extension.wstr();
        if (!isFileNameUsedIn(vc_String(candidate), nullptr, documents))
            break;
        if (round == kMaxDocumentNameCandidates)
            return giveUp();
        ++counter;
        skipped = true;
    }
    if (zel_OwnedProperty stored{domain, zel_UcString(L"DOCNUMCOUNTER")}) {
        stored->setDoubleValue(double(skipped ? counter : counter + 1));
        domain->setProperty(stored.get(), true);
    }
    return vc_String(candidate);
}

vc_String zel_Project::newDocumentFileName(const vc_String& extension, const vc_String& prefix, int style,
                                           bool tryPlainName, bool noPlainName, ow_Document* skipDocument)
{
    const vc_String generated = generateDocumentFileName(extension, prefix);
    if (!generated.isEmpty())
        return generated;
    if (!prepareChange())
        return vc_String();
    vc_Collection<zel_PropertyObject> documents;
    getDocuments(documents);
    {
        vc_SSPCollection<zel_PersistentObject> done;
        for (std::uint32_t i = 0; i < documents.count(); ++i)
            documents.at(i)->refresh(done);
    }
    if (tryPlainName && !prefix.isEmpty() && !noPlainName) {
        const vc_String plain = prefix + L"." + extension;
        if (!isFileNameUsedIn(plain, skipDocument, documents))
            return plain;
    }
    const vc_String counterName = vc_String(L"COUNTER_DOCUMENT_") + prefix;
    zel_OwnedProperty counter(this, zel_UcString(counterName.asWChar()));
    int number = 1;
    if (counter) {
        number = std::max(1, counter->intValue());
    } else {
        setPropertyText(counterName, vc_String(L"1"), false);
        counter.reset(getProperty(zel_UcString(counterName.asWChar())));
    }
    const std::wstring start = prefix.isEmpty() ? L"vskr" : prefix.wstr();
    std::wstring candidate = start + documentNumberPart(number, style) + L"." + extension.wstr();
    while (isFileNameUsedIn(vc_String(candidate), skipDocument, documents))
        candidate = start + documentNumberPart(++number, style) + L"." + extension.wstr();
    if (counter) {
        counter->setIntValue(number);
        setProperty(counter.get(), true);
        counter.reset();
    }
    return vc_String(candidate);
}

vc_String zel_Project::makeUniqueDocumentFileName(const vc_String& path, ow_Document* skipDocument)
{
    if (!isDocumentFileNameUsed(path, skipDocument))
        return path;
    const win::PathParts parts = win::SplitPath(path.wstr());
    std::wstring extension = parts.ext;
    if (!extension.empty() && extension.front() == L'.')
        extension.erase(0, 1);
    const vc_String name =
        newDocumentFileName(vc_String(extension), vc_String(parts.name), 1, false, false, skipDocument);
    return vc_String(parts.drive + parts.dir + name.wstr());
}

bool zel_Project::isDocumentFileNameUsed(const vc_String& path, ow_Document* skipDocument)
{
    vc_Collection<zel_PropertyObject> documents;
    getDocuments(documents);
    return isFileNameUsedIn(path, skipDocument, documents);
}

bool zel_Project::isFileNameUsedIn(const vc_String& path, ow_Document* skipDocument,
                                   vc_Collection<zel_PropertyObject> documents)
{
    const std::wstring wanted = documentNameAndExtension(path);
    for (std::uint32_t i = 0; i < documents.count(); ++i) {
        auto* document = static_cast<ow_Document*>(documents.at(i));
        if (document && document != skipDocument && win::EqualsNoCase(document->getFileName().asWChar(), wanted))
            return true;
    }
    return false;
}

// --- documents and groups --------------------------------------------------------------------------------------

ow_Document* zel_Project::findDocumentByPath(const vc_String& path, bool byFileName)
{
    vc_Collection<zel_PropertyObject> documents;
    getDocuments(documents);
    std::wstring wanted = path.wstr();
    for (std::size_t at = wanted.find(L"\\\\"); at != std::wstring::npos; at = wanted.find(L"\\\\", at + 1))
        wanted.erase(at, 1);
    wanted = vc_lower(wanted);
    for (std::uint32_t i = 0; i < documents.count(); ++i) {
        auto* document = static_cast<ow_Document*>(documents.at(i));
        zel_UcString text;
        if (byFileName)
            text = document->getFileName();
        else
            document->getFilePath(text);
        if (vc_lower(text.asWChar()) == wanted)
            return document;
    }
    return nullptr;
}

zel_UcString zel_Project::newDocumentGroupFolder(const zel_UcString& base, int style)
{
    vc_Collection<zel_PropertyObject> groups;
    collectObjectsOfTypes(zel_TokenString("VCS-DGRP", ""), groups);
    const std::wstring start = base.length() == 0 ? L"DGRP" : base.asWChar();
    for (int number = 1;; ++number) {
        const zel_UcString candidate(vc_lower(start + documentNumberPart(number, style)).c_str());
        if (!isGroupFolderUsedIn(candidate, nullptr, groups))
            return candidate;
    }
}

bool zel_Project::isDocumentGroupFolderUsed(const zel_UcString& folder, zel_PropertyObject* skip)
{
    vc_Collection<zel_PropertyObject> groups;
    collectObjectsOfTypes(zel_TokenString("VCS-DGRP", ""), groups);
    return isGroupFolderUsedIn(folder, skip, groups);
}

bool zel_Project::isGroupFolderUsedIn(const zel_UcString& folder, zel_PropertyObject* skip,
                                      vc_Collection<zel_PropertyObject> groups)
{
    const std::wstring wanted = vc_upper(folder.asWChar());
    for (std::uint32_t i = 0; i < groups.count(); ++i) {
        zel_PropertyObject* group = groups.at(i);
        if (!group)
            continue;
        if (vc_upper(group->getPropertyValue(L"FOLDER").wstr()) == wanted && group != skip)
            return true;
    }
    return false;
}

// --- world objects by type codes and by property values ----------------------------------------------------

void zel_Project::collectObjectsOfTypes(const zel_TokenString& types, vc_Collection<zel_PropertyObject>& result)
{
    std::vector<std::string> codes;
    if (types.separator().length() == 0) {
        codes.emplace_back(types.asChar());
    } else {
        for (int i = 0; i < types.wordNumber(); ++i)
            codes.emplace_back(types.word(i).asChar());
    }
    for (const std::string& code : codes) {
        for (std::size_t i = 0; i < pTypeMasters.size(); ++i) {
            ow_model::guardAccess(this, kProjectDocumentsUnit, __LINE__, [&] {
                ow_TypeMaster* master = pTypeMasters.relative(i);
                if (master && code == master->type().asChar())
                    master->collectWorldObjects(result);
            });
        }
    }
}

void zel_Project::collectOwnedObjects(vc_Collection<zel_PropertyObject>& list)
{
    std::set<const zel_PropertyObject*> present;
    for (std::uint32_t i = 0; i < list.count(); ++i)
        present.insert(list.at(i));
    for (std::size_t i = 0; i < pTypeMasters.size(); ++i) {
        vc_Collection<zel_PropertyObject> objects;
        ow_model::guardAccess(this, kProjectDocumentsUnit, __LINE__, [&] {
            if (ow_TypeMaster* master = pTypeMasters.relative(i))
                master->collectWorldObjects(objects);
        });
        for (std::uint32_t j = 0; j < objects.count(); ++j)
            if (zel_PropertyObject* object = objects.at(j); object != nullptr && present.insert(object).second)
                list.append(object);
    }
}

void zel_Project::collectObjectsOfTypeByProperties(const zel_String& type, const zel_TokenString& names,
                                                   const zel_UcTokenString& values,
                                                   vc_Collection<zel_PropertyObject>& result)
{
    for (std::size_t i = 0; i < pTypeMasters.size(); ++i) {
        bool handled = false;
        ow_model::guardAccess(this, kProjectDocumentsUnit, __LINE__, [&] {
            ow_TypeMaster* master = pTypeMasters.relative(i);
            if (!master || std::string(master->type().asChar()) != type.asChar())
                return;
            master->collectMatchingObjects(names, values, result);
            handled = true;
        });
        if (handled)
            return;
    }
}

zel_PropertyObject* zel_Project::findSubObjectByPropertyValue(zel_PropertyObject* object, const zel_String& name,
                                                              const zel_String& value)
{
    vc_Collection<zel_PropertyObject> subs;
    object->collectSubObjectsBySpec(subs, ow_LinkKind::COMPOSITE | ow_LinkKind::STRUCTURE, zel_TokenString(),
                                    zel_TokenString());
    const vc_String wanted(value.asChar());
    for (std::uint32_t i = 0; i < subs.count(); ++i) {
        zel_PropertyObject* sub = subs.at(i);
        if (!sub)
            continue;
        const vc_String text = sub->getPropertyValue(vc_String(name.asChar()).asWChar());
        if (!text.isEmpty() && text == wanted)
            return sub;
        if (zel_PropertyObject* below = findSubObjectByPropertyValue(sub, name, value))
            return below;
    }
    return nullptr;
}

bool zel_Project::findObjectByPropertyValue(zel_String name, zel_String value, zel_PropertyObject*& found)
{
    found = findSubObjectByPropertyValue(this, name, value);
    return found != nullptr;
}

void zel_Project::collectSubObjectsByPropertyPattern(zel_PropertyObject* object, const zel_String& name,
                                                     const zel_UcString& pattern,
                                                     vc_Collection<zel_PropertyObject>& result)
{
    vc_Collection<zel_PropertyObject> subs;
    object->collectSubObjectsBySpec(subs, ow_LinkKind::COMPOSITE | ow_LinkKind::STRUCTURE, zel_TokenString(),
                                    zel_TokenString());
    for (std::uint32_t i = 0; i < subs.count(); ++i) {
        zel_PropertyObject* sub = subs.at(i);
        if (!sub)
            continue;
        const vc_String text = sub->getPropertyValue(vc_String(name.asChar()).asWChar());
        if (!text.isEmpty() && zel_UcString(text.asWChar()).wildCardCheck(pattern, true))
            result.append(sub);
        collectSubObjectsByPropertyPattern(sub, name, pattern, result);
    }
}

bool zel_Project::collectObjectsByPropertyPattern(zel_String name, zel_String pattern,
                                                  vc_Collection<zel_PropertyObject>& result)
{
    vc_Collection<zel_PropertyObject> found;
    collectSubObjectsByPropertyPattern(this, name, zel_UcString(pattern.asChar()), found);
    if (found.count() == 0)
        return false;
    result.clear();
    for (std::uint32_t i = 0; i < found.count(); ++i)
        result.append(found.at(i));
    return true;
}

// --- translation files --------------------------------------------------------------------------------------

namespace {

// The configuration folder, "\" and the file named by the property, with the extension added unless it is
// there. The value names a file below that folder: one that would reach outside it (an absolute path, a
// drive or a ".." part) gives no path, and is reported.
vc_String projectConfigurationFile(zel_Project* project, const wchar_t* property, const wchar_t* extension)
{
    zel_OwnedProperty value(project, zel_UcString(property));
    if (!value)
        return vc_String();
    std::wstring name = value->value().asWChar();
    value.reset();
    bool contained = name.empty() || (!win::IsPathSeparator(name.front()) && name.find(L':') == std::wstring::npos);
    for (std::size_t start = 0; contained && start <= name.size();) {
        std::size_t end = start;
        while (end < name.size() && !win::IsPathSeparator(name[end]))
            ++end;
        contained = name.compare(start, end - start, L"..") != 0 || end - start != 2;
        start = end + 1;
    }
    if (!contained) {
        zel_ReportScope report;
        const std::wstring text = std::wstring(L"The file \"") + name + L"\" of " + property +
                                  L" lies outside the configuration folder; it is not used.";
        report->reportWithUser(text.c_str());
        return vc_String();
    }
    std::wstring path = vc_Environment::globalCfgPath().wstr() + L"\\" + name;
    const std::size_t n = std::wcslen(extension);
    if (path.size() < n || !win::EqualsNoCase(std::wstring_view(path).substr(path.size() - n), extension))
        path += extension;
    return vc_String(path);
}

}  // namespace

vc_String zel_Project::dictionaryFilePath()
{
    return projectConfigurationFile(this, L"DICTIONARYFILE", L".dic");
}

vc_String zel_Project::translatorConfigPath()
{
    return projectConfigurationFile(this, L"CTSFILE", L".cts");
}
