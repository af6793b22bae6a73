// zel_PropertyObject: the change protocol, and the stored values by name changed.
//
// A change goes through prepareChange: an access-controlled object changes only for the users its "P_access"
// list admits, and a stored object takes its lock first (in a database that every client shares, the update
// lock before the write lock, so that two clients never wait for each other's write lock). setProperty then
// tells the change notices what changed, recalculates when asked and writes a linked property through to the
// object it links to (writeThrough). Its answer says what happened: 0 no such property, 1 not changeable, 2
// stored, 3 not stored (refused or unchanged).

#include "zel_PropertyObject.h"
#include "zel_PropertyObject_detail.h"

#include "OwHyperlinkManager.h"
#include "QBRDatabaseMgr.h"
#include "ow_Database.h"
#include "ow_GlobalContext.h"
#include "ow_KernelState.h"
#include "ow_Property.h"
#include "ow_PropertyDefinition.h"
#include "ow_PropertyManager.h"
#include "ow_accessData.h"
#include "vc_Collection.h"
#include "vc_Environment.h"
#include "vc_String.h"
#include "win_codepage.h"
#include "zel_CalculationManager.h"
#include "zel_ChangeNotices.h"
#include "zel_CreationBatch.h"
#include "zel_Property.h"

#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

// The property manager's answers for an object whose database may have no
// manager (a transient object outside any database).
ow_Property* valueObjectOf(ow_PropertyManager* manager, const char* name, const char* type, const wchar_t* text)
{
    return manager ? manager->makeProperty(name, type, zel_UcString(text)) : nullptr;
}

bool isStandardText(ow_PropertyManager* manager, const char* name, const zel_String& type, const wchar_t* text)
{
    return manager && manager->isStandardValue(name, type, zel_UcString(text));
}

// Access types of definitions that the stored-value operations tell apart.
constexpr int kHyperlink = 19;
constexpr int kLinkSubProp = 21;
constexpr int kLinkMajProp = 22;
constexpr int kEditable = 0;
constexpr int kReadOnly = 1;
constexpr int kEditableOneTime = 15;

bool isLinkedAccess(int accessType)
{
    return accessType == kLinkSubProp || accessType == kLinkMajProp;
}

}  // namespace

// --- the change protocol ---------------------------------------------------------------------------

bool zel_PropertyObject::refusesCurrentUser()
{
    // The access check reads the object's list; a change it might start on
    // the way is not checked again.
    static thread_local bool checking = false;
    if (checking || !hasOption(kAccessControlled))
        return false;
    checking = true;
    bool refused = false;
    try {
        refused = userIsRefused(this);
    } catch (...) {
        checking = false;
        throw;
    }
    checking = false;
    return refused;
}

bool zel_PropertyObject::prepareChange()
{
    // An access-controlled object changes for the users its access list admits only.
    if (refusesCurrentUser())
        return false;
    ow_Database& db = theDatabase();
    if (!db.isSessionOpen() || !checkPersistent() || ow_KernelState::instance().isLockFree())
        return true;
    // Also an object changed before: the user's change, or a record a read
    // made that the user now changes.
    zel_ChangeNotices::noteChangeBegins();
    ow_accessData* record = accessData();
    if (is_dirty()) {
        db.trackObjectUse(this, false);
        return true;
    }
    if (zel_ChangeNotices::current()->changeStarting())
        return true;
    // Databases that every client shares in multi-user mode 1 are locked for
    // update before the write lock, so two clients never both wait for the
    // other's write lock; the commit lowers the locks again.
    if (record && record->multiUserDatabase && vc_Environment::multiUser() != vc_MultiUserUpdate) {
        if (!lockForUpdate())
            return false;
        ow_KernelState::instance().setLocksTaken(true);
    }
    return zel_PersistentObject::prepareChange();
}

// --- stored values by name -----------------------------------------------------------------------------

