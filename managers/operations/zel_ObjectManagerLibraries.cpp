// zel_ObjectManager: default object libraries, the files of default objects,
// use counts, and the queries of definition objects by discipline.

#include "zel_ObjectManager.h"

#include "PDOM.h"
#include "PError.h"
#include "ow_GlobalContext.h"
#include "ow_GraphicEntry.h"
#include "ow_ModelGuards.h"
#include "vc_Collection.h"
#include "vc_Environment.h"
#include "vc_Settings.h"
#include "vc_Split.h"
#include "vc_Text.h"
#include "zel_GraphicEntry.h"
#include "zel_GraphicKey.h"
#include "zel_LangInterface.h"
#include "zel_ObjectCopier.h"
#include "zel_ObjectManagerDetail.h"
#include "zel_ObjectWithGraphic.h"
#include "zel_WorldObject.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <cwctype>
#include <filesystem>
#include <system_error>
#include <vector>

using objmgr::kUnit;

namespace {

constexpr int kTopListSize = 12;
constexpr std::size_t kPendingLimit = 255;

struct PendingUse {
    zel_WorldObject* object;
    int32_t count;
};

// Uses counted in multi-user mode and not yet written: one table for the
// process, used on the session's thread only.
std::vector<PendingUse>& pendingTable()
{
    static std::vector<PendingUse> table;
    return table;
}

int32_t pendingOf(zel_WorldObject* object)
{
    for (const PendingUse& entry : pendingTable())
        if (entry.object == object)
            return entry.count;
    return 0;
}

bool multiUser()
{
    return vc_Environment::multiUser() == vc_MultiUser;
}

// A file name that stays in its folder: not empty, not absolute, no ".."
// level, no separator of either kind.
bool isPlainFileName(const std::wstring& name)
{
    return !name.empty() && name != L"." && name != L".." && name.find_first_of(L"/\\") == std::wstring::npos;
}

// The list's objects read in one group read before they are walked one by
// one; a failure leaves them to the walk, which reads and reports each.
void readTogether(const PLinkVstr& links, const vc_String& database)
{
    if (links.size() == 0 || !dom || links.all_cached())
        return;
    try {
        dom->greadobjs(links, database.asAsciiChar(), dom->get_default_lock());
    } catch (...) {
    }
}

}  // namespace

int zel_ObjectManager::useCountOf(zel_PropertyObject* object)
{
    auto* world = dynamic_cast<zel_WorldObject*>(object);
    return world ? world->defaultObjectCount() : 0;
}

vc_String zel_ObjectManager::libraryOf(zel_PropertyObject* object)
{
    return objmgr::property(object, L"DEFAULTOBJBIB");
}

vc_String zel_ObjectManager::libraryFolder()
{
    return settings::BibPath.text();
}

vc_String zel_ObjectManager::userLibraryFolder()
{
    vc_String user = settings::UserBib.text();
    if (user.isEmpty())
        user = L"USER";
    vc_String folder = libraryFolder();
    folder += L"/";
    folder += user;
    return folder;
}

int zel_ObjectManager::pendingCount()
{
    return static_cast<int>(pendingTable().size());
}

// --- libraries ----------------------------------------------------------------------------------------------------

void zel_ObjectManager::librariesOfType(const char* type, vc_Collection<vc_String>& result)
{
    readTogether(pDefaultObjects, databaseName());
    result.append(new vc_String(L"TEXT_TOPTEN"));
    for (std::size_t i = 0; i < pDefaultObjects.size(); ++i) {
        zel_WorldObject* object = readEntry(pDefaultObjects, i, __LINE__);
        if (!object || !type || std::strcmp(object->type().asChar(), type) != 0)
            continue;
        vc_String library = libraryOf(object);
        if (library.isEmpty())
            library = zel_LangInterface::langStr(vc_String(L"defaultbib"));
        bool listed = false;
        for (std::uint32_t j = 0; j < result.count() && !listed; ++j)
            listed = result.at(j)->wstr() == library.wstr();
        if (!listed)
            result.append(new vc_String(library));
    }
}

