// Source unit owpropdef: the definition's pool of stored values (one value
// object per distinct text, sorted by UTF-16 code units), its standard
// value, the passes that delete values nobody uses, and the definition's
// consistency pass.

#include "ow_PropertyDefinition.h"

#include "PError.h"
#include "PLink.h"
#include "QBRDatabaseMgr.h"
#include "ow_Database.h"
#include "ow_KernelState.h"
#include "ow_ModelGuards.h"
#include "ow_Property.h"
#include "owu_ObjectSelector.h"
#include "vc_Collection.h"
#include "vc_Environment.h"
#include "vc_SaveRestore.h"
#include "zel_ChangeNotices.h"
#include "zel_ErrorManager.h"
#include "zel_LangInterface.h"
#include "zel_PropertyObject.h"
#include "zel_UcTokenString.h"

#include <cstdio>
#include <vector>

namespace {

const char kPoolUnit[] = "owpropdef";

// Ordinal order of the UTF-16 code units, as the pool is sorted.
int comparePoolTexts(const zel_UcString& a, const zel_UcString& b)
{
    const o_u2b* x = a.units();
    const o_u2b* y = b.units();
    const int n = a.length();
    const int m = b.length();
    const int common = n < m ? n : m;
    for (int i = 0; i < common; ++i)
        if (x[i] != y[i])
            return x[i] < y[i] ? -1 : 1;
    return n == m ? 0 : (n < m ? -1 : 1);
}

}  // namespace

namespace ow_propertydefinitionvalues {

// An entry of the pool that could be read: its position, its value (null for an entry whose value is
// gone) and, for a value, its place in the list handed to the selector.
struct PoolEntry {
    std::size_t position;
    ow_Property* member;
    std::size_t value;
};

// The owners of the entries' values, one list per value, from one query for the whole pool.
bool selectOwnersOf(const std::vector<PoolEntry>& entries, std::vector<PLinkVstr>& owners)
{
    std::vector<const zel_PersistentObject*> values;
    for (const PoolEntry& entry : entries)
        if (entry.member)
            values.push_back(entry.member);
    if (values.empty()) {
        owners.clear();
        return true;
    }
    return owu_ObjectSelector().selectPropertyOwnersOfValues(values, owners);
}

// The readable entries of the pool in list order (an entry that cannot be read is reported and left out).
template <class Members>
std::vector<PoolEntry> readPoolEntries(ow_PropertyDefinition* definition, Members& members)
{
    std::vector<PoolEntry> entries;
    std::size_t values = 0;
    for (std::size_t i = 0; i < members.size(); ++i) {
        ow_model::guardAccess(definition, kPoolUnit, 512, [&] {
            ow_Property* member = members[i].get();
            entries.push_back({i, member, member ? values++ : 0});
        });
    }
    return entries;
}

}  // namespace ow_propertydefinitionvalues

void ow_PropertyDefinition::releaseEarly()
{
    if (!checkPersistent() || vc_Environment::releaseSysObjects() == 0 || ow_KernelState::instance().isCalculationOff())
        return;
    ow_Database& db = theDatabase();
    if (db.databaseNameOf(this) == db.systemDbName())
        db.releaseObjects();
}

ow_Property* ow_PropertyDefinition::memberAt(std::size_t position) const
{
    try {
        return pProperties[position].get();
    } catch (const PError& e) {
        if (ow_model::isGoneForGood(e))
            return nullptr;
        throw;
    }
}

bool ow_PropertyDefinition::dropDanglingEntry(std::size_t position)
{
    // Only with the definition's own lock: the entry dangles for every
    // client, and the next search finds it gone.
    if (!prepareChange())
        return false;
    pProperties.remove_at(position);
    noteChangeDone();
    releaseEarly();
    return true;
}

void ow_PropertyDefinition::insertMember(std::size_t position, ow_Property* value)
{
    if (position >= pProperties.size())
        pProperties.add(value);
    else
        pProperties.insert(position, PLink(value));
}

