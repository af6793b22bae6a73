// Source unit owusrmgr: the class and group accounts of the role's project
// state and the rights per object type answered from them.

#include "ow_UserManager.h"

#include "PLink.h"
#include "QBRDatabaseMgr.h"
#include "ow_Database.h"
#include "ow_PropertyManager.h"
#include "ow_UserWalks.h"
#include "ow_accessData.h"
#include "zel_Property.h"
#include "zel_PropertyObject.h"
#include "zel_StoredListMemo.h"

#include <cstdint>
#include <cstring>
#include <deque>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace {

constexpr int kRead = 1;
constexpr int kWrite = 2;
constexpr int kCreate = 4;
constexpr int kDelete = 8;
constexpr int kLink = 16;
constexpr int kAllRights = 31;

// An account's integer property; false when the object yields no value.
bool accountValue(zel_PropertyObject* account, const wchar_t* name, int& value)
{
    zel_OwnedProperty property(account, zel_UcString(name));
    if (!property)
        return false;
    value = owusr::intValue(property.get());
    return true;
}

bool accountText(zel_PropertyObject* account, const wchar_t* name, std::string& text)
{
    zel_OwnedProperty property(account, zel_UcString(name));
    if (!property)
        return false;
    text = owusr::valueText(property.get()).asChar();
    return true;
}

using owusr::accessBits;
using owusr::switchOn;

// The group account's pair; false when it lacks one of its two values.
bool groupAccount(zel_PropertyObject* account, std::pair<std::string, int>& pair)
{
    int access = 0;
    std::string group;
    if (!accountValue(account, L"GACCOUNT", access) || !accountText(account, L"PROPERTYGROUP", group))
        return false;
    pair = {group, accessBits(access)};
    return true;
}

void widenType(std::vector<ow_ClassAccount>& rows, const char* type, int bits)
{
    bool found = false;
    for (ow_ClassAccount& row : rows) {
        if (row.type == type) {
            row.bits |= bits;
            found = true;
        }
    }
    if (!found)
        rows.push_back({type, bits, {}});
}

}  // namespace

// --- the tables ------------------------------------------------------------------------------------------------

void ow_UserManager::resetAccounts()
{
    m_classAccounts.clear();
    m_groupAccounts.clear();
    m_defaultRights = kAllRights;
}

void ow_UserManager::loadClassAccounts(zel_PropertyObject* container)
{
    for (zel_PropertyObject* account : owusr::subObjects(container, "VCS-CACC")) {
        int bits = 0;
        int value = 0;
        if (accountValue(account, L"GACCOUNT", value))
            bits = accessBits(value);
        if (accountValue(account, L"CREATEACCOUNT", value) && switchOn(value))
            bits |= kCreate;
        if (accountValue(account, L"DELETEACCOUNT", value) && switchOn(value))
            bits |= kDelete;
        if (accountValue(account, L"LINKACCOUNT", value) && switchOn(value))
            bits |= kLink;
        ow_ClassAccount row;
        row.bits = bits;
        for (zel_PropertyObject* group : owusr::subObjects(account, "VCS-GACC")) {
            std::pair<std::string, int> pair;
            if (groupAccount(group, pair))
                row.groups.push_back(pair);
        }
        if (accountText(account, L"OBJECTTYPE", row.type))
            m_classAccounts.push_back(std::move(row));
        grantChangeTrackingTypes(bits);
    }
}

void ow_UserManager::loadGroupAccounts(zel_PropertyObject* container)
{
    for (zel_PropertyObject* account : owusr::subObjects(container, "VCS-GACC")) {
        std::pair<std::string, int> pair;
        if (groupAccount(account, pair))
            m_groupAccounts.push_back(pair);
    }
}

void ow_UserManager::grantChangeTrackingTypes(int bits)
{
    widenType(m_classAccounts, "VCS-MODI", bits | kCreate);
    widenType(m_classAccounts, "QBR-TREC", bits | kCreate);
}

const std::vector<ow_ClassAccount>& ow_UserManager::classAccounts() const
{
    return m_classAccounts;
}

const std::vector<std::pair<std::string, int>>& ow_UserManager::groupAccounts() const
{
    return m_groupAccounts;
}

int ow_UserManager::defaultRights() const
{
    return m_defaultRights;
}

// --- rights per object type --------------------------------------------------------------------------------