void zel_ObjectManager::defaultObjectsOfLibrary(const char* type, const vc_String& library,
                                                vc_Collection<zel_WorldObject>& result, const zel_UcString* pattern)
{
    const bool topList = library.wstr() == L"TEXT_TOPTEN";
    // A default object without a library lies in the standard library, which
    // the library lists name by the language text of "defaultbib".
    const std::wstring standard = zel_LangInterface::langStr(vc_String(L"defaultbib")).wstr();
    std::vector<zel_WorldObject*> candidates;
    for (std::size_t i = 0; i < pDefaultObjects.size(); ++i) {
        zel_WorldObject* object = readEntry(pDefaultObjects, i, __LINE__);
        if (!object || !type || std::strcmp(object->type().asChar(), type) != 0)
            continue;
        if (!topList) {
            std::wstring own = libraryOf(object).wstr();
            if (own.empty())
                own = standard;
            if (own != library.wstr())
                continue;
        }
        if (pattern && !object->name().wildCardCheck(*pattern, false))
            continue;
        candidates.push_back(object);
    }
    if (topList) {
        // Kept in rising weight by the use-count search: a candidate goes
        // before the entry of its weight that the search meets, else after
        // all lighter ones. In multi-user mode the pending uses stand beside
        // the list as the search's offsets.
        const bool pendingCounts = multiUser();
        vc_Collection<zel_PropertyObject> ordered;
        std::vector<int32_t> pending;
        for (zel_WorldObject* object : candidates) {
            const int32_t extra = pendingCounts ? pendingOf(object) : 0;
            const int32_t weight = useCountOf(object) + extra;
            if (weight == 0)
                continue;
            int32_t position = 0;
            findUseCountPosition(ordered, weight, position, pendingCounts ? pending.data() : nullptr);
            ordered.insertAt(std::uint32_t(position), object);
            pending.insert(pending.begin() + position, extra);
        }
        const std::uint32_t take = std::min<std::uint32_t>(ordered.count(), kTopListSize);
        for (std::uint32_t i = 0; i < take; ++i)
            result.append(static_cast<zel_WorldObject*>(ordered.at(ordered.count() - 1 - i)));
        return;
    }
    for (zel_WorldObject* object : candidates) {
        std::uint32_t position = result.count();
        for (std::uint32_t j = 0; j < result.count(); ++j)
            if (object->name() < result.at(j)->name()) {
                position = j;
                break;
            }
        result.insertAt(position, object);
    }
}

void zel_ObjectManager::renameLibrary(const vc_String& newName, const vc_String& oldName, const char* type)
{
    if (!prepareChange())
        return;
    const std::wstring from = oldName.wstr();
    const bool singleLevel = from.find(L'\\') == std::wstring::npos;
    for (std::size_t i = 0; i < pDefaultObjects.size(); ++i) {
        zel_WorldObject* object = readEntry(pDefaultObjects, i, __LINE__);
        if (!object || !type || std::strcmp(object->type().asChar(), type) != 0)
            continue;
        const std::wstring library = libraryOf(object).wstr();
        std::wstring renamed;
        if (library == from) {
            renamed = newName.wstr();
        } else {
            const std::vector<std::wstring> parts = vc_split(library, L'\\');
            // Inside the old library: its levels are the first levels of this one.
            const bool inside = parts.size() > 1 && library.compare(0, from.size(), from) == 0 &&
                                library.size() > from.size() && library[from.size()] == L'\\';
            if (!inside || (singleLevel && std::find(parts.begin(), parts.end(), from) == parts.end()))
                continue;
            renamed = newName.wstr() + library.substr(from.size());
        }
        object->setDefaultObjectLibrary(vc_String(renamed));
    }
}

void zel_ObjectManager::deleteLibraryObjects(const vc_String& library, const char* type, bool deleteFiles)
{
    if (!prepareChange())
        return;
    for (std::size_t i = pDefaultObjects.size(); i-- > 0;) {
        zel_WorldObject* object = readEntry(pDefaultObjects, i, __LINE__);
        if (!object || !type || std::strcmp(object->type().asChar(), type) != 0 ||
            libraryOf(object).wstr() != library.wstr())
            continue;
        if (deleteFiles) {
            const vc_String path = defaultObjectFilePath(object);
            if (!path.isEmpty()) {
                std::error_code ignored;
                std::filesystem::remove(std::filesystem::path(path.copyAsUTF8()), ignored);
            }
        }
        try {
            removeDefaultObject(object);
            delete object;
        } catch (...) {
            objmgr::reportKey(L"Wrong Delete", __LINE__);
        }
    }
}

