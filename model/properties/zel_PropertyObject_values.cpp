// zel_PropertyObject: the stored values by name, read.
//
// The stored values. pProperties is a list of the object's own ow_Property value objects, sorted by name
// (strcmp on the narrow names) and found by a binary search (findPropertyIndex); an entry whose value is gone
// for good leaves the list on the way, a passing read failure fails the search and changes nothing. A
// property the object stores no value of has the standard value of its definition in the property manager of
// the object's database, and a value equal to the standard is not stored: setting it removes the entry, so
// that the property falls back to its definition. What callers hold is never a stored value but a transient
// zel_Property made for them (getProperty), which they give back through deleteProperty; getProperty answers
// the stored or standard value first and then the built-ins computed on each request ("P_name", "P_type",
// "P_loid" and the like).

#include "zel_PropertyObject.h"
#include "zel_PropertyObject_detail.h"

#include "PClass.h"
#include "PDOM.h"
#include "PError.h"
#include "QBRDatabaseMgr.h"
#include "ow_Database.h"
#include "ow_GlobalContext.h"
#include "ow_KernelState.h"
#include "ow_ModelGuards.h"
#include "ow_Property.h"
#include "ow_PropertyDefinition.h"
#include "ow_PropertyManager.h"
#include "vc_Collection.h"
#include "vc_String.h"
#include "win_codepage.h"
#include "zel_CalculationManager.h"
#include "zel_ErrorManager.h"
#include "zel_ErrorReport.h"
#include "zel_FirstWordBuiltIns.h"
#include "zel_LangInterface.h"
#include "zel_Property.h"
#include "zel_StoredListMemo.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <cwchar>
#include <string>
#include <utility>
#include <vector>

namespace {

const char kPropertyObjectUnit[] = "OPROPOBJ";
const char kAccessFailure[] = "WARNING_ACCESSFAILURESUBOBJECT_IN_DB";

// Access types of definitions that the stored-value operations tell apart.
constexpr int kNoOverwrite = 4;

void reportAccess(const PError& error, zel_PersistentObject* object, int line)
{
    reportObjectDatabaseError(vc_String(kAccessFailure), error, object, 0, kPropertyObjectUnit, line);
}

void reportAccess(zel_PersistentObject* object, int line)
{
    reportObjectError(vc_String(kAccessFailure), object, 0, kPropertyObjectUnit, line);
}

}  // namespace

namespace zel_PropertyObject_cpp {

// The object's own type is passed as it is: a copy of it for every look-up
// was a good part of a look-up's cost.
ow_Property* standardValueOf(ow_PropertyManager* manager, const char* name, const zel_String& type)
{
    return manager ? manager->standardProperty(name, type) : nullptr;
}

}  // namespace zel_PropertyObject_cpp

// --- stored values by name -----------------------------------------------------------------------------

bool zel_PropertyObject::findPropertyIndex(const char* name, long& position)
{
    for (;;) {
        long lo = 0;
        long hi = long(pProperties.size()) - 1;
        position = 0;
        bool restart = false;
        while (lo <= hi) {
            const long mid = (lo + hi) / 2;
            position = mid;
            const ow_Property* value = nullptr;
            bool gone = std::as_const(pProperties)[std::size_t(mid)].is_null();
            if (!gone) {
                try {
                    value = std::as_const(pProperties)[std::size_t(mid)].get();
                } catch (const PError& e) {
                    reportCaughtDatabaseError(e, kPropertyObjectUnit, __LINE__);
                    gone = ow_model::isGoneForGood(e);
                    if (!gone) {
                        // A passing failure (a lock conflict, a database not
                        // connected now): the entry stays, the search fails.
                        position = -1;
                        return false;
                    }
                } catch (...) {
                    reportCaughtException(kPropertyObjectUnit, __LINE__);
                    position = -1;
                    return false;
                }
            }
            if (!value) {
                // An entry whose value is gone for good leaves the list, under
                // the object's own lock; the search starts again on the
                // shortened list.
                if (!prepareChange()) {
                    position = -1;
                    return false;
                }
                pProperties.remove_at(std::size_t(mid));
                noteChangeDone();
                restart = true;
                break;
            }
            const int c = std::strcmp(name, value->name().asChar());
            if (c == 0)
                return true;
            if (c < 0) {
                hi = mid - 1;
            } else {
                lo = mid + 1;
                position = mid + 1;
            }
        }
        if (!restart)
            return false;
    }
}

