// Source unit OPROPOBJ: the property object, its identity, option bits, managers and stored values by name,
// and its stored layout.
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
//
// A change goes through prepareChange: an access-controlled object changes only for the users its "P_access"
// list admits, and a stored object takes its lock first (in a database that every client shares, the update
// lock before the write lock, so that two clients never wait for each other's write lock). setProperty then
// tells the change notices what changed, recalculates when asked and writes a linked property through to the
// object it links to (writeThrough). Its answer says what happened: 0 no such property, 1 not changeable, 2
// stored, 3 not stored (refused or unchanged).
//
// The object's kind, its state and its switches are bits of pOptions; the kinds 0 to 9 are stored under other
// codes (kStoredCodeOfKind).

#include "zel_PropertyObject.h"

#include "PDOM.h"
#include "PError.h"
#include "QBRDatabaseMgr.h"
#include "ow_ContextServices.h"
#include "ow_Database.h"
#include "ow_GlobalContext.h"
#include "ow_KernelState.h"
#include "OwHyperlinkManager.h"
#include "ow_ModelGuards.h"
#include "ow_Property.h"
#include "ow_PropertyDefinition.h"
#include "ow_PropertyManager.h"
#include "ow_TypeManager.h"
#include "ow_accessData.h"
#include "vc_Collection.h"
#include "vc_Environment.h"
#include "vc_String.h"
#include "vc_TokenString.h"
#include "vc_ValueCollection.h"
#include "win_codepage.h"
#include "zel_ErrorManager.h"
#include "zel_ErrorReport.h"
#include "zel_LangInterface.h"
#include "zel_SchemaSupport.h"
#include "zel_Property.h"
#include "zel_CalculationManager.h"
#include "zel_FirstWordBuiltIns.h"
#include "zel_ChangeNotices.h"
#include "zel_CreationBatch.h"
#include "zel_WorldObject.h"

#include <cstdint>
#include <set>
#include <utility>
#include <cstring>
#include <string>

using namespace zel_schema;

namespace {

// The property manager's answers for an object whose database may have no
// manager (a transient object outside any database).
ow_Property* valueObjectOf(ow_PropertyManager* manager, const char* name, const char* type, const wchar_t* text)
{
    return manager ? manager->makeProperty(name, type, zel_UcString(text)) : nullptr;
}

// The object's own type is passed as it is: a copy of it for every look-up
// was a good part of a look-up's cost.
ow_Property* standardValueOf(ow_PropertyManager* manager, const char* name, const zel_String& type)
{
    return manager ? manager->standardProperty(name, type) : nullptr;
}

bool isStandardText(ow_PropertyManager* manager, const char* name, const zel_String& type, const wchar_t* text)
{
    return manager && manager->isStandardValue(name, type, zel_UcString(text));
}

}  // namespace