namespace {

int typeBit(const std::vector<ow_ClassAccount>& rows, int defaults, const zel_String& type, int bit)
{
    for (const ow_ClassAccount& row : rows)
        if (row.type == type.asChar())
            return row.bits & bit;
    return defaults & bit;
}

// The read or write bit of a property group of a type: a pair of the type's
// own row, else a type-independent group account, else the bits of the
// type's (last) row, else the default bits.
int groupBit(const std::vector<ow_ClassAccount>& rows, const std::vector<std::pair<std::string, int>>& groups,
             int defaults, const zel_String& type, const zel_String& group, int bit)
{
    int result = defaults & bit;
    const char* wanted = group.asChar();
    for (const ow_ClassAccount& row : rows) {
        if (row.type != type.asChar())
            continue;
        result = row.bits;
        for (const auto& pair : row.groups)
            if (pair.first == wanted)
                return pair.second & bit;
        result &= bit;
    }
    for (const auto& pair : groups)
        if (pair.first == wanted)
            return pair.second & bit;
    return result;
}

}  // namespace

int ow_UserManager::mayCreate(const zel_String& type) const
{
    return typeBit(m_classAccounts, m_defaultRights, type, kCreate);
}

int ow_UserManager::mayDelete(const zel_String& type) const
{
    if (type == "Project")
        return mayDeleteProjects();
    if (type == "VCS-DB")
        return mayDeleteDatabase();
    return typeBit(m_classAccounts, m_defaultRights, type, kDelete);
}

int ow_UserManager::mayLink(const zel_String& type) const
{
    return typeBit(m_classAccounts, m_defaultRights, type, kLink);
}

void ow_UserManager::setMayCreate(const char* type, bool on)
{
    if (!type)
        return;
    for (ow_ClassAccount& row : m_classAccounts) {
        if (row.type == type) {
            row.bits = on ? row.bits | kCreate : row.bits & ~kCreate;
            return;
        }
    }
}

int ow_UserManager::mayReadGroup(const zel_String& type, const zel_String& group) const
{
    return groupBit(m_classAccounts, m_groupAccounts, m_defaultRights, type, group, kRead);
}

int ow_UserManager::mayWriteGroup(const zel_String& type, const zel_String& group) const
{
    if (std::strlen(group.asChar()) == 0)
        return m_defaultRights & kWrite;
    return groupBit(m_classAccounts, m_groupAccounts, m_defaultRights, type, group, kWrite);
}

int ow_UserManager::mayReadProperty(zel_Property* value) const
{
    zel_PropertyObject* owner = value ? value->owner() : nullptr;
    if (!owner)
        return 1;
    return mayReadGroup(owner->type(), zel_String(owusr::propertyGroupOf(value).asChar()));
}

int ow_UserManager::mayWriteProperty(zel_Property* value) const
{
    zel_PropertyObject* owner = value ? value->owner() : nullptr;
    if (!owner)
        return 1;
    if (owner->isReadOnly())
        return 0;
    return mayWriteGroup(owner->type(), zel_String(owusr::propertyGroupOf(value).asChar()));
}

namespace {

// The global elements of the open project database; null when none.
ow_GlobalElements* projectElements()
{
    ow_Database* db = getDatabaseMgr()->getDatabase();
    if (db->projectDbName().isEmpty())
        return nullptr;
    ow_accessData* access = db->accessData(db->projectDbName());
    return access ? access->globalElements : nullptr;
}

}  // namespace

int ow_UserManager::mayReadPropertyOf(const zel_String& type, const zel_String& name) const
{
    ow_GlobalElements* elements = projectElements();
    if (!elements)
        return 1;
    bool found = false;
    const vc_String group = owusr::formatGroup(elements, name.asChar(), type.asChar(), found);
    if (!found)
        return 1;
    return mayReadGroup(type, zel_String(group.asChar()));
}

int ow_UserManager::mayWritePropertyOf(const zel_String& type, const zel_String& name) const
{
    ow_GlobalElements* elements = projectElements();
    if (!elements)
        return 1;
    bool found = false;
    const vc_String group = owusr::formatGroup(elements, name.asChar(), type.asChar(), found);
    return mayWriteGroup(type, zel_String(group.asChar()));
}

void ow_UserManager::setDefaultRightsReadOnly()
{
    m_savedDefaultRights = m_defaultRights;
    m_defaultRights = kRead;
}

void ow_UserManager::restoreDefaultRights()
{
    m_defaultRights = m_savedDefaultRights;
}

void ow_UserManager::grantLinkTypeRights(bool all)
{
    const int bits = all ? kAllRights : kRead;
    widenType(m_classAccounts, "VCS-ULNK", bits);
    widenType(m_classAccounts, "VCS-RLNK", bits);
}