void zel_PropertyObject::resetProperty(zel_Property* value)
{
    if (!value || !prepareChange())
        return;
    const std::string name = value->name().asChar();
    const int accessType = value->accessType();
    const bool linked = isLinkedAccess(accessType);
    ow_PropertyDefinition* owning = value->definition();
    ow_Property* standard = owning ? owning->standardProperty() : nullptr;
    const zel_UcString standardText = standard ? standard->ucValue() : zel_UcString(L"");
    long position = 0;
    if (findPropertyIndex(name.c_str(), position)) {
        ow_Property* entry = nullptr;
        try {
            entry = std::as_const(pProperties)[std::size_t(position)].get();
        } catch (...) {
        }
        const zel_UcString oldText = entry ? entry->ucValue() : zel_UcString(L"");
        pProperties.remove_at(std::size_t(position));
        noteChangeDone();
        zel_ChangeNotices::current()->propertyChanged(this, name.c_str(), oldText.asWChar(), standardText.asWChar(),
                                                      accessType);
        if (linked && standard) {
            value->setValue(standardText);
            setProperty(value, true);
        }
        return;
    }
    if (linked && standard) {
        value->setValue(standardText);
        noteChangeDone();
        setProperty(value, true);
        return;
    }
    noteChangeDone();
}

bool zel_PropertyObject::setPropertyValue(const vc_String& name, const wchar_t* text)
{
    zel_OwnedProperty value(this, zel_UcString(name.asWChar()));
    if (!value)
        return false;
    if (vc_String(value->value().asWChar()) != vc_String(text)) {
        value->setValue(text);
        setProperty(value.get(), true);
    }
    return true;
}