bool ow_PropertyDefinition::findValue(const zel_UcString& text, int32_t& position, ow_Property** found)
{
    for (;;) {
        int32_t lo = 0;
        int32_t hi = int32_t(pProperties.size()) - 1;
        position = 0;
        bool restart = false;
        while (hi >= lo) {
            position = (lo + hi) / 2;
            ow_Property* member = nullptr;
            try {
                member = memberAt(std::size_t(position));
            } catch (const PError& e) {
                // A passing failure: the entry stays, and the search cannot
                // tell where the text belongs.
                reportCaughtDatabaseError(e, kPoolUnit, 221);
                position = -1;
                return false;
            } catch (...) {
                reportCaughtException(kPoolUnit, 226);
                position = -1;
                return false;
            }
            if (!member) {
                if (!dropDanglingEntry(std::size_t(position))) {
                    position = -1;
                    return false;
                }
                restart = true;
                break;
            }
            const int c = comparePoolTexts(text, member->ucValue());
            if (c == 0) {
                if (found)
                    *found = member;
                return true;
            }
            if (c < 0) {
                hi = position - 1;
            } else {
                lo = position + 1;
                position = position + 1;
            }
        }
        if (!restart)
            return false;
    }
}

ow_Property* ow_PropertyDefinition::valueFor(const zel_UcString& text)
{
    // The binding links stored objects only: a transient definition pools
    // no values.
    if (!checkPersistent())
        return nullptr;
    int32_t position = 0;
    const auto member = [&]() -> ow_Property* {
        ow_Property* found = nullptr;
        ow_model::guardAccess(this, kPoolUnit, 330, [&] { found = pProperties[std::size_t(position)].get(); });
        return found;
    };
    // The member the search met is the one its link leads to: it is not read
    // through the link a second time.
    ow_Property* met = nullptr;
    if (findValue(text, position, &met))
        return met;
    if (position < 0)
        return nullptr;
    const zel_ChangeNotices::ReadRecords pooling;
    if (!is_dirty()) {
        if (!prepareChange()) {
            vc_String message = zel_LangInterface::langStr(vc_String(L"WARNING_CANNOT_LOCK_PROPERTYDEFINITION"));
            message += L"  ( ";
            message += vc_String(kPoolUnit);
            message += L" / 371 )";
            zel_ReportScope scope;
            scope->reportFormatted(L"%s", message.asWChar());
            return nullptr;
        }
        // Taking the lock read the definition again: another client may have
        // added the text meanwhile.
        const bool found = findValue(text, position);
        noteChangeDone();
        if (found) {
            releaseEarly();
            return member();
        }
        if (position < 0)
            return nullptr;
    }
    ow_Property* made = nullptr;
    {
        ow_model::DefaultDatabaseSwitch here(this);
        made = new (PClassObject<ow_Property>::Pointer()) ow_Property(this, text);
    }
    releaseEarly();
    if (!findValue(text, position)) {
        // The pool refused the new object: it goes again.
        // No "DELPROP" report while the pool takes back a value it refused itself.
        ow_KernelState& state = ow_KernelState::instance();
        const vc_SaveRestoreBy quiet(state.setMakingProperty(true),
                                     [&state](bool was) { state.setMakingProperty(was); });
        delete made;
        return nullptr;
    }
    ow_Property* pooled = member();
    if (pooled != made) {
        // No "DELPROP" report while the pool takes back a value it refused itself.
        ow_KernelState& state = ow_KernelState::instance();
        const vc_SaveRestoreBy quiet(state.setMakingProperty(true),
                                     [&state](bool was) { state.setMakingProperty(was); });
        delete made;
    }
    return pooled;
}

bool ow_PropertyDefinition::addValue(ow_Property* value)
{
    if (!value || !prepareChange())
        return false;
    int32_t position = 0;
    bool added = false;
    if (findValue(value->ucValue(), position)) {
        ow_Property* listed = nullptr;
        ow_model::guardAccess(this, kPoolUnit, 420, [&] { listed = pProperties[std::size_t(position)].get(); });
        if (listed != value) {
            zel_ReportScope registered(false);
            if (registered)
                registered->reportWithUser(
                    zel_LangInterface::langStr(vc_String(L"WARNING_DELETE_PROP_BECAUSE_VALUEEXISTS")).asWChar());
        }
    } else if (position >= 0) {
        insertMember(std::size_t(position), value);
        added = true;
    }
    noteChangeDone();
    return added;
}