// --- editing commands and access-controlled objects ------------------------------------------------------

namespace {

// The bits of an editing command's rights mask and the rights they name.
struct MaskRight {
    int bit;
    ow_UserManager::Right right;
};
const MaskRight kMaskRights[] = {
    {0x20, ow_UserManager::ADMINISTRATOR},    {0x80, ow_UserManager::CREATEPROJECTS},
    {0x40, ow_UserManager::DELETEPROJECTS},   {0x8000, ow_UserManager::CREATEDATABASE},
    {0x4000, ow_UserManager::DELETEDATABASE}, {0x100, ow_UserManager::CHECK_DOC},
    {0x200, ow_UserManager::APPR_DOC},        {0x400, ow_UserManager::CHANGE_STATE},
    {0x1000, ow_UserManager::CHANGE_ISSUED},  {0x2000, ow_UserManager::EDITDICT},
    {0x800, ow_UserManager::CHANGE_FORMAT},   {0x10000, ow_UserManager::REVISIONOBJECTS},
};

}  // namespace

int ow_UserManager::rightBit(Right right)
{
    for (const MaskRight& entry : kMaskRights)
        if (entry.right == right)
            return entry.bit;
    return 0;
}

bool ow_UserManager::holdsRightOf(int mask) const
{
    for (const MaskRight& entry : kMaskRights)
        if ((mask & entry.bit) != 0 && hasRight(entry.right))
            return true;
    return false;
}

bool ow_UserManager::admitsCurrentUser(const vc_String& list) const
{
    const vc_TokenString entries(list, vc_String(L";"));
    const vc_String uid(m_currentUserUid);
    for (int i = 0; i < entries.wordNumber(); ++i) {
        const vc_String entry = entries.word(i);
        // The user is named by the uid, never by the name, which anyone
        // with an account can be given.
        if (!uid.isEmpty() && entry.compare(uid, 0) == 0)
            return true;
        for (const vc_TokenString* names : {&m_groupNames, &m_projectRoleNames})
            for (int n = 0; n < names->wordNumber(); ++n)
                if (entry.compare(names->word(n), 0) == 0)
                    return true;
    }
    return false;
}

bool ow_UserManager::isAccessDenied(zel_PropertyObject*, const vc_String& accessList) const
{
    if (isAdministrator() || accessList.isEmpty())
        return false;
    const vc_TokenString entries(accessList, vc_String(L";"));
    if (entries.wordNumber() == 0)
        return false;
    return !admitsCurrentUser(accessList);
}