namespace {

bool isSeparator(wchar_t c)
{
    return c == L'/' || c == L'\\';
}

// Whether the path begins with the folder, as a path: letter case and the
// kind of separator aside, and /lib is no prefix of /library.
bool isFolderPrefix(const std::wstring& path, const std::wstring& folder)
{
    if (folder.empty() || path.size() < folder.size())
        return false;
    for (size_t i = 0; i < folder.size(); ++i) {
        const wchar_t a = isSeparator(path[i]) ? L'/' : wchar_t(std::towupper(path[i]));
        const wchar_t b = isSeparator(folder[i]) ? L'/' : wchar_t(std::towupper(folder[i]));
        if (a != b)
            return false;
    }
    return path.size() == folder.size() || isSeparator(path[folder.size()]);
}

}  // namespace

std::wstring zel_ObjectManager::graphicEntryFolder(zel_PropertyObject* object, bool anyEntry)
{
    auto* graphic = dynamic_cast<zel_ObjectWithGraphic*>(object);
    if (!graphic)
        return std::wstring();
    vc_Collection<zel_GraphicEntry> handles;
    graphic->getGraphicEntries(&handles);
    std::wstring symbol;
    std::wstring drawing;
    bool found = false;
    if (handles.count() > 0 && handles.at(0)->entry()) {
        found = true;
        symbol = handles.at(0)->graphicFileName().asWChar();
        drawing = handles.at(0)->blockFileName().asWChar();
    }
    zel_GraphicEntry::deleteAll(handles);
    if (!found || (symbol.empty() && !anyEntry))
        return std::wstring();
    const std::wstring library = libraryFolder().wstr();
    if (symbol.empty())
        return library;
    // The folder of the entry's drawing file; a symbol name that leads out
    // of the library gives none (the caller takes the library's).
    const std::size_t last = drawing.find_last_of(L"\\/");
    if (drawing.empty() || last == std::wstring::npos || last < library.size())
        return drawing.empty() ? std::wstring() : library;
    // The levels below the library are stored with "\"; the folder is one
    // of the disk's.
    std::wstring folder = drawing.substr(0, last);
    for (std::size_t i = library.size(); i < folder.size(); ++i)
        if (folder[i] == L'\\')
            folder[i] = L'/';
    return folder;
}

std::wstring zel_ObjectManager::inUserLibrary(const std::wstring& folder)
{
    const std::wstring library = libraryFolder().wstr();
    const std::wstring user = userLibraryFolder().wstr();
    if (isFolderPrefix(folder, user) || !isFolderPrefix(folder, library))
        return folder;
    return user + folder.substr(library.size());
}

vc_String zel_ObjectManager::defaultObjectFilePath(zel_WorldObject* object, bool anyCase)
{
    if (!object)
        return vc_String();
    const std::wstring name = objmgr::property(object, L"P_defaultFileName").wstr();
    if (name.empty())
        return vc_String();
    // Only a plain file name: a value with folders or ".." would lead the
    // path (and the deletion of library files) out of the library folder.
    if (!isPlainFileName(name))
        return vc_String();
    std::wstring folder = graphicEntryFolder(object, true);
    if (folder.empty())
        folder = libraryFolder().wstr();
    const std::wstring prefix = name.substr(0, 4);
    if (prefix == L"USER" || (anyCase && vc_upper(prefix) == L"USER"))
        folder = inUserLibrary(folder);
    return vc_String(folder + L"/" + name);
}

void zel_ObjectManager::defaultObjectByFileName(const char* type, const vc_String& beginning,
                                                vc_Collection<zel_WorldObject>& result)
{
    const std::wstring wanted = vc_upper(beginning.wstr());
    for (std::size_t i = 0; i < pDefaultObjects.size(); ++i) {
        zel_WorldObject* object = readEntry(pDefaultObjects, i, __LINE__);
        if (!object || !type || std::strcmp(object->type().asChar(), type) != 0)
            continue;
        if (vc_upper(objmgr::property(object, L"P_defaultFileName").wstr()).compare(0, wanted.size(), wanted) == 0) {
            result.append(object);
            return;
        }
    }
}