bool ow_PropertyDefinition::removeValue(const zel_UcString& text)
{
    if (!prepareChange())
        return false;
    int32_t position = 0;
    const bool found = findValue(text, position);
    if (found)
        pProperties.remove_at(std::size_t(position));
    noteChangeDone();
    releaseEarly();
    return found;
}

bool ow_PropertyDefinition::deleteValue(const zel_UcString& text)
{
    if (!prepareChange())
        return false;
    int32_t position = 0;
    ow_Property* member = nullptr;
    bool deleted = false;
    if (findValue(text, position, &member) && member != nullptr && !(pStandardProperty == PLink(member))) {
        ow_model::guardAccess(this, kPoolUnit, 640, [&] {
            pProperties.remove_at(std::size_t(position));
            // No "DELPROP" report while the pool takes back a value it refused itself.
            ow_KernelState& state = ow_KernelState::instance();
            const vc_SaveRestoreBy quiet(state.setMakingProperty(true),
                                         [&state](bool was) { state.setMakingProperty(was); });
            delete member;
            deleted = true;
        });
    }
    noteChangeDone();
    releaseEarly();
    return deleted;
}

ow_Property* ow_PropertyDefinition::standardProperty()
{
    ow_Property* standard = nullptr;
    ow_model::guardAccess(this, kPoolUnit, 470, [&] { standard = pStandardProperty.get(); });
    return standard;
}

bool ow_PropertyDefinition::setStandardProperty(const zel_UcString& text, bool force)
{
    if (!prepareChange())
        return false;
    if (pStandardProperty.is_null() || force)
        pStandardProperty = valueFor(text);
    noteChangeDone();
    return true;
}

int32_t ow_PropertyDefinition::collectValues(vc_Collection<ow_Property>& values)
{
    for (std::size_t i = 0; i < pProperties.size(); ++i) {
        ow_model::guardAccess(this, kPoolUnit, 512, [&] {
            if (ow_Property* member = pProperties[i].get())
                values.append(member);
        });
    }
    return int32_t(pProperties.size());
}

bool ow_PropertyDefinition::deleteAllValues()
{
    if (!prepareChange())
        return false;
    using namespace ow_propertydefinitionvalues;
    std::vector<PoolEntry> entries = readPoolEntries(this, pProperties);
    std::vector<PLinkVstr> owners;
    // Without the owners a value would be deleted under the objects that still store it: nothing goes.
    if (!selectOwnersOf(entries, owners)) {
        noteChangeDone();
        return false;
    }
    for (std::size_t k = entries.size(); k-- > 0;) {
        const PoolEntry& entry = entries[k];
        ow_model::guardAccess(this, kPoolUnit, 560, [&] {
            ow_Property* member = entry.member;
            if (member) {
                const PLinkVstr& holders = owners[entry.value];
                for (std::size_t h = 0; h < holders.size(); ++h)
                    if (auto* owner = static_cast<zel_PropertyObject*>(holders[h].get()))
                        owner->removeStoredValue(member);
                if (pStandardProperty == PLink(member))
                    pStandardProperty = nullptr;
            }
            pProperties.remove_at(entry.position);
            delete member;
        });
    }
    noteChangeDone();
    return true;
}