void ow_UserManager::filterByAcl(vc_Collection<zel_PropertyObject>& objects) const
{
    if (isAdministrator())
        return;
    const std::uint32_t count = objects.count();
    // A pass over the objects of a large table meets objects made moments
    // before, far apart in memory: each is fetched some objects ahead, so
    // that the pass does not wait for each in turn.
    constexpr std::uint32_t kAhead = 8;
    const auto fetchAhead = [&objects, count](std::uint32_t i) {
        if (i + kAhead < count)
            if (const zel_PropertyObject* ahead = objects.at(i + kAhead)) {
                const auto* bytes = reinterpret_cast<const char*>(ahead);
                for (std::size_t line = 0; line < sizeof(zel_PropertyObject); line += 64)
                    __builtin_prefetch(bytes + line);
            }
    };
    // Objects of equal lists of stored values hold the same values (a
    // million rows of the demo hold some fifteen thousand lists): each
    // object's list is numbered in one pass, and what is asked of a list is
    // asked of it once.
    constexpr std::int32_t kNoList = -1;
    std::vector<std::int32_t> listOf(count, kNoList);
    vc_Collection<zel_PropertyObject> firsts;  // the first object of each list
    {
        zel_StoredListMemo<std::int32_t> numbers;
        for (std::uint32_t i = 0; i < count; ++i) {
            fetchAhead(i);
            zel_PropertyObject* object = objects.at(i);
            if (object == nullptr || object->storedValuesBytes().empty())
                continue;
            if (const std::int32_t* known = numbers.find(*object)) {
                listOf[i] = *known;
                continue;
            }
            listOf[i] = numbers.keep(*object, static_cast<std::int32_t>(firsts.count()));
            firsts.append(object);
        }
    }
    // The values of the lists read first, in one request: the searches for
    // "P_acl" below then answer from memory (a table's rows read one by one
    // what the searches meet otherwise: some thousands of values and
    // definitions for a project's table).
    zel_PropertyObject::readStoredValuesOf(firsts);
    // One decision per list text: the rows of a table share few lists.
    std::unordered_map<std::wstring, bool> admitted;
    // Per property manager and type: whether the type has a standard value
    // of "P_acl" (an object without a stored one shows it). The rows of a
    // table come in runs of a type, else among a few types: the last kind
    // is compared first, then the kinds are looked up by their texts.
    struct KindKey {
        const void* manager;
        std::string_view type;
        bool operator==(const KindKey& other) const { return manager == other.manager && type == other.type; }
    };
    struct KindHash {
        std::size_t operator()(const KindKey& key) const
        {
            return std::hash<std::string_view>()(key.type) ^
                   std::hash<const void*>()(key.manager) * 0x9E3779B97F4A7C15ull;
        }
    };
    std::deque<std::string> kindTypes;  // the texts the keys point into
    std::unordered_map<KindKey, bool, KindHash> kinds;
    struct {
        const void* manager = nullptr;
        std::string_view type;
        bool standard = false;
    } last;
    const auto standardAcl = [&](ow_PropertyManager* manager, zel_PropertyObject* object) {
        const std::string_view type(object->type().asChar());
        if (last.manager == manager && !last.type.empty() && last.type == type)
            return last.standard;
        auto known = kinds.find(KindKey{manager, type});
        if (known == kinds.end()) {
            const bool standard = manager != nullptr && manager->standardProperty("P_acl", object->type()) != nullptr;
            known = kinds.emplace(KindKey{manager, kindTypes.emplace_back(type)}, standard).first;
        }
        last.manager = manager;
        last.type = known->first.type;
        last.standard = known->second;
        return last.standard;
    };
    // The manager of each database, by the database id in the objects'
    // LOIDs: found by the database's name once, not once per row (a table
    // of a million rows spent a tenth of its filling on those look-ups).
    std::unordered_map<std::uint16_t, ow_PropertyManager*> managers;
    const auto managerOf = [&managers](zel_PropertyObject* object) {
        const odb::Loid loid = object->checkPersistent() ? PLink(object).loid() : 0;
        if (loid == 0)
            return object->propertyManager();
        const auto found = managers.find(odb::loidDbid(loid));
        if (found != managers.end())
            return found->second;
        ow_PropertyManager* manager = object->propertyManager();
        managers.emplace(odb::loidDbid(loid), manager);
        return manager;
    };
    // Whether a list of stored values holds none of "P_acl": decided once
    // per list where the search answered from memory (it is asked again
    // where it did not: an ordinary read since may have brought the values).
    // An empty list holds none.
    std::vector<std::int8_t> noAcl(firsts.count(), -1);
    const auto noAclValue = [&](zel_PropertyObject* object, std::uint32_t i) {
        const std::int32_t list = listOf[i];
        if (list == kNoList)
            return true;
        std::int8_t& known = noAcl[static_cast<std::size_t>(list)];
        if (known >= 0)
            return known != 0;
        bool none = false;
        const bool found = object->storedValueInMemory("P_acl", none) != nullptr;
        if (found || none)
            known = !found && none ? 1 : 0;
        return !found && none;
    };
    std::uint32_t kept = 0;
    for (std::uint32_t i = 0; i < count; ++i) {
        fetchAhead(i);
        zel_PropertyObject* object = objects.at(i);
        bool shown = true;
        if (object != nullptr) {
            // A plain world object (no article, no class of its own) answers
            // "P_acl" from its stored value, else its type's standard value
            // (no built-in has that name); holding none and its type having
            // no standard value, it has no list and shows, known without
            // making its value.
            const bool listless = object->answersFromValuesAlone(L"P_X") && noAclValue(object, i) &&
                                  !standardAcl(managerOf(object), object);
            if (!listless) {
                // An object without a visibility list is shown; the filter is
                // a read and writes no empty list onto it.
                const vc_String list = object->getPropertyValue(L"P_acl");
                if (!list.isEmpty() && vc_TokenString(list, vc_String(L";")).wordNumber() != 0) {
                    const std::wstring text = list.wstr();
                    auto decided = admitted.find(text);
                    if (decided == admitted.end())
                        decided = admitted.emplace(text, admitsCurrentUser(list)).first;
                    shown = decided->second;
                }
            }
        }
        // The objects kept move up in their order, in one pass.
        if (shown)
            objects.replaceAt(kept++, object);
    }
    while (objects.count() > kept)
        objects.removeAt(objects.count() - 1);
}