bool zel_PropertyObject::insertStoredValue(long position, ow_Property* value)
{
    // The binding links stored values only.
    if (!value || !value->checkPersistent())
        return false;
    if (position < 0 || std::size_t(position) >= pProperties.size())
        pProperties.add(PLink(value));
    else
        pProperties.insert(std::size_t(position), PLink(value));
    return true;
}

void zel_PropertyObject::removeStoredValue(ow_Property* value)
{
    if (!value || !prepareChange())
        return;
    long position = 0;
    if (findPropertyIndex(value->name().asChar(), position))
        pProperties.remove_at(std::size_t(position));
    noteChangeDone();
}

void zel_PropertyObject::markPropertiesDeleted(bool mark)
{
    for (std::size_t i = pProperties.size(); i-- > 0;) {
        try {
            if (ow_Property* value = std::as_const(pProperties)[i].get())
                value->setDeletedMark(mark);
        } catch (...) {
        }
    }
}

void zel_PropertyObject::deleteProperty(zel_Property*& value)
{
    delete value;
    value = nullptr;
}

void zel_PropertyObject::deletePropertyList(vc_Collection<zel_Property>& values)
{
    values.clearAndDestroy();
}

vc_String zel_PropertyObject::getPropertyValue(const wchar_t* name)
{
    zel_OwnedProperty value(this, zel_UcString(name));
    if (!value)
        return vc_String();
    const vc_String text(value->value().asWChar());
    return text;
}

void zel_PropertyObject::propertiesMatching(zel_PropertyObject* object, const zel_String& pattern,
                                            vc_Collection<zel_Property>& result)
{
    if (!object)
        return;
    vc_Collection<zel_Property> all;
    object->getProperties(all, 0xff);
    for (std::uint32_t i = 0; i < all.count(); ++i) {
        const zel_Property* candidate = all.at(i);
        if (!candidate || !candidate->name().wildCardCheck(pattern, true))
            continue;
        // Asked again by name, so that each value comes as the object itself
        // serves it (stored value before standard value before built-in).
        if (zel_Property* value = object->getProperty(zel_UcString(candidate->name().asChar())))
            result.append(value);
    }
    object->deletePropertyList(all);
}

vc_String getPropertyValueOf(zel_PropertyObject* object, const vc_String& name)
{
    return object ? object->getPropertyValue(name.asWChar()) : vc_String();
}

bool propertyText(zel_PropertyObject* object, const wchar_t* name, std::wstring& text)
{
    zel_OwnedProperty value(object, zel_UcString(name));
    if (!value)
        return false;
    const wchar_t* held = value->value().asWChar();
    text = held ? held : L"";
    return true;
}

bool typeIs(const zel_PropertyObject* object, const char* code)
{
    return object && object->type() == code;
}

zel_Property* zel_PropertyObject::storedPropertyAt(long position)
{
    try {
        ow_Property* stored = std::as_const(pProperties)[std::size_t(position)].get();
        return stored ? new zel_Property(this, stored) : nullptr;
    } catch (const PError& e) {
        reportAccess(e, this, 5310);
    } catch (...) {
        reportAccess(this, 5310);
    }
    return nullptr;
}

zel_Property* zel_PropertyObject::storedPropertyByName(const zel_String& name)
{
    long position = 0;
    return findPropertyIndex(name.asChar(), position) ? storedPropertyAt(position) : nullptr;
}

zel_Property* zel_PropertyObject::propertyByName(const zel_String& name)
{
    long position = 0;
    if (!findPropertyIndex(name.asChar(), position))
        return getProperty(zel_UcString(name.asChar()));
    return storedPropertyAt(position);
}