zel_WorldObject* zel_ObjectManager::createDefaultObjectInLibrary(const vc_String& library, const char* type,
                                                                 zel_WorldObject* source)
{
    if (!prepareChange())
        return source;
    if (!source && type)
        source = definitionObject(type);
    if (!source)
        return nullptr;
    ow_model::DefaultDatabaseSwitch here(this);
    // The template's structure and composite parts come along: a default
    // assembly is made with its parts.
    zel_ObjectCopier copier;
    zel_WorldObject* copy = copier.copyObjectWithSubObjects(source, true, vc_String());
    if (!copy)
        return nullptr;
    copy->setObjectState(0);
    copy->setDefaultObjectLibrary(library);
    if (!copy->getDefaultFileName().isEmpty())
        copy->setDefaultFileName(vc_String());
    return addDefaultObject(copy);
}

void zel_ObjectManager::createDefaultObjectsFromDefinitions()
{
    ow_model::DefaultDatabaseSwitch here(this);
    for (std::size_t i = 0; i < pDefinitionObjects.size(); ++i) {
        zel_WorldObject* definition = readEntry(pDefinitionObjects, i, __LINE__);
        if (!definition || defaultObjectOfType(definition->type().asChar()))
            continue;
        zel_WorldObject* copy = copyPrototype(definition);
        if (!copy)
            continue;
        copy->setObjectState(0);
        copy->setDefaultObjectLibrary(vc_String(L"Standard"));
        copy->setName(zel_UcString(zel_LangInterface::langStr(vc_String(copy->type().asChar())).asWChar()));
        copy->setDefaultFileName(vc_String(L"dummy.def"));
        zel_ObjectManager* session = ow_GlobalContext::instance().objectManager();
        (session ? session : this)->addDefaultObject(copy);
    }
}

// --- use counts ------------------------------------------------------------------------------------------------------

void zel_ObjectManager::countUse(zel_WorldObject* object)
{
    if (!object)
        return;
    if (multiUser()) {
        std::vector<PendingUse>& table = pendingTable();
        for (PendingUse& entry : table)
            if (entry.object == object) {
                ++entry.count;
                return;
            }
        if (table.size() < kPendingLimit) {
            table.push_back({object, 1});
            return;
        }
        flushUseCounts();
        object->setDefaultObjectCount(useCountOf(object) + 1);
        return;
    }
    if (object->objectState() == 0)
        object->setDefaultObjectCount(useCountOf(object) + 1);
}

void zel_ObjectManager::flushUseCounts()
{
    std::vector<PendingUse> table;
    table.swap(pendingTable());
    for (const PendingUse& entry : table) {
        // An object deleted since it was counted is passed over.
        if (!odb::isLiveObject(entry.object))
            continue;
        ow_model::guardAccess(entry.object, kUnit, __LINE__,
                              [&] { entry.object->setDefaultObjectCount(useCountOf(entry.object) + entry.count); });
    }
}

void zel_ObjectManager::pendingUseCounts(const vc_Collection<zel_WorldObject>& objects, int32_t* counts)
{
    if (!counts)
        return;
    for (std::uint32_t i = 0; i < objects.count(); ++i)
        counts[i] = pendingOf(objects.at(i));
}

void zel_ObjectManager::resetUseCounts(const char* type)
{
    for (std::size_t i = 0; i < pDefaultObjects.size(); ++i)
        if (zel_WorldObject* object = readEntry(pDefaultObjects, i, __LINE__);
            object && type && std::strcmp(object->type().asChar(), type) == 0)
            object->setDefaultObjectCount(0);
}

// --- disciplines -------------------------------------------------------------------------------------------------------

int zel_ObjectManager::disciplinesOfDefinitions()
{
    readTogether(pDefinitionObjects, databaseName());
    int disciplines = 0;
    for (std::size_t i = 0; i < pDefinitionObjects.size(); ++i)
        if (zel_WorldObject* object = readEntry(pDefinitionObjects, i, __LINE__))
            disciplines |= objmgr::property(object, L"GEWERK").asInt();
    return disciplines;
}

int zel_ObjectManager::allTrades()
{
    readTogether(pDefaultObjects, databaseName());
    int trades = 0;
    for (std::size_t i = 0; i < pDefaultObjects.size(); ++i)
        if (zel_WorldObject* object = readEntry(pDefaultObjects, i, __LINE__))
            ow_model::guardAccess(object, kUnit, __LINE__, [&] { trades |= object->getGewerk(); });
    return trades;
}