namespace {

const char kPropertyObjectUnit[] = "OPROPOBJ";
const char kAccessFailure[] = "WARNING_ACCESSFAILURESUBOBJECT_IN_DB";

// Access types of definitions that the stored-value operations tell apart.
constexpr int kNoOverwrite = 4;
constexpr int kHyperlink = 19;
constexpr int kLinkSubProp = 21;
constexpr int kLinkMajProp = 22;
constexpr int kEditable = 0;
constexpr int kReadOnly = 1;
constexpr int kEditableOneTime = 15;

// Option bits of pOptions.
constexpr int kKindBits = 0x3f;
constexpr int kCheckOutMark = 0x1000;
constexpr int kWriteProtected = 0x2000;
constexpr int kRevisionFlags = 0xc000;
constexpr int kActiveCheckOut = 0x20000;
constexpr int kAccessControlled = 0x100000;
constexpr int k3dLocked = 0x200000;

// The kind numbers 0 to 9 are stored under other codes.
constexpr int kStoredCodeOfKind[10] = {0, 2, 1, 4, 5, 6, 7, 3, 8, 9};
constexpr int kKindOfStoredCode[10] = {0, 2, 1, 7, 3, 4, 5, 6, 8, 9};

void reportAccess(const PError& error, zel_PersistentObject* object, int line)
{
    reportObjectDatabaseError(vc_String(kAccessFailure), error, object, 0, kPropertyObjectUnit, line);
}

void reportAccess(zel_PersistentObject* object, int line)
{
    reportObjectError(vc_String(kAccessFailure), object, 0, kPropertyObjectUnit, line);
}

// The access test of an access-controlled object, the user manager's: the
// object's "P_access" list against the user, the user's groups and roles.
bool userIsRefused(zel_PropertyObject* object)
{
    return ow_ManagerServices::current().isAccessDenied(object, object->getPropertyValue(L"P_access"));
}

// The type codes for which a change of the check-out mark or the write
// protection is remembered for the database network.
bool isRememberedType(const char* type)
{
    static const char* const kTypes[] = {"Project",  "CadDrawing", "ZEL-RDOC", "ZEL-REPO",
                                         "VCS-DGRP", "VCS-REVI",   "VCS-TITL"};
    for (const char* candidate : kTypes)
        if (std::strcmp(type, candidate) == 0)
            return true;
    return false;
}

bool isLinkedAccess(int accessType)
{
    return accessType == kLinkSubProp || accessType == kLinkMajProp;
}

}  // namespace

// --- construction --------------------------------------------------------------------------------

zel_PropertyObject::zel_PropertyObject() : pTypeNr(0), pLoid1(0), pLoid2(0), pOptions(0), pAccessStruct(nullptr)
{
    initialize();
}

zel_PropertyObject::zel_PropertyObject(const zel_UcString& name)
    : pTypeNr(0), pLoid1(0), pLoid2(0), pOptions(0), pAccessStruct(nullptr)
{
    initialize();
    pUcName = name;
    pName = win::wideToUtf8(name.asWChar()).c_str();
}

zel_PropertyObject::zel_PropertyObject(_V_ACT* act)
    : zel_PersistentObject(act), pType(act), pName(act), pUcName(act), pProperties(act)
{}

void zel_PropertyObject::initialize()
{
    if (vpp_o_during_scap_p())
        return;
    PClassObject<zel_PropertyObject>::Pointer()->vppConstruct(this);
    // The option word starts at 0, so object state 2 and kind 0 leave it
    // as it is.
    pAccessStruct = nullptr;
    pOptions = 0;
    pTypeNr = 0;
    pLoid1 = 0;
    pLoid2 = 0;
    zel_ChangeNotices::current()->objectCreated(this);
}

zel_PropertyObject::~zel_PropertyObject() noexcept(false)
{
    // A container of copies must not keep a link to an object that is gone.
    ow_GlobalContext::instance().takeOutOfCurrentContainer(this);
    zel_ChangeNotices::current()->objectDeleted(this, false, true);
    pAccessStruct = nullptr;
}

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

// --- identity ----------------------------------------------------------------------------------------

o_2b zel_PropertyObject::typeNumber()
{
    if (pTypeNr != 0)
        return pTypeNr;
    if (pType.length() == 0)
        return 0;
    ow_TypeManager* manager = typeManager();
    if (!manager || !prepareChange())
        return pTypeNr;
    // Within a batch of new objects a code keeps the number it got first.
    zel_creation::Batch* batch = zel_creation::current();
    if (batch)
        if (const int known = zel_creation::knownTypeNumber(*batch, manager, pType); known != 0) {
            pTypeNr = o_2b(known);
            return pTypeNr;
        }
    pTypeNr = manager->typeNumber(pType);
    if (batch)
        zel_creation::rememberTypeNumber(*batch, manager, pType, pTypeNr);
    return pTypeNr;
}

void zel_PropertyObject::resetTypeNumber()
{
    if (checkPersistent())
        dirty();
    pTypeNr = 0;
}

int zel_PropertyObject::kindCode() const
{
    const int code = pOptions & kKindBits;
    return code < 10 ? kKindOfStoredCode[code] : 0;
}