int zel_PropertyObject::setProperty(zel_Property* value, bool recalculateAfter)
{
    if (!value)
        return SET_NO_SUCH_PROPERTY;
    const std::string name = value->name().asChar();
    const int accessType = value->accessType();
    vc_SSPCollection<zel_PropertyObject> done;
    const zel_UcString newText = value->storedUcValue();

    if (value->storedProperty() && value->storedProperty()->isHiddenFor(this))
        return SET_NOT_STORED;
    if (name == "NTSECURITY")
        vc_Environment::setRegUserVar(vc_String(), vc_String(L"LOGINTYPE"), vc_String(L"RESET"));
    if (accessType == kHyperlink && !ow_GlobalContext::instance().hyperlinkManager()->isAllowedValue(value, this))
        return SET_NOT_STORED;

    int result = SET_NO_SUCH_PROPERTY;
    long position = 0;
    if (findPropertyIndex(name.c_str(), position)) {
        ow_Property* entry = std::as_const(pProperties)[std::size_t(position)].get();
        if (entry == value->storedProperty() && !isLinkedAccess(accessType))
            return SET_NOT_STORED;
        if (!prepareChange())
            return SET_NOT_CHANGEABLE;
        if (findPropertyIndex(name.c_str(), position)) {
            entry = std::as_const(pProperties)[std::size_t(position)].get();
            const bool isStandard = isStandardText(propertyManager(), name.c_str(), pType, newText.asWChar());
            // The new value object is had before the old entry goes: when none
            // can be had (its definition refused a lock, say), the object keeps
            // its value and the value counts as not stored.
            ow_Property* made = nullptr;
            if (!isStandard) {
                made = valueObjectOf(propertyManager(), name.c_str(), pType.asChar(), newText.asWChar());
                if (!made || !made->checkPersistent()) {
                    noteChangeDone();
                    return SET_NOT_STORED;
                }
            }
            result = SET_STORED;
            if (recalculateAfter && name != "P_viewstring")
                recalculate(done, true, true, true);
            zel_ChangeNotices::current()->propertyChanged(this, name.c_str(),
                                                          (entry ? entry->ucValue() : zel_UcString(L"")).asWChar(),
                                                          newText.asWChar(), accessType);
            if (entry && entry->isRuleIndependent())
                zel_ChangeNotices::current()->propertyRemoved(this, name.c_str());
            pProperties.remove_at(std::size_t(position));
            // A value equal to the standard value is not stored: the
            // property falls back to it.
            if (made)
                insertStoredValue(position, made);
            resetCounterNamedByFormula(value, accessType, propertyManager());
            if (isLinkedAccess(accessType))
                result = writeThrough(value, newText, result, false);
            noteChangeDone();
            return result;
        }
    }

    // No entry: the definition's standard value decides whether the object
    // has the property.
    ow_Property* standard = standardValueOf(propertyManager(), name.c_str(), pType);
    if (standard) {
        bool unchanged = false;
        if (standard == value->storedProperty()) {
            if (!isLinkedAccess(accessType))
                return SET_NOT_STORED;
            unchanged = true;
        }
        // A standard value with parts of its own: the value is unchanged when
        // its value text is the current one and no other formula comes with it.
        if (!unchanged && standard->ucValue().contains(L"$")) {
            if (zel_OwnedProperty current{this, zel_UcString(name.c_str())}) {
                bool same = current->value() == value->value();
                if (same && newText.contains(L"$")) {
                    zel_UcString v, u, f1, f2;
                    zel_String vf;
                    zel_Property::splitValueText(current->storedUcValue().asWChar(), v, u, f1, vf);
                    zel_Property::splitValueText(newText.asWChar(), v, u, f2, vf);
                    same = f1 == f2;
                }
                current.reset();
                if (same)
                    return SET_NOT_STORED;
            }
        }
        if (!prepareChange())
            return SET_NOT_CHANGEABLE;
        if (!unchanged) {
            if (recalculateAfter)
                recalculate(done, true, true, true);
            zel_ChangeNotices::current()->propertyChanged(this, name.c_str(), standard->ucValue().asWChar(),
                                                          newText.asWChar(), accessType);
        }
        ow_Property* made = valueObjectOf(propertyManager(), name.c_str(), pType.asChar(), newText.asWChar());
        if (!made) {
            noteChangeDone();
            return SET_NO_SUCH_PROPERTY;
        }
        if (made->isRuleIndependent())
            zel_ChangeNotices::current()->propertyRemoved(this, name.c_str());
        bool stored = false;
        if (!unchanged) {
            const bool listed = findPropertyIndex(name.c_str(), position);
            stored = !listed && position >= 0 && insertStoredValue(position, made);
        }
        resetCounterNamedByFormula(value, accessType, propertyManager());
        if (isLinkedAccess(accessType))
            result = writeThrough(value, newText, result, true);
        // Stored only when linked: a value that could not be linked is not
        // reported as stored.
        if (stored)
            result = SET_STORED;
        noteChangeDone();
    }

    if (name == "P_name") {
        if (value->value() != pUcName) {
            setName(value->value());
            if (recalculateAfter)
                recalculate(done, true, true, true);
        }
        return SET_STORED;
    }
    if (name == "P_activecheckout") {
        const zel_UcString& text = value->value();
        if (text == L"1")
            setActiveCheckOut(true);
        else if (text == L"0")
            setActiveCheckOut(false);
        return SET_STORED;
    }
    return result;
}

int zel_PropertyObject::writeThrough(zel_Property* value, const zel_UcString& text, int result, bool standardPath)
{
    const zel_UcString formula = value->formula();
    zel_CalculationManager* calculations = ow_GlobalContext::instance().calculationManager();
    if (formula.length() == 0 || !calculations)
        return result;
    // Two linked properties that name each other would write through for
    // ever: a property being written through is not written through again.
    thread_local std::set<std::pair<const zel_PropertyObject*, std::string>> writing;
    const auto key = std::make_pair(static_cast<const zel_PropertyObject*>(this), std::string(value->name().asChar()));
    if (!writing.insert(key).second)
        return result;
    struct Done {
        std::set<std::pair<const zel_PropertyObject*, std::string>>& set;
        std::pair<const zel_PropertyObject*, std::string> key;
        ~Done() { set.erase(key); }
    } done{writing, key};
    auto* transient = new zel_Property(value->name(), text, this);
    zel_Property* linked = calculations->evaluate(this, formula, transient, true);
    if (standardPath)
        result = SET_NOT_STORED;
    if (linked) {
        zel_PropertyObject* owner = linked->owner();
        if (!linked->isReadOnly() && owner && owner != this) {
            linked->setValue(text);
            result = owner->setProperty(linked, true);
        }
        if (linked != transient) {
            if (owner)
                owner->deleteProperty(linked);
            else
                delete linked;
        }
    }
    deleteProperty(transient);
    return result;
}