// A default value of the type is only filled in, guarded against its own
// recursion.
void zel_PropertyObject::fillEmptyCounter(const std::string& name, zel_Property* value, bool standard)
{
    zel_CalculationManager* calculations = ow_GlobalContext::instance().calculationManager();
    if (!value || !calculations || ow_KernelState::instance().isPasting() || value->value().length() != 0)
        return;
    const int access = value->accessType();
    if (standard) {
        if (access == ow_PropertyAccessType::COUNTANDFILL)
            calculations->calcCountAndFillGuarded(this, zel_String(name.c_str()), value);
    } else if (access == ow_PropertyAccessType::COUNTABLE) {
        calculations->calcCountable(this, value);
    } else if (access == ow_PropertyAccessType::COUNTANDFILL) {
        calculations->calcCountAndFill(this, zel_String(name.c_str()), value);
    }
}

zel_Property* zel_PropertyObject::getProperty(const zel_UcString& name)
{
    const wchar_t* wide = name.asWChar();
    if (std::wcscmp(wide, L"P_name") == 0) {
        auto* value = new zel_Property("P_name", pUcName.asWChar(), this);
        value->setReadOnly(pType == "VCS-NODE");
        return value;
    }
    if (std::wcscmp(wide, L"P_type") == 0) {
        auto* value = new zel_Property("P_type", pType.asChar(), this);
        value->setReadOnly(true);
        return value;
    }

    // Stored values and the definitions' standard values come before the
    // built-ins of the same name.
    // The narrow name as vc_String's asChar makes it, without the string.
    const std::string narrow = win::wideToAnsi(wide);
    bool answered = false;
    if (zel_Property* value = storedOrStandardValue(narrow, answered); answered)
        return value;

    // Identity built-ins, computed on each request and never stored.
    zel_Property* builtIn = nullptr;
    if (std::wcscmp(wide, L"P_translatedtype") == 0) {
        builtIn =
            new zel_Property("P_translatedtype", zel_LangInterface::langStr(vc_String(pType.asChar())).asWChar(), this);
    } else if (std::wcscmp(wide, L"P_loid") == 0) {
        builtIn = new zel_Property("P_loid", theDatabase().loidText(this).asChar(), this);
    } else if (std::wcscmp(wide, L"P_activecheckout") == 0) {
        builtIn = new zel_Property("P_activecheckout", isActiveCheckOut() ? "1" : "0", this);
    } else if (std::wcscmp(wide, L"P_loid2") == 0) {
        zel_OwnedProperty loid3(this, zel_UcString(L"P_loid3"));
        if (loid3) {
            const std::wstring text = loid3->value().asWChar();
            loid3.reset();
            builtIn = new zel_Property("P_loid2", text.c_str(), this);
        } else {
            // The first request stores the LOID digits as "P_loid3" (kept
            // through copies) and answers nothing; later ones answer it.
            std::string digits;
            const zel_String loid = theDatabase().loidText(this);
            for (const char* c = loid.asChar(); *c; ++c)
                if (*c != '.' && *c != ' ')
                    digits += *c;
            setPropertyText(vc_String(L"P_loid3"), vc_String(digits.c_str()), false);
            loid3.reset(getProperty(zel_UcString(L"P_loid3")));
            if (loid3 && loid3->storedProperty() && loid3->definition())
                loid3->definition()->setAccessType(kNoOverwrite);
            loid3.reset();
        }
    } else if (std::wcscmp(wide, L"P_lockcounter") == 0) {
        builtIn = new zel_Property("P_lockcounter", zel_UcString(char(lockCounter())).asWChar(), this);
    }
    if (builtIn) {
        builtIn->setReadOnly(true);
        return builtIn;
    }
    return firstWordBuiltIn(this, wide);
}