void zel_PropertyObject::setKindCode(int kind)
{
    const int code = kind >= 1 && kind <= 9 ? kStoredCodeOfKind[kind] : 0;
    const o_4b wanted = (pOptions & ~kKindBits) | code;
    if (wanted == pOptions || !prepareChange())
        return;
    pOptions = wanted;
    noteChangeDone();
}

zel_String* zel_PropertyObject::typeCopy() const
{
    return new zel_String(pType);
}

const zel_UcString& zel_PropertyObject::name() const
{
    return pUcName;
}

void zel_PropertyObject::setName(const zel_UcString& name)
{
    if (name == pUcName || !prepareChange())
        return;
    // The name is not the object's own string (that one is equal and ended
    // above): its wide form, asked once for the notice and the own string,
    // stays valid while the notice is recorded and the own one is set.
    const wchar_t* const before = pUcName.asWChar();
    const wchar_t* const wide = name.asWChar();
    zel_ChangeNotices::current()->propertyChanged(this, "P_name", before, wide, 0);
    pUcName = wide;
    pName = win::wideToUtf8(wide).c_str();
    if (!viewStringUnbuilt())
        setPropertyValue(vc_String(L"P_viewstring"), L"$empty$");
    noteChangeDone();
}

// --- option bits -----------------------------------------------------------------------------------

void zel_PropertyObject::setOption(int mask, bool on)
{
    if (hasOption(mask) == on || !prepareChange())
        return;
    if (on)
        pOptions |= mask;
    else
        pOptions &= ~mask;
    noteChangeDone();
}

void zel_PropertyObject::raiseRevisionFlags()
{
    if (hasOption(kRevisionFlags) && !hasBothRevisionFlags() && prepareChange()) {
        pOptions |= kRevisionFlags;
        noteChangeDone();
    }
}

void zel_PropertyObject::setCheckOutMark(bool on)
{
    if (hasCheckOutMark() == on)
        return;
    if (isRememberedType(pType.asChar()) && is_instance_of(PClassObject<zel_WorldObject>::Pointer()))
        theDatabase().rememberObject(static_cast<zel_WorldObject*>(this), false);
    setOption(kCheckOutMark, on);
}

void zel_PropertyObject::setWriteProtected(bool on)
{
    if (isReadOnly() == on)
        return;
    if (isRememberedType(pType.asChar()) && is_instance_of(PClassObject<zel_WorldObject>::Pointer()))
        theDatabase().rememberObject(static_cast<zel_WorldObject*>(this), false);
    setOption(kWriteProtected, on);
}

void zel_PropertyObject::setActiveCheckOut(bool on)
{
    if (isActiveCheckOut() == on)
        return;
    setPropertyValue(vc_String(L"P_viewstring"), L"$empty$");
    setOption(kActiveCheckOut, on);
}

bool zel_PropertyObject::is3dLocked() const
{
    return hasOption(k3dLocked);
}

void zel_PropertyObject::set3dLocked(bool locked)
{
    if (is3dLocked() == locked || !prepareChange())
        return;
    setOption(k3dLocked, locked);
    zel_ChangeNotices::current()->propertyChanged(this, "LOCK3D", locked ? "0" : "1", locked ? "1" : "0", 0);
}

bool zel_PropertyObject::isReadOnly()
{
    if (hasOption(kWriteProtected))
        return true;
    return hasOption(kAccessControlled) && userIsRefused(this);
}

bool zel_PropertyObject::isAccessDenied()
{
    return hasOption(kAccessControlled) && userIsRefused(this);
}

bool zel_PropertyObject::mayEdit(int rights)
{
    if (ow_KernelState::instance().isReadOnly() || hasCheckOutMark() || isReadOnly())
        return false;
    if (rights == 0)
        return true;
    return ow_ManagerServices::current().holdsRightOf(rights);
}

// --- the managers of the object's database -------------------------------------------------------