int zel_PropertyObject::setPropertyText(const vc_String& name, const vc_String& text, bool makeDefinitionReadOnly)
{
    if (!prepareChange())
        return 0;
    // Asked after prepareChange: taking the lock may read the object again.
    if (!makeDefinitionReadOnly && answersFromValuesAlone(name.asWChar())) {
        const std::string narrow = name.asChar();
        return setPreparedPlainText(narrow.c_str(), zel_UcString(text.asWChar()), &name, &text);
    }
    return setPreparedPropertyText(name, text, makeDefinitionReadOnly);
}

int zel_PropertyObject::setPropertyTextGiven(const vc_String& name, const char* narrowName, const vc_String& text,
                                             const zel_UcString& units)
{
    if (!prepareChange())
        return 0;
    if (answersFromValuesAlone(name.asWChar()))
        return setPreparedPlainText(narrowName, units, &name, &text);
    return setPreparedPropertyText(name, text, false);
}

int zel_PropertyObject::setPlainPropertyText(const char* name, const zel_UcString& text)
{
    if (!prepareChange())
        return 0;
    return setPreparedPlainText(name, text, nullptr, nullptr);
}

bool zel_PropertyObject::placeOfNewValue(const char* name, long& position)
{
    // Within a batch of new objects a list of the same links as one searched
    // before gives the same place (zel_CreationBatch.h).
    zel_creation::Batch* batch = zel_creation::current();
    const std::size_t count = pProperties.size();
    if (batch && zel_creation::knownNewValuePlace(*batch, name, std::as_const(pProperties).loids(), count, position))
        return true;
    if (findPropertyIndex(name, position) || position < 0)
        return false;
    // Kept only when the search left the list as it was.
    if (batch && pProperties.size() == count)
        zel_creation::rememberNewValuePlace(*batch, name, std::as_const(pProperties).loids(), count, position);
    return true;
}

int zel_PropertyObject::setPreparedPlainText(const char* name, const zel_UcString& text, const vc_String* wideName,
                                             const vc_String* wideText, long* insertedAt, ow_Property** inserted)
{
    // What setPropertyText finds when getProperty answers nothing: no
    // stored value, no standard value; the definition listed already (else
    // it is made the ordinary way, which may copy it from the definition
    // database).
    long position = 0;
    ow_PropertyManager* manager = propertyManager();
    ow_Property* made = nullptr;
    if (!manager || !placeOfNewValue(name, position) || !manager->valueWithoutStandard(name, pType, text, made))
        return setPreparedPropertyText(wideName ? *wideName : vc_String(name),
                                       wideText ? *wideText : vc_String(text.asWChar()), false);
    if (!made || !insertStoredValue(position, made)) {
        noteChangeDone();
        return 0;
    }
    // The pooled value's text is the given one unit for unit, and the
    // definition's name the given one byte for byte. The notice keeps a
    // copy of the text: it is converted here, not through the string's
    // shared wide form (within a batch once per text).
    const std::u16string_view units(reinterpret_cast<const char16_t*>(text.units()), std::size_t(text.length()));
    zel_creation::Batch* batch = zel_creation::current();
    std::wstring own;
    const wchar_t* wide = nullptr;
    if (batch && !units.empty()) {
        wide = zel_creation::wideTextOf(*batch, units).c_str();
    } else {
        own = win::utf16ToWide(units);
        wide = own.c_str();
    }
    zel_ChangeNotices::current()->propertyChanged(this, name, L"", wide, 0);
    noteChangeDone();
    if (insertedAt)
        *insertedAt = position;
    if (inserted)
        *inserted = made;
    return 1;
}