zel_Property* zel_PropertyObject::storedOrStandardValue(const std::string& narrow, bool& answered, bool* readFailed)
{
    answered = true;
    // One source of a value: a value hidden for this object hides the
    // property altogether (neither the standard value nor a built-in stands
    // in for it); a failed read is reported under its code and answers
    // nothing from that source.
    // The counter filled into an empty value is part of the reading: when it
    // fails the value made is answered all the same, as it stands.
    bool hidden = false;
    bool failed = false;
    auto valueFrom = [&](auto&& read, int code, bool standard) -> zel_Property* {
        zel_Property* value = nullptr;
        try {
            if (ow_Property* stored = read()) {
                if (stored->isHiddenFor(this)) {
                    hidden = true;
                    return nullptr;
                }
                value = new zel_Property(this, stored);
                fillEmptyCounter(narrow, value, standard);
            }
        } catch (const PError& e) {
            failed = true;
            reportAccess(e, this, code);
        } catch (...) {
            failed = true;
            reportAccess(this, code);
        }
        if (failed && readFailed)
            *readFailed = true;
        return value;
    };
    long position = 0;
    if (findPropertyIndex(narrow.c_str(), position)) {
        zel_Property* value =
            valueFrom([&] { return std::as_const(pProperties)[std::size_t(position)].get(); }, 946, false);
        if (value || hidden)
            return value;
    }
    // A failed reading of the stored value leaves the standard value to
    // answer; a failed reading of the standard value answers nothing, and no
    // built-in stands in for it.
    failed = false;
    zel_Property* standard =
        valueFrom([&] { return standardValueOf(propertyManager(), narrow.c_str(), pType); }, 980, true);
    if (standard || hidden || failed)
        return standard;
    answered = false;
    return nullptr;
}

zel_Property* zel_PropertyObject::getStoredProperty(const zel_String& name)
{
    long position = 0;
    if (findPropertyIndex(name.asChar(), position)) {
        try {
            ow_Property* stored = std::as_const(pProperties)[std::size_t(position)].get();
            // A value the object's rule hides (its dynamic property file) is not the object's to hand out.
            return stored && !stored->isHiddenFor(this) ? new zel_Property(this, stored) : nullptr;
        } catch (const PError& e) {
            reportAccess(e, this, 5357);
        } catch (...) {
            reportAccess(this, 5357);
        }
        return nullptr;
    }
    if (ow_Property* standard = standardValueOf(propertyManager(), name.asChar(), pType))
        if (!standard->isHiddenFor(this))
            return new zel_Property(this, standard);
    return getProperty(zel_UcString(name.asChar()));
}

void zel_PropertyObject::getProperties(vc_Collection<zel_Property>& values, int flags)
{
    if (flags & 0x8) {
        vc_Collection<ow_Property> stored;
        storedAndStandardValues(stored);
        for (uint32_t i = 0; i < stored.count(); ++i) {
            ow_Property* value = stored.at(i);
            try {
                const bool hidden = value->isHidden() || value->isHiddenFor(this);
                if (!hidden || (flags & 0x100))
                    values.append(new zel_Property(this, value));
            } catch (const PError& e) {
                reportAccess(e, this, __LINE__);
            } catch (...) {
                reportAccess(this, __LINE__);
            }
        }
    }
    if (flags & 0x4) {
        static const char* const kBuiltIns[] = {"P_name", "P_type", "P_loid", "P_translatedtype", "P_activecheckout"};
        for (const char* builtIn : kBuiltIns)
            values.append(new zel_Property(builtIn, L"", this));
    }
}

bool zel_PropertyObject::answersFromValuesAlone(const wchar_t*)
{
    return false;
}

bool zel_PropertyObject::viewStringUnbuilt()
{
    return false;
}

bool zel_PropertyObject::answersStoredText(const char*, const zel_UcString&)
{
    return false;
}

ow_Property* zel_PropertyObject::storedValueInMemory(const char* name) const
{
    bool none = false;
    return storedValueInMemory(name, none);
}

ow_Property* zel_PropertyObject::storedValueInMemory(const char* name, bool& none) const
{
    none = false;
    // Only the values the search looks at need be in memory: those of a
    // row of a large table seldom all are, those a search looks at mostly.
    // The engine held once for the search's look-ups (asked row after row).
    const odb::EngineHold hold;
    const odb::Loid* loids = pProperties.loids();
    long lo = 0;
    long hi = long(pProperties.size()) - 1;
    while (lo <= hi) {
        const long mid = (lo + hi) / 2;
        PObject* found = nullptr;
        if (loids[mid] == 0 ||
            PLinkVstr::resident_objects(&loids[mid], 1, PClassObject<ow_Property>::Pointer(), &found) != 0 ||
            found == nullptr)
            return nullptr;
        const auto* value = static_cast<const ow_Property*>(found);
        const ow_PropertyDefinition* definition = value->definitionInMemory();
        if (!definition)
            return nullptr;
        const int c = std::strcmp(name, definition->name().asChar());
        if (c == 0)
            return const_cast<ow_Property*>(value);
        if (c < 0)
            hi = mid - 1;
        else
            lo = mid + 1;
    }
    none = true;
    return nullptr;
}