ow_accessData* zel_PropertyObject::accessData()
{
    // The record is kept in memory only; one that the database object has
    // dropped since (disconnection, end of session) is looked up again.
    ow_Database& db = theDatabase();
    auto* cached = static_cast<ow_accessData*>(pAccessStruct);
    if (cached && db.accessRecords().indexOf(cached) >= 0)
        return cached;
    // Within a batch of new objects the record is the one an earlier object
    // of the same database got: the record of a database is found by its
    // name, and the call connects and disconnects nothing.
    zel_creation::Batch* batch = zel_creation::current();
    std::string database;
    if (batch && db.isSessionOpen() && checkPersistent()) {
        try {
            if (char* remote = PLink::fromLoid(getloid()).findremoteobj()) {
                database = remote;
                std::free(remote);
            }
        } catch (...) {
            // The ordinary way meets the failure again and reports it.
            database.clear();
        }
        if (!database.empty()) {
            if (auto* known = static_cast<ow_accessData*>(zel_creation::knownAccessRecord(*batch, database));
                known && db.accessRecords().indexOf(known) >= 0) {
                pAccessStruct = known;
                return known;
            }
        }
    }
    ow_accessData* record = db.accessDataOf(this);
    pAccessStruct = record;
    // Kept only when the record is the one of that database (its name
    // begins with the database's: a failed look-up answers another one).
    if (!database.empty() && record && record->name.wstr().rfind(std::wstring(database.begin(), database.end()), 0) == 0)
        zel_creation::rememberAccessRecord(*batch, database, record);
    return record;
}

vc_String zel_PropertyObject::databaseName()
{
    const ow_accessData* record = accessData();
    return record ? record->name : vc_String();
}

ow_PropertyManager* zel_PropertyObject::propertyManager()
{
    const ow_accessData* record = accessData();
    return record ? record->propertyManager : nullptr;
}

ow_TypeManager* zel_PropertyObject::typeManager()
{
    const ow_accessData* record = accessData();
    return record ? record->typeManager : nullptr;
}

ow_GlobalElements* zel_PropertyObject::globalElements()
{
    const ow_accessData* record = accessData();
    return record ? record->globalElements : nullptr;
}

ow_GraphicEntryManager* zel_PropertyObject::graphicEntryManager()
{
    const ow_accessData* record = accessData();
    return record ? record->graphicEntryManager : nullptr;
}

zel_PropertyObject* zel_PropertyObject::project()
{
    return nullptr;
}

ow_CheckPrjManager* zel_PropertyObject::checkPrjManager()
{
    zel_PropertyObject* owner = project();
    // A project that names itself as its project answers for itself.
    if (!owner || owner == this)
        return nullptr;
    return owner->checkPrjManager();
}

// --- hooks that classes with graphics and plant objects fill ------------------------------------

void zel_PropertyObject::takeOverCreationData(const zel_PropertyObject*) {}

void zel_PropertyObject::collectConnectionPoints(vc_Collection<zel_PropertyObject>&, vc_Collection<vc_TokenString>&)
{}

bool zel_PropertyObject::connectPoints(zel_PropertyObject*, const vc_String&, const vc_String&)
{
    return false;
}

void zel_PropertyObject::collectGraphics(vc_Collection<zel_PersistentObject>&, vc_Collection<vc_LinkAction>&) {}

int zel_PropertyObject::addSubObject(zel_PropertyObject* object, int)
{
    if (!object)
        return 0;
    // The object and its majors: a small first block.
    vc_SSPCollection<zel_PropertyObject> done(8);
    object->recalculate(done, true, true, true);
    return 1;
}

int zel_PropertyObject::removeSubObject(zel_PropertyObject* object, int linkKind)
{
    return zel_PropertyObject::addSubObject(object, linkKind);
}

bool zel_PropertyObject::hasDependents()
{
    return true;
}

void zel_PropertyObject::recalculate(vc_SSPCollection<zel_PropertyObject>&, bool, bool, bool) {}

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

int zel_PropertyObject::objectState() const
{
    switch (pOptions & 0xf00) {
    case 0x100:
        return 3;
    case 0x200:
        return 0;
    case 0x300:
        return 1;
    default:
        return 2;
    }
}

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