void zel_PropertyObject::setNewObjectTexts(const char* const* names, const zel_UcString* const* texts,
                                           std::size_t count, const void* token)
{
    constexpr std::size_t kRoomAtOnce = 16;
    zel_creation::Batch* batch = zel_creation::current();
    ow_PropertyManager* manager = batch && pProperties.size() == 0 ? propertyManager() : nullptr;
    std::size_t next = 0;
    if (manager) {
        if (const std::vector<zel_creation::NewValue>* known =
                zel_creation::knownNewValues(*batch, manager, pType, names, texts, count, token)) {
            // The list grows as the first object's did, entry by entry: each
            // search would find the place it found, and the pooled value is
            // the one it got. Once a step goes otherwise (the object cannot
            // be changed), the rest take the ordinary way.
            for (; next < count; ++next) {
                if (!prepareChange()) {
                    ++next;
                    break;
                }
                const zel_creation::NewValue& value = (*known)[next];
                const PLink link = PLink::fromLoid(value.value);
                if (pProperties.size() == 0 && count > 1 && count <= kRoomAtOnce) {
                    // The first entry in a block with room for them all: the
                    // list would otherwise grow block by block.
                    PLink room[kRoomAtOnce];
                    room[0] = link;
                    pProperties.set_bytes(room, count * sizeof(PLink));
                    pProperties.set_size_bytes(sizeof(PLink));
                } else if (std::size_t(value.position) >= pProperties.size())
                    pProperties.add(link);
                else
                    pProperties.insert(std::size_t(value.position), link);
                zel_ChangeNotices::current()->propertyChanged(this, names[next], L"", value.text.c_str(), 0);
                noteChangeDone();
            }
            manager = nullptr;
        }
    }
    // The first object of its type: what each value got is kept when every
    // one was stored the short way.
    std::vector<zel_creation::NewValue> got;
    bool shortWay = manager != nullptr;
    for (; next < count; ++next) {
        if (!prepareChange()) {
            shortWay = false;
            continue;
        }
        long position = -1;
        ow_Property* made = nullptr;
        setPreparedPlainText(names[next], *texts[next], nullptr, nullptr, shortWay ? &position : nullptr,
                             shortWay ? &made : nullptr);
        if (!shortWay)
            continue;
        if (!made || position < 0) {
            shortWay = false;
            continue;
        }
        got.push_back(zel_creation::NewValue{
            position, PLink(made).loid(),
            win::utf16ToWide(std::u16string_view(reinterpret_cast<const char16_t*>(texts[next]->units()),
                                                 std::size_t(texts[next]->length())))});
    }
    if (shortWay && got.size() == count)
        zel_creation::rememberNewValues(*batch, manager, pType, names, texts, count, token, std::move(got));
}

int zel_PropertyObject::setPreparedPropertyText(const vc_String& name, const vc_String& text,
                                                bool makeDefinitionReadOnly)
{
    if (zel_OwnedProperty value{this, zel_UcString(name.asWChar())}) {
        if (vc_String(value->value().asWChar()) != text) {
            value->setValue(text.asWChar());
            setProperty(value.get(), true);
        }
        const bool own = value->owner() == this;
        value.reset();
        if (own) {
            noteChangeDone();
            return 0;
        }
    }
    const std::string narrow = name.asChar();
    long position = 0;
    if (findPropertyIndex(narrow.c_str(), position) || position < 0) {
        noteChangeDone();
        return 0;
    }
    ow_Property* made = valueObjectOf(propertyManager(), narrow.c_str(), pType.asChar(), text.asWChar());
    if (!made) {
        noteChangeDone();
        return 0;
    }
    if (!insertStoredValue(position, made)) {
        noteChangeDone();
        return 0;
    }
    zel_ChangeNotices::current()->propertyChanged(this, made->name().asChar(), L"", made->ucValue().asWChar(), 0);
    ow_PropertyDefinition* definition = made->definition();
    if (makeDefinitionReadOnly && definition) {
        const int access = definition->accessType();
        if (access == kEditable || access == kEditableOneTime)
            definition->setAccessType(kReadOnly);
    }
    noteChangeDone();
    return 1;
}

int zel_PropertyObject::setPropertyFrom(zel_Property* value)
{
    if (!value)
        return 0;
    return setPropertyText(vc_String(value->name().asChar()), vc_String(value->storedUcValue().asWChar()), false);
}