bool ow_PropertyDefinition::cleanUnusedValues()
{
    using namespace ow_propertydefinitionvalues;
    std::vector<PoolEntry> entries = readPoolEntries(this, pProperties);
    std::vector<PLinkVstr> owners;
    // A failed query says nothing about who holds a value: every value stays.
    if (!selectOwnersOf(entries, owners))
        return true;
    int cleaned = 0;
    for (std::size_t k = entries.size(); k-- > 0;) {
        const PoolEntry& entry = entries[k];
        ow_Property* member = entry.member;
        if (!member || owners[entry.value].size() > 0 || pStandardProperty == PLink(member))
            continue;
        ow_model::guardAccess(this, kPoolUnit, 620, [&] {
            dirty();
            pProperties.remove_at(entry.position);
            delete member;
            ++cleaned;
        });
    }
    if (cleaned > 0)
        std::printf("\nObjectType = %s, Name = %s,\tCleaned Values = %d", pObjectType.asChar(), pName.asChar(),
                    cleaned);
    return true;
}

void ow_PropertyDefinition::cleanDeletedValues()
{
    try {
        if (ow_Property* standard = pStandardProperty.get())
            standard->setDeletedMark(false);
    } catch (...) {
    }
    int cleaned = 0;
    for (std::size_t i = pProperties.size(); i-- > 0;) {
        ow_model::guardAccess(this, kPoolUnit, 680, [&] {
            ow_Property* member = pProperties[i].get();
            if (!member || !member->isDeletedMarked())
                return;
            dirty();
            pProperties.remove_at(i);
            delete member;
            ++cleaned;
        });
    }
    if (cleaned > 0)
        std::printf("\n\t'%s', '%s', Cleaned Values = %d", pObjectType.asChar(), pName.asChar(), cleaned);
}

bool ow_PropertyDefinition::clean(bool repair, int mode)
{
    bool wrong = zel_PersistentObject::clean(repair, mode);
    // Only a repair drops entries, and only what is gone for good, never an
    // entry that failed to read for a passing reason. A pool out of order is
    // rebuilt whatever repair says: its searches halve it.
    bool unreadable = false;
    for (std::size_t i = pProperties.size(); i-- > 0;) {
        ow_Property* member = nullptr;
        try {
            member = memberAt(i);
        } catch (...) {
            wrong = true;
            unreadable = true;
            continue;
        }
        if (!member) {
            wrong = true;
            if (repair) {
                dirty();
                pProperties.remove_at(i);
            }
            continue;
        }
        if (repair && member->clean(repair, mode))
            member->setDefinition(this);
    }
    try {
        (void)pStandardProperty.get();
    } catch (const PError& e) {
        wrong = true;
        if (repair && ow_model::isGoneForGood(e)) {
            dirty();
            pStandardProperty = nullptr;
        }
    } catch (...) {
        wrong = true;
    }
    for (std::size_t i = pUcPropertyStrings.size(); i-- > 0;) {
        try {
            if (pUcPropertyStrings[i].get())
                continue;
        } catch (const PError& e) {
            if (!ow_model::isGoneForGood(e)) {
                wrong = true;
                continue;
            }
        } catch (...) {
            wrong = true;
            continue;
        }
        wrong = true;
        if (repair) {
            dirty();
            pUcPropertyStrings.remove_at(i);
        }
    }

    // The order: every member strictly after the one before it. A member
    // out of place or a repeated text breaks it.
    if (!unreadable) {
        bool broken = false;
        try {
            const zel_UcString* previous = nullptr;
            for (std::size_t i = 0; i < pProperties.size() && !broken; ++i) {
                ow_Property* member = memberAt(i);
                if (!member)
                    continue;
                if (previous && comparePoolTexts(*previous, member->ucValue()) >= 0)
                    broken = true;
                previous = &member->ucValue();
            }
        } catch (...) {
            wrong = true;
            unreadable = true;
        }
        if (broken) {
            wrong = true;
            if (!unreadable) {
                dirty();
                const LinkVstr<ow_Property> members = pProperties;
                pProperties.set_size_bytes(0);
                for (std::size_t i = 0; i < members.size(); ++i) {
                    ow_Property* member = nullptr;
                    try {
                        member = members[i].get();
                    } catch (...) {
                    }
                    if (!member)
                        continue;
                    int32_t position = 0;
                    if (!findValue(member->ucValue(), position) && position >= 0)
                        insertMember(std::size_t(position), member);
                }
            }
        }
    }
    if (pName.length() == 0)
        wrong = true;
    return wrong;
}