void zel_PropertyObject::deleteProperty(zel_Property*& value)
{
    delete value;
    value = nullptr;
}

zel_OwnedProperty::zel_OwnedProperty(zel_PropertyObject* owner, const zel_UcString& name)
    : m_owner(owner), m_value(owner ? owner->getProperty(name) : nullptr)
{
}

zel_OwnedProperty& zel_OwnedProperty::operator=(zel_OwnedProperty&& other)
{
    if (this != &other) {
        reset();
        m_owner = other.m_owner;
        m_value = other.release();
    }
    return *this;
}

void zel_OwnedProperty::reset()
{
    zel_Property* value = release();
    if (!value)
        return;
    if (m_owner)
        m_owner->deleteProperty(value);
    else
        delete value;
}

void zel_OwnedProperty::reset(zel_Property* value)
{
    reset();
    m_value = value;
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

zel_Property* zel_PropertyObject::propertyByName(const zel_String& name)
{
    long position = 0;
    if (!findPropertyIndex(name.asChar(), position))
        return getProperty(zel_UcString(name.asChar()));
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

namespace {

// An empty counter value takes its number from the calculation manager,
// unless the clipboard is at work. A default value of the type is only
// filled in, guarded against its own recursion.
void fillCounter(zel_PropertyObject* object, const std::string& name, zel_Property* value, bool standard)
{
    zel_CalculationManager* calculations = ow_GlobalContext::instance().calculationManager();
    if (!calculations || ow_KernelState::instance().isPasting() || value->value().length() != 0)
        return;
    const int access = value->accessType();
    if (standard) {
        if (access == ow_PropertyAccessType::COUNTANDFILL)
            calculations->calcCountAndFillGuarded(object, zel_String(name.c_str()), value);
    } else if (access == ow_PropertyAccessType::COUNTABLE) {
        calculations->calcCountable(object, value);
    } else if (access == ow_PropertyAccessType::COUNTANDFILL) {
        calculations->calcCountAndFill(object, zel_String(name.c_str()), value);
    }
}

}  // namespace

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
        builtIn = new zel_Property("P_translatedtype",
                                   zel_LangInterface::langStr(vc_String(pType.asChar())).asWChar(), this);
    } else if (std::wcscmp(wide, L"P_loid") == 0) {
        builtIn = new zel_Property("P_loid", theDatabase().loidText(this).asChar(), this);
    } else if (std::wcscmp(wide, L"P_activecheckout") == 0) {
        builtIn = new zel_Property("P_activecheckout", isActiveCheckOut() ? "1" : "0", this);
    } else if (std::wcscmp(wide, L"P_loid2") == 0) {
        zel_Property* loid3 = getProperty(zel_UcString(L"P_loid3"));
        if (loid3) {
            const std::wstring text = loid3->value().asWChar();
            deleteProperty(loid3);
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
            loid3 = getProperty(zel_UcString(L"P_loid3"));
            if (loid3 && loid3->storedProperty() && loid3->definition())
                loid3->definition()->setAccessType(kNoOverwrite);
            deleteProperty(loid3);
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
    bool hidden = false;
    auto valueFrom = [&](auto&& read, int code, bool standard) -> zel_Property* {
        zel_Property* value = nullptr;
        try {
            if (ow_Property* stored = read()) {
                if (stored->isHiddenFor(this)) {
                    hidden = true;
                    return nullptr;
                }
                value = new zel_Property(this, stored);
            }
        } catch (const PError& e) {
            if (readFailed)
                *readFailed = true;
            reportAccess(e, this, code);
        } catch (...) {
            if (readFailed)
                *readFailed = true;
            reportAccess(this, code);
        }
        if (value)
            fillCounter(this, narrow, value, standard);
        return value;
    };
    long position = 0;
    if (findPropertyIndex(narrow.c_str(), position)) {
        zel_Property* value =
            valueFrom([&] { return std::as_const(pProperties)[std::size_t(position)].get(); }, 946, false);
        if (value || hidden)
            return value;
    }
    zel_Property* standard =
        valueFrom([&] { return standardValueOf(propertyManager(), narrow.c_str(), pType); }, 980, true);
    if (standard || hidden)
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
            return stored ? new zel_Property(this, stored) : nullptr;
        } catch (const PError& e) {
            reportAccess(e, this, 5357);
        } catch (...) {
            reportAccess(this, 5357);
        }
        return nullptr;
    }
    if (ow_Property* standard = standardValueOf(propertyManager(), name.asChar(), pType))
        return new zel_Property(this, standard);
    return getProperty(zel_UcString(name.asChar()));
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
    if (accessType == kHyperlink &&
        !ow_GlobalContext::instance().hyperlinkManager()->isAllowedValue(
            vc_String(name.c_str()), vc_String(pType.asChar()), vc_String(value->value().asWChar())))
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
            const bool isStandard =
                isStandardText(propertyManager(), name.c_str(), pType, newText.asWChar());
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
            zel_ChangeNotices::current()->propertyChanged(
                this, name.c_str(), (entry ? entry->ucValue() : zel_UcString(L"")).asWChar(), newText.asWChar(),
                accessType);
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
            zel_ChangeNotices::current()->propertyChanged(this, name.c_str(),
                                                           standard->ucValue().asWChar(),
                                                           newText.asWChar(), accessType);
        }
        ow_Property* made =
            valueObjectOf(propertyManager(), name.c_str(), pType.asChar(), newText.asWChar());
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
        static const char* const kBuiltIns[] = {"P_name", "P_type", "P_loid", "P_translatedtype",
                                                "P_activecheckout"};
        for (const char* builtIn : kBuiltIns)
            values.append(new zel_Property(builtIn, L"", this));
    }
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
        got.push_back(zel_creation::NewValue{position, PLink(made).loid(),
                                             win::utf16ToWide(std::u16string_view(
                                                 reinterpret_cast<const char16_t*>(texts[next]->units()),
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

// --- stored layout -----------------------------------------------------------------------------------

int zel_PropertyObject::_V_pclass_init(_V_Context* ctx, void* obj)
{
    Prototype<zel_PropertyObject> p(obj);
    zel_PropertyObject* s = p.get();
    if (!s)
        return 8804;
    // 2 of the base, 3 for each text, 1 for each other attribute.
    setCount(ctx, PClassObject<zel_PropertyObject>::Pointer(), 17);
    int rc = describeBase(ctx, s, static_cast<zel_PersistentObject*>(s), "zel_PersistentObject",
                          &zel_PersistentObject::_V_pclass_init);
    if (rc == 0)
        rc = describeString(ctx, s, s->pName, "pName");
    if (rc == 0)
        rc = describeUcString(ctx, s, s->pUcName, "pUcName");
    if (rc == 0)
        rc = attribute(ctx, s, &s->pTypeNr, "pTypeNr", 2, 1, "o_2b");
    if (rc == 0)
        rc = describeString(ctx, s, s->pType, "pType");
    if (rc == 0)
        rc = attribute(ctx, s, &s->pLoid1, "pLoid1", 4, 1, "o_4b");
    if (rc == 0)
        rc = attribute(ctx, s, &s->pLoid2, "pLoid2", 4, 1, "o_4b");
    if (rc == 0)
        rc = attribute(ctx, s, &s->pOptions, "pOptions", 4, 1, "o_4b");
    if (rc == 0)
        rc = attribute(ctx, s, &s->pProperties, "pProperties", 8, -1, "ow_Property");
    if (rc == 0)
        rc = attribute(ctx, s, &s->pAccessStruct, "pAccessStruct", 8, 1, "o_ptr");
    if (rc == 0)
        writeSuperClasses(ctx, s, static_cast<PObject*>(s), {PClassObject<zel_PersistentObject>::Pointer()});
    return rc;
}

ZEL_PERSISTENT_CLASS_OBJECT(zel_PropertyObject, 10)

bool zel_admitsType(const zel_TypeNumberList& types, zel_PropertyObject* object)
{
    return types.count() == 0 || types.indexOf(object->typeNumber()) >= 0;
}