void zel_PropertyObject::readStoredValuesOf(const vc_Collection<zel_PropertyObject>& objects)
{
    if (!dom)
        return;
    // The links of every list, once per list.
    zel_StoredListMemo<char> seen;
    std::vector<odb::Loid> values;
    for (std::uint32_t i = 0; i < objects.count(); ++i) {
        const zel_PropertyObject* object = objects.at(i);
        if (object == nullptr || object->pProperties.size() == 0 || seen.find(*object) != nullptr)
            continue;
        seen.keep(*object, 1);
        const odb::Loid* loids = object->pProperties.loids();
        values.insert(values.end(), loids, loids + object->pProperties.size());
    }
    if (values.empty())
        return;
    std::sort(values.begin(), values.end());
    values.erase(std::unique(values.begin(), values.end()), values.end());
    const auto readMissing = [](const std::vector<odb::Loid>& loids, PClass* cls) {
        PLinkVstr links;
        links.set_bytes(loids.data(), loids.size() * sizeof(odb::Loid));
        std::vector<PObject*> found(loids.size(), nullptr);
        if (links.resident_objects(cls, found.data()) != 0) {
            try {
                dom->greadobjs(links, nullptr, dom->get_default_lock());
            } catch (const PError&) {
                // Left to the ordinary read, which reports it where it is met.
            }
            links.resident_objects(cls, found.data());
        }
        return found;
    };
    const std::vector<PObject*> read = readMissing(values, PClassObject<ow_Property>::Pointer());
    std::vector<odb::Loid> definitions;
    definitions.reserve(read.size());
    for (PObject* found : read)
        if (found != nullptr)
            if (const odb::Loid definition = static_cast<const ow_Property*>(found)->definitionLoid())
                definitions.push_back(definition);
    std::sort(definitions.begin(), definitions.end());
    definitions.erase(std::unique(definitions.begin(), definitions.end()), definitions.end());
    if (!definitions.empty())
        readMissing(definitions, PClassObject<ow_PropertyDefinition>::Pointer());
}

bool zel_PropertyObject::storedValuesInMemory(std::vector<ValueInMemory>& values) const
{
    values.clear();
    const std::size_t n = pProperties.size();
    if (n == 0)
        return true;
    const odb::Loid* loids = pProperties.loids();
    // Asked for row after row of a table: the scratch lists are kept.
    thread_local std::vector<PObject*> found;
    thread_local std::vector<odb::Loid> definitionLoids;
    thread_local std::vector<PObject*> definitions;
    found.assign(n, nullptr);
    PLinkVstr::resident_objects(loids, n, PClassObject<ow_Property>::Pointer(), found.data());
    definitionLoids.assign(n, odb::Loid(0));
    for (std::size_t i = 0; i < n; ++i)
        if (loids[i] != 0 && found[i] != nullptr)
            definitionLoids[i] = static_cast<const ow_Property*>(found[i])->definitionLoid();
    definitions.assign(n, nullptr);
    PLinkVstr::resident_objects(definitionLoids.data(), n, PClassObject<ow_PropertyDefinition>::Pointer(),
                                definitions.data());
    values.reserve(n);
    bool all = true;
    for (std::size_t i = 0; i < n; ++i) {
        const auto* definition =
            definitionLoids[i] != 0 ? static_cast<const ow_PropertyDefinition*>(definitions[i]) : nullptr;
        if (definition == nullptr) {
            values.push_back({nullptr, nullptr, nullptr});
            all = false;
            continue;
        }
        values.push_back({definition->name().asChar(), static_cast<ow_Property*>(found[i]), definition});
    }
    return all;
}