int zel_ObjectManager::defaultObjectTypes(int mask, vc_Collection<zel_String>& types, bool favouritesOnly)
{
    int appended = 0;
    for (std::size_t i = 0; i < pDefaultObjects.size(); ++i) {
        zel_WorldObject* object = readEntry(pDefaultObjects, i, __LINE__);
        if (!object)
            continue;
        ow_model::guardAccess(object, kUnit, __LINE__, [&] {
            if (!object->hasGewerk(mask))
                return;
            const char* type = object->type().asChar();
            if (favouritesOnly && !vc_Environment::isFavoritType(vc_String(type)))
                return;
            types.append(new zel_String(type));
            ++appended;
        });
    }
    return appended;
}

int zel_ObjectManager::definitionTypesOfDiscipline(int mask, vc_Collection<zel_String>& types, bool favouritesOnly)
{
    for (std::size_t i = 0; i < pDefinitionObjects.size(); ++i) {
        zel_WorldObject* object = readEntry(pDefinitionObjects, i, __LINE__);
        if (!object)
            continue;
        ow_model::guardAccess(object, kUnit, __LINE__, [&] {
            if (!object->hasGewerk(mask))
                return;
            const char* type = object->type().asChar();
            if (favouritesOnly && !vc_Environment::isFavoritType(vc_String(type)))
                return;
            types.append(new zel_String(type));
        });
    }
    return static_cast<int>(pDefinitionObjects.size());
}

void zel_ObjectManager::typesWithGraphicKey(zel_GraphicKey key, int graphicType, vc_Collection<zel_String>& types)
{
    vc_Collection<zel_WorldObject> found;
    for (std::size_t i = 0; i < pDefaultObjects.size(); ++i) {
        zel_WorldObject* object = readEntry(pDefaultObjects, i, __LINE__);
        if (!object)
            continue;
        ow_model::guardAccess(object, kUnit, __LINE__, [&] {
            zel_GraphicEntry* entry = object->findGraphicEntry(key, true);
            if (!entry)
                return;
            const bool matches = graphicType == -1 || entry->graphicType() == graphicType;
            delete entry;
            if (!matches)
                return;
            if (zel_WorldObject* first = defaultObjectOfType(object->type().asChar()))
                found.appendIfAbsent(first);
        });
    }
    for (std::uint32_t i = 0; i < found.count(); ++i)
        types.append(new zel_String(found.at(i)->type().asChar()));
}

void zel_ObjectManager::placeableDefinitionObjects(int discipline, vc_Collection<zel_WorldObject>& result)
{
    static const char* const kNotPlaced[] = {"VCS-DGRP", "VCS-REVI", "VCS-REVM", "ZEL-KKSG", "ZEL-TEXT",
                                             "ZEL-BEAM", "ZEL-CSET", "ZEL-SIGL", "ZEL-EFFL", "ZEL-PSPC",
                                             "ZEL-PLIN", "ZEL-PRUN", "ZEL-TYPI", "ZEL-PERI", "ZEL-MONI",
                                             "ZEL-PC",   "ZEL-3DCL", "ZEL-PIPE", "ZEL-FURN", "ZEL-APRT"};
    for (std::size_t i = 0; i < pDefinitionObjects.size(); ++i) {
        zel_WorldObject* object = readEntry(pDefinitionObjects, i, __LINE__);
        if (!object || isHiddenType(object->type().asChar()))
            continue;
        try {
            if (!objmgr::hasProperty(object, L"P_discipline"))
                continue;
            const int own = objmgr::property(object, L"P_discipline").asInt();
            if (own != 0 && own != discipline)
                continue;
            const vc_String noGraphic = objmgr::property(object, L"P_nographic");
            if (noGraphic.asInt() != 0 || noGraphic.wstr() == L"TRUE" || noGraphic.wstr() == L"true")
                continue;
            if (std::any_of(std::begin(kNotPlaced), std::end(kNotPlaced),
                            [&](const char* type) { return std::strcmp(object->type().asChar(), type) == 0; }))
                continue;
            result.append(object);
        } catch (...) {
            // An object whose properties cannot be read is not offered.
        }
    }
}
